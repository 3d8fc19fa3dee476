/*
 * Provides one process-wide mutex, a function-local static initialised once even under concurrent
 * calls.
 */
#include "chem/notation/inchi/inchi_library_lock.h"

namespace KxChem {

std::mutex& KxInChILibraryMutex() {
  static std::mutex lock;
  return lock;
}

}  // namespace KxChem

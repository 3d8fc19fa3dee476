/*
 * Hands out consecutive slot ranges from one process-wide atomic counter.
 */
#include "chem/search/screen_kept_values.h"

#include <atomic>

namespace KxChem {

uint32_t KxScreenKeptSlots(uint32_t count) {
  static std::atomic<uint32_t> next{0};
  return next.fetch_add(count);
}

}  // namespace KxChem

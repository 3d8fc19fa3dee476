#include "chem/io/mol_reader_registry.h"

#include <mutex>

#include "chem/io/format.h"

namespace KxChem {

namespace {

struct Registry {
  std::mutex lock;
  KxMolReader readers[KxFormat::MAXFORMAT] = {};
  KxLineParser parsers[KxFormat::MAXFORMAT] = {};
};

// Function-local, so that registrations from other files' initialisers find it made.
Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

template <class T>
T Swap(T (&table)[KxFormat::MAXFORMAT], unsigned format, T entry) {
  if (format >= KxFormat::MAXFORMAT) return nullptr;
  std::lock_guard<std::mutex> hold(GetRegistry().lock);
  T old = table[format];
  table[format] = entry;
  return old;
}

template <class T>
T Find(T (&table)[KxFormat::MAXFORMAT], unsigned format) {
  if (format >= KxFormat::MAXFORMAT) return nullptr;
  std::lock_guard<std::mutex> hold(GetRegistry().lock);
  return table[format];
}

}  // namespace

KxMolReader KxRegisterMolReader(unsigned format, KxMolReader reader) {
  return Swap(GetRegistry().readers, format, reader);
}

KxLineParser KxRegisterLineParser(unsigned format, KxLineParser parser) {
  return Swap(GetRegistry().parsers, format, parser);
}

KxMolReader KxGetMolReader(unsigned format) { return Find(GetRegistry().readers, format); }

KxLineParser KxGetLineParser(unsigned format) { return Find(GetRegistry().parsers, format); }

}  // namespace KxChem

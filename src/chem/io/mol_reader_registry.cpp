/*
 * Keeps three tables of function pointers indexed by format id: molecule readers, line parsers and
 * multi-conformer readers. Registration goes through SwapReader and lookup through FindReader;
 * both refuse ids beyond the table and hold one shared lock while they touch an entry.
 */
#include "chem/io/mol_reader_registry.h"

#include <mutex>

#include "chem/io/format.h"
#include "system/error_handler.h"

namespace KxChem {

namespace {

// The tables start out null, and null is what a lookup reports as no reader.
struct ReaderRegistry {
  std::mutex lock;
  KxMolReader readers[KxFormat::MAXFORMAT] = {};
  KxLineParser parsers[KxFormat::MAXFORMAT] = {};
  KxMCMolReader mcReaders[KxFormat::MAXFORMAT] = {};
};

// Function-local, so that registrations from other files' initialisers find it made.
ReaderRegistry& GetReaderRegistry() {
  static ReaderRegistry registry;
  return registry;
}

template <class T>
T SwapReader(T (&table)[KxFormat::MAXFORMAT], unsigned format, T entry) {
  // An id beyond the table gives null, just like an empty slot, so a caller cannot tell a refused
  // registration from a first one.
  if (format >= KxFormat::MAXFORMAT) return nullptr;
  std::lock_guard<std::mutex> hold(GetReaderRegistry().lock);
  T old = table[format];
  table[format] = entry;
  return old;
}

template <class T>
T FindReader(T (&table)[KxFormat::MAXFORMAT], unsigned format) {
  if (format >= KxFormat::MAXFORMAT) return nullptr;
  // The lock covers the lookup alone; the caller runs the function after it is released, so a
  // reader may itself use the registry.
  std::lock_guard<std::mutex> hold(GetReaderRegistry().lock);
  return table[format];
}

}  // namespace

KxMolReader KxRegisterMolReader(unsigned format, KxMolReader reader) {
  return SwapReader(GetReaderRegistry().readers, format, reader);
}

KxLineParser KxRegisterLineParser(unsigned format, KxLineParser parser) {
  return SwapReader(GetReaderRegistry().parsers, format, parser);
}

KxMCMolReader KxRegisterMCMolReader(unsigned format, KxMCMolReader reader) {
  return SwapReader(GetReaderRegistry().mcReaders, format, reader);
}

KxMolReader KxGetMolReader(unsigned format) { return FindReader(GetReaderRegistry().readers, format); }

KxLineParser KxGetLineParser(unsigned format) { return FindReader(GetReaderRegistry().parsers, format); }

KxMCMolReader KxGetMCMolReader(unsigned format) { return FindReader(GetReaderRegistry().mcReaders, format); }

bool KxWarnNoReader(unsigned format) {
  KxSystem::KxWarning("No reader for the %s format is built into this library.", KxGetFormatName(format));
  return false;
}

}  // namespace KxChem

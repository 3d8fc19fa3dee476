/*
 * Keeps the write dispatch's entries in one registry: tables indexed by format id or step number,
 * and a single slot for the binary-record functions. Table registrations go through Swap and
 * lookups through Find, which check the index before taking the registry's one mutex; the binary
 * pair locks it directly. Callers receive copies, so an entry runs after the lock is released.
 */
#include "chem/io/mol_writer_registry.h"

#include <mutex>

#include "chem/io/format.h"
#include "chem/io/write_status.h"
#include "system/error_handler.h"

namespace KxChem {

namespace {

// The steps number from 0, so Count is 7, and a step added ahead of it enlarges the table.
constexpr unsigned kSteps = static_cast<unsigned>(KxWriteStep::Count);

struct Registry {
  std::mutex lock;
  KxMolWriter writers[KxFormat::MAXFORMAT] = {};
  KxMCMolWriter mcWriters[KxFormat::MAXFORMAT] = {};
  KxNotationWriter notations[KxFormat::MAXFORMAT] = {};
  KxMolStep steps[kSteps] = {};
  KxBinaryRecordWriter binary;
};

// Function-local, so that registrations from other files' initialisers find it made.
Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

template <class T, size_t N>
T Swap(T (&table)[N], unsigned index, T entry) {
  // An index past the table stores nothing and returns an empty entry, just as a first
  // registration does.
  if (index >= N) return T();
  std::lock_guard<std::mutex> hold(GetRegistry().lock);
  T old = table[index];
  table[index] = entry;
  return old;
}

template <class T, size_t N>
T Find(T (&table)[N], unsigned index) {
  // For the steps N is 7, so asking for KxWriteStep::Count gives an empty entry.
  if (index >= N) return T();
  std::lock_guard<std::mutex> hold(GetRegistry().lock);
  return table[index];
}

}  // namespace

KxMolWriter KxRegisterMolWriter(unsigned format, KxMolWriter writer) {
  return Swap(GetRegistry().writers, format, writer);
}

KxMolWriter KxGetMolWriter(unsigned format) { return Find(GetRegistry().writers, format); }

unsigned KxWarnNoWriter(unsigned format) {
  KxSystem::KxWarning("No writer for the %s format is built into this library.", KxGetFormatName(format));
  return KxWriteStatus::NotWritable;
}

KxMCMolWriter KxRegisterMCMolWriter(unsigned format, KxMCMolWriter writer) {
  return Swap(GetRegistry().mcWriters, format, writer);
}

KxMCMolWriter KxGetMCMolWriter(unsigned format) { return Find(GetRegistry().mcWriters, format); }

KxNotationWriter KxRegisterNotationWriter(unsigned format, KxNotationWriter writer) {
  return Swap(GetRegistry().notations, format, writer);
}

KxNotationWriter KxGetNotationWriter(unsigned format) { return Find(GetRegistry().notations, format); }

KxMolStep KxRegisterWriteStep(KxWriteStep step, KxMolStep fn) {
  return Swap(GetRegistry().steps, static_cast<unsigned>(step), fn);
}

KxMolStep KxGetWriteStep(KxWriteStep step) { return Find(GetRegistry().steps, static_cast<unsigned>(step)); }

KxBinaryRecordWriter KxRegisterBinaryRecordWriter(KxBinaryRecordWriter writer) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> hold(registry.lock);
  // The function pointers are exchanged together under the lock, so a concurrent lookup never gets
  // a mix of old and new.
  KxBinaryRecordWriter old = registry.binary;
  registry.binary = writer;
  return old;
}

KxBinaryRecordWriter KxGetBinaryRecordWriter() {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> hold(registry.lock);
  return registry.binary;
}

}  // namespace KxChem

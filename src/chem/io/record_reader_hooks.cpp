/*
 * Holds one entry per record format for the whole process, both behind a single mutex. Registering
 * and reading share Exchange, which hands back a copy, so a caller goes on with its entry while
 * another thread replaces it.
 */
#include "chem/io/record_reader_hooks.h"

#include <mutex>

namespace KxChem {

namespace {

struct Hooks {
  std::mutex lock;
  KxKXBRecordReader kxb;
  KxCDXRecordReader cdx;
};

Hooks& GetHooks() {
  static Hooks hooks;
  return hooks;
}

template <class T>
T Exchange(T Hooks::*entry, const T* replacement) {
  Hooks& hooks = GetHooks();
  std::lock_guard<std::mutex> hold(hooks.lock);
  T old = hooks.*entry;
  // Null means a plain read; an empty entry is not null and is stored.
  if (replacement) hooks.*entry = *replacement;
  return old;
}

}  // namespace

KxKXBRecordReader KxRegisterKXBRecordReader(KxKXBRecordReader reader) { return Exchange(&Hooks::kxb, &reader); }

KxKXBRecordReader KxGetKXBRecordReader() { return Exchange<KxKXBRecordReader>(&Hooks::kxb, nullptr); }

KxCDXRecordReader KxRegisterCDXRecordReader(KxCDXRecordReader reader) { return Exchange(&Hooks::cdx, &reader); }

KxCDXRecordReader KxGetCDXRecordReader() { return Exchange<KxCDXRecordReader>(&Hooks::cdx, nullptr); }

}  // namespace KxChem

/*
 * Holds one process-wide set of factory pointers. Registration copies a set in and raises a flag;
 * the four creation functions reach it through the getter and call the factory their member
 * pointer names, so a set installed later takes effect on the next call.
 */
#include "kxb/style_record_hook.h"

namespace KxSystem {
namespace {

struct StyleRecordHook {
  KxStyleKXBFunctors functors{};
  bool installed = false;
};

StyleRecordHook& TheStyleRecordHook() {
  // Constructed on first use, so a static initializer in another file can register before this
  // file's own statics run.
  static StyleRecordHook hook;
  return hook;
}

template <class Fxn>
std::unique_ptr<Fxn> NewFromHook(std::unique_ptr<Fxn> (*KxStyleKXBFunctors::*factory)()) {
  const KxStyleKXBFunctors* styles = KxGetStyleKXBFunctors();
  return styles ? (styles->*factory)() : nullptr;
}

}  // namespace

void KxRegisterStyleKXBFunctors(const KxStyleKXBFunctors& functors) {
  StyleRecordHook& hook = TheStyleRecordHook();
  hook.functors = functors;
  hook.installed = true;
}

const KxStyleKXBFunctors* KxGetStyleKXBFunctors() {
  const StyleRecordHook& hook = TheStyleRecordHook();
  return hook.installed ? &hook.functors : nullptr;
}

std::unique_ptr<KxReadFxnBase> KxNewMolStyleReader() { return NewFromHook(&KxStyleKXBFunctors::newMolReader); }
std::unique_ptr<KxReadFxnBase> KxNewMCMolStyleReader() { return NewFromHook(&KxStyleKXBFunctors::newMCMolReader); }
std::unique_ptr<KxWriteFxnBase> KxNewMolStyleWriter() { return NewFromHook(&KxStyleKXBFunctors::newMolWriter); }
std::unique_ptr<KxWriteFxnBase> KxNewMCMolStyleWriter() { return NewFromHook(&KxStyleKXBFunctors::newMCMolWriter); }

}  // namespace KxSystem

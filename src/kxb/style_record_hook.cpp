#include "kxb/style_record_hook.h"

namespace KxSystem {
namespace {

struct StyleRecordHook {
  KxStyleKXBFunctors functors{};
  bool installed = false;
};

StyleRecordHook& TheStyleRecordHook() {
  static StyleRecordHook hook;
  return hook;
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

}  // namespace KxSystem

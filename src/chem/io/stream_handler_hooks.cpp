/*
 * Holds one process-wide set of handler hooks, swapped and copied out under the same lock.
 */
#include "chem/io/stream_handler_hooks.h"

#include <mutex>

namespace KxChem {

namespace {

struct HandlerSlot {
  std::mutex lock;
  KxStreamHandlerHooks hooks;
};

HandlerSlot& GetHandlerSlot() {
  // Built on first use, so hooks can be registered from static initializers that run before this
  // file's own.
  static HandlerSlot slot;
  return slot;
}

}  // namespace

KxStreamHandlerHooks KxRegisterStreamHandlerHooks(KxStreamHandlerHooks hooks) {
  HandlerSlot& slot = GetHandlerSlot();
  std::lock_guard<std::mutex> hold(slot.lock);
  KxStreamHandlerHooks old = slot.hooks;
  slot.hooks = hooks;
  return old;
}

KxStreamHandlerHooks KxGetStreamHandlerHooks() {
  HandlerSlot& slot = GetHandlerSlot();
  std::lock_guard<std::mutex> hold(slot.lock);
  return slot.hooks;
}

}  // namespace KxChem

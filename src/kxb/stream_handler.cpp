// The KXB handlers of the molecule streams: made empty, then filled with the standard set in the
// form the stream's format asks for, followed by every registered default initializer.
//
// Filling runs a hundred registrations; the filled handler of each setup is kept for the process
// (per initializer count) and each stream gets its own copy of it, which shares the kept
// functors until the stream changes its handler, so a stream's changes reach no other stream.
#include <memory>
#include <mutex>

#include "chem/io/stream_handler_hooks.h"
#include "kxb/binary_io_handler.h"
#include "kxb/default_initializers.h"

namespace KxSystem {

namespace {

KxBinaryIOHandler* MakeStreamHandler() { return new KxBinaryIOHandler; }

void FreeStreamHandler(KxBinaryIOHandler* handler) { delete handler; }

// True when every initializer succeeded at once: one that needed a retry may act otherwise on
// the next handler, and its warning belongs to each stream.
bool FillFresh(KxBinaryIOHandler& handler, KxChem::KxStreamHandlerSetup setup) {
  handler.Clear();
  if (setup == KxChem::KxStreamHandlerSetup::kZstd) {
    handler.SetupDefaults(true, true);
  } else if (setup == KxChem::KxStreamHandlerSetup::kPlain) {
    handler.SetupDefaults(false, false);
  }
  return KxRunDefaultInitializersFirstTime(handler);
}

struct FilledHandler {
  unsigned initializers = 0;
  std::shared_ptr<const KxBinaryIOHandler> handler;
};

constexpr size_t kSetups = 3;

// Never destroyed: streams may be opened from the destructors of static objects.
std::mutex& FilledMutex() {
  static std::mutex* const mutex = new std::mutex;
  return *mutex;
}

FilledHandler& Filled(KxChem::KxStreamHandlerSetup setup) {
  static FilledHandler* const filled = new FilledHandler[kSetups];
  return filled[static_cast<size_t>(setup)];
}

void FillStreamHandler(KxBinaryIOHandler& handler, KxChem::KxStreamHandlerSetup setup) {
  const unsigned initializers = KxGetDefaultInitializerCount();
  std::shared_ptr<const KxBinaryIOHandler> kept;
  {
    std::lock_guard<std::mutex> lock(FilledMutex());
    const FilledHandler& filled = Filled(setup);
    if (filled.handler && filled.initializers == initializers) kept = filled.handler;
  }
  if (kept) {
    handler = *kept;
    return;
  }
  // Filled outside the lock: an initializer may itself open a stream.
  if (!FillFresh(handler, setup)) return;
  auto made = std::make_shared<const KxBinaryIOHandler>(handler);
  std::lock_guard<std::mutex> lock(FilledMutex());
  Filled(setup) = {initializers, std::move(made)};
}

const bool kxbStreamHandlersRegistered = [] {
  KxChem::KxRegisterStreamHandlerHooks(
      {&MakeStreamHandler, &FreeStreamHandler, &FillStreamHandler, &KxGetDefaultInitializerCount});
  return true;
}();

}  // namespace

}  // namespace KxSystem

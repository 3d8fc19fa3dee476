// The KXB handlers of the molecule streams: made empty, then filled with the standard set in the
// form the stream's format asks for, followed by every registered default initializer.
#include "chem/io/stream_handler_hooks.h"
#include "kxb/binary_io_handler.h"
#include "kxb/default_initializers.h"

namespace KxSystem {

namespace {

KxBinaryIOHandler* MakeStreamHandler() { return new KxBinaryIOHandler; }

void FreeStreamHandler(KxBinaryIOHandler* handler) { delete handler; }

void FillStreamHandler(KxBinaryIOHandler& handler, KxChem::KxStreamHandlerSetup setup) {
  handler.Clear();
  if (setup == KxChem::KxStreamHandlerSetup::kZstd) {
    handler.SetupDefaults(true, true);
  } else if (setup == KxChem::KxStreamHandlerSetup::kPlain) {
    handler.SetupDefaults(false, false);
  }
  KxBinaryIOHandler::RunDefaultInitializers(handler);
}

const bool kxbStreamHandlersRegistered = [] {
  KxChem::KxRegisterStreamHandlerHooks(
      {&MakeStreamHandler, &FreeStreamHandler, &FillStreamHandler, &KxGetDefaultInitializerCount});
  return true;
}();

}  // namespace

}  // namespace KxSystem

// Shows the error channel's levels on standard error: kxerrprobe [error|usage]
#include <cstring>
#include <thread>

#include "system/error_handler.h"

using namespace KxSystem;

int main(int argc, char** argv) {
  const char* what = argc > 1 ? argv[1] : "";
  if (std::strcmp(what, "error") == 0) {
    KxError("boom");  // "Fatal: boom", exit status 1
    return 2;
  }
  if (std::strcmp(what, "usage") == 0) {
    KxGlobalErrorHandler.Msg(7, "kxerrprobe [error|usage]");  // exit status 0
    return 2;
  }
  KxWarning("n=%d", 5);
  KxDebug("hidden: the default threshold is 3");
  std::thread lowered([] {
    KxSetErrorLevel(1);
    KxDebug("shown: this thread lowered its own threshold");
  });
  lowered.join();
  KxDebug("hidden again: the main thread kept its threshold");
  KxGlobalErrorHandler.Msg(12, "an unknown level");
  return 0;
}

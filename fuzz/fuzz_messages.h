// Messages in the fuzz targets: the default threshold stays, so that an error that would end
// the process under Python ends the fuzz run as a crash; the warnings that bad input is
// expected to give are dropped instead of printed.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/byte_stream.h"
#include "system/error_handler.h"

namespace KxFuzz {

// Discards each message, except one that ends the process ("Fatal: ", "Usage: "): that one
// is printed and the run aborts, which libFuzzer records with the input.
class MessageSink : public KxPlatform::kxostream {
 public:
  bool flush() override {
    // The handler flushes after every message, so the buffer holds exactly one.
    const size_t n = static_cast<size_t>(m_cur - m_start);
    const char* text = reinterpret_cast<const char*>(m_start);
    if (n >= 7 && (std::memcmp(text, "Fatal: ", 7) == 0 || std::memcmp(text, "Usage: ", 7) == 0)) {
      std::fprintf(stderr, "fuzz target reached a process exit: %.*s", static_cast<int>(n), text);
      std::abort();
    }
    return kxostream::flush();
  }
};

// Call at the start of every input; the redirection is made once.
inline void QuietWarnings() {
  static const bool done = [] {
    static MessageSink sink;
    auto* impl = static_cast<KxSystem::KxErrorHandlerStreamImpl*>(KxSystem::KxGlobalErrorHandler.GetImpl());
    impl->SetOutput(&sink);
    return true;
  }();
  (void)done;
}

}  // namespace KxFuzz

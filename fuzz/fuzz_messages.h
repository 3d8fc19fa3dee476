// Messages in the fuzz targets: the default threshold stays, so that an error that would end
// the process under Python ends the fuzz run as a crash; the warnings that bad input is
// expected to give are dropped instead of printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/byte_stream.h"
#include "system/error_handler.h"

namespace KxFuzz {

// Warnings given since the process started, for targets that check a failure was explained.
inline unsigned& WarningCount() {
  static unsigned count = 0;
  return count;
}

// Discards each message, except one that ends the process ("Fatal: ", "Usage: "): that one
// is printed and the run aborts, which libFuzzer records with the input.
class MessageSink : public KxPlatform::kxostream {
 public:
  bool flush() override {
    // The handler flushes after every message, so the buffer holds exactly one.
    const size_t n = static_cast<size_t>(m_cur - m_start);
    const char* text = reinterpret_cast<const char*>(m_start);
    if (n >= 9 && std::memcmp(text, "Warning: ", 9) == 0) ++WarningCount();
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

// Aborts, naming the target, when a read of input that holds more than white space gave no
// molecule and said nothing about why (warnings counted since warningsBefore).
inline void RequireExplainedFailure(const char* target, const uint8_t* data, size_t size, unsigned warningsBefore) {
  bool blank = true;
  for (size_t i = 0; i < size && blank; ++i)
    blank = std::strchr(" \t\n\r\f\v", data[i]) != nullptr && data[i] != 0;
  if (blank || WarningCount() != warningsBefore) return;
  std::fprintf(stderr, "%s: no molecule read and no warning given\n", target);
  std::abort();
}

}  // namespace KxFuzz

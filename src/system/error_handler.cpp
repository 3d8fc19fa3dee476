/*
 * Turns printf-style or plain text into levelled messages, then counts and prints them by each
 * thread's threshold. The emitters format into a bounded buffer and pass the string to Msg, which
 * forwards it while an implementation is installed. The stream implementation tests the threshold,
 * settles level 5 by the fatal flag, writes one prefixed line, counts it and exits for levels 6
 * and 7. Counts and the fatal flag are atomics shared between threads. The free functions take the
 * same path through the global handler.
 */
#include "system/error_handler.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/standard_streams.h"

namespace KxSystem {
namespace {

// Must match the length of m_counts, which the loops below index; slots 1 to 8 are the known
// levels and slot 0 takes the rest.
constexpr unsigned kLevelCount = 9;
constexpr size_t kFormatBuffer = 8192;

// vsnprintf never writes past the buffer; a longer message is cut.
std::string FormatMessage(const char* format, va_list args) {
  char buffer[kFormatBuffer];
  // A null format skips vsnprintf, and this makes the result an empty string instead of reading an
  // uninitialised buffer.
  buffer[0] = '\0';
  if (format) std::vsnprintf(buffer, sizeof buffer, format, args);
  return std::string(buffer);
}

unsigned CounterOf(unsigned level) { return level < kLevelCount ? level : 0; }

}  // namespace

KxErrorHandlerImplBase::KxErrorHandlerImplBase() : m_counts{}, m_fatal(true) {}

KxErrorHandlerImplBase::KxErrorHandlerImplBase(const KxErrorHandlerImplBase& other)
    : m_counts{}, m_fatal(other.m_fatal.load()) {
  m_level.Get()->level = const_cast<KxErrorHandlerImplBase&>(other).GetLevel();
  for (unsigned i = 0; i < kLevelCount; ++i) m_counts[i].store(other.m_counts[i].load());
}

KxErrorHandlerImplBase::~KxErrorHandlerImplBase() = default;

bool KxErrorHandlerImplBase::GetFatal() { return m_fatal.load(std::memory_order_relaxed); }

unsigned KxErrorHandlerImplBase::GetLevel() { return m_level.Get()->level; }

unsigned KxErrorHandlerImplBase::GetCount(unsigned level) {
  // After one message of level 2 and one of level 12, level 0 yields 1, as the sum skips slot 0,
  // and level 9 reads 1 from slot 0.
  if (level != 0) return m_counts[CounterOf(level)].load();
  unsigned sum = 0;
  for (unsigned i = 1; i < kLevelCount; ++i) sum += m_counts[i].load();
  return sum;
}

void KxErrorHandlerImplBase::SetFatal(bool fatal) { m_fatal.exchange(fatal); }

void KxErrorHandlerImplBase::SetLevel(unsigned level) { m_level.Get()->level = level; }

void KxErrorHandlerImplBase::CountMessage(unsigned level) { ++m_counts[CounterOf(level)]; }

void KxErrorHandlerImplBase::ResetCounts() {
  for (unsigned i = 1; i < kLevelCount; ++i) m_counts[i].store(0);
}

KxErrorHandlerStreamImpl::KxErrorHandlerStreamImpl() : m_out(&KxPlatform::kxerr) {}

KxErrorHandlerStreamImpl::KxErrorHandlerStreamImpl(KxPlatform::kxostream* out) : m_out(out) {}

KxErrorHandlerStreamImpl::KxErrorHandlerStreamImpl(const KxErrorHandlerStreamImpl& other)
    : KxErrorHandlerImplBase(other), m_out(other.m_out) {}

void KxErrorHandlerStreamImpl::SetOutput(KxPlatform::kxostream* out) {
  // Shares the lock with Msg, so once this returns no message is still writing to the old stream.
  std::lock_guard<std::mutex> guard(m_lock);
  m_out = out ? out : &KxPlatform::kxerr;
}

KxErrorHandlerImplBase* KxErrorHandlerStreamImpl::CreateCopy() {
  return new KxErrorHandlerStreamImpl(*this);
}

void KxErrorHandlerStreamImpl::Msg(unsigned level, const std::string& text) {
  if (level >= GetLevel()) {
    // Settled after the threshold test: with threshold 6 a level 5 message stays 5, is hidden and
    // returns, while at the default 3 with the fatal flag set it becomes 6 and ends the process.
    if (level == 5) level = GetFatal() ? 6 : 4;
    std::string line;
    switch (level) {
      case 1: line = "Debug: "; break;
      case 2:
      case 3: break;
      case 4: line = "Warning: "; break;
      case 6: line = "Fatal: "; break;
      case 7: line = "Usage: "; break;
      case 8: break;
      default: line = "Unknown Error Level(" + std::to_string(level) + "): "; break;
    }
    // Released at the end of this block, before the exits below: std::exit runs static
    // destructors, and one that reports here would otherwise block on the mutex.
    std::lock_guard<std::mutex> guard(m_lock);
    if (level != 8) {
      line.append(text.c_str());
      line.push_back('\n');
      m_out->write(line);
      m_out->flush();
    }
    // Counts the level as changed above, so an error turned into a warning raises counter 4;
    // hidden messages are not counted.
    CountMessage(level);
  }
  // Levels 6 and 7 end the process even when the threshold hid them.
  if (level == 6) std::exit(1);
  if (level == 7) std::exit(0);
}

KxErrorHandler::KxErrorHandler(KxErrorHandlerImplBase* impl, bool owns)
    : m_impl(impl), m_owns(owns) {}

KxErrorHandler::~KxErrorHandler() {
  // Null goes in before the delete, so GetImpl no longer hands out the object being destroyed.
  KxErrorHandlerImplBase* impl = m_impl.exchange(nullptr, std::memory_order_acq_rel);
  if (m_owns) delete impl;
}

void KxErrorHandler::Msg(unsigned level, const std::string& text) {
  if (KxErrorHandlerImplBase* impl = GetImpl()) impl->Msg(level, text);
}

// A macro because va_start must run in the variadic function itself and name its last parameter,
// which has to be called format; va_end precedes Msg, which may not return.
#define KX_FORMAT_AND_SEND(level)            \
  do {                                       \
    va_list args;                            \
    va_start(args, format);                  \
    std::string text = FormatMessage(format, args); \
    va_end(args);                            \
    Msg(level, text);                        \
  } while (0)

void KxErrorHandler::KxDebug(const char* format, ...) { KX_FORMAT_AND_SEND(1); }
void KxErrorHandler::KxVerbose(const char* format, ...) { KX_FORMAT_AND_SEND(2); }
void KxErrorHandler::KxWarning(const char* format, ...) { KX_FORMAT_AND_SEND(4); }
void KxErrorHandler::KxWarning(const std::string& text) { Msg(4, text); }
void KxErrorHandler::KxError(const char* format, ...) { KX_FORMAT_AND_SEND(5); }
#undef KX_FORMAT_AND_SEND

unsigned KxErrorHandler::KxGetErrorLevel() {
  KxErrorHandlerImplBase* impl = GetImpl();
  return impl ? impl->GetLevel() : KxDefaultErrorLevel().level;
}

void KxErrorHandler::KxSetErrorLevel(unsigned level) {
  if (KxErrorHandlerImplBase* impl = GetImpl()) impl->SetLevel(level);
}

// Right after the standard streams and before every ordinary static object, so that their
// constructors and destructors may report.
__attribute__((init_priority(110)))
KxErrorHandler KxGlobalErrorHandler(new KxErrorHandlerStreamImpl, true);

#define KX_GLOBAL_FORMAT_AND_SEND(level)     \
  do {                                       \
    va_list args;                            \
    va_start(args, format);                  \
    std::string text = FormatMessage(format, args); \
    va_end(args);                            \
    KxGlobalErrorHandler.Msg(level, text);   \
  } while (0)

void KxDebug(const char* format, ...) { KX_GLOBAL_FORMAT_AND_SEND(1); }
void KxVerbose(const char* format, ...) { KX_GLOBAL_FORMAT_AND_SEND(2); }
void KxWarning(const char* format, ...) { KX_GLOBAL_FORMAT_AND_SEND(4); }
void KxWarning(const std::string& text) { KxGlobalErrorHandler.Msg(4, text); }
void KxError(const char* format, ...) { KX_GLOBAL_FORMAT_AND_SEND(5); }
#undef KX_GLOBAL_FORMAT_AND_SEND
unsigned KxGetErrorLevel() { return KxGlobalErrorHandler.KxGetErrorLevel(); }
void KxSetErrorLevel(unsigned level) { KxGlobalErrorHandler.KxSetErrorLevel(level); }

}  // namespace KxSystem

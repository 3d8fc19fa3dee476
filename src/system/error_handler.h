// The process-wide message channel: levelled, printf-style diagnostics on the standard-error stream.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "system/thread_local.h"

namespace KxPlatform {
class kxostream;
}

namespace KxSystem {

// Levels: 1 debug, 2 verbose, 3 plain, 4 warning, 5 error (fatal while the fatal flag is set,
// else a warning), 6 fatal (exit 1), 7 usage (exit 0), 8 counted only; 0 and 9 and above are
// written as unknown levels.
struct KxDefaultErrorLevel {
  unsigned level = 3;
};

class KxErrorHandlerImplBase {
 public:
  KxErrorHandlerImplBase();
  // A separate threshold holder: the calling thread keeps its threshold, other threads start
  // from the default.
  KxErrorHandlerImplBase(const KxErrorHandlerImplBase& other);
  KxErrorHandlerImplBase& operator=(const KxErrorHandlerImplBase&) = delete;
  virtual ~KxErrorHandlerImplBase();

  virtual bool GetFatal();
  virtual unsigned GetLevel();  // the calling thread's threshold
  // 0: every message of levels 1 to 8; 1 to 8: that level; 9 and above: levels 0 and 9+.
  virtual unsigned GetCount(unsigned level);
  virtual void SetFatal(bool fatal);
  virtual void SetLevel(unsigned level);  // the calling thread's threshold only
  virtual void CountMessage(unsigned level);
  virtual void ResetCounts();  // keeps the count of unknown levels
  virtual void Msg(unsigned level, const std::string& text) = 0;
  virtual KxErrorHandlerImplBase* CreateCopy() = 0;

 private:
  KxPlatform::KxThreadLocal<KxDefaultErrorLevel> m_level;
  std::atomic<unsigned> m_counts[9];
  std::atomic<bool> m_fatal;
};

// Writes each shown message as one whole line under its mutex.
class KxErrorHandlerStreamImpl : public KxErrorHandlerImplBase {
 public:
  KxErrorHandlerStreamImpl();  // on kxerr
  explicit KxErrorHandlerStreamImpl(KxPlatform::kxostream* out);
  // Later messages go to out (not owned; it must outlive its use), or to kxerr for null.
  void SetOutput(KxPlatform::kxostream* out);
  void Msg(unsigned level, const std::string& text) override;
  KxErrorHandlerImplBase* CreateCopy() override;

 private:
  KxErrorHandlerStreamImpl(const KxErrorHandlerStreamImpl& other);

  KxPlatform::kxostream* m_out;
  std::mutex m_lock;
};

// What is wrong with input (file contents, texts and arguments from callers) is reported with
// KxWarning and answered with the operation's failure result: this code runs inside a Python
// interpreter, and input must never end the process. KxError ends the process and is kept for
// programming errors, the states that correct code cannot reach.
class KxErrorHandler {
 public:
  KxErrorHandler(KxErrorHandlerImplBase* impl, bool owns);
  ~KxErrorHandler();
  KxErrorHandler(const KxErrorHandler&) = delete;
  KxErrorHandler& operator=(const KxErrorHandler&) = delete;

  void KxDebug(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void KxVerbose(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void KxWarning(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void KxWarning(const std::string& text);  // not formatted
  void KxError(const char* format, ...) __attribute__((format(printf, 2, 3)));
  unsigned KxGetErrorLevel();
  void KxSetErrorLevel(unsigned level);

  // A message at any level; nothing when the implementation is gone (during unload).
  void Msg(unsigned level, const std::string& text);
  // Null during unload.
  KxErrorHandlerImplBase* GetImpl() const { return m_impl.load(std::memory_order_acquire); }

 private:
  std::atomic<KxErrorHandlerImplBase*> m_impl;
  bool m_owns;
};

extern KxErrorHandler KxGlobalErrorHandler;

// The emitters every layer reports through, on KxGlobalErrorHandler. Messages are formatted
// (into at most 8191 characters) before the threshold test.
void KxDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void KxVerbose(const char* format, ...) __attribute__((format(printf, 1, 2)));
void KxWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void KxWarning(const std::string& text);
void KxError(const char* format, ...) __attribute__((format(printf, 1, 2)));
unsigned KxGetErrorLevel();
void KxSetErrorLevel(unsigned level);

}  // namespace KxSystem

// The pool a molecule draws its atoms' entry lists from, and entry writes put off until they can
// be observed.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include "system/base_impl.h"
#include "system/deferred_entry_writes.h"
#include "system/object_pool.h"

namespace KxSystem {

// A write that adds entries to many of the pool's lists (a label on every atom) can be put
// off: it runs, once, before any object whose list lives here (or is to be drawn from here)
// next reads or changes its generic data, on whatever thread does so first, while others wait
// (KxBase answers through the hook in its accessor). The owner settles it before anything else
// the write depends on changes, and drops it when the objects go. Entries the write adds are
// thus found exactly as if it had run when it was put off; until then it costs nothing.
class KxEntryListPool : public KxObjectPool<KxBaseImpl, 64, false> {
 public:
  KxEntryListPool() = default;
  ~KxEntryListPool() { Drop(); }

  // A write already put off runs first. The write reads and changes the data of this pool's
  // objects only: while it runs, its thread settles no other pool's write.
  void Defer(std::function<void()> write);
  // Runs the write put off, if any; a call from within the write itself returns at once.
  void Settle() {
    if (m_deferred.load(std::memory_order_acquire)) SettleSlow();
  }
  // Forgets the write put off, for an owner about to destroy the objects it would write to.
  void Drop();
  // Whether this thread is running a write put off (on any pool).
  static bool WritingOnThisThread();

 private:
  void SettleSlow();

  std::atomic<bool> m_deferred{false};
  std::mutex m_mutex;
  std::function<void()> m_write;
};

}  // namespace KxSystem

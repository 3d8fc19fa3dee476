#include "system/entry_list_pool.h"

#include <utility>

namespace KxSystem {
namespace detail {
std::atomic<unsigned> g_deferringPools{0};
}  // namespace detail

namespace {

using detail::g_deferringPools;
// The pool whose write this thread is running: the write reads and fills the lists itself.
thread_local const KxEntryListPool* t_writing = nullptr;

}  // namespace

bool KxEntryListPool::WritingOnThisThread() { return t_writing != nullptr; }

void KxEntryListPool::Defer(std::function<void()> write) {
  Settle();
  std::lock_guard<std::mutex> lock(m_mutex);
  m_write = std::move(write);
  g_deferringPools.fetch_add(1, std::memory_order_relaxed);
  m_deferred.store(true, std::memory_order_release);
}

void KxEntryListPool::SettleSlow() {
  if (t_writing == this) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_deferred.load(std::memory_order_relaxed)) return;  // another thread ran it meanwhile
  std::function<void()> write = std::move(m_write);
  m_write = nullptr;
  // Marked done however the write ends: a write that failed half way leaves what a write made
  // at once would have left.
  struct Done {
    KxEntryListPool* pool;
    const KxEntryListPool* outer;
    ~Done() {
      t_writing = outer;
      pool->m_deferred.store(false, std::memory_order_release);
      g_deferringPools.fetch_sub(1, std::memory_order_relaxed);
    }
  } done{this, t_writing};
  t_writing = this;
  write();
}

void KxEntryListPool::Drop() {
  if (!m_deferred.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_deferred.load(std::memory_order_relaxed)) return;
  m_write = nullptr;
  m_deferred.store(false, std::memory_order_release);
  g_deferringPools.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace KxSystem

#include "system/entry_list_pool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "system/block_memory.h"

namespace KxSystem {
namespace detail {
std::atomic<unsigned> g_deferringPools{0};
}  // namespace detail

namespace {

using detail::g_deferringPools;
// The pool whose write this thread is running: the write reads and fills the lists itself.
thread_local const KxEntryListPool* t_writing = nullptr;

}  // namespace

KxBaseImpl* KxEntryListPool::Make() {
  if (Slot* slot = m_free) {
    Slot* next = slot->next;  // the list overwrites the link
    KxBaseImpl* list = new (slot->raw) KxBaseImpl(KxBaseImpl::kInPool);
    m_free = next;
    return list;
  }
  if (m_fresh == m_freshEnd) StartSegment();
  return new ((m_fresh++)->raw) KxBaseImpl(KxBaseImpl::kInPool);
}

void KxEntryListPool::Destroy(KxBaseImpl* list) {
  list->~KxBaseImpl();
  Slot* slot = reinterpret_cast<Slot*>(list);
  slot->next = m_free;
  m_free = slot;
}

void KxEntryListPool::Reset() {
  FreeBlocks();
  m_blocks.clear();
  m_free = m_fresh = m_freshEnd = nullptr;
  m_nextSegment = m_segmentsEnd = nullptr;
}

KxEntryListPool* KxEntryListPool::Of(const KxBaseImpl* list) {
  const std::uintptr_t segment = reinterpret_cast<std::uintptr_t>(list) & ~std::uintptr_t(kSegmentBytes - 1);
  KxEntryListPool* pool;
  std::memcpy(&pool, reinterpret_cast<const void*>(segment), sizeof pool);
  return pool;
}

void KxEntryListPool::StartSegment() {
  if (m_nextSegment == m_segmentsEnd) AddBlock();
  unsigned char* segment = m_nextSegment;
  m_nextSegment += kSegmentBytes;
  KxEntryListPool* self = this;
  std::memcpy(segment, &self, sizeof self);
  m_fresh = reinterpret_cast<Slot*>(segment + kHeadBytes);
  m_freshEnd = m_fresh + kSlotsPerSegment;
}

void KxEntryListPool::AddBlock() {
  // Room first, so that the push cannot throw with the new block in hand; doubled, so that
  // filling a pool costs linear time however many blocks it grows.
  if (m_blocks.size() == m_blocks.capacity()) m_blocks.reserve(2 * m_blocks.size() + 1);
  const std::size_t segments =
      m_blocks.empty() ? kFirstSegments : std::min(2 * (m_blocks.back().size / kSegmentBytes), kMaxSegments);
  const std::size_t size = segments * kSegmentBytes;
  unsigned char* bytes = static_cast<unsigned char*>(KxAllocateBlock(size));
  m_blocks.push_back({bytes, size});
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(bytes);
  const std::uintptr_t first = (at + kSegmentBytes - 1) & ~std::uintptr_t(kSegmentBytes - 1);
  m_nextSegment = bytes + (first - at);
  m_segmentsEnd = m_nextSegment + (at + size - first) / kSegmentBytes * kSegmentBytes;
}

void KxEntryListPool::FreeBlocks() noexcept {
  for (const Block& b : m_blocks) KxFreeBlock(b.bytes, b.size);
}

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

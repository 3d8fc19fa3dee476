#include "system/entry_list_pool.h"

#include <algorithm>
#include <cstddef>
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
  m_compactFree = m_compactFresh = m_compactFreshEnd = nullptr;
  m_nextSegment = m_segmentsEnd = nullptr;
  m_texts.clear();
  m_textIds.clear();
  m_recentTexts.fill(RecentText());
}

KxEntryListPool* KxEntryListPool::Of(const void* made) {
  const std::uintptr_t segment = reinterpret_cast<std::uintptr_t>(made) & ~std::uintptr_t(kSegmentBytes - 1);
  KxEntryListPool* pool;
  std::memcpy(&pool, reinterpret_cast<const void*>(segment), sizeof pool);
  return pool;
}

KxCompactEntries* KxEntryListPool::MakeCompact() {
  CompactSlot* slot = m_compactFree;
  if (slot) {
    m_compactFree = slot->next;
  } else {
    if (m_compactFresh == m_compactFreshEnd) StartCompactSegment();
    slot = m_compactFresh++;
  }
  return new (slot->raw) KxCompactEntries;
}

void KxEntryListPool::DestroyCompact(KxCompactEntries* form) {
  if (KxBaseData* own = form->Own()) own->~KxBaseData();
  form->~KxCompactEntries();
  CompactSlot* slot = reinterpret_cast<CompactSlot*>(form);
  slot->next = m_compactFree;
  m_compactFree = slot;
}

KxCompactEntries* KxEntryListPool::FormOf(KxBaseData* own) {
  return reinterpret_cast<KxCompactEntries*>(reinterpret_cast<unsigned char*>(own) - offsetof(KxCompactEntries, own));
}

void KxEntryListPool::ReleaseOwnSlot(KxBaseData* own) {
  KxCompactEntries* form = FormOf(own);
  form->flags = 0;  // the list destroyed the entry itself
  Of(form)->DestroyCompact(form);
}

namespace {

// The length, then byte k at bits 8(k+1): a text below eight bytes is its own exact key.
std::uint64_t PackShortText(std::string_view text) {
  std::uint64_t key = text.size();
  for (std::size_t k = 0; k < text.size(); ++k) key |= std::uint64_t{static_cast<unsigned char>(text[k])} << (8 * (k + 1));
  return key;
}

}  // namespace

std::uint32_t KxEntryListPool::TextId(unsigned tag, std::string_view text) {
  if (text.size() < 8) {
    const std::uint64_t key = PackShortText(text);
    RecentText& recent = m_recentTexts[((key + tag) * 0x9E3779B97F4A7C15ULL) >> 58];
    if (recent.id != KxCompactEntries::kNoText && recent.key == key && recent.tag == tag) return recent.id;
    const std::uint32_t id = NewTextId(tag, text);
    if (id != KxCompactEntries::kNoText) recent = RecentText{key, tag, id};
    return id;
  }
  return NewTextId(tag, text);
}

// The map's key: the tag's four bytes, then the text.
std::uint32_t KxEntryListPool::NewTextId(unsigned tag, std::string_view text) {
  std::string key(sizeof tag + text.size(), '\0');
  std::memcpy(&key[0], &tag, sizeof tag);
  if (!text.empty()) std::memcpy(&key[sizeof tag], text.data(), text.size());
  auto found = m_textIds.find(key);
  if (found != m_textIds.end()) return found->second;
  if (m_texts.size() >= kMaxTexts) return KxCompactEntries::kNoText;
  const auto id = static_cast<std::uint32_t>(m_texts.size());
  m_texts.emplace_back(new KxBaseDataSharedText(tag, text));
  try {
    m_textIds.emplace(std::move(key), id);
  } catch (...) {
    m_texts.pop_back();
    throw;
  }
  return id;
}

unsigned char* KxEntryListPool::NewSegment() {
  if (m_nextSegment == m_segmentsEnd) AddBlock();
  unsigned char* segment = m_nextSegment;
  m_nextSegment += kSegmentBytes;
  KxEntryListPool* self = this;
  std::memcpy(segment, &self, sizeof self);
  return segment;
}

void KxEntryListPool::StartSegment() {
  unsigned char* segment = NewSegment();
  m_fresh = reinterpret_cast<Slot*>(segment + kHeadBytes);
  m_freshEnd = m_fresh + kSlotsPerSegment;
}

void KxEntryListPool::StartCompactSegment() {
  unsigned char* segment = NewSegment();
  m_compactFresh = reinterpret_cast<CompactSlot*>(segment + kHeadBytes);
  m_compactFreshEnd = m_compactFresh + kCompactPerSegment;
}

void KxEntryListPool::AddBlock() {
  AddBlock(m_blocks.empty() ? kFirstSegments : std::min(2 * (m_blocks.back().size / kSegmentBytes), kMaxSegments));
}

void KxEntryListPool::AddBlock(std::size_t segments) {
  // Room first, so that the push cannot throw with the new block in hand; doubled, so that
  // filling a pool costs linear time however many blocks it grows.
  if (m_blocks.size() == m_blocks.capacity()) m_blocks.reserve(2 * m_blocks.size() + 1);
  const std::size_t size = segments * kSegmentBytes;
  unsigned char* bytes = static_cast<unsigned char*>(KxAllocateBlock(size));
  m_blocks.push_back({bytes, size});
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(bytes);
  const std::uintptr_t first = (at + kSegmentBytes - 1) & ~std::uintptr_t(kSegmentBytes - 1);
  m_nextSegment = bytes + (first - at);
  m_segmentsEnd = m_nextSegment + (at + size - first) / kSegmentBytes * kSegmentBytes;
}

void KxEntryListPool::ReserveCompact(std::size_t count) {
  const std::size_t left = static_cast<std::size_t>(m_compactFreshEnd - m_compactFresh);
  if (count <= left) return;
  const std::size_t segments = (count - left + kCompactPerSegment - 1) / kCompactPerSegment;
  if (segments <= static_cast<std::size_t>(m_segmentsEnd - m_nextSegment) / kSegmentBytes) return;
  if (segments > std::size_t(-1) / kSegmentBytes - 1) return;
  try {
    // One segment more than needed: a block from the heap may not start on a segment. The
    // segments the newest block has left are given up; none of them was touched yet.
    AddBlock(segments + 1);
  } catch (const std::bad_alloc&) {
  }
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

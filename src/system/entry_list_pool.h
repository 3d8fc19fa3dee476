// The pool a molecule draws its atoms' entry lists from, and entry writes put off until they can
// be observed.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "system/base_impl.h"
#include "system/compact_entries.h"
#include "system/deferred_entry_writes.h"

namespace KxSystem {

// Lists live in segments of KxBaseImpl::kPoolSegmentBytes, aligned to that size, each led by
// the pool's address: a list finds its pool from its own address, so that no list (one per
// atom) keeps a pointer to it. The segments come in blocks, the first a few segments and each
// next one twice as large up to about 64 MB; lists are handed out in address order as they are
// first needed, so that storage the pool has not used yet is not touched. A destroyed list's
// slot serves the next Make; storage goes back only by Reset or destruction, and the owner
// destroys the lists first. One thread at a time makes and destroys lists.
//
// The pool also keeps compact forms of objects' first entries (compact_entries.h), in segments
// of their own led by the pool's address like the lists', and the text entries those forms
// share: one per tag and text, kept until Reset, at most kMaxTexts of them.
//
// A write that adds entries to many of the pool's lists (a label on every atom) can be put
// off: it runs, once, before any object whose list lives here (or is to be drawn from here)
// next reads or changes its generic data, on whatever thread does so first, while others wait
// (KxBase answers through the hook in its accessor). The owner settles it before anything else
// the write depends on changes, and drops it when the objects go. Entries the write adds are
// thus found exactly as if it had run when it was put off; until then it costs nothing.
class KxEntryListPool {
 public:
  KxEntryListPool() = default;
  KxEntryListPool(const KxEntryListPool&) = delete;
  KxEntryListPool& operator=(const KxEntryListPool&) = delete;
  ~KxEntryListPool() {
    Drop();
    FreeBlocks();
  }

  // A new empty list living in the pool.
  KxBaseImpl* Make();
  // Destroys a list made by this pool and keeps its slot for the next Make.
  void Destroy(KxBaseImpl* list);
  // Frees the storage; every list made here was destroyed.
  void Reset();
  // The pool a list made by Make or a form made by MakeCompact lives in.
  static KxEntryListPool* Of(const void* made);

  // A new empty compact form living in the pool.
  KxCompactEntries* MakeCompact();
  // Room for `count` more compact forms without a further block (a hint, as
  // KxObjectPool::Reserve): the forms of a read's atoms then lie in one block instead of
  // several, the last mostly unused.
  void ReserveCompact(std::size_t count);
  // Destroys a form's entries and keeps its slot for the next MakeCompact.
  void DestroyCompact(KxCompactEntries* form);
  // Keeps the slot of a form whose own entry a list has adopted and just destroyed
  // (KxBaseImpl::AdoptInPlace); the form's text was dropped when the list was made.
  static void ReleaseOwnSlot(KxBaseData* own);
  // The form an own entry lies in.
  static KxCompactEntries* FormOf(KxBaseData* own);

  // The shared text entry of an id.
  KxBaseData* Text(std::uint32_t id) const { return m_texts[id].get(); }
  // The id of the shared entry of the tag holding the text, made when there is none;
  // KxCompactEntries::kNoText when the pool holds kMaxTexts already.
  std::uint32_t TextId(unsigned tag, std::string_view text);
  static constexpr std::size_t kMaxTexts = std::size_t{1} << 16;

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
  union Slot {
    Slot* next;
    alignas(KxBaseImpl) unsigned char raw[sizeof(KxBaseImpl)];
  };
  union CompactSlot {
    CompactSlot* next;
    alignas(KxCompactEntries) unsigned char raw[sizeof(KxCompactEntries)];
  };
  struct Block {
    unsigned char* bytes;
    std::size_t size;
  };
  static constexpr std::size_t kSegmentBytes = KxBaseImpl::kPoolSegmentBytes;
  static constexpr std::size_t kHeadBytes = (sizeof(void*) + alignof(Slot) - 1) / alignof(Slot) * alignof(Slot);
  static constexpr std::size_t kSlotsPerSegment = (kSegmentBytes - kHeadBytes) / sizeof(Slot);
  static constexpr std::size_t kCompactPerSegment = (kSegmentBytes - kHeadBytes) / sizeof(CompactSlot);
  static_assert((kSegmentBytes & (kSegmentBytes - 1)) == 0, "segments are found by masking an address");
  static_assert(kSlotsPerSegment >= 16, "a segment's head and its unused end would cost each list too much");
  // A heap block may start anywhere: the first block holds enough segments for one to be aligned.
  static constexpr std::size_t kFirstSegments = 4;
  static constexpr std::size_t kMaxSegments = (std::size_t{64} << 20) / kSegmentBytes;

  void SettleSlow();
  unsigned char* NewSegment();
  void StartSegment();
  void StartCompactSegment();
  void AddBlock();
  void AddBlock(std::size_t segments);
  void FreeBlocks() noexcept;
  std::uint32_t NewTextId(unsigned tag, std::string_view text);

  Slot* m_free = nullptr;      // slots given back, the last one first
  Slot* m_fresh = nullptr;     // the newest segment's slots not handed out yet
  Slot* m_freshEnd = nullptr;
  CompactSlot* m_compactFree = nullptr;
  CompactSlot* m_compactFresh = nullptr;
  CompactSlot* m_compactFreshEnd = nullptr;
  unsigned char* m_nextSegment = nullptr;  // the newest block's segments not started yet
  unsigned char* m_segmentsEnd = nullptr;
  std::vector<Block> m_blocks;

  // Shared texts by id, and ids by tag and text. Atoms come name after name: a short text of
  // a tag is first looked for among the recent ones, by its bytes packed with its length.
  std::vector<std::unique_ptr<KxBaseData>> m_texts;
  std::unordered_map<std::string, std::uint32_t> m_textIds;
  struct RecentText {
    std::uint64_t key = 0;
    unsigned tag = 0;
    std::uint32_t id = KxCompactEntries::kNoText;
  };
  std::array<RecentText, 64> m_recentTexts{};

  std::atomic<bool> m_deferred{false};
  std::mutex m_mutex;
  std::function<void()> m_write;
};

}  // namespace KxSystem

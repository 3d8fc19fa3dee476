#include "system/tag_registry.h"

#include "system/error_handler.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace KxSystem {
namespace {

// Ids are block << 16 | slot, a block's slots below kBlockSize. A block's names are made
// kChunkSize at a time, as ids reach them: made whole, a block of names (a megabyte) faulted in
// hundreds of fresh pages on the first tag of every process.
constexpr unsigned kBlockCount = 32768;
constexpr unsigned kBlockSize = 32768;
constexpr unsigned kChunkBits = 8;
constexpr unsigned kChunkSize = 1u << kChunkBits;
constexpr unsigned kFirstDynamicId = 1024;
constexpr unsigned kBondStereoId = 55;

struct NameBlock {
  std::atomic<std::string*> chunks[kBlockSize / kChunkSize] = {};
};

// Outside the table, in zero-filled static storage that nothing writes before it is used: the
// table's constructor would otherwise clear a quarter megabyte of block pointers.
std::atomic<NameBlock*> gBlocks[kBlockCount];

struct TagTable {
  // Blocks and chunks are never moved or freed, so name pointers stay valid.
  std::atomic<NameBlock*>* const blocks = gBlocks;
  // Published with release after the name is stored, so readers of ids below it see whole names.
  std::atomic<unsigned> next{kFirstDynamicId};
  std::vector<unsigned> index;  // every registered id, in name order
  std::mutex lock;

  TagTable() {
    blocks[0].store(new NameBlock, std::memory_order_release);
    Store(kBondStereoId, "KxBondStereo");
    index = {0, kBondStereoId};
  }

  // Null for an id of no made chunk.
  const std::string* Find(unsigned id) const {
    const NameBlock* block = blocks[id >> 16].load(std::memory_order_acquire);
    if (!block) return nullptr;
    const unsigned slot = id & 0xFFFF;
    const std::string* chunk = block->chunks[slot >> kChunkBits].load(std::memory_order_acquire);
    return chunk ? &chunk[slot & (kChunkSize - 1)] : nullptr;
  }

  // Only for ids that are in an index (snapshot or table): their names are complete.
  std::string_view Name(unsigned id) const { return *Find(id); }

  std::vector<unsigned>::const_iterator LowerBound(const std::vector<unsigned>& ids,
                                                   std::string_view name) const {
    return std::lower_bound(ids.begin(), ids.end(), name,
                            [this](unsigned id, std::string_view n) { return Name(id) < n; });
  }

  // Caller holds the lock; the id's block is made.
  void Store(unsigned id, std::string_view name) {
    std::atomic<std::string*>& chunk = blocks[id >> 16].load(std::memory_order_relaxed)->chunks[(id & 0xFFFF) >> kChunkBits];
    std::string* names = chunk.load(std::memory_order_relaxed);
    if (!names) {
      names = new std::string[kChunkSize];
      chunk.store(names, std::memory_order_release);
    }
    names[id & (kChunkSize - 1)].assign(name.data(), name.size());
  }

  // Caller holds the lock. Returns 0 when every block is full.
  unsigned Add(std::string_view name, std::vector<unsigned>::const_iterator pos) {
    unsigned a = next.load(std::memory_order_relaxed);
    unsigned id = a;
    if (a & kBlockSize) {
      unsigned b = (a >> 16) + 1;
      if (b >= kBlockCount) return 0;
      blocks[b].store(new NameBlock, std::memory_order_release);
      id = b << 16;
    }
    Store(id, name);
    next.store(id + 1, std::memory_order_release);
    index.insert(index.begin() + (pos - index.cbegin()), id);
    return id;
  }
};

// Never destroyed: a static object built before the first tag was looked up would otherwise
// outlive the table, and its destructor may still write or compress a molecule by tag names.
TagTable& Table() {
  static TagTable* table = new TagTable;
  return *table;
}

// The thread's copy of the index. Kept behind a plain pointer so that lookups made by other
// thread-exit code after the copy is gone fall back to the locked path instead of touching a
// destroyed object.
constexpr unsigned kRecentBits = 9;

struct Snapshot {
  std::vector<unsigned> ids;
  // Ids of names looked up lately, by a hash of the name: readers ask for the same names
  // record after record, a record of SD items some twenty of them, which in fewer slots kept
  // pushing each other out. 0 is an empty slot.
  unsigned recent[1u << kRecentBits] = {};
};

unsigned RecentSlot(std::string_view name) {
  // Eight bytes a step: the names of SD items run to tens of characters.
  constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
  const char* p = name.data();
  std::size_t n = name.size();
  std::uint64_t h = n * kMix;
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    h = (h ^ word) * kMix;
    h ^= h >> 29;
  }
  std::uint64_t tail = 0;
  for (std::size_t i = 0; i < n; ++i) tail |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
  h = (h ^ tail) * kMix;
  return static_cast<unsigned>(h >> (64 - kRecentBits));
}
thread_local Snapshot* tlSnapshot = nullptr;
thread_local bool tlSnapshotGone = false;

struct SnapshotOwner {
  ~SnapshotOwner() {
    delete tlSnapshot;
    tlSnapshot = nullptr;
    tlSnapshotGone = true;
  }
};

Snapshot* ThreadSnapshot() {
  if (!tlSnapshot && !tlSnapshotGone) {
    thread_local SnapshotOwner owner;
    (void)owner;
    tlSnapshot = new Snapshot;
  }
  return tlSnapshot;
}

unsigned LookupOrAdd(std::string_view name) {
  TagTable& t = Table();
  Snapshot* snap = ThreadSnapshot();
  unsigned* recent = nullptr;
  if (snap) {
    recent = &snap->recent[RecentSlot(name)];
    if (*recent && t.Name(*recent) == name) return *recent;
    auto it = t.LowerBound(snap->ids, name);
    if (it != snap->ids.end() && t.Name(*it) == name) return *recent = *it;
  }
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.LowerBound(t.index, name);
  unsigned id;
  if (it != t.index.end() && t.Name(*it) == name)
    id = *it;
  else
    id = t.Add(name, it);
  if (snap) {
    snap->ids = t.index;
    *recent = id;
  }
  if (id == 0 && !name.empty())
    KxWarning("KxGetTag: the tag registry is full, no id for \"%.*s\"",
              static_cast<int>(std::min<size_t>(name.size(), 256)), name.data());
  return id;
}

}  // namespace

unsigned KxGetTag(const char* name) {
  if (!name) return 0;
  return LookupOrAdd(std::string_view(name, std::strlen(name)));
}

unsigned KxGetTag(const std::string& name) {
  return LookupOrAdd(std::string_view(name.c_str(), std::strlen(name.c_str())));
}

unsigned KxGetTagId(const std::string& name) { return LookupOrAdd(name); }

const char* KxGetTagName(unsigned id) {
  TagTable& t = Table();
  unsigned slot = id & 0xFFFF;
  if (slot >= kBlockSize || id >= t.next.load(std::memory_order_acquire)) return "";
  const std::string* name = t.Find(id);
  return name ? name->c_str() : "";
}

}  // namespace KxSystem

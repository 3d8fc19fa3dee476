#include "system/base_impl.h"

#include <cstring>
#include <memory>
#include <new>

#include "system/entry_list_pool.h"

namespace KxSystem {

// Each tag's first entry as its position in the list, in one block of open-addressed slots
// kept at most half full: a node per tag made a bag of SD items cost an allocation per item,
// and its lookups a pointer chase. Positions shift when entries go, so a deletion refills the
// slots in place.
class KxBaseImpl::TagIndex {
 public:
  // Room for the distinct tags of count entries; null past what 32-bit slots can number.
  static TagIndex* Make(std::size_t count) {
    if (count > (std::size_t(1) << 30)) return nullptr;
    unsigned bits = 5;
    while ((std::size_t(1) << bits) < 2 * count) ++bits;
    void* block = ::operator new(sizeof(TagIndex) + (std::size_t(1) << bits) * sizeof(Slot));
    return new (block) TagIndex(bits);
  }
  static void Destroy(TagIndex* index) {
    if (index) ::operator delete(index);
  }

  // The position of the tag's first entry, or kNone.
  std::uint32_t Find(unsigned tag) const {
    const Slot* slots = Slots();
    for (std::uint32_t i = Home(tag);; i = (i + 1) & m_mask) {
      if (slots[i].position == kNone || slots[i].tag == tag) return slots[i].position;
    }
  }
  // False when the table is too full to take a tag it does not hold; a tag held already keeps
  // its earlier position.
  bool Insert(unsigned tag, std::uint32_t position) {
    Slot* slots = Slots();
    std::uint32_t i = Home(tag);
    for (; slots[i].position != kNone; i = (i + 1) & m_mask)
      if (slots[i].tag == tag) return true;
    if (2 * (m_used + 1) > m_mask + 1) return false;
    slots[i] = {tag, position};
    ++m_used;
    return true;
  }
  // Every entry of the list, in order; false when they do not fit.
  bool Fill(const KxBaseEntries& entries) {
    std::memset(static_cast<void*>(Slots()), 0xFF, (std::size_t(m_mask) + 1) * sizeof(Slot));
    m_used = 0;
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (!Insert(entries[i]->GetTag(), static_cast<std::uint32_t>(i))) return false;
    return true;
  }

  static constexpr std::uint32_t kNone = UINT32_MAX;

 private:
  struct Slot {
    unsigned tag;
    std::uint32_t position;  // kNone: empty
  };
  explicit TagIndex(unsigned bits) : m_mask((std::uint32_t(1) << bits) - 1), m_shift(32 - bits) {}

  // Tags are mostly consecutive ids: a multiplicative hash spreads them over the whole table.
  std::uint32_t Home(unsigned tag) const { return std::uint32_t(tag * 2654435769u) >> m_shift; }
  Slot* Slots() { return reinterpret_cast<Slot*>(this + 1); }
  const Slot* Slots() const { return reinterpret_cast<const Slot*>(this + 1); }

  std::uint32_t m_mask;
  std::uint32_t m_shift;
  std::uint32_t m_used = 0;
};

KxBaseImpl::KxBaseImpl(const KxBaseImpl& other) {
  try {
    Append(other);
  } catch (...) {
    // The entries copied so far are owned here only once the constructor has returned.
    Clear();
    throw;
  }
}

KxBaseImpl& KxBaseImpl::operator=(const KxBaseImpl& other) {
  if (this != &other) {
    Clear();
    Append(other);
  }
  return *this;
}

KxBaseImpl::~KxBaseImpl() { Clear(); }

void KxBaseImpl::Dispose(KxBaseImpl* list) {
  if (list->m_pooled)
    KxEntryListPool::Of(list)->Destroy(list);
  else
    delete list;
}

KxEntryListPool* KxBaseImpl::GetPool() const { return m_pooled ? KxEntryListPool::Of(this) : nullptr; }

void KxBaseImpl::Destroy(KxBaseData* entry, std::size_t position) {
  if (m_inPlace == position + 1) {
    m_inPlace = 0;
    entry->~KxBaseData();
    KxEntryListPool::ReleaseOwnSlot(entry);
    return;
  }
  if (!Stored(entry)) {
    delete entry;
    return;
  }
  entry->~KxBaseData();
  if (--m_stored == 0) m_used = 0;
}

void KxBaseImpl::Clear() {
  const std::size_t count = size();
  for (std::size_t i = 0; i < count; ++i) Destroy((*this)[i], i);
  clear();
  DropIndex();
}

KxBaseData* KxBaseImpl::FindIndexed(unsigned tag) const {
  const TagIndex* index = GetIndex();
  if (!index) return Scan(tag);
  const std::uint32_t position = index->Find(tag);
  return position == TagIndex::kNone ? nullptr : (*this)[position];
}

void KxBaseImpl::Index(KxBaseData* entry) {
  // Only a list that has grown out of its inline pointers is long enough to be indexed.
  const auto position = static_cast<std::uint32_t>(size() - 1);
  if (TagIndex* kept = GetIndex(); kept && kept->Insert(entry->GetTag(), position)) return;
  // Made, or made larger, from the whole list. The index is a cache of the scan: when it
  // cannot be made, lookups scan again.
  DropIndex();
  try {
    TagIndex* index = TagIndex::Make(size());
    if (index && index->Fill(GetEntries()))
      GrownWord() = index;
    else
      TagIndex::Destroy(index);
  } catch (const std::bad_alloc&) {
  }
}

void KxBaseImpl::DropIndex() {
  if (!Grown()) return;
  TagIndex::Destroy(GetIndex());
  GrownWord() = nullptr;
}

bool KxBaseImpl::DeleteTag(unsigned tag) {
  KxBaseData** entries = mutable_data();
  const std::size_t count = size();
  std::size_t kept = 0;
  std::uint8_t inPlace = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (entries[i]->GetTag() == tag) {
      Destroy(entries[i], i);
    } else {
      if (m_inPlace == i + 1) inPlace = static_cast<std::uint8_t>(kept + 1);
      entries[kept++] = entries[i];
    }
  }
  m_inPlace = inPlace;
  resize_down(kept);
  if (kept == count) return false;
  // A list short again scans, and has its index made anew when it grows long; a long one has
  // its positions filled in again, the entries behind the deleted ones having moved up.
  if (kept <= kScannedEntries) {
    DropIndex();
  } else if (TagIndex* index = GetIndex(); index && !index->Fill(GetEntries())) {
    DropIndex();
  }
  return true;
}

bool KxBaseImpl::AddCopy(const KxBaseData& entry) {
  Adopt(entry.CreateCopy());
  return true;
}

void KxBaseImpl::Adopt(KxBaseData* entry) {
  std::unique_ptr<KxBaseData> owned(entry);
  push_back(owned.get());
  owned.release();
  if (size() > kScannedEntries) Index(entry);
}

void KxBaseImpl::AdoptInPlace(KxBaseData* own) {
  push_back(own);
  m_inPlace = static_cast<std::uint8_t>(size());
  if (size() > kScannedEntries) Index(own);
}

void KxBaseImpl::ForgetInPlace() {
  if (!m_inPlace) return;
  KxBaseData** entries = mutable_data();
  const std::size_t count = size();
  for (std::size_t i = m_inPlace; i < count; ++i) entries[i - 1] = entries[i];
  resize_down(count - 1);
  m_inPlace = 0;
  if (size() <= kScannedEntries) DropIndex();
}

void KxBaseImpl::Append(const KxBaseImpl& other) {
  // Counted first, and indexed, so appending a list to itself copies each entry once.
  const std::size_t count = other.size();
  reserve(size() + count);
  for (std::size_t i = 0; i < count; ++i) {
    push_back(other[i]->CreateCopy());
    if (size() > kScannedEntries) Index(back());
  }
}

}  // namespace KxSystem

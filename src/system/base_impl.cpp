#include "system/base_impl.h"

#include <memory>
#include <new>
#include <unordered_map>

#include "system/entry_list_pool.h"

namespace KxSystem {

class KxBaseImpl::TagIndex : public std::unordered_map<unsigned, KxBaseData*> {};

KxBaseImpl::KxBaseImpl(const KxBaseImpl& other) { Append(other); }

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

void KxBaseImpl::Destroy(KxBaseData* entry) {
  if (!Stored(entry)) {
    delete entry;
    return;
  }
  entry->~KxBaseData();
  if (--m_stored == 0) m_used = 0;
}

void KxBaseImpl::Clear() {
  for (KxBaseData* entry : GetEntries()) Destroy(entry);
  clear();
  DropIndex();
}

KxBaseData* KxBaseImpl::FindIndexed(unsigned tag) const {
  const TagIndex* index = GetIndex();
  if (!index) return Scan(tag);
  const auto found = index->find(tag);
  return found == index->end() ? nullptr : found->second;
}

void KxBaseImpl::Index(KxBaseData* entry) {
  // The index is a cache of the scan: when it cannot be made or grown, lookups scan again.
  // Only a list that has grown out of its inline pointers is long enough to be indexed.
  try {
    if (TagIndex* kept = GetIndex()) {
      kept->try_emplace(entry->GetTag(), entry);
    } else {
      std::unique_ptr<TagIndex> index(new TagIndex);
      for (KxBaseData* e : GetEntries()) index->try_emplace(e->GetTag(), e);
      GrownWord() = index.release();
    }
  } catch (const std::bad_alloc&) {
    DropIndex();
  }
}

void KxBaseImpl::DropIndex() {
  if (!Grown()) return;
  delete GetIndex();
  GrownWord() = nullptr;
}

bool KxBaseImpl::DeleteTag(unsigned tag) {
  KxBaseData** entries = mutable_data();
  const std::size_t count = size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (entries[i]->GetTag() == tag)
      Destroy(entries[i]);
    else
      entries[kept++] = entries[i];
  }
  resize_down(kept);
  // Every entry of the tag went; a list short again scans, and has its index made anew when it
  // grows long.
  if (kept <= kScannedEntries)
    DropIndex();
  else if (TagIndex* index = GetIndex())
    index->erase(tag);
  return kept != count;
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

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
  if (KxEntryListPool* pool = list->m_pool)
    pool->Destroy(list);
  else
    delete list;
}

void KxBaseImpl::Destroy(KxBaseData* entry) {
  if (!Stored(entry)) {
    delete entry;
    return;
  }
  entry->~KxBaseData();
  if (--m_stored == 0) m_used = 0;
}

void KxBaseImpl::Clear() {
  for (KxBaseData* entry : m_entries) Destroy(entry);
  m_entries.clear();
  DropIndex();
}

KxBaseData* KxBaseImpl::FindIndexed(unsigned tag) const {
  if (!m_index) return Scan(tag);
  const auto found = m_index->find(tag);
  return found == m_index->end() ? nullptr : found->second;
}

void KxBaseImpl::Index(KxBaseData* entry) {
  // The index is a cache of the scan: when it cannot be made or grown, lookups scan again.
  try {
    if (!m_index) {
      std::unique_ptr<TagIndex> index(new TagIndex);
      for (KxBaseData* e : m_entries) index->try_emplace(e->GetTag(), e);
      m_index = index.release();
    } else {
      m_index->try_emplace(entry->GetTag(), entry);
    }
  } catch (const std::bad_alloc&) {
    DropIndex();
  }
}

void KxBaseImpl::DropIndex() {
  delete m_index;
  m_index = nullptr;
}

bool KxBaseImpl::DeleteTag(unsigned tag) {
  KxBaseData** entries = m_entries.mutable_data();
  const std::size_t count = m_entries.size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (entries[i]->GetTag() == tag)
      Destroy(entries[i]);
    else
      entries[kept++] = entries[i];
  }
  m_entries.resize_down(kept);
  // Every entry of the tag went; a list short again scans, and has its index made anew when it
  // grows long.
  if (kept <= kScannedEntries)
    DropIndex();
  else if (m_index)
    m_index->erase(tag);
  return kept != count;
}

bool KxBaseImpl::AddCopy(const KxBaseData& entry) {
  Adopt(entry.CreateCopy());
  return true;
}

void KxBaseImpl::Adopt(KxBaseData* entry) {
  std::unique_ptr<KxBaseData> owned(entry);
  m_entries.push_back(owned.get());
  owned.release();
  if (m_entries.size() > kScannedEntries) Index(entry);
}

void KxBaseImpl::Append(const KxBaseImpl& other) {
  // Counted first, and indexed, so appending a list to itself copies each entry once.
  const std::size_t count = other.m_entries.size();
  m_entries.reserve(m_entries.size() + count);
  for (std::size_t i = 0; i < count; ++i) {
    m_entries.push_back(other.m_entries[i]->CreateCopy());
    if (m_entries.size() > kScannedEntries) Index(m_entries.back());
  }
}

}  // namespace KxSystem

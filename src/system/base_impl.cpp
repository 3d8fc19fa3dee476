#include "system/base_impl.h"

#include <memory>

#include "system/entry_list_pool.h"

namespace KxSystem {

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
}

void KxBaseImpl::Append(const KxBaseImpl& other) {
  // Counted first, and indexed, so appending a list to itself copies each entry once.
  const std::size_t count = other.m_entries.size();
  m_entries.reserve(m_entries.size() + count);
  for (std::size_t i = 0; i < count; ++i) m_entries.push_back(other.m_entries[i]->CreateCopy());
}

}  // namespace KxSystem

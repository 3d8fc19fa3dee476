#include "system/base_impl.h"

#include <algorithm>
#include <memory>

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

void KxBaseImpl::Clear() {
  for (KxBaseData* entry : m_entries) delete entry;
  m_entries.clear();
}

KxBaseData* KxBaseImpl::FindEntry(unsigned tag) const {
  for (KxBaseData* entry : m_entries)
    if (entry->GetTag() == tag) return entry;
  return nullptr;
}

bool KxBaseImpl::DeleteTag(unsigned tag) {
  const auto kept = std::stable_partition(m_entries.begin(), m_entries.end(),
                                          [tag](const KxBaseData* e) { return e->GetTag() != tag; });
  if (kept == m_entries.end()) return false;
  for (auto it = kept; it != m_entries.end(); ++it) delete *it;
  m_entries.erase(kept, m_entries.end());
  return true;
}

bool KxBaseImpl::AddCopy(const KxBaseData& entry) {
  Adopt(entry.CreateCopy());
  return true;
}

void KxBaseImpl::Adopt(KxBaseData* entry) {
  std::unique_ptr<KxBaseData> owned(entry);
  // Atoms carry a few entries each (name, residue record, labels): room for them at once
  // spares the reallocations of growing one by one.
  if (m_entries.capacity() == 0) m_entries.reserve(4);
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

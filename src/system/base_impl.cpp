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
  for (KxBaseData* entry : entries_) delete entry;
  entries_.clear();
}

KxBaseData* KxBaseImpl::FindEntry(unsigned tag) const {
  for (KxBaseData* entry : entries_)
    if (entry->GetTag() == tag) return entry;
  return nullptr;
}

bool KxBaseImpl::DeleteTag(unsigned tag) {
  const auto kept = std::stable_partition(entries_.begin(), entries_.end(),
                                          [tag](const KxBaseData* e) { return e->GetTag() != tag; });
  if (kept == entries_.end()) return false;
  for (auto it = kept; it != entries_.end(); ++it) delete *it;
  entries_.erase(kept, entries_.end());
  return true;
}

bool KxBaseImpl::AddCopy(const KxBaseData& entry) {
  Adopt(entry.CreateCopy());
  return true;
}

void KxBaseImpl::Adopt(KxBaseData* entry) {
  std::unique_ptr<KxBaseData> owned(entry);
  entries_.push_back(owned.get());
  owned.release();
}

void KxBaseImpl::Append(const KxBaseImpl& other) {
  // Counted first, and indexed, so appending a list to itself copies each entry once.
  const std::size_t count = other.entries_.size();
  entries_.reserve(entries_.size() + count);
  for (std::size_t i = 0; i < count; ++i) entries_.push_back(other.entries_[i]->CreateCopy());
}

}  // namespace KxSystem

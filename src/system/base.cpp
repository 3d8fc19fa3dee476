#include "system/base.h"

#include "system/empty_iter.h"
#include "system/equal_tag.h"
#include "system/index_iters.h"
#include "system/pred_iters.h"

namespace KxSystem {

KxBase::KxBase(const KxBase& other) : impl_(other.impl_ ? new KxBaseImpl(*other.impl_) : nullptr) {}

KxBase& KxBase::operator=(const KxBase& other) {
  if (this == &other) return *this;
  if (!other.impl_) {
    if (impl_) impl_->Clear();
  } else {
    Impl() = *other.impl_;
  }
  return *this;
}

KxBase::~KxBase() { delete impl_; }

void KxBase::Clear() {
  if (impl_) impl_->Clear();
}

bool KxBase::IsA(std::uint64_t id) const { return id == KxClassId; }

void KxBase::MergeData(const KxBase& other) {
  if (other.impl_) Impl().Append(*other.impl_);
}

void KxBase::CopyData(const KxBase& other) {
  // Copying an object's data onto itself keeps it as it is.
  if (this == &other) return;
  if (impl_) impl_->Clear();
  MergeData(other);
}

bool KxBase::AddData(const KxBaseData& entry) { return Impl().AddCopy(entry); }

KxIterBase<KxBaseData>* KxBase::GetDataIter(unsigned tag) const {
  if (!impl_) return new KxEmptyIter<KxBaseData>();
  return new KxPredVectorPtrIter<KxEqualTag>(&impl_->GetEntries(), KxEqualTag(tag));
}

KxIterBase<KxBaseData>* KxBase::GetDataIter() const {
  if (!impl_) return new KxEmptyIter<KxBaseData>();
  return new KxVectorPtrIter<KxBaseData>(&impl_->GetEntries());
}

}  // namespace KxSystem

#include "system/base.h"

#include "system/empty_iter.h"
#include "system/equal_tag.h"
#include "system/index_iters.h"
#include "system/pred_iters.h"

namespace KxSystem {

KxBase::KxBase(const KxBase& other) : m_impl(other.m_impl ? new KxBaseImpl(*other.m_impl) : nullptr) {}

KxBase& KxBase::operator=(const KxBase& other) {
  if (this == &other) return *this;
  if (!other.m_impl) {
    if (m_impl) m_impl->Clear();
  } else {
    Impl() = *other.m_impl;
  }
  return *this;
}

KxBase::~KxBase() { delete m_impl; }

void KxBase::Clear() {
  if (m_impl) m_impl->Clear();
}

bool KxBase::IsA(std::uint64_t id) const { return id == KxClassId; }

void KxBase::MergeData(const KxBase& other) {
  if (other.m_impl) Impl().Append(*other.m_impl);
}

void KxBase::CopyData(const KxBase& other) {
  // Copying an object's data onto itself keeps it as it is.
  if (this == &other) return;
  if (m_impl) m_impl->Clear();
  MergeData(other);
}

bool KxBase::AddData(const KxBaseData& entry) { return Impl().AddCopy(entry); }

KxIterBase<KxBaseData>* KxBase::GetDataIter(unsigned tag) const {
  if (!m_impl) return new KxEmptyIter<KxBaseData>();
  return new KxPredVectorPtrIter<KxEqualTag, KxBaseEntries>(&m_impl->GetEntries(), KxEqualTag(tag));
}

KxIterBase<KxBaseData>* KxBase::GetDataIter() const {
  if (!m_impl) return new KxEmptyIter<KxBaseData>();
  return new KxVectorPtrIter<KxBaseData, KxBaseEntries>(&m_impl->GetEntries());
}

}  // namespace KxSystem

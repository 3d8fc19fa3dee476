#include "system/base.h"

#include <typeinfo>

#include "system/empty_iter.h"
#include "system/entry_list_pool.h"
#include "system/equal_tag.h"
#include "system/index_iters.h"
#include "system/pred_iters.h"

namespace KxSystem {

KxBase::KxBase(const KxBase& other) : KxBase(other, nullptr) {}

KxBase::KxBase(const KxBase& other, KxEntryListPool* pool) {
  if (pool) m_impl = reinterpret_cast<std::uintptr_t>(pool) | kPoolTag;
  if (const KxBaseImpl* list = other.List()) {
    try {
      Impl().Append(*list);
    } catch (...) {
      // No destructor runs for an object whose constructor threw: the list goes here.
      if (KxBaseImpl* made = List()) KxBaseImpl::Dispose(made);
      throw;
    }
  }
}

KxBase& KxBase::operator=(const KxBase& other) {
  if (this == &other) return *this;
  if (!other.List()) {
    if (KxBaseImpl* list = List()) list->Clear();
  } else {
    Impl() = *other.List();
  }
  return *this;
}

KxBase::~KxBase() {
  if (KxBaseImpl* list = List()) KxBaseImpl::Dispose(list);
}

void KxBase::SettleDeferredWrite() const {
  // Asked first: the write's own accesses would otherwise load each list to find its pool,
  // defeating the write's fetching ahead.
  if (KxEntryListPool::WritingOnThisThread()) return;
  KxEntryListPool* pool = m_impl & kPoolTag ? reinterpret_cast<KxEntryListPool*>(m_impl & ~kPoolTag)
                          : m_impl         ? reinterpret_cast<const KxBaseImpl*>(m_impl)->GetPool()
                                           : nullptr;
  if (pool) pool->Settle();
}

KxBaseImpl& KxBase::MakeList() {
  KxBaseImpl* list;
  if (m_impl & kPoolTag) {
    KxEntryListPool* pool = reinterpret_cast<KxEntryListPool*>(m_impl & ~kPoolTag);
    list = pool->Make();
  } else {
    // Default-initialised: the entry storage is only written as entries are built in it.
    list = new KxBaseImpl;
  }
  m_impl = reinterpret_cast<std::uintptr_t>(list);
  return *list;
}

void KxBase::Clear() {
  if (KxBaseImpl* list = List()) list->Clear();
}

bool KxBase::IsA(std::uint64_t id) const { return id == KxClassId; }

void KxBase::MergeData(const KxBase& other) {
  if (const KxBaseImpl* list = other.List()) Impl().Append(*list);
}

void KxBase::CopyData(const KxBase& other) {
  // Copying an object's data onto itself keeps it as it is.
  if (this == &other) return;
  if (KxBaseImpl* list = List()) list->Clear();
  MergeData(other);
}

bool KxBase::SetSharedText(unsigned tag, std::string_view text) {
  KxBaseImpl& list = Impl();
  KxBaseData* entry = list.FindEntry(tag);
  if (!entry) {
    list.Emplace<KxBaseDataSharedText>(tag, text);
    return true;
  }
  if (KxIsSharedTextFast(*entry) || typeid(*entry) == typeid(KxBaseDataSharedText)) {
    static_cast<KxBaseDataSharedText*>(entry)->Set(text);
    return true;
  }
  std::string* held = KxDataValue<std::string>(entry, true);
  if (!held) return KxWarnDataTypeMismatch();
  held->assign(text.data(), text.size());
  return true;
}

bool KxBase::AddData(const KxBaseData& entry) { return Impl().AddCopy(entry); }

KxIterBase<KxBaseData>* KxBase::GetDataIter(unsigned tag) const {
  const KxBaseImpl* list = List();
  if (!list) return new KxEmptyIter<KxBaseData>();
  return new KxPredVectorPtrIter<KxEqualTag, KxBaseEntries>(&list->GetEntries(), KxEqualTag(tag));
}

KxIterBase<KxBaseData>* KxBase::GetDataIter() const {
  const KxBaseImpl* list = List();
  if (!list) return new KxEmptyIter<KxBaseData>();
  return new KxVectorPtrIter<KxBaseData, KxBaseEntries>(&list->GetEntries());
}

}  // namespace KxSystem

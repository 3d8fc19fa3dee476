#include "system/base.h"

#include <typeinfo>

#include "system/cell_alloc.h"
#include "system/empty_iter.h"
#include "system/entry_list_pool.h"
#include "system/equal_tag.h"
#include "system/index_iters.h"
#include "system/pred_iters.h"

namespace KxSystem {

KxBase::KxBase(const KxBase& other) : KxBase(other, nullptr) {}

KxBase::KxBase(const KxBase& other, KxEntryListPool* pool) {
  if (pool) m_impl = reinterpret_cast<std::uintptr_t>(pool) | kPoolTag;
  try {
    AppendCopies(other.Entries());
  } catch (...) {
    // No destructor runs for an object whose constructor threw: what the copy made goes here.
    if (m_impl & kCompactTag)
      PoolOfCompact()->DestroyCompact(Compact());
    else if (KxBaseImpl* made = List())
      KxBaseImpl::Dispose(made);
    throw;
  }
}

KxBase& KxBase::operator=(const KxBase& other) {
  if (this == &other) return *this;
  const KxEntries entries = other.Entries();
  // A list of this object's is kept and filled again.
  ClearEntries();
  AppendCopies(entries);
  return *this;
}

KxBase::~KxBase() {
  if (m_impl & kCompactTag) {
    PoolOfCompact()->DestroyCompact(Compact());
    return;
  }
  if (KxBaseImpl* list = List()) KxBaseImpl::Dispose(list);
}

void KxBase::SettleDeferredWrite() const {
  // Asked first: the write's own accesses would otherwise load each list to find its pool,
  // defeating the write's fetching ahead.
  if (KxEntryListPool::WritingOnThisThread()) return;
  KxEntryListPool* pool = m_impl & kPoolTag      ? reinterpret_cast<KxEntryListPool*>(m_impl & ~kPoolTag)
                          : m_impl & kCompactTag ? PoolOfCompact()
                          : m_impl               ? reinterpret_cast<const KxBaseImpl*>(m_impl)->GetPool()
                                                 : nullptr;
  if (pool) pool->Settle();
}

KxEntryListPool* KxBase::PoolOfCompact() const { return KxEntryListPool::Of(Compact()); }

KxBaseData* KxBase::CompactText() const { return PoolOfCompact()->Text(Compact()->text); }

KxEntries KxBase::Entries() const {
  if (KxAnyDeferredEntryWrites()) SettleDeferredWrite();
  if (m_impl & kCompactTag) {
    const KxCompactEntries& form = *Compact();
    KxBaseData* text = form.text == KxCompactEntries::kNoText ? nullptr : CompactText();
    KxBaseData* own = form.Own();
    if (!text) return KxEntries(own, nullptr);
    if (!own) return KxEntries(text, nullptr);
    return form.flags & KxCompactEntries::kTextFirst ? KxEntries(text, own) : KxEntries(own, text);
  }
  if (m_impl & kPoolTag || !m_impl) return KxEntries();
  return KxEntries(reinterpret_cast<const KxBaseImpl*>(m_impl)->GetEntries());
}

KxBaseData* KxBase::FindWritable(unsigned tag) {
  KxBaseData* entry = FindEntry(tag);
  if (!entry || !(m_impl & kCompactTag) || entry == Compact()->Own()) return entry;
  return List()->FindEntry(tag);
}

void KxBase::KeepOwn(KxBaseData* own) {
  KxCompactEntries& form = *Compact();
  form.flags |= KxCompactEntries::kOwn;
  if (form.text != KxCompactEntries::kNoText) {
    form.flags |= KxCompactEntries::kTextFirst;
    if (CompactText()->GetTag() == own->GetTag()) form.flags |= KxCompactEntries::kTextFirstSameTag;
  }
}

KxBaseImpl* KxBase::Unfold() const {
  KxCompactEntries* form = Compact();
  KxEntryListPool* pool = KxEntryListPool::Of(form);
  KxBaseData* own = form->Own();
  const auto* text = static_cast<const KxBaseDataSharedText*>(form->text == KxCompactEntries::kNoText ? nullptr : CompactText());
  KxBaseImpl* list = pool->Make();
  try {
    const bool textFirst = !own || (form->flags & KxCompactEntries::kTextFirst);
    if (text && textFirst) list->Emplace<KxBaseDataSharedText>(text->GetTag(), *text);
    if (own) list->AdoptInPlace(own);
    if (text && !textFirst) list->Emplace<KxBaseDataSharedText>(text->GetTag(), *text);
  } catch (...) {
    // The form stays as it was, its own entry with it.
    list->ForgetInPlace();
    pool->Destroy(list);
    throw;
  }
  form->text = KxCompactEntries::kNoText;
  // The list destroys the own entry, and gives the slot back then; a form without one goes now.
  if (!own) pool->DestroyCompact(form);
  const_cast<KxBase*>(this)->m_impl = reinterpret_cast<std::uintptr_t>(list);
  return list;
}

int KxBase::SetCompactText(unsigned tag, std::string_view text) {
  if (m_impl & kPoolTag) return AppendCompactText(tag, text) ? 1 : -1;
  KxCompactEntries& form = *Compact();
  KxBaseData* first = FindCompact(tag);
  // None of the tag: a new text after the own entry, unless a text of another tag is held.
  if (!first) return AppendCompactText(tag, text) ? 1 : -1;
  if (first == form.Own()) {
    // An entry of the object's own under the tag: a value of another type, as a list holds it.
    std::string* held = KxDataValue<std::string>(first, true);
    if (!held) return KxWarnDataTypeMismatch();
    held->assign(text.data(), text.size());
    return 1;
  }
  const std::uint32_t id = PoolOfCompact()->TextId(tag, text);
  if (id == KxCompactEntries::kNoText) return -1;
  form.text = id;
  return 1;
}

bool KxBase::AppendCompactText(unsigned tag, std::string_view text) {
  KxEntryListPool* pool = m_impl & kPoolTag ? reinterpret_cast<KxEntryListPool*>(m_impl & ~kPoolTag) : PoolOfCompact();
  if (m_impl & kCompactTag && Compact()->text != KxCompactEntries::kNoText) return false;
  const std::uint32_t id = pool->TextId(tag, text);
  if (id == KxCompactEntries::kNoText) return false;
  if (m_impl & kPoolTag) {
    KxCompactEntries* form = pool->MakeCompact();
    form->text = id;
    m_impl = reinterpret_cast<std::uintptr_t>(form) | kCompactTag;
    return true;
  }
  KxCompactEntries& form = *Compact();
  form.text = id;  // after the own entry
  form.flags &= static_cast<std::uint8_t>(~(KxCompactEntries::kTextFirst | KxCompactEntries::kTextFirstSameTag));
  return true;
}

void KxBase::AppendCopies(const KxEntries& entries) {
  if (entries.empty()) return;
  std::size_t done = 0;
  // Into a compact form while they fit it: a shared text, and one entry built in place.
  if ((m_impl & (kPoolTag | kCompactTag)) && entries.size() <= 2) {
    if (KxAnyDeferredEntryWrites()) SettleDeferredWrite();
    for (; done < entries.size() && (m_impl & (kPoolTag | kCompactTag)); ++done) {
      const KxBaseData& entry = *entries[done];
      if (typeid(entry) == typeid(KxBaseDataSharedText)) {
        if (!AppendCompactText(entry.GetTag(), static_cast<const KxBaseDataSharedText&>(entry).Get())) break;
        continue;
      }
      void* place = OwnPlace(KxCompactEntries::kOwnBytes, alignof(void*));
      KxBaseData* copy = place ? entry.CopyInto(place, KxCompactEntries::kOwnBytes) : nullptr;
      if (!copy) break;
      KeepOwn(copy);
    }
  }
  if (done == entries.size()) return;
  KxBaseImpl& list = Impl();
  for (; done < entries.size(); ++done) list.AddCopy(*entries[done]);
}

bool KxBase::DeleteCompact(unsigned tag) {
  if (KxAnyDeferredEntryWrites()) SettleDeferredWrite();
  if (!(m_impl & kCompactTag)) return DeleteData(tag);  // the write put off made a list of it
  KxCompactEntries& form = *Compact();
  bool any = false;
  if (form.text != KxCompactEntries::kNoText && CompactText()->GetTag() == tag) {
    form.text = KxCompactEntries::kNoText;
    any = true;
  }
  if (KxBaseData* own = form.Own(); own && own->GetTag() == tag) {
    own->~KxBaseData();
    form.flags = 0;
    any = true;
  }
  // What stays is alone: a text set next comes after an own entry, an own entry after a text.
  if (form.Empty())
    DropCompact();
  else if (any)
    form.flags = form.Own() ? KxCompactEntries::kOwn : 0;
  return any;
}

void KxBase::DropCompact() {
  KxEntryListPool* pool = PoolOfCompact();
  pool->DestroyCompact(Compact());
  m_impl = reinterpret_cast<std::uintptr_t>(pool) | kPoolTag;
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

void KxBase::Clear() { ClearEntries(); }

void KxBase::ClearEntries() {
  if (KxAnyDeferredEntryWrites()) SettleDeferredWrite();
  if (m_impl & kCompactTag) {
    DropCompact();
    return;
  }
  if (KxBaseImpl* list = List()) list->Clear();
}

bool KxBase::IsA(std::uint64_t id) const { return id == KxClassId; }

void KxBase::MergeData(const KxBase& other) {
  if (this != &other) {
    AppendCopies(other.Entries());
    return;
  }
  // An object's own entries appended to it: once each, as a list appends itself.
  if (const KxBaseImpl* list = other.List()) Impl().Append(*list);
}

void KxBase::CopyData(const KxBase& other) {
  // Copying an object's data onto itself keeps it as it is.
  if (this == &other) return;
  ClearEntries();
  MergeData(other);
}

bool KxBase::SetSharedText(unsigned tag, std::string_view text) {
  if (KxAnyDeferredEntryWrites()) SettleDeferredWrite();
  if (m_impl & (kPoolTag | kCompactTag))
    if (const int done = SetCompactText(tag, text); done >= 0) return done != 0;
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

namespace {

// The entries of a compact form, held by the iterator: the form has no array to walk.
class CompactEntriesIter final : public KxOffsetIterBase<KxBaseData> {
  KX_CELL_ALLOCATED(CompactEntriesIter, 40)
 public:
  CompactEntriesIter(const KxEntries& entries, bool any, unsigned tag) {
    for (KxBaseData* entry : entries)
      if (any || entry->GetTag() == tag) m_entries[m_size++] = entry;
  }

  KxIterBase<KxBaseData>* CreateCopy() const override { return new CompactEntriesIter(*this); }
  KxIterBase<KxBaseData>& ToLast() override {
    m_index = m_size - 1u;
    return *this;
  }
  KxBaseData& operator*() const override { return *m_entries[m_index]; }
  KxBaseData* operator->() const override { return m_entries[m_index]; }
  bool IsValid() const override { return m_index < m_size; }

 private:
  CompactEntriesIter(const CompactEntriesIter&) = default;
  KxBaseData* m_entries[2] = {nullptr, nullptr};
  unsigned m_size = 0;
};

}  // namespace

KxIterBase<KxBaseData>* KxBase::GetDataIter(unsigned tag) const {
  if (KxAnyDeferredEntryWrites()) SettleDeferredWrite();
  if (m_impl & kCompactTag) return new CompactEntriesIter(Entries(), false, tag);
  const KxBaseImpl* list = List();
  if (!list) return new KxEmptyIter<KxBaseData>();
  return new KxPredVectorPtrIter<KxEqualTag, KxBaseEntries>(&list->GetEntries(), KxEqualTag(tag));
}

KxIterBase<KxBaseData>* KxBase::GetDataIter() const {
  if (KxAnyDeferredEntryWrites()) SettleDeferredWrite();
  if (m_impl & kCompactTag) return new CompactEntriesIter(Entries(), true, 0);
  const KxBaseImpl* list = List();
  if (!list) return new KxEmptyIter<KxBaseData>();
  return new KxVectorPtrIter<KxBaseData, KxBaseEntries>(&list->GetEntries());
}

}  // namespace KxSystem

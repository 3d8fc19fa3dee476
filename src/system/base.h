// KxBase: the root of every object that carries tagged generic data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "system/base_data.h"
#include "system/base_impl.h"
#include "system/compact_entries.h"
#include "system/deferred_entry_writes.h"
#include "system/iter_base.h"
#include "system/tag_registry.h"
#include "system/type_id.h"

// Class id and IsA of a class derived (directly or not) from KxBase. QualifiedName is the
// class's name with its namespace, e.g. "KxChem::KxMolBase"; the id is the hash of
// "class " and that name, and KxBaseDataT<Self> carries the same number as its type id.
#define KX_CLASS_IDENTITY(Self, Base, QualifiedName) KX_CLASS_IDENTITY_TEXT(Self, Base, "class " QualifiedName)

// The same from the whole type text as a constant expression, for class templates, whose
// instances each write out their own text ("class KxSystem::KxMultiGrid<int>").
#define KX_CLASS_IDENTITY_TEXT(Self, Base, TypeText)                                          \
 public:                                                                                      \
  using KxSelf = Self;                                                                        \
  static constexpr const char* KxTypeText = TypeText;                                         \
  static constexpr std::uint64_t KxClassId = ::KxSystem::KxFnv1a64(KxTypeText);              \
  std::uint64_t GetClassId() const override { return KxClassId; }                             \
  bool IsA(std::uint64_t id) const override { return id == KxClassId || Base::IsA(id); }

namespace KxSystem {

// An object without generic data carries one null pointer; the entry list is made on first
// store. An object that draws its list from a pool keeps its first text and one small entry
// of its own in the pool's compact form instead (compact_entries.h) until it is given more, or
// its list itself is asked for: its entries read, change and go as a list's would. Typed reads
// of absent or mistyped entries yield a shared default; a mistyped write warns and changes
// nothing. Tag names are turned into ids by the tag registry, which registers an unknown name
// as a side effect.
class KxBase {
 public:
  using KxSelf = KxBase;
  static constexpr const char* KxTypeText = "class KxSystem::KxBase";
  static constexpr std::uint64_t KxClassId = KxFnv1a64(KxTypeText);

  KxBase() = default;
  KxBase(const KxBase& other);
  // A copy of other's entries in a list drawn from the pool (null: the heap), for objects a
  // molecule makes as copies; the pool must outlive the object.
  KxBase(const KxBase& other, KxEntryListPool* pool);
  KxBase& operator=(const KxBase& other);
  virtual ~KxBase();

  virtual void Clear();
  virtual std::uint64_t GetClassId() const = 0;
  // Derived classes answer their own id and otherwise ask their base; this base part is
  // true only for KxBase's own id.
  virtual bool IsA(std::uint64_t id) const = 0;
  virtual KxBase* CreateCopy() const = 0;

  // Copies of all of other's entries after this object's own.
  void MergeData(const KxBase& other);
  // This object's entries replaced by copies of other's.
  void CopyData(const KxBase& other);

  bool AddData(const KxBaseData& entry);
  template <class T>
  void AddData(unsigned tag, const T& value) {
    using Holder = KxBaseDataT<T>;
    if (void* place = OwnPlace(sizeof(Holder), alignof(Holder))) {
      KeepOwn(new (place) Holder(tag, value));
      return;
    }
    Impl().Emplace<Holder>(tag, value);
  }
  // An owned copy of count elements of array.
  template <class T>
  void AddData(unsigned tag, const T* array, unsigned count) {
    Impl().Emplace<KxBaseDataTPtr<T*>>(tag, array, count);
  }
  // Changes the first entry of the tag, or appends one when there is none.
  template <class T>
  bool SetData(unsigned tag, const T& value) {
    KxBaseData* entry = FindWritable(tag);
    if (!entry) {
      AddData<T>(tag, value);
      return true;
    }
    T* held = KxDataValue<T>(entry, true);
    if (!held) return KxWarnDataTypeMismatch();
    *held = value;
    return true;
  }
  // Sets a text that many objects hold alike (an atom name) in an entry whose copies share it
  // (KxBaseDataSharedText); it reads and changes as the std::string entry SetData<std::string>
  // makes, and a tag already holding such an entry keeps it. text may be the held text itself.
  bool SetSharedText(unsigned tag, std::string_view text);
  // The owned array of the first entry of the tag replaced by a copy of count elements of
  // source, or a new one appended (KxBaseImpl::SetData); P is the pointer type: SetData<float*>.
  template <class P>
  bool SetData(unsigned tag, const std::remove_pointer_t<P>* source, unsigned count) {
    return Impl().SetData<P>(tag, source, count);
  }
  // The value of the first entry of the tag.
  template <class T>
  const T& GetData(unsigned tag) const {
    KxBaseData* entry = FindEntry(tag);
    if (!entry) return KxDefaultDataValue<T>();
    if (const T* held = KxDataValue<T>(entry, false)) return *held;
    KxWarnDataTypeMismatch();
    return KxDefaultDataValue<T>();
  }
  // The first entry's value for changing in place; null when absent or mistyped (warned).
  template <class T>
  T* GetDataPtr(unsigned tag) {
    KxBaseData* entry = FindWritable(tag);
    if (!entry) return nullptr;
    T* held = KxDataValue<T>(entry, true);
    if (!held) KxWarnDataTypeMismatch();
    return held;
  }
  bool HasData(unsigned tag) const { return FindEntry(tag) != nullptr; }
  bool DeleteData(unsigned tag) {
    if (m_impl & kCompactTag) return DeleteCompact(tag);
    KxBaseImpl* list = List();
    return list && list->DeleteTag(tag);
  }
  // The first entry of the tag, or null. An entry of a compact form may be one that other
  // objects hold as well: it is only to be read (GetDataPtr and SetData change entries).
  KxBaseData* FindEntry(unsigned tag) const {
    if (KxAnyDeferredEntryWrites()) SettleDeferredWrite();
    if (m_impl & kCompactTag) return FindCompact(tag);
    return m_impl & kPoolTag || !m_impl ? nullptr : reinterpret_cast<const KxBaseImpl*>(m_impl)->FindEntry(tag);
  }
  // The entries in order where they are held, for walks that only read them.
  KxEntries Entries() const;

  // New iterators in insertion order, owned by the caller; they read the live entry list,
  // which must not change while they are used.
  KxIterBase<KxBaseData>* GetDataIter(unsigned tag) const;
  KxIterBase<KxBaseData>* GetDataIter() const;

  // The same operations with the tag given by name.
  template <class T>
  void AddData(const char* name, const T& value) { AddData<T>(KxGetTag(name), value); }
  template <class T>
  void AddData(const std::string& name, const T& value) { AddData<T>(KxGetTag(name), value); }
  template <class T>
  void AddData(const char* name, const T* array, unsigned count) { AddData<T>(KxGetTag(name), array, count); }
  template <class T>
  bool SetData(const char* name, const T& value) { return SetData<T>(KxGetTag(name), value); }
  template <class T>
  bool SetData(const std::string& name, const T& value) { return SetData<T>(KxGetTag(name), value); }
  template <class T>
  const T& GetData(const char* name) const { return GetData<T>(KxGetTag(name)); }
  template <class T>
  const T& GetData(const std::string& name) const { return GetData<T>(KxGetTag(name)); }
  template <class T>
  T* GetDataPtr(const char* name) { return GetDataPtr<T>(KxGetTag(name)); }
  template <class T>
  T* GetDataPtr(const std::string& name) { return GetDataPtr<T>(KxGetTag(name)); }
  bool HasData(const char* name) const { return HasData(KxGetTag(name)); }
  bool HasData(const std::string& name) const { return HasData(KxGetTag(name)); }
  bool DeleteData(const char* name) { return DeleteData(KxGetTag(name)); }
  bool DeleteData(const std::string& name) { return DeleteData(KxGetTag(name)); }
  KxIterBase<KxBaseData>* GetDataIter(const char* name) const { return GetDataIter(KxGetTag(name)); }
  KxIterBase<KxBaseData>* GetDataIter(const std::string& name) const { return GetDataIter(KxGetTag(name)); }

  // The entry list, or null while the object has no data; an object holding its entries in a
  // compact form turns them into a list (Entries reads them where they are).
  const KxBaseImpl* GetImpl() const { return List(); }
  // The entry list when the entries are held in one, else null; nothing is made or run.
  const KxBaseImpl* HeldList() const {
    return m_impl & kTagBits ? nullptr : reinterpret_cast<const KxBaseImpl*>(m_impl);
  }
  // Where the object's entries are held (its list or compact form), or null, for fetching
  // them ahead: nothing is read.
  const void* DataAddress() const {
    return m_impl & kPoolTag ? nullptr : reinterpret_cast<const void*>(m_impl & ~kTagBits);
  }

  // The object's first entry list is made in the pool instead of on the heap; nothing changes
  // for an object that has a list. The pool must outlive the object: a molecule keeps the
  // lists of the atoms it makes, which it destroys before the pool.
  void DrawEntryListFrom(KxEntryListPool* pool) {
    if (!m_impl) m_impl = reinterpret_cast<std::uintptr_t>(pool) | kPoolTag;
  }

 private:
  static constexpr std::uintptr_t kPoolTag = 1;
  static constexpr std::uintptr_t kCompactTag = 2;
  static constexpr std::uintptr_t kTagBits = kPoolTag | kCompactTag;

  // Every access to the entries goes through here (or FindEntry), so that a write put off on
  // the pool of this object's list runs before it (entry_list_pool.h). A compact form becomes
  // a list here.
  KxBaseImpl* List() const {
    if (KxAnyDeferredEntryWrites()) SettleDeferredWrite();
    if (m_impl & kTagBits) return m_impl & kCompactTag ? Unfold() : nullptr;
    return reinterpret_cast<KxBaseImpl*>(m_impl);
  }
  void SettleDeferredWrite() const;
  KxBaseImpl& Impl() {
    KxBaseImpl* list = List();
    return list ? *list : MakeList();
  }
  KxBaseImpl& MakeList();

  KxCompactEntries* Compact() const { return reinterpret_cast<KxCompactEntries*>(m_impl & ~kCompactTag); }
  KxEntryListPool* PoolOfCompact() const;
  KxBaseData* FindCompact(unsigned tag) const {
    const KxCompactEntries& form = *Compact();
    if (KxBaseData* own = form.Own(); own && own->GetTag() == tag)
      return form.flags & KxCompactEntries::kTextFirstSameTag ? CompactText() : own;
    if (form.text == KxCompactEntries::kNoText) return nullptr;
    KxBaseData* text = CompactText();
    return text->GetTag() == tag ? text : nullptr;
  }
  KxBaseData* CompactText() const;
  // The first entry of the tag for changing: a compact form's shared text becomes the
  // object's own in a list first.
  KxBaseData* FindWritable(unsigned tag);
  // The place of a compact form for an entry of its own of this size and alignment, or null.
  void* OwnPlace(std::size_t size, std::size_t align) {
    if (!(m_impl & kCompactTag)) return nullptr;
    if (KxAnyDeferredEntryWrites()) SettleDeferredWrite();
    if (!(m_impl & kCompactTag) || Compact()->Own() || size > KxCompactEntries::kOwnBytes ||
        align > alignof(void*))
      return nullptr;
    return Compact()->own;
  }
  // Marks the entry just built at OwnPlace as the form's own.
  void KeepOwn(KxBaseData* own);
  // The compact form's entries as a list of the pool, the own entry staying where it is.
  KxBaseImpl* Unfold() const;
  // Sets the text in the compact form, making one for an object without data; -1 when the
  // list is to take it, else the result of SetSharedText.
  int SetCompactText(unsigned tag, std::string_view text);
  // A text appended to the compact form, made for an object without data; false when the
  // form holds a text already or the pool no more texts.
  bool AppendCompactText(unsigned tag, std::string_view text);
  // Copies of the entries appended, into the compact form while they fit it.
  void AppendCopies(const KxEntries& entries);
  // DeleteData on the compact form; an emptied form goes.
  bool DeleteCompact(unsigned tag);
  // Every entry deleted, whatever holds them (Clear of this class, which derived classes extend).
  void ClearEntries();
  // Destroys the compact form; the object then draws its list from the pool again.
  void DropCompact();

  // Null, the entry list, the pool to draw the first list from (marked by kPoolTag), or the
  // compact form (marked by kCompactTag); pools, lists and forms are aligned to 8 bytes.
  std::uintptr_t m_impl = 0;
};

}  // namespace KxSystem

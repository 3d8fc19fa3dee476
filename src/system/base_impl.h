// The entry list behind a KxBase: owned generic-data entries in insertion order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "system/base_data.h"
#include "system/base_entries.h"

namespace KxSystem {

// Entry lists of many objects kept together (a molecule keeps its atoms'): entry_list_pool.h.
class KxEntryListPool;

// Several entries may share a tag. Lookups in short lists (most objects carry few entries) are
// linear scans; a longer list finds each tag's first entry through an index, so that a list
// filled with many tags (a container read from a document adds thousands, each looked up before
// it is added) is filled in linear time. The first entries are built in storage of the list
// itself, so that an atom's name and residue record cost one allocation with the list and one
// load after it; later ones (the temperature factors of the few files that give them) go to the
// heap, as room kept for them would cost every atom of every other file. Storage of deleted
// entries is used again once the list holds no stored entry, so it never grows beyond its own
// size.
class KxBaseImpl : private KxBaseEntries {
 public:
  // A list living in a pool lies in a segment of this many bytes, aligned to its size, that
  // begins with the pool's address (KxEntryListPool).
  static constexpr std::size_t kPoolSegmentBytes = 4096;
  struct InPool {};
  static constexpr InPool kInPool{};

  KxBaseImpl() = default;
  // A list living in a pool (KxEntryListPool::Make), given back to it by Dispose.
  explicit KxBaseImpl(InPool) noexcept : m_pooled(true) {}
  // A copy lives on the heap, whatever pool the other lives in.
  KxBaseImpl(const KxBaseImpl& other);
  KxBaseImpl& operator=(const KxBaseImpl& other);
  ~KxBaseImpl();
  // Destroys a list made with new or in its pool.
  static void Dispose(KxBaseImpl* list);

  // Deletes every entry.
  void Clear();
  // The first entry with the tag, or null.
  KxBaseData* FindEntry(unsigned tag) const {
    if (size() > kScannedEntries) return FindIndexed(tag);
    return Scan(tag);
  }
  // Deletes every entry with the tag, keeping the order of the others; true when any went.
  bool DeleteTag(unsigned tag);
  // Appends a copy of the entry.
  bool AddCopy(const KxBaseData& entry);
  // Takes ownership of a new entry made with new and appends it.
  void Adopt(KxBaseData* entry);
  // Appends the own entry of a compact form (compact_entries.h) where it stands: an entry that
  // lives neither in the list nor on the heap, and whose destruction gives the form's slot back
  // to its pool. For a list just made from the form, of fewer than 255 entries and no other
  // entry adopted so.
  void AdoptInPlace(KxBaseData* own);
  // The entry adopted in place leaves the list undestroyed, its form keeping it.
  void ForgetInPlace();
  // Appends a new entry of class Holder made from args.
  template <class Holder, class... Args>
  Holder* Emplace(Args&&... args) {
    reserve_one();  // a full list cannot leave the new entry unowned
    void* place = Place(sizeof(Holder), alignof(Holder));
    Holder* entry = place ? new (place) Holder(std::forward<Args>(args)...) : new Holder(std::forward<Args>(args)...);
    if (place) ++m_stored;
    push_back(entry);
    if (size() > kScannedEntries) Index(entry);
    return entry;
  }
  // Replaces the array of the first entry of the tag by a copy of count elements of source,
  // or appends an owned array when the tag has no entry; P is the array's pointer type
  // (SetData<int*>). An entry of another type warns and changes nothing.
  template <class P>
  bool SetData(unsigned tag, const std::remove_pointer_t<P>* source, unsigned count) {
    static_assert(std::is_pointer_v<P>, "SetData of an owned array takes its pointer type");
    KxBaseData* entry = FindEntry(tag);
    if (!entry) {
      Emplace<KxBaseDataTPtr<P>>(tag, source, count);
      return true;
    }
    // A plain pointer entry of the same type owns nothing to replace.
    auto* array = entry->GetType() == KxTypeId<P>() ? dynamic_cast<KxBaseDataTPtr<P>*>(entry) : nullptr;
    if (!array) return KxWarnDataTypeMismatch();
    array->Set(source, count);
    return true;
  }
  // Appends copies of the other's entries; the other may be this list itself.
  void Append(const KxBaseImpl& other);

  const KxBaseEntries& GetEntries() const { return *this; }
  // The pool the list lives in, null for the heap.
  KxEntryListPool* GetPool() const;

  // Where Emplace would build an entry of the size and alignment next, or null when it would go
  // to the heap: for walks that append to many lists and fetch that place ahead.
  const void* NextPlace(std::size_t size, std::size_t align) const {
    const std::size_t at = (m_used + align - 1) & ~(align - 1);
    if (align > kStorageAlign || at + size > kStorageBytes) return nullptr;
    return m_storage + at;
  }

 private:
  // Room for a name (24 bytes) and a residue record (40). Entries aligned beyond a pointer (none
  // that atoms hold) go to the heap: the storage follows the header without padding.
  static constexpr std::size_t kStorageBytes = 64;
  static constexpr std::size_t kStorageAlign = alignof(void*);
  static_assert(kStorageBytes <= 255, "m_used counts the storage's bytes in one byte");
  // Lists of up to this many entries have no index (a scan of a few pointers costs less).
  static constexpr std::size_t kScannedEntries = 16;

  // Each tag's first entry, for lists longer than kScannedEntries.
  class TagIndex;

  KxBaseData* Scan(unsigned tag) const {
    for (KxBaseData* entry : GetEntries())
      if (entry->GetTag() == tag) return entry;
    return nullptr;
  }
  KxBaseData* FindIndexed(unsigned tag) const;
  // Records an entry just appended to a list longer than kScannedEntries, making the index of
  // the whole list first when it has none.
  void Index(KxBaseData* entry);
  void DropIndex();
  // Null while the list is short (or when making it failed: lookups then scan); a long list has
  // grown out of its inline pointers, whose bytes then hold it.
  TagIndex* GetIndex() const { return Grown() ? static_cast<TagIndex*>(GrownWord()) : nullptr; }

  // Room in the storage, or null when it is used up.
  void* Place(std::size_t size, std::size_t align) {
    unsigned char* place = static_cast<unsigned char*>(const_cast<void*>(NextPlace(size, align)));
    if (place) m_used = static_cast<std::uint8_t>(place - m_storage + size);
    return place;
  }
  bool Stored(const KxBaseData* entry) const {
    const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(entry);
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(m_storage);
    return p >= begin && p < begin + kStorageBytes;
  }
  // The entry at the position, about to leave the list.
  void Destroy(KxBaseData* entry, std::size_t position);

  // The header of a list in a pool is paid by every atom: these sit in the entry pointers'
  // padding, and the header is 32 bytes.
  std::uint8_t m_used = 0;    // bytes of the storage handed out
  std::uint8_t m_stored = 0;  // entries living in the storage
  bool m_pooled = false;      // made by a pool, which its segment names
  std::uint8_t m_inPlace = 0;  // 1 + the position of the entry adopted in place, 0 for none
  alignas(kStorageAlign) unsigned char m_storage[kStorageBytes];
};

// An atom pays for its list in full: a field added to the header should be a deliberate cost.
static_assert(sizeof(KxBaseImpl) <= 96, "the entry list of an atom grew");

}  // namespace KxSystem

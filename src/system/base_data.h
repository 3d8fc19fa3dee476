// One generic-data entry: a tag id with a typed value, and the typed access to such entries.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "system/shared_text.h"
#include "system/type_id.h"

namespace KxSystem {

// Entries made one by one (the data items of every record read, a few tens a molecule) come
// from the per-thread cell caches: the heap's own per-thread cache keeps too few blocks of a
// size to take a record's worth back, and frees the rest the slow way.
void* KxNewEntryBlock(std::size_t size);
void KxFreeEntryBlock(void* block, std::size_t size);

class KxBaseData {
 public:
  explicit KxBaseData(unsigned tag) : m_tag(tag) {}
  virtual ~KxBaseData() = default;

  static void* operator new(std::size_t size) { return KxNewEntryBlock(size); }
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void* block, std::size_t size) { KxFreeEntryBlock(block, size); }
  static void operator delete(void*, void*) noexcept {}

  // Type id of the held value (KxTypeId).
  virtual std::uint64_t GetType() const = 0;
  // Number of elements: 1 for a single value, the length for an owned array.
  virtual unsigned GetSize() const = 0;
  // A new entry with the same tag and a deep copy of the value.
  virtual KxBaseData* CreateCopy() const = 0;
  // The same copy built at place, which has room for bytes and is aligned for a pointer, or
  // null when the entry cannot be built there; the caller destroys it in place.
  virtual KxBaseData* CopyInto(void* place, std::size_t bytes) const {
    (void)place;
    (void)bytes;
    return nullptr;
  }

  unsigned GetTag() const { return m_tag; }
  void SetTag(unsigned tag) { m_tag = tag; }

 protected:
  KxBaseData(const KxBaseData&) = default;
  KxBaseData& operator=(const KxBaseData&) = default;

 private:
  unsigned m_tag;
};

template <class T>
class KxBaseDataT : public KxBaseData {
 public:
  KxBaseDataT(unsigned tag, const T& value) : KxBaseData(tag), m_value(value) {}
  KxBaseDataT(unsigned tag, T&& value) : KxBaseData(tag), m_value(std::move(value)) {}

  std::uint64_t GetType() const override { return KxTypeId<T>(); }
  unsigned GetSize() const override { return 1; }
  KxBaseData* CreateCopy() const override { return new KxBaseDataT(*this); }
  // A class derived from this one copies through CreateCopy, which it may override.
  KxBaseData* CopyInto(void* place, std::size_t bytes) const override {
    if (sizeof(KxBaseDataT) > bytes || alignof(KxBaseDataT) > alignof(void*) || typeid(*this) != typeid(KxBaseDataT))
      return nullptr;
    return new (place) KxBaseDataT(*this);
  }

  T& GetValue() { return m_value; }
  const T& GetValue() const { return m_value; }

 protected:
  KxBaseDataT(const KxBaseDataT&) = default;
  KxBaseDataT& operator=(const KxBaseDataT&) = default;

  T m_value;
};

template <class T>
class KxBaseDataTPtr;

// An owned array of count elements; the held pointer is its first element (null when empty).
// Short arrays of plain values (the six temperature factors of an atom) are held in the
// holder itself, which spares an allocation for each.
template <class T>
class KxBaseDataTPtr<T*> : public KxBaseDataT<T*> {
 public:
  KxBaseDataTPtr(unsigned tag, const T* source, unsigned count)
      : KxBaseDataT<T*>(tag, nullptr), m_count(source ? count : 0) {
    if (!m_count) return;
    this->m_value = m_count <= kInlineCount ? InlineArray() : new T[m_count];
    m_capacity = std::max(m_count, kInlineCount);
    std::copy(source, source + count, this->m_value);
  }
  KxBaseDataTPtr(const KxBaseDataTPtr&) = delete;
  KxBaseDataTPtr& operator=(const KxBaseDataTPtr&) = delete;
  ~KxBaseDataTPtr() override {
    if (this->m_value != InlineArray()) delete[] this->m_value;
  }

  unsigned GetSize() const override { return m_count; }
  KxBaseData* CreateCopy() const override { return new KxBaseDataTPtr(this->GetTag(), this->m_value, m_count); }

  // Replaces the array by a copy of count elements of source, which may lie in the array
  // itself; a null source or a count of 0 leaves no array and count 0.
  void Set(const T* source, unsigned count) {
    if (!source) count = 0;
    T* old = this->m_value == InlineArray() ? nullptr : this->m_value;
    if (count > kInlineCount) {
      T* fresh = new T[count];
      std::copy(source, source + count, fresh);
      this->m_value = fresh;
      m_capacity = count;
    } else {
      if constexpr (kInlineCount > 0) {
        if (count) std::memmove(InlineArray(), source, count * sizeof(T));
      }
      this->m_value = count ? InlineArray() : nullptr;
      m_capacity = count ? kInlineCount : 0;
    }
    m_count = count;
    delete[] old;
  }

  // Lengthens the array to count elements (never shortens it), the new ones value-initialised.
  // Room grows geometrically, so that lengthening it one element at a time costs linear time;
  // the held pointer may change.
  void Grow(unsigned count) {
    if (count <= m_count) return;
    if (count > m_capacity) {
      const unsigned doubled = m_capacity > UINT32_MAX / 2 ? UINT32_MAX : 2 * m_capacity;
      const unsigned room = std::max({count, doubled, kInlineCount});
      T* grown = room == kInlineCount ? InlineArray() : new T[room];
      if (grown != this->m_value) {
        std::move(this->m_value, this->m_value + m_count, grown);
        if (this->m_value != InlineArray()) delete[] this->m_value;
      }
      this->m_value = grown;
      m_capacity = room;
    }
    std::fill(this->m_value + m_count, this->m_value + count, T());
    m_count = count;
  }

 private:
  static constexpr unsigned kInlineBytes = 24;
  static constexpr unsigned kInlineCount =
      std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T> ? kInlineBytes / sizeof(T) : 0;

  T* InlineArray() { return kInlineCount ? reinterpret_cast<T*>(m_inline) : nullptr; }

  unsigned m_count;
  unsigned m_capacity = 0;  // elements the held array has room for
  alignas(T) unsigned char m_inline[kInlineCount ? kInlineCount * sizeof(T) : 1];
};

// A text entry whose copies share the text (KxSharedText), for texts that repeat across many
// objects, such as atom names: 24 bytes where a std::string entry takes 48, and nothing more for
// a text the thread set recently. It is read and written as a std::string entry (KxDataValue):
// a write through the value first gives the entry a text of its own, so that it reaches no
// other holder, and the entry then keeps that string for as long as it lives. Until then a
// text read from it is the shared one, good until the entry's text is replaced.
class KxBaseDataSharedText final : public KxBaseData {
 public:
  KxBaseDataSharedText(unsigned tag, std::string_view text) : KxBaseData(tag), m_shared(text) {}
  // An entry of the tag holding other's text, shared with it while other shares it.
  KxBaseDataSharedText(unsigned tag, const KxBaseDataSharedText& other)
      : KxBaseData(tag), m_shared(other.m_owned ? KxSharedText(std::string_view(*other.m_own)) : other.m_shared) {}
  KxBaseDataSharedText(const KxBaseDataSharedText&) = delete;
  KxBaseDataSharedText& operator=(const KxBaseDataSharedText&) = delete;
  ~KxBaseDataSharedText() override;  // the class's key function, in base_data.cpp

  std::uint64_t GetType() const override { return KxTypeId<std::string>(); }
  unsigned GetSize() const override { return 1; }
  KxBaseData* CreateCopy() const override {
    return m_owned ? new KxBaseDataSharedText(GetTag(), *m_own) : new KxBaseDataSharedText(GetTag(), m_shared);
  }

  // Valid until the entry's text is replaced or the entry destroyed.
  const std::string& Get() const { return m_owned ? *m_own : m_shared.Get(); }
  // text may be the held text itself.
  void Set(std::string_view text) {
    if (m_owned)
      m_own->assign(text.data(), text.size());
    else
      m_shared.Assign(text);
  }
  // The text for changing in place, the entry's own from now on.
  std::string& GetWritable() {
    if (!m_owned) {
      std::string* own = new std::string(m_shared.Get());
      m_shared.~KxSharedText();
      m_own = own;
      m_owned = true;
    }
    return *m_own;
  }

 private:
  KxBaseDataSharedText(unsigned tag, const KxSharedText& shared) : KxBaseData(tag), m_shared(shared) {}

  bool m_owned = false;  // in the padding after the tag
  union {
    KxSharedText m_shared;
    std::string* m_own;
  };
};

// Whether the entry is a shared text, by the address of its class's type information, which the
// key function makes one object: a failed type_info comparison compares the class names. False
// answers are rechecked by a full comparison where it matters.
inline bool KxIsSharedTextFast(const KxBaseData& entry) {
  return &typeid(entry) == &typeid(KxBaseDataSharedText);
}

// A read is handed the shared text itself, which no caller changes: reads must not copy.
inline std::string* KxSharedTextValue(KxBaseData* entry, bool forWrite) {
  auto* text = static_cast<KxBaseDataSharedText*>(entry);
  return forWrite ? &text->GetWritable() : const_cast<std::string*>(&text->Get());
}

// Emits the type-mismatch warning; returns false, the result of every refused typed operation.
bool KxWarnDataTypeMismatch();

// The value of entry as a T, or null when the entry holds another type. With forWrite, an
// owned array is refused as well: overwriting its pointer would lose or double-free the array.
// Without it the value is only to be read: a shared text is handed out as the sharers hold it.
template <class T>
T* KxDataValue(KxBaseData* entry, bool forWrite) {
  if (entry->GetType() != KxTypeId<T>()) return nullptr;
  if constexpr (std::is_pointer_v<T>) {
    if (forWrite && dynamic_cast<KxBaseDataTPtr<T>*>(entry)) return nullptr;
  }
  if constexpr (std::is_same_v<T, std::string>) {
    if (KxIsSharedTextFast(*entry)) return KxSharedTextValue(entry, forWrite);
  }
  // The plain holder is by far the most common: an exact class test avoids the cast search.
  if (typeid(*entry) == typeid(KxBaseDataT<T>)) return &static_cast<KxBaseDataT<T>*>(entry)->GetValue();
  if constexpr (std::is_same_v<T, std::string>) {
    if (typeid(*entry) == typeid(KxBaseDataSharedText)) return KxSharedTextValue(entry, forWrite);
  }
  if (auto* held = dynamic_cast<KxBaseDataT<T>*>(entry)) return &held->GetValue();
  // int and unsigned int share their type id: either reads the other's value.
  if constexpr (std::is_same_v<T, int> || std::is_same_v<T, unsigned>) {
    using Twin = std::conditional_t<std::is_same_v<T, int>, unsigned, int>;
    if (auto* held = dynamic_cast<KxBaseDataT<Twin>*>(entry)) return reinterpret_cast<T*>(&held->GetValue());
  }
  return nullptr;
}

// The shared value that reads of absent or mistyped entries yield (zero, false, empty text).
template <class T>
const T& KxDefaultDataValue() {
  static const T value{};
  return value;
}

}  // namespace KxSystem

// The entry list of generic data: owned entry pointers in insertion order, the first few inline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "system/base_data.h"

namespace KxSystem {

// Objects carry a few entries each (an atom its name and residue record, now and then its
// temperature factors), so the first three pointers live in the list itself and a lookup reads
// no separate block; a fourth slot would cost every atom 8 bytes for the few that use it. Once
// grown out, the same bytes hold the heap array, its room and one word its owner may use, so the
// list is 28 bytes of a 32-byte object: an owner deriving from it can keep small fields in the
// rest. The list neither owns nor deletes the entries (its KxBaseImpl does) and is neither copied
// nor moved: its inline pointers point into itself.
// Like a vector, it may be read while it is appended to, by index, with the size re-read.
class KxBaseEntries {
 public:
  using value_type = KxBaseData*;
  using iterator = KxBaseData* const*;
  using const_iterator = KxBaseData* const*;

  KxBaseEntries() = default;
  KxBaseEntries(const KxBaseEntries&) = delete;
  KxBaseEntries& operator=(const KxBaseEntries&) = delete;
  ~KxBaseEntries() {
    if (Grown()) delete[] m_heap.data;
  }

  std::size_t size() const { return m_size & kSizeMask; }
  bool empty() const { return size() == 0; }
  std::size_t capacity() const { return Grown() ? m_heap.capacity : kInline; }
  KxBaseData* const* data() const { return Grown() ? m_heap.data : m_inline; }
  KxBaseData* const* begin() const { return data(); }
  KxBaseData* const* end() const { return data() + size(); }
  KxBaseData* operator[](std::size_t i) const { return data()[i]; }
  KxBaseData* back() const { return data()[size() - 1]; }

  // Room for count entries, at least doubling, so that repeated appends stay linear.
  void reserve(std::size_t count) {
    const std::size_t room = capacity();
    if (count > room) Grow(count > 2 * room ? count : 2 * room);
  }
  // Room for one more entry, grown geometrically.
  void reserve_one() {
    if (size() == capacity()) Grow(2 * capacity());
  }
  void push_back(KxBaseData* entry) {
    reserve_one();
    mutable_data()[size()] = entry;
    ++m_size;  // the size's bits lie below the flag, which the growth has set
  }
  // Keeps the first count entries.
  void resize_down(std::size_t count) {
    if (count < size()) m_size = static_cast<std::uint32_t>(count) | (m_size & kGrownFlag);
  }
  KxBaseData** mutable_data() { return Grown() ? m_heap.data : m_inline; }
  void clear() { m_size &= kGrownFlag; }

 protected:
  // A word for the owner that exists once the list has grown out, which it never leaves: the
  // owner of a list too long to scan keeps its index there.
  bool Grown() const { return (m_size & kGrownFlag) != 0; }
  void*& GrownWord() { return m_heap.word; }
  void* GrownWord() const { return m_heap.word; }

 private:
  static constexpr std::uint32_t kInline = 3;
  static constexpr std::uint32_t kGrownFlag = 0x80000000u;
  static constexpr std::uint32_t kSizeMask = kGrownFlag - 1;

  struct Heap {
    KxBaseData** data;
    void* word;
    std::uint32_t capacity;
  };

  void Grow(std::size_t count) {
    if (count > kSizeMask) throw std::bad_alloc();
    KxBaseData** grown = new KxBaseData*[count];
    const std::size_t n = size();
    if (n) std::memcpy(grown, data(), n * sizeof(KxBaseData*));
    if (Grown()) {
      delete[] m_heap.data;
    } else {
      m_heap.word = nullptr;
      m_size |= kGrownFlag;
    }
    m_heap.data = grown;
    m_heap.capacity = static_cast<std::uint32_t>(count);
  }

  union {
    KxBaseData* m_inline[kInline];
    Heap m_heap;
  };
  std::uint32_t m_size = 0;  // the count, and kGrownFlag once the pointers live on the heap
};

}  // namespace KxSystem

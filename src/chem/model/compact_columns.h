// Per-atom columns that hold their values in fewer bytes than their type while the values allow:
// a read of a million atoms keeps a dozen of them, so each byte per entry is a megabyte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <type_traits>
#include <vector>

#include "system/block_memory.h"

namespace KxChem {

// Atom indices in a molecule's iteration order. Atoms nearly always come as 0, 1, 2, ...: while
// they do, only the count is held, and the first index that breaks the pattern writes them out.
class KxAtomOrder {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = uint32_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const uint32_t*;
    using reference = uint32_t;
    const_iterator(const KxAtomOrder* order, size_t k) : m_order(order), m_k(k) {}
    uint32_t operator*() const { return (*m_order)[m_k]; }
    const_iterator& operator++() {
      ++m_k;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++m_k;
      return old;
    }
    bool operator==(const const_iterator& other) const { return m_k == other.m_k; }
    bool operator!=(const const_iterator& other) const { return m_k != other.m_k; }

   private:
    const KxAtomOrder* m_order;
    size_t m_k;
  };

  size_t size() const { return m_count; }
  bool empty() const { return m_count == 0; }
  uint32_t operator[](size_t k) const { return m_listed ? m_indices[k] : static_cast<uint32_t>(k); }
  // Whether the k-th index is k throughout.
  bool IsPlain() const { return !m_listed; }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, m_count); }

  // Calls `visit` with each index in order; one test for the whole walk instead of one per atom.
  template <class Visit>
  void ForEach(Visit visit) const {
    if (m_listed) {
      for (const uint32_t i : m_indices) visit(i);
    } else {
      for (size_t k = 0; k < m_count; ++k) visit(static_cast<uint32_t>(k));
    }
  }

  void push_back(uint32_t index) {
    if (!m_listed) {
      if (index == m_count) {
        ++m_count;
        return;
      }
      List();
    }
    m_indices.push_back(index);
    ++m_count;
  }
  // A hint, taken up only once the indices are written out.
  void reserve(size_t count) {
    if (m_listed)
      m_indices.reserve(count);
    else
      m_room = count;
  }

 private:
  void List() {
    if (m_room > m_count) m_indices.reserve(m_room);
    m_indices.resize(m_count);
    for (size_t k = 0; k < m_count; ++k) m_indices[k] = static_cast<uint32_t>(k);
    m_listed = true;
  }

  size_t m_count = 0;
  size_t m_room = 0;
  bool m_listed = false;
  std::vector<uint32_t> m_indices;
};

// A column of a 32-bit integer type held in 1, 2 or 4 bytes an entry: the fewest that every value
// stored so far fits in. A value that does not fit widens the whole column, which happens at most
// twice, so element numbers and the ids of small tables stay one byte however many atoms there
// are. Entries read back as T, whatever they are held in.
template <class T>
class KxNarrowColumn {
  static_assert(std::is_integral_v<T> && sizeof(T) == 4, "a column of 32-bit integers");
  using T1 = std::conditional_t<std::is_signed_v<T>, int8_t, uint8_t>;
  using T2 = std::conditional_t<std::is_signed_v<T>, int16_t, uint16_t>;

 public:
  size_t size() const { return m_width == 1 ? m_1.size() : m_width == 2 ? m_2.size() : m_4.size(); }
  bool empty() const { return size() == 0; }
  // Bytes an entry is held in.
  unsigned Width() const { return m_width; }
  T operator[](size_t i) const {
    if (m_width == 1) return m_1[i];
    if (m_width == 2) return m_2[i];
    return m_4[i];
  }

  // Calls `read` with the entries as a pointer to the type they are held in (T1, T2 or T), for
  // walks over many entries that should not test the width at each.
  template <class Read>
  decltype(auto) With(Read read) const {
    if (m_width == 1) return read(m_1.data());
    if (m_width == 2) return read(m_2.data());
    return read(m_4.data());
  }

  void Set(size_t i, T value) {
    Fit(value);
    if (m_width == 1)
      m_1[i] = static_cast<T1>(value);
    else if (m_width == 2)
      m_2[i] = static_cast<T2>(value);
    else
      m_4[i] = value;
  }
  void push_back(T value) {
    Fit(value);
    if (m_width == 1)
      m_1.push_back(static_cast<T1>(value));
    else if (m_width == 2)
      m_2.push_back(static_cast<T2>(value));
    else
      m_4.push_back(value);
  }
  void resize(size_t count, T value) {
    Fit(value);
    if (m_width == 1)
      m_1.resize(count, static_cast<T1>(value));
    else if (m_width == 2)
      m_2.resize(count, static_cast<T2>(value));
    else
      m_4.resize(count, value);
  }
  // `count` entries of `value`, held as narrow as it allows.
  void assign(size_t count, T value) {
    Release(m_2);
    Release(m_4);
    m_1.clear();
    m_width = 1;
    resize(count, value);
  }
  void reserve(size_t count) {
    if (m_width == 1)
      m_1.reserve(count);
    else if (m_width == 2)
      m_2.reserve(count);
    else
      m_4.reserve(count);
  }

 private:
  static unsigned WidthOf(T value) {
    if constexpr (std::is_signed_v<T>) {
      if (value >= std::numeric_limits<T1>::min() && value <= std::numeric_limits<T1>::max()) return 1;
      if (value >= std::numeric_limits<T2>::min() && value <= std::numeric_limits<T2>::max()) return 2;
    } else {
      if (value <= std::numeric_limits<T1>::max()) return 1;
      if (value <= std::numeric_limits<T2>::max()) return 2;
    }
    return 4;
  }
  void Fit(T value) {
    const unsigned width = WidthOf(value);
    if (width > m_width) Widen(width);
  }
  template <class U>
  static void Release(KxSystem::KxBulkVector<U>& column) {
    KxSystem::KxBulkVector<U>().swap(column);
  }
  template <class From, class To>
  static void Move(KxSystem::KxBulkVector<From>& from, KxSystem::KxBulkVector<To>& to) {
    to.reserve(from.capacity());
    to.assign(from.begin(), from.end());
    Release(from);
  }
  // The entries so far, copied into the wider column; the room made ahead comes along.
  void Widen(unsigned width) {
    if (m_width == 1) {
      if (width == 2)
        Move(m_1, m_2);
      else
        Move(m_1, m_4);
    } else {
      Move(m_2, m_4);
    }
    m_width = width;
  }

  unsigned m_width = 1;
  KxSystem::KxBulkVector<T1> m_1;
  KxSystem::KxBulkVector<T2> m_2;
  KxSystem::KxBulkVector<T> m_4;
};

}  // namespace KxChem

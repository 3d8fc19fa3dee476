// The entry list of generic data: owned entry pointers in insertion order, the first few inline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "system/base_data.h"

namespace KxSystem {

// Objects carry a few entries each (an atom its name and residue record, now and then its
// temperature factors), so the first three pointers live in the list itself and a lookup reads
// no separate block; a fourth slot would cost every atom 8 bytes for the few that use it. The
// list neither owns nor deletes the entries (its KxBaseImpl does) and is neither copied nor
// moved: its inline pointers point into itself.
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
    if (m_data != m_inline) delete[] m_data;
  }

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  std::size_t capacity() const { return m_capacity; }
  KxBaseData* const* data() const { return m_data; }
  KxBaseData* const* begin() const { return m_data; }
  KxBaseData* const* end() const { return m_data + m_size; }
  KxBaseData* operator[](std::size_t i) const { return m_data[i]; }
  KxBaseData* back() const { return m_data[m_size - 1]; }

  // Room for count entries, at least doubling, so that repeated appends stay linear.
  void reserve(std::size_t count) {
    if (count > m_capacity) Grow(count > 2 * std::size_t(m_capacity) ? count : 2 * std::size_t(m_capacity));
  }
  // Room for one more entry, grown geometrically.
  void reserve_one() {
    if (m_size == m_capacity) Grow(2 * std::size_t(m_capacity));
  }
  void push_back(KxBaseData* entry) {
    reserve_one();
    m_data[m_size++] = entry;
  }
  // Keeps the first count entries.
  void resize_down(std::size_t count) {
    if (count < m_size) m_size = static_cast<std::uint32_t>(count);
  }
  KxBaseData** mutable_data() { return m_data; }
  void clear() { m_size = 0; }

 private:
  static constexpr std::uint32_t kInline = 3;

  void Grow(std::size_t count) {
    KxBaseData** grown = new KxBaseData*[count];
    if (m_size) std::memcpy(grown, m_data, m_size * sizeof(KxBaseData*));
    if (m_data != m_inline) delete[] m_data;
    m_data = grown;
    m_capacity = static_cast<std::uint32_t>(count);
  }

  KxBaseData** m_data = m_inline;
  std::uint32_t m_size = 0;
  std::uint32_t m_capacity = kInline;
  KxBaseData* m_inline[kInline];
};

}  // namespace KxSystem

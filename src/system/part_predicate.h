// Predicate that accepts the members whose entry in a per-index table of part numbers matches.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "system/unary_function.h"

namespace KxSystem {

// T is an atom or bond class with GetIdx(). The predicate owns a copy of the table; an index
// beyond the table belongs to no part (rejected) rather than being read out of bounds.
template <class T>
class KxPartPredT : public KxUnaryPredicate<T> {
 public:
  template <class U>
  KxPartPredT(const U* table, unsigned size, std::int32_t part)
      : m_table(table && size ? new std::int32_t[size] : nullptr), m_part(part), m_size(m_table ? size : 0) {
    if (m_table)
      std::transform(table, table + size, m_table.get(), [](U v) { return static_cast<std::int32_t>(v); });
  }
  KxPartPredT(const KxPartPredT& other)
      : KxPartPredT(other.m_table.get(), other.m_size, other.m_part) {}
  KxPartPredT& operator=(const KxPartPredT&) = delete;

  bool operator()(const T& x) const override {
    const auto idx = static_cast<unsigned>(x.GetIdx());
    return idx < m_size && m_table[idx] == m_part;
  }
  KxUnaryPredicate<T>* CreateCopy() const override { return new KxPartPredT<T>(*this); }

  // Callers walking the parts one after the other change the wanted part between uses.
  void SetPart(std::int32_t part) { m_part = part; }
  std::int32_t GetPart() const { return m_part; }

 private:
  std::unique_ptr<std::int32_t[]> m_table;
  std::int32_t m_part;
  unsigned m_size;
};

}  // namespace KxSystem

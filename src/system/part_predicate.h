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
      : table_(table && size ? new std::int32_t[size] : nullptr), part_(part), size_(table_ ? size : 0) {
    if (table_)
      std::transform(table, table + size, table_.get(), [](U v) { return static_cast<std::int32_t>(v); });
  }
  KxPartPredT(const KxPartPredT& other)
      : KxPartPredT(other.table_.get(), other.size_, other.part_) {}
  KxPartPredT& operator=(const KxPartPredT&) = delete;

  bool operator()(const T& x) const override {
    const auto idx = static_cast<unsigned>(x.GetIdx());
    return idx < size_ && table_[idx] == part_;
  }
  KxUnaryPredicate<T>* CreateCopy() const override { return new KxPartPredT<T>(*this); }

  // Callers walking the parts one after the other change the wanted part between uses.
  void SetPart(std::int32_t part) { part_ = part; }
  std::int32_t GetPart() const { return part_; }

 private:
  std::unique_ptr<std::int32_t[]> table_;
  std::int32_t part_;
  unsigned size_;
};

}  // namespace KxSystem

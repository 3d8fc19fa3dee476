// KxHasIdx<T>: finds an atom, bond or conformer by its index (GetAtom, GetBond, GetConf with a
// predicate).
#pragma once

#include <cstdint>

#include "system/unary_function.h"

namespace KxChem {

template <class T>
class KxHasIdx : public KxSystem::KxUnaryPredicate<T> {
 public:
  explicit KxHasIdx(uint32_t idx) : m_idx(idx) {}
  bool operator()(const T& x) const override { return static_cast<uint32_t>(x.GetIdx()) == m_idx; }
  KxHasIdx* CreateCopy() const override { return new KxHasIdx(m_idx); }

 private:
  uint32_t m_idx;
};

}  // namespace KxChem

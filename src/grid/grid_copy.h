// Copies of geometry and values between grids of any class.
#pragma once

#include <algorithm>
#include <type_traits>

#include "grid/grid_base.h"

namespace KxSystem {

// Equal counts, mid point and spacing, compared exactly.
bool KxSameGridGeometry(const KxGridBase& a, const KxGridBase& b);

// Nothing when the geometries are equal; otherwise the spacing, counts and mid point of source
// are set on target through its setters (a storage-owning target loses its values), stopping
// at the first refusal. True when target ends with source's geometry.
bool KxCopyGridGeometry(KxGridBase& target, const KxGridBase& source);

// Source's GetSize() values into the start of target's array (for a multi-grid: its first set);
// false, with nothing copied, when the geometries differ.
template <class Target, class Source>
bool KxCopyGridValues(Target& target, const Source& source) {
  static_assert(std::is_same_v<std::remove_const_t<std::remove_pointer_t<decltype(target.GetValues())>>,
                               std::remove_const_t<std::remove_pointer_t<decltype(source.GetValues())>>>,
                "grids of different value types");
  if (!KxSameGridGeometry(target, source)) return false;
  auto* to = target.GetValues();
  const auto* from = source.GetValues();
  if (to != from) std::copy_n(from, source.GetSize(), to);
  return true;
}

}  // namespace KxSystem

// The names and kinds of the chemistry value types a field can hold: one molecule, scalar grid
// or skew grid, and sequences of them in which an element may be absent.
#pragma once

#include <optional>
#include <vector>

#include "dataflow/field_value_traits.h"

namespace KxChem {
class KxMol;
}
namespace KxSystem {
class KxScalarGrid;
class KxSkewGrid;
}  // namespace KxSystem

namespace KxDataFlow {

using KxChem::KxMol;
using KxSystem::KxScalarGrid;
using KxSystem::KxSkewGrid;

template <>
struct KxVectorOf<KxMol> {
  using type = std::vector<std::optional<KxMol>>;
};
template <>
struct KxVectorOf<KxScalarGrid> {
  using type = std::vector<std::optional<KxScalarGrid>>;
};
template <>
struct KxVectorOf<KxSkewGrid> {
  using type = std::vector<std::optional<KxSkewGrid>>;
};

struct KxChemObjectTraits {
  static constexpr bool kObject = true;
  static constexpr bool kPrimitive = false;
};

// clang-format off
template <> struct KxFieldValueTraits<KxMol> : KxChemObjectTraits { static constexpr const char* kName = "Chem.Mol"; };
template <> struct KxFieldValueTraits<KxScalarGrid> : KxChemObjectTraits { static constexpr const char* kName = "Chem.Grid"; };
template <> struct KxFieldValueTraits<KxSkewGrid> : KxChemObjectTraits { static constexpr const char* kName = "Chem.SkewGrid"; };
template <> struct KxFieldValueTraits<KxVectorOfT<KxMol>> : KxPlainTraits { static constexpr const char* kName = "Chem.MolVec"; };
template <> struct KxFieldValueTraits<KxVectorOfT<KxScalarGrid>> : KxPlainTraits { static constexpr const char* kName = "Chem.GridVec"; };
template <> struct KxFieldValueTraits<KxVectorOfT<KxSkewGrid>> : KxPlainTraits { static constexpr const char* kName = "Chem.SkewGridVec"; };
// clang-format on

}  // namespace KxDataFlow

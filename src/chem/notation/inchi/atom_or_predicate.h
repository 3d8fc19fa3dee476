// The atom predicate "either of two", instantiated once in the core for the stereo checks of
// 2D layout.
#pragma once

#include "chem/model/atom_base.h"
#include "system/predicates.h"

namespace KxSystem {
extern template class KxOr<KxChem::KxAtomBase>;
}  // namespace KxSystem

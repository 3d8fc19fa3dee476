// Appending one molecule's atoms, bonds, coordinates, groups and data to another.
#pragma once

#include "chem/model/mol_base.h"

namespace KxChem {

// The display-style merge that KxAddMols runs last, after the groups: atomMap[i] is the new
// atom made from the source atom of index i, for i below atomMapSize. The style layer sits
// above the molecule model and registers it at start-up; the result is the one it replaces.
using KxStyleMergeFxn = void (*)(KxBase& dst, const KxBase& src, KxAtomBase* const* atomMap, unsigned atomMapSize);
KxStyleMergeFxn KxRegisterStyleMerge(KxStyleMergeFxn merge);

// The maps, when given, have src.GetMaxAtomIdx() and src.GetMaxBondIdx() entries and receive
// the new member made from each source index (null for deleted or unused indices). A non-null
// separator joins the titles; src may be dst itself. Always true.
bool KxAddMols(KxMolBase& dst, const KxMolBase& src, const char* titleSeparator, KxAtomBase** atomMap = nullptr,
               KxBondBase** bondMap = nullptr);
// The same with the separator "_".
bool KxAddMols(KxMolBase& dst, const KxMolBase& src, KxAtomBase** atomMap = nullptr,
               KxBondBase** bondMap = nullptr);

}  // namespace KxChem

// The display styles that a molecule carries: its ordered style list (entry 0 the default
// style) and the style id on each atom and conformer, all held as generic data.
#pragma once

#include <vector>

#include "json/display_style.h"
#include "system/base.h"

namespace KxChem {

class KxAtomBase;

// The tags "KxStyleList2" (the list, on a molecule) and "KxStyleAtomID" (an id, on an atom or
// conformer).
unsigned KxStyleListTag();
unsigned KxStyleIdTag();

bool KxHasStyleList(const KxSystem::KxBase& mol);
// The stored list, or a shared empty list when there is none (or it is of another type).
const std::vector<Kx3DMolStyle>& KxGetStyleList(const KxSystem::KxBase& mol);
// One style without settings removes every style of the molecule instead (KxDeleteStyles).
void KxSetStyleList(KxSystem::KxBase& mol, const std::vector<Kx3DMolStyle>& list);
// The list only; atom and conformer ids stay.
void KxDeleteStyleList(KxSystem::KxBase& mol);
// On a conformer its own id; on a molecule the list and the ids of its atoms and conformers.
void KxDeleteStyles(KxSystem::KxBase& obj);

// 0 (the default style) when the object carries none. Ids are not checked against the list.
unsigned KxGetStyleID(const KxSystem::KxBase& obj);
void KxSetStyleID(KxSystem::KxBase& obj, unsigned id);

// The id of the style that base (a list index, or -1 for none) with style laid over it
// becomes: settings equal to the default style's are dropped, an equal entry is reused, and
// otherwise the style is appended. 0 when nothing is left of it; the molecule is then unchanged.
unsigned KxAddStyle(KxSystem::KxBase& mol, const Kx3DMolStyle& style, int base);

// Brings the source's styles to the destination after the source's atoms were appended:
// atomMap[i] is the destination atom made from the source atom of index i, for i below
// atomMapSize. Source atoms beyond the map (when a molecule is appended to itself, its new
// atoms) and unmapped ones are passed over. Conformer ids are not carried over.
void KxMergeStyleLists(KxSystem::KxBase& dst, const KxSystem::KxBase& src, KxAtomBase* const* atomMap,
                       unsigned atomMapSize);

// Drops the styles no atom uses (entry 0 always stays) and renumbers the atoms' ids; an id
// beyond the list becomes 0.
void KxCompactStyleList(KxSystem::KxBase& mol);

}  // namespace KxChem

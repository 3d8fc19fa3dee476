// The residue record on atoms: storage under tag 35, lookups and per-atom residue tests.
#pragma once

#include "chem/perception/residue.h"

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// The atom's record, else a shared default record; never allocates. The reference stays
// valid until the atom's tag-35 entry is deleted and shows later stores on the atom.
const KxResidue& KxAtomGetResidue(const KxAtomBase& atom);

// The atom's record; the shared default record (warned) when tag 35 holds another type; null
// without tag-35 data. One lookup answers both KxHasResidue and KxAtomGetResidue.
const KxResidue* KxFindAtomResidue(const KxAtomBase& atom);

// Stores a copy under tag 35; false (with a warning) when tag 35 holds another type. Residue
// records are written through here (or KxClearResidueInfo), so that the molecule's change
// stamp sees them.
bool KxAtomSetResidue(KxAtomBase& atom, const KxResidue& residue);

// The stored record for changing in place; null without one (or, warned, of another type).
// Notes the molecule's change first, so the change belongs right after the call.
KxResidue* KxAtomEditResidue(KxAtomBase& atom);

// The atom carries data under tag 35, whatever its type.
bool KxHasResidue(const KxAtomBase& atom);

// Some atom of the molecule carries data under tag 35.
bool KxHasResidues(const KxMolBase& mol);

// Removes every tag-35 entry of every atom.
void KxClearResidueInfo(KxMolBase& mol);

bool KxAtomsInSameResidue(const KxAtomBase& a, const KxAtomBase& b);

// Equal alternate locations; with lenient, also exactly one of the two blank (space or tab).
bool KxSameAltLoc(const KxAtomBase& a, const KxAtomBase& b, bool lenient);

}  // namespace KxChem

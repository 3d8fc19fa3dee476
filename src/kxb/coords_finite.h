// The check that no molecule read from KXB holds coordinates that are not finite.
#pragma once

namespace KxChem {
class KxAtomBase;
class KxMCMolBase;
class KxMolBase;

// Warns that atom of mol (named by its number and element, the molecule by its title) has
// coordinates that are not finite.
void KxWarnCoordsNotFinite(const KxMolBase& mol, const KxAtomBase& atom);

// False, with the first such atom named, when a conformer of mol holds coordinates that are not
// finite. Reads each conformer's coordinates in place where it stores them as floats or doubles.
bool KxConformerCoordsFinite(const KxMCMolBase& mol);

}  // namespace KxChem

// Clean-up passes after bonds from distances: over-valent atoms, hydrogens and halogens, Fe-S.
#pragma once

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// Atoms with more bonds than their element allows lose their bonds to other residues:
// first to residues that do not follow in sequence, then, while still too many distinct
// neighbour names remain, to the adjacent ones. LINK bonds survive.
void KxBreakOverValentResidueBonds(KxMolBase& mol);

// Hydrogen and fluorine keep one bond (to a non-hydrogen first, then the shortest); chlorine,
// bromine and iodine lose bonds longer than 1.4 times the square of their shortest.
void KxPruneHydrogenHalogenBonds(KxMolBase& mol);

// Removes S-S and Fe-Fe bonds inside iron-sulfur clusters and over-long S-Fe bonds.
void KxFixIronSulfurBonds(KxMolBase& mol);

// The number of distinct atom names among the atom's neighbours.
unsigned KxCountDistinctNbrNames(const KxAtomBase& atom);

// The atom has a neighbour of the element that is also bonded to other.
bool KxShareNbrOfElement(const KxAtomBase& atom, const KxAtomBase& other, unsigned atomicNum);

}  // namespace KxChem

// Tripos atom and bond types from structure: what the MOL2 writer's typing passes assign.
#pragma once

#include <string>

namespace KxChem {

class KxAtomBase;
class KxBondBase;
class KxMolBase;

// The Tripos type index (tripos_types.h) the atom's element, charge, aromaticity, degree and
// neighbours call for; 0 where no Tripos type fits (titanium, chromium of degree 5, ...).
// Degree counts implicit hydrogens. Atomic number 0 is "Lp" only when its type text is "Lp".
unsigned KxTriposAtomType(const KxAtomBase& atom);

// Whether KxTriposAtomType finds a Tripos type for the atom, without picking which.
bool KxHasTriposAtomType(const KxAtomBase& atom);

// The "C.cat" test: a positive carbon, or one whose only double bond goes to a nitrogen of
// charge +1 and that has a single bond to a neutral nitrogen (the guanidinium and amidinium
// centre).
bool KxIsTriposCationicCarbon(const KxAtomBase& atom);

// Every atom's type text from KxTriposAtomType; true when every atom got a Tripos type.
bool KxTriposAtomTypes(KxMolBase& mol);

// The bond's Tripos type: "ar" for an aromatic bond, "am" for a single bond between a nitrogen
// of degree 3 and a carbonyl carbon of degree 3, else the order ("1", "2", ...), "du" for 0.
std::string KxTriposBondType(const KxBondBase& bond);

// Every bond's type text from KxTriposBondType.
void KxTriposBondTypes(KxMolBase& mol);

}  // namespace KxChem

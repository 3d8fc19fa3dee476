// Molecular weight and the Hill-order molecular formula with the net charge.
#pragma once

#include <string>
#include <vector>

#include "chem/model/mol_base.h"

namespace KxChem {

// Average masses, implicit hydrogens included; with isotopic, atoms of a known isotope weigh
// that nuclide's mass.
double KxCalculateMolecularWeight(const KxMolBase& mol, bool isotopic);

// Hill order when carbon is present (C, H, then alphabetical), else alphabetical; atoms without
// an element print as "X"; the charge follows as "+", "+2", "-", "-2". With isotopes, deuterium
// and tritium are written as D and T beside H.
std::string KxGetMolecularFormula(const KxMolBase& mol, bool isotopes);

// The same of some atoms of a molecule, each listed once: what the molecule of just those atoms
// would give, taken in the order listed, without copying them into one.
double KxCalculateMolecularWeight(const std::vector<const KxAtomBase*>& atoms, bool isotopic);
std::string KxGetMolecularFormula(const std::vector<const KxAtomBase*>& atoms, bool isotopes);

}  // namespace KxChem

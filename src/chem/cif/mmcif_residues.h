// The residues of a molecule with their atoms, for the macromolecular CIF writer.
#pragma once

#include <vector>

#include "chem/perception/residue.h"

namespace KxChem {

class KxAtomBase;
class KxMolBase;

struct KxResidueAtoms {
  KxResidue record;                     // that of the residue's first atom
  std::vector<const KxAtomBase*> atoms;  // in atom order
};

// Every residue once, in order of its first atom, with all atoms whose records denote it
// (KxSameResidue), wherever they stand in the atom order; atoms without a record count with the
// default record. One sort of the atoms, so a large molecule is not scanned per residue.
std::vector<KxResidueAtoms> KxGroupAtomsByResidue(const KxMolBase& mol);

// The runs of consecutive atoms whose records denote the same residue, in atom order.
std::vector<KxResidueAtoms> KxResidueRuns(const KxMolBase& mol);

}  // namespace KxChem

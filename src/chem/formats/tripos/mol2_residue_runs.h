// Residue runs of MOL2 output: the substructures of a record, in atom order.
#pragma once

#include <vector>

namespace KxChem {

class KxAtomBase;
class KxMolBase;
class KxResidue;

// A run starts at the first atom and wherever an atom's residue record is not the same residue
// (KxSameResidue) as the record of the atom that started the current run; atoms without a
// record read as the shared default record. 0 for a molecule without atoms.
unsigned KxCountResidueRuns(const KxMolBase& mol);

// The MOL2 name of a standard residue ("CYS" for CYX and CYH, "HIS" for HID, HIE and HIP, the
// twenty amino acids and "HOH"); null for any other residue.
const char* KxStandardResidueName(const KxResidue& residue);

// The runs of a molecule with the run of every atom.
struct KxMOL2ResidueRuns {
  struct Run {
    const KxAtomBase* first;  // its record names the run
    unsigned serial;          // of the first atom, counted from 1 in atom order
    int unnamed;              // among runs whose first atom has no record, from 0; else -1
  };
  std::vector<Run> runs;
  std::vector<unsigned> runOfAtom;  // by atom index: 1-based run id

  explicit KxMOL2ResidueRuns(const KxMolBase& mol);
};

}  // namespace KxChem

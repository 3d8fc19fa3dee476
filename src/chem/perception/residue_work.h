// The per-atom work state of residue perception, shared with the steps and the template walk.
#pragma once

#include <cstdint>
#include <vector>

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// One record per atom index, all zero at the start except the residue name ("UNK"). An atom
// is placed when its PDB index is not 0.
struct KxResidueWork {
  uint32_t roles;      // candidate backbone roles: protein bits, later nucleic bits
  uint32_t pdbIndex;   // PDB atom-name index given by a walk, a template or a cap
  int32_t resnum;      // 0: no residue yet; -1: a cap whose number is fixed later
  char resname[4];     // three characters and NUL
  char atomname[5];    // four characters and NUL, or empty
  uint8_t atomicNum;   // the atom's atomic number, 255 for anything above
  uint8_t chain;       // chain letter; 0: none
};

// The bond graph of one molecule by atom index, read once: every neighbour over every
// undeleted bond in the atom's own neighbour order.
struct KxResidueGraph {
  explicit KxResidueGraph(const KxMolBase& mol);

  unsigned Size() const { return unsigned(atoms.size()); }
  const uint32_t* NbrsBegin(unsigned idx) const { return nbrs.data() + first[idx]; }
  const uint32_t* NbrsEnd(unsigned idx) const { return nbrs.data() + first[idx + 1]; }

  std::vector<KxAtomBase*> atoms;     // by atom index; null where no atom has the index
  std::vector<uint32_t> order;        // atom indices in the molecule's atom order
  std::vector<uint32_t> first;        // start of each atom's neighbours in nbrs
  std::vector<uint32_t> nbrs;         // neighbour indices
  std::vector<uint8_t> bondOrders;    // order of the bond to each neighbour, 255 for anything above
  std::vector<uint8_t> atomicNum;     // by atom index, 255 for anything above; 0 where no atom is
  std::vector<uint32_t> heavyDegree;  // by atom index: heavy neighbours over bonds of non-zero order
};

}  // namespace KxChem

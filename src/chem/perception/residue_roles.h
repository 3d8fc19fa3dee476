// Candidate backbone roles of atoms in peptide and nucleic-acid chains, narrowed by their neighbours.
#pragma once

#include <cstdint>

#include "chem/perception/residue_work.h"

namespace KxChem {

// A role bit and the neighbours an atom in that role needs: a positive value is a role mask
// that the neighbour's roles must meet, zero or below the negated atomic number it must have
// (wild-card atoms match any).
struct KxRoleRow {
  uint32_t bit;
  unsigned count;
  int32_t specs[4];
};

struct KxRoleTable {
  const KxRoleRow* rows;
  unsigned count;
};

const KxRoleTable& KxProteinRoleTable();
const KxRoleTable& KxNucleicRoleTable();

// Initial role sets by element and heavy degree.
uint32_t KxInitialProteinRoles(unsigned atomicNum, unsigned heavyDegree, bool nitrogenNbr);
uint32_t KxInitialNucleicRoles(unsigned atomicNum, unsigned heavyDegree);

// Removes from every atom the roles whose neighbour specifications its heavy neighbours
// cannot meet one to one, until nothing changes; an atom whose roles changed has its
// neighbours examined again at once, depth first, without recursion.
void KxPropagateRoles(const KxResidueGraph& graph, KxResidueWork* work, const KxRoleTable& table);

}  // namespace KxChem

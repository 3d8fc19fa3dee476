/*
 * Ranks the atoms with a KxCanonRanker, refining before it breaks ties, and reorders the molecule
 * by the result.
 */
#include "chem/perception/canonical_order.h"

#include <vector>

#include "chem/model/mol_base.h"
#include "chem/perception/canon_ranker.h"
#include "system/iter_handle.h"

namespace KxChem {

void KxCanonicalOrderAtoms(KxMolBase& mol) {
  if (mol.NumAtoms() < 2) return;
  std::vector<KxAtomBase*> atoms;
  atoms.reserve(mol.NumAtoms());
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) atoms.push_back(*it);
  KxCanonRanker ranker(mol, 0);
  ranker.SetRankedAtoms(atoms);
  ranker.InitHCounts();
  ranker.InitRanksAndRefine();
  ranker.FreeRingShells();
  // Each atom split off triggers another refinement, until every class holds one atom.
  ranker.BreakTies(&KxCanonRanker::CompareNeighbours);
  // The molecule changes only here, once the ranking is complete.
  mol.OrderAtoms(ranker.GetRankedAtoms());
}

}  // namespace KxChem

/*
 * Reorders the atoms of a molecule so that those of one residue stand together. A strict less-than
 * test holds the rules, a three-way wrapper feeds it to the merge sort, and the sorted pointers go
 * back to the molecule as its new order.
 */
#include "chem/formats/tripos/tripos_residue_order.h"

#include <vector>

#include "chem/io/mol_writer_registry.h"
#include "chem/model/atom_base.h"
#include "chem/model/mol_base.h"
#include "chem/perception/residue_atom.h"
#include "platform/merge_sort.h"
#include "system/iter_handle.h"

namespace KxChem {

namespace {

// The sort hands over addresses of array slots, hence the double pointer. Neither side being less
// gives 0, which lets the stable sort keep input order.
int CompareAtoms(const void* a, const void* b) {
  const KxAtomBase* x = *static_cast<const KxAtomBase* const*>(a);
  const KxAtomBase* y = *static_cast<const KxAtomBase* const*>(b);
  if (KxTriposResidueLess(x, y)) return -1;
  return KxTriposResidueLess(y, x) ? 1 : 0;
}

const bool kResidueOrderRegistered =
    (KxRegisterWriteStep(KxWriteStep::TriposOrderAtomsByResidue, KxTriposOrderAtomsByResidue), true);

}  // namespace

bool KxTriposResidueLess(const KxAtomBase* a, const KxAtomBase* b) {
  const bool hasA = KxHasResidue(*a), hasB = KxHasResidue(*b);
  if (hasA != hasB) return hasA;
  if (!hasA) return false;
  const KxResidue& ra = KxAtomGetResidue(*a);
  const KxResidue& rb = KxAtomGetResidue(*b);
  // As unsigned values, negative model numbers sort after the others.
  const unsigned modelA = unsigned(ra.GetModelNumber()), modelB = unsigned(rb.GetModelNumber());
  if (modelA != modelB) return modelA < modelB;
  const std::string& chainA = ra.GetChainID();
  const std::string& chainB = rb.GetChainID();
  // The blank chain goes last although a blank is a low byte: A, B, then the blank one.
  if (chainA != chainB) {
    if (chainA == " ") return false;
    if (chainB == " ") return true;
    return chainA < chainB;
  }
  if (ra.GetResidueNumber() != rb.GetResidueNumber()) return ra.GetResidueNumber() < rb.GetResidueNumber();
  // The casts make bytes above 127 sort after ASCII whether or not char is signed.
  return static_cast<unsigned char>(ra.GetInsertCode()) < static_cast<unsigned char>(rb.GetInsertCode());
}

void KxTriposOrderAtomsByResidue(KxMolBase& mol) {
  std::vector<KxAtomBase*> atoms;
  atoms.reserve(mol.NumAtoms());
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) atoms.push_back(*it);
  if (atoms.size() < 2) return;
  KxPlatform::KxMergeSort(atoms.data(), atoms.size(), sizeof(KxAtomBase*), CompareAtoms);
  mol.OrderAtoms(atoms);
}

}  // namespace KxChem

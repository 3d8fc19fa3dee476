// The atoms of one residue, the distinct residues of a molecule, and iterator counting.
#pragma once

#include <cstdint>
#include <vector>

#include "chem/perception/residue.h"
#include "system/iter_base.h"

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// Flags of KxGetResidueAtomsImpl.
constexpr unsigned KxResidueAtomsConnected = 2;  // only atoms bonded to the start atom
constexpr unsigned KxResidueAtomsPerceived = 4;  // the caller declares residues perceived

// The atoms of the start atom's residue that are connected to it through atoms of the same
// residue, start atom first, then level by level; true when the result is not empty.
bool KxFloodFillResidue(KxAtomBase& atom, std::vector<KxAtomBase*>& out);
bool KxFloodFillResidue(const KxAtomBase& atom, std::vector<const KxAtomBase*>& out);

// Flood fills of many residues of one molecule at the cost of the atoms each visits: the
// bonds are read once into a neighbour table and the visited marks kept over the atom indexes
// from fill to fill, instead of an iterator per atom and a set per fill. Each fill gives the
// atoms KxFloodFillResidue gives, level by level, neighbours in the molecule's bond order.
// The molecule's bonds must not change while the flood is in use.
class KxResidueFlood {
 public:
  explicit KxResidueFlood(const KxMolBase& mol);
  bool Fill(KxAtomBase& atom, std::vector<KxAtomBase*>& out);

 private:
  class StampMarks;
  class GraphNbrs;
  std::vector<uint32_t> m_first;  // by atom index, where its neighbours start in m_nbrs
  std::vector<KxAtomBase*> m_nbrs;
  std::vector<unsigned> m_stamps;
  unsigned m_stamp = 0;
  bool m_failed = false;
  std::vector<KxAtomBase*> m_level, m_next;
};

// New iterators (owned by the caller) over the atoms of a residue: every atom whose record
// denotes the same residue, in atom order; with KxResidueAtomsConnected only those that the
// flood fill reaches from the residue's first atom (molecule forms) or the given atom.
KxSystem::KxIterBase<const KxAtomBase>* KxGetResidueAtomsImpl(const KxMolBase& mol,
                                                              const KxResidue& residue,
                                                              unsigned flags);
KxSystem::KxIterBase<KxAtomBase>* KxGetResidueAtomsImpl(KxMolBase& mol, const KxResidue& residue,
                                                        unsigned flags);
KxSystem::KxIterBase<const KxAtomBase>* KxGetResidueAtomsImpl(const KxAtomBase& atom,
                                                              unsigned flags);
KxSystem::KxIterBase<KxAtomBase>* KxGetResidueAtomsImpl(KxAtomBase& atom, unsigned flags);

// A new iterator over the distinct residues of the molecule, in KxResidueLess order.
KxSystem::KxIterBase<KxResidue>* KxGetResidues(const KxMolBase& mol);

// Counts the items of an owned iterator and deletes it.
template <class T>
unsigned KxCountIter(KxSystem::KxIterBase<T>* iter) {
  if (!iter) return 0;
  unsigned n = 0;
  iter->ToFirst();
  for (; iter->IsValid(); iter->Next()) ++n;
  iter->ToFirst();
  delete iter;
  return n;
}

}  // namespace KxChem

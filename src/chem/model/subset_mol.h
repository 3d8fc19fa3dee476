// Copying the part of a molecule whose atoms pass a predicate into another molecule.
#pragma once

#include <vector>

#include "chem/model/mol_base.h"

namespace KxChem {

// Clears dst and fills it with src's passing atoms and the bonds among them, src's molecule
// data, title, reaction flag, dimension, coordinates, stereo and groups. With adjustHydrogens
// each cut bond adds its order to the kept end's implicit hydrogens; else with attachments each
// cut bond ends in a new atom of atomic number 0 with map indices 1, 2, ... The maps, when
// given, have src.GetMaxAtomIdx() and src.GetMaxBondIdx() entries. dst must not be src: that
// is refused with false.
bool KxSubsetMol(KxMolBase& dst, const KxMolBase& src, const KxUnaryPredicate<KxAtomBase>& pred,
                 bool adjustHydrogens = false, bool attachments = false, KxAtomBase** atomMap = nullptr,
                 KxBondBase** bondMap = nullptr);

// Copies of parts of one molecule, each in time that follows the part rather than the whole
// molecule: for cutting a large molecule into many small pieces. The source must not change
// while the copier is in use; one copier serves one thread at a time.
class KxSubsetCopier {
 public:
  explicit KxSubsetCopier(const KxMolBase& src);

  // What KxSubsetMol(dst, src, pred) gives for a predicate that passes exactly the listed atoms
  // of src (in any order; repeats and atoms beyond src's indices are passed over).
  bool Copy(KxMolBase& dst, std::vector<KxAtomBase*> atoms);

 private:
  const KxMolBase& m_src;
  std::vector<unsigned> m_atomRank, m_bondRank;  // place in src's atom and bond order, by index
  // By src index, empty between copies.
  std::vector<KxAtomBase*> m_atomMap;
  std::vector<KxBondBase*> m_bondMap;
  std::vector<char> m_copied, m_inPart;
};

}  // namespace KxChem

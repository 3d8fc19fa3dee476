/*
 * Decides which atoms are possible stereo centres and which double bonds are possible stereo
 * bonds, and stores the answers as chiral flags. KxPerceiveChirality first sees to aromaticity,
 * rings and symmetry classes, because the atom and bond tests depend on them. The classes come
 * from a KxCanonRanker and are kept on the atoms; neighbours of equal class count as
 * interchangeable, which rules out a centre or a bond end.
 */
#include "chem/perception/chirality.h"

#include <cstring>
#include <vector>

#include "chem/model/mol_base.h"
#include "chem/model/perception_flags.h"
#include "chem/perception/aromaticity.h"
#include "chem/perception/canon_ranker.h"
#include "chem/perception/hybridisation.h"
#include "chem/perception/rings.h"
#include "platform/temp_array.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// Deuterium, a charged hydrogen or a bridging one is not plain, so =CHD passes
// KxHasNoEquivalentHydrogens while =CH2 fails.
bool IsPlainHydrogen(const KxAtomBase& atom) {
  return atom.GetAtomicNum() == 1 && atom.GetFormalCharge() == 0 && atom.GetIsotope() == 0 &&
         atom.GetValence() == 1;
}

// Test 3 of a stereo centre: hydrogens tell a centre apart only through their isotopes.
bool HasTooManyHydrogens(const KxAtomBase& atom) {
  if (atom.GetTotalHCount() < 2) return false;
  const unsigned explicitH = atom.GetExplicitHCount();
  // From two hydrogens on, only an isotope-labelled neighbour can save the atom: without hydrogen
  // neighbours there is none to find, and two implicit hydrogens are already alike.
  if (explicitH == 0 || atom.GetImplicitHCount() > 1) return true;
  for (KxIter<KxAtomBase> nbr(atom.GetAtoms()); nbr; ++nbr)
    if (nbr->GetAtomicNum() == 1 && nbr->GetIsotope() != 0) return false;
  return true;
}

bool CannotBeCentre(const KxAtomBase& atom, bool carbonOnly) {
  if (carbonOnly && !atom.IsCarbon()) return true;
  if (atom.IsHydrogen() || atom.IsAromatic() || atom.GetTotalDegree() <= 2) return true;
  if (HasTooManyHydrogens(atom)) return true;
  return KxGetHybridization(atom) != KxHybSP3;
}

// Two neighbours of one symmetry class, or a double bond on an element of the first rows.
bool HasEquivalentNbrsOrDoubleBond(const KxAtomBase& atom, unsigned char* seen, size_t seenSize) {
  // The buffer is shared by all atoms of the molecule, so the marks of the previous atom must go
  // first.
  std::memset(seen, 0, seenSize);
  for (KxIter<KxBondBase> b(atom.GetBonds()); b; ++b) {
    // Atomic numbers below 9 end here, while a double bond on sulfur or phosphorus leaves the
    // decision to the class comparison.
    if (b->GetOrder() == 2 && atom.GetAtomicNum() < 9) return true;
    const KxAtomBase* nbr = b->GetNbr(&atom);
    if (!nbr) continue;
    const unsigned cls = nbr->GetSymmetryClass();
    if (cls >= seenSize) continue;  // classes are positions among the atoms, so never here
    if (seen[cls]) return true;
    seen[cls] = 1;
  }
  return false;
}

// The two neighbours of a bond end other than its far end differ in symmetry class.
bool EndHasDistinctSubstituents(const KxAtomBase& end, const KxAtomBase& far) {
  if (end.GetDegree() <= 2) return true;
  unsigned classes[2] = {0, 0}, count = 0;
  for (KxIter<KxAtomBase> nbr(end.GetAtoms()); nbr; ++nbr) {
    if (*nbr == &far) continue;
    if (count == 2) return true;
    classes[count++] = nbr->GetSymmetryClass();
  }
  return count != 2 || classes[0] != classes[1];
}

bool IsStereoBond(const KxBondBase& bond) {
  if (bond.GetOrder() != 2) return false;
  const KxAtomBase* bgn = bond.GetBgn();
  const KxAtomBase* end = bond.GetEnd();
  if (!bgn || !end || !KxHasNoEquivalentHydrogens(*bgn) || !KxHasNoEquivalentHydrogens(*end)) return false;
  if (!EndHasDistinctSubstituents(*bgn, *end) || !EndHasDistinctSubstituents(*end, *bgn)) return false;
  // A ring bond counts only when its smallest ring has eight or more atoms, since smaller rings
  // hold the double bond cis.
  return !bond.IsInRing() || !KxBondSmallestRingAtMost(bond, 7);
}

}  // namespace

// Accepts two or three connections, an implicit hydrogen included, with at most one plain hydrogen
// and one bond of an order other than 1. For =CHR with an implicit hydrogen the count runs 1, 2, 3
// and passes; a fourth connection fails.
bool KxHasNoEquivalentHydrogens(const KxAtomBase& atom) {
  const unsigned implicitH = atom.GetImplicitHCount();
  if (implicitH > 1) return false;
  unsigned connections = implicitH;
  bool plainHydrogen = implicitH == 1;
  bool multipleBond = false;
  for (KxIter<KxBondBase> b(atom.GetBonds()); b; ++b) {
    if (connections >= 3) return false;
    ++connections;
    if (b->GetOrder() != 1) {
      if (multipleBond) return false;
      multipleBond = true;
      continue;
    }
    const KxAtomBase* nbr = b->GetNbr(&atom);
    if (!nbr || !IsPlainHydrogen(*nbr)) continue;
    if (plainHydrogen) return false;
    plainHydrogen = true;
  }
  return connections > 1;
}

bool KxPerceiveSymmetryClasses(KxMolBase& mol, bool plainHCounts, bool refineOnly) {
  if (!mol.HasAtoms()) return true;
  KxCanonRanker ranker(mol, 0);
  if (plainHCounts)
    ranker.InitHCounts();
  else
    ranker.MarkImplicitHydrogens(true, false, false);
  std::vector<KxAtomBase*> ranked;
  ranked.reserve(mol.NumAtoms());
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    it->SetSymmetryClass(0);
    // Folded hydrogens stay out of the ranking and keep class 0, which no ranked atom can get.
    if (ranker.AtomRecord(**it).mark != KxCanonFoldedHydrogen) ranked.push_back(*it);
  }
  ranker.SetRankedAtoms(ranked);
  if (refineOnly)
    ranker.RefineRanks();
  else
    ranker.InitRanks();
  unsigned cls = 0;
  for (unsigned pos = 0; pos < ranker.NumRanked(); ++pos) {
    KxAtomBase* atom = ranker.GetRankedAtom(pos);
    // A nonzero size marks the first atom of a class and the others hold 0, so sizes 2, 0, 1 give
    // classes 1, 1, 3.
    if (ranker.AtomRecord(*atom).classSize != 0) cls = pos + 1;
    atom->SetSymmetryClass(cls);
  }
  return true;
}

bool KxPerceiveChirality(KxMolBase& mol, bool carbonOnly) {
  if (mol.IsPerceived(KxPerceivedChirality)) return true;
  if (!mol.IsPerceived(KxPerceivedAromaticity)) KxAssignAromaticFlags(mol, 2, true, 0, false);
  KxPerceiveRings(mol);
  KxPerceiveSymmetryClasses(mol, false, false);
  // Set before the early return, so an empty molecule counts as perceived too.
  mol.SetPerceived(KxPerceivedChirality, true);
  if (!mol.HasAtoms()) return true;

  const size_t seenSize = static_cast<size_t>(mol.GetMaxAtomIdx()) + 1;
  KxPlatform::KxTempArray seenArray(seenSize);
  auto* seen = static_cast<unsigned char*>(seenArray.data());
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    KxAtomBase& atom = **it;
    if (CannotBeCentre(atom, carbonOnly)) {
      atom.SetChiral(false);
      continue;
    }
    if (atom.IsNitrogen() && atom.GetTotalDegree() == 3 && atom.GetTotalHCount() == 1) continue;
    atom.SetChiral(!HasEquivalentNbrsOrDoubleBond(atom, seen, seenSize));
  }
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) it->SetChiral(IsStereoBond(**it));
  return true;
}

}  // namespace KxChem

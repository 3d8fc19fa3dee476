/*
 * Ranks a molecule's atoms for SMILES writing, letting stereo values split atoms that are
 * otherwise alike. Rank collects the atoms and passes them to RankWithStereo, which refines the
 * classes by invariants, neighbours, ring shells, bond stereo and atom stereo, in that order;
 * stereo ties still left go to an ordering search, and BreakTies is the fallback. The stereo
 * comparators read the current ranks of neighbours, so they can decide nothing while the
 * neighbours they depend on are tied. Hydrogens must be marked before Rank, because the marks
 * decide which atoms take part.
 */
#include "chem/notation/canon/smi_canon_ranker.h"

#include <algorithm>
#include <set>
#include <utility>

#include "chem/model/chem_predicates.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

bool AnyAtomStereo(const KxMolBase& mol) {
  KxIter<KxAtomBase> it(mol.GetAtoms(KxHasAtomStereoSpecified(KxStereoAny)));
  return static_cast<bool>(it);
}

bool AnyBondStereo(const KxMolBase& mol) {
  KxIter<KxBondBase> it(mol.GetBonds(KxHasBondStereoSpecified(KxStereoAny)));
  return static_cast<bool>(it);
}

const KxBondBase* FirstStereoDouble(const KxAtomBase& atom) {
  for (KxIter<KxBondBase> b(atom.GetBonds()); b; ++b)
    if (b->GetOrder() == 2 && b->HasStereoSpecified(KxStereoCisTrans)) return *b;
  return nullptr;
}

}  // namespace

// The flavour bit is tested before the molecule is scanned, so stereo that is switched off costs
// no scan and counts as absent from then on.
KxSmiCanonRanker::KxSmiCanonRanker(const KxMolBase& mol, unsigned flavour)
    : KxCanonRanker(mol, flavour),
      m_hasAtomStereo((flavour & 0x8) && AnyAtomStereo(mol)),
      m_hasBondStereo((flavour & 0x10) && AnyBondStereo(mol)) {}

void KxSmiCanonRanker::Rank(unsigned flavour) {
  std::vector<KxAtomBase*> atoms;
  for (KxIter<KxAtomBase> it(GetMol().GetAtoms()); it; ++it) {
    uint8_t mark = AtomRecord(**it).mark;
    if (mark == KxCanonRankedAtom || mark == KxCanonRGroupAtom) atoms.push_back(*it);
  }
  SetRankedAtoms(atoms);
  bool resolved = RankWithStereo(flavour);
  FreeRingShells();
  // A successful search already gives every atom its own rank, so BreakTies is skipped; after a
  // failed one the ranks are unchanged and BreakTies must finish them.
  if ((!m_hasAtomStereo && !m_hasBondStereo) || resolved || !SearchStereoOrder())
    BreakTies(&KxCanonRanker::CompareNeighbours);
}

bool KxSmiCanonRanker::RankWithStereo(unsigned flavour) {
  if (NumRanked() == 0) return true;
  auto allSingle = [this] {
    for (unsigned idx = 0; idx < NumAtomRecords(); ++idx)
      if (AtomRecord(idx).classSize >= 2) return false;
    return true;
  };
  StoreRankedDegrees();
  ResetClasses();
  SortAndSplit(0, NumRanked(),
               (flavour & 0x1) ? &KxCanonRanker::CompareAtomsIsotope : &KxCanonRanker::CompareAtoms);
  // A class that one comparator leaves whole may split under the next, so all classes are flagged
  // again before each Refine.
  FlagAllClasses();
  Refine(&KxCanonRanker::CompareNeighbours);
  if (allSingle()) return true;
  FlagAllClasses();
  Refine(&KxCanonRanker::CompareRingShells);
  // Without stereo flavour bits, classes of two or more atoms may remain here; true then means
  // that plain tie-breaking is enough, not that the ranks are distinct.
  if (!(flavour & 0x18) || allSingle()) return true;
  bool result = true;
  if ((flavour & 0x10) && m_hasBondStereo) {
    FlagAllClasses();
    Refine(static_cast<Comparator>(&KxSmiCanonRanker::CompareBondStereo));
    // Read before atom stereo refines the ranks, so a bond tie found here keeps the final answer
    // false even if that later pass splits it.
    result = !HasBondStereoTies();
  }
  if (!(flavour & 0x8) || !m_hasAtomStereo) return result;
  m_stereoSeen.assign(NumAtomRecords(), 0);
  FlagAllClasses();
  Refine(static_cast<Comparator>(&KxSmiCanonRanker::CompareAtomStereo));
  // Runs even when a bond tie has already made result false, because it also sets the marks on the
  // centres.
  unsigned ties = MarkAtomStereoTies();
  m_stereoSeen = std::vector<uint8_t>();
  return ties == 0 && result;
}

bool KxSmiCanonRanker::NeighbourOrderLess(const KxAtomBase& x, const KxAtomBase& y) const {
  bool xh = x.IsHydrogen(), yh = y.IsHydrogen();
  if (xh != yh) return yh;
  return GetRank(x) > GetRank(y);
}

// Stops at the second neighbour of a rank without appending it. That rank belongs to a neighbour
// already listed, so clearing the bytes of the listed non-hydrogens undoes everything set here.
// Hydrogens bypass seen and never count as a tie.
bool KxSmiCanonRanker::CollectStereoNeighbours(const KxAtomBase& atom, std::vector<KxAtomBase*>& list,
                                               std::vector<uint8_t>& seen) const {
  for (const KxCanonNbr* n = NbrsBegin(atom.GetIdx()); n != NbrsEnd(atom.GetIdx()); ++n) {
    KxAtomBase* nbr = AtomAt(n->atom);
    if (nbr->IsHydrogen()) {
      list.push_back(nbr);
      continue;
    }
    uint8_t& byte = seen[static_cast<size_t>(RankOf(n->atom))];
    if (byte) return false;
    list.push_back(nbr);
    byte = 1;
  }
  return true;
}

bool KxSmiCanonRanker::DoubleBondReferenceAtoms(const KxBondBase& bond, std::vector<KxAtomBase*>& list) const {
  list.clear();
  auto best = [this](const KxAtomBase* end, const KxAtomBase* other, KxAtomBase*& out) {
    out = nullptr;
    for (const KxCanonNbr* n = NbrsBegin(end->GetIdx()); n != NbrsEnd(end->GetIdx()); ++n) {
      KxAtomBase* nbr = AtomAt(n->atom);
      if (nbr == other || nbr->IsHydrogen()) continue;
      if (!out) {
        out = nbr;
      } else if (GetRank(*nbr) == GetRank(*out)) {
        // Substituents ranked 4 and 7 give the one ranked 7; 4 and 4 end here, since neither can
        // be preferred. The caller's list then stays empty.
        return false;
      } else if (GetRank(*nbr) > GetRank(*out)) {
        out = nbr;
      }
    }
    return true;
  };
  const KxAtomBase* bgn = bond.GetBgn();
  const KxAtomBase* end = bond.GetEnd();
  if (!bgn || !end) return false;
  KxAtomBase* atBgn;
  KxAtomBase* atEnd;
  if (!best(bgn, end, atBgn) || !best(end, bgn, atEnd) || !atBgn || !atEnd) return false;
  list = {atBgn, atEnd};
  return true;
}

int KxSmiCanonRanker::CompareBondStereo(const KxAtomBase& a, const KxAtomBase& b) {
  if (int d = CompareNeighbours(a, b)) return d;
  const KxBondBase* ba = FirstStereoDouble(a);
  const KxBondBase* bb = FirstStereoDouble(b);
  if (!ba && !bb) return 0;
  // An atom with a stereo double bond sorts after one without.
  if (!bb) return 1;
  if (!ba) return -1;
  std::vector<KxAtomBase*> ra, rb;
  // Tied or absent reference atoms give no comparable value, so the two atoms stay in one class.
  if (!DoubleBondReferenceAtoms(*ba, ra) || !DoubleBondReferenceAtoms(*bb, rb)) return 0;
  unsigned va = ba->GetStereo(ra, KxStereoCisTrans);
  unsigned vb = bb->GetStereo(rb, KxStereoCisTrans);
  if (va == KxStereoCis && vb == KxStereoTrans) return 1;
  if (va == KxStereoTrans && vb == KxStereoCis) return -1;
  return 0;
}

int KxSmiCanonRanker::CompareAtomStereo(const KxAtomBase& a, const KxAtomBase& b) {
  if (int d = CompareNeighbours(a, b)) return d;
  bool ta = a.HasStereoSpecified(KxStereoTetra), tb = b.HasStereoSpecified(KxStereoTetra);
  if (!ta && !tb) return 0;
  if (!ta) return -1;
  if (!tb) return 1;
  // Covers a call made outside RankWithStereo, which sizes the buffer before its pass and releases
  // it afterwards.
  if (m_stereoSeen.size() < NumAtomRecords()) m_stereoSeen.assign(NumAtomRecords(), 0);
  auto value = [this](const KxAtomBase& atom, unsigned& out) {
    m_stereoList.clear();
    bool ok = CollectStereoNeighbours(atom, m_stereoList, m_stereoSeen);
    // Only the ranks just set are cleared: clearing the whole buffer per call would make a
    // refinement pass quadratic in the atom count.
    for (KxAtomBase* nbr : m_stereoList)
      if (!nbr->IsHydrogen()) m_stereoSeen[static_cast<size_t>(GetRank(*nbr))] = 0;
    if (!ok) return false;
    // A tetrahedral value belongs to one neighbour order and flips when two neighbours swap, so
    // both atoms are read in rank order: ranks 2, 8, 5 and a hydrogen become 8, 5, 2, hydrogen.
    std::stable_sort(m_stereoList.begin(), m_stereoList.end(),
                     [this](const KxAtomBase* x, const KxAtomBase* y) { return NeighbourOrderLess(*x, *y); });
    out = atom.GetStereo(m_stereoList, KxStereoTetra);
    return true;
  };
  unsigned va = 0, vb = 0;
  if (!value(a, va) || !value(b, vb)) return 0;
  if (va == KxStereoLeft && vb == KxStereoRight) return 1;
  if (va == KxStereoRight && vb == KxStereoLeft) return -1;
  return 0;
}

bool KxSmiCanonRanker::HasBondStereoTies() const {
  std::vector<const KxBondBase*> bonds;
  for (KxIter<KxBondBase> it(GetMol().GetBonds(KxHasBondStereoSpecified(KxStereoAny))); it; ++it)
    if (it->GetOrder() == 2) bonds.push_back(*it);
  std::vector<int32_t> ranks;
  for (const KxBondBase* bond : bonds) {
    for (const KxAtomBase* end : {bond->GetBgn(), bond->GetEnd()}) {
      // With a total degree of 2 or less, an end has at most one substituent besides the other
      // end, so nothing can tie.
      if (!end || end->GetTotalDegree() <= 2) continue;
      const KxAtomBase* other = bond->GetNbr(end);
      ranks.clear();
      for (const KxCanonNbr* n = NbrsBegin(end->GetIdx()); n != NbrsEnd(end->GetIdx()); ++n) {
        const KxAtomBase* nbr = AtomAt(n->atom);
        if (nbr == other || nbr->IsHydrogen()) continue;
        if (std::find(ranks.begin(), ranks.end(), RankOf(n->atom)) != ranks.end()) return true;
        ranks.push_back(RankOf(n->atom));
      }
    }
  }
  // Two stereo double bonds whose ends have the same ranks, either way round.
  std::set<std::pair<int32_t, int32_t>> ends;
  for (const KxBondBase* bond : bonds) {
    if (!bond->GetBgn() || !bond->GetEnd()) continue;
    // The smaller rank goes first, so bonds with ends ranked 3, 7 and 7, 3 both become (3, 7) and
    // the second insert reports the tie.
    int32_t r0 = GetRank(*bond->GetBgn()), r1 = GetRank(*bond->GetEnd());
    if (!ends.insert(std::minmax(r0, r1)).second) return true;
  }
  return false;
}

unsigned KxSmiCanonRanker::MarkAtomStereoTies() {
  unsigned count = 0;
  std::vector<uint8_t> seen(static_cast<size_t>(NumAtomRecords()) + 1, 0);
  std::vector<int32_t> set;
  for (KxIter<KxAtomBase> it(GetMol().GetAtoms(KxHasAtomStereoSpecified(KxStereoAny))); it; ++it) {
    bool tie = false;
    unsigned unranked = 0;
    set.clear();
    for (const KxCanonNbr* n = NbrsBegin(it->GetIdx()); n != NbrsEnd(it->GetIdx()); ++n) {
      int32_t rank = RankOf(n->atom);
      // One hydrogen of rank 0 is no tie, so it is counted apart from seen; two cannot be told
      // apart and mark the centre below.
      if (AtomAt(n->atom)->IsHydrogen() && rank == 0) {
        ++unranked;
      } else if (seen[static_cast<size_t>(rank)]) {
        tie = true;
      } else {
        seen[static_cast<size_t>(rank)] = 1;
        set.push_back(rank);
      }
    }
    // The loop above runs on after a tie so that set holds every rank it flagged; clearing just
    // those leaves seen all zero for the next centre.
    for (int32_t rank : set) seen[static_cast<size_t>(rank)] = 0;
    if (tie || unranked >= 2) {
      AtomRecord(**it).stereoMark = KxCanonStereoTie;
      ++count;
    }
  }
  return count;
}

// Aromaticity is tested first, whatever order is stored: single gives 2, aromatic 3, double 4 and
// triple 6.
unsigned KxSmiBondCode(const KxBondBase& bond) { return bond.IsAromatic() ? 3 : 2 * bond.GetOrder(); }

}  // namespace KxChem

/*
 * Walks the molecule depth-first along candidate bonds and numbers atoms and bonds in the order it
 * takes them. The order of atoms comes either from Rank or, in OrderInputAtoms, from the input;
 * both paths end in TraverseStartList, which begins a walk at each atom not reached before.
 * Traverse picks one bond at a time with PreferBond, and the atom marks and bond states record
 * what is used up, so they must be fresh when a walk starts.
 */
#include <algorithm>
#include <vector>

#include "chem/model/mol_base.h"
#include "chem/notation/canon/smi_canon_ranker.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

void KxSmiCanonRanker::RankAndTraverse(unsigned flavour) {
  Rank(flavour);
  TraverseStartList();
}

void KxSmiCanonRanker::TraverseStartList() {
  // Numbers start at 1 because the stereo marks take a bond visit below 1 as not walked.
  nextAtomVisit = 1;
  nextBondVisit = 1;
  for (unsigned pos = 0; pos < NumRanked(); ++pos) {
    KxAtomBase* atom = GetRankedAtom(pos);
    KxCanonAtom& rec = AtomRecord(*atom);
    if (rec.mark != KxCanonRankedAtom) continue;
    rec.mark = KxCanonVisitedAtom;
    rec.visit = nextAtomVisit++;
    Traverse(*atom, atom->GetIdx());
  }
}

// Replaces ranking by input order, grouped by role for a reaction. The position is written as the
// rank, so PreferBond's last test then favours the earlier input atom.
void KxSmiCanonRanker::OrderInputAtoms() {
  std::vector<KxAtomBase*> atoms;
  atoms.reserve(GetMol().NumAtoms());
  for (KxIter<KxAtomBase> it(GetMol().GetAtoms()); it; ++it) {
    uint8_t mark = AtomRecord(**it).mark;
    if (mark == KxCanonRankedAtom || mark == KxCanonRGroupAtom) atoms.push_back(*it);
  }
  if (GetMol().IsRxn())
    std::stable_sort(atoms.begin(), atoms.end(),
                     [](const KxAtomBase* a, const KxAtomBase* b) { return KxCompareReactionRoles(*a, *b) < 0; });
  SetRankedAtoms(atoms);
  for (unsigned pos = 0; pos < NumRanked(); ++pos) AtomRecord(*GetRankedAtom(pos)).rank = static_cast<int32_t>(pos);
  TraverseStartList();
}

unsigned KxSmiCanonRanker::CountVisitedNeighbours(unsigned atom) const {
  unsigned n = 0;
  for (const KxCanonNbr* nb = NbrsBegin(atom); nb != NbrsEnd(atom); ++nb)
    n += AtomRecord(nb->atom).mark == KxCanonVisitedAtom;
  return n;
}

// True when c is to be walked before b. The tests run in order: neighbour already reached, higher
// bond code, ring bond, more visited neighbours (ring bonds only), lower rank.
bool KxSmiCanonRanker::PreferBond(unsigned atom, unsigned c, unsigned b) const {
  const KxBondBase& bc = *BondAt(c);
  const KxBondBase& bb = *BondAt(b);
  const unsigned nc = bc.GetNbr(AtomAt(atom))->GetIdx();
  const unsigned nb = bb.GetNbr(AtomAt(atom))->GetIdx();
  const bool vc = AtomRecord(nc).mark != KxCanonRankedAtom;
  const bool vb = AtomRecord(nb).mark != KxCanonRankedAtom;
  if (vc != vb) return vc;
  const unsigned codeC = KxSmiBondCode(bc), codeB = KxSmiBondCode(bb);
  if (codeC != codeB) return codeC > codeB;
  const bool ringC = bc.IsInRing(), ringB = bb.IsInRing();
  if (ringC != ringB) return ringC;
  if (ringC) {
    const unsigned countC = CountVisitedNeighbours(nc), countB = CountVisitedNeighbours(nb);
    if (countC != countB) return countC > countB;
  }
  return RankOf(nc) < RankOf(nb);
}

void KxSmiCanonRanker::Traverse(KxAtomBase& /*atom*/, unsigned idx) {
  // Atoms that still had a choice left when the walk went on from them; a walk that ends goes
  // back to the latest of them, as the recursion it replaces would.
  std::vector<unsigned> pending;
  unsigned at = idx;
  for (;;) {
    int chosen = -1;
    unsigned seen = 0;
    for (const KxCanonNbr* nb = NbrsBegin(at); nb != NbrsEnd(at); ++nb) {
      if (BondRecord(nb->bond).state != KxCanonCandidateBond) continue;
      ++seen;
      if (chosen < 0 || PreferBond(at, nb->bond, static_cast<unsigned>(chosen))) chosen = static_cast<int>(nb->bond);
    }
    // A waiting atom can lose its last choice to a ring closed from elsewhere. In a three-membered
    // ring the start atom waits with one bond left, the third atom closes that bond, and the start
    // is then found empty.
    if (chosen < 0) {
      if (pending.empty()) return;
      at = pending.back();
      pending.pop_back();
      continue;
    }
    KxCanonBond& bond = BondRecord(static_cast<unsigned>(chosen));
    // The bond stops being a candidate and keeps the atom it was walked from, which
    // AssignAtomStereoMarks uses to tell children from other neighbours.
    bond.state = static_cast<int32_t>(at);
    bond.visit = nextBondVisit++;
    const unsigned next = BondAt(static_cast<unsigned>(chosen))->GetNbr(AtomAt(at))->GetIdx();
    KxCanonAtom& rec = AtomRecord(next);
    if (rec.mark != KxCanonRankedAtom) {
      // A ring closure: with no other choice the walk from here is over, else look again.
      if (seen == 1) {
        if (pending.empty()) return;
        at = pending.back();
        pending.pop_back();
      }
      continue;
    }
    rec.mark = KxCanonVisitedAtom;
    rec.visit = nextAtomVisit++;
    if (seen > 1) pending.push_back(at);
    at = next;
  }
}

}  // namespace KxChem

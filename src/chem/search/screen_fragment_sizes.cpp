/*
 * Measures the largest connected piece of a molecule or query by flooding from each unmarked atom
 * over an explicit stack, with one mark per atom index. The named molecule measures pick the atom
 * and bond conditions and keep their result per molecule. The query twins work in two steps: they
 * first mark the atoms and bonds whose expressions force the condition, then flood over those two
 * bit sets. Ring systems are not flooded here; their size is counted from labels made by the ring
 * group code.
 */
#include "chem/search/screen_fragment_sizes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "chem/model/chem_predicates.h"
#include "chem/model/query_mol.h"
#include "chem/perception/ring_predicates.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/match_target.h"
#include "chem/search/screen_kept_values.h"
#include "chem/search/screen_ring_groups.h"
#include "chem/search/screen_view_walks.h"
#include "platform/temp_array.h"
#include "system/iter_handle.h"
#include "system/predicates.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;

// Grows from start, which the caller has marked, over the explicit stack pending (empty on
// return); marks every atom it reaches, appends it to fragment when that is given, and answers
// how many it reached. view is a view of start's molecule or null.
unsigned Grow(const KxAtomBase& start, const KxMatchTargetView* view, std::vector<const KxAtomBase*>* fragment,
              std::vector<const KxAtomBase*>& pending, unsigned char* marks, unsigned size,
              const KxUnaryPredicate<KxAtomBase>& atomPred, const KxUnaryPredicate<KxBondBase>& bondPred) {
  // Counts the atoms added to start but not start itself, so a caller that wants the fragment's
  // size adds 1.
  unsigned reached = 0;
  pending.assign(1, &start);
  while (!pending.empty()) {
    const KxAtomBase* atom = pending.back();
    pending.pop_back();
    KxScreenVisitBonds(view, *atom, [&](const KxBondBase& bond, const KxAtomBase& nbr) {
      if (nbr.GetIdx() >= size || marks[nbr.GetIdx()]) return;
      // A neighbour refused here stays unmarked: the bond may be what failed, and another bond may
      // still reach the same atom.
      if (!atomPred(nbr) || !bondPred(bond)) return;
      // Marked when pushed, not when popped, so an atom that a ring reaches from two sides is
      // stacked and counted once.
      marks[nbr.GetIdx()] = 1;
      ++reached;
      if (fragment) fragment->push_back(&nbr);
      pending.push_back(&nbr);
    });
  }
  return reached;
}

// Only a definite answer counts. An open element such as [C,N] is no carbon here, which can make a
// query's measure smaller but not larger than the molecule's.
bool FixesCarbon(const KxQAtomBase& atom) {
  int32_t z = 0;
  return KxExprAnalyzeElement(atom.GetExpr(), z) == KxExprTriState::True && z == 6;
}

bool FixesAliphatic(const KxAtomBase* atom) {
  // A bond hands out its ends as plain atoms, so null and class are tested before the cast below.
  if (!atom || !atom->IsA(KxQAtomBase::KxClassId)) return false;
  bool aromatic = true;
  return KxExprAnalyzeAromatic(static_cast<const KxQAtomBase*>(atom)->GetExpr(), aromatic) == KxExprTriState::True &&
         !aromatic;
}

bool IsSingleQueryBond(const KxQBondBase& bond) {
  int32_t order = 0;
  if (KxExprAnalyzeBondOrder(bond.GetExpr(), order) == KxExprTriState::True && order == 1) return true;
  // A default SMARTS bond matches single or aromatic. Two ends fixed aliphatic rule out aromatic,
  // so both bonds of CCC pass and those of ccc do not.
  return KxExprIsDefaultEdge(bond.GetExpr()) && FixesAliphatic(bond.GetBgn()) && FixesAliphatic(bond.GetEnd());
}

}  // namespace

unsigned KxScreenGrowFragment(const KxAtomBase& start, std::vector<const KxAtomBase*>& fragment,
                              const KxUnaryPredicate<KxAtomBase>& atomPred,
                              const KxUnaryPredicate<KxBondBase>& bondPred) {
  const KxMolBase* mol = start.GetParent();
  unsigned size = mol ? mol->GetMaxAtomIdx() : 0;
  // Keeps the marks long enough for start when it has no parent molecule; the loop below does the
  // same for atoms already in the list. Null entries are passed over but still count in the
  // returned length.
  size = std::max(size, start.GetIdx() + 1);
  for (const KxAtomBase* a : fragment)
    if (a) size = std::max(size, a->GetIdx() + 1);
  std::vector<unsigned char> marks(size, 0);
  for (const KxAtomBase* a : fragment)
    if (a) marks[a->GetIdx()] = 1;
  if (!marks[start.GetIdx()]) {
    marks[start.GetIdx()] = 1;
    fragment.push_back(&start);
    std::vector<const KxAtomBase*> pending;
    Grow(start, nullptr, &fragment, pending, marks.data(), size, atomPred, bondPred);
  }
  return static_cast<unsigned>(fragment.size());
}

unsigned KxScreenLargestFragmentSize(const KxMolBase& mol, const KxUnaryPredicate<KxAtomBase>& atomPred,
                                     const KxUnaryPredicate<KxBondBase>& bondPred) {
  const unsigned size = mol.GetMaxAtomIdx();
  KxPlatform::KxTempArray scratch(size);
  auto* marks = static_cast<unsigned char*>(scratch.data());
  // The marks must be zero before the first read, or a leftover byte would hide an atom and its
  // fragment.
  std::memset(marks, 0, size);
  std::vector<const KxAtomBase*> pending;
  // Each atom is stacked at most once, so the stack does not outgrow this.
  pending.reserve(size);
  unsigned largest = 0;
  const KxMatchTargetView* view = KxFindMatchTargetView(mol);
  KxScreenVisitAtoms(mol, view, [&](const KxAtomBase& a, unsigned idx) {
    if (!atomPred(a) || idx >= size || marks[idx]) return;
    marks[idx] = 1;
    // The 1 is the start atom. For C1CC1.C1CCCC1 with carbons over any bonds, the first flood
    // gives 1 + 2 and the second 1 + 4, so the answer is 5.
    largest = std::max(largest, 1 + Grow(a, view, nullptr, pending, marks, size, atomPred, bondPred));
  });
  return largest;
}

unsigned KxScreenQueryLargestFragmentSize(const KxQMolBase& query, const KxBitVector& atoms, const KxBitVector& bonds) {
  std::vector<unsigned char> labelled(query.GetMaxAtomIdx(), 0);
  std::vector<const KxQAtomBase*> pending;
  unsigned largest = 0;
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) {
    const unsigned idx = a->GetIdx();
    if (idx >= labelled.size() || labelled[idx] || !atoms.IsBitOn(idx)) continue;
    labelled[idx] = 1;
    unsigned count = 0;
    pending.assign(1, *a);
    while (!pending.empty()) {
      const KxQAtomBase* atom = pending.back();
      pending.pop_back();
      // Counts on popping, which takes in the start atom, so nothing is added afterwards as it is
      // for Grow.
      ++count;
      for (KxIter<KxQBondBase> b(atom->GetQBonds()); b; ++b) {
        const KxAtomBase* nbr = b->GetNbr(atom);
        if (!nbr || !nbr->IsA(KxQAtomBase::KxClassId) || nbr->GetIdx() >= labelled.size()) continue;
        // Both the neighbour and the bond must be marked. In C-C=C-[#6]~N the four carbons are
        // marked but only bonds 0 and 2, so the largest piece is 2.
        if (labelled[nbr->GetIdx()] || !atoms.IsBitOn(nbr->GetIdx()) || !bonds.IsBitOn(b->GetIdx())) continue;
        labelled[nbr->GetIdx()] = 1;
        pending.push_back(static_cast<const KxQAtomBase*>(nbr));
      }
    }
    largest = std::max(largest, count);
  }
  return largest;
}

unsigned KxScreenQueryMarkCarbonAtoms(const KxQMolBase& query, KxBitVector& atoms) {
  atoms.SetSize(query.GetMaxAtomIdx());
  // The caller's vector may hold older marks, and a stray bit would count as a carbon.
  atoms.ClearBits();
  unsigned n = 0;
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a)
    if (FixesCarbon(**a) && a->GetIdx() < atoms.GetSize()) {
      atoms.SetBitOn(a->GetIdx());
      ++n;
    }
  return n;
}

unsigned KxScreenQueryMarkSingleBonds(const KxQMolBase& query, KxBitVector& bonds) {
  bonds.SetSize(query.GetMaxBondIdx());
  bonds.ClearBits();
  unsigned n = 0;
  for (KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b)
    if (IsSingleQueryBond(**b) && b->GetIdx() < bonds.GetSize()) {
      bonds.SetBitOn(b->GetIdx());
      ++n;
    }
  return n;
}

namespace {

// The molecule measures, each kept once per molecule under a target scope: every screen
// type reads them.
enum Measure : uint32_t { kCarbon, kCarbonRing, kSaturatedCarbon, kSaturated, kRingSystem, kMeasures };

template <class Find>
unsigned KeptMeasure(const KxMolBase& mol, Measure measure, Find&& find) {
  static const uint32_t first = KxScreenKeptSlots(kMeasures);
  // The slot is chosen by molecule and measure alone, so find must depend on nothing else that
  // could differ between calls.
  return KxScreenKeptValue(mol, first + measure, find);
}

}  // namespace

unsigned KxScreenCarbonFragmentSize(const KxMolBase& mol) {
  return KeptMeasure(mol, kCarbon, [&] {
    return KxScreenLargestFragmentSize(mol, KxIsCarbon(), KxSystem::KxIsTrue<KxBondBase>());
  });
}

unsigned KxScreenCarbonRingFragmentSize(const KxMolBase& mol) {
  return KeptMeasure(mol, kCarbonRing, [&] {
    // The bond condition matters as much as the atom one: biphenyl's linking bond joins two ring
    // atoms but is in no ring, so the answer is 6, not 12.
    return KxScreenLargestFragmentSize(mol, KxSystem::KxAnd<KxAtomBase>(KxIsCarbon(), KxAtomIsInRing()),
                                       KxBondIsInRing());
  });
}

unsigned KxScreenSaturatedCarbonFragmentSize(const KxMolBase& mol) {
  return KeptMeasure(mol, kSaturatedCarbon, [&] { return KxScreenLargestFragmentSize(mol, KxIsCarbon(), KxHasOrder(1)); });
}

unsigned KxScreenSaturatedFragmentSize(const KxMolBase& mol) {
  return KeptMeasure(mol, kSaturated, [&] {
    // Every atom passes, so a molecule with atoms gives at least 1 even without single bonds, as
    // O=C=O does.
    return KxScreenLargestFragmentSize(mol, KxSystem::KxIsTrue<KxAtomBase>(), KxHasOrder(1));
  });
}

unsigned KxScreenQueryCarbonFragmentSize(const KxQMolBase& query) {
  KxBitVector atoms, bonds;
  if (!KxScreenQueryMarkCarbonAtoms(query, atoms)) return 0;
  bonds.SetSize(query.GetMaxBondIdx());
  // Without bonds, size - 1 would wrap round to a huge index. The set then stays empty and a lone
  // carbon still counts as 1.
  if (bonds.GetSize()) bonds.SetRangeOn(0, bonds.GetSize() - 1);
  return KxScreenQueryLargestFragmentSize(query, atoms, bonds);
}

unsigned KxScreenQueryCarbonRingFragmentSize(const KxQMolBase& query) {
  KxBitVector atoms, bonds(query.GetMaxBondIdx());
  if (!KxScreenQueryMarkCarbonAtoms(query, atoms)) return 0;
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a)
    if (!a->IsInRing() && a->GetIdx() < atoms.GetSize()) atoms.SetBitOff(a->GetIdx());
  for (KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b)
    if (b->IsInRing() && b->GetIdx() < bonds.GetSize()) bonds.SetBitOn(b->GetIdx());
  return KxScreenQueryLargestFragmentSize(query, atoms, bonds);
}

unsigned KxScreenQuerySaturatedCarbonFragmentSize(const KxQMolBase& query) {
  KxBitVector atoms, bonds;
  // C=C ends here with 0, although each of its carbons alone would make a fragment of 1.
  if (!KxScreenQueryMarkCarbonAtoms(query, atoms) || !KxScreenQueryMarkSingleBonds(query, bonds)) return 0;
  return KxScreenQueryLargestFragmentSize(query, atoms, bonds);
}

unsigned KxScreenQuerySaturatedFragmentSize(const KxQMolBase& query) {
  KxBitVector atoms(query.GetMaxAtomIdx()), bonds;
  if (!KxScreenQueryMarkSingleBonds(query, bonds)) return 0;
  if (atoms.GetSize()) atoms.SetRangeOn(0, atoms.GetSize() - 1);
  return KxScreenQueryLargestFragmentSize(query, atoms, bonds);
}

unsigned KxScreenLargestRingSystemSize(const KxMolBase& mol) {
  return KeptMeasure(mol, kRingSystem, [&] {
    std::vector<unsigned> labels(mol.GetMaxAtomIdx(), 0);
    const unsigned systems = KxScreenLabelRingSystems(mol, labels.data());
    // Written 0u because both returns of the lambda must have the same type.
    if (!systems) return 0u;
    // Labels run from 1, with 0 for atoms outside rings, so the extra slot lets a label index its
    // count directly. Biphenyl gives 0, 6, 6 and the answer 6.
    std::vector<unsigned> sizes(systems + 1, 0);
    for (unsigned label : labels)
      if (label && label <= systems) ++sizes[label];
    return *std::max_element(sizes.begin(), sizes.end());
  });
}

}  // namespace KxChem

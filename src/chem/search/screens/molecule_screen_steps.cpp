// The screen operations of the Molecule creator and its pattern groups.
#include <vector>

#include "chem/model/query_mol.h"
#include "chem/search/screen.h"
#include "chem/search/screen_fragment_sizes.h"
#include "chem/search/screen_graph_shape.h"
#include "chem/search/screen_query_graph.h"
#include "chem/search/screen_ring_counts.h"
#include "chem/search/screen_ring_framework.h"
#include "chem/search/screen_ring_groups.h"
#include "chem/search/screen_ring_search.h"
#include "chem/search/screen_type.h"
#include "chem/search/screens/fragment_group_tests.h"
#include "chem/search/screens/molecule_screen_creator.h"
#include "chem/search/screens/screen_sides.h"

namespace KxChem {

namespace {

// H1, H2, H3 (rings with at least 1, 2, 3 heteroatoms), then N1, N2, O1, S1; the element counts
// only where some ring has a heteroatom at all.
template <class Hetero, class Element>
void RingHeteroCounts(unsigned counts[7], Hetero hetero, Element element) {
  // hetero(k) is asked with k = 1, 2, 3 and fills slots 0, 1, 2. A ring with three heteroatoms is
  // counted in all three slots.
  for (int k = 1; k <= 3; ++k) counts[k - 1] = hetero(k);
  // Slot 0 gates the element counts: with no hetero ring there is no nitrogen, oxygen or sulfur
  // ring to look for, so the slots get 0 without a search.
  counts[3] = counts[0] ? element(7, 1) : 0;
  // A ring with two nitrogens also has one, so N2 is asked only after N1 was found.
  counts[4] = counts[3] ? element(7, 2) : 0;
  counts[5] = counts[0] ? element(8, 1) : 0;
  counts[6] = counts[0] ? element(16, 1) : 0;
}

std::vector<unsigned> RingSystemLabels(const KxMolBase& mol, unsigned& count) {
  // The labelling writes through a raw pointer indexed by atom, so the vector must have its full
  // size before the call. count is the second result, and 0 there means the graph has no ring
  // system.
  std::vector<unsigned> labels(mol.GetMaxAtomIdx() + 1, 0);
  count = KxScreenLabelRingSystems(mol, labels.data());
  return labels;
}

// Entry i belongs to position 85 + i in SetLargeRingBits. The four ranges join without a gap from
// 10 to 30, so a new range needs a position of its own.
const std::vector<int> kLargeRingSizes[4] = {
    {10, 11, 12}, {13, 14, 15}, {16, 17, 18, 19}, {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}};

void AddCyclePatterns(KxScreenCyclePatterns& cycles, const KxScreenPatternList& patterns) {
  for (const auto& p : patterns) cycles.Add(*p);
}

// The generic pattern and both lists go into one set, so a single KeepCycleCounts call covers what
// SetPatternKindBits may ask about this kind.
void AddCyclePatterns(KxScreenCyclePatterns& cycles, const KxScreenPatternKind& kind) {
  cycles.Add(*kind.generic);
  AddCyclePatterns(cycles, kind.common);
  AddCyclePatterns(cycles, kind.uncommon);
}

// A molecule's counts of the cycle patterns, kept before its steps ask them; a query's graph
// keeps its searches.
template <class Side>
void KeepCycleCounts(const Side& side, const KxScreenCyclePatterns& cycles) {
  // For a query side this compiles to nothing, so callers need no test of their own.
  if constexpr (Side::kMolecule) cycles.KeepCounts(side.Graph());
}

}  // namespace

void KxMoleculeSubSearchScreenCreator::CollectCyclePatterns() {
  // The index is a contract with SetFiveRingBits and SetSixRingBits: 0 is the ring of any kind, 1
  // the aromatic one, 2 the saturated one. The pattern lists must be filled before this runs,
  // since it walks what they hold at that moment.
  const KxScreenPatternKind* five[3] = {&m_fiveRing, &m_aromaticFiveRing, &m_saturatedFiveRing};
  const KxScreenPatternKind* six[3] = {&m_sixRing, &m_aromaticSixRing, &m_saturatedSixRing};
  for (int k = 0; k < 3; ++k) {
    AddCyclePatterns(m_fiveRingCycles[k], *five[k]);
    AddCyclePatterns(m_sixRingCycles[k], *six[k]);
  }
  // The aliphatic six-rings are a plain list without a generic pattern, so they take the fourth
  // set instead of a turn in the loop.
  AddCyclePatterns(m_sixRingCycles[3], m_aliphaticSixRing);
}

void KxMoleculeSubSearchScreenCreator::SetRingHeteroBits(KxSubSearchScreen& screen, unsigned position,
                                                         const unsigned counts[7]) const {
  // Seven counts fill eight positions, because the first count is tested at two thresholds: one
  // hetero ring, then two.
  screen.SetBit(Bit(position), counts[0], 1);
  screen.SetBit(Bit(position + 1), counts[0], 2);
  // The other counts follow from position + 2. With position 60, slot 1 goes to 62, N1 in slot 3
  // to 64 and S1 in slot 6 to 67.
  for (unsigned i = 1; i < 7; ++i) screen.SetBit(Bit(position + 1 + i), counts[i], 1);
}

template <class Side>
void KxMoleculeSubSearchScreenCreator::SetFiveRingBits(KxSubSearchScreen& screen, const Side& side) const {
  // Counts have to be kept before the call that asks for them, so each KeepCycleCounts stands
  // directly ahead of its kind.
  KeepCycleCounts(side, m_fiveRingCycles[0]);
  // Aromatic and saturated five-rings are five-rings too, so a zero answer here ends the group and
  // positions 56 to 67 stay unset.
  if (!side.SetPatternKindBits(screen, m_fiveRing, Bit(54), Bit(55))) return;
  KeepCycleCounts(side, m_fiveRingCycles[1]);
  side.SetPatternKindBits(screen, m_aromaticFiveRing, Bit(56), Bit(57));
  KeepCycleCounts(side, m_fiveRingCycles[2]);
  side.SetPatternKindBits(screen, m_saturatedFiveRing, Bit(58), Bit(59));
  unsigned counts[7];
  RingHeteroCounts(
      counts, [&](int k) { return side.RingsMinHetero(5, k); },
      [&](int e, int k) { return side.RingsMinElement2(5, e, k); });
  SetRingHeteroBits(screen, 60, counts);
}

template <class Side>
void KxMoleculeSubSearchScreenCreator::SetSixRingBits(KxSubSearchScreen& screen, const Side& side) const {
  KeepCycleCounts(side, m_sixRingCycles[0]);
  // Same plan as for five-rings, over positions 68 to 81; a zero answer leaves 70 to 81 and the
  // aliphatic patterns untouched.
  if (!side.SetPatternKindBits(screen, m_sixRing, Bit(68), Bit(69))) return;
  KeepCycleCounts(side, m_sixRingCycles[1]);
  side.SetPatternKindBits(screen, m_aromaticSixRing, Bit(70), Bit(71));
  KeepCycleCounts(side, m_sixRingCycles[2]);
  side.SetPatternKindBits(screen, m_saturatedSixRing, Bit(72), Bit(73));
  KeepCycleCounts(side, m_sixRingCycles[3]);
  // These patterns are run as a list, so no position is passed here.
  KxScreenRunPatterns(screen, side.PatternTarget(), m_aliphaticSixRing);
  unsigned counts[7];
  RingHeteroCounts(
      counts, [&](int k) { return side.RingsMinHetero(6, k); },
      [&](int e, int k) { return side.RingsMinElement2(6, e, k); });
  SetRingHeteroBits(screen, 74, counts);
}

template <class Side>
void KxMoleculeSubSearchScreenCreator::SetLargeRingBits(KxSubSearchScreen& screen, const Side& side) const {
  unsigned systems = 0;
  const std::vector<unsigned> labels = RingSystemLabels(side.Graph(), systems);
  // Without a ring system neither the rings of 7 to 9 atoms nor the larger sizes can occur.
  if (systems == 0) return;
  // n = 7, 8, 9 give positions 82, 83, 84, which follow the last six-ring position, 81.
  for (int n = 7; n <= 9; ++n) screen.SetBit(Bit(75 + n), side.Rings(n), 1);
  for (unsigned i = 0; i < 4; ++i)
    screen.SetBitIf(Bit(85 + i), KxScreenHasRingSystemSizes(side.Graph(), systems, labels, kLargeRingSizes[i]));
}

template <class Side>
void KxMoleculeSubSearchScreenCreator::SetRingSubstitutionBits(KxSubSearchScreen& screen, const Side& side) const {
  unsigned bits[10];
  // The ten positions 89 to 98 are translated by Bit first, because the shared helper takes
  // finished bit numbers and knows nothing of this creator's numbering.
  for (unsigned p = 0; p < 10; ++p) bits[p] = Bit(89 + p);
  KxScreenSetRingSubstitutionKinds(screen, side, m_substitution, bits);
}

template <class Side>
void KxMoleculeSubSearchScreenCreator::FillScreen(KxSubSearchScreen& screen, const Side& side) const {
  screen.SetScreenType(GetScreenType());
  const unsigned carbon = side.CarbonFragmentSize();
  // The threshold is computed from the position: 0 to 4 ask for 8, 10, 12, 14 and 16 atoms. Moving
  // a position without changing the formula changes its meaning.
  for (unsigned p = 0; p <= 4; ++p) screen.SetBit(Bit(p), carbon, 2 * p + 8);
  const unsigned saturated = side.SaturatedCarbonFragmentSize();
  // Positions 5 to 11 ask for 4, 6 and so on up to 16 atoms.
  for (unsigned p = 5; p <= 11; ++p) screen.SetBit(Bit(p), saturated, 2 * p - 6);
  const unsigned ringCarbon = side.CarbonRingFragmentSize();
  // Positions 12 to 16 ask for 8 to 16 atoms in steps of two.
  for (unsigned p = 12; p <= 16; ++p) screen.SetBit(Bit(p), ringCarbon, 2 * p - 16);
  // A size of 0 means no ring system, and then positions 42 to 49 and both ring pattern lists are
  // skipped together.
  if (const unsigned system = KxScreenLargestRingSystemSize(side.Graph())) {
    // Thresholds 10, 12, 14, 16. The unsigned formula would wrap for a position below 37.
    for (unsigned p = 42; p <= 45; ++p) screen.SetBit(Bit(p), system, 2 * p - 74);
    const unsigned fused = KxScreenCountAtomsWith3RingBonds(side.Graph());
    // Thresholds 1, 3 and 5 for positions 46, 47 and 48.
    for (unsigned p = 46; p <= 48; ++p) screen.SetBit(Bit(p), fused, 2 * p - 91);
    screen.SetBit(Bit(49), KxScreenCountAtomsWith4RingBonds(side.Graph()), 1);
    // A molecule's answers come from its cycles at once; a query's graph keeps the searches.
    if constexpr (Side::kMolecule) {
      // Both lists go into one call here, so the molecule's cycles serve the fused ring and the
      // framework patterns alike.
      const std::vector<const KxScreenPatternList*> lists = {&m_fusedRing, &m_ringFramework};
      KxScreenRunRingFrameworkPatterns(screen, side.PatternTarget(), lists);
    } else {
      KxScreenRunPatterns(screen, side.PatternTarget(), m_fusedRing);
      KxScreenRunPatterns(screen, side.PatternTarget(), m_ringFramework);
    }
  }
  for (int n = 3; n <= 4; ++n) {
    // Three-rings use positions 50 and 51, four-rings 52 and 53; the second of each pair asks for
    // a heteroatom.
    const unsigned p = n == 3 ? 50 : 52;
    if (const unsigned rings = side.Rings(n)) {
      screen.SetBit(Bit(p), rings, 1);
      screen.SetBit(Bit(p + 1), side.RingsMinHetero(n, 1), 1);
    }
  }
  SetFiveRingBits(screen, side);
  SetSixRingBits(screen, side);
  SetLargeRingBits(screen, side);
  SetRingSubstitutionBits(screen, side);
  KxScreenRunPatterns(screen, side.PatternTarget(), m_ringExo);
  for (const auto& s : m_bondSetters) side.SetterBits(*s, screen);
  for (const auto& s : m_chargeSetters) side.SetterBits(*s, screen);
  // The single halogens are asked only when the general halide setter gave a non-zero result.
  if (side.SetterBits(*m_halideSetter, screen) != 0)
    for (const auto& s : m_halogenSetters) side.SetterBits(*s, screen);
  for (const auto& s : m_elementSetters) side.SetterBits(*s, screen);
  KxScreenSetFragmentGroups(screen, side, KxScreenColumnMolecule, m_features,
                            {&m_carbonFragment, &m_nitrogenFragment, &m_oxygenFragment, &m_sulfurFragment,
                             &m_nitrogenOxygenFragment});
  for (const auto* l : {&m_nitrogenSulfurFragment, &m_oxygenSulfurFragment, &m_phosphorusOxygenFragment,
                        &m_nitrogenOxygenSulfurFragment, &m_halideFragment})
    KxScreenRunPatterns(screen, side.PatternTarget(), *l);
  side.SetCentreGroupBits(screen, m_threeBranch, KxScreenThreeBranchCentrePattern(), m_threeBranchCommon,
                          m_threeBranchUncommon, Bit(132), Bit(133));
  side.SetCentreGroupBits(screen, m_fourBranch, KxScreenFourBranchCentrePattern(), m_fourBranchCommon,
                          m_fourBranchUncommon, Bit(134), Bit(135));
  // Static, so the pattern text is read once and the object is shared by later calls.
  static const KxScreenPattern bond("*~*");
  side.SetResidualBits(screen, bond, Bit(136), m_twoAtomCommon, Bit(137), m_twoAtomUncommon);
  // The same list is passed twice, as the group's own list and as its common list; the branch
  // groups above have separate lists for these two roles.
  side.SetCentreGroupBits(screen, m_threeAtomPath, KxScreenThreeAtomPathPattern(), m_threeAtomPath,
                          m_threeAtomUncommonPath, Bit(138), Bit(139));
  KxScreenRunPatterns(screen, side.PatternTarget(), m_fourAtomPath);
}

bool KxMoleculeSubSearchScreenCreator::SetMoleculeScreen(KxSubSearchScreen& screen, const KxMolBase& mol) const {
  // Both scopes are named locals so that they last until the screen is filled; an unnamed
  // temporary would end with its own statement.
  const KxScreenRingScope rings(mol);
  const KxScreenTargetScope facts(mol);
  FillScreen(screen, KxScreenMoleculeSide(mol));
  return screen.HasScreenType();
}

// The query's patterns test aromaticity, so they match a graph that carries what its trees fix.
bool KxMoleculeSubSearchScreenCreator::SetQueryScreen(KxSubSearchScreen& screen, const KxQMolBase& query) const {
  // A query gets the ring scope but no target scope, which SetMoleculeScreen opens for molecules.
  const KxScreenRingScope rings(query);
  FillScreen(screen, KxScreenQuerySide(query, true));
  return screen.HasScreenType();
}

}  // namespace KxChem

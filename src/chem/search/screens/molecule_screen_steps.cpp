// The screen operations of the Molecule creator and its pattern groups.
#include <vector>

#include "chem/model/query_mol.h"
#include "chem/perception/components.h"
#include "chem/search/screen.h"
#include "chem/search/screen_bridged_rings.h"
#include "chem/search/screen_fragment_sizes.h"
#include "chem/search/screen_query_graph.h"
#include "chem/search/screen_ring_counts.h"
#include "chem/search/screen_ring_groups.h"
#include "chem/search/screen_ring_search.h"
#include "chem/search/screen_type.h"
#include "chem/search/screens/fragment_group_tests.h"
#include "chem/search/screens/molecule_screen_creator.h"

namespace KxChem {

namespace {

// H1, H2, H3 (rings with at least 1, 2, 3 heteroatoms), then N1, N2, O1, S1; the element counts
// only where some ring has a heteroatom at all.
template <class Hetero, class Element>
void RingHeteroCounts(unsigned counts[7], Hetero hetero, Element element) {
  for (int k = 1; k <= 3; ++k) counts[k - 1] = hetero(k);
  counts[3] = counts[0] ? element(7, 1) : 0;
  counts[4] = counts[3] ? element(7, 2) : 0;
  counts[5] = counts[0] ? element(8, 1) : 0;
  counts[6] = counts[0] ? element(16, 1) : 0;
}

std::vector<unsigned> RingSystemLabels(const KxMolBase& mol, unsigned& count) {
  std::vector<unsigned> labels(mol.GetMaxAtomIdx() + 1, 0);
  count = KxLabelRingSystems(mol, labels.data());
  return labels;
}

const std::vector<int> kLargeRingSizes[4] = {
    {10, 11, 12}, {13, 14, 15}, {16, 17, 18, 19}, {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}};

}  // namespace

void KxMoleculeSubSearchScreenCreator::SetRingHeteroBits(KxSubSearchScreen& screen, unsigned position,
                                                         const unsigned counts[7]) const {
  screen.SetBit(Bit(position), counts[0], 1);
  screen.SetBit(Bit(position + 1), counts[0], 2);
  for (unsigned i = 1; i < 7; ++i) screen.SetBit(Bit(position + 1 + i), counts[i], 1);
}

void KxMoleculeSubSearchScreenCreator::SetFiveRingMoleculeBits(KxSubSearchScreen& screen, const KxMolBase& mol) const {
  if (!KxScreenSetPatternKindBits(screen, mol, m_fiveRing, Bit(54), Bit(55))) return;
  KxScreenSetPatternKindBits(screen, mol, m_aromaticFiveRing, Bit(56), Bit(57));
  KxScreenSetPatternKindBits(screen, mol, m_saturatedFiveRing, Bit(58), Bit(59));
  unsigned counts[7];
  RingHeteroCounts(
      counts, [&](int k) { return KxScreenCountRingsMinHetero(mol, 5, k); },
      [&](int e, int k) { return KxScreenCountRingsMinElement2(mol, 5, e, k); });
  SetRingHeteroBits(screen, 60, counts);
}

void KxMoleculeSubSearchScreenCreator::SetFiveRingQueryBits(KxSubSearchScreen& screen, const KxQMolBase& query,
                                                            const KxQMolBase& graph) const {
  if (!KxScreenSetPatternKindQueryBits(screen, graph, m_fiveRing, Bit(54), Bit(55))) return;
  KxScreenSetPatternKindQueryBits(screen, graph, m_aromaticFiveRing, Bit(56), Bit(57));
  KxScreenSetPatternKindQueryBits(screen, graph, m_saturatedFiveRing, Bit(58), Bit(59));
  unsigned counts[7];
  RingHeteroCounts(
      counts, [&](int k) { return KxScreenQueryCountRingsMinHetero(query, 5, k); },
      [&](int e, int k) { return KxScreenQueryCountRingsMinElement2(query, 5, e, k); });
  SetRingHeteroBits(screen, 60, counts);
}

void KxMoleculeSubSearchScreenCreator::SetSixRingMoleculeBits(KxSubSearchScreen& screen, const KxMolBase& mol) const {
  if (!KxScreenSetPatternKindBits(screen, mol, m_sixRing, Bit(68), Bit(69))) return;
  KxScreenSetPatternKindBits(screen, mol, m_aromaticSixRing, Bit(70), Bit(71));
  KxScreenSetPatternKindBits(screen, mol, m_saturatedSixRing, Bit(72), Bit(73));
  KxScreenRunPatterns(screen, mol, m_aliphaticSixRing);
  unsigned counts[7];
  RingHeteroCounts(
      counts, [&](int k) { return KxScreenCountRingsMinHetero(mol, 6, k); },
      [&](int e, int k) { return KxScreenCountRingsMinElement2(mol, 6, e, k); });
  SetRingHeteroBits(screen, 74, counts);
}

void KxMoleculeSubSearchScreenCreator::SetSixRingQueryBits(KxSubSearchScreen& screen, const KxQMolBase& query,
                                                           const KxQMolBase& graph) const {
  if (!KxScreenSetPatternKindQueryBits(screen, graph, m_sixRing, Bit(68), Bit(69))) return;
  KxScreenSetPatternKindQueryBits(screen, graph, m_aromaticSixRing, Bit(70), Bit(71));
  KxScreenSetPatternKindQueryBits(screen, graph, m_saturatedSixRing, Bit(72), Bit(73));
  KxScreenRunPatterns(screen, graph, m_aliphaticSixRing);
  unsigned counts[7];
  RingHeteroCounts(
      counts, [&](int k) { return KxScreenQueryCountRingsMinHetero(query, 6, k); },
      [&](int e, int k) { return KxScreenQueryCountRingsMinElement2(query, 6, e, k); });
  SetRingHeteroBits(screen, 74, counts);
}

void KxMoleculeSubSearchScreenCreator::SetLargeRingMoleculeBits(KxSubSearchScreen& screen,
                                                                const KxMolBase& mol) const {
  unsigned systems = 0;
  const std::vector<unsigned> labels = RingSystemLabels(mol, systems);
  if (systems == 0) return;
  for (int n = 7; n <= 9; ++n) screen.SetBit(Bit(75 + n), KxScreenCountRings(mol, n), 1);
  for (unsigned i = 0; i < 4; ++i)
    screen.SetBitIf(Bit(85 + i), KxScreenHasRingSystemSizes(mol, systems, labels, kLargeRingSizes[i]));
}

void KxMoleculeSubSearchScreenCreator::SetLargeRingQueryBits(KxSubSearchScreen& screen,
                                                             const KxQMolBase& query) const {
  unsigned systems = 0;
  const std::vector<unsigned> labels = RingSystemLabels(query, systems);
  if (systems == 0) return;
  for (int n = 7; n <= 9; ++n) screen.SetBit(Bit(75 + n), KxScreenQueryCountRings(query, n), 1);
  for (unsigned i = 0; i < 4; ++i)
    screen.SetBitIf(Bit(85 + i), KxScreenHasRingSystemSizes(query, systems, labels, kLargeRingSizes[i]));
}

void KxMoleculeSubSearchScreenCreator::SetRingSubstitutionMoleculeBits(KxSubSearchScreen& screen,
                                                                       const KxMolBase& mol,
                                                                       bool moleculeSide) const {
  const bool bridged = KxScreenBuildBridgedRingPatterns(mol);
  if (bridged && moleculeSide)
    for (unsigned p = 89; p <= 98; ++p) screen.SetBitIf(Bit(p), true);
  for (unsigned k = 0; k < 5; ++k) {
    const KxScreenSubstitutionKind& s = m_substitution[k];
    KxScreenSetPatternKindBits(screen, mol, s.kind, Bit(89 + 2 * k), Bit(90 + 2 * k), !bridged);
    KxScreenRunPatterns(screen, mol, s.atoms);
  }
}

void KxMoleculeSubSearchScreenCreator::SetRingSubstitutionQueryBits(KxSubSearchScreen& screen,
                                                                    const KxQMolBase& graph,
                                                                    bool moleculeSide) const {
  const bool bridged = KxScreenBuildBridgedRingPatterns(graph);
  if (bridged && moleculeSide)
    for (unsigned p = 89; p <= 98; ++p) screen.SetBitIf(Bit(p), true);
  for (unsigned k = 0; k < 5; ++k) {
    const KxScreenSubstitutionKind& s = m_substitution[k];
    KxScreenSetPatternKindQueryBits(screen, graph, s.kind, Bit(89 + 2 * k), Bit(90 + 2 * k), !bridged);
    KxScreenRunPatterns(screen, graph, s.atoms);
  }
}

void KxMoleculeSubSearchScreenCreator::SetCarbonBranchMoleculeBits(KxSubSearchScreen& screen, const KxMolBase& mol) const {
  KxScreenSetFragmentGroupMoleculeBits(screen, mol, KxScreenCarbonBranchTests, KxScreenColumnMolecule, m_features);
  KxScreenRunPatterns(screen, mol, m_carbonFragment);
}

void KxMoleculeSubSearchScreenCreator::SetCarbonBranchQueryBits(KxSubSearchScreen& screen, const KxQMolBase& query,
    const KxQMolBase& graph) const {
  KxScreenSetFragmentGroupQueryBits(screen, query, KxScreenCarbonBranchTests, KxScreenColumnMolecule, m_features);
  KxScreenRunPatterns(screen, graph, m_carbonFragment);
}

void KxMoleculeSubSearchScreenCreator::SetNitrogenFragmentMoleculeBits(KxSubSearchScreen& screen, const KxMolBase& mol) const {
  KxScreenSetFragmentGroupMoleculeBits(screen, mol, KxScreenNitrogenFragmentTests, KxScreenColumnMolecule, m_features);
  KxScreenRunPatterns(screen, mol, m_nitrogenFragment);
}

void KxMoleculeSubSearchScreenCreator::SetNitrogenFragmentQueryBits(KxSubSearchScreen& screen, const KxQMolBase& query,
    const KxQMolBase& graph) const {
  KxScreenSetFragmentGroupQueryBits(screen, query, KxScreenNitrogenFragmentTests, KxScreenColumnMolecule, m_features);
  KxScreenRunPatterns(screen, graph, m_nitrogenFragment);
}

void KxMoleculeSubSearchScreenCreator::SetOxygenFragmentMoleculeBits(KxSubSearchScreen& screen, const KxMolBase& mol) const {
  KxScreenSetFragmentGroupMoleculeBits(screen, mol, KxScreenOxygenFragmentTests, KxScreenColumnMolecule, m_features);
  KxScreenRunPatterns(screen, mol, m_oxygenFragment);
}

void KxMoleculeSubSearchScreenCreator::SetOxygenFragmentQueryBits(KxSubSearchScreen& screen, const KxQMolBase& query,
    const KxQMolBase& graph) const {
  KxScreenSetFragmentGroupQueryBits(screen, query, KxScreenOxygenFragmentTests, KxScreenColumnMolecule, m_features);
  KxScreenRunPatterns(screen, graph, m_oxygenFragment);
}

void KxMoleculeSubSearchScreenCreator::SetSulfurFragmentMoleculeBits(KxSubSearchScreen& screen, const KxMolBase& mol) const {
  KxScreenSetFragmentGroupMoleculeBits(screen, mol, KxScreenSulfurFragmentTests, KxScreenColumnMolecule, m_features);
  KxScreenRunPatterns(screen, mol, m_sulfurFragment);
}

void KxMoleculeSubSearchScreenCreator::SetSulfurFragmentQueryBits(KxSubSearchScreen& screen, const KxQMolBase& query,
    const KxQMolBase& graph) const {
  KxScreenSetFragmentGroupQueryBits(screen, query, KxScreenSulfurFragmentTests, KxScreenColumnMolecule, m_features);
  KxScreenRunPatterns(screen, graph, m_sulfurFragment);
}

void KxMoleculeSubSearchScreenCreator::SetNitrogenOxygenFragmentMoleculeBits(KxSubSearchScreen& screen, const KxMolBase& mol) const {
  KxScreenSetFragmentGroupMoleculeBits(screen, mol, KxScreenNitrogenOxygenFragmentTests, KxScreenColumnMolecule, m_features);
  KxScreenRunPatterns(screen, mol, m_nitrogenOxygenFragment);
}

void KxMoleculeSubSearchScreenCreator::SetNitrogenOxygenFragmentQueryBits(KxSubSearchScreen& screen, const KxQMolBase& query,
    const KxQMolBase& graph) const {
  KxScreenSetFragmentGroupQueryBits(screen, query, KxScreenNitrogenOxygenFragmentTests, KxScreenColumnMolecule, m_features);
  KxScreenRunPatterns(screen, graph, m_nitrogenOxygenFragment);
}

void KxMoleculeSubSearchScreenCreator::SetThreeBranchCentreMoleculeBits(KxSubSearchScreen& screen,
                                                                        const KxMolBase& mol) const {
  KxScreenSetCentreGroupMoleculeBits(screen, mol, m_threeBranch, KxScreenThreeBranchCentrePattern(),
                                     m_threeBranchCommon, m_threeBranchUncommon, Bit(132), Bit(133),
                                     KxScreenCountRings(mol, 3));
}

void KxMoleculeSubSearchScreenCreator::SetThreeBranchCentreQueryBits(KxSubSearchScreen& screen,
                                                                     const KxQMolBase& query, const KxQMolBase& graph) const {
  KxScreenSetCentreGroupQueryBits(screen, graph, m_threeBranch, KxScreenThreeBranchCentrePattern(),
                                  m_threeBranchCommon, m_threeBranchUncommon, Bit(132), Bit(133),
                                  KxScreenQueryCountRings(query, 3));
}

void KxMoleculeSubSearchScreenCreator::SetFourBranchCentreMoleculeBits(KxSubSearchScreen& screen,
                                                                       const KxMolBase& mol) const {
  KxScreenSetCentreGroupMoleculeBits(screen, mol, m_fourBranch, KxScreenFourBranchCentrePattern(),
                                     m_fourBranchCommon, m_fourBranchUncommon, Bit(134), Bit(135),
                                     KxScreenCountRings(mol, 3));
}

void KxMoleculeSubSearchScreenCreator::SetFourBranchCentreQueryBits(KxSubSearchScreen& screen,
                                                                    const KxQMolBase& query, const KxQMolBase& graph) const {
  KxScreenSetCentreGroupQueryBits(screen, graph, m_fourBranch, KxScreenFourBranchCentrePattern(),
                                  m_fourBranchCommon, m_fourBranchUncommon, Bit(134), Bit(135),
                                  KxScreenQueryCountRings(query, 3));
}

void KxMoleculeSubSearchScreenCreator::SetThreeAtomPathMoleculeBits(KxSubSearchScreen& screen, const KxMolBase& mol) const {
  KxScreenSetCentreGroupMoleculeBits(screen, mol, m_threeAtomPath, KxScreenThreeAtomPathPattern(), m_threeAtomPath,
                                     m_threeAtomUncommonPath, Bit(138), Bit(139), KxScreenCountRings(mol, 3));
}

void KxMoleculeSubSearchScreenCreator::SetThreeAtomPathQueryBits(KxSubSearchScreen& screen, const KxQMolBase& query,
                                                                 const KxQMolBase& graph) const {
  KxScreenSetCentreGroupQueryBits(screen, graph, m_threeAtomPath, KxScreenThreeAtomPathPattern(), m_threeAtomPath,
                                  m_threeAtomUncommonPath, Bit(138), Bit(139), KxScreenQueryCountRings(query, 3));
}

bool KxMoleculeSubSearchScreenCreator::SetMoleculeScreen(KxSubSearchScreen& screen, const KxMolBase& mol) const {
  const KxScreenRingScope rings(mol);
  screen.SetScreenType(GetScreenType());
  const unsigned carbon = KxScreenCarbonFragmentSize(mol);
  for (unsigned p = 0; p <= 4; ++p) screen.SetBit(Bit(p), carbon, 2 * p + 8);
  const unsigned saturated = KxScreenSaturatedCarbonFragmentSize(mol);
  for (unsigned p = 5; p <= 11; ++p) screen.SetBit(Bit(p), saturated, 2 * p - 6);
  const unsigned ringCarbon = KxScreenCarbonRingFragmentSize(mol);
  for (unsigned p = 12; p <= 16; ++p) screen.SetBit(Bit(p), ringCarbon, 2 * p - 16);
  if (const unsigned system = KxScreenLargestRingSystemSize(mol)) {
    for (unsigned p = 42; p <= 45; ++p) screen.SetBit(Bit(p), system, 2 * p - 74);
    const unsigned fused = KxScreenCountAtomsWith3RingBonds(mol);
    for (unsigned p = 46; p <= 48; ++p) screen.SetBit(Bit(p), fused, 2 * p - 91);
    screen.SetBit(Bit(49), KxScreenCountAtomsWith4RingBonds(mol), 1);
    KxScreenRunPatterns(screen, mol, m_fusedRing);
    KxScreenRunPatterns(screen, mol, m_ringFramework);
  }
  for (int n = 3; n <= 4; ++n) {
    const unsigned p = n == 3 ? 50 : 52;
    if (const unsigned rings = KxScreenCountRings(mol, n)) {
      screen.SetBit(Bit(p), rings, 1);
      screen.SetBit(Bit(p + 1), KxScreenCountRingsMinHetero(mol, n, 1), 1);
    }
  }
  SetFiveRingMoleculeBits(screen, mol);
  SetSixRingMoleculeBits(screen, mol);
  SetLargeRingMoleculeBits(screen, mol);
  SetRingSubstitutionMoleculeBits(screen, mol, true);
  KxScreenRunPatterns(screen, mol, m_ringExo);
  for (const auto& s : m_bondSetters) s->SetMoleculeBits(screen, mol);
  for (const auto& s : m_chargeSetters) s->SetMoleculeBits(screen, mol);
  if (m_halideSetter->SetMoleculeBits(screen, mol) != 0)
    for (const auto& s : m_halogenSetters) s->SetMoleculeBits(screen, mol);
  for (const auto& s : m_elementSetters) s->SetMoleculeBits(screen, mol);
  SetCarbonBranchMoleculeBits(screen, mol);
  SetNitrogenFragmentMoleculeBits(screen, mol);
  SetOxygenFragmentMoleculeBits(screen, mol);
  SetSulfurFragmentMoleculeBits(screen, mol);
  SetNitrogenOxygenFragmentMoleculeBits(screen, mol);
  for (const auto* l : {&m_nitrogenSulfurFragment, &m_oxygenSulfurFragment, &m_phosphorusOxygenFragment,
                        &m_nitrogenOxygenSulfurFragment, &m_halideFragment})
    KxScreenRunPatterns(screen, mol, *l);
  SetThreeBranchCentreMoleculeBits(screen, mol);
  SetFourBranchCentreMoleculeBits(screen, mol);
  static const KxScreenPattern bond("*~*");
  screen.SetResidualBits(mol, bond, Bit(136), m_twoAtomCommon, Bit(137), m_twoAtomUncommon);
  SetThreeAtomPathMoleculeBits(screen, mol);
  KxScreenRunPatterns(screen, mol, m_fourAtomPath);
  return screen.HasScreenType();
}

bool KxMoleculeSubSearchScreenCreator::SetQueryScreen(KxSubSearchScreen& screen, const KxQMolBase& query) const {
  const KxScreenRingScope rings(query);
  screen.SetScreenType(GetScreenType());
  const std::unique_ptr<KxQMolBase> graph = KxScreenQueryGraph(query, true);
  const unsigned carbon = KxScreenQueryCarbonFragmentSize(query);
  for (unsigned p = 0; p <= 4; ++p) screen.SetBit(Bit(p), carbon, 2 * p + 8);
  const unsigned saturated = KxScreenQuerySaturatedCarbonFragmentSize(query);
  for (unsigned p = 5; p <= 11; ++p) screen.SetBit(Bit(p), saturated, 2 * p - 6);
  const unsigned ringCarbon = KxScreenQueryCarbonRingFragmentSize(query);
  for (unsigned p = 12; p <= 16; ++p) screen.SetBit(Bit(p), ringCarbon, 2 * p - 16);
  if (const unsigned system = KxScreenLargestRingSystemSize(query)) {
    for (unsigned p = 42; p <= 45; ++p) screen.SetBit(Bit(p), system, 2 * p - 74);
    const unsigned fused = KxScreenCountAtomsWith3RingBonds(query);
    for (unsigned p = 46; p <= 48; ++p) screen.SetBit(Bit(p), fused, 2 * p - 91);
    screen.SetBit(Bit(49), KxScreenCountAtomsWith4RingBonds(query), 1);
    KxScreenRunPatterns(screen, *graph, m_fusedRing);
    KxScreenRunPatterns(screen, *graph, m_ringFramework);
  }
  for (int n = 3; n <= 4; ++n) {
    const unsigned p = n == 3 ? 50 : 52;
    if (const unsigned rings = KxScreenQueryCountRings(query, n)) {
      screen.SetBit(Bit(p), rings, 1);
      screen.SetBit(Bit(p + 1), KxScreenQueryCountRingsMinHetero(query, n, 1), 1);
    }
  }
  SetFiveRingQueryBits(screen, query, *graph);
  SetSixRingQueryBits(screen, query, *graph);
  SetLargeRingQueryBits(screen, query);
  SetRingSubstitutionQueryBits(screen, *graph, false);
  KxScreenRunPatterns(screen, *graph, m_ringExo);
  for (const auto& s : m_bondSetters) s->SetQueryBits(screen, query);
  for (const auto& s : m_chargeSetters) s->SetQueryBits(screen, query);
  if (m_halideSetter->SetQueryBits(screen, query) != 0)
    for (const auto& s : m_halogenSetters) s->SetQueryBits(screen, query);
  for (const auto& s : m_elementSetters) s->SetQueryBits(screen, query);
  SetCarbonBranchQueryBits(screen, query, *graph);
  SetNitrogenFragmentQueryBits(screen, query, *graph);
  SetOxygenFragmentQueryBits(screen, query, *graph);
  SetSulfurFragmentQueryBits(screen, query, *graph);
  SetNitrogenOxygenFragmentQueryBits(screen, query, *graph);
  for (const auto* l : {&m_nitrogenSulfurFragment, &m_oxygenSulfurFragment, &m_phosphorusOxygenFragment,
                        &m_nitrogenOxygenSulfurFragment, &m_halideFragment})
    KxScreenRunPatterns(screen, *graph, *l);
  SetThreeBranchCentreQueryBits(screen, query, *graph);
  SetFourBranchCentreQueryBits(screen, query, *graph);
  static const KxScreenPattern bond("*~*");
  screen.SetQueryResidualBits(*graph, bond, Bit(136), m_twoAtomCommon, Bit(137), m_twoAtomUncommon);
  SetThreeAtomPathQueryBits(screen, query, *graph);
  KxScreenRunPatterns(screen, *graph, m_fourAtomPath);
  return screen.HasScreenType();
}

}  // namespace KxChem

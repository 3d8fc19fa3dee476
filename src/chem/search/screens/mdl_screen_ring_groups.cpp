// The MDL creator's groups over rings: ring systems and fused rings, the three- to six-membered
// rings with their contents and ring paths, the seven- to nine-membered and the large rings,
// and how the five-, six- and seven-membered rings are substituted.
#include <vector>

#include "chem/model/chem_predicates.h"
#include "chem/perception/components.h"
#include "chem/perception/ring_predicates.h"
#include "chem/search/screen_fragment_sizes.h"
#include "chem/search/screen_ring_groups.h"
#include "chem/search/screen_ring_substitution.h"
#include "chem/search/screen_type.h"
#include "chem/search/screen_ring_search.h"
#include "chem/search/screens/mdl_screen_creator.h"
#include "chem/search/screens/screen_sides.h"

namespace KxChem {

template <class Side>
void KxMDLSubSearchScreenCreator::SetRingSystemBits(KxSubSearchScreen& screen, const Side& side) const {
  const unsigned largest = KxScreenLargestRingSystemSize(side.Graph());
  if (largest == 0) return;
  SetFeatureRun(screen, 40, 42, largest, 10, 2);
  SetFeatureRun(screen, 43, 45, KxScreenCountAtomsWith3RingBonds(side.Graph()), 1, 2);
  SetFeature(screen, 46, KxScreenCountAtomsWith4RingBonds(side.Graph()), 1);
  for (const KxScreenPatternList* list : {&m_fusedRingPatterns, &m_ringFrameworkPatterns})
    for (const auto& pattern : *list) pattern->SetBits(screen, side.PatternTarget());
}

// The ring paths of one size: each feature with its elements and bond codes.
struct KxMDLRingPath {
  int feature;
  std::vector<int> path;
};

template <class Side>
void KxMDLSubSearchScreenCreator::SetSmallRingBits(KxSubSearchScreen& screen, const Side& side, int n, int first,
                                                   const KxScreenPatternList& common) const {
  static const std::vector<KxMDLRingPath> three = {
      {2, {6, 0, 6, 0, 6, 0}}, {3, {8, 0, 6, 0, 6, 0}}, {4, {7, 0, 6, 0, 6, 0}}};
  static const std::vector<KxMDLRingPath> four = {
      {2, {6, 0, 6, 0, 6, 0, 6, 0}}, {3, {8, 0, 6, 0, 6, 0, 6, 0}}, {4, {7, 0, 6, 0, 6, 0, 6, 0}}};
  const unsigned rings = side.Rings(n);
  if (rings == 0) return;
  SetFeature(screen, first, rings, 1);
  SetFeature(screen, first + 1, side.RingsMinHetero(n, 1), 1);
  std::vector<bool> atoms;
  if (!KxScreenMarkRingsOfSize(side.Graph(), n, atoms)) return;
  for (const KxMDLRingPath& p : n == 3 ? three : four)
    screen.SetBitIf(FeatureBit(first + p.feature), side.HasRingFragmentInAtomSet(p.path, atoms));
  side.SetResidualBit(screen, FeatureBit(first + 5), rings, common);
}

template <class Side>
void KxMDLSubSearchScreenCreator::SetFiveRingBits(KxSubSearchScreen& screen, const Side& side) const {
  static const std::vector<KxMDLRingPath> paths = {
      {79, {6, 1, 6, 1, 6, 1, 6, 1, 6, 1}}, {80, {7, 1, 6, 1, 6, 1, 6, 1, 6, 1}},
      {81, {7, 1, 6, 2, 6, 1, 6, 2, 6, 1}}, {82, {6, 0, 6, 0, 6, 0, 6, 0, 6, 0}},
      {83, {7, 0, 6, 0, 6, 0, 6, 0, 6, 0}}, {84, {7, 0, 7, 0, 6, 0, 6, 0, 6, 0}},
      {85, {7, 0, 6, 0, 7, 0, 6, 0, 6, 0}}, {86, {8, 0, 6, 0, 6, 0, 6, 0, 6, 0}},
      {87, {8, 0, 6, 0, 8, 0, 6, 0, 6, 0}}, {88, {16, 0, 6, 0, 6, 0, 6, 0, 6, 0}},
      {89, {16, 0, 6, 0, 7, 0, 6, 0, 6, 0}}};
  const int type = GetScreenType()->GetTypeID();
  const unsigned rings = side.Rings(5);
  if (rings == 0) return;
  const unsigned hetero = side.RingsMinHetero(5, 1);
  const unsigned aromatic = side.FilteredRings(5, type);
  const unsigned saturated = side.SaturatedRings(5);
  SetFeatureRun(screen, 59, 60, rings, 1, 1);
  SetFeatureRun(screen, 61, 62, hetero, 1, 1);
  SetFeature(screen, 63, side.RingsMinHetero(5, 2), 1);
  SetFeature(screen, 64, side.RingsMinHetero(5, 3), 1);
  SetFeature(screen, 65, side.RingsMinCarbon(5, 4), 1);
  if (hetero > 0) {
    const unsigned nitrogen = side.RingsMinElement2(5, 7, 1);
    SetFeature(screen, 66, nitrogen, 1);
    if (nitrogen > 0) SetFeature(screen, 67, side.RingsMinElement2(5, 7, 2), 1);
    SetFeature(screen, 68, side.RingsMinElement2(5, 8, 1), 1);
    SetFeature(screen, 69, side.RingsMinElement2(5, 16, 1), 1);
  }
  SetFeature(screen, 70, aromatic, 1);
  if (aromatic > 0) {
    SetFeature(screen, 71, side.RingsExactElement(5, 7, 1, type), 1);
    SetFeature(screen, 72, side.RingsMinElement(5, 7, 1, type), 1);
    SetFeature(screen, 73, side.RingsMinElement(5, 8, 1, type), 1);
    SetFeature(screen, 74, side.RingsMinElement(5, 16, 1, type), 1);
  }
  SetFeature(screen, 75, saturated, 1);
  if (saturated > 0) {
    SetFeature(screen, 76, side.SaturatedRingsMinElement(5, 7, 1), 1);
    SetFeature(screen, 77, side.SaturatedRingsMinElement(5, 8, 1), 1);
  }
  SetFeature(screen, 78, side.CarbonRings(5), 1);
  std::vector<bool> atoms;
  if (!KxScreenMarkRingsOfSize(side.Graph(), 5, atoms)) return;
  for (const KxMDLRingPath& p : paths) screen.SetBitIf(FeatureBit(p.feature), side.HasRingFragmentInAtomSet(p.path, atoms));
  side.SetResidualBit(screen, FeatureBit(90), rings, m_fiveRingPatterns);
}

// "6-membered ring min 5 carbons" counts rings of at least four carbons, as stored screens do.
template <class Side>
void KxMDLSubSearchScreenCreator::SetSixRingBits(KxSubSearchScreen& screen, const Side& side) const {
  static const std::vector<KxMDLRingPath> paths = {
      {113, {6, 1, 6, 1, 6, 1, 6, 1, 6, 1, 6, 1}}, {114, {6, 2, 6, 1, 6, 1, 6, 1, 6, 1, 6, 1}},
      {115, {6, 2, 6, 1, 6, 2, 6, 1, 6, 1, 6, 1}}, {116, {6, 2, 6, 1, 6, 2, 6, 1, 6, 2, 6, 1}},
      {117, {7, 1, 6, 1, 6, 1, 6, 1, 6, 1, 6, 1}}, {118, {6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0}},
      {119, {7, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0}}, {120, {7, 0, 7, 0, 6, 0, 6, 0, 6, 0, 6, 0}},
      {121, {7, 0, 6, 0, 7, 0, 6, 0, 6, 0, 6, 0}}, {122, {7, 0, 6, 0, 6, 0, 7, 0, 6, 0, 6, 0}},
      {123, {8, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0}}};
  const int type = GetScreenType()->GetTypeID();
  const unsigned rings = side.Rings(6);
  if (rings == 0) return;
  const unsigned hetero = side.RingsMinHetero(6, 1);
  const unsigned aromatic = side.FilteredRings(6, type);
  const unsigned saturated = side.SaturatedRings(6);
  SetFeatureRun(screen, 91, 93, rings, 1, 1);
  SetFeatureRun(screen, 94, 95, hetero, 1, 1);
  SetFeature(screen, 96, side.RingsMinHetero(6, 2), 1);
  SetFeature(screen, 97, side.RingsMinHetero(6, 3), 1);
  SetFeature(screen, 98, side.RingsMinCarbon(6, 4), 1);
  if (hetero > 0) {
    const unsigned nitrogen = side.RingsMinElement2(6, 7, 1);
    SetFeature(screen, 99, nitrogen, 1);
    if (nitrogen > 0) SetFeature(screen, 100, side.RingsMinElement2(6, 7, 2), 1);
    SetFeature(screen, 101, side.RingsMinElement2(6, 8, 1), 1);
    SetFeature(screen, 102, side.RingsMinElement2(6, 16, 1), 1);
  }
  SetFeatureRun(screen, 103, 104, aromatic, 1, 1);
  if (aromatic > 0) {
    SetFeature(screen, 105, side.RingsMinElement(6, 7, 1, type), 1);
    SetFeature(screen, 106, side.RingsMinElement(6, 8, 1, type), 1);
    SetFeature(screen, 107, side.RingsMinElement(6, 16, 1, type), 1);
  }
  SetFeature(screen, 108, saturated, 1);
  if (saturated > 0) {
    SetFeature(screen, 109, side.SaturatedRingsMinElement(6, 7, 1), 1);
    SetFeature(screen, 110, side.SaturatedRingsMinElement(6, 8, 1), 1);
  }
  SetFeatureRun(screen, 111, 112, side.CarbonRings(6), 1, 1);
  std::vector<bool> atoms;
  if (!KxScreenMarkRingsOfSize(side.Graph(), 6, atoms)) return;
  for (const KxMDLRingPath& p : paths) screen.SetBitIf(FeatureBit(p.feature), side.HasRingFragmentInAtomSet(p.path, atoms));
  side.SetResidualBit(screen, FeatureBit(124), rings, m_sixRingPatterns);
}

template <class Side>
void KxMDLSubSearchScreenCreator::SetMediumRingBits(KxSubSearchScreen& screen, const Side& side) const {
  const int type = GetScreenType()->GetTypeID();
  for (int n = 7; n <= 9; ++n) {
    const unsigned rings = side.Rings(n);
    if (rings == 0) continue;
    const int first = 125 + 3 * (n - 7) + (n > 7 ? 2 : 0);
    SetFeature(screen, first, rings, 1);
    SetFeature(screen, first + 1, side.RingsMinHetero(n, 1), 1);
    SetFeature(screen, first + 2, side.RingsMinHetero(n, 2), 1);
    if (n == 7) {
      SetFeature(screen, 128, side.FilteredRings(7, type), 1);
      SetFeature(screen, 129, side.SaturatedRings(7), 1);
    }
  }
}

// One operation for both sides: it reads the ring flags of the graph alone.
void KxMDLSubSearchScreenCreator::SetLargeRingBits(KxSubSearchScreen& screen, const KxMolBase& mol) const {
  if (KxCountAtoms(mol, KxAtomIsInRing()) <= 9) return;
  std::vector<unsigned> systems(mol.GetMaxAtomIdx(), 0);
  const unsigned count = KxLabelRingSystems(mol, systems.data());
  if (count == 0) return;
  static const std::vector<int> sizes[] = {
      {10, 11, 12}, {13, 14, 15}, {16, 17, 18, 19}, {20, 21, 22, 23, 24}, {25, 26, 27, 28, 29, 30}};
  for (int i = 0; i < 5; ++i)
    screen.SetBitIf(FeatureBit(136 + i), KxScreenHasRingSystemSizes(mol, count, systems, sizes[i]));
}

// Features 170 and 171 ("6-membered N orto N", "N orto O") stay clear: the ortho block tests the
// ring nitrogen against carbon only, on both sides.
template <class Side>
void KxMDLSubSearchScreenCreator::SetRingSubstitutionBits(KxSubSearchScreen& screen, const Side& side) const {
  const KxMolBase& graph = side.Graph();
  std::vector<unsigned> atoms, bonds;
  if (const unsigned groups = KxScreenLabelRingGroups(graph, 5, atoms, bonds)) {
    for (int d = 1; d <= 2; ++d) {
      const int first = 141 + 8 * (d - 1);
      const unsigned pairs = KxScreenCountRingSubstitutionPairs(graph, d, 5, groups, atoms, bonds);
      SetFeatureRun(screen, first, first + 2, pairs, 1, 1);
      if (pairs == 0) continue;
      screen.SetBitIf(FeatureBit(first + 3), side.RingSubstitutionHetero(d, 5, groups, atoms, bonds));
      int f = first + 4;
      for (int e : {6, 7, 8, 16})
        screen.SetBitIf(FeatureBit(f++), side.RingSubstituentElement(d, 5, 6, e, groups, atoms, bonds));
    }
  }
  if (const unsigned groups = KxScreenLabelRingGroups(graph, 6, atoms, bonds)) {
    for (int d = 1; d <= 3; ++d) {
      const int first = 157 + 15 * (d - 1);
      const unsigned pairs = KxScreenCountRingSubstitutionPairs(graph, d, 6, groups, atoms, bonds);
      SetFeatureRun(screen, first, first + 3, pairs, 1, 1);
      if (pairs > 0) {
        screen.SetBitIf(FeatureBit(first + 4), side.RingSubstitutionHetero(d, 6, groups, atoms, bonds));
        int f = first + 5;
        for (const auto& [c, e] : {std::pair{6, 6}, {6, 7}, {6, 8}, {6, 16}, {7, 7}, {8, 8}, {7, 8}})
          screen.SetBitIf(FeatureBit(f++), side.RingSubstituentElement(d, 6, c, e, groups, atoms, bonds));
      }
      const int last = d == 1 ? 6 : 8;
      for (int e = 6; e <= last; ++e)
        screen.SetBitIf(FeatureBit(first + 12 + e - 6), side.RingSubstitutionElement(d, 6, 7, e, groups, atoms, bonds));
    }
  }
  if (const unsigned groups = KxScreenLabelRingGroups(graph, 7, atoms, bonds))
    for (int d = 1; d <= 3; ++d)
      screen.SetBitIf(FeatureBit(201 + d), KxScreenHasRingSubstitutionPair(graph, d, 7, groups, atoms, bonds));
}

#define KX_MDL_RING_GROUPS(Side)                                                                            \
  template void KxMDLSubSearchScreenCreator::SetRingSystemBits(KxSubSearchScreen&, const Side&) const;       \
  template void KxMDLSubSearchScreenCreator::SetSmallRingBits(KxSubSearchScreen&, const Side&, int, int,     \
                                                              const KxScreenPatternList&) const;             \
  template void KxMDLSubSearchScreenCreator::SetFiveRingBits(KxSubSearchScreen&, const Side&) const;         \
  template void KxMDLSubSearchScreenCreator::SetSixRingBits(KxSubSearchScreen&, const Side&) const;          \
  template void KxMDLSubSearchScreenCreator::SetMediumRingBits(KxSubSearchScreen&, const Side&) const;       \
  template void KxMDLSubSearchScreenCreator::SetRingSubstitutionBits(KxSubSearchScreen&, const Side&) const;
KX_MDL_RING_GROUPS(KxScreenMoleculeSide)
KX_MDL_RING_GROUPS(KxScreenQuerySide)
#undef KX_MDL_RING_GROUPS

}  // namespace KxChem

// How the MDL creator's five-, six- and seven-membered rings are substituted. Its groups over
// ring sizes are shared with the SMARTS creator (ring_size_groups.h).
#include <vector>

#include "chem/search/screen_ring_groups.h"
#include "chem/search/screen_ring_substitution.h"
#include "chem/search/screens/mdl_screen_creator.h"
#include "chem/search/screens/screen_sides.h"

namespace KxChem {

// Features 170 and 171 ("6-membered N orto N", "N orto O") stay clear: the ortho block tests the
// ring nitrogen against carbon only, on both sides.
template <class Side>
void KxMDLSubSearchScreenCreator::SetRingSubstitutionBits(KxSubSearchScreen& screen, const Side& side) const {
  const KxMolBase& graph = side.Graph();
  std::vector<unsigned> atoms, bonds;
  // Each size's tests share one KxScreenRingSubstitution: its groups, and each pair's distance.
  if (const unsigned groups = KxScreenLabelRingGroups(graph, 5, atoms, bonds)) {
    KxScreenRingSubstitution rings(graph, 5, groups, atoms, bonds);
    for (int d = 1; d <= 2; ++d) {
      const int first = 141 + 8 * (d - 1);
      const unsigned pairs = rings.CountPairs(d);
      SetFeatureRun(screen, first, first + 2, pairs, 1, 1);
      if (pairs == 0) continue;
      screen.SetBitIf(FeatureBit(first + 3), side.RingSubstitutionHetero(rings, d));
      int f = first + 4;
      for (int e : {6, 7, 8, 16}) screen.SetBitIf(FeatureBit(f++), side.RingSubstituentElement(rings, d, 6, e));
    }
  }
  if (const unsigned groups = KxScreenLabelRingGroups(graph, 6, atoms, bonds)) {
    KxScreenRingSubstitution rings(graph, 6, groups, atoms, bonds);
    for (int d = 1; d <= 3; ++d) {
      const int first = 157 + 15 * (d - 1);
      const unsigned pairs = rings.CountPairs(d);
      SetFeatureRun(screen, first, first + 3, pairs, 1, 1);
      if (pairs > 0) {
        screen.SetBitIf(FeatureBit(first + 4), side.RingSubstitutionHetero(rings, d));
        int f = first + 5;
        for (const auto& [c, e] : {std::pair{6, 6}, {6, 7}, {6, 8}, {6, 16}, {7, 7}, {8, 8}, {7, 8}})
          screen.SetBitIf(FeatureBit(f++), side.RingSubstituentElement(rings, d, c, e));
      }
      const int last = d == 1 ? 6 : 8;
      for (int e = 6; e <= last; ++e)
        screen.SetBitIf(FeatureBit(first + 12 + e - 6), side.RingSubstitutionElement(rings, d, 7, e));
    }
  }
  if (const unsigned groups = KxScreenLabelRingGroups(graph, 7, atoms, bonds)) {
    KxScreenRingSubstitution rings(graph, 7, groups, atoms, bonds);
    for (int d = 1; d <= 3; ++d) screen.SetBitIf(FeatureBit(201 + d), rings.HasPair(d));
  }
}

#define KX_MDL_RING_GROUPS(Side)                                                                            \
  template void KxMDLSubSearchScreenCreator::SetRingSubstitutionBits(KxSubSearchScreen&, const Side&) const;
KX_MDL_RING_GROUPS(KxScreenMoleculeSide)
KX_MDL_RING_GROUPS(KxScreenQuerySide)
#undef KX_MDL_RING_GROUPS

}  // namespace KxChem

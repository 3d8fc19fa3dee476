// The groups over fragment and ring sizes that the MDL and SMARTS creators share: the saturated
// fragment and crowded neighbourhoods, ring systems and fused rings, the three- to six-membered
// rings with their contents, ring paths and uncommon rings, the seven- to nine-membered rings
// and the large rings. Each group sets the bits that the creator's feature table (features:
// position to bit) gives its positions; where the two creators place a feature differently the
// group takes the creator's column (KxScreenCreatorColumn).
//
// A group only reads its input and the creator's constant patterns and adds bits to the screen
// it is given; several threads may run them at once on different screens.
#pragma once

#include <cstdint>
#include <vector>

#include "chem/search/screen_pattern.h"
#include "chem/search/screens/fragment_group_tests.h"

namespace KxChem {

class KxMolBase;
class KxSubSearchScreen;

using KxScreenFeatureTable = std::vector<int32_t>;

// Positions 17 to 23 from the largest saturated fragment, 26 to 39 from the atoms with crowded
// two-bond neighbourhoods. Positions 24 and 25 (radius 1) stay clear on both sides.
template <class Side>
void KxScreenSetSaturatedFragmentGroup(KxSubSearchScreen& screen, const Side& side,
                                       const KxScreenFeatureTable& features);
// Positions 40 to 46 and the fused-ring and ring-framework patterns, only when the input has a
// ring system.
template <class Side>
void KxScreenSetRingSystemGroup(KxSubSearchScreen& screen, const Side& side, const KxScreenFeatureTable& features,
                                const KxScreenPatternList& fusedRing, const KxScreenPatternList& ringFramework);
// The three- (n = 3, positions 47 to 52) or four-membered rings (n = 4, 53 to 58), common: the
// common rings of the size.
template <class Side>
void KxScreenSetSmallRingGroup(KxSubSearchScreen& screen, const Side& side, int n,
                               const KxScreenFeatureTable& features, const KxScreenPatternList& common);
template <class Side>
void KxScreenSetFiveRingGroup(KxSubSearchScreen& screen, const Side& side, KxScreenCreatorColumn column,
                              const KxScreenFeatureTable& features, const KxScreenPatternList& common, int typeId);
// "6-membered ring min 5 carbons" counts rings of at least four carbons, as stored screens do.
template <class Side>
void KxScreenSetSixRingGroup(KxSubSearchScreen& screen, const Side& side, KxScreenCreatorColumn column,
                             const KxScreenFeatureTable& features, const KxScreenPatternList& common, int typeId);
// Seven-, eight- and nine-membered rings, from the column's first position on.
template <class Side>
void KxScreenSetMediumRingGroup(KxSubSearchScreen& screen, const Side& side, KxScreenCreatorColumn column,
                                const KxScreenFeatureTable& features, int typeId);
// Ring systems with rings of 10 to 30 atoms, in five ranges. One form for both sides: it reads
// the ring flags of the graph alone.
void KxScreenSetLargeRingGroup(KxSubSearchScreen& screen, const KxMolBase& graph, KxScreenCreatorColumn column,
                               const KxScreenFeatureTable& features);

}  // namespace KxChem

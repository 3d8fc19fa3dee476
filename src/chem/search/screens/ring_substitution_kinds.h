// The five ring-substitution kinds that the Molecule and SMARTS creators build alike: five-ring
// ortho and meta, six-ring ortho, meta and para, each a generic pattern counted by thresholds,
// the substituent pairs it explains (with bits), those it only counts, its uncommon and rare
// features, and the patterns of ring atoms beside substituents.
#pragma once

#include <utility>

#include "chem/search/screens/screen_group_steps.h"

namespace KxChem {

class KxSubSearchScreenCreatorBase;

// Builds kind k (0 to 4) into kind, registering its names in the order that fixes both screen
// layouts: the generic pattern's bits, the pairs, the uncommon and the rare feature (answered as
// bits), then the ring atoms.
std::pair<int, int> KxScreenAddSubstitutionKind(KxSubSearchScreenCreatorBase& creator, KxScreenSubstitutionKind& kind,
                                                unsigned k);

}  // namespace KxChem

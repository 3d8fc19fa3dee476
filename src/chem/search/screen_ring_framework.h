// Ring-framework screen patterns (two rings of any atoms joined by a chain, "*1~*~*~*~*~1~*~*2~...")
// and fused-ring ones (two rings sharing a bond, "*1~*~*~*2~*~1~*~*~*~2"), answered together from
// the target's small cycles instead of one subgraph search each.
//
// Compiled with the ring pass, a framework pattern asks for two vertex-disjoint cycles of its ring
// sizes through ring atoms and ring bonds, joined by a path of its chain length whose inner atoms
// lie on neither cycle, both ends of the path of degree three or more; a fused pattern, every atom
// and bond of it in a ring, for two such cycles that share two atoms, bonded to each other, and no
// others. The answer below asks exactly that of the same atom and bond flags, so it sets the bits a
// search would; a target where
// the search reads the graph differently (a bond without a far atom, a bond to the atom itself,
// two bonds between one pair of atoms), or one of more than a thousand small cycles, is left to
// the search.
#pragma once

#include <string>
#include <vector>

#include "chem/search/screen_pattern.h"

namespace KxChem {

class KxMolBase;
class KxSubSearchScreen;

struct KxScreenRingFrameworkShape {
  unsigned ring1 = 0;  // atoms of the ring written first
  unsigned ring2 = 0;
  unsigned chain = 0;  // bonds from one ring to the other; 0 for rings that share a bond
};

// Whether text is a ring-framework pattern of rings of 3 to 8 atoms and a chain of 1 to 8 bonds,
// written as above (any-atom and any-bond primitives only, ring closures 1 and 2), and its shape.
bool KxScreenParseRingFramework(const std::string& text, KxScreenRingFrameworkShape& shape);

// Whether text is a fused-ring pattern of two rings of 3 to 8 atoms sharing one bond, written as
// "*1" "~*"... "~*2~*~1" "~*"... "~2" (the shared bond closes the first ring), and its shape.
bool KxScreenParseFusedRings(const std::string& text, KxScreenRingFrameworkShape& shape);

// The patterns' bits on a molecule, as KxScreenRunPatterns sets them list by list: the
// ring-framework and fused-ring patterns with one bit from the target's cycles, every other
// pattern (and all of them on a target left to the search) by its own search.
void KxScreenRunRingFrameworkPatterns(KxSubSearchScreen& screen, const KxMolBase& mol,
                                      const std::vector<const KxScreenPatternList*>& lists);
void KxScreenRunRingFrameworkPatterns(KxSubSearchScreen& screen, const KxMolBase& mol,
                                      const KxScreenPatternList& patterns);

}  // namespace KxChem

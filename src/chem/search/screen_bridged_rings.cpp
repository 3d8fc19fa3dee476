#include "chem/search/screen_bridged_rings.h"

#include <array>

#include "chem/model/chem_predicates.h"
#include "chem/search/screen_pattern.h"
#include "chem/search/screen_predicates.h"

namespace KxChem {
namespace {

// Two bridgeheads joined by three bridges of the sizes noted, any elements and bonds.
const std::array<KxScreenPattern, 6>& BridgedSkeletons() {
  static const std::array<KxScreenPattern, 6> patterns = {
      KxScreenPattern("*1~*~*~2~*~*~*~1~*~2"),          // 2, 2, 1
      KxScreenPattern("*1~*2~*~*(~*~2)~*~*1"),          // 3, 1, 1
      KxScreenPattern("*1~*~*~2*~*~1~*~2"),             // 2, 1, 1
      KxScreenPattern("*1~*~*~2~*~*~*~1~*~*~2"),        // 2, 2, 2
      KxScreenPattern("*1~*~*~2~*~*~*(~*~1)~*~2"),      // 3, 2, 1
      KxScreenPattern("*1~*~*~*~~2*~*~*~*(~*~1)~*~2"),  // 4, 3, 1
  };
  return patterns;
}

}  // namespace

bool KxScreenBuildBridgedRingPatterns(const KxMolBase& mol) {
  const auto& patterns = BridgedSkeletons();
  if (KxCountAtoms(mol, KxHighDegreeRingAtom()) > 0) return true;
  for (const KxScreenPattern& p : patterns)
    if (p.HasMatch(mol)) return true;
  return false;
}

}  // namespace KxChem

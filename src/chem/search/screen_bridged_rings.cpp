/*
 * Decides whether a molecule has a bridged ring system, trying the cheaper evidence before pattern
 * searches. An atom count can settle the answer at once; otherwise the skeletons are searched in
 * turn until one matches. The cycle walk of the molecule, when there is one, rules out skeletons
 * that need a pair of atoms joined by three paths. The skeletons themselves are analysed by the
 * same kind of walk when first built, and the answer goes through the kept-value store.
 */
#include "chem/search/screen_bridged_rings.h"

#include <array>

#include "chem/model/chem_predicates.h"
#include "chem/model/query_mol.h"
#include "chem/search/match_target.h"
#include "chem/search/screen_kept_values.h"
#include "chem/search/screen_pattern.h"
#include "chem/search/screen_predicates.h"
#include "chem/search/screen_ring_cycles.h"
#include "chem/search/screen_ring_search.h"
#include "chem/search/sub_search.h"

namespace KxChem {
namespace {

constexpr const char* kSkeletons[] = {
    "*1~*~*~2~*~*~*~1~*~2",          // 2, 2, 1
    "*1~*2~*~*(~*~2)~*~*1",          // 3, 1, 1
    "*1~*~*~2*~*~1~*~2",             // 2, 1, 1
    "*1~*~*~2~*~*~*~1~*~*~2",        // 2, 2, 2
    "*1~*~*~2~*~*~*(~*~1)~*~2",      // 3, 2, 1
    "*1~*~*~*~~2*~*~*~*(~*~1)~*~2",  // 4, 3, 1
};
constexpr size_t kSkeletonCount = std::size(kSkeletons);

// Two bridgeheads joined by three bridges of the sizes noted, any elements and bonds; and for
// each, whether its own graph has two atoms joined by three paths with inner atoms, so that it
// cannot match a target without such a pair.
struct Skeletons {
  std::array<KxScreenPattern, kSkeletonCount> patterns = {
      KxScreenPattern(kSkeletons[0]), KxScreenPattern(kSkeletons[1]), KxScreenPattern(kSkeletons[2]),
      KxScreenPattern(kSkeletons[3]), KxScreenPattern(kSkeletons[4]), KxScreenPattern(kSkeletons[5])};
  // False until proven, and false only means that the skeleton is always searched.
  std::array<bool, kSkeletonCount> threePaths{};

  Skeletons() {
    for (size_t i = 0; i < kSkeletonCount; ++i) {
      KxDefaultQMol graph;
      // A skeleton whose graph does not parse here keeps its false flag, so it is never skipped on
      // the strength of a walk.
      if (!KxParseRegisteredSmarts(graph, kSkeletons[i], 3)) continue;
      const KxMatchTargetView view(graph);
      const KxScreenCycleWalk walk(view, nullptr, nullptr);
      threePaths[i] = walk.Regular() && walk.HasThreePathPair();
    }
  }
};

const Skeletons& BridgedSkeletons() {
  static const Skeletons skeletons;
  return skeletons;
}

bool HasBridgedSkeleton(const KxMolBase& mol) {
  const Skeletons& skeletons = BridgedSkeletons();
  if (KxCountAtoms(mol, KxHighDegreeRingAtom()) > 0) return true;
  const KxScreenCycleWalk* walk = KxScreenFindCycleWalk(mol);
  // Skipping needs a regular walk that found no such pair. With no walk or an irregular one this
  // is false, and every skeleton may be searched.
  const bool noThreePaths = walk && walk->Regular() && !walk->HasThreePathPair();
  for (size_t i = 0; i < kSkeletonCount; ++i)
    if (!(noThreePaths && skeletons.threePaths[i]) && skeletons.patterns[i].HasMatch(mol)) return true;
  return false;
}

}  // namespace

bool KxScreenBuildBridgedRingPatterns(const KxMolBase& mol) {
  // The slot is reserved once per process, so every call for a molecule asks for the same kept
  // value.
  static const uint32_t slot = KxScreenKeptSlots(1);
  return KxScreenKeptValue(mol, slot, [&] { return unsigned(HasBridgedSkeleton(mol)); }) != 0;
}

}  // namespace KxChem

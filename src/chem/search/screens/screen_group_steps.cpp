/*
 * Turns pattern matches into screen bits, with one form for molecules and one for queries. A
 * pattern kind goes through its generic pattern, then its common list, and a residual test judges
 * what the lists leave unexplained. Molecule forms run that test first so that later steps can
 * reuse its counts, while query forms run it last.
 */
#include "chem/search/screens/screen_group_steps.h"

#include "chem/model/query_mol.h"
#include "chem/search/screen.h"
#include "chem/search/screen_query_parts.h"

namespace KxChem {

// For example, 3, 2, 1 gives "3 min neighbors (radius 2) (1X)". The text is the feature's name, so
// changing it renames the feature.
std::string KxScreenFeatureName(unsigned a, unsigned b, unsigned c) {
  return std::to_string(a) + " min neighbors (radius " + std::to_string(b) + ") (" + std::to_string(c) + "X)";
}

// With total 5, counts of 3 and 1 add up to 4 and set the bit, while 3 and 2 leave it alone. An
// empty list sets it for any total above 0; a total of 0 never does.
void KxScreenSetResidualBit(KxSubSearchScreen& screen, const KxMolBase& mol, unsigned bit, unsigned total,
                            const KxScreenPatternList& patterns) {
  unsigned sum = 0;
  for (const auto& p : patterns) sum += p->CountUniqueMatches(mol);
  screen.SetBitIf(bit, sum < total);
}

void KxScreenQuerySetResidualBit(KxSubSearchScreen& screen, const KxQMolBase& query, unsigned bit, unsigned total,
                                 const KxScreenPatternList& patterns) {
  // An atom without a fixed element may match several kinds, so a low count would not prove that
  // something uncommon is present.
  if (KxQueryHasUndefinedElement(query)) return;
  unsigned sum = 0;
  for (const auto& p : patterns) sum += p->CountDefinedMatches(query);
  screen.SetBitIf(bit, sum < total);
}

void KxScreenRunPatterns(KxSubSearchScreen& screen, const KxMolBase& graph, const KxScreenPatternList& patterns) {
  for (const auto& p : patterns) p->SetBits(screen, graph);
}

bool KxScreenSetPatternKindBits(KxSubSearchScreen& screen, const KxMolBase& mol, const KxScreenPatternKind& kind,
                                unsigned uncommonBit, unsigned rareBit, bool residual) {
  // The residual's whole counts first: under a target scope the bits below read them back
  // instead of searching again. Without a match of the generic pattern it sets nothing.
  if (residual) screen.SetResidualBits(mol, *kind.generic, uncommonBit, kind.common, rareBit, kind.uncommon);
  // The common list is skipped when the generic pattern finds nothing, so the caller's false also
  // means that no common bit was added.
  if (!kind.generic->SetBits(screen, mol)) return false;
  KxScreenRunPatterns(screen, mol, kind.common);
  return true;
}

bool KxScreenSetPatternKindQueryBits(KxSubSearchScreen& screen, const KxQMolBase& graph,
                                     const KxScreenPatternKind& kind, unsigned uncommonBit, unsigned rareBit,
                                     bool residual) {
  if (!kind.generic->SetBits(screen, graph)) return false;
  KxScreenRunPatterns(screen, graph, kind.common);
  // Reached only after a generic match, so a query without one asks for neither residual bit.
  if (residual) screen.SetQueryResidualBits(graph, *kind.generic, uncommonBit, kind.common, rareBit, kind.uncommon);
  return true;
}

// The static is built once, on the first call, even when threads race for it; every caller then
// shares the same object.
const KxScreenPatternBase& KxScreenThreeBranchCentrePattern() {
  static const KxScreenPattern pattern("*(~*)(~*)~*");
  return pattern;
}

const KxScreenPatternBase& KxScreenFourBranchCentrePattern() {
  static const KxScreenPattern pattern("*(~*)(~*)(~*)~*");
  return pattern;
}

const KxScreenPatternBase& KxScreenThreeAtomPathPattern() {
  static const KxScreenPattern pattern("*~*~*");
  return pattern;
}

void KxScreenSetCentreGroupMoleculeBits(KxSubSearchScreen& screen, const KxMolBase& mol, const KxScreenPatternList& run,
                                        const KxScreenPatternBase& generic, const KxScreenPatternList& common,
                                        const KxScreenPatternList& uncommon, unsigned uncommonBit, unsigned rareBit,
                                        unsigned threeRings) {
  // The residual's whole counts first, which the run reads back under a target scope.
  if (threeRings == 0) {
    screen.SetResidualBits(mol, generic, uncommonBit, common, rareBit, uncommon);
  } else {
    // Setting both bits claims the most a molecule can, so a query that asks for either is not
    // ruled out by them.
    screen.SetBitIf(uncommonBit, true);
    screen.SetBitIf(rareBit, true);
  }
  KxScreenRunPatterns(screen, mol, run);
}

void KxScreenSetCentreGroupQueryBits(KxSubSearchScreen& screen, const KxQMolBase& graph, const KxScreenPatternList& run,
                                     const KxScreenPatternBase& generic, const KxScreenPatternList& common,
                                     const KxScreenPatternList& uncommon, unsigned uncommonBit, unsigned rareBit,
                                     unsigned threeRings) {
  // The run list is matched whatever threeRings is; only the residual depends on it.
  KxScreenRunPatterns(screen, graph, run);
  if (threeRings == 0) screen.SetQueryResidualBits(graph, generic, uncommonBit, common, rareBit, uncommon);
}

}  // namespace KxChem

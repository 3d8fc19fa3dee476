// Steps that the screen creators' pattern groups share: the residual tests of a pattern kind,
// the runs of pattern lists, the naming of neighbourhood features, and the private query graph
// on which a query's screen patterns are matched. The Molecule, MDL and SMARTS creators run
// their groups through these, each with its own feature bits.
//
// Everything here reads the creator's constant patterns and only adds bits to the screen it is
// given; several threads may run the steps at once on different screens.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "chem/search/screen_pattern.h"
#include "chem/search/screen_setter_base.h"

namespace KxChem {

class KxMolBase;
class KxQMolBase;
class KxSubSearchScreen;

using KxScreenSetterList = std::vector<std::unique_ptr<KxScreenSetterBase>>;

// "a min neighbors (radius b) (cX)".
std::string KxScreenFeatureName(unsigned a, unsigned b, unsigned c);

// Sets bit when the unique matches of the patterns add up to less than total. The query form
// counts only matches through atoms that fix their element, and sets nothing for a query with
// an atom that does not.
void KxScreenSetResidualBit(KxSubSearchScreen& screen, const KxMolBase& mol, unsigned bit, unsigned total,
                            const KxScreenPatternList& patterns);
void KxScreenQuerySetResidualBit(KxSubSearchScreen& screen, const KxQMolBase& query, unsigned bit, unsigned total,
                                 const KxScreenPatternList& patterns);

// Runs every pattern of the list on the graph (a molecule, or the pattern graph of a query).
void KxScreenRunPatterns(KxSubSearchScreen& screen, const KxMolBase& graph, const KxScreenPatternList& patterns);

// One kind of ring or substituted ring: a generic pattern with a bit per count threshold, the
// common kinds, each with a bit of its own, and the uncommon kinds, which only count.
struct KxScreenPatternKind {
  std::unique_ptr<KxScreenPatternBase> generic;
  KxScreenPatternList common;
  KxScreenPatternList uncommon;
};

// A ring-substitution kind: its pattern kind and the patterns of ring atoms beside substituted
// ones.
struct KxScreenSubstitutionKind {
  KxScreenPatternKind kind;
  KxScreenPatternList atoms;
};

// The generic pattern's bits; when it matches, the common kinds' bits and, with residual, the
// uncommon bit when the common kinds leave some generic match unexplained and the rare bit when
// the uncommon kinds do too. Answers whether the generic pattern matched. The query form
// matches on the pattern graph and judges the residuals by matches through atoms that fix their
// element.
bool KxScreenSetPatternKindBits(KxSubSearchScreen& screen, const KxMolBase& mol, const KxScreenPatternKind& kind,
                                unsigned uncommonBit, unsigned rareBit, bool residual = true);
bool KxScreenSetPatternKindQueryBits(KxSubSearchScreen& screen, const KxQMolBase& graph,
                                     const KxScreenPatternKind& kind, unsigned uncommonBit, unsigned rareBit,
                                     bool residual = true);

// The generic patterns of the branch-centre and three-atom-path groups, one per process for all
// creators: "*(~*)(~*)~*", "*(~*)(~*)(~*)~*" and "*~*~*".
const KxScreenPatternBase& KxScreenThreeBranchCentrePattern();
const KxScreenPatternBase& KxScreenFourBranchCentrePattern();
const KxScreenPatternBase& KxScreenThreeAtomPathPattern();

// A branch-centre or three-atom-path group: the bits of the run list, then the residual of the
// generic pattern against the common and the uncommon list. An input with a three-membered ring
// (threeRings not 0), whose centres and paths the ring bends back on themselves, skips the
// residual: a molecule sets both bits, a query neither.
void KxScreenSetCentreGroupMoleculeBits(KxSubSearchScreen& screen, const KxMolBase& mol, const KxScreenPatternList& run,
                                        const KxScreenPatternBase& generic, const KxScreenPatternList& common,
                                        const KxScreenPatternList& uncommon, unsigned uncommonBit, unsigned rareBit,
                                        unsigned threeRings);
void KxScreenSetCentreGroupQueryBits(KxSubSearchScreen& screen, const KxQMolBase& graph, const KxScreenPatternList& run,
                                     const KxScreenPatternBase& generic, const KxScreenPatternList& common,
                                     const KxScreenPatternList& uncommon, unsigned uncommonBit, unsigned rareBit,
                                     unsigned threeRings);

}  // namespace KxChem

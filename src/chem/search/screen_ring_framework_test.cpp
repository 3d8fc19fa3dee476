// Ring-framework and fused-ring patterns answered from cycles: the shapes read from texts, and the
// bits set against those of the patterns' own searches on molecules where the two can part: fused,
// spiro, bridged and caged rings, rings sharing atoms that are not bonded, macrocycles, chains
// through a third ring, branches, explicit hydrogens and a target the shortcut leaves to the
// search.
#include "chem/search/screen_ring_framework.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "chem/model/atom_base.h"
#include "chem/search/match_target.h"
#include "chem/search/screen_test_util.h"

namespace KxChemTest {
namespace screen_ring_framework_test {

TEST(ScreenRingFramework, ShapesFromTexts) {
  struct Case {
    const char* text;
    bool framework;
    unsigned ring1 = 0, ring2 = 0, chain = 0;
  };
  const Case cases[] = {
      {"*1~*~*~*~*~1~*2~*~*~*~*~2", true, 5, 5, 1},
      {"*1~*~*~*~*~1~*~*~*~*2~*~*~*~*~*~2", true, 5, 6, 4},
      {"*1~*~*~*~*~*~1~*~*~*~*~*2~*~*~*~*~*~2", true, 6, 6, 5},
      {"*1~*~*~1~*~*~*~*~*~*~*~*2~*~*~*~*~*~*~*~2", true, 3, 8, 8},
      {"*1~*~1~*2~*~*~2", false},                      // a two-atom ring
      {"*1~*~*~1~*~*~*~*~*~*~*~*~*2~*~*~2", false},    // a chain of nine bonds
      {"*1~*~*~*~*~1~*2~*~*~*~*~2C", false},           // something after the second ring
      {"*1-*~*~*~*~1~*2~*~*~*~*~2", false},            // a bond that is not any-bond
      {"*1~*~*~*~*~1~[#6]2~*~*~*~*~2", false},         // an atom that is not any-atom
      {"*1~*~*~*2~*~1~*~*~*~2", false},                // fused rings
      {"*1~*~*~*~*~1", false},
      {"", false},
  };
  for (const Case& c : cases) {
    KxScreenRingFrameworkShape shape;
    ASSERT_EQ(KxScreenParseRingFramework(c.text, shape), c.framework) << c.text;
    if (!c.framework) continue;
    EXPECT_EQ(shape.ring1, c.ring1) << c.text;
    EXPECT_EQ(shape.ring2, c.ring2) << c.text;
    EXPECT_EQ(shape.chain, c.chain) << c.text;
  }
}

TEST(ScreenRingFramework, FusedShapesFromTexts) {
  struct Case {
    const char* text;
    bool fused;
    unsigned ring1 = 0, ring2 = 0;
  };
  const Case cases[] = {
      {"*1~*~*~*2~*~1~*~*~*~2", true, 5, 5},
      {"*1~*~*~*2~*~1~*~*~*~*~*~2", true, 5, 7},
      {"*1~*~*~*~*2~*~1~*~*~*~*~*~2", true, 6, 7},
      {"*1~*2~*~1~*~2", true, 3, 3},
      {"*1~*~*~*~*~*~*2~*~1~*~*~*~*~*~*~2", true, 8, 8},
      {"*1~*~*~*~*~*~*~*2~*~1~*~*~2", false},       // a ring of nine atoms
      {"*1~*~*~*2~*~*~1~*~*~*~2", false},           // rings sharing two bonds
      {"*1~*~*~*2~*~1~*~*~*~2C", false},            // something after the second ring
      {"*1~*~*~*2~*~1~*~*~*2", false},              // a closure that is not any-bond
      {"*1~*~*~[#6]2~*~1~*~*~*~2", false},          // an atom that is not any-atom
      {"*1~*~*~*~*~1~*2~*~*~*~*~2", false},         // a ring framework
      {"*1~*~*~*~*~1", false},
      {"", false},
  };
  for (const Case& c : cases) {
    KxScreenRingFrameworkShape shape;
    ASSERT_EQ(KxScreenParseFusedRings(c.text, shape), c.fused) << c.text;
    if (!c.fused) continue;
    EXPECT_EQ(shape.ring1, c.ring1) << c.text;
    EXPECT_EQ(shape.ring2, c.ring2) << c.text;
    EXPECT_EQ(shape.chain, 0u) << c.text;
  }
}

std::string FusedText(unsigned ring1, unsigned ring2) {
  std::string text = "*1";
  for (unsigned i = 3; i < ring1; ++i) text += "~*";
  text += "~*2~*~1";
  for (unsigned i = 2; i < ring2; ++i) text += "~*";
  return text + "~2";
}

std::string FrameworkText(unsigned ring1, unsigned chain, unsigned ring2) {
  std::string text = "*1";
  for (unsigned i = 1; i < ring1; ++i) text += "~*";
  text += "~1";
  for (unsigned i = 1; i < chain; ++i) text += "~*";
  text += "~*2";
  for (unsigned i = 1; i < ring2; ++i) text += "~*";
  return text + "~2";
}

// The creators' shapes (five- and six-rings, chains of one to five bonds), then small and large
// rings, the larger ring first, long chains, the fused rings of the creators and others, and one
// pattern of another kind; pattern i sets bit i.
std::vector<std::string> Texts() {
  std::vector<std::string> texts;
  for (const auto& [ring1, ring2] : {std::pair{5u, 5u}, {5u, 6u}, {6u, 6u}})
    for (unsigned chain = 1; chain <= 5; ++chain) texts.push_back(FrameworkText(ring1, chain, ring2));
  for (const auto& [ring1, chain, ring2] :
       {std::tuple{3u, 1u, 4u}, {3u, 2u, 3u}, {6u, 2u, 5u}, {7u, 6u, 8u}, {4u, 8u, 4u}, {8u, 2u, 8u}})
    texts.push_back(FrameworkText(ring1, chain, ring2));
  for (const auto& [ring1, ring2] :
       {std::pair{5u, 5u}, {5u, 7u}, {6u, 7u}, {6u, 6u}, {3u, 3u}, {3u, 4u}, {3u, 5u}, {4u, 4u}, {4u, 6u}, {7u, 5u},
        {8u, 8u}})
    texts.push_back(FusedText(ring1, ring2));
  texts.push_back("[#8]~*");
  return texts;
}

KxScreenPatternList Patterns() {
  KxScreenPatternList patterns;
  const std::vector<std::string> texts = Texts();
  for (size_t i = 0; i < texts.size(); ++i) patterns.push_back(std::make_unique<KxScreenPattern>(texts[i], int(i)));
  return patterns;
}

std::vector<unsigned> Searched(const KxScreenPatternList& patterns, const KxMolBase& mol) {
  KxSubSearchScreen screen;
  for (const auto& p : patterns) p->SetBits(screen, mol);
  return OnBits(screen);
}

std::vector<unsigned> FromCycles(const KxScreenPatternList& patterns, const KxMolBase& mol) {
  KxSubSearchScreen screen;
  KxScreenRunRingFrameworkPatterns(screen, mol, patterns);
  return OnBits(screen);
}

TEST(ScreenRingFramework, AgreesWithTheSearches) {
  const KxScreenPatternList patterns = Patterns();
  const char* const molecules[] = {
      "c1ccccc1-c1ccccc1",                              // biphenyl: one bond
      "c1ccccc1CCCCCc1ccccc1",                          // beyond the longest chain
      "c1ccccc1CCCCc1ccccc1",                           // the longest chain
      "C1CCCC1C(C2CCCCC2)(CC)C(=O)c1ccccc1",            // branches on the chain
      "c1ccc2ccccc2c1",                                 // naphthalene: fused, no two disjoint rings
      "c1ccc2cc3ccccc3cc2c1",                           // anthracene: disjoint rings inside one system
      "C1CCC2(CC1)CCCC2",                               // spiro: the shared atom
      "C1CCC2(CC1)CCC2CC1CCCCC1",                       // spiro and a chain
      "C1CC2CCC1C2",                                    // norbornane: bridged, 5-cycles sharing atoms
      "C1CC2CCC1C2Cc1ccccc1",
      "C12C3C4C1C5C2C3C45",                             // cubane: only 4-cycles
      "C1CC2CC3CC1CC(C2)C3",                            // adamantane: only 6-cycles, all sharing
      "C1CCCCCCCCCCCCCCCCCC1",                          // a macrocycle
      "C1CCCCC(CCC2CCCC2)CCCCCCCCCC1CC1CCCCC1",         // rings on a macrocycle
      "c1ccccc1CN1CCN(CC1)Cc1ccccc1",                   // the shortest way through a third ring
      "C1CC1CC1CC1C1CCCC1",                             // three-rings and a chain through a ring
      "C1CCC1C1CCCC1.C1CCCCC1",                         // rings in two components
      "C1CCCCC1C1CCCCCCC1C1CCCCCCC1",                   // eight-rings
      "OC1CCCC1CCO",                                    // one ring
      "CCOCC",
      "[H]C1([H])CCC([H])([H])C1CC1C([H])C([H])CC1",    // explicit hydrogens
      "C12CCC3C(CCC4CC(O)CCC34C)C1CCC2",                // a steroid frame
      "c1ccc2cccc2cc1",                                 // azulene: five- and seven-ring fused
      "C1CC2CCCC2C1",                                   // five-rings fused
      "c1ccc2CCCCCc2c1",                                // six- and seven-ring fused
      "C1CC2CC3CCC1C23",                                // rings sharing a bond and rings sharing more
      "C123C(C1)(C2)CC3",                               // a five-ring meets a three-ring at atoms apart in it
      "C1CCC2CCCCC2CCC1",                               // six- and eight-ring fused
      "C1CC11CC1",                                      // three-rings on one atom
      "C1C2CC12",                                       // three-rings sharing a bond
  };
  for (const char* smiles : molecules) {
    auto prepared = Prepared(smiles);
    EXPECT_EQ(FromCycles(patterns, *prepared), Searched(patterns, *prepared)) << smiles;
    // Hydrogens left as atoms, and the view of an open scope instead of one built for the call.
    auto hydrogens = Smiles(smiles);
    KxPerceiveRings(*hydrogens);
    const std::vector<unsigned> searched = Searched(patterns, *hydrogens);
    EXPECT_EQ(FromCycles(patterns, *hydrogens), searched) << smiles;
    KxMatchTargetScope scope(*hydrogens);
    EXPECT_EQ(FromCycles(patterns, *hydrogens), searched) << smiles;
  }
}

TEST(ScreenRingFramework, SetsWhatTheSearchesSet) {
  // Guards the comparison above against two answers that are both empty.
  const KxScreenPatternList patterns = Patterns();
  auto mol = Prepared("c1ccccc1CCc1ccccc1");
  // Six-rings joined by three bonds (two chain atoms), nothing else.
  const std::vector<std::string> texts = Texts();
  const unsigned bit = unsigned(std::find(texts.begin(), texts.end(), FrameworkText(6, 3, 6)) - texts.begin());
  EXPECT_EQ(FromCycles(patterns, *mol), (std::vector<unsigned>{bit}));
}

TEST(ScreenRingFramework, SetsWhatTheFusedSearchSets) {
  const KxScreenPatternList patterns = Patterns();
  const std::vector<std::string> texts = Texts();
  const auto bit = [&](const std::string& text) {
    return unsigned(std::find(texts.begin(), texts.end(), text) - texts.begin());
  };
  EXPECT_EQ(FromCycles(patterns, *Prepared("c1ccc2cccc2cc1")),
            (std::vector<unsigned>{bit(FusedText(5, 7)), bit(FusedText(7, 5))}));
  // A three-ring beside four- and five-rings through its two ring-shared atoms.
  auto shared = Prepared("C123C(C1)(C2)CC3");
  EXPECT_EQ(FromCycles(patterns, *shared), (std::vector<unsigned>{bit(FusedText(3, 3)), bit(FusedText(3, 4))}));
  EXPECT_EQ(Searched(patterns, *shared), FromCycles(patterns, *shared));
}

TEST(ScreenRingFramework, TwoBondsBetweenOnePairLeftToTheSearch) {
  const KxScreenPatternList patterns = Patterns();
  auto mol = Prepared("C1CCCC1C1CCCC1");
  KxAtomBase* a = nullptr;
  KxAtomBase* b = nullptr;
  for (KxSystem::KxIter<KxAtomBase> atom(mol->GetAtoms()); atom; ++atom) {
    if (atom->GetIdx() == 4) a = *atom;
    if (atom->GetIdx() == 5) b = *atom;
  }
  ASSERT_TRUE(a && b);
  mol->NewBond(a, b, 1);
  KxPerceiveRings(*mol);
  EXPECT_EQ(FromCycles(patterns, *mol), Searched(patterns, *mol));
}

TEST(ScreenRingFramework, ManyCyclesLeftToTheSearch) {
  // Eleven atoms bonded each to each: 1,155 cycles of three and four atoms, beyond what the
  // cycles answer, and every framework of them there.
  KxScreenPatternList patterns;
  patterns.push_back(std::make_unique<KxScreenPattern>(FrameworkText(3, 1, 4), 0));
  patterns.push_back(std::make_unique<KxScreenPattern>(FrameworkText(3, 2, 3), 1));
  KxDefaultMol clique;
  std::vector<KxAtomBase*> atoms;
  for (int i = 0; i < 11; ++i) atoms.push_back(clique.NewAtom(6));
  for (size_t i = 0; i < atoms.size(); ++i)
    for (size_t j = i + 1; j < atoms.size(); ++j) clique.NewBond(atoms[i], atoms[j], 1);
  KxPerceiveRings(clique);
  EXPECT_EQ(Searched(patterns, clique), (std::vector<unsigned>{0, 1}));
  EXPECT_EQ(FromCycles(patterns, clique), (std::vector<unsigned>{0, 1}));
}

}  // namespace screen_ring_framework_test
}  // namespace KxChemTest

// Tree patterns: which compiled patterns the walk takes, and its answers against the plain
// search's on known and random molecules, at small caps and at the search's own.
#include "chem/search/screen_tree_pattern.h"

#include <gtest/gtest.h>

#include <random>

#include "chem/search/screen_plain_graph.h"
#include "chem/search/screen_test_util.h"

namespace KxChemTest {
namespace screen_tree_pattern_test {

constexpr unsigned kCap = 16384;

std::unique_ptr<KxSubSearch> Search(const char* text) {
  auto search = std::make_unique<KxSubSearch>(text);
  search->SetMaxMatches(kCap);
  return search;
}

TEST(ScreenTreePattern, WhichPatternsAreTrees) {
  const struct {
    const char* text;
    bool tree;
  } cases[] = {
      {"*~*", true},
      {"[#6]~[#7](~[#6])~[#8]", true},
      {"*(~*)(~*)(~*)~*", true},
      {"[#6]~[#6]~[#6](~[#6]~[#6])~[#6]~[#6]", true},
      {"[#6;D1]~*", false},          // an exact degree
      {"[#6]", false},               // one atom
      {"[#6]~[#6].[#8]", false},     // two parts
      {"*1~*~*~1", false},           // a cycle
      {"[#6]-[#7]", false},          // a bond order
      {"[#6][#7]", false},           // the default bond
      {"[C]~[#7]", false},           // aliphatic carbon
      {"[#6;R]~*", false},           // a ring test
      {"[#6,#7]~*", false},          // two elements
      {"[#6;#7]~*", false},          // contradictory elements
      {"[$([#6]~[#7])]~*", false},   // recursive
      {"*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*", true},
      {"*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*", false},  // more than 16 atoms
  };
  for (const auto& c : cases) {
    auto search = Search(c.text);
    EXPECT_EQ(KxScreenTreePattern::Make(search->GetPattern()) != nullptr, c.tree) << c.text;
  }
  // A least degree up to the atom's bonds in the pattern adds nothing; more is a test of its own.
  for (const int32_t least : {1, 2}) {
    auto query = std::make_unique<KxDefaultQMol>();
    ASSERT_TRUE(KxParseRegisteredSmarts(*query, "[#6]~*", 0));
    KxIter<KxQAtomBase> atom(query->GetQAtoms());
    const Tree expr(new KxAndExpr(new KxElementExpr(6), new KxMinDegreeExpr(least)));
    atom->SetExpr(*expr);
    EXPECT_EQ(KxScreenTreePattern::Make(*query) != nullptr, least == 1) << least;
  }
}

// A molecule of random elements: a random tree over the atoms with a few more bonds, so that
// cycles, triangles and branched atoms all occur.
std::unique_ptr<KxDefaultMol> RandomMolecule(std::mt19937& rng, unsigned atoms, unsigned extraBonds) {
  static const unsigned kElements[] = {6, 6, 6, 6, 7, 7, 8, 16, 9};
  auto mol = std::make_unique<KxDefaultMol>();
  std::vector<KxAtomBase*> made;
  for (unsigned i = 0; i < atoms; ++i) {
    made.push_back(mol->NewAtom(kElements[rng() % std::size(kElements)]));
    if (i > 0) mol->NewBond(made[i], made[rng() % i], 1);
  }
  for (unsigned i = 0; i < extraBonds; ++i) {
    KxAtomBase* a = made[rng() % atoms];
    KxAtomBase* b = made[rng() % atoms];
    if (a != b && !mol->GetBond(a, b)) mol->NewBond(a, b, 1);
  }
  return mol;
}

// Every tree against every molecule: the walk's match and counts are the search's. The counts
// it declines (a triangle in the graph, a pattern that is no star) are left out, but the table
// must reach counts of every kind: single bonds, stars with and without wildcards, triangles.
TEST(ScreenTreePattern, AnswersAsTheSearch) {
  const char* const patterns[] = {
      "*~*", "[#6]~[#6]", "[#6]~[#7]", "[#7]~*", "[#8]~[#8]",
      "*~*~*", "[#6]~[#6]~[#6]", "[#6]~[#7]~[#6]", "[#6](~[#8])~[#8]", "*~[#6]~[#7]", "[#7]~*~[#8]",
      "*(~*)(~*)~*", "[#6]~[#6](~[#6])~[#6]", "[#6]~[#7](~[#6])~[#7]", "[#6](~*)(~[#7])~[#7]",
      "*(~*)(~*)(~*)~*", "[#6]~[#6](~[#6])(~[#6])~[#8]", "[#16](~[#6])(~[#8])(~*)~[#8]",
      "[#6]~[#6]~[#7]~[#7]", "[#6]~[#6](~[#6])~[#7]~[#7]", "[#6]~[#7](~[#6]~[#7])~[#7]",
      "[#6]~[#6]~[#6](~[#6]~[#6])~[#6]~[#6]", "[#6]~[#6](~[#6])~[#6](~[#6])(~[#6])~[#6]",
      "*(~*)(~*)~*~*~*~[#7]", "[#6](~*)(~*)~*~*~*~[#8]", "*~*~*~*~*~*~*~*", "[#9]~*", "[#1]~[#6]",
  };
  std::vector<std::unique_ptr<KxDefaultMol>> molecules;
  std::vector<std::string> names;
  for (const char* smiles : {"c1ccc2ccccc2c1", "C12(CCCC1)CCCCC2", "C1CC2CCC1CC2", "C12C3C4C1C5C2C3C45",
                             "C1CCCCCCCCCCCCCCC1", "C[N+](C)(C)CC(=O)[O-]", "CC(C)(C)C1CCC(CC1)C(C)(C)C",
                             "C1CC1C1CCC1", "C1C2CC3CC1CC(C2)C3", "NC(N)(N)C(N)(N)N", "OC(=O)CC(O)(CC(=O)O)C(=O)O",
                             "FC(F)(F)C(F)(F)S(=O)(=O)N", "C", "CC"}) {
    molecules.push_back(Prepared(smiles));
    molecules.push_back(Smiles(smiles));
    names.insert(names.end(), 2, smiles);
  }
  molecules.push_back(Smiles("[H]C([H])([H])C([H])([H])O[H]"));
  names.push_back("explicit hydrogens");
  std::mt19937 rng(59);
  for (unsigned i = 0; i < 60; ++i) {
    molecules.push_back(RandomMolecule(rng, 4 + i % 20, i % 7));
    names.push_back("random " + std::to_string(i));
  }
  unsigned counted[2] = {0, 0}, declined = 0, found = 0;
  for (const char* text : patterns) {
    auto search = Search(text);
    auto tree = KxScreenTreePattern::Make(search->GetPattern());
    ASSERT_NE(tree, nullptr) << text;
    for (size_t m = 0; m < molecules.size(); ++m) {
      const KxMolBase& mol = *molecules[m];
      const KxScreenPlainGraph graph(mol);
      ASSERT_TRUE(graph.IsPlain());
      const bool match = search->SingleMatch(mol);
      EXPECT_EQ(tree->HasMatch(graph), match) << text << " in " << names[m];
      found += match;
      for (const unsigned cap : {1u, 2u, 3u, 7u, kCap}) {
        unsigned n = 0;
        if (!tree->CountUnique(graph, cap, n)) {
          ++declined;
          continue;
        }
        ++counted[graph.HasTriangle()];
        EXPECT_EQ(n, search->CountMatches(mol, true, cap == kCap ? 0 : cap))
            << text << " in " << names[m] << ", cap " << cap;
      }
    }
  }
  EXPECT_GT(found, 500u);
  EXPECT_GT(counted[0], 1000u);
  EXPECT_GT(counted[1], 50u);  // single bonds are counted beside triangles too
  EXPECT_GT(declined, 500u);
}

// Stars whose sets run past the cap: a centre of forty neighbours, 14 nitrogens, 13 oxygens and
// 13 carbons.
TEST(ScreenTreePattern, CountsAtTheCap) {
  std::string smiles = "[Si]";
  for (unsigned i = 0; i < 40; ++i) smiles += i % 3 == 0 ? "(N)" : i % 3 == 1 ? "(O)" : "(C)";
  auto mol = Smiles(smiles);
  const KxScreenPlainGraph graph(*mol);
  const struct {
    const char* text;
    unsigned whole;  // below the cap, the exact count
  } cases[] = {
      {"*(~*)(~*)(~*)~*", kCap},                  // C(40, 4) = 91390
      {"[#14](~[#7])(~[#7])(~[#8])~[#8]", 7098},  // C(14, 2) C(13, 2)
      {"[#14](~[#7])(~*)(~*)~*", kCap},           // C(40, 4) - C(26, 4) = 76440
      {"[#14](~[#7])(~[#6])~*", 4641},            // C(40, 3) - C(26, 3) - C(27, 3) + C(13, 3)
      {"*~*~*", 780},                             // C(40, 2)
  };
  for (const auto& c : cases) {
    auto search = Search(c.text);
    auto tree = KxScreenTreePattern::Make(search->GetPattern());
    ASSERT_NE(tree, nullptr) << c.text;
    for (const unsigned cap : {1u, 100u, 5000u, kCap}) {
      unsigned n = 0;
      ASSERT_TRUE(tree->CountUnique(graph, cap, n)) << c.text;
      EXPECT_EQ(n, search->CountMatches(*mol, true, cap == kCap ? 0 : cap)) << c.text << ", cap " << cap;
      if (cap == kCap) {
        EXPECT_EQ(n, c.whole) << c.text;
      }
    }
  }
}

}  // namespace screen_tree_pattern_test
}  // namespace KxChemTest

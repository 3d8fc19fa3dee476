// Graph shapes: degrees, connected parts and cycle blocks of known graphs, graphs without a
// shape; screen patterns answering under a target scope exactly as their plain searches do, alone
// and beside patterns they contain or are contained in, in many orders of questions; and the
// split of pattern texts into atoms.
#include "chem/search/screen_graph_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <tuple>

#include "chem/perception/aromaticity.h"
#include "chem/search/screen_pattern.h"
#include "chem/search/screen_test_util.h"

namespace KxChemTest {
namespace screen_graph_shape_test {

using Parts = std::vector<std::pair<uint32_t, uint32_t>>;

Parts Sorted(const std::vector<KxScreenGraphPart>& parts) {
  Parts out;
  for (const KxScreenGraphPart& p : parts) out.emplace_back(p.atoms, p.rank);
  std::sort(out.begin(), out.end());
  return out;
}

TEST(ScreenGraphShape, PartsOfKnownGraphs) {
  const struct {
    const char* smiles;
    std::vector<uint32_t> degrees;
    Parts components, blocks;
  } cases[] = {
      {"CC(C)CC", {3, 2, 1, 1, 1}, {{5, 0}}, {}},
      {"c1ccc2ccccc2c1", {3, 3, 2, 2, 2, 2, 2, 2, 2, 2}, {{10, 2}}, {{10, 2}}},
      // Spiro: two blocks meet at one atom.
      {"C12(CCCC1)CCCCC2", {4, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {{10, 2}}, {{5, 1}, {6, 1}}},
      // Bridged: one block, three paths between the bridgeheads.
      {"C1CC2CCC1CC2", {3, 3, 2, 2, 2, 2, 2, 2}, {{8, 2}}, {{8, 2}}},
      // Two rings joined by a bond, and a second component.
      {"c1ccccc1-c1ccccc1.CC", {3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1}, {{2, 0}, {12, 2}}, {{6, 1}, {6, 1}}},
      // Cubane: twelve bonds on eight atoms.
      {"C12C3C4C1C5C2C3C45", {3, 3, 3, 3, 3, 3, 3, 3}, {{8, 5}}, {{8, 5}}},
      {"C1CCCCCCCCCCCCCCCCCC1", std::vector<uint32_t>(19, 2), {{19, 1}}, {{19, 1}}},
      {"[Na+].[O-]C(=O)C", {3, 1, 1, 1, 0}, {{1, 0}, {4, 0}}, {}},
  };
  for (const auto& c : cases) {
    auto mol = Prepared(c.smiles);
    const KxScreenGraphShape shape(*mol);
    ASSERT_TRUE(shape.HasShape()) << c.smiles;
    EXPECT_EQ(shape.Degrees(), c.degrees) << c.smiles;
    EXPECT_EQ(Sorted(shape.Components()), c.components) << c.smiles;
    EXPECT_EQ(Sorted(shape.CycleBlocks()), c.blocks) << c.smiles;
  }
}

TEST(ScreenGraphShape, DoubledBondGivesNoShape) {
  auto mol = Prepared("CCO");
  KxAtomBase* a = const_cast<KxAtomBase*>(&AtomAt(*mol, 0));
  KxAtomBase* b = const_cast<KxAtomBase*>(&AtomAt(*mol, 1));
  ASSERT_NE(mol->NewBond(a, b, 1), nullptr);
  const KxScreenGraphShape shape(*mol);
  EXPECT_FALSE(shape.HasShape());
  // Nothing is refused on it, however large the pattern.
  auto ring = Prepared("C1CCCCCCCCC1");
  EXPECT_TRUE(KxScreenGraphShape(*ring).CanFitInto(shape));
  const KxScreenPattern pattern("*~*");
  const KxScreenTargetScope scope(*mol);
  EXPECT_EQ(pattern.CountUniqueMatches(*mol), 2u);
}

// Every pattern against every molecule: under a scope, in every order of questions, the answers
// are those of the plain search, and the shape or an element the molecule lacks decides some
// pairs, so the comparison reaches the shortcuts (an atom of alternatives of one element fixes
// it, one of two elements fixes neither). The questions: a match, the whole count, counts capped at 1 to 3.
TEST(ScreenGraphShape, PatternsAnswerAsTheirSearches) {
  const char* const molecules[] = {
      "c1ccc2ccccc2c1",                 // fused
      "C12(CCCC1)CCCCC2",               // spiro
      "C1CC2CCC1CC2",                   // bridged
      "C1CCCCCCCCCCCC1",                // macrocycle
      "c1ccc2c(c1)ccc1ccccc12",         // three fused rings
      "C[N+](C)(C)CC(=O)[O-]",          // charged, a degree-4 centre
      "[H]C([H])([H])C([H])([H])O[H]",  // explicit hydrogens
      "CC(C)(C)C1CCC(CC1)C(C)(C)C",     // many symmetric matches
      "C12C3C4C1C5C2C3C45",             // cubane: more symmetric matches
      "C1CC1C1CCC1",                    // three- and four-membered rings
      "C[Si](C)(C)(N(C)C)OC(=O)O",      // a centre of five heavy neighbours
      "c1ccccc1.c1ccccc1",              // two rings in two components
      "O=C1C=CC(=O)C=C1",               // Kekulé bonds
      "Cc1ccc(Cl)c(N)c1NC1CCCC1",       // substituted rings
      "CSc1ccc(O)cc1",                  // sulfur, no nitrogen
      "C",
  };
  const char* const patterns[] = {
      "*1~*~*~*2~*~1~*~*~*~*~2",  "*1~*~*~*~*2~*~1~*~*~*~*~2", "*1~*2~*~*(~*~2)~*~*1",
      "*12~*~*~*~*~1~*~*~*~2",    "*1~*~*~*~*~*~*~*~*~*~*~*~1",  "*(~*)(~*)(~*)~*",
      "[#6](~[#6])(~[#6])(~[#6])~[#6]", "*~*~*",                 "[!r0](~[!r0])(~[!r0])~*~*~[#8]",
      "*1~*~*~*~*~1.*1~*~*~*~*~1", "c1ccccc1.c1ccccc1",          "[#1]~[#6](~[#1])~[#1]",
      "*1~*~*~*~*~*~1-*1~*~*~*~*~*~1", "[r3,r4](~[!r0])(~[!r0])-C", "[$(*=O)]~[#7]",
      "[N+]~*~*~[O-]",            "[!#6;!#7;!#8]~*",              "*1~*~*~*~1",
      "[r5,r6]~*",                "[r10]~*",                     "[r7,r8]~*",
      "[r13]~*",                  "[r3,r4]~[!r0]",               "[#6]~[#7](~[#6])~[#8]",
      "[#6](~*)(~*)~*~*~*~[#8]",  "[#8]~*~[#8]",                 "[#6]~[#8]",
      "*1~*~*(~[#6])~*(~[#6])~*~*~1", "*~1*~[#7]~*~*~*~1~[#6]",  "*1~*~*~*~*~1-C",
      "*1~*~*~*~*~*~1:c",         "A1=A-A-A-A-A-1",              "[!r0](~[!r0])(~[!r0])~[#9,#17,#35,#53]",
      "[#6]=[#8]",                "c1ccc2ccccc2c1",              "*1~*~*~*~*~*~1~*~*~*~[#7]",
      "[$([#6]~[#7]~[#7]~[#8]),$([#7]~[#6]~[#8]~[#7]),$([#8]~[#6]~[#8]~[#7])]",
      "[$([#6]~[#6]~[#7]~[#6]),$([#6]~[#6]~[#6]~[#7])]", "[$(*1~*~*~*~*~1),$([#6]=[#8])]",
      "[$([#6]~[#7]),$(*~[#1])]", "[$([#6]~[#7]),$([#8;H1])]", "[$([#8]~[#6]~[#8])]",
      "[S,s]~*",                  "[#7,#8]~[#6]",                "[Cl]~c",
  };
  enum Ask { Has, Whole, Capped1, Capped2, Capped3 };
  const std::vector<Ask> orders[] = {{Has, Whole, Capped2, Capped1, Capped3},
                                     {Capped2, Whole, Has, Capped3},
                                     {Capped3, Has, Capped2, Whole, Capped1},
                                     {Capped1, Capped3, Whole, Has}};
  unsigned refused = 0;
  for (const char* text : patterns) {
    const KxScreenPattern pattern(text);
    auto query = SmartsQuery(text);
    for (const char* smiles : molecules) {
      auto mol = Prepared(smiles);
      auto explicitH = Smiles(smiles);
      const KxMolBase* targets[] = {mol.get(), explicitH.get()};
      for (const KxMolBase* target : targets) {
        auto answer = [&](Ask ask) {
          return ask == Has ? unsigned(pattern.HasMatch(*target))
                            : pattern.CountUniqueMatches(*target, ask == Whole ? 0 : unsigned(ask - Whole));
        };
        unsigned plain[5];
        for (const Ask ask : {Has, Whole, Capped1, Capped2, Capped3}) plain[ask] = answer(ask);
        refused += !KxScreenGraphShape(*query).CanFitInto(KxScreenGraphShape(*target));
        for (const auto& order : orders) {
          const KxScreenTargetScope scope(*target);
          for (const Ask ask : order)
            EXPECT_EQ(answer(ask), plain[ask]) << text << " in " << smiles << ", question " << ask;
        }
      }
    }
  }
  EXPECT_GT(refused, 50u);
}

// Patterns that contain one another, asked together under one scope: whatever the order of the
// questions, each answer is that of the plain search, whether it comes from a walk, from what a
// related pattern left (no match of a smaller pattern, or of a larger one's part) or from the
// search. Some texts come twice, as two patterns of one text share their kept answers, and some
// patterns cannot walk (a charge, a ring size, more atoms than a walk holds). A molecule of an
// element beyond the walks' tables answers by the search alone.
TEST(ScreenGraphShape, RelatedPatternsAnswerAsTheirSearches) {
  const char* const molecules[] = {
      "c1ccc2ccccc2c1",                 // fused
      "C12(CCCC1)CCCCC2",               // spiro
      "C1CC2CCC1CC2",                   // bridged
      "C1C2CC3CC1CC(C2)C3",             // adamantane
      "C12C3C4C1C5C2C3C45",             // cubane
      "C1CCCCCCCCCCCCCCC1",             // macrocycle
      "C[N+](C)(C)CC(=O)[O-]",          // charged
      "[H]C([H])([H])C([H])([H])O[H]",  // explicit hydrogens
      "[H]c1c([H])c([H])c(Cl)c([H])c1[H]",
      "CC(C)(C)C1CCC(CC1)C(C)(C)C",     // highly symmetric
      "Cc1c(C)c(C)c(C)c(C)c1C",
      "C1=CC=CC=C1",                    // Kekulé bonds
      "O=C1C=CC(=O)C=C1",
      "OC(=O)c1ccccc1C(=O)O", "Clc1ccc(Br)cc1F", "FC(F)(F)C(F)(F)S(=O)(=O)N", "C[Si](C)(C)(N(C)C)OC(=O)O",
      "n1cnc2[nH]cnc2c1", "C1CC1C1CCC1", "c1ccccc1.C1CCCCC1", "C", "O",
  };
  const char* const patterns[] = {
      "*~*", "*~*~*", "*(~*)~*", "*~*~*~*", "*(~*)(~*)~*", "*(~*)(~*)(~*)~*", "*~*~*~*~*~*~*~*",
      "[#6]~[#6]", "[#6]~[#6]~[#6]", "[#6](~[#6])~[#6]", "[#6]~[#6](~[#6])~[#6]",
      "[#6]~[#6]~[#6](~[#6]~[#6])~[#6]~[#6]", "[#6](~[#6])(~[#6])(~[#6])~[#6]", "[#6]-[#6]", "[#6]-[#6]-[#6]",
      "[#8]~*", "[#8]~*~[#8]", "[#6](~[#8])~[#8]", "[#6]=[#8]", "[#6]~[#8]", "[#6](=[#8])~[#8]",
      "[#7]~*", "[#7]~[#6]~[#6]~[#8]", "[#1]~*", "[#1]~[#6]~[#1]", "[#1]~[#6](~[#1])~[#1]", "[#17]~*",
      "[#17]~*~*", "[#9,#17]~*", "[#9,#17,#35]~*~*", "[#14]~*", "[#14](~[#8])(~[#7])~[#6]", "[#16]~*",
      "*1~*~*~1", "*1~*~*~*~1", "*1~*~*~*~*~*~1", "*1~*~*~*~*~*~1~*", "*1~*~*~*~*~*~1~[#8]",
      "*1~*~*~*~*~*~1~[#17]", "c1ccccc1", "c1:c:c:c:c:c:1", "c:c", "c~c", "a:a:a", "[#6;R]~[#6;R]",
      "[!r0]~[!r0]~[!r0]", "[!r0](~[!r0])(~[!r0])~*", "*1~*~*~*2~*~1~*~*~*~*~2", "*1~*2~*~*(~*~2)~*~*~1",
      "*1~*~*~*~*~*~*~*~*~*~*~*~1", "A1=A-A=A-A=A-1", "A1=A-A-A=A-A-1", "[#6]1~[#6]~[#6]~[#6]~[#6]~[#6]~1",
      "[N+]~*", "[N+](~*)~*~*~[O-]", "[r5,r6]~*", "*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*", "*~*~*",
  };
  // Every pattern asked for a match, the whole count and counts capped at 1 and 2.
  const unsigned kAsks = 4;
  std::vector<std::unique_ptr<KxScreenPattern>> made;
  for (const char* text : patterns) made.push_back(std::make_unique<KxScreenPattern>(text));
  std::vector<std::pair<size_t, unsigned>> questions;
  for (size_t p = 0; p < made.size(); ++p)
    for (unsigned ask = 0; ask < kAsks; ++ask) questions.emplace_back(p, ask);
  std::vector<std::vector<std::pair<size_t, unsigned>>> orders = {questions, questions};
  std::reverse(orders[1].begin(), orders[1].end());
  std::mt19937 rng(59);
  for (unsigned k = 0; k < 3; ++k) {
    orders.push_back(questions);
    std::shuffle(orders.back().begin(), orders.back().end(), rng);
  }
  // Small patterns first, then large ones first, each with its questions together.
  orders.push_back(questions);
  std::stable_sort(orders.back().begin(), orders.back().end(),
                   [&](const auto& a, const auto& b) { return strlen(patterns[a.first]) < strlen(patterns[b.first]); });
  orders.push_back(orders.back());
  std::reverse(orders.back().begin(), orders.back().end());

  std::vector<std::unique_ptr<KxDefaultMol>> targets;
  std::vector<std::string> names;
  for (const char* smiles : molecules) {
    targets.push_back(Prepared(smiles));
    targets.push_back(Smiles(smiles));
    names.insert(names.end(), {std::string(smiles) + " prepared", std::string(smiles) + " as parsed"});
  }
  {
    auto odd = Prepared("CC(C)CCO");
    KxAtomBase* heavy = odd->NewAtom(150);
    odd->NewBond(const_cast<KxAtomBase*>(&AtomAt(*odd, 0)), heavy, 1);
    KxPerceiveRings(*odd);
    targets.push_back(std::move(odd));
    names.push_back("element 150 on CC(C)CCO");
  }
  unsigned matched = 0;
  for (size_t t = 0; t < targets.size(); ++t) {
    const KxMolBase& target = *targets[t];
    auto answer = [&](size_t p, unsigned ask) {
      return ask == 0 ? unsigned(made[p]->HasMatch(target)) : made[p]->CountUniqueMatches(target, ask - 1);
    };
    std::vector<unsigned> plain;
    for (const auto& [p, ask] : questions) plain.push_back(answer(p, ask));
    for (const auto& order : orders) {
      const KxScreenTargetScope scope(target);
      for (const auto& [p, ask] : order) {
        EXPECT_EQ(answer(p, ask), plain[p * kAsks + ask]) << patterns[p] << " in " << names[t] << ", question " << ask;
        matched += ask == 0 && plain[p * kAsks] != 0;
      }
    }
  }
  EXPECT_GT(matched, 3000u);
}

// A count that reaches the cap of 16384 is only a bound: a later whole count searches again, and
// a smaller cap is answered from it.
TEST(ScreenGraphShape, CountAtTheCapStaysABound) {
  auto chain = Prepared(std::string(17000, 'C'));
  const KxScreenPattern pattern("*~*~*");
  const unsigned whole = pattern.CountUniqueMatches(*chain), capped = pattern.CountUniqueMatches(*chain, 100);
  ASSERT_EQ(whole, 16384u);
  const KxScreenTargetScope scope(*chain);
  EXPECT_EQ(pattern.CountUniqueMatches(*chain), whole);
  EXPECT_EQ(pattern.CountUniqueMatches(*chain, 100), capped);
  EXPECT_EQ(pattern.CountUniqueMatches(*chain, 20000), whole);
  EXPECT_TRUE(pattern.HasMatch(*chain));
  EXPECT_EQ(pattern.CountUniqueMatches(*chain), whole);
}

// The searches' warnings stay as they were: a pattern that may warn about the target searches on,
// and so does every pattern on a grid-shaped molecule, whose ring searches each warn.
TEST(ScreenGraphShape, WarningsAsWithoutScope) {
  auto grid = std::make_unique<KxDefaultMol>();
  constexpr unsigned kSide = 12;
  std::vector<KxAtomBase*> atoms;
  for (unsigned i = 0; i < kSide * kSide; ++i) atoms.push_back(grid->NewAtom(6));
  for (unsigned r = 0; r < kSide; ++r)
    for (unsigned c = 0; c < kSide; ++c) {
      if (c + 1 < kSide) grid->NewBond(atoms[r * kSide + c], atoms[r * kSide + c + 1], 1);
      if (r + 1 < kSide) grid->NewBond(atoms[r * kSide + c], atoms[(r + 1) * kSide + c], 1);
    }
  ASSERT_TRUE(KxIsGridShapedMolecule(*grid));
  auto ethanol = Prepared("CCO");
  const struct {
    const KxMolBase* target;
    const char* pattern;
  } cases[] = {{grid.get(), "*1~*~*~*~1"},
               {grid.get(), "*1~*~*~*~*~1"},
               {ethanol.get(), "[#1]~[#6]~[#8]"},
               {ethanol.get(), "[$([#6]~[#7]),$([#1]~[#6]~[#8])]"}};
  for (const auto& c : cases) {
    const KxScreenPattern pattern(c.pattern);
    auto warnings = [&] {
      testing::internal::CaptureStderr();
      pattern.HasMatch(*c.target);
      pattern.CountUniqueMatches(*c.target);
      pattern.CountUniqueMatches(*c.target, 1);
      return testing::internal::GetCapturedStderr();
    };
    const std::string plain = warnings();
    EXPECT_NE(plain.find("Warning: "), std::string::npos) << c.pattern;
    const KxScreenTargetScope scope(*c.target);
    EXPECT_EQ(warnings(), plain) << c.pattern;
  }
}

TEST(ScreenGraphShape, SplitSmartsAtoms) {
  const struct {
    const char* text;
    bool ok;
    std::vector<std::string> atoms;
  } cases[] = {
      {"[#6]1~[#6]~[$(C=[O,S])]1", true, {"[#6]", "[#6]", "[$(C=[O,S])]"}},
      {"ClC(Br)=O", true, {"Cl", "C", "Br", "O"}},
      {"c1ccc%12cc1.*%12", true, {"c", "c", "c", "c", "c", "c", "*"}},
      {"[r3,r4](~[!r0])(-,:[!r0])!@C", true, {"[r3,r4]", "[!r0]", "[!r0]", "C"}},
      {"[#6", false, {}},
      {"[OH]H", false, {}},
      {"C{1}", false, {}},
      {"", true, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> atoms;
    EXPECT_EQ(KxScreenSplitSmartsAtoms(c.text, atoms), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(atoms, c.atoms) << c.text;
    }
  }
}

}  // namespace screen_graph_shape_test
}  // namespace KxChemTest

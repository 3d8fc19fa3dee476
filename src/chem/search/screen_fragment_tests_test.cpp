// The fragment tests: paths, rings inside atom sets and branched centres on molecules, their
// query twins on SMARTS, the aromatic allowance and the query bond-code test; under a screen
// target scope, the walks over the molecule's plain graph against the molecule's own.
#include "chem/search/screen_fragment_tests.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "chem/search/bond_exprs.h"
#include "chem/search/match_target.h"
#include "chem/search/screen_test_util.h"
#include "chem/search/shared_exprs.h"

namespace KxChemTest {
namespace {

using Fragment = std::vector<int>;

std::vector<bool> AllAtoms(const KxMolBase& mol) { return std::vector<bool>(mol.GetMaxAtomIdx(), true); }

TEST(ScreenFragmentTests, AromaticAllowance) {
  EXPECT_TRUE(KxScreenAromaticAllowance({6, 0, 6, 1, 6}));
  EXPECT_FALSE(KxScreenAromaticAllowance({6, 1, 6, 2, 6}));  // no code 0
  EXPECT_FALSE(KxScreenAromaticAllowance({6, 0, 6, 3, 6}));  // a triple bond
  EXPECT_FALSE(KxScreenAromaticAllowance({0, 6, 1, 7}));     // codes at odd positions only
  EXPECT_TRUE(KxScreenAromaticAllowance({6, 0, 6, 0, 6, 0}));
  EXPECT_FALSE(KxScreenAromaticAllowance({8}));
}

TEST(ScreenFragmentTests, Paths) {
  struct Row {
    const char* smiles;
    Fragment path;
    bool found;
  };
  const std::vector<Row> rows = {
      {"CCO", {8}, true},
      {"CCO", {7}, false},
      {"NC(=O)C", {7, 1, 6, 2, 8}, true},
      {"NC(=O)C", {7, 1, 6, 1, 8}, false},
      {"OC(=O)C=C", {8, 2, 6, 1, 6, 2, 6}, true},
      {"CC", {6, 0, 6, 0, 6}, false},  // never an atom twice
      {"CCC", {6, 0, 6, 0, 6}, true},
      {"SCS", {16, 0, 6, 0, 16}, true},
      // Kekulé benzene with aromatic flags: under the allowance an aromatic bond of either stored
      // order takes code 1; without it the orders alternate exactly.
      {"C1=CC=CC=C1", {6, 1, 6, 1, 6, 0, 6}, true},
      {"C1=CC=CC=C1", {6, 1, 6, 1, 6}, false},
      {"C1=CC=CC=C1", {6, 2, 6, 2, 6}, false},
      {"C1=CC=CC=C1", {6, 1, 6, 2, 6, 1, 6}, true},
      {"C1=CC=CC=C1C#C", {6, 1, 6, 1, 6, 0, 6, 3, 6}, false},  // a 3 turns the allowance off
  };
  for (const Row& r : rows) {
    auto mol = Prepared(r.smiles);
    EXPECT_EQ(KxScreenHasPathFragment(*mol, r.path), r.found) << r.smiles;
    const KxMatchTargetScope scope(*mol);  // the walk over the flat view
    EXPECT_EQ(KxScreenHasPathFragment(*mol, r.path), r.found) << r.smiles;
  }
}

TEST(ScreenFragmentTests, QueryPaths) {
  struct Row {
    const char* smarts;
    Fragment path;
    bool found;
  };
  const std::vector<Row> rows = {
      {"CCO", {8}, true},
      {"[O,N]", {8}, false},
      {"CCO", {6, 0, 6, 0, 8}, true},
      {"[C,N]CO", {6, 0, 6, 0, 8}, false},  // an Or of elements fixes none
      {"NC=O", {7, 1, 6, 2, 8}, false},     // the default bond may be aromatic
      {"N-C=O", {7, 1, 6, 2, 8}, true},
      {"N~C=O", {7, 0, 6, 2, 8}, true},
      {"C-,:C-,:C", {6, 1, 6, 1, 6, 0, 6}, false},  // three atoms hold no three-bond path
      // The SMARTS single bond is also non-aromatic, so "-,:" leaves both order and aromaticity
      // in dispute and forces no code.
      {"C-,:C-,:C~C", {6, 1, 6, 1, 6, 0, 6}, false},
      {"CC", {6, 0, 6, 0, 6}, false},
      // One atom of recursive alternatives: the path must be in each.
      {"[$(NCO),$(NC(C)O)]", {7, 0, 6, 0, 8}, true},
      {"[$(NCO),$(NCCO)]", {7, 0, 6, 0, 8}, false},
      {"[$(NCO)]", {7, 0, 6, 0, 8}, true},
  };
  for (const Row& r : rows) {
    auto query = SmartsQuery(r.smarts);
    EXPECT_EQ(KxScreenQueryHasPathFragment(*query, r.path), r.found) << r.smarts;
  }
  KxDefaultQMol empty;
  EXPECT_FALSE(KxScreenQueryHasPathFragment(empty, {6}));
}

TEST(ScreenFragmentTests, QueryBondCodes) {
  struct Row {
    const char* bond;
    int code;
    bool allowance, passes;
  };
  const std::vector<Row> rows = {
      {"-", 1, false, true},   {"-", 2, false, false}, {"=", 2, true, true},   {"~", 1, true, false},
      {"~", 0, false, true},   {"-,:", 1, true, false}, {"=,:", 2, true, false}, {"", 1, true, false},
      {"-,=", 1, true, false}, {":", 1, true, false},
  };
  for (const Row& r : rows) {
    auto query = SmartsQuery(std::string("C") + r.bond + "C");
    KxIter<KxQBondBase> bond(query->GetQBonds());
    ASSERT_TRUE(bond) << r.bond;
    EXPECT_EQ(KxScreenQueryBondHasCode(*bond, r.code, r.allowance), r.passes) << r.bond << " " << r.code;
  }
  // Order 1 or aromatic, nothing said of the aromaticity of an order-1 bond: code 1 under the
  // allowance only.
  auto query = SmartsQuery("CC");
  KxIter<KxQBondBase> bond(query->GetQBonds());
  bond->SetExpr(Tree(Or(new KxBondOrderExpr(1), new KxAromaticExpr(true))).get());
  EXPECT_TRUE(KxScreenQueryBondHasCode(*bond, 1, true));
  EXPECT_FALSE(KxScreenQueryBondHasCode(*bond, 1, false));
  EXPECT_FALSE(KxScreenQueryBondHasCode(*bond, 2, true));
  EXPECT_FALSE(KxScreenQueryBondHasCode(nullptr, 0, true));
}

TEST(ScreenFragmentTests, RingsInsideAtomSets) {
  const Fragment three = {6, 0, 6, 0, 6, 0}, four = {6, 0, 6, 0, 6, 0, 6, 0};
  auto methylCyclopropane = Prepared("C1CC1C");
  EXPECT_TRUE(KxScreenHasRingFragmentInAtomSet(*methylCyclopropane, three, AllAtoms(*methylCyclopropane)));
  EXPECT_FALSE(KxScreenHasRingFragmentInAtomSet(*methylCyclopropane, four, AllAtoms(*methylCyclopropane)));
  EXPECT_FALSE(KxScreenHasRingFragmentInAtomSet(*Prepared("C1CC1"), four, AllAtoms(*methylCyclopropane)));
  EXPECT_FALSE(KxScreenHasRingFragmentInAtomSet(*methylCyclopropane, {6, 0, 6, 0}, AllAtoms(*methylCyclopropane)));
  EXPECT_TRUE(KxScreenHasRingFragmentInAtomSet(*Prepared("C1OC1"), {8, 0, 6, 0, 6, 0}, {true, true, true}));
  EXPECT_FALSE(KxScreenHasRingFragmentInAtomSet(*Prepared("C1OC1"), {7, 0, 6, 0, 6, 0}, {true, true, true}));

  // Decalin: the set must hold every atom of the ring; a short set leaves the rest out.
  auto decalin = Prepared("C1CCC2CCCCC2C1");
  const Fragment six = {6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0};
  std::vector<bool> set = AllAtoms(*decalin);
  set[0] = false;
  EXPECT_TRUE(KxScreenHasRingFragmentInAtomSet(*decalin, six, set));
  set[0] = true;
  set[3] = false;  // a fusion atom lies in both rings
  EXPECT_FALSE(KxScreenHasRingFragmentInAtomSet(*decalin, six, set));
  EXPECT_FALSE(KxScreenHasRingFragmentInAtomSet(*decalin, six, {true, true}));
  EXPECT_TRUE(KxScreenHasRingFragmentInAtomSet(*decalin, {6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0},
                                               AllAtoms(*decalin)));  // the perimeter

  // Kekulé benzene with aromatic flags, codes with no 0: the first bond takes any aromatic bond,
  // the others only their own order.
  auto benzene = Prepared("C1=CC=CC=C1");
  EXPECT_TRUE(KxScreenHasRingFragmentInAtomSet(*benzene, {6, 1, 6, 1, 6, 2, 6, 1, 6, 2, 6, 1}, AllAtoms(*benzene)));
  EXPECT_FALSE(KxScreenHasRingFragmentInAtomSet(*benzene, {6, 1, 6, 1, 6, 1, 6, 1, 6, 1, 6, 1}, AllAtoms(*benzene)));
  EXPECT_TRUE(KxScreenHasRingFragmentInAtomSet(*benzene, {6, 1, 6, 1, 6, 1, 6, 1, 6, 1, 6, 0}, AllAtoms(*benzene)));
  const KxMatchTargetScope scope(*benzene);
  EXPECT_TRUE(KxScreenHasRingFragmentInAtomSet(*benzene, {6, 1, 6, 1, 6, 2, 6, 1, 6, 2, 6, 1}, AllAtoms(*benzene)));
  EXPECT_FALSE(KxScreenHasRingFragmentInAtomSet(*benzene, {6, 1, 6, 1, 6, 1, 6, 1, 6, 1, 6, 1}, AllAtoms(*benzene)));
}

TEST(ScreenFragmentTests, QueryRingsInsideAtomSets) {
  struct Row {
    const char* smarts;
    Fragment ring;
    bool found;
  };
  const std::vector<Row> rows = {
      {"C1CC1C", {6, 0, 6, 0, 6, 0}, true},
      {"C1CC1C", {6, 0, 6, 0, 6, 0, 6, 0}, false},
      {"N1CC1", {7, 0, 6, 0, 6, 0}, true},
      {"[N,O]1CC1", {7, 0, 6, 0, 6, 0}, false},
      {"C1-C-C-1", {6, 1, 6, 1, 6, 1}, true},
      {"C1=CC=CC=C1", {6, 2, 6, 1, 6, 2, 6, 1, 6, 2, 6, 1}, false},  // default bonds: single or aromatic
      {"C1=C-C=C-C=C-1", {6, 2, 6, 1, 6, 2, 6, 1, 6, 2, 6, 1}, true},
      {"[$(C1CC1)]", {6, 0, 6, 0, 6, 0}, false},  // never looked for inside recursive SMARTS
  };
  for (const Row& r : rows) {
    auto query = SmartsQuery(r.smarts);
    EXPECT_EQ(KxScreenQueryHasRingFragmentInAtomSet(*query, r.ring, AllAtoms(*query)), r.found) << r.smarts;
  }
  auto query = SmartsQuery("C1CC1C");
  EXPECT_FALSE(KxScreenQueryHasRingFragmentInAtomSet(*query, {6, 0, 6, 0, 6, 0}, {true, false, true, true}));
}

TEST(ScreenFragmentTests, BranchedCentres) {
  struct Row {
    const char* smiles;
    int centre;
    Fragment branches;
    bool ringOnly, found;
  };
  const std::vector<Row> rows = {
      {"CC(C)C", 6, {}, false, true},
      {"CCC", 6, {}, false, false},  // the centre needs three heavy neighbours
      {"NC(=O)O", 6, {0, 8, 2, 8, 1, 7}, false, true},  // coded branches first, then the any-bond one
      {"NC(=O)O", 6, {2, 8, 2, 8, 1, 7}, false, false},
      {"CC(=O)N", 6, {1, 6, 2, 8, 1, 7}, false, true},
      {"NC(N)=O", 6, {1, 7, 1, 7, 2, 8}, false, true},
      {"C=C(C)C", 6, {2, 6, 1, 6, 1, 6}, false, true},
      {"C=C(C)C", 6, {2, 6, 2, 6, 1, 6}, false, false},
      {"CC(C)(C)C", 6, {0, 6, 0, 6, 0, 6, 0, 6}, false, true},
      {"CC(C)(C)C", 6, {0, 6, 0, 6, 0, 6, 0, 6}, true, false},
      // A chain carbon whose four neighbours are ring carbons passes on the molecule.
      {"C(C1CC1)(C1CC1)(C1CC1)C1CC1", 6, {0, 6, 0, 6, 0, 6, 0, 6}, true, true},
      {"C1CC12CC2", 6, {0, 6, 0, 6, 0, 6, 0, 6}, true, true},
      {"NC(O)C", 7, {}, false, false},
  };
  for (const Row& r : rows) {
    auto mol = Prepared(r.smiles);
    EXPECT_EQ(KxScreenHasBranchedFragment(*mol, r.centre, r.branches, r.ringOnly), r.found) << r.smiles;
    const KxMatchTargetScope scope(*mol);
    EXPECT_EQ(KxScreenHasBranchedFragment(*mol, r.centre, r.branches, r.ringOnly), r.found) << r.smiles;
  }
}

TEST(ScreenFragmentTests, QueryBranchedCentres) {
  struct Row {
    const char* smarts;
    Fragment branches;
    bool ringOnly, found;
  };
  const std::vector<Row> rows = {
      {"CC(C)C", {}, false, true},
      {"[C,N]C([C,N])[C,N]", {0, 6}, false, false},
      {"NC(=O)O", {0, 8, 2, 8, 1, 7}, false, false},  // the default bonds fix no order
      {"N-C(=O)O", {0, 8, 2, 8, 1, 7}, false, true},
      {"C(C1CC1)(C1CC1)(C1CC1)C1CC1", {0, 6, 0, 6, 0, 6, 0, 6}, true, false},  // the centre is no ring atom
      {"C1CC12CC2", {0, 6, 0, 6, 0, 6, 0, 6}, true, true},
      {"[$(CC(C)C),$(CC(C)(C)C)]", {}, false, true},  // a centre anywhere in each alternative
      {"[$(CC(C)C),$(CCC)]", {}, false, false},
      {"[$(C(C)(C)C),$(C(C)(C)(C)C)]", {0, 6, 0, 6, 0, 6}, false, true},
      {"[$(C(C)(C)C),$(C(C)(C)O)]", {0, 6, 0, 6, 0, 6}, false, false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(KxScreenQueryHasBranchedFragment(*SmartsQuery(r.smarts), 6, r.branches, r.ringOnly), r.found)
        << r.smarts;
}

// Every fragment test of the table on a molecule, in table order or reversed: the answers
// packed one bit each.
struct FragmentTable {
  std::vector<Fragment> paths, rings, branches;
};

std::vector<bool> AnswerTable(const KxMolBase& mol, const FragmentTable& t, bool reversed) {
  std::vector<std::vector<bool>> sets = {AllAtoms(mol), AllAtoms(mol), AllAtoms(mol)};
  for (size_t i = 0; i < sets[1].size(); ++i) sets[1][i] = i % 2 == 0;
  sets[2].resize(sets[2].size() / 2);
  std::vector<std::function<bool()>> questions;
  for (const Fragment& p : t.paths) questions.push_back([&] { return KxScreenHasPathFragment(mol, p); });
  for (const Fragment& r : t.rings)
    for (const std::vector<bool>& set : sets)
      questions.push_back([&] { return KxScreenHasRingFragmentInAtomSet(mol, r, set); });
  for (const Fragment& b : t.branches)
    for (const int centre : {6, 7, 14, 16})
      for (const bool ringOnly : {false, true})
        questions.push_back([&, centre, ringOnly] { return KxScreenHasBranchedFragment(mol, centre, b, ringOnly); });
  return AskInOrder(questions, reversed);
}

TEST(ScreenFragmentTests, PlainGraphWalksAnswerAsTheMolecule) {
  FragmentTable t;
  t.paths = {{6},
             {1},
             {6, 0, 6},
             {6, 0, 6, 0, 6},
             {6, 1, 6, 1, 6, 0, 6},
             {6, 1, 6, 2, 6, 1, 6},
             {6, 2, 8},
             {8, 1, 6, 2, 8},
             {7, 0, 6, 0, 8},
             {6, 0, 6, 3, 6},
             {6, 0, 7, 0, 6, 0, 6},
             {1, 1, 6, 1, 8},
             {9, 1, 6, 1, 9},
             {6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6},
             {16, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6}};
  // Too long for the walk's stack: the molecule's own search answers.
  t.paths.push_back({6});
  for (int i = 0; i < 34; ++i) t.paths.back().insert(t.paths.back().end(), {0, 6});
  t.rings = {{6, 0, 6, 0},
             {6, 0, 6, 0, 6, 0},
             {6, 0, 6, 0, 6, 0, 6, 0},
             {6, 0, 6, 0, 6, 0, 6, 0, 6, 0},
             {6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0},
             {6, 1, 6, 1, 6, 2, 6, 1, 6, 2, 6, 1},
             {6, 1, 6, 1, 6, 1, 6, 1, 6, 1, 6, 1},
             {6, 2, 6, 1, 6, 2, 6, 1, 6, 2, 6, 1},
             {7, 0, 6, 0, 6, 0, 6, 0, 6, 0},
             {6, 1, 7, 1, 6, 1, 6, 1, 6, 0},
             {6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0},
             {6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0}};
  t.branches = {{},
                {0, 6},
                {0, 6, 0, 6, 0, 6},
                {1, 6, 1, 6, 0, 6},
                {0, 6, 1, 6, 2, 8},
                {2, 8, 0, 8, 1, 7},
                {0, 7, 0, 7, 0, 7},
                {0, 6, 0, 6, 0, 6, 0, 6},
                {1, 9, 1, 9, 1, 9},
                {1, 1, 1, 6, 0, 6},
                {0, 8, 0, 8, 2, 8, 2, 8}};
  t.rings.emplace_back();
  for (int i = 0; i < 34; ++i) t.rings.back().insert(t.rings.back().end(), {6, 0});
  const std::vector<const char*> molecules = {
      "c1ccc2ccccc2c1",                  // fused
      "C12(CCCC1)CCCCC2",                // spiro
      "C1CC2CCC1CC2",                    // bridged
      "C12C3C4C1C5C2C3C45",              // cage
      "C1CCCCCCCCCCCCCCC1",              // macrocycle
      "C1CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC1",
      "C[N+](C)(C)CC(=O)[O-]",           // charged
      "[H]C([H])([H])C(=O)O[H]",         // explicit hydrogens
      "[2H]C([2H])=C",
      "C1=CC=CC=C1",                     // Kekulé with aromatic flags
      "C1=CC=CC=C1C#CC=O",
      "CC(C)(C)C1CCC(CC1)C(C)(C)C",      // symmetric
      "NC(N)(N)C(N)(N)N",
      "C1C2CC3CC1CC(C2)C3",
      "FC(F)(F)C(F)(F)S(=O)(=O)N",
      "C(C1CC1)(C1CC1)(C1CC1)C1CC1",
      "O=C(N)C1=CN=CC(=C1)[Si](C)(C)C",
      "c1ccc2c(c1)oc1ccccc12",
      "C",
  };
  ExpectAnswersUnderAScope(molecules, [&](const KxMolBase& mol, bool reversed) { return AnswerTable(mol, t, reversed); });
}

}  // namespace
}  // namespace KxChemTest

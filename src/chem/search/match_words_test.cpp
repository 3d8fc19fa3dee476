// Compiled word tests against the trees they stand for: over the grid of atoms and bonds, over
// atoms whose degree, hydrogen count or charge passes the words' fields (inexact words), over
// single leaves at the edges of their fields and over conjunctions of two; and which trees the
// words answer at all.
#include "chem/search/match_words.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chem/search/expr_test_util.h"

namespace KxChemTest {
namespace match_words_test {

// Leaves of every class the words read, their values at and past the edges of the fields, and
// leaves the words do not read.
std::vector<Tree> Leaves() {
  std::vector<Tree> out;
  auto add = [&](KxExprBase* e) { out.emplace_back(e); };
  for (int z : {-1, 0, 1, 6, 7, 8, 17, 87, 255, 256}) add(Elem(z));
  for (int z : {6, 7}) add(new KxAromElemExpr(true, z)), add(new KxAromElemExpr(false, z));
  for (bool b : {false, true}) add(new KxAromaticExpr(b)), add(new KxRingExpr(b));
  for (int c : {-129, -128, -1, 0, 2, 127, 128}) add(new KxChargeExpr(c));
  for (int d : {-1, 0, 1, 3, 8, 9, 15, 16}) {
    add(new KxDegreeExpr(d));
    add(new KxMinDegreeExpr(d));
    add(new KxHvyDegreeExpr(d));
  }
  for (int c : {0, 1, 4, 5, 31, 32}) add(new KxConnectExpr(c));
  for (int h : {-1, 0, 1, 3, 4, 5, 15, 16}) add(new KxImplicitExpr(h)), add(new KxMinHCountExpr(h));
  for (auto [lo, hi] : std::vector<std::pair<int, int>>{
           {-1, -1}, {-1, 0}, {-1, 2}, {-1, 3}, {-1, 4}, {-1, 15}, {0, -1}, {2, -1}, {4, -1}, {5, -1},
           {1, 1}, {2, 3}, {3, 2}, {0, 3}, {1, 4}, {0, 20}, {16, 16}})
    add(new KxHCountExpr(lo, hi));
  for (int n : {-2, -1, 0, 1, 2, 3, 6}) add(new KxSizeExpr(n, false));
  for (int n : {-1, 0, 1, 2, 3, 15, 16}) add(new KxRingBondCountExpr(n));
  for (int v : {0, 3, 4, 63, 64}) add(new KxValenceExpr(v));
  add(new KxRingElemExpr(6, true));
  add(new KxRingElemExpr(8, false));
  add(new KxAromRingElemExpr(6, true, true));
  add(new KxAromRingElemExpr(7, false, false));
  add(new KxElemMinHCountExpr(6, 2));
  add(new KxElemMinHCountExpr(8, 5));
  add(new KxElemChargeExpr(7, 2));
  add(new KxElemChargeExpr(8, -1));
  add(new KxElemMinDegreeExpr(6, 3));
  add(new KxElemMinDegreeExpr(6, 9));
  add(new KxAromElemMinDegreeExpr(6, true, 2));
  add(new KxAromElemMinDegreeExpr(7, false, 1));
  add(new KxConstExpr);
  for (int o : {-1, 0, 1, 2, 3, 5, 255, 256}) add(new KxBondOrderExpr(o));
  add(new KxDefaultEdgeExpr);
  for (bool b : {false, true}) {
    add(new KxRingDefaultEdgeExpr(b));
    add(new KxRingBondOrderExpr(1, b));
    add(new KxAromBondOrderExpr(2, b));
    add(new KxAromRingBondOrderExpr(1, b, !b));
  }
  // Not read: the fallback answers them.
  add(new KxMassExpr(13));
  add(new KxSizeExpr(6, true));
  add(new KxHybExpr(2));
  add(new KxMetalExpr);
  add(new KxStereoExpr(2));
  add(Or(Elem(6), Elem(7)));
  add(Not(Elem(6)));
  return out;
}

// The trees: every leaf, every conjunction of two leaves (marked as pairs), and conjunctions
// with null operands.
struct TreeCase {
  Tree tree;
  bool pair;
};
std::vector<TreeCase> Trees() {
  std::vector<Tree> leaves = Leaves();
  std::vector<TreeCase> out;
  for (const Tree& a : leaves) {
    out.push_back({Tree(a->CreateCopy()), false});
    for (const Tree& b : leaves) out.push_back({Tree(And(a->CreateCopy(), b->CreateCopy())), true});
  }
  out.push_back({Tree(And(Elem(6), nullptr)), false});
  out.push_back({Tree(And(nullptr, new KxConstExpr)), false});
  return out;
}

// The grid's atoms and bonds, and after them (from gridAtoms and gridBonds on) atoms and bonds
// whose words are at or past their fields.
struct Targets {
  std::vector<std::unique_ptr<KxDefaultMol>> mols;
  std::vector<KxAtomBase*> atoms;
  std::vector<KxBondBase*> bonds;
  size_t gridAtoms = 0, gridBonds = 0;

  // Pairs of leaves are asked of every 11th grid atom and bond and of all the others.
  bool Asked(size_t i, size_t grid, bool pair) const { return !pair || i >= grid || i % 11 == 0; }

  Targets() {
    for (const Scaffold& s : Scaffolds()) {
      for (const AtomFacts& f : GridFacts(s)) {
        mols.push_back(std::make_unique<KxDefaultMol>());
        const BuiltScaffold built = BuildScaffold(*mols.back(), s);
        Apply(*built.atoms[0], f);
        atoms.push_back(built.atoms[0]);
      }
      for (size_t j = 0; j < s.bonds.size(); ++j)
        for (const BondFacts& f : GridBondFacts(s.bonds[j][3] != 0)) {
          mols.push_back(std::make_unique<KxDefaultMol>());
          KxBondBase* bond = BuildScaffold(*mols.back(), s).bonds[j];
          Apply(*bond, f);
          bonds.push_back(bond);
        }
    }
    gridAtoms = atoms.size();
    gridBonds = bonds.size();
    // Centres of 8, 9, 15 and 16 bonds, each with 0, 4, 5, 15 and 16 hydrogens and charges at
    // the edges of the charge field.
    const int charges[] = {127, 128, -128, -129, 0};
    for (unsigned degree : {8u, 9u, 15u, 16u})
      for (unsigned h : {0u, 4u, 5u, 15u, 16u}) {
        mols.push_back(std::make_unique<KxDefaultMol>());
        KxDefaultMol& mol = *mols.back();
        KxAtomBase* centre = mol.NewAtom(6);
        for (unsigned i = 0; i < degree; ++i) mol.NewBond(centre, mol.NewAtom(i % 3 ? 6 : 1), 1);
        centre->SetImplicitHCount(h);
        centre->SetFormalCharge(charges[(degree + h) % 5]);
        atoms.push_back(centre);
      }
    for (unsigned order : {0u, 255u, 256u}) {
      mols.push_back(std::make_unique<KxDefaultMol>());
      KxDefaultMol& mol = *mols.back();
      bonds.push_back(mol.NewBond(mol.NewAtom(6), mol.NewAtom(6), order));
    }
  }
};

TEST(MatchWords, CompiledTestsAnswerAsTheTrees) {
  const Targets targets;
  std::vector<uint64_t> atomWords, bondWords;
  unsigned inexact = 0;
  for (KxAtomBase* a : targets.atoms) {
    atomWords.push_back(KxAtomWord(*a));
    inexact += (atomWords.back() & KxWordInexact) != 0;
  }
  for (KxBondBase* b : targets.bonds) {
    bondWords.push_back(KxBondWord(*b));
    inexact += (bondWords.back() & KxWordInexact) != 0;
  }
  EXPECT_GT(inexact, 10u);
  unsigned compiledAtoms = 0, compiledBonds = 0;
  for (const auto& [tree, pair] : Trees()) {
    KxWordTest test;
    if (KxCompileAtomTest(tree.get(), test)) {
      ++compiledAtoms;
      for (size_t i = 0; i < targets.atoms.size(); ++i) {
        if (!targets.Asked(i, targets.gridAtoms, pair)) continue;
        const uint64_t w = atomWords[i];
        const bool passes = tree->IsEquivalent(targets.atoms[i]) != KxExprTriState::False;
        if (w & KxWordInexact) ASSERT_FALSE(test.Passes(w)) << Dump(tree.get());
        else ASSERT_EQ(test.Passes(w), passes) << Dump(tree.get()) << " on atom " << i;
      }
    }
    if (KxCompileBondTest(tree.get(), test)) {
      ++compiledBonds;
      for (size_t i = 0; i < targets.bonds.size(); ++i) {
        if (!targets.Asked(i, targets.gridBonds, pair)) continue;
        const uint64_t w = bondWords[i];
        const bool passes = tree->IsEquivalent(targets.bonds[i]) != KxExprTriState::False;
        if (w & KxWordInexact) ASSERT_FALSE(test.Passes(w)) << Dump(tree.get());
        else ASSERT_EQ(test.Passes(w), passes) << Dump(tree.get()) << " on bond " << i;
      }
    }
  }
  EXPECT_GT(compiledAtoms, 10000u);
  EXPECT_GT(compiledBonds, 1000u);
}

TEST(MatchWords, WhichTreesCompile) {
  struct Case {
    Tree tree;
    bool atom, bond;
  };
  Case cases[] = {
      {Tree(Elem(6)), true, true},  // False on every bond
      {Tree(new KxConstExpr), true, true},
      {Tree(And(Elem(6), new KxRingExpr(true))), true, true},
      {Tree(new KxElemMinDegreeExpr(6, 3)), true, true},
      {Tree(new KxMinDegreeExpr(8)), true, true},
      {Tree(new KxMinDegreeExpr(9)), false, true},  // past the thermometer
      {Tree(new KxHCountExpr(-1, 4)), false, true},
      {Tree(new KxRingDefaultEdgeExpr(true)), true, true},
      {Tree(new KxDefaultEdgeExpr), true, true},
      {Tree(And(new KxBondOrderExpr(2), new KxRingExpr(false))), true, true},
      {Tree(new KxSizeExpr(6, false)), false, false},
      {Tree(Or(Elem(6), Elem(7))), false, false},
      {Tree(Not(new KxRingExpr(true))), false, false},
      {Tree(And(Elem(6), new KxMassExpr(13))), false, false},
      {Tree(new KxSymClassExpr(1)), false, false},  // it warns when a bond asks it
      {Tree(new KxStereoExpr(2)), false, false},
  };
  for (const Case& c : cases) {
    KxWordTest test;
    EXPECT_EQ(KxCompileAtomTest(c.tree.get(), test), c.atom) << Dump(c.tree.get());
    EXPECT_EQ(KxCompileBondTest(c.tree.get(), test), c.bond) << Dump(c.tree.get());
  }
}

TEST(MatchWords, ElementTakenOutOnlyWhereItIsTheOneChecked) {
  KxWordTest carbon, ringCarbon;
  ASSERT_TRUE(KxCompileAtomTest(Tree(Elem(6)).get(), carbon));
  ASSERT_TRUE(KxCompileAtomTest(Tree(new KxRingElemExpr(6, true)).get(), ringCarbon));
  EXPECT_TRUE(KxIsOpenTest(KxWithoutElement(carbon, 6)));
  EXPECT_FALSE(KxIsOpenTest(KxWithoutElement(carbon, 7)));
  EXPECT_FALSE(KxIsOpenTest(KxWithoutElement(ringCarbon, 6)));
  EXPECT_FALSE(KxIsOpenTest(KxWithoutElement(KxNeverTest(), 6)));
  // Without its element the ring test still tells ring atoms from chain atoms.
  auto mol = Smiles("C1CC1C");
  const std::vector<KxAtomBase*> atoms = Items(mol->GetAtoms());
  const KxWordTest ring = KxWithoutElement(ringCarbon, 6);
  EXPECT_TRUE(ring.Passes(KxAtomWord(*atoms[0])));
  EXPECT_FALSE(ring.Passes(KxAtomWord(*atoms[3])));
}

}  // namespace match_words_test
}  // namespace KxChemTest

// Every node class against what its table row says, over a grid of atoms and bonds whose
// properties are known from how they were built; the logical nodes' order of evaluation; deep
// copies; operand replacement; and trees too tall to keep.
#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chem/model/model_tags.h"
#include "chem/search/expr_test_util.h"
#include "chem/search/expr_walks.h"

namespace KxChemTest {
namespace expr_nodes_test {

// 0 False, 1 True, 2 Unknown, as KxExprTriState numbers them.
constexpr int F = 0, T = 1, U = 2;
// Works out expected answers from plain facts about an atom or bond and compares them with what
// the nodes return. AtomCases and BondCases pair each node with a function of the facts; the grid
// tests build each scaffold, apply one set of facts at a time and ask every node about it. Other
// tests use counting leaves to watch evaluation order and ownership, and long Or chains to reach
// the height limit. The grids compare answers as numbers, but several later tests compare
// addresses, so nodes must hand back the shared KxExprTriState objects themselves.
int Yes(bool b) { return b ? T : F; }

template <class Facts>
struct Case {
  // Owned by the case and asked again for each set of facts, so an answer must not depend on
  // earlier questions.
  Tree node;
  // Gets the facts and not the molecule, so the expectation does not go through the property
  // lookups that the node itself uses.
  std::function<int(const Facts&)> expected;
};

// Lists the numbers that are not metals, so whatever is missing counts as one: 13, 32 and
// everything from 87 up are metals, while 0 and 85 are not.
bool IsMetalNumber(int n) {
  static const std::set<int> nonMetals = {0,  1,  2,  5,  6,  7,  8,  9,  10, 14, 15, 16, 17, 18,
                                          33, 34, 35, 36, 52, 53, 54, 85, 86};
  return !nonMetals.count(n);
}

// The list ends at 85, so 117 does not count as a halogen and is a metal by the function above.
bool IsHalogenNumber(int n) { return n == 9 || n == 17 || n == 35 || n == 53 || n == 85; }

// Each function restates the rule of its node in terms of AtomFacts. Loop variables are captured
// by value because the functions run after the loops have ended, when references to them would
// dangle.
std::vector<Case<AtomFacts>> AtomCases() {
  std::vector<Case<AtomFacts>> c;
  auto add = [&](KxExprBase* node, std::function<int(const AtomFacts&)> f) { c.push_back({Tree(node), f}); };
  add(new KxConstExpr, [](const AtomFacts&) { return T; });
  for (int e : {0, 1, 6, 7, 8, 16, 17, 33, 85, 87, -1})
    add(new KxElementExpr(e), [e](const AtomFacts& f) { return Yes(f.element == e); });
  for (bool a : {false, true})
    for (int e : {6, 7}) {
      // KxAromElemExpr takes the flag first, while KxRingElemExpr takes the element first. Bool
      // and int convert to each other silently, so swapped arguments would compile and build a
      // different test.
      add(new KxAromElemExpr(a, e), [a, e](const AtomFacts& f) { return Yes(f.element == e && f.aromatic == a); });
      add(new KxRingElemExpr(e, a), [a, e](const AtomFacts& f) { return Yes(f.element == e && f.inRing() == a); });
      for (bool r : {false, true})
        add(new KxAromRingElemExpr(e, a, r),
            [a, e, r](const AtomFacts& f) { return Yes(f.element == e && f.aromatic == a && f.inRing() == r); });
      // A minimum of 0 holds for any degree, which leaves just the element and the aromatic flag
      // to decide.
      for (int m : {0, 2, 3})
        add(new KxAromElemMinDegreeExpr(e, a, m),
            [a, e, m](const AtomFacts& f) { return Yes(f.element == e && f.aromatic == a && f.degree() >= m); });
    }
  for (bool a : {false, true}) add(new KxAromaticExpr(a), [a](const AtomFacts& f) { return Yes(f.aromatic == a); });
  // A value of zero or more has to equal the isotope; a negative one also accepts atoms with
  // isotope 0. So 13 rejects an atom with isotope 0, while -13 takes both isotope 13 and isotope
  // 0.
  for (int m : {0, 12, 13, -13, -12, -1})
    add(new KxMassExpr(m), [m](const AtomFacts& f) {
      return Yes(m >= 0 ? f.isotope == m : f.isotope == -m || f.isotope == 0);
    });
  // A negative bound is a missing one, except that two missing bounds mean exactly one hydrogen.
  // So {2,-1} is two or more, {-1,1} at most one, and the reversed range {3,1} matches nothing.
  for (auto [lo, hi] : std::vector<std::pair<int, int>>{{-1, -1}, {2, -1}, {-1, 1}, {1, 1}, {0, 0}, {1, 3}, {3, 1}})
    add(new KxHCountExpr(lo, hi), [lo = lo, hi = hi](const AtomFacts& f) {
      const int h = f.totalH();
      if (lo < 0 && hi < 0) return Yes(h == 1);
      if (lo < 0) return Yes(h <= hi);
      if (hi < 0) return Yes(h >= lo);
      return Yes(lo <= h && h <= hi);
    });
  // Minimums of -1 and 0 hold for every atom, so the element nodes built with them come down to
  // the element alone.
  for (int m = -1; m <= 4; ++m) {
    add(new KxMinHCountExpr(m), [m](const AtomFacts& f) { return Yes(f.totalH() >= m); });
    add(new KxMinDegreeExpr(m), [m](const AtomFacts& f) { return Yes(f.degree() >= m); });
    for (int e : {1, 6, 7}) {
      add(new KxElemMinHCountExpr(e, m), [e, m](const AtomFacts& f) { return Yes(f.element == e && f.totalH() >= m); });
      add(new KxElemMinDegreeExpr(e, m), [e, m](const AtomFacts& f) { return Yes(f.element == e && f.degree() >= m); });
    }
  }
  for (int q : {-1, 0, 1, 2}) {
    add(new KxChargeExpr(q), [q](const AtomFacts& f) { return Yes(f.charge == q); });
    for (int e : {7, 8}) add(new KxElemChargeExpr(e, q), [e, q](const AtomFacts& f) { return Yes(f.element == e && f.charge == q); });
  }
  // These nodes compare for equality, so -1 is no wildcard here, unlike a missing bound of the
  // hydrogen count.
  for (int n = -1; n <= 7; ++n) {
    add(new KxConnectExpr(n), [n](const AtomFacts& f) { return Yes(f.totalDegree() == n); });
    add(new KxDegreeExpr(n), [n](const AtomFacts& f) { return Yes(f.degree() == n); });
    add(new KxHvyDegreeExpr(n), [n](const AtomFacts& f) { return Yes(f.hvyDegree() == n); });
    add(new KxImplicitExpr(n), [n](const AtomFacts& f) { return Yes(f.implicitH == n); });
    add(new KxValenceExpr(n), [n](const AtomFacts& f) { return Yes(f.valence() == n); });
    add(new KxHybExpr(n), [n](const AtomFacts& f) { return Yes(f.hyb == n); });
    add(new KxIntTypeExpr(n), [n](const AtomFacts& f) { return Yes(f.intType == n); });
    add(new KxSymClassExpr(n), [n](const AtomFacts& f) { return Yes(f.symClass == n); });
    // Zero asks for an atom outside all rings; any other number has to equal the count of ring
    // bonds.
    add(new KxRingBondCountExpr(n), [n](const AtomFacts& f) {
      return Yes(n == 0 ? !f.inRing() : int(f.scaffold->ringBonds) == n);
    });
  }
  for (bool r : {false, true}) add(new KxRingExpr(r), [r](const AtomFacts& f) { return Yes(f.inRing() == r); });
  for (int n : {-1, 0, 1, 2, 3, 5, 6, 7, 9})
    for (bool smallest : {false, true})
      add(new KxSizeExpr(n, smallest), [n, smallest](const AtomFacts& f) {
        if (n == -1) return Yes(f.inRing());
        if (n == 0) return Yes(!f.inRing());
        if (n < 3) return F;
        if (smallest) return Yes(int(f.scaffold->smallestRing) == n);
        return Yes(f.scaffold->ringSizes.count(unsigned(n)) > 0);
      });
  // The whole string has to match: "C" must not accept an atom typed "C.3".
  for (const char* type : {"", "C.3", "N.ar", "C"})
    add(new KxStringTypeExpr(type), [type = std::string(type)](const AtomFacts& f) { return Yes(f.type == type); });
  add(new KxMetalExpr, [](const AtomFacts& f) { return Yes(IsMetalNumber(f.element)); });
  add(new KxHalogenExpr, [](const AtomFacts& f) { return Yes(IsHalogenNumber(f.element)); });
  // The stereo node leaves the question open for any value, so Unknown is expected and not False.
  for (int v : {0, 2, 3}) add(new KxStereoExpr(v), [](const AtomFacts&) { return U; });
  // A negative base sets no restriction. Otherwise the atom must already have the count after the
  // change: {1,1}, {0,2} and {3,-1} all ask for two hydrogens.
  for (auto [base, change] : std::vector<std::pair<int, int>>{{-1, 0}, {-1, 5}, {1, 1}, {0, 2}, {3, -1}})
    add(new KxHCountChangeExpr(base, change), [base = base, change = change](const AtomFacts& f) {
      return base < 0 ? T : Yes(f.totalH() == base + change);
    });
  add(new KxFormalChargeChangeExpr(1), [](const AtomFacts&) { return T; });
  add(new KxAtomParityChangeExpr(2), [](const AtomFacts&) { return T; });
  // Bond tests asked about an atom.
  for (KxExprBase* node : std::initializer_list<KxExprBase*>{
           new KxDefaultEdgeExpr, new KxBondOrderExpr(1), new KxRingBondOrderExpr(1, true),
           new KxAromBondOrderExpr(1, true), new KxRingDefaultEdgeExpr(true), new KxRingDefaultEdgeExpr(false),
           new KxAromRingBondOrderExpr(1, true, true)})
    add(node, [](const AtomFacts&) { return F; });
  return c;
}

TEST(ExprNodes, AtomTestsOverTheGrid) {
  const std::vector<Case<AtomFacts>> cases = AtomCases();
  QuietWarnings quiet;
  // Every mismatch is counted, but the tests further down print only the first 20, so one broken
  // node does not flood the log.
  size_t checked = 0, wrong = 0;
  for (const Scaffold& s : Scaffolds()) {
    KxDefaultMol mol;
    const BuiltScaffold built = BuildScaffold(mol, s);
    KxAtomBase* centre = built.atoms[0];
    // Checks the built molecule against the table first; if the two disagreed on rings, every ring
    // expectation below would be wrong.
    ASSERT_EQ(KxAtomGetSmallestRingSize(*centre), s.smallestRing) << s.name;
    for (const AtomFacts& f : GridFacts(s)) {
      // The same atom is rewritten for each set of facts, so the cases must be asked after this
      // call and before the next one.
      Apply(*centre, f);
      for (const auto& c : cases) {
        ++checked;
        const int got = c.node->IsEquivalent(centre).GetValue();
        const int want = c.expected(f);
        if (got != want && ++wrong <= 20)
          ADD_FAILURE() << Dump(c.node.get()) << " on " << s.name << " element " << f.element << " charge "
                        << f.charge << " H " << f.implicitH << " iso " << f.isotope << " arom " << f.aromatic
                        << ": " << got << ", expected " << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0u) << "of " << checked;
}

// Mirrors AtomCases for bonds. Atom nodes are expected to be False for every bond even with
// parameters that any atom meets, such as KxMinHCountExpr(0) or KxHCountChangeExpr(-1, 0): the
// wrong kind of question outweighs the parameters.
std::vector<Case<BondFacts>> BondCases() {
  std::vector<Case<BondFacts>> c;
  auto add = [&](KxExprBase* node, std::function<int(const BondFacts&)> f) { c.push_back({Tree(node), f}); };
  add(new KxConstExpr, [](const BondFacts&) { return T; });
  // The default bond is single or aromatic, so an aromatic bond matches whatever its order is.
  add(new KxDefaultEdgeExpr, [](const BondFacts& f) { return Yes(f.order == 1 || f.aromatic); });
  for (bool r : {false, true}) {
    add(new KxRingExpr(r), [r](const BondFacts& f) { return Yes(f.inRing == r); });
    add(new KxAromaticExpr(r), [r](const BondFacts& f) { return Yes(f.aromatic == r); });
    // The ring flag limits only single bonds; an aromatic bond matches either way. With r false,
    // an aromatic ring bond is still True, which differs from an And of Ring(0) and the default
    // bond.
    add(new KxRingDefaultEdgeExpr(r), [r](const BondFacts& f) { return Yes(f.aromatic || (f.order == 1 && f.inRing == r)); });
  }
  // The order is compared as it stands, so -1 is no wildcard, and the aromatic nodes still check
  // the order beside the flag.
  for (int o : {-1, 1, 2, 3, 5}) {
    add(new KxBondOrderExpr(o), [o](const BondFacts& f) { return Yes(f.order == o); });
    for (bool x : {false, true}) {
      add(new KxRingBondOrderExpr(o, x), [o, x](const BondFacts& f) { return Yes(f.order == o && f.inRing == x); });
      add(new KxAromBondOrderExpr(o, x), [o, x](const BondFacts& f) { return Yes(f.order == o && f.aromatic == x); });
      for (bool r : {false, true})
        add(new KxAromRingBondOrderExpr(o, x, r),
            [o, x, r](const BondFacts& f) { return Yes(f.order == o && f.aromatic == x && f.inRing == r); });
    }
  }
  for (int t : {0, 1, 2}) add(new KxIntTypeExpr(t), [t](const BondFacts& f) { return Yes(f.intType == t); });
  // "a" beside "ar" shows that a prefix of the type is not enough.
  for (const char* type : {"", "ar", "2", "a"})
    add(new KxStringTypeExpr(type), [type = std::string(type)](const BondFacts& f) { return Yes(f.type == type); });
  add(new KxStereoExpr(3), [](const BondFacts&) { return U; });
  // Atom tests asked about a bond, the symmetry class among them (it also warns).
  for (KxExprBase* node : std::initializer_list<KxExprBase*>{
           new KxElementExpr(6), new KxAromElemExpr(true, 6), new KxMassExpr(-1), new KxHCountExpr(-1, 3),
           new KxMinHCountExpr(0), new KxChargeExpr(0), new KxConnectExpr(2), new KxDegreeExpr(2),
           new KxHvyDegreeExpr(2), new KxMinDegreeExpr(0), new KxImplicitExpr(0), new KxSizeExpr(-1, false),
           new KxRingBondCountExpr(0), new KxValenceExpr(2), new KxHybExpr(0), new KxMetalExpr, new KxHalogenExpr,
           new KxSymClassExpr(0), new KxRingElemExpr(6, true), new KxAromRingElemExpr(6, true, true),
           new KxElemMinHCountExpr(6, 0), new KxElemChargeExpr(6, 0), new KxElemMinDegreeExpr(6, 0),
           new KxAromElemMinDegreeExpr(6, true, 0), new KxHCountChangeExpr(-1, 0), new KxFormalChargeChangeExpr(0),
           new KxAtomParityChangeExpr(0)})
    add(node, [](const BondFacts&) { return F; });
  return c;
}

TEST(ExprNodes, BondTestsOverTheGrid) {
  const std::vector<Case<BondFacts>> cases = BondCases();
  QuietWarnings quiet;
  size_t wrong = 0;
  for (const Scaffold& s : Scaffolds()) {
    KxDefaultMol mol;
    const BuiltScaffold built = BuildScaffold(mol, s);
    // Each bond of the scaffold is asked, not just one, so ring and chain bonds of the same
    // molecule are both covered.
    for (size_t i = 0; i < built.bonds.size(); ++i) {
      KxBondBase* bond = built.bonds[i];
      // The fourth entry of a scaffold bond is its ring flag, and the molecule has to agree with
      // it before the expectations can be used.
      ASSERT_EQ(bond->IsInRing(), s.bonds[i][3] != 0) << s.name << " bond " << i;
      // Ring membership comes from how the bond was built, so it is passed in as a fixed value
      // while the other facts vary.
      for (const BondFacts& f : GridBondFacts(s.bonds[i][3] != 0)) {
        Apply(*bond, f);
        for (const auto& c : cases) {
          const int got = c.node->IsEquivalent(bond).GetValue();
          const int want = c.expected(f);
          if (got != want && ++wrong <= 20)
            ADD_FAILURE() << Dump(c.node.get()) << " on " << s.name << " bond " << i << " order " << f.order
                          << " arom " << f.aromatic << ": " << got << ", expected " << want;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0u);
}

// The element classes over every atomic number an atom can take, not only the grid's: the
// metal node's gaps (germanium 32 in, arsenic 33 and selenium 34 out) and everything past 86.
TEST(ExprNodes, ElementClassesOverEveryAtomicNumber) {
  KxDefaultMol mol;
  // One unbonded atom is enough, since both nodes depend only on the atomic number, which the
  // loops overwrite.
  KxAtomBase* atom = mol.NewAtom(0);
  const KxMetalExpr metal;
  const KxHalogenExpr halogen;
  for (int n = 0; n <= 130; ++n) {
    // If the number were not accepted, the atom would keep the previous one and the checks below
    // would test the wrong element.
    ASSERT_TRUE(atom->SetAtomicNum(unsigned(n)));
    EXPECT_EQ(metal.IsEquivalent(atom).GetValue(), Yes(IsMetalNumber(n))) << n;
    EXPECT_EQ(halogen.IsEquivalent(atom).GetValue(), Yes(IsHalogenNumber(n))) << n;
  }
  // Numbers at the edges are spelled out here, so these checks do not lean on the list in
  // IsMetalNumber.
  for (int n : {32, 87, 118}) {
    atom->SetAtomicNum(unsigned(n));
    EXPECT_EQ(metal.IsEquivalent(atom), KxExprTriState::True) << n;
  }
  for (int n : {33, 34, 85, 86}) {
    atom->SetAtomicNum(unsigned(n));
    EXPECT_EQ(metal.IsEquivalent(atom), KxExprTriState::False) << n;
  }
}

TEST(ExprNodes, SymmetryClassAskedAboutABondWarns) {
  KxDefaultMol mol;
  const BuiltScaffold built = BuildScaffold(mol, Scaffolds()[1]);
  KxSymClassExpr node(0);
  // Capturing has to start before the call, or the warning would go to the real stderr and the
  // comparison would see nothing.
  testing::internal::CaptureStderr();
  EXPECT_EQ(node.IsEquivalent(built.bonds[0]), KxExprTriState::False);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: KxSymClassExpr::IsEquivalent(const KxBondBase*) called\n");
}

TEST(ExprNodes, KindsAreFixed) {
  // The expected numbers are written out instead of taken from KxExprKind; otherwise a changed
  // constant would change both sides and go unnoticed.
  const std::vector<std::pair<Tree, int>> kinds = [] {
    std::vector<std::pair<Tree, int>> k;
    auto add = [&](KxExprBase* node, int kind) { k.emplace_back(Tree(node), kind); };
    // Null operands are enough for the logical nodes here, since only the kind, the copy and the
    // dump are asked for.
    add(And(nullptr, nullptr), 1), add(Or(nullptr, nullptr), 2), add(Not(nullptr), 3), add(new KxConstExpr, 4);
    add(Elem(6), 5), add(new KxAromElemExpr(true, 6), 6), add(new KxAromaticExpr(true), 7), add(new KxMassExpr(1), 8);
    add(new KxHCountExpr(1, 1), 9), add(new KxMinHCountExpr(1), 10), add(new KxChargeExpr(1), 11);
    // Two classes share kind 13, so the kind alone cannot show that a copy kept its class; the
    // dump comparison below has to do that.
    add(new KxConnectExpr(1), 12), add(new KxDegreeExpr(1), 13), add(new KxHvyDegreeExpr(1), 13);
    add(new KxMinDegreeExpr(1), 14), add(new KxImplicitExpr(1), 15), add(new KxRingExpr(true), 16);
    add(new KxSizeExpr(6, true), 17), add(new KxRingBondCountExpr(2), 18), add(new KxValenceExpr(4), 19);
    add(new KxHybExpr(3), 20), add(new KxStereoExpr(2), 22), add(new KxDefaultEdgeExpr, 23);
    add(new KxBondOrderExpr(2), 24), add(new KxMetalExpr, 25), add(new KxHalogenExpr, 26);
    add(new KxIntTypeExpr(1), 27), add(new KxStringTypeExpr("C.3"), 28), add(new KxSymClassExpr(1), 29);
    add(new KxRingElemExpr(6, true), 40), add(new KxAromRingElemExpr(6, true, true), 41);
    add(new KxElemMinHCountExpr(7, 1), 42), add(new KxElemChargeExpr(7, 1), 43);
    add(new KxElemMinDegreeExpr(6, 3), 44), add(new KxAromElemMinDegreeExpr(6, true, 3), 45);
    add(new KxRingBondOrderExpr(1, true), 50), add(new KxAromBondOrderExpr(1, true), 51);
    add(new KxRingDefaultEdgeExpr(true), 53), add(new KxAromRingBondOrderExpr(1, true, true), 54);
    add(new KxHCountChangeExpr(-1, 1), 55), add(new KxFormalChargeChangeExpr(1), 56);
    add(new KxAtomParityChangeExpr(1), 57);
    return k;
  }();
  for (const auto& [node, kind] : kinds) {
    EXPECT_EQ(node->GetKind(), kind) << Dump(node.get());
    // A copy is of the same class with the same fields and kind.
    Tree copy(node->CreateCopy());
    EXPECT_NE(copy.get(), node.get());
    EXPECT_EQ(Dump(copy.get()), Dump(node.get()));
    EXPECT_EQ(copy->GetKind(), kind);
  }
}

// A leaf with a fixed answer that counts how often it is asked.
class CountingExpr final : public KxExprBase {
 public:
  // Keeps a reference to answer and a plain pointer to the counter, so both must outlive the node.
  // The tests pass the shared KxExprTriState objects and local counters declared before the tree.
  CountingExpr(const KxExprTriState& answer, int* asked) : m_answer(answer), m_asked(asked) {}
  const KxExprTriState& IsEquivalent(const KxBondBase*) const override { return Ask(); }
  const KxExprTriState& IsEquivalent(const KxAtomBase*) const override { return Ask(); }
  // A copy counts into the same counter as its original.
  KxExprBase* CreateCopy() const override { return new CountingExpr(m_answer, m_asked); }
  // Lies outside the kind table, so no pass can take this leaf for a real node.
  int32_t GetKind() const override { return 99; }

 private:
  // Can count from a const method because the counter sits behind a pointer and is not part of the
  // node.
  const KxExprTriState& Ask() const {
    ++*m_asked;
    return m_answer;
  }
  // A reference and not a value, so that a test can tell by address whose answer a logical node
  // passed on.
  const KxExprTriState& m_answer;
  int* m_asked;
};

TEST(ExprNodes, LogicalNodesAskTheRightOperandOnlyWhenTheLeftLeavesItOpen) {
  const KxExprTriState* values[] = {&KxExprTriState::False, &KxExprTriState::True, &KxExprTriState::Unknown};
  KxDefaultMol mol;
  const BuiltScaffold built = BuildScaffold(mol, Scaffolds()[1]);
  for (const KxExprTriState* a : values)
    for (const KxExprTriState* b : values) {
      int left = 0, right = 0;
      Tree andNode(And(new CountingExpr(*a, &left), new CountingExpr(*b, &right)));
      const KxExprTriState& got = andNode->IsEquivalent(built.atoms[0]);
      // And hands on the right answer only after a True left one, and otherwise returns the left
      // answer itself. So Unknown with False gives Unknown, not False.
      EXPECT_EQ(&got, *a == KxExprTriState::True ? b : a);
      EXPECT_EQ(right, *a == KxExprTriState::True ? 1 : 0);
      // The counters are shared with the And tree above, which still exists but is not asked
      // again.
      left = right = 0;
      Tree orNode(Or(new CountingExpr(*a, &left), new CountingExpr(*b, &right)));
      // Compares addresses, so Or has to return the very object that the operator gives for the
      // two answers.
      EXPECT_EQ(&orNode->IsEquivalent(built.bonds[0]), &(*a || *b));
      // Only a True left operand settles an Or; after False or Unknown the right one has to be
      // asked.
      EXPECT_EQ(right, *a == KxExprTriState::True ? 0 : 1);
      Tree notNode(Not(new CountingExpr(*a, &left)));
      EXPECT_EQ(&notNode->IsEquivalent(built.atoms[0]), &!*a);
    }
}

TEST(ExprNodes, StereoBesideAnElement) {
  KxDefaultMol mol;
  // The returned scaffold is a temporary, but the atom belongs to mol and so can still be used
  // after this line.
  KxAtomBase* carbon = BuildScaffold(mol, Scaffolds()[1]).atoms[0];
  KxAtomBase* nitrogen = mol.NewAtom(7);
  // The first two rows hold the same tests in opposite order and differ in their answer: a stereo
  // node on the left stops the And at Unknown before the element can rule the atom out. Swapping
  // operands can therefore change a result.
  const struct {
    Tree tree;
    const KxAtomBase* atom;
    const KxExprTriState& answer;
  } rows[] = {
      {Tree(And(new KxStereoExpr(3), Elem(7))), carbon, KxExprTriState::Unknown},
      {Tree(And(Elem(7), new KxStereoExpr(3))), carbon, KxExprTriState::False},
      {Tree(And(Elem(6), new KxStereoExpr(3))), carbon, KxExprTriState::Unknown},
      {Tree(Or(Elem(6), new KxStereoExpr(3))), carbon, KxExprTriState::True},
      {Tree(Or(Elem(6), new KxStereoExpr(3))), nitrogen, KxExprTriState::Unknown},
      {Tree(Not(new KxStereoExpr(3))), nitrogen, KxExprTriState::Unknown},
  };
  // Tests identity and not just equality: the answer has to be the shared object.
  for (const auto& r : rows) EXPECT_EQ(&r.tree->IsEquivalent(r.atom), &r.answer) << Dump(r.tree.get());
}

TEST(ExprNodes, NullOperandsTestFalseAndCopyAsNull) {
  KxDefaultMol mol;
  KxAtomBase* atom = mol.NewAtom(6);
  // Copying must cope with missing operands and keep them missing, without turning them into some
  // default node.
  Tree both(And(nullptr, nullptr));
  Tree copy(both->CreateCopy());
  auto* andCopy = KxExprAs<KxAndExpr>(copy.get());
  ASSERT_NE(andCopy, nullptr);
  EXPECT_EQ(andCopy->GetLeft(), nullptr);
  EXPECT_EQ(andCopy->GetRight(), nullptr);
  // The inner temporary Tree lives until the end of the statement, so the original is still there
  // while its copy is dumped.
  EXPECT_EQ(Dump(Tree(Tree(Not(nullptr))->CreateCopy()).get()), "Not(null)");
  // A missing operand counts as False, so it fails an And, leaves an Or to its other side and
  // makes a Not True.
  EXPECT_EQ(Tree(And(new KxConstExpr, nullptr))->IsEquivalent(atom), KxExprTriState::False);
  EXPECT_EQ(Tree(Or(nullptr, new KxConstExpr))->IsEquivalent(atom), KxExprTriState::True);
  EXPECT_EQ(Tree(Not(nullptr))->IsEquivalent(atom), KxExprTriState::True);
}

// A leaf that counts the live instances, so a lost or doubly deleted operand shows.
class LiveExpr final : public KxExprBase {
 public:
  LiveExpr() { ++live; }
  // Written out because the compiler's own copy constructor would not raise the counter, and each
  // copied leaf would then push the count below its true value when destroyed.
  LiveExpr(const LiveExpr&) : KxExprBase() { ++live; }
  ~LiveExpr() override { --live; }
  const KxExprTriState& IsEquivalent(const KxBondBase*) const override { return KxExprTriState::True; }
  const KxExprTriState& IsEquivalent(const KxAtomBase*) const override { return KxExprTriState::True; }
  KxExprBase* CreateCopy() const override { return new LiveExpr(*this); }
  int32_t GetKind() const override { return 98; }
  // One counter for the whole class, so it has to be back at zero when a test ends or the next one
  // would start from a wrong number.
  static int live;
};
int LiveExpr::live = 0;

TEST(ExprNodes, CopiesAreDeepAndOperandsAreOwned) {
  {
    // Three counted leaves: two under the Or, one of them below a Not, and one on the right. The
    // copy has to add three more.
    Tree tree(And(Or(new LiveExpr, Not(new LiveExpr)), new LiveExpr));
    EXPECT_EQ(LiveExpr::live, 3);
    Tree copy(tree->CreateCopy());
    EXPECT_EQ(LiveExpr::live, 6);
    auto* root = KxExprAs<KxAndExpr>(copy.get());
    ASSERT_NE(root, nullptr);
    // Different addresses show that the copy has operands of its own and does not share them with
    // the original.
    EXPECT_NE(root->GetLeft(), KxExprAs<KxAndExpr>(tree.get())->GetLeft());
    // Two leaves go and one comes: 6 - 2 + 1 = 5.
    root->SetLeft(new LiveExpr);  // the Or and both of its leaves go
    EXPECT_EQ(LiveExpr::live, 5);
    // Setting an operand to itself must not delete it first, or the node would be left with a
    // dangling pointer.
    root->SetRight(root->GetRight());  // the same operand stays
    EXPECT_EQ(LiveExpr::live, 5);
    root->SetRight(Elem(6));
    EXPECT_EQ(LiveExpr::live, 4);
    EXPECT_EQ(Dump(copy.get()), "And(Kind(98),Elem(6))");
  }
  // Ending the scope frees the three leaves of the original and the one left in the copy, so the
  // four are gone and none was deleted twice.
  EXPECT_EQ(LiveExpr::live, 0);
}

// Or(Or(...Or(leaf, leaf)..., leaf), leaf) with levels levels, built without recursion.
KxExprBase* OrChain(unsigned levels) {
  // A lone leaf is already one level, so the loop starts at 1. The chain has as many leaves as
  // levels and one Or fewer.
  KxExprBase* tree = Elem(6);
  for (unsigned i = 1; i < levels; ++i) tree = Or(tree, Elem(7));
  return tree;
}

TEST(ExprNodes, HeightIsMeasuredAndTallTreesAreRefused) {
  EXPECT_EQ(KxExprHeight(nullptr), 0u);
  EXPECT_EQ(KxExprHeight(Tree(Elem(6)).get()), 1u);
  // The longest path is And, Not, Or, Elem, which makes 4; the null operand adds no level.
  EXPECT_EQ(KxExprHeight(Tree(And(Elem(6), Not(Or(Elem(7), nullptr)))).get()), 4u);
  // One level above the limit and exactly at it, so the pair pins down on which side 256 itself
  // falls.
  Tree tall(OrChain(257)), fits(OrChain(256));
  EXPECT_EQ(KxExprHeight(fits.get()), 256u);
  EXPECT_EQ(KxExprHeight(tall.get()), 257u);
  EXPECT_EQ(KxExprHeight(tall.get(), 1000), 257u);

  KxDefaultQMol query;
  query.NewAtom(6);
  KxQAtomBase* atom = Items(query.GetQAtoms())[0];
  EXPECT_TRUE(atom->SetExpr(*fits));
  // 256 leaves and 255 Or nodes make 511, so the whole tree was kept.
  EXPECT_EQ(KxCountExprNodes(atom->GetExpr()), 511u);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(atom->SetExpr(*tall));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: KxQBase::SetExpr() : expression tree deeper than 256 levels refused\n");
  // A refusal also drops the tree set before: the atom held the 256-level one, and it is gone now.
  // A caller that ignores the false result is left with an atom without a test.
  EXPECT_EQ(atom->GetExpr(), nullptr);
}

// On a thread with an 8 MB stack: a million-level chain is refused and freed without recursing.
TEST(ExprNodes, MillionLevelChainIsRefusedAndFreed) {
  struct Run {
    // Static, with the signature pthread_create asks for; the result goes out through the pointer
    // argument.
    static void* Body(void* out) {
      KxDefaultQMol query;
      query.NewAtom(6);
      KxQAtomBase* atom = Items(query.GetQAtoms())[0];
      // Puts a tree on the atom first, so that finding null later shows the refusal cleared it and
      // not that it was empty all along.
      atom->SetExpr(KxConstExpr());
      KxExprBase* chain = OrChain(1000000);
      QuietWarnings quiet;
      *static_cast<bool*>(out) = !atom->SetExpr(chain) && atom->GetExpr() == nullptr;
      // The refused chain still belongs to this function. Deleting it must not use a stack frame
      // for each level: 8,388,608 bytes over a million levels leave about 8 bytes for each.
      delete chain;
      return nullptr;
    }
  };
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  // Sets the stack size explicitly, so the outcome does not depend on the default of the machine
  // that runs the test.
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 8u << 20), 0);
  pthread_t thread;
  // The thread writes here, so the variable has to live until the join below and is read only
  // after it.
  bool refused = false;
  ASSERT_EQ(pthread_create(&thread, &attr, &Run::Body, &refused), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_TRUE(refused);
}

}  // namespace expr_nodes_test
}  // namespace KxChemTest

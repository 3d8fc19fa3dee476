// Random trees over a grid of atoms and bonds: whatever an analysis claims holds for every
// object the tree does not reject, and every fuser's result answers as its input. A tree
// rejects an object when its full three-valued value is False (stereo nodes stand for a value
// that the matcher settles later, so the left-first short cut of And does not decide).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "chem/search/expr_analysis.h"
#include "chem/search/expr_fusion.h"
#include "chem/search/expr_walks.h"
#include "chem/search/expr_test_util.h"
#include "system/bit_vector.h"

namespace KxChemTest {
namespace expr_property_test {

// Draws 100000 random expression trees and tests them against a fixed set of scaffold atoms and
// bonds whose properties are redrawn as the run goes on. For each tree, Claims records what the
// analyses assert and the fusers produce smaller equivalents. Full then decides which objects the
// tree accepts, and Broken names the claims that an accepted object contradicts. Fused results
// must give the input tree's answer on rejected objects too. Two simpler analysis rules run
// alongside and are expected to fail, which shows that the trees can expose such mistakes. The
// constants must equal the numbers GetValue returns, because Full mixes both.
constexpr int F = 0, T = 1, U = 2;

// The trees here are made of this system's classes only, so the kind names the class.
template <class Target>
int Full(const KxExprBase* e, const Target* target) {
  // A missing operand counts as False, so a Not over null comes out True.
  if (!e) return F;
  switch (e->GetKind()) {
    case KxExprKind::And: {
      auto* n = static_cast<const KxAndExpr*>(e);
      // Both operands are evaluated whatever the left one gives: Unknown on the left and False on
      // the right must end as False, not Unknown.
      const int a = Full(n->GetLeft(), target), b = Full(n->GetRight(), target);
      return a == F || b == F ? F : a == T && b == T ? T : U;
    }
    case KxExprKind::Or: {
      auto* n = static_cast<const KxOrExpr*>(e);
      const int a = Full(n->GetLeft(), target), b = Full(n->GetRight(), target);
      return a == T || b == T ? T : a == F && b == F ? F : U;
    }
    case KxExprKind::Not: {
      const int a = Full(static_cast<const KxNotExpr*>(e)->GetOperand(), target);
      // Unknown has to be caught first, since T - a only swaps 0 and 1; for U it would give 1 - 2
      // = -1, which is none of the three values.
      return a == U ? U : T - a;
    }
    default:
      // A new operator kind needs its own case above; here it would be answered by its own
      // IsEquivalent, without the full evaluation of its operands.
      return e->IsEquivalent(target).GetValue();
  }
}

class RandomTrees {
 public:
  explicit RandomTrees(unsigned seed) : m_rng(seed) {}

  // Returns a new tree that the caller owns. The chance of a leaf grows from 0.33 at the root to
  // 0.85 at depth 5 and is certain at depth 6, so recursion ends and a tree has at most 2^5 = 32
  // leaves.
  KxExprBase* Make(int depth = 1) {
    const double leafChance = depth >= 6 ? 1.0 : 0.2 + 0.13 * depth;
    if (Chance(leafChance)) return Leaf();
    // Of 20 equal draws, 0 to 8 give And (45%), 9 to 15 give Or (35%) and 16 to 19 give Not (20%).
    const int op = Pick(20);
    if (op < 9) return And(Make(depth + 1), Make(depth + 1));
    if (op < 16) return Or(Make(depth + 1), Make(depth + 1));
    return Not(Make(depth + 1));
  }

 private:
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_rng) < p; }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
  int In(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
  bool Flag() { return Pick(2) == 1; }
  // Mostly the elements that fuse and analyse, now and then the rest of the grid's.
  int Element() {
    static const int common[] = {6, 7, 8};
    // The grid's list holds 6, 7 and 8 as well, so they come up in 0.8 + 0.2 * 0.3 = 86% of draws.
    return Chance(0.8) ? common[Pick(3)] : GridElements()[size_t(Pick(int(GridElements().size())))];
  }
  int Order() {
    // The same orders as GridBondFacts gives to bonds, so that each order drawn here can occur on
    // a bond of the grid.
    static const int orders[] = {1, 2, 3, 5};
    return orders[Pick(4)];
  }

  // A third of the leaves come from the tests that fuse with each other, so that fusable pairs
  // turn up often.
  KxExprBase* Leaf() {
    if (!Chance(1.0 / 3)) return AnyLeaf();
    switch (Pick(11)) {
      case 0: return Elem(Element());
      case 1: return new KxAromaticExpr(Flag());
      case 2: return new KxRingExpr(Flag());
      case 3: return new KxBondOrderExpr(Order());
      case 4: return new KxMinDegreeExpr(In(0, 4));
      case 5: return new KxChargeExpr(In(-1, 2));
      // Half of the maximums are -1 and the rest are drawn independently of the minimum, so a pair
      // such as (-1, -1) or one with the minimum above the maximum can turn up.
      case 6: return new KxHCountExpr(In(-1, 3), Chance(0.5) ? -1 : In(-1, 3));
      case 7: return new KxMinHCountExpr(In(-1, 3));
      case 8: return new KxDefaultEdgeExpr;
      case 9: return new KxAromElemExpr(Flag(), Element());
      // The cast gives the conditional a common type: pointers to two different derived classes do
      // not convert to each other, but both convert to the base.
      default: return Chance(0.5) ? static_cast<KxExprBase*>(new KxAromBondOrderExpr(Order(), Flag())) : new KxConstExpr;
    }
  }

  KxExprBase* AnyLeaf() {
    // Joins the type strings that GridFacts gives to atoms with those that GridBondFacts gives to
    // bonds, so each string can match something in the grid.
    static const char* types[] = {"", "C.3", "N.ar", "ar", "2"};
    static const int masses[] = {0, 12, 13, -12, -13};
    // Includes -1 and 0, which the ring-size check in Broken reads as "in some ring" and "in no
    // ring", and 1 and 2, which are no possible ring sizes.
    static const int sizes[] = {-1, 0, 1, 2, 3, 5, 6, 9};
    // The bound must grow with the list: a case numbered 42 or above would not be drawn. Kinds
    // with two case labels come up twice as often, and the default stands for 41 alone.
    switch (Pick(42)) {
      case 0: return new KxConstExpr;
      case 1: case 2: return Elem(Element());
      case 3: return new KxAromElemExpr(Flag(), Element());
      case 4: case 5: return new KxAromaticExpr(Flag());
      case 6: return new KxMassExpr(masses[Pick(5)]);
      case 7: return new KxHCountExpr(In(-1, 3), In(-1, 3));
      case 8: return new KxMinHCountExpr(In(-1, 3));
      case 9: return new KxChargeExpr(In(-1, 2));
      case 10: return new KxConnectExpr(In(0, 6));
      case 11: return new KxDegreeExpr(In(0, 4));
      case 12: return new KxHvyDegreeExpr(In(0, 4));
      case 13: return new KxMinDegreeExpr(In(0, 4));
      case 14: return new KxImplicitExpr(In(0, 3));
      case 15: case 16: return new KxRingExpr(Flag());
      case 17: return new KxSizeExpr(sizes[Pick(8)], Flag());
      case 18: return new KxRingBondCountExpr(In(0, 3));
      case 19: return new KxValenceExpr(In(0, 7));
      case 20: return new KxHybExpr(In(0, 3));
      case 21: return new KxStereoExpr(In(0, 8));
      case 22: return new KxDefaultEdgeExpr;
      case 23: case 24: return new KxBondOrderExpr(Order());
      case 25: return new KxMetalExpr;
      case 26: return new KxHalogenExpr;
      case 27: return new KxIntTypeExpr(In(0, 2));
      case 28: return new KxStringTypeExpr(types[Pick(5)]);
      case 29: return new KxSymClassExpr(In(0, 4));
      case 30: return new KxRingElemExpr(Element(), Flag());
      case 31: return new KxAromRingElemExpr(Element(), Flag(), Flag());
      case 32: return new KxElemMinHCountExpr(Element(), In(-1, 3));
      case 33: return new KxElemChargeExpr(Element(), In(-1, 2));
      case 34: return new KxElemMinDegreeExpr(Element(), In(0, 4));
      case 35: return new KxAromElemMinDegreeExpr(Element(), Flag(), In(0, 4));
      case 36: return new KxRingBondOrderExpr(Order(), Flag());
      case 37: return new KxAromBondOrderExpr(Order(), Flag());
      case 38: return new KxRingDefaultEdgeExpr(Flag());
      case 39: return new KxAromRingBondOrderExpr(Order(), Flag(), Flag());
      case 40: return new KxHCountChangeExpr(In(-1, 2), In(-1, 1));
      default: return Pick(2) ? static_cast<KxExprBase*>(new KxFormalChargeChangeExpr(In(-1, 1)))
                              : new KxAtomParityChangeExpr(In(0, 2));
    }
  }

  std::mt19937 m_rng;
};

// Every scaffold once, with random properties on every atom and bond, drawn afresh by Shuffle;
// aromatic flags only on ring atoms and bonds, as perception sets them.
class Grid {
 public:
  // All scaffolds go into one molecule, 29 atoms and 26 bonds in total. The facts come from the
  // first scaffold, which has no ring, so they hold no aromatic entries; Shuffle sets that flag
  // itself.
  explicit Grid(unsigned seed) : m_rng(seed), m_facts(GridFacts(Scaffolds()[0])) {
    for (const Scaffold& s : Scaffolds()) {
      const BuiltScaffold built = BuildScaffold(m_mol, s);
      m_atoms.insert(m_atoms.end(), built.atoms.begin(), built.atoms.end());
      m_bonds.insert(m_bonds.end(), built.bonds.begin(), built.bonds.end());
    }
    // Must follow the building loop, since Shuffle asks each atom and bond whether it is in a ring
    // and BuildScaffold perceives the rings.
    Shuffle();
  }

  void Shuffle() {
    for (KxAtomBase* a : m_atoms) {
      // A copy, because the aromatic flag is changed for this atom while the shared list stays as
      // it was.
      AtomFacts f = m_facts[m_rng() % m_facts.size()];
      f.aromatic = a->IsInRing() && m_rng() % 2;
      // Changes properties but not the graph, so ring membership lasts across shuffles. Neighbours
      // get random elements too, so what an atom should report is read from the atom itself and
      // not from its scaffold's facts.
      Apply(*a, f);
    }
    for (KxBondBase* b : m_bonds) {
      const std::vector<BondFacts> facts = GridBondFacts(b->IsInRing());
      Apply(*b, facts[m_rng() % facts.size()]);
    }
  }

  const std::vector<KxAtomBase*>& Atoms() const { return m_atoms; }
  const std::vector<KxBondBase*>& Bonds() const { return m_bonds; }

 private:
  std::mt19937 m_rng;
  std::vector<AtomFacts> m_facts;  // the varied properties; the scaffold part is not used
  KxDefaultMol m_mol;
  std::vector<KxAtomBase*> m_atoms;
  std::vector<KxBondBase*> m_bonds;
};

// One claim of an analysis: what it says must hold of an accepted atom or bond.
struct Claims {
  // Each value means something only when its flag below is set; an analysis that answers False or
  // Unknown makes no claim.
  int32_t element = 0, order = 0, connect = 0, degree = 0, charge = 0, minH = 0, size = 0, hcount = 0;
  bool aromatic = false, ring = false;
  bool hasElement, hasOrder, hasConnect, hasDegree, hasCharge, hasMinH, hasSize, hasHCount, hasAromatic, hasRing,
      halogen, inNO, inCHalogen;

  Claims(const KxExprBase* e, const KxSystem::KxBitVector& no, const KxSystem::KxBitVector& cHalogen) {
    const KxExprTriState True = KxExprTriState::True;
    hasElement = KxExprAnalyzeElement(e, element) == True;
    hasOrder = KxExprAnalyzeBondOrder(e, order) == True;
    hasConnect = KxExprAnalyzeConnect(e, connect) == True;
    hasDegree = KxExprAnalyzeDegree(e, degree) == True;
    hasCharge = KxExprAnalyzeCharge(e, charge) == True;
    hasMinH = KxExprAnalyzeMinHCount(e, minH) == True;
    hasSize = KxExprAnalyzeRingSize(e, size) == True;
    hasHCount = KxExprAnalyzeHCount(e, hcount) == True;
    hasAromatic = KxExprAnalyzeAromatic(e, aromatic) == True;
    hasRing = KxExprAnalyzeRing(e, ring) == True;
    halogen = KxExprAnalyzeHalogen(e) == True;
    inNO = KxExprElementInSet(e, no, true) == True;
    inCHalogen = KxExprElementInSet(e, cHalogen, true) == True;
  }
  // A new claim must be added here as well: the test skips a tree for which this is false and
  // which has nothing else to check.
  bool Any() const {
    return hasElement || hasOrder || hasConnect || hasDegree || hasCharge || hasMinH || hasSize || hasHCount ||
           hasAromatic || hasRing || halogen || inNO || inCHalogen;
  }
};

// The size test comes first so that a number beyond the set's end counts as absent and its bit is
// not read.
bool InSet(const KxSystem::KxBitVector& set, unsigned n) { return n < set.GetSize() && set.IsBitOn(n); }

// The claims that an accepted atom breaks, by name.
std::vector<std::string> Broken(const Claims& c, const KxAtomBase& a, const KxSystem::KxBitVector& no,
                                const KxSystem::KxBitVector& cHalogen) {
  std::vector<std::string> out;
  // Each property is read only when claimed: the reads walk the atom's bonds.
  auto check = [&](bool claimed, const char* name, auto holds) {
    if (claimed && !holds()) out.push_back(name);
  };
  // Widening to int64_t keeps comparisons with negative claims right. A minimum of -1 holds for 0
  // hydrogens, whereas in 32-bit unsigned arithmetic -1 would become 4294967295 and the check
  // would fail.
  check(c.hasElement, "element", [&] { return int64_t{a.GetAtomicNum()} == c.element; });
  check(c.hasConnect, "connect", [&] { return int64_t{a.GetTotalDegree()} == c.connect; });
  check(c.hasDegree, "degree", [&] { return int64_t{a.GetDegree()} == c.degree; });
  check(c.hasCharge, "charge", [&] { return a.GetFormalCharge() == c.charge; });
  check(c.hasMinH, "minimum hydrogens", [&] { return int64_t{a.GetTotalHCount()} >= c.minH; });
  check(c.hasHCount, "hydrogen count", [&] { return int64_t{a.GetTotalHCount()} == c.hcount; });
  check(c.hasAromatic, "aromatic", [&] { return a.IsAromatic() == c.aromatic; });
  check(c.hasRing, "ring", [&] { return a.IsInRing() == c.ring; });
  check(c.hasSize, "ring size", [&] {
    if (c.size == -1) return a.IsInRing();
    if (c.size == 0) return !a.IsInRing();
    // A claimed size of 1 or 2 is broken by any accepted atom, as no ring is that small. The
    // centre of the fused scaffold satisfies both 5 and 6.
    return c.size >= 3 && KxAtomIsInRingSize(a, unsigned(c.size));
  });
  check(c.halogen, "halogen", [&] { return a.IsHalogen(); });
  check(c.inNO, "in {N, O}", [&] { return InSet(no, a.GetAtomicNum()); });
  check(c.inCHalogen, "in {C, Cl, At}", [&] { return InSet(cHalogen, a.GetAtomicNum()); });
  return out;
}

// Checks only the three claims that are compared for bonds; the atom overload in turn leaves out
// the order.
std::vector<std::string> Broken(const Claims& c, const KxBondBase& b) {
  std::vector<std::string> out;
  if (c.hasOrder && int64_t{b.GetOrder()} != c.order) out.push_back("order");
  if (c.hasAromatic && b.IsAromatic() != c.aromatic) out.push_back("aromatic");
  if (c.hasRing && b.IsInRing() != c.ring) out.push_back("ring");
  return out;
}

// The aromatic analysis with a negation that turns False into True, as first specified.
KxExprTriState NotTurnsFalseIntoTrue(const KxExprBase* e, bool& aromatic) {
  if (auto* n = KxExprAs<KxAndExpr>(e)) return KxExprCombineAnd(*n, NotTurnsFalseIntoTrue, aromatic);
  if (auto* n = KxExprAs<KxOrExpr>(e)) return KxExprCombineOrLoose(*n, NotTurnsFalseIntoTrue, aromatic);
  // Only the answer is negated, while the flag stays as the operand left it. The test requires
  // this rule to be wrong on some tree, so it must not be brought into line with the real
  // analysis.
  if (auto* n = KxExprAs<KxNotExpr>(e)) return !NotTurnsFalseIntoTrue(n->GetOperand(), aromatic);
  return KxExprAnalyzeAromatic(e, aromatic);
}

// The hydrogen-count analysis with a range answering True with its minimum, as first specified.
KxExprTriState RangeGivesItsMinimum(const KxExprBase* e, int32_t& count) {
  if (auto* n = KxExprAs<KxHCountExpr>(e)) {
    const bool bare = n->GetMinimum() < 0 && n->GetMaximum() < 0;
    // Fields (-1, -1) give 1 and (2, 3) give 2, but (-1, 3) gives -1, a count that no atom can
    // have.
    count = bare ? 1 : n->GetMinimum();
    return KxExprTriState::True;
  }
  if (auto* n = KxExprAs<KxAndExpr>(e)) {
    // The right operand goes first and both write to the same count, so when both are ranges the
    // left one's value remains: minimums 1 on the left and 2 on the right give 1.
    const KxExprTriState r = RangeGivesItsMinimum(n->GetRight(), count);
    const KxExprTriState l = RangeGivesItsMinimum(n->GetLeft(), count);
    if (r == KxExprTriState::False || l == KxExprTriState::False) return KxExprTriState::False;
    return r == KxExprTriState::True || l == KxExprTriState::True ? KxExprTriState::True : KxExprTriState::Unknown;
  }
  if (auto* n = KxExprAs<KxOrExpr>(e)) return KxExprCombineOrStrict(*n, RangeGivesItsMinimum, count);
  // A Not also ends up here, so its whole subtree is judged by the real analysis.
  return KxExprAnalyzeHCount(e, count);
}

TEST(ExprProperties, AnalysesHoldAndFusersKeepAnswersOnRandomTrees) {
  QuietWarnings quiet;
  Grid grid(38);
  // 119 bits cover the atomic numbers 0 to 118.
  KxSystem::KxBitVector no(119), cHalogen(119);
  for (unsigned n : {7, 8}) no.SetBitOn(n);
  for (unsigned n : {6, 17, 85}) cHalogen.SetBitOn(n);
  using Fuser = KxExprBase* (*)(KxExprBase*);
  const std::pair<const char*, Fuser> fusers[] = {{"atom", KxFuseAtomExpr},
                                                  {"bond", KxFuseBondExpr},
                                                  {"screen atom", KxFuseScreenAtomExpr},
                                                  {"screen bond", KxFuseScreenBondExpr}};
  RandomTrees random(2024);
  std::map<std::string, size_t> broken;
  size_t claims = 0, fusions = 0, firstRuleBroken = 0, rangeRuleBroken = 0;
  auto report = [&](const std::string& what, const KxExprBase* tree) {
    // Prints the first three trees for each kind of failure, then only counts, so that one faulty
    // rule does not flood the output.
    if (++broken[what] <= 3) ADD_FAILURE() << what << ": " << Dump(tree);
  };
  for (int i = 0; i < 100000; ++i) {
    // Gives 200 different grids over the run, each shared by 500 trees.
    if (i % 500 == 0) grid.Shuffle();
    Tree tree(random.Make());
    const Claims c(tree.get(), no, cHalogen);
    std::vector<std::pair<const char*, Tree>> fused;
    // Fusers only rewrite under an And or a Not at the root.
    const bool fusable = KxExprAs<KxAndExpr>(tree.get()) || KxExprAs<KxNotExpr>(tree.get());
    for (const auto& [name, fuse] : fusers) {
      // The fuser works on a copy, so the original stays intact for comparison. Copy and result
      // are freed separately and the result outlives the copy, so the two must not share nodes.
      if (!fusable) break;
      Tree copy(tree->CreateCopy());
      // Only a smaller result replaces a tree.
      Tree result(fuse(copy.get()));
      // A null result, or one with as many nodes as the input, is dropped and not compared.
      if (result && KxCountExprNodes(result.get()) < KxCountExprNodes(tree.get())) fused.emplace_back(name, std::move(result));
    }
    bool partAromatic = false;
    int32_t partCount = 0;
    const bool firstRule = NotTurnsFalseIntoTrue(tree.get(), partAromatic) == KxExprTriState::True;
    const bool rangeRule = RangeGivesItsMinimum(tree.get(), partCount) == KxExprTriState::True;
    // Skips the costly pass over the grid when there is no claim, fused result or simpler rule to
    // check.
    if (!c.Any() && fused.empty() && !firstRule && !rangeRule) continue;
    claims += c.Any();
    fusions += fused.size();
    bool firstBroken = false, rangeBroken = false;
    for (const KxAtomBase* a : grid.Atoms()) {
      const int full = Full(tree.get(), a);
      // Unknown counts as accepted, so a claim must hold there too.
      if (full != F) {
        for (const std::string& what : Broken(c, *a, no, cHalogen)) report(what, tree.get());
        firstBroken |= firstRule && a->IsAromatic() != partAromatic;
        rangeBroken |= rangeRule && int64_t{a->GetTotalHCount()} != partCount;
      }
      // Every result is compared on atoms and on bonds, whichever fuser made it. Full and
      // IsEquivalent are both compared because they can differ on one tree: a rewrite could keep
      // the first and change the second.
      for (const auto& [name, result] : fused)
        if (Full(result.get(), a) != full || result->IsEquivalent(a) != tree->IsEquivalent(a))
          report(std::string(name) + " fuser on an atom", tree.get());
    }
    for (const KxBondBase* b : grid.Bonds()) {
      const int full = Full(tree.get(), b);
      if (full != F) {
        for (const std::string& what : Broken(c, *b)) report(what + " of a bond", tree.get());
        firstBroken |= firstRule && b->IsAromatic() != partAromatic;
      }
      for (const auto& [name, result] : fused)
        if (Full(result.get(), b) != full || result->IsEquivalent(b) != tree->IsEquivalent(b))
          report(std::string(name) + " fuser on a bond", tree.get());
    }
    // Adds at most one per tree, however many atoms and bonds break the rule.
    firstRuleBroken += firstBroken;
    rangeRuleBroken += rangeBroken;
  }
  EXPECT_TRUE(broken.empty());
  // The trees exercise what they are meant to, and the first rules fail on them.
  EXPECT_GT(claims, 10000u);
  // These lower limits keep the test from passing with little to check. A change to the seeds, the
  // leaf weights or the number of trees can move the counts.
  EXPECT_GT(fusions, 5000u);
  EXPECT_GT(firstRuleBroken, 0u);
  EXPECT_GT(rangeRuleBroken, 0u);
  std::printf("%zu trees with claims, %zu fused results; the first Not rule broken %zu times, the range rule %zu\n",
              claims, fusions, firstRuleBroken, rangeRuleBroken);
}

}  // namespace expr_property_test
}  // namespace KxChemTest

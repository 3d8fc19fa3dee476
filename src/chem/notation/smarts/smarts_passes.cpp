/*
 * Rewrites expression trees that are already built, at two scopes. The hydrogen and first-atom
 * rules take one atom's tree and look for operand shapes under its And nodes. The directional pass
 * and the ring pass take the whole query, because they need neighbours and ring membership. The
 * directional pass collects the marks by bond index, derives those of the double bonds, and only
 * then replaces expressions. Neither query pass wraps a tree that has reached KxMaxExprHeight.
 */
#include "chem/notation/smarts/smarts_passes.h"

#include <vector>

#include "chem/model/query_mol.h"
#include "chem/perception/rings.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/expr_cast.h"
#include "chem/search/expr_nodes.h"
#include "chem/search/expr_walks.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

bool IsBareH(const KxExprBase* e) {
  const auto* h = KxExprAs<KxHCountExpr>(e);
  return h && h->GetMinimum() == -1 && h->GetMaximum() == -1;
}

bool IsMassOrCharge(const KxExprBase* e) { return KxExprAs<KxMassExpr>(e) || KxExprAs<KxChargeExpr>(e); }

// Replaces a bare H operand of the And by a hydrogen atom test when other qualifies it.
bool HydrogenOperand(KxAndExpr& node, bool left) {
  if (!IsBareH(left ? node.GetLeft() : node.GetRight())) return false;
  if (left)
    node.SetLeft(new KxElementExpr(1));
  else
    node.SetRight(new KxElementExpr(1));
  return true;
}

}  // namespace

// Bracket trees nest to the left, so [2H+] arrives as And(And(Mass(2),H),Charge(1)): the shapes
// are tried from the root, and the deeper ones only through the left operand. At most one H is
// rewritten; in [CH] none is, as the carbon is neither mass nor charge.
void KxSmartsRewriteHydrogen(std::unique_ptr<KxExprBase>& expr) {
  if (IsBareH(expr.get())) {
    expr.reset(new KxElementExpr(1));
    return;
  }
  auto* top = KxExprAs<KxAndExpr>(expr.get());
  if (!top) return;
  // [2H], [H+]
  if (IsMassOrCharge(top->GetRight()) && HydrogenOperand(*top, true)) return;
  if (IsMassOrCharge(top->GetLeft()) && HydrogenOperand(*top, false)) return;
  auto* inner = KxExprAs<KxAndExpr>(top->GetLeft());
  if (!inner) return;
  // [2H+]
  if (IsMassOrCharge(top->GetRight())) {
    if (IsMassOrCharge(inner->GetRight()) && HydrogenOperand(*inner, true)) return;
    if (IsMassOrCharge(inner->GetLeft()) && HydrogenOperand(*inner, false)) return;
  }
  // [2-H]
  const bool massAndCharge = (KxExprAs<KxMassExpr>(inner->GetLeft()) && KxExprAs<KxChargeExpr>(inner->GetRight())) ||
                             (KxExprAs<KxChargeExpr>(inner->GetLeft()) && KxExprAs<KxMassExpr>(inner->GetRight()));
  if (massAndCharge) HydrogenOperand(*top, false);
}

namespace {

// Whether a node of the kind the test accepts is reachable through And nodes only.
template <class Test>
bool HoldsThroughAnds(const KxExprBase* e, Test test) {
  // Stops at Or and Not, whose operands the atom need not satisfy as they stand; a null tree holds
  // nothing.
  if (!e) return false;
  if (test(e)) return true;
  if (const auto* n = KxExprAs<KxAndExpr>(e)) return HoldsThroughAnds(n->GetLeft(), test) || HoldsThroughAnds(n->GetRight(), test);
  return false;
}

bool IsStereo(const KxExprBase* e) { return KxExprAs<KxStereoExpr>(e) != nullptr; }

bool IsOneH(const KxExprBase* e) {
  const auto* h = KxExprAs<KxHCountExpr>(e);
  return h && ((h->GetMinimum() == -1 && h->GetMaximum() == -1) || (h->GetMinimum() == 1 && h->GetMaximum() == 1));
}

KxExprBase* Inverted(const KxStereoExpr& s) { return new KxStereoExpr(s.GetStereo() == 2 ? 3 : 2); }

// Flips every stereo mark reachable through Ands from one operand of node.
void InvertOperand(KxAndExpr& node, bool left) {
  KxExprBase* operand = left ? node.GetLeft() : node.GetRight();
  if (const auto* s = KxExprAs<KxStereoExpr>(operand)) {
    if (left)
      node.SetLeft(Inverted(*s));
    else
      node.SetRight(Inverted(*s));
  } else if (auto* inner = KxExprAs<KxAndExpr>(operand)) {
    InvertOperand(*inner, true);
    InvertOperand(*inner, false);
  }
}

void FirstAtomWalk(KxExprBase* e) {
  if (auto* o = KxExprAs<KxOrExpr>(e)) {
    FirstAtomWalk(o->GetLeft());
    FirstAtomWalk(o->GetRight());
  } else if (auto* n = KxExprAs<KxNotExpr>(e)) {
    FirstAtomWalk(n->GetOperand());
  } else if (auto* a = KxExprAs<KxAndExpr>(e)) {
    // A flip ends the walk for this And. [C@HH] is And(And(And(C,@),H),H); walking on below after
    // the flip at the root would meet the inner And, flip again and restore the old mark.
    if (HoldsThroughAnds(a->GetLeft(), IsStereo) && HoldsThroughAnds(a->GetRight(), IsOneH)) {
      InvertOperand(*a, true);
    } else if (HoldsThroughAnds(a->GetRight(), IsStereo) && HoldsThroughAnds(a->GetLeft(), IsOneH)) {
      InvertOperand(*a, false);
    } else {
      // [C@H+] comes here at its root, since the charge is no H; the walk then finds the mark and
      // the H in the left operand.
      FirstAtomWalk(a->GetLeft());
      FirstAtomWalk(a->GetRight());
    }
  }
}

}  // namespace

void KxSmartsFirstAtomStereo(std::unique_ptr<KxExprBase>& expr) { FirstAtomWalk(expr.get()); }

namespace {

// The first non-zero stereo mark through And nodes, the right operand before the left.
int32_t FirstStereo(const KxExprBase* e) {
  if (const auto* s = KxExprAs<KxStereoExpr>(e)) return s->GetStereo();
  if (const auto* a = KxExprAs<KxAndExpr>(e)) {
    if (int32_t v = FirstStereo(a->GetRight())) return v;
    return FirstStereo(a->GetLeft());
  }
  return 0;
}

int32_t Exchanged(int32_t v) { return v == 1 ? 2 : v == 2 ? 1 : v; }

// Gives the neighbour that one end of a double bond is measured against; null when other is the
// only one, which leaves the bond unmarked.
KxAtomBase* FirstNeighbourBut(const KxAtomBase* atom, const KxAtomBase* other) {
  for (KxIter<KxAtomBase> n(atom->GetAtoms()); n; ++n)
    if (*n != other) return *n;
  return nullptr;
}

constexpr int32_t Conflict = 999;

}  // namespace

void KxSmartsDirectionalBonds(KxQMolBase& query) {
  std::vector<int32_t> marks(query.GetMaxBondIdx(), 0);
  std::vector<char> unspecified(marks.size(), 0);
  std::vector<KxQBondBase*> bonds;
  for (KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b) {
    if (b->GetIdx() >= marks.size()) {
      marks.resize(b->GetIdx() + 1, 0);
      unspecified.resize(marks.size(), 0);
    }
    marks[b->GetIdx()] = FirstStereo(b->GetExpr());
    bonds.push_back(*b);
  }
  for (KxQBondBase* bond : bonds) {
    int32_t order = 0;
    if (KxExprAnalyzeBondOrder(bond->GetExpr(), order) != KxExprTriState::True || order != 2) continue;
    KxAtomBase* a1 = bond->GetBgn();
    KxAtomBase* a2 = bond->GetEnd();
    KxAtomBase* r1 = FirstNeighbourBut(a1, a2);
    KxAtomBase* r2 = FirstNeighbourBut(a2, a1);
    if (!r1 || !r2) continue;
    // Starts as the bond's own mark, zero unless its expression holds one. The reference stays
    // valid because marks no longer grows after the first loop.
    int32_t& mark = marks[bond->GetIdx()];
    for (KxIter<KxBondBase> p(a1->GetBonds()); p; ++p) {
      if (*p == bond || !marks[p->GetIdx()]) continue;
      for (KxIter<KxBondBase> q(a2->GetBonds()); q; ++q) {
        if (*q == bond || !marks[q->GetIdx()]) continue;
        int32_t s = marks[p->GetIdx()], v = marks[q->GetIdx()];
        if (s == 5 || s == 6) {
          s -= 4;
          unspecified[bond->GetIdx()] = 1;
        }
        if (v == 5 || v == 6) {
          v -= 4;
          unspecified[bond->GetIdx()] = 1;
        }
        // The marks read from the single bond's begin atom towards its end.
        if (p->GetEnd() != a1) s = Exchanged(s);
        // p is read towards a1 and q away from a2, one direction through the double bond. In
        // C(/F)=C/F the first single bond starts at a1, so its 2 becomes 1, differs from the other
        // 2, and the result is 3.
        if (q->GetBgn() != a2) v = Exchanged(v);
        bool same = s == v;
        if ((r1 == p->GetNbr(a1)) != (r2 == q->GetNbr(a2))) same = !same;
        const int32_t result = same ? 4 : 3;
        // The first pair sets the mark and each later pair must agree with it. In F/C=C(/F)/F one
        // F gives 4 and the other 3, so the bond becomes Conflict, which no later pair can undo.
        mark = (mark == 0 || mark == result) ? result : Conflict;
      }
    }
  }
  for (KxQBondBase* bond : bonds) {
    const int32_t mark = marks[bond->GetIdx()];
    if (mark == Conflict) {
      bond->SetExpr(KxNotExpr(new KxConstExpr));
    } else if ((mark == 3 || mark == 4) && KxExprHeight(bond->GetExpr()) < KxMaxExprHeight) {
      const int32_t value = unspecified[bond->GetIdx()] ? mark + 4 : mark;
      // The copy keeps the new And from sharing nodes with the tree the bond still holds.
      bond->SetExpr(KxAndExpr(bond->GetExpr()->CreateCopy(), new KxStereoExpr(value)));
    }
  }
}

namespace {

bool IsLone(const KxExprBase* e, int32_t kind) { return e && e->GetKind() == kind && KxCountExprNodes(e) == 1; }

// An undecided analysis counts as not fixed, so such an expression still gets its ring test.
bool FixedAromatic(const KxExprBase* e) {
  bool aromatic = false;
  return KxExprAnalyzeAromatic(e, aromatic) == KxExprTriState::True && aromatic;
}

// Puts a ring test before the expression; a tree already as tall as a query keeps is left
// alone, the test being implied by the query's own graph.
void AddRingTest(KxQBase& holder) {
  const KxExprBase* tree = holder.GetExpr();
  if (!tree || KxExprHeight(tree) >= KxMaxExprHeight) return;
  holder.SetExpr(KxAndExpr(new KxRingExpr(true), tree->CreateCopy()));
}

}  // namespace

void KxSmartsAddRingTests(KxQMolBase& query) {
  // Has to come first: IsInRing below reads what it finds.
  KxPerceiveRings(query);
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) {
    const KxExprBase* e = a->GetExpr();
    if (!a->IsInRing() || !e || IsLone(e, KxExprKind::Ring) || FixedAromatic(e)) continue;
    // A lone Const adds nothing beside a ring test, so * becomes Ring(1) itself; the bond loop has
    // no such case and keeps the Const under the And.
    if (IsLone(e, KxExprKind::Const))
      a->SetExpr(KxRingExpr(true));
    else
      AddRingTest(**a);
  }
  for (KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b) {
    const KxExprBase* e = b->GetExpr();
    if (!b->IsInRing() || !e || IsLone(e, KxExprKind::Ring) || FixedAromatic(e)) continue;
    AddRingTest(**b);
  }
}

}  // namespace KxChem

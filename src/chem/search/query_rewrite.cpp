#include "chem/search/query_rewrite.h"

#include <memory>

#include "chem/model/query_mol.h"
#include "chem/perception/rings.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/expr_fusion.h"
#include "chem/search/expr_nodes.h"
#include "chem/search/expr_walks.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// The tree And(tree, term) in place of the tree. The terms added here follow from the query's
// graph, so where one more level would make the tree too tall to keep it is left out.
void AndTerm(KxQBase& holder, KxExprBase* term) {
  std::unique_ptr<KxExprBase> owned(term);
  const KxExprBase* tree = holder.GetExpr();
  if (!tree || KxExprHeight(tree) >= KxMaxExprHeight) return;
  const KxAndExpr extended(tree->CreateCopy(), owned.release());
  holder.SetExpr(extended);
}

// An atom matched to a target atom brings its query neighbours along, so the target atom has at
// least as many bonds.
void AddMinDegreeTerms(KxQMolBase& query) {
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) {
    unsigned neighbours = 0;
    for (KxIter<KxQAtomBase> n(a->GetQAtoms()); n; ++n) ++neighbours;
    if (neighbours > 2 && !KxExprHasKind(a->GetExpr(), KxExprKind::MinDegree))
      AndTerm(**a, new KxMinDegreeExpr(static_cast<int32_t>(neighbours)));
  }
}

using Fuser = KxExprBase* (*)(KxExprBase* tree);

// The fused form of a private copy of the tree, stored when it has fewer nodes.
void StoreFused(KxQBase& holder, Fuser fuse) {
  const KxExprBase* tree = holder.GetExpr();
  if (!tree) return;
  std::unique_ptr<KxExprBase> copy(tree->CreateCopy());
  std::unique_ptr<KxExprBase> fused(fuse(copy.get()));
  if (fused && KxCountExprNodes(fused.get()) < KxCountExprNodes(tree)) holder.SetExpr(*fused);
}

bool FixedAliphatic(const KxExprBase* tree) {
  bool aromatic = false;
  return KxExprAnalyzeAromatic(tree, aromatic) == KxExprTriState::True && !aromatic;
}

}  // namespace

bool KxAddMinDegreeExprs(KxQMolBase& query) {
  AddMinDegreeTerms(query);
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) StoreFused(**a, KxFuseAtomExpr);
  for (KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b) StoreFused(**b, KxFuseBondExpr);
  return true;
}

bool KxPrepareScreenQuery(KxQMolBase& query) {
  AddMinDegreeTerms(query);
  KxPerceiveRings(query);
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a)
    if (a->IsInRing() && FixedAliphatic(a->GetExpr())) AndTerm(**a, new KxRingExpr(true));
  for (KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b) {
    const KxExprBase* tree = b->GetExpr();
    if (b->IsInRing() && (!KxExprHasKind(tree, KxExprKind::Aromatic) || FixedAliphatic(tree)))
      AndTerm(**b, new KxRingExpr(true));
  }
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a)
    if (KxCountExprNodes(a->GetExpr()) > 1) StoreFused(**a, KxFuseScreenAtomExpr);
  for (KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b)
    if (KxCountExprNodes(b->GetExpr()) > 1) StoreFused(**b, KxFuseScreenBondExpr);
  KxPerceiveRings(query);
  return true;
}

}  // namespace KxChem

/*
 * Builds a copy of a query in which elements, bond orders and, on request, aromatic flags come
 * from the expressions alone. Two passes rewrite atoms and bonds and note those with open
 * aromaticity, which are then deleted before rings are perceived.
 */
#include "chem/search/screen_query_graph.h"

#include <cstdint>
#include <vector>

#include "chem/model/query_mol.h"
#include "chem/perception/rings.h"
#include "chem/search/expr_analysis.h"
#include "system/iter_handle.h"

namespace KxChem {

// Sets the aromatic flag the expression fixes; false when it leaves it open.
template <class T>
static bool FixAromatic(T& item) {
  bool aromatic = false;
  if (KxExprAnalyzeAromatic(item.GetExpr(), aromatic) != KxExprTriState::True) return false;
  item.SetAromatic(aromatic);
  return true;
}

std::unique_ptr<KxQMolBase> KxScreenQueryGraph(const KxQMolBase& query, bool aromaticity) {
  using KxSystem::KxIter;
  auto graph = std::make_unique<KxDefaultQMol>();
  graph->CopyMol(query);
  std::vector<KxAtomBase*> openAtoms;
  std::vector<KxBondBase*> openBonds;
  for (KxIter<KxQAtomBase> a(graph->GetQAtoms()); a; ++a) {
    int32_t element = 0;
    if (KxExprAnalyzeElement((*a)->GetExpr(), element) != KxExprTriState::True || element < 0) element = 0;
    (*a)->SetAtomicNum(static_cast<unsigned>(element));
    if (aromaticity && !FixAromatic(**a)) openAtoms.push_back(*a);
  }
  for (KxIter<KxQBondBase> b(graph->GetQBonds()); b; ++b) {
    int32_t order = 0;
    if (KxExprAnalyzeBondOrder((*b)->GetExpr(), order) != KxExprTriState::True || order < 0) order = 0;
    (*b)->SetOrder(static_cast<unsigned>(order));
    if (aromaticity && !FixAromatic(**b)) openBonds.push_back(*b);
  }
  // Deletion waits until both iterations are over. Bonds go first, because deleting an atom may
  // take its bonds along and leave stale pointers in openBonds.
  for (KxBondBase* b : openBonds) graph->DeleteBond(b);
  for (KxAtomBase* a : openAtoms) graph->DeleteAtom(a);
  // Comes last so that the ring flags describe the reduced graph.
  KxPerceiveRings(*graph);
  return graph;
}

}  // namespace KxChem

#include "chem/search/screen_query_graph.h"

#include <cstdint>

#include "chem/model/query_mol.h"
#include "chem/perception/rings.h"
#include "chem/search/expr_analysis.h"
#include "system/iter_handle.h"

namespace KxChem {

std::unique_ptr<KxQMolBase> KxScreenQueryGraph(const KxQMolBase& query) {
  using KxSystem::KxIter;
  auto graph = std::make_unique<KxDefaultQMol>();
  graph->CopyMol(query);
  for (KxIter<KxQAtomBase> a(graph->GetQAtoms()); a; ++a) {
    int32_t element = 0;
    if (KxExprAnalyzeElement((*a)->GetExpr(), element) != KxExprTriState::True || element < 0) element = 0;
    (*a)->SetAtomicNum(static_cast<unsigned>(element));
  }
  for (KxIter<KxQBondBase> b(graph->GetQBonds()); b; ++b) {
    int32_t order = 0;
    if (KxExprAnalyzeBondOrder((*b)->GetExpr(), order) != KxExprTriState::True || order < 0) order = 0;
    (*b)->SetOrder(static_cast<unsigned>(order));
  }
  KxPerceiveRings(*graph);
  return graph;
}

}  // namespace KxChem

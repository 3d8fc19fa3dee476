// For tests and the soundness driver (examples/kxscreen): every screen setter and count as a
// pair of a molecule count and its query bound, over a spread of elements, orders and sets.
// A query that matches a molecule must never count more than the molecule.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/query_mol.h"
#include "chem/perception/aromaticity.h"
#include "chem/perception/hydrogen_suppression.h"
#include "chem/perception/ring_predicates.h"
#include "chem/perception/rings.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/screen_counts.h"
#include "chem/search/screen_element_sets.h"
#include "chem/search/screen_neighbour_tests.h"
#include "chem/search/screen_query_counts.h"
#include "chem/search/screen_setters.h"
#include "system/iter_handle.h"

namespace KxScreenSoundness {

using namespace KxChem;

struct Check {
  std::string name;
  std::function<unsigned(const KxMolBase&)> molecule;
  std::function<unsigned(const KxQMolBase&)> query;
};

// Hydrogens folded, rings, model-2 aromaticity: the molecule as the creators prepare it.
inline void PrepareMolecule(KxMolBase& mol) {
  KxSuppressHydrogens(mol, false, false, false);
  KxPerceiveRings(mol);
  KxAssignAromaticFlags(mol, KxAromaticityCorvane, true, 0, false);
}

// Atomic numbers and bond orders where the trees fix them, rings of the query graph.
inline void PrepareQuery(KxQMolBase& query) {
  for (KxSystem::KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) {
    int32_t z = 0;
    if (KxExprAnalyzeElement(a->GetExpr(), z) == KxExprTriState::True) a->SetAtomicNum(unsigned(z));
  }
  for (KxSystem::KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b) {
    int32_t o = 0;
    if (KxExprAnalyzeBondOrder(b->GetExpr(), o) == KxExprTriState::True) b->SetOrder(unsigned(o));
  }
  KxPerceiveRings(query);
}

inline std::vector<Check> AllChecks() {
  std::vector<std::shared_ptr<KxScreenSetterBase>> setters;
  std::vector<std::string> names;
  auto add = [&](const std::string& name, KxScreenSetterBase* s) {
    names.push_back(name);
    setters.emplace_back(s);
  };
  const std::vector<KxScreenBitEntry> none;
  const std::vector<std::pair<std::string, KxBitVector>> sets = {
      {"NaMgFeZn", KxMakeElementSetNaMgFeZn()},
      {"NO", KxMakeElementSetNO()},
      {"NOS", KxMakeElementSetNOS()},
      {"NOPS", KxMakeElementSetNOPS()},
      {"OS", KxMakeElementSetOS()},
      {"NotHC", KxMakeElementSetNotHC()},
      {"NotHCNO", KxMakeElementSetNotHCNO()},
      {"NotHCNOS", KxMakeElementSetNotHCNOS()},
      {"NotHBCNOFPSClBrI", KxMakeElementSetNotHBCNOFPSClBrI()},
      {"Metals", KxMakeElementSetMetals()},
      {"MetalsMinusNaMgFeZn", KxMakeElementSetMetalsMinusNaMgFeZn()},
  };
  KxBitVector carbon(118);
  carbon.SetBitOn(6);
  const std::string n = " ";
  for (int e : {6, 7, 8, 9, 15, 16, 17, 35, 53})
    add("element " + std::to_string(e), new KxScreenElementSetter(e, none));
  for (const auto& [name, set] : sets) {
    add("in set " + name, new KxScreenElementSetSetter(set, none));
    add("adjacent " + name, new KxScreenAdjacentElementSetter(set, set, none));
    add("set bonds " + name, new KxScreenBondOrderElementSetSetter(set, 1, 2, none));
    add("set double " + name, new KxScreenBondOrderElementSetSetter(set, 2, 1, none));
    add("set valence " + name, new KxScreenMinHvyValenceElementSetSetter(set, 2, none));
    add("exo single " + name, new KxScreenExoElementSetSetter(set, 1, none));
    add("exo double " + name, new KxScreenExoElementSetSetter(set, 2, none));
  }
  add("exo single C", new KxScreenExoElementSetSetter(carbon, 1, none));
  add("exo double C", new KxScreenExoElementSetSetter(carbon, 2, none));
  for (int e : {6, 7, 8, 16}) {
    const std::string s = std::to_string(e);
    add("aromatic " + s, new KxScreenAromaticElementSetter(e, none));
    add("aliphatic " + s, new KxScreenAliphaticElementSetter(e, none));
    add("ring " + s, new KxScreenRingElementSetter(e, none));
    for (int o = 1; o <= 3; ++o)
      for (int k = 1; k <= 3; ++k)
        add("bonds " + s + n + std::to_string(o) + n + std::to_string(k),
            new KxScreenBondOrderElementSetter(e, o, k, none));
    for (int x = 0; x <= 4; ++x) {
      add("connections " + s + n + std::to_string(x), new KxScreenConnectionElementSetter(e, x, none));
      add("degree " + s + n + std::to_string(x), new KxScreenDegreeElementSetter(e, x, none));
      add("hydrogens " + s + n + std::to_string(x), new KxScreenHCountElementSetter(e, x, none));
      add("valence " + s + n + std::to_string(x), new KxScreenMinHvyValenceElementSetter(e, x + 1, none));
    }
  }
  add("halides", new KxScreenHalideSetter(none));
  for (int c : {-1, 1, 2})
    for (int e : {0, 7, 8, 16})
      add("charge " + std::to_string(c) + n + std::to_string(e), new KxScreenChargeSetter(c, e, none));
  add("charged", new KxScreenAnyChargeSetter(none));
  add("triple", new KxScreenTripleBondSetter(none));
  for (int o = 0; o <= 3; ++o)
    for (auto [e1, e2] : std::vector<std::pair<int, int>>{{0, 0}, {6, 0}, {6, 6}, {6, 7}, {6, 8}, {7, 8}, {0, 16}}) {
      const std::string s = std::to_string(o) + n + std::to_string(e1) + n + std::to_string(e2);
      add("aliphatic bond " + s, new KxScreenAliphaticBondSetter(o, e1, e2, none));
      add("chain bond " + s, new KxScreenChainBondSetter(o, e1, e2, none));
    }

  std::vector<Check> checks;
  for (size_t i = 0; i < setters.size(); ++i) {
    std::shared_ptr<KxScreenSetterBase> s = setters[i];
    checks.push_back({names[i], [s](const KxMolBase& m) { return s->CountMolecule(m); },
                      [s](const KxQMolBase& q) { return s->CountQuery(q); }});
  }
  for (int e : {6, 7, 8})
    for (int h = 1; h <= 3; ++h) {
      const std::string s = std::to_string(e) + n + std::to_string(h);
      checks.push_back({"min H " + s, [=](const KxMolBase& m) { return KxScreenCountElementMinHCount(m, e, h); },
                        [=](const KxQMolBase& q) { return KxScreenQueryCountElementMinHCount(q, e, h); }});
      checks.push_back({"min H in ring " + s,
                        [=](const KxMolBase& m) { return KxScreenCountRingElementMinHCount(m, e, h); },
                        [=](const KxQMolBase& q) { return KxScreenQueryCountRingElementMinHCount(q, e, h); }});
    }
  // Plain ints, not structured bindings: C++17 lambdas cannot capture bindings.
  for (const auto& order_count : std::vector<std::pair<int, int>>{{2, 2}, {3, 1}, {2, 1}, {1, 3}}) {
    const int o = order_count.first, h = order_count.second;
    checks.push_back({"with bond order " + std::to_string(o) + n + std::to_string(h),
                      [=](const KxMolBase& m) { return KxScreenCountElementWithBondOrder(m, 6, o, h); },
                      [=](const KxQMolBase& q) { return KxScreenQueryCountElementWithBondOrder(q, 6, o, h); }});
  }
  for (int e : {6, 7})
    checks.push_back({"ring element atoms " + std::to_string(e),
                      [=](const KxMolBase& m) { return KxScreenCountRingElement(m, e); },
                      [=](const KxQMolBase& q) { return KxScreenQueryCountElementAtoms(q, KxAtomIsInRing(), e); }});
  return checks;
}

}  // namespace KxScreenSoundness

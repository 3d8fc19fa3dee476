// Test helpers for the substructure search: queries drawn from SMILES, match counts, plan dumps
// and counts of a warning text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chem/search/expr_test_util.h"
#include "chem/search/match.h"
#include "chem/search/match_plan.h"
#include "chem/search/query_expr_options.h"
#include "chem/search/sub_search.h"

namespace KxChemTest {

// The options the benzene and real-data checks use: element, aromaticity, charge; bond order
// and aromaticity.
constexpr unsigned kAtoms = 0x01000208;
constexpr unsigned kBonds = 0x01100000;

inline std::unique_ptr<KxDefaultQMol> Query(const std::string& smiles, unsigned atomOptions = kAtoms,
                                            unsigned bondOptions = kBonds) {
  auto mol = Smiles(smiles);
  auto query = std::make_unique<KxDefaultQMol>(*mol);
  EXPECT_TRUE(query->BuildQueryExprs(atomOptions, bondOptions));
  return query;
}

inline unsigned CountMatches(const KxSubSearch& search, const KxMolBase& target, bool unique) {
  unsigned n = 0;
  for (KxIter<KxMatchBase> m(search.Match(target, unique)); m; ++m) ++n;
  return n;
}

// The target atom indices of each match, in pattern atom order.
inline std::vector<std::vector<unsigned>> TargetIndices(const KxSubSearch& search, const KxMolBase& target,
                                                        bool unique) {
  std::vector<std::vector<unsigned>> out;
  for (KxIter<KxMatchBase> m(search.Match(target, unique)); m; ++m) {
    out.emplace_back();
    for (KxIter<KxAtomBase> a(m->GetTargetAtoms()); a; ++a) out.back().push_back(a->GetIdx());
  }
  return out;
}

// A plan as text: R<atom> for a root, E<from>-<to> for an extension, C<begin>-<end> for a ring
// closure, U<begin>-<end> for an unplaced bond.
inline std::string DumpPlan(const KxPlanStep* step) {
  std::string out;
  for (; step; step = step->next) {
    if (!out.empty()) out += ' ';
    switch (step->kind) {
      case KxPlanStepKind::Root: out += "R" + std::to_string(step->first); break;
      case KxPlanStepKind::Extension: out += "E" + std::to_string(step->first) + "-" + std::to_string(step->second); break;
      case KxPlanStepKind::Closure: out += "C" + std::to_string(step->first) + "-" + std::to_string(step->second); break;
      default: out += "U" + std::to_string(step->first) + "-" + std::to_string(step->second); break;
    }
  }
  return out;
}

// How often text occurs in what f writes to the standard error stream.
template <class F>
unsigned CountWarnings(const std::string& text, F f) {
  testing::internal::CaptureStderr();
  f();
  const std::string err = testing::internal::GetCapturedStderr();
  unsigned n = 0;
  for (size_t at = err.find(text); at != std::string::npos; at = err.find(text, at + 1)) ++n;
  return n;
}

}  // namespace KxChemTest

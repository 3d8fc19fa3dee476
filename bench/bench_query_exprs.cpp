// Speed of query-expression tests, the matcher's innermost step: the distinct trees that
// BuildQueryExprs draws from the atoms (bonds) of 2XHE, each asked about every atom (bond) of
// the entry, as drawn and after the screen fusions, which turn And(element, aromatic) into one
// node. Figures are per test (one tree, one atom or bond).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/mol_factory.h"
#include "chem/model/query_mol.h"
#include "chem/search/expr_fusion.h"
#include "chem/search/expr_walks.h"
#include "chem/search/query_expr_options.h"
#include "system/iter_handle.h"
#include "tiled_pdb.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace {

struct Entry {
  std::unique_ptr<KxMolBase> mol;
  std::vector<const KxAtomBase*> atoms;
  std::vector<const KxBondBase*> bonds;
};

const Entry& Read() {
  static const Entry entry = [] {
    Entry e;
    kxmolistream in;
    e.mol.reset(KxCreateMol(1));
    if (!in.open(kSource) || !KxReadMolecule(in, *e.mol)) return e;
    for (KxIter<KxAtomBase> a(e.mol->GetAtoms()); a; ++a) e.atoms.push_back(*a);
    for (KxIter<KxBondBase> b(e.mol->GetBonds()); b; ++b) e.bonds.push_back(*b);
    return e;
  }();
  return entry;
}

using Fuser = KxExprBase* (*)(KxExprBase*);

// The distinct trees of the query drawn with the options (one per count of nodes and kinds, a
// copy each), fused where fuse is given and the fused tree is smaller.
std::vector<std::unique_ptr<KxExprBase>> Trees(unsigned atomOptions, unsigned bondOptions, bool atoms, Fuser fuse) {
  std::unique_ptr<KxQMolBase> query(KxCreateQMol(*Read().mol, 1));
  query->BuildQueryExprs(atomOptions, bondOptions);
  std::vector<const KxExprBase*> all;
  if (atoms)
    for (KxIter<KxQAtomBase> a(query->GetQAtoms()); a; ++a) all.push_back(a->GetExpr());
  else
    for (KxIter<KxQBondBase> b(query->GetQBonds()); b; ++b) all.push_back(b->GetExpr());
  std::map<std::string, const KxExprBase*> distinct;
  for (const KxExprBase* tree : all) {
    // Two trees that answer alike for every atom of the entry count once.
    std::string key;
    for (const KxAtomBase* a : Read().atoms) key += char('0' + tree->IsEquivalent(a).GetValue());
    for (const KxBondBase* b : Read().bonds) key += char('0' + tree->IsEquivalent(b).GetValue());
    distinct.emplace(key, tree);
  }
  std::vector<std::unique_ptr<KxExprBase>> out;
  for (const auto& [key, tree] : distinct) {
    std::unique_ptr<KxExprBase> copy(tree->CreateCopy());
    if (fuse) {
      std::unique_ptr<KxExprBase> fused(fuse(copy.get()));
      if (fused && KxCountExprNodes(fused.get()) < KxCountExprNodes(copy.get())) copy = std::move(fused);
    }
    out.push_back(std::move(copy));
  }
  return out;
}

template <class Target>
void Run(benchmark::State& state, const std::vector<std::unique_ptr<KxExprBase>>& trees,
         const std::vector<const Target*>& targets) {
  if (targets.empty()) {
    state.SkipWithError("2XHE of python-biopython-doc is missing");
    return;
  }
  size_t accepted = 0, nodes = 0;
  for (const auto& tree : trees) nodes += KxCountExprNodes(tree.get());
  for (auto _ : state) {
    accepted = 0;
    for (const auto& tree : trees)
      for (const Target* t : targets) accepted += tree->IsEquivalent(t) != KxExprTriState::False;
    benchmark::DoNotOptimize(accepted);
  }
  const double tests = double(trees.size() * targets.size());
  state.counters["trees"] = double(trees.size());
  state.counters["nodes_per_tree"] = double(nodes) / double(trees.size());
  state.counters["accepted"] = double(accepted) / tests;
  state.counters["s_per_test"] =
      benchmark::Counter(tests, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DefaultAtomTrees(benchmark::State& state) {
  Run(state, Trees(KxQueryExprOptions::DefaultAtoms, 0, true, nullptr), Read().atoms);
}
void BM_DefaultAtomTreesFused(benchmark::State& state) {
  Run(state, Trees(KxQueryExprOptions::DefaultAtoms, 0, true, KxFuseScreenAtomExpr), Read().atoms);
}
void BM_ExactAtomTrees(benchmark::State& state) {
  Run(state, Trees(KxQueryExprOptions::ExactAtoms, 0, true, nullptr), Read().atoms);
}
void BM_DefaultBondTrees(benchmark::State& state) {
  Run(state, Trees(0, KxQueryExprOptions::DefaultBonds, false, nullptr), Read().bonds);
}
void BM_DefaultBondTreesFused(benchmark::State& state) {
  Run(state, Trees(0, KxQueryExprOptions::DefaultBonds, false, KxFuseScreenBondExpr), Read().bonds);
}

}  // namespace

BENCHMARK(BM_DefaultAtomTrees);
BENCHMARK(BM_DefaultAtomTreesFused);
BENCHMARK(BM_ExactAtomTrees);
BENCHMARK(BM_DefaultBondTrees);
BENCHMARK(BM_DefaultBondTreesFused);

// Substructure search over the WEHI set: seeded fragments of its molecules (bench/wehi_fragments.py)
// against all 10,000 molecules, single-match and unique-match questions, beside RDKit's
// HasSubstructMatch and GetSubstructMatches over the same pairs (bench/subsearch_rdkit.py).
// 200 fragments (kFragments); 2,000 is the full set, which takes the peer many minutes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/query_mol.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/search/match.h"
#include "chem/search/sub_search.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

#include "best_pass.h"
#include "fragment_lines.h"
#include "wehi_set.h"

using namespace KxChem;

namespace {

// Times substructure matching of every fragment query against every parsed target, and sets the
// result beside times that a Python script measures for RDKit in a child process. Queries, targets
// and the script's figures are each built on first use and kept for the rest of the process. The
// two matching benchmarks leave their best times in globals that the RDKit benchmarks read, so
// they have to be registered, and so run, first.
constexpr int kFragments = 200;

const std::vector<std::unique_ptr<KxDefaultMol>>& Targets() {
  // Held through a pointer that is never deleted, so no molecule is destroyed at exit. SMILES that
  // do not parse are dropped, so an index here need not be a line of the set.
  static const auto* mols = [] {
    auto* out = new std::vector<std::unique_ptr<KxDefaultMol>>;
    KxParseSmilesOptions options;
    options.Quiet = true;
    for (const std::string& s : WehiSmiles()) {
      auto mol = std::make_unique<KxDefaultMol>();
      if (KxParseSmiles(*mol, s, options)) out->push_back(std::move(mol));
    }
    return out;
  }();
  return *mols;
}

const std::vector<std::unique_ptr<KxSubSearch>>& Queries() {
  static const auto* searches = [] {
    auto* out = new std::vector<std::unique_ptr<KxSubSearch>>;
    const std::string command =
        "cd " KX_BENCH_DIR " && /usr/bin/python3 subsearch_rdkit.py fragments " + std::to_string(kFragments);
    FILE* p = popen(command.c_str(), "r");
    char buffer[4096];
    while (p && std::fgets(buffer, sizeof buffer, p)) {
      auto mol = KxFragments::ParseFragment(buffer);
      // Lines of the script's output that are not fragments are passed over.
      if (!mol) continue;
      KxDefaultQMol query(*mol);
      query.BuildQueryExprs(0x208, 0x01100000);
      out->push_back(std::make_unique<KxSubSearch>(query));
      out->back()->SetMaxMatches(0);
      out->back()->SetHydrogenHints(false);
    }
    if (p) pclose(p);
    return out;
  }();
  return *searches;
}

struct Peer {
  double single = 0, unique = 0, pairs = 0, matched = 0;
};

// One run of the script serves both RDKit benchmarks.
const Peer& RDKit() {
  static const Peer peer = [] {
    Peer r;
    const std::string command =
        "cd " KX_BENCH_DIR " && /usr/bin/python3 subsearch_rdkit.py time " + std::to_string(kFragments);
    FILE* p = popen(command.c_str(), "r");
    if (p) {
      // All four numbers or none: a partial read goes back to zeros, which Report turns into an
      // error.
      if (std::fscanf(p, "seconds %lf %lf %lf %lf", &r.single, &r.unique, &r.pairs, &r.matched) != 4) r = Peer();
      pclose(p);
    }
    return r;
  }();
  return peer;
}

// CPU seconds of the fastest pass; 0 until the matching benchmark has run, for instance when a
// filter leaves it out.
double ourSingle = 0, ourUnique = 0;

void BM_SingleMatch(benchmark::State& state) {
  const auto& queries = Queries();
  const auto& targets = Targets();
  unsigned matched = 0;
  ourSingle = Best(state, [&] {
    // Reset in each pass, so the counter holds one pass's matches and not the sum of three.
    matched = 0;
    for (const auto& q : queries)
      for (const auto& t : targets) matched += q->SingleMatch(*t);
  });
  state.counters["pairs"] = double(queries.size() * targets.size());
  state.counters["matched"] = matched;
}
BENCHMARK(BM_SingleMatch)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UniqueMatches(benchmark::State& state) {
  const auto& queries = Queries();
  const auto& targets = Targets();
  double matches = 0;
  ourUnique = Best(state, [&] {
    matches = 0;
    for (const auto& q : queries)
      for (const auto& t : targets)
        for (KxSystem::KxIter<KxMatchBase> m(q->Match(*t, true)); m; ++m) ++matches;
  });
  state.counters["matches"] = matches;
}
BENCHMARK(BM_UniqueMatches)->Unit(benchmark::kMillisecond)->Iterations(3);

void Report(benchmark::State& state, double peer, double ours) {
  if (peer <= 0) {
    state.SkipWithError("bench/subsearch_rdkit.py gave no time (python3-rdkit missing?)");
    return;
  }
  // No search runs here: the script's seconds are handed over as the iteration's time, which needs
  // UseManualTime at registration.
  for (auto _ : state) state.SetIterationTime(peer);
  state.counters["pairs"] = RDKit().pairs;
  state.counters["matched"] = RDKit().matched;
  // Below 1 means less time than RDKit: 0.5 s against 2 s gives 0.25.
  if (ours > 0) state.counters["kx_over_rdkit"] = ours / peer;
}

void BM_RDKitHasSubstructMatch(benchmark::State& state) { Report(state, RDKit().single, ourSingle); }
BENCHMARK(BM_RDKitHasSubstructMatch)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RDKitGetSubstructMatchesUnique(benchmark::State& state) { Report(state, RDKit().unique, ourUnique); }
BENCHMARK(BM_RDKitGetSubstructMatchesUnique)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

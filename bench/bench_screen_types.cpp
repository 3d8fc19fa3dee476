// The registered screen types over the WEHI set, beside RDKit (bench/screen_types_rdkit.py):
// the target screens of every type made together for each molecule, and each type alone, beside a
// SubstructLibrary filled with the molecules and their pattern fingerprints; and the 480 PAINS
// searched over the 10,000 molecules with screens beside that library.
//
// The screened search: the targets are prepared once and screened once with every type (made
// together under one scope per target, each type's share timed apart); each query takes the first
// registered creator that accepts it, which prepares and screens it, and is matched only against
// the targets whose screen of that type holds every bit of its own; a query no creator accepts is
// matched against every target. Hydrogen hints are off, as RDKit's MolFromSmarts leaves hydrogens
// unmerged. Times are process CPU seconds, as the peer's. Our search time is split into the query
// screens, the matching of screened queries and the matching of the queries no creator accepts
// (the PAINS with explicit hydrogen); the SMARTS creator's construction is timed on its own.
//
// Both sides search on one thread, their CPU time the median of the rounds, with the first round
// (fresh targets, never searched) beside it; the search on every core is timed apart in wall-clock
// seconds, ours over the queries split between std::thread workers, RDKit's with GetMatches'
// own threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/query_mol.h"
#include "chem/notation/smarts/smarts_parser.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/search/screen.h"
#include "chem/search/screen_creator_base.h"
#include "chem/search/screen_molecule_scope.h"
#include "chem/search/screen_type.h"
#include "chem/search/screens/screen_type_registry.h"
#include "chem/search/screens/smarts_screen_creator.h"
#include "chem/search/sub_search.h"
#include "system/error_handler.h"
#include "system/string_split.h"
#include "wehi_set.h"

using namespace KxChem;

namespace {

double CpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times.empty() ? 0 : times[times.size() / 2];
}

std::map<std::string, double> Script(const char* mode) {
  std::map<std::string, double> out;
  const std::string command = std::string("cd " KX_BENCH_DIR " && /usr/bin/python3 screen_types_rdkit.py ") + mode;
  FILE* p = popen(command.c_str(), "r");
  char key[64];
  double value;
  while (p && std::fscanf(p, "%63s %lf", key, &value) == 2) out[key] = value;
  if (p) pclose(p);
  return out;
}

// The WEHI molecules, parsed and not yet prepared.
std::vector<std::unique_ptr<KxDefaultMol>> ReadTargets() {
  std::vector<std::unique_ptr<KxDefaultMol>> out;
  KxParseSmilesOptions options;
  options.Quiet = true;
  for (const std::string& s : WehiSmiles()) {
    auto mol = std::make_unique<KxDefaultMol>();
    if (KxParseSmiles(*mol, s, options)) out.push_back(std::move(mol));
  }
  return out;
}

// The machine's load over the last minute, as uptime gives it.
double LoadAverage() {
  double load = -1;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  return load;
}

// One pass of molecule screens over the targets: of the creator's type, or (creator null) of
// every registered type for each target, made together under one scope.
double ScreenPass(const KxSubSearchScreenCreatorBase* creator, const std::vector<std::unique_ptr<KxDefaultMol>>& targets,
                  double& bits) {
  const auto& creators = KxGetScreenTypeRegistry().GetCreators();
  const double begin = CpuSeconds();
  bits = 0;
  for (const auto& t : targets) {
    if (creator) {
      KxSubSearchScreen screen;
      creator->SetMoleculeScreen(screen, *t);
      bits += screen.CountBits();
      continue;
    }
    const KxScreenMoleculeScope scope(*t);
    for (const auto& c : creators) {
      KxSubSearchScreen screen;
      c->SetMoleculeScreen(screen, *t);
      bits += screen.CountBits();
    }
  }
  return CpuSeconds() - begin;
}

// The target screens beside RDKit's library fill: ours of every type together ("all") and of each
// type alone, RDKit's SubstructLibrary with a PatternHolder filled with the same molecules (and
// its pattern fingerprints alone, for reference). Rounds are interleaved, the order turning each
// round so that a busy machine favours neither side. Each round of ours reads and prepares fresh
// molecules for each measure (untimed), then times the first pass over them and a repeated pass;
// each RDKit round is a fresh process (its first fill and the median of three more). Figures are
// medians over the rounds, all on one thread; the load is read before and after.
void BM_TargetScreensBesideRDKit(benchmark::State& state) {
  constexpr int kRounds = 5;
  const auto& creators = KxGetScreenTypeRegistry().GetCreators();
  // Null for all types together, then each creator alone.
  std::vector<const KxSubSearchScreenCreatorBase*> measures = {nullptr};
  for (const auto& c : creators) measures.push_back(c.get());
  std::vector<std::vector<double>> first(measures.size()), repeated(measures.size());
  std::vector<double> bits(measures.size(), 0), peerFirst, peer, peerFingerprints;
  double molecules = 0, peerMolecules = 0;
  const double loadBefore = LoadAverage();
  for (auto _ : state) {
    for (int r = 0; r < kRounds; ++r) {
      auto peerRound = [&] {
        const auto figures = Script("build");
        if (!figures.count("seconds")) return false;
        peer.push_back(figures.at("seconds"));
        peerFirst.push_back(figures.at("first"));
        peerFingerprints.push_back(figures.at("fingerprints"));
        peerMolecules = figures.at("molecules");
        return true;
      };
      if (r % 2 == 1 && !peerRound()) break;
      for (size_t m = 0; m < measures.size(); ++m) {
        auto targets = ReadTargets();
        for (auto& t : targets) creators.front()->PrepareMolecule(*t);
        molecules = double(targets.size());
        first[m].push_back(ScreenPass(measures[m], targets, bits[m]));
        repeated[m].push_back(ScreenPass(measures[m], targets, bits[m]));
      }
      if (r % 2 == 0 && !peerRound()) break;
    }
  }
  if (peer.empty()) {
    state.SkipWithError("bench/screen_types_rdkit.py gave no time (python3-rdkit missing?)");
    return;
  }
  const double rdkit = Median(peer), rdkitFirst = Median(peerFirst);
  state.counters["load_before"] = loadBefore;
  state.counters["load_after"] = LoadAverage();
  state.counters["rdkit_build_s"] = rdkit;
  state.counters["rdkit_build_first_s"] = rdkitFirst;
  state.counters["rdkit_fingerprints_s"] = Median(peerFingerprints);
  state.counters["rdkit_molecules"] = peerMolecules;
  state.counters["molecules"] = molecules;
  for (size_t m = 0; m < measures.size(); ++m) {
    const std::string t = measures[m] ? "type" + std::to_string(measures[m]->GetScreenType()->GetTypeID()) : "all";
    const double again = Median(repeated[m]), once = Median(first[m]);
    state.counters[t + "_s"] = again;
    state.counters[t + "_first_s"] = once;
    state.counters[t + "_over_rdkit"] = again / rdkit;
    state.counters[t + "_first_over_rdkit"] = once / rdkitFirst;
    state.counters[t + "_bits_per_molecule"] = bits[m] / molecules;
  }
}
BENCHMARK(BM_TargetScreensBesideRDKit)->Unit(benchmark::kMillisecond)->Iterations(1);

double ourSearch = 0, ourFirstSearch = 0, ourThreadSearch = 0;

// Whether every bit of query is set in target.
bool Inside(const std::vector<int>& queryBits, const KxSubSearchScreen& target) {
  for (int b : queryBits)
    if (!target.IsBitOn(static_cast<unsigned>(b))) return false;
  return true;
}

// The prepared WEHI targets, their screens by creator then by target, and the PAINS texts.
struct ScreenedSet {
  std::vector<std::unique_ptr<KxDefaultMol>> targets = ReadTargets();
  std::vector<std::vector<KxSubSearchScreen>> screens;
  std::vector<double> typeScreens;
  double screened = 0;
  std::vector<std::string> pains;

  ScreenedSet() {
    const auto& creators = KxGetScreenTypeRegistry().GetCreators();
    screens.assign(creators.size(), std::vector<KxSubSearchScreen>(targets.size()));
    typeScreens.assign(creators.size(), 0);
    // Every creator prepares a molecule the same way.
    const double start = CpuSeconds();
    for (auto& t : targets) creators.front()->PrepareMolecule(*t);
    for (size_t t = 0; t < targets.size(); ++t) {
      const KxScreenMoleculeScope scope(*targets[t]);
      for (size_t c = 0; c < creators.size(); ++c) {
        const double begin = CpuSeconds();
        creators[c]->SetMoleculeScreen(screens[c][t], *targets[t]);
        typeScreens[c] += CpuSeconds() - begin;
      }
    }
    screened = CpuSeconds() - start;
    std::ifstream in("/usr/share/RDKit/Data/Pains/wehi_pains.csv");
    std::string line;
    std::vector<std::string> fields;
    while (std::getline(in, line))
      if (KxSystem::KxSplitQuoted(line, fields, ',', '"') && !fields.empty()) pains.push_back(fields[0]);
  }
};

// The counts and CPU time parts of one search over the queries [from, to).
struct SearchRound {
  unsigned long hits = 0, skipped = 0, pairs = 0, refused = 0;
  std::vector<unsigned> accepted = std::vector<unsigned>(KxGetScreenTypeRegistry().GetCreators().size(), 0);
  double parts[3] = {0, 0, 0};  // query screens, screened matching, unscreened matching
};

SearchRound Search(const ScreenedSet& set, size_t from, size_t to) {
  const auto& creators = KxGetScreenTypeRegistry().GetCreators();
  SearchRound round;
  for (size_t q = from; q < to; ++q) {
    KxDefaultQMol query;
    if (!KxParseSmarts(query, set.pains[q].c_str(), 3)) continue;
    const double queryBegin = CpuSeconds();
    int by = -1;
    std::vector<int> bits;
    for (size_t c = 0; c < creators.size() && by < 0; ++c) {
      if (!creators[c]->CheckQuery(query, nullptr)) continue;
      by = static_cast<int>(c);
      ++round.accepted[c];
      creators[c]->PrepareQuery(query);
      KxSubSearchScreen screen;
      creators[c]->SetQueryScreen(screen, query);
      for (int b = screen.FirstBit(); b >= 0; b = screen.NextBit(static_cast<unsigned>(b))) bits.push_back(b);
    }
    const double matchBegin = CpuSeconds();
    round.parts[0] += matchBegin - queryBegin;
    round.refused += by < 0;
    KxSubSearch search(query);
    search.SetHydrogenHints(false);
    for (size_t t = 0; t < set.targets.size(); ++t) {
      ++round.pairs;
      if (by >= 0 && !Inside(bits, set.screens[by][t])) {
        ++round.skipped;
        continue;
      }
      if (search.SingleMatch(*set.targets[t])) ++round.hits;
    }
    round.parts[by >= 0 ? 1 : 2] += CpuSeconds() - matchBegin;
  }
  return round;
}

void BM_PAINSScreenedSearch(benchmark::State& state) {
  const auto& creators = KxGetScreenTypeRegistry().GetCreators();
  const ScreenedSet set;
  SearchRound median;
  std::vector<double> times;
  std::vector<SearchRound> rounds;
  for (auto _ : state) {
    const double begin = CpuSeconds();
    rounds.push_back(Search(set, 0, set.pains.size()));
    times.push_back(CpuSeconds() - begin);
  }
  ourFirstSearch = times.front();
  ourSearch = Median(times);
  for (size_t i = 0; i < times.size(); ++i)
    if (times[i] == ourSearch) median = rounds[i];
  state.counters["search_s"] = ourSearch;
  state.counters["first_search_s"] = ourFirstSearch;
  state.counters["target_screens_s"] = set.screened;
  state.counters["screened_out"] = median.pairs ? double(median.skipped) / double(median.pairs) : 0;
  state.counters["hits"] = double(median.hits);
  state.counters["query_screens_s"] = median.parts[0];
  state.counters["screened_matching_s"] = median.parts[1];
  state.counters["unscreened_matching_s"] = median.parts[2];
  state.counters["unscreened_queries"] = double(median.refused);
  for (size_t c = 0; c < creators.size(); ++c) {
    const std::string type = std::to_string(creators[c]->GetScreenType()->GetTypeID());
    state.counters["accepted_type" + type] = median.accepted[c];
    state.counters["molecule_screen_us_type" + type] = 1e6 * set.typeScreens[c] / double(set.targets.size());
  }
}
BENCHMARK(BM_PAINSScreenedSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same search on every core, wall clock: each worker takes every n-th query, so the costly
// queries spread over the workers; the targets and their screens are shared read-only.
void BM_PAINSScreenedSearchThreads(benchmark::State& state) {
  const ScreenedSet set;
  const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  std::vector<double> times;
  unsigned long hits = 0;
  for (auto _ : state) {
    const double begin = WallSeconds();
    std::vector<unsigned long> counts(workers, 0);
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w)
      threads.emplace_back([&, w] {
        for (size_t q = w; q < set.pains.size(); q += workers) counts[w] += Search(set, q, q + 1).hits;
      });
    for (auto& t : threads) t.join();
    times.push_back(WallSeconds() - begin);
    hits = 0;
    for (unsigned long c : counts) hits += c;
  }
  ourThreadSearch = Median(times);
  state.counters["wall_s"] = ourThreadSearch;
  state.counters["threads"] = workers;
  state.counters["hits"] = double(hits);
}
BENCHMARK(BM_PAINSScreenedSearchThreads)->Unit(benchmark::kMillisecond)->Iterations(3);

// The SMARTS creator's constructor: 876 names registered and every pattern parsed.
void BM_SMARTSCreatorConstruction(benchmark::State& state) {
  for (auto _ : state) {
    const KxSMARTSSubSearchScreenCreator creator;
    benchmark::DoNotOptimize(creator.SlotBit(0));
  }
}
BENCHMARK(BM_SMARTSCreatorConstruction)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RDKitSubstructLibrary(benchmark::State& state) {
  const auto figures = Script("library");
  if (!figures.count("search")) {
    state.SkipWithError("bench/screen_types_rdkit.py gave no time (python3-rdkit missing?)");
    return;
  }
  for (auto _ : state) state.SetIterationTime(figures.at("search"));
  state.counters["search_s"] = figures.at("search");
  state.counters["first_search_s"] = figures.at("first");
  state.counters["threads_wall_s"] = figures.at("threads");
  state.counters["build_s"] = figures.at("build");
  state.counters["hits"] = figures.at("hits");
  if (ourSearch > 0) state.counters["search_over_rdkit"] = ourSearch / figures.at("search");
  if (ourFirstSearch > 0) state.counters["first_search_over_rdkit"] = ourFirstSearch / figures.at("first");
  if (ourThreadSearch > 0) state.counters["threads_wall_over_rdkit"] = ourThreadSearch / figures.at("threads");
}
BENCHMARK(BM_RDKitSubstructLibrary)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

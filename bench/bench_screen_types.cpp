// The registered screen types over the WEHI set, beside RDKit (bench/screen_types_rdkit.py):
// the type-2 molecule screens beside PatternFingerprint, and the 480 PAINS searched over the
// 10,000 molecules with screens beside a SubstructLibrary with a PatternHolder.
//
// The screened search: the targets are prepared once and screened once per type (timed apart); each
// query takes the first registered creator that accepts it, which prepares and screens it, and
// is matched only against the targets whose screen of that type holds every bit of its own; a
// query no creator accepts is matched against every target. Hydrogen hints are off, as RDKit's
// MolFromSmarts leaves hydrogens unmerged. Times are process CPU seconds, as the peer's. Our
// search time is split into the query screens, the matching of screened queries and the
// matching of the queries no creator accepts (the PAINS with explicit hydrogen); the SMARTS
// creator's construction and each type's molecule screens are timed on their own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/query_mol.h"
#include "chem/notation/smarts/smarts_parser.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/search/screen.h"
#include "chem/search/screen_creator_base.h"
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

const KxSubSearchScreenCreatorBase& MDLCreator() { return *KxGetScreenTypeRegistry().FindCreator(2); }

double ourScreens = 0;

void BM_MDLMoleculeScreens(benchmark::State& state) {
  auto targets = ReadTargets();
  const double start = CpuSeconds();
  for (auto& t : targets) MDLCreator().PrepareMolecule(*t);
  const double prepared = CpuSeconds() - start;
  double bits = 0;
  for (auto _ : state) {
    const double begin = CpuSeconds();
    bits = 0;
    for (const auto& t : targets) {
      KxSubSearchScreen screen;
      MDLCreator().SetMoleculeScreen(screen, *t);
      bits += screen.CountBits();
    }
    const double elapsed = CpuSeconds() - begin;
    if (ourScreens == 0 || elapsed < ourScreens) ourScreens = elapsed;
  }
  state.counters["molecules_per_s"] = double(targets.size()) / ourScreens;
  state.counters["prepared_per_s"] = double(targets.size()) / prepared;
  state.counters["bits_per_molecule"] = bits / double(targets.size());
}
BENCHMARK(BM_MDLMoleculeScreens)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RDKitPatternFingerprint(benchmark::State& state) {
  const auto figures = Script("fingerprint");
  if (!figures.count("seconds")) {
    state.SkipWithError("bench/screen_types_rdkit.py gave no time (python3-rdkit missing?)");
    return;
  }
  for (auto _ : state) state.SetIterationTime(figures.at("seconds"));
  state.counters["molecules_per_s"] = figures.at("molecules") / figures.at("seconds");
  if (ourScreens > 0) state.counters["mdl_screens_over_rdkit"] = ourScreens / figures.at("seconds");
}
BENCHMARK(BM_RDKitPatternFingerprint)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

double ourSearch = 0;

// Whether every bit of query is set in target.
bool Inside(const std::vector<int>& queryBits, const KxSubSearchScreen& target) {
  for (int b : queryBits)
    if (!target.IsBitOn(static_cast<unsigned>(b))) return false;
  return true;
}

void BM_PAINSScreenedSearch(benchmark::State& state) {
  const auto& creators = KxGetScreenTypeRegistry().GetCreators();
  auto targets = ReadTargets();
  // Every creator prepares a molecule the same way; the screens by creator, then by target.
  std::vector<std::vector<KxSubSearchScreen>> screens(creators.size(), std::vector<KxSubSearchScreen>(targets.size()));
  const double start = CpuSeconds();
  for (auto& t : targets) creators.front()->PrepareMolecule(*t);
  std::vector<double> typeScreens(creators.size(), 0);
  for (size_t c = 0; c < creators.size(); ++c) {
    const double begin = CpuSeconds();
    for (size_t t = 0; t < targets.size(); ++t) creators[c]->SetMoleculeScreen(screens[c][t], *targets[t]);
    typeScreens[c] = CpuSeconds() - begin;
  }
  const double screened = CpuSeconds() - start;

  std::vector<std::string> pains;
  std::ifstream in("/usr/share/RDKit/Data/Pains/wehi_pains.csv");
  std::string line;
  std::vector<std::string> fields;
  while (std::getline(in, line))
    if (KxSystem::KxSplitQuoted(line, fields, ',', '"') && !fields.empty()) pains.push_back(fields[0]);

  unsigned long hits = 0, skipped = 0, pairs = 0, refused = 0;
  std::vector<unsigned> accepted(creators.size(), 0);
  double queryScreens = 0, screenedMatching = 0, unscreenedMatching = 0;
  for (auto _ : state) {
    const double begin = CpuSeconds();
    hits = skipped = pairs = refused = 0;
    double parts[3] = {0, 0, 0};
    std::fill(accepted.begin(), accepted.end(), 0);
    for (const std::string& text : pains) {
      KxDefaultQMol query;
      if (!KxParseSmarts(query, text.c_str(), 3)) continue;
      const double queryBegin = CpuSeconds();
      int by = -1;
      std::vector<int> bits;
      for (size_t c = 0; c < creators.size() && by < 0; ++c) {
        if (!creators[c]->CheckQuery(query, nullptr)) continue;
        by = static_cast<int>(c);
        ++accepted[c];
        creators[c]->PrepareQuery(query);
        KxSubSearchScreen screen;
        creators[c]->SetQueryScreen(screen, query);
        for (int b = screen.FirstBit(); b >= 0; b = screen.NextBit(static_cast<unsigned>(b))) bits.push_back(b);
      }
      const double matchBegin = CpuSeconds();
      parts[0] += matchBegin - queryBegin;
      refused += by < 0;
      KxSubSearch search(query);
      search.SetHydrogenHints(false);
      for (size_t t = 0; t < targets.size(); ++t) {
        ++pairs;
        if (by >= 0 && !Inside(bits, screens[by][t])) {
          ++skipped;
          continue;
        }
        if (search.SingleMatch(*targets[t])) ++hits;
      }
      parts[by >= 0 ? 1 : 2] += CpuSeconds() - matchBegin;
    }
    const double elapsed = CpuSeconds() - begin;
    if (ourSearch == 0 || elapsed < ourSearch) {
      ourSearch = elapsed;
      queryScreens = parts[0];
      screenedMatching = parts[1];
      unscreenedMatching = parts[2];
    }
  }
  state.counters["search_s"] = ourSearch;
  state.counters["target_screens_s"] = screened;
  state.counters["screened_out"] = pairs ? double(skipped) / double(pairs) : 0;
  state.counters["hits"] = double(hits);
  state.counters["query_screens_s"] = queryScreens;
  state.counters["screened_matching_s"] = screenedMatching;
  state.counters["unscreened_matching_s"] = unscreenedMatching;
  state.counters["unscreened_queries"] = double(refused);
  for (size_t c = 0; c < creators.size(); ++c) {
    const std::string type = std::to_string(creators[c]->GetScreenType()->GetTypeID());
    state.counters["accepted_type" + type] = accepted[c];
    state.counters["molecule_screen_us_type" + type] = 1e6 * typeScreens[c] / double(targets.size());
  }
}
BENCHMARK(BM_PAINSScreenedSearch)->Unit(benchmark::kMillisecond)->Iterations(2);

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
  state.counters["build_s"] = figures.at("build");
  state.counters["hits"] = figures.at("hits");
  if (ourSearch > 0) state.counters["search_over_rdkit"] = ourSearch / figures.at("search");
}
BENCHMARK(BM_RDKitSubstructLibrary)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

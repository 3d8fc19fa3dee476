// The Molecule screen (type 1) over the WEHI set: molecule preparation and molecule screens per
// molecule, query screens per seeded fragment query, and the share of non-matching query and
// molecule pairs that the screens tell apart, beside RDKit's PatternFingerprint on the same
// molecules and fragments (bench/molecule_screen_rdkit.py, CPU time of the best of three passes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/query_mol.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/search/screen.h"
#include "chem/search/screens/molecule_screen_creator.h"
#include "chem/search/sub_search.h"
#include "fragment_lines.h"
#include "system/error_handler.h"
#include "wehi_set.h"

using namespace KxChem;

namespace {

// Both counts also go to the peer script, so that it is asked for as many fragments and pair
// molecules as this side uses; fewer queries remain here when some are rejected.
constexpr unsigned kFragments = 200;
constexpr unsigned kPairMolecules = 1000;

// One creator, built on first use, prepares molecules and queries and sets the screens of both, so
// their bits can be compared.
const KxMoleculeSubSearchScreenCreator& Creator() {
  static const KxMoleculeSubSearchScreenCreator creator;
  return creator;
}

// A shell command for popen. The cd comes first because the script is named relative to its
// directory.
std::string Script(const std::string& args) {
  return std::string("cd " KX_BENCH_DIR " && /usr/bin/python3 molecule_screen_rdkit.py ") + args;
}

// SMILES that do not parse are left out, so the result may be shorter than the input list. With
// prepare false the same work is done without the preparation, which lets BM_PrepareMolecule
// subtract one time from the other.
std::vector<std::unique_ptr<KxDefaultMol>> ReadTargets(bool prepare) {
  std::vector<std::unique_ptr<KxDefaultMol>> out;
  KxParseSmilesOptions options;
  options.Quiet = true;
  for (const std::string& s : WehiSmiles()) {
    auto mol = std::make_unique<KxDefaultMol>();
    if (!KxParseSmiles(*mol, s, options)) continue;
    if (prepare) Creator().PrepareMolecule(*mol);
    out.push_back(std::move(mol));
  }
  return out;
}

const std::vector<std::unique_ptr<KxDefaultMol>>& Prepared() {
  static const auto* mols = new std::vector<std::unique_ptr<KxDefaultMol>>(ReadTargets(true));
  return *mols;
}

// The fragment queries the creator accepts, checked and prepared.
const std::vector<std::unique_ptr<KxDefaultQMol>>& Queries() {
  static const auto* queries = [] {
    auto* out = new std::vector<std::unique_ptr<KxDefaultQMol>>;
    FILE* p = popen(Script("fragments " + std::to_string(kFragments)).c_str(), "r");
    char buffer[4096];
    // When popen fails the loop does not run, and the query list stays empty.
    while (p && std::fgets(buffer, sizeof buffer, p)) {
      auto frag = KxFragments::ParseFragment(buffer);
      if (!frag) continue;
      auto query = std::make_unique<KxDefaultQMol>(*frag);
      query->BuildQueryExprs(0x01000208, 0x01100000);
      // Rejected fragments are dropped before PrepareQuery, so the list can hold fewer than
      // kFragments queries.
      if (!Creator().CheckQuery(*query, nullptr)) continue;
      Creator().PrepareQuery(*query);
      out->push_back(std::move(query));
    }
    if (p) pclose(p);
    return out;
  }();
  return *queries;
}

// The shortest process CPU time of the passes, in seconds, as the peer script measures; first
// (when given) gets the first pass's, on data no pass has touched yet.
template <class F>
double BestCpu(benchmark::State& state, F&& pass, double* first = nullptr) {
  // Zero stands for no pass measured yet. Passes of 0.30, 0.25 and 0.28 s set first to 0.30 and
  // return 0.25.
  double best = 0;
  for (auto _ : state) {
    const std::clock_t start = std::clock();
    pass();
    const double elapsed = double(std::clock() - start) / CLOCKS_PER_SEC;
    if (first && best == 0) *first = elapsed;
    if (best == 0 || elapsed < best) best = elapsed;
  }
  return best;
}

// Our results for BM_RDKitPatternFingerprint, times in seconds per molecule or query. Zero means
// not measured, as when a filter leaves a benchmark out.
double ourMolecules = 0, ourPrepare = 0, ourQueries = 0, ourScreenedShare = 0;

void BM_PrepareMolecule(benchmark::State& state) {
  KxSystem::KxSetErrorLevel(5);
  size_t count = 0;
  // Parsing is timed too, apart: the difference is the preparation.
  const double parse = BestCpu(state, [&] { count = ReadTargets(false).size(); });
  double both = 0;
  // Three passes, as many as the Iterations(3) of the parse timing, so that both minima are taken
  // from equally many tries.
  for (int i = 0; i < 3; ++i) {
    const std::clock_t start = std::clock();
    // The returned molecules are freed at the end of this statement, inside the timed span, just
    // as in the parse pass; freeing thus cancels out in the difference.
    ReadTargets(true);
    const double t = double(std::clock() - start) / CLOCKS_PER_SEC;
    if (both == 0 || t < both) both = t;
  }
  // With parse 2.0 s, both 2.6 s and 10,000 molecules this gives 60 us each. Timing noise can make
  // both the smaller one, which gives 0 and not a negative time.
  ourPrepare = both > parse ? (both - parse) / double(count) : 0;
  state.counters["molecules"] = double(count);
  state.counters["prepare_us_per_molecule"] = ourPrepare * 1e6;
}
BENCHMARK(BM_PrepareMolecule)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SetMoleculeScreen(benchmark::State& state) {
  // Fetched before the timed passes, so that parsing and preparation on the first call stay out of
  // them.
  const auto& mols = Prepared();
  double bits = 0, first = 0;
  const double best = BestCpu(
      state,
      [&] {
        // Reset in each pass, so the count is that of one pass and not the sum of three.
        bits = 0;
        for (const auto& m : mols) {
          KxSubSearchScreen screen;
          Creator().SetMoleculeScreen(screen, *m);
          bits += screen.CountBits();
        }
      },
      &first);
  ourMolecules = best / double(mols.size());
  state.counters["molecules_per_s"] = best > 0 ? double(mols.size()) / best : 0;
  state.counters["first_molecules_per_s"] = first > 0 ? double(mols.size()) / first : 0;
  state.counters["bits_per_molecule"] = bits / double(mols.size());
}
BENCHMARK(BM_SetMoleculeScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SetQueryScreen(benchmark::State& state) {
  // The first call runs the script and prepares the queries, so it has to come before the timing.
  const auto& queries = Queries();
  const double best = BestCpu(state, [&] {
    for (const auto& q : queries) {
      KxSubSearchScreen screen;
      Creator().SetQueryScreen(screen, *q);
    }
  });
  ourQueries = queries.empty() ? 0 : best / double(queries.size());
  state.counters["queries"] = double(queries.size());
  state.counters["queries_per_s"] = best > 0 ? double(queries.size()) / best : 0;
}
BENCHMARK(BM_SetQueryScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

// Not timed: how many of the pairs that do not match the screens already tell apart.
void BM_ScreenOutRate(benchmark::State& state) {
  const auto& mols = Prepared();
  const size_t m = std::min<size_t>(kPairMolecules, mols.size());
  std::vector<KxSubSearchScreen> screens(m);
  // Kept at the index of their molecule, since screens[t] is tested below for mols[t].
  for (size_t t = 0; t < m; ++t) Creator().SetMoleculeScreen(screens[t], *mols[t]);
  double screened = 0, unmatched = 0;
  for (auto _ : state) {
    screened = unmatched = 0;
    for (const auto& q : Queries()) {
      KxSubSearchScreen qs;
      Creator().SetQueryScreen(qs, *q);
      KxSubSearch search(*q);
      search.SetHydrogenHints(false);
      for (size_t t = 0; t < m; ++t) {
        if (search.SingleMatch(*mols[t])) continue;
        ++unmatched;
        // A query bit that the molecule lacks rules the pair out, and one is enough, so the break
        // counts each pair once. Query bits 3 and 17 against molecule bits 3 and 40 screen out on
        // 17; against 3, 17 and 40 the pair passes.
        for (unsigned b = 0; b < qs.GetSize(); ++b)
          if (qs.IsBitOn(b) && !screens[t].IsBitOn(b)) {
            ++screened;
            break;
          }
      }
    }
  }
  ourScreenedShare = unmatched > 0 ? screened / unmatched : 0;
  state.counters["unmatched_pairs"] = unmatched;
  state.counters["screened_out_share"] = ourScreenedShare;
}
BENCHMARK(BM_ScreenOutRate)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RDKitPatternFingerprint(benchmark::State& state) {
  double molSeconds = 0, molCount = 0, querySeconds = 0, queryCount = 0, screened = 0, unmatched = 0;
  FILE* p = popen(Script("time " + std::to_string(kFragments) + " " + std::to_string(kPairMolecules)).c_str(), "r");
  // All six numbers must be read; otherwise molSeconds is zeroed and the check below skips the
  // benchmark before any division.
  if (!p || std::fscanf(p, "molecules %lf %lf queries %lf %lf screened %lf %lf", &molSeconds, &molCount,
                        &querySeconds, &queryCount, &screened, &unmatched) != 6)
    molSeconds = 0;
  if (p) pclose(p);
  if (molSeconds <= 0 || molCount <= 0 || queryCount <= 0) {
    state.SkipWithError("bench/molecule_screen_rdkit.py gave no time (python3-rdkit missing?)");
    return;
  }
  // The script's own measurement is reported as the iteration time, which needs UseManualTime at
  // the registration.
  for (auto _ : state) state.SetIterationTime(molSeconds);
  const double perMolecule = molSeconds / molCount, perQuery = querySeconds / queryCount;
  state.counters["molecules_per_s"] = 1 / perMolecule;
  state.counters["queries_per_s"] = perQuery > 0 ? 1 / perQuery : 0;
  state.counters["screened_out_share"] = unmatched > 0 ? screened / unmatched : 0;
  // A ratio of times: 20 us here against 80 us there gives 0.25, so below 1 this side is faster.
  if (ourMolecules > 0) state.counters["molecule_screen_over_rdkit"] = ourMolecules / perMolecule;
  if (ourQueries > 0 && perQuery > 0) state.counters["query_screen_over_rdkit"] = ourQueries / perQuery;
}
// Registered after the benchmarks that set our times, which it needs for the ratios.
BENCHMARK(BM_RDKitPatternFingerprint)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

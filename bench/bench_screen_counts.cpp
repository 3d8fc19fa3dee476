// The screen counts of the soundness table's fragment and ring halves (fragment sizes,
// neighbourhood counts, path, ring and branch tests, ring counts, ring groups and ring
// substitution; src/chem/search/screen_soundness_util.h) on every prepared WEHI molecule, by
// family, and all of them on each worst case (C60, coronene, a 96-carbon sheet, adamantane, a
// 121-atom grid; src/chem/search/screen_worst_cases.h). No peer: figures are CPU time per
// molecule.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "chem/notation/smiles/smiles_parser.h"
#include "chem/search/screen_soundness_util.h"
#include "chem/search/screen_worst_cases.h"
#include "wehi_screen_targets.h"

using namespace KxChem;

namespace {

// The checks whose names start with prefix ("" for all of them).
std::vector<KxScreenSoundness::Check> Family(const std::string& prefix) {
  std::vector<KxScreenSoundness::Check> all, out;
  KxScreenSoundness::AppendFragmentChecks(all);
  KxScreenSoundness::AppendRingChecks(all);
  for (auto& c : all)
    if (c.name.rfind(prefix, 0) == 0) out.push_back(std::move(c));
  return out;
}

const std::vector<std::string> kFamilies = {"",          "carbon fragment",  "saturated fragment", "largest ring system",
                                            "non-carbon", "neighbourhood",    "fragment path",      "fragment ring",
                                            "fragment branch", "rings",       "filtered rings",     "atoms with",
                                            "exo element", "ring system sizes", "substitu"};

void BM_WehiCounts(benchmark::State& state) {
  const auto& targets = PreparedWehiTargets();
  const auto checks = Family(kFamilies[state.range(0)]);
  double sum = 0;
  for (auto _ : state)
    for (const auto& t : targets)
      for (const auto& c : checks) sum += c.molecule(*t);
  state.SetLabel(kFamilies[state.range(0)].empty() ? "all" : kFamilies[state.range(0)]);
  state.counters["checks"] = double(checks.size());
  state.counters["us_per_molecule"] =
      benchmark::Counter(double(targets.size()) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_WehiCounts)->DenseRange(0, 14)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_WorstCase(benchmark::State& state) {
  const auto all = KxScreenWorstCases::All();
  const auto& [name, mol] = all[state.range(0)];
  const auto checks = Family("");
  double sum = 0;
  for (auto _ : state)
    for (const auto& c : checks) sum += c.molecule(*mol);
  state.SetLabel(name);
  state.counters["checks"] = double(checks.size());
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_WorstCase)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace

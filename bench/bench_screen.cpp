// Screens over the WEHI set: every setter of the soundness table (src/chem/search/
// screen_soundness_util.h) counting each of the 10,000 prepared molecules, and twenty graph-only
// screen patterns setting their bits in every molecule, beside RDKit's GetSubstructMatches of
// the same texts (bench/screen_patterns_rdkit.py). Figures are molecules per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "best_pass.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/search/screen.h"
#include "chem/search/screen_pattern.h"
#include "chem/search/screen_soundness_util.h"
#include "system/error_handler.h"
#include "wehi_screen_targets.h"

using namespace KxChem;

namespace {

// The && keeps Python from starting if the directory cannot be entered; the reader of the pipe
// then finds no output. The argument goes to the shell unquoted, so it must be a plain word.
std::string Script(const char* args) {
  return std::string("cd " KX_BENCH_DIR " && /usr/bin/python3 screen_patterns_rdkit.py ") + args;
}

// Built at the first call and never freed, so the reference holds until exit. If the script cannot
// be started, the list is empty.
const std::vector<std::unique_ptr<KxScreenPattern>>& Patterns() {
  static const auto* patterns = [] {
    auto* out = new std::vector<std::unique_ptr<KxScreenPattern>>;
    FILE* p = popen(Script("patterns").c_str(), "r");
    char buffer[512];
    // The bit number grows with each line read, blank ones included: a pattern, a blank line and a
    // pattern get bits 0 and 2. A line must fit in 511 characters with its newline, or the rest
    // would be read as another pattern.
    for (int bit = 0; p && std::fgets(buffer, sizeof buffer, p); ++bit) {
      std::string text(buffer);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      if (!text.empty()) out->push_back(std::make_unique<KxScreenPattern>(text, bit));
    }
    if (p) pclose(p);
    return out;
  }();
  return *patterns;
}

void BM_Setters(benchmark::State& state) {
  const auto& targets = PreparedWehiTargets();
  const auto checks = KxScreenSoundness::AllChecks();
  double total = 0;
  const double best = Best(state, [&] {
    // Restarted in each pass, so count_sum is the sum of one pass however many are run.
    total = 0;
    for (const auto& t : targets)
      for (const auto& c : checks) total += c.molecule(*t);
  });
  state.counters["setters"] = double(checks.size());
  state.counters["molecules_per_s"] = best > 0 ? double(targets.size()) / best : 0;
  state.counters["count_sum"] = total;
}
BENCHMARK(BM_Setters)->Unit(benchmark::kMillisecond)->Iterations(3);

// Seconds of the two pattern benchmarks, read by the RDKit one, which therefore has to be
// registered after them. Zero means not measured, and its ratio is then left out.
double ourPatterns = 0, ourUnique = 0;

void BM_PatternSetBits(benchmark::State& state) {
  const auto& targets = PreparedWehiTargets();
  const auto& patterns = Patterns();
  double bits = 0;
  ourPatterns = Best(state, [&] {
    bits = 0;
    for (const auto& t : targets) {
      // One empty screen per molecule, shared by all patterns, so bits already set by one molecule
      // cannot hide those of the next.
      KxSubSearchScreen screen;
      for (const auto& p : patterns) p->SetBits(screen, *t);
      bits += screen.CountBits();
    }
  });
  state.counters["patterns"] = double(patterns.size());
  state.counters["molecules_per_s"] = ourPatterns > 0 ? double(targets.size()) / ourPatterns : 0;
  state.counters["bits"] = bits;
}
BENCHMARK(BM_PatternSetBits)->Unit(benchmark::kMillisecond)->Iterations(3);

// The like-for-like figure beside RDKit: every unique match counted, not just the first found.
void BM_PatternUniqueMatches(benchmark::State& state) {
  const auto& targets = PreparedWehiTargets();
  const auto& patterns = Patterns();
  double matches = 0;
  // The sum has the same counter name as in the RDKit run; comparing the two shows whether both
  // sides found the same matches.
  ourUnique = Best(state, [&] {
    matches = 0;
    for (const auto& t : targets)
      for (const auto& p : patterns) matches += p->CountUniqueMatches(*t);
  });
  state.counters["molecules_per_s"] = ourUnique > 0 ? double(targets.size()) / ourUnique : 0;
  state.counters["matches"] = matches;
}
BENCHMARK(BM_PatternUniqueMatches)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RDKitGetSubstructMatches(benchmark::State& state) {
  double seconds = 0, pairs = 0, matches = 0;
  FILE* p = popen(Script("time").c_str(), "r");
  // The null test has to come first, since fscanf needs an open pipe. A short or unreadable answer
  // sets seconds to 0, and the benchmark is skipped below.
  if (!p || std::fscanf(p, "seconds %lf %lf %lf", &seconds, &pairs, &matches) != 3) seconds = 0;
  if (p) pclose(p);
  if (seconds <= 0) {
    state.SkipWithError("bench/screen_patterns_rdkit.py gave no time (python3-rdkit missing?)");
    return;
  }
  for (auto _ : state) state.SetIterationTime(seconds);
  // The script reports molecule-pattern pairs, so dividing by the number of patterns gives
  // molecules: 200,000 pairs over 20 patterns are 10,000.
  const double molecules = Patterns().empty() ? 0 : pairs / double(Patterns().size());
  state.counters["molecules_per_s"] = molecules / seconds;
  state.counters["matches"] = matches;
  // Both are ratios of times, below 1 where ours is faster: 0.5 s against 2 s gives 0.25.
  if (ourPatterns > 0) state.counters["setbits_over_rdkit"] = ourPatterns / seconds;
  if (ourUnique > 0) state.counters["unique_over_rdkit"] = ourUnique / seconds;
}
BENCHMARK(BM_RDKitGetSubstructMatches)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// SMARTS parsing of rdkit-data's 480 PAINS with the ring and minimum-degree passes (flags 3),
// beside RDKit's MolFromSmarts timed by bench/smarts_rdkit.py in the same run, with the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "chem/model/query_mol.h"
#include "chem/model/query_mol_handle.h"
#include "chem/notation/smarts/smarts_parser.h"

#include "best_pass.h"

using namespace KxChem;

namespace {

// The first field of each line of the PAINS file, its quotes removed.
const std::vector<std::string>& Pains() {
  static const auto* patterns = [] {
    auto* out = new std::vector<std::string>;
    std::ifstream in("/usr/share/RDKit/Data/Pains/wehi_pains.csv");
    std::string line;
    while (std::getline(in, line)) {
      const size_t open = line.find('"');
      const size_t close = line.find('"', open + 1);
      if (open != std::string::npos && close != std::string::npos) out->push_back(line.substr(open + 1, close - open - 1));
    }
    return out;
  }();
  return *patterns;
}

double ourSeconds = 0;

void BM_ParseSmartsPains(benchmark::State& state) {
  const auto& patterns = Pains();
  ourSeconds = Best(state, [&] {
    for (const std::string& p : patterns) {
      KxNewQMol query(1);
      benchmark::DoNotOptimize(KxParseSmarts(*query, p.c_str(), KxSmartsRingPass | KxSmartsMinDegreePass));
    }
  });
  state.counters["patterns"] = static_cast<double>(patterns.size());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * patterns.size()));
}
BENCHMARK(BM_ParseSmartsPains)->Unit(benchmark::kMillisecond);

// The peer's best time over the same set, reported as this benchmark's time.
void BM_RDKitMolFromSmartsPains(benchmark::State& state) {
  double seconds = 0, patterns = 0;
  FILE* p = popen("/usr/bin/python3 " KX_BENCH_DIR "/smarts_rdkit.py", "r");
  if (p) {
    if (std::fscanf(p, "seconds %lf %lf", &seconds, &patterns) != 2) seconds = 0;
    pclose(p);
  }
  if (seconds <= 0) {
    state.SkipWithError("bench/smarts_rdkit.py gave no time (python3-rdkit missing?)");
    return;
  }
  for (auto _ : state) state.SetIterationTime(seconds);
  state.counters["patterns"] = patterns;
  if (ourSeconds > 0) state.counters["rdkit_over_kx"] = seconds / ourSeconds;
}
BENCHMARK(BM_RDKitMolFromSmartsPains)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Canonical SMILES (flavour 0x7D) of WEHI's 10,000 molecules, parsed and given aromaticity model 2
// untimed, beside RDKit's MolToSmiles and Open Babel's "can" WriteString timed by
// bench/smiles_write_peers.py in the same run, with the ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/notation/smiles/smiles_writer.h"
#include "chem/perception/aromaticity.h"
#include "wehi_set.h"

using namespace KxChem;

namespace {

// Builds the set on the first call and hands out the same molecules afterwards, so parsing and
// aromaticity stay outside the timed loop. A text that fails to parse is skipped, which is why the
// counters use the size of this vector and not the number of texts.
const std::vector<std::unique_ptr<KxDefaultMol>>& Wehi() {
  static const auto* mols = [] {
    auto* out = new std::vector<std::unique_ptr<KxDefaultMol>>;
    KxParseSmilesOptions options;
    options.Quiet = true;
    for (const std::string& text : WehiSmiles()) {
      auto mol = std::make_unique<KxDefaultMol>();
      if (!KxParseSmiles(*mol, text, options)) continue;
      KxAssignAromaticFlags(*mol, KxAromaticityCorvane, true, 0, false);
      out->push_back(std::move(mol));
    }
    return out;
  }();
  return *mols;
}

// Shortest pass of BM_CreateSmiString in seconds, 0 until it has run. Peer divides by it, so the
// ratio needs that benchmark to run earlier in the same process, as the order of registration
// arranges.
double ourSeconds = 0;

void BM_CreateSmiString(benchmark::State& state) {
  const auto& mols = Wehi();
  std::string text;
  for (auto _ : state) {
    // The pass is clocked by hand beside the library's own timer, because the library reports a
    // mean over iterations while the ratio wants the best pass. The minimum also carries over when
    // the library calls this function again with more iterations.
    auto start = std::chrono::steady_clock::now();
    for (const auto& m : mols) {
      KxCreateSmiString(text, *m, 0x7D);
      benchmark::DoNotOptimize(text.data());
    }
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (ourSeconds == 0 || elapsed < ourSeconds) ourSeconds = elapsed;
  }
  state.counters["molecules"] = static_cast<double>(mols.size());
  state.counters["per_second"] =
      benchmark::Counter(static_cast<double>(mols.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CreateSmiString)->Unit(benchmark::kMillisecond);

// The peers' best times over the same set, one benchmark each, its time the peer's.
struct PeerTimes {
  double rdkit = 0, openbabel = 0, molecules = 0;
};

const PeerTimes& Peers() {
  static const PeerTimes times = [] {
    PeerTimes t;
    FILE* p = popen("/usr/bin/python3 " KX_BENCH_DIR "/smiles_write_peers.py", "r");
    if (p) {
      // The words in the format must match the script's output in order. If fewer than three
      // numbers are read, all go back to 0, which Peer takes as no time.
      if (std::fscanf(p, "rdkit %lf openbabel %lf molecules %lf", &t.rdkit, &t.openbabel, &t.molecules) != 3)
        t = PeerTimes();
      pclose(p);
    }
    return t;
  }();
  return times;
}

void Peer(benchmark::State& state, double seconds) {
  if (seconds <= 0) {
    state.SkipWithError("bench/smiles_write_peers.py gave no time (python3-rdkit or python3-openbabel missing?)");
    return;
  }
  // The script's seconds stand in for a measured pass; this works only with UseManualTime on the
  // registration, and Iterations(1) makes the loop run once.
  for (auto _ : state) state.SetIterationTime(seconds);
  state.counters["molecules"] = Peers().molecules;
  state.counters["per_second"] = Peers().molecules / seconds;
  // Above 1 the peer is slower: 2.0 s against our 0.5 s gives 4.
  if (ourSeconds > 0) state.counters["peer_over_kx"] = seconds / ourSeconds;
}

void BM_RDKitMolToSmiles(benchmark::State& state) { Peer(state, Peers().rdkit); }
BENCHMARK(BM_RDKitMolToSmiles)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenBabelWriteStringCan(benchmark::State& state) { Peer(state, Peers().openbabel); }
BENCHMARK(BM_OpenBabelWriteStringCan)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

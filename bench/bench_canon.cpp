// Canonical atom order over WEHI's 10,000 SMILES, beside RDKit's CanonicalRankAtoms timed by
// bench/canon_rdkit.py in the same run (parsing excluded on both sides), with the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/perception/canonical_order.h"
#include "wehi_molecules.h"

using namespace KxChem;

namespace {

double ourSeconds = 0;

void BM_CanonicalOrderAtoms(benchmark::State& state) {
  const auto& mols = WehiMolecules();
  size_t atoms = 0;
  for (const auto& m : mols) atoms += m->NumAtoms();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (const auto& m : mols) KxCanonicalOrderAtoms(*m);
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (ourSeconds == 0 || elapsed < ourSeconds) ourSeconds = elapsed;
  }
  state.counters["molecules"] = static_cast<double>(mols.size());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * atoms));
}
BENCHMARK(BM_CanonicalOrderAtoms)->Unit(benchmark::kMillisecond);

// The peer's best time over the same set, reported as this benchmark's time.
void BM_RDKitCanonicalRankAtoms(benchmark::State& state) {
  double seconds = 0, molecules = 0;
  FILE* p = popen("/usr/bin/python3 " KX_BENCH_DIR "/canon_rdkit.py", "r");
  if (p) {
    if (std::fscanf(p, "seconds %lf %lf", &seconds, &molecules) != 2) seconds = 0;
    pclose(p);
  }
  if (seconds <= 0) {
    state.SkipWithError("bench/canon_rdkit.py gave no time (python3-rdkit missing?)");
    return;
  }
  for (auto _ : state) state.SetIterationTime(seconds);
  state.counters["molecules"] = molecules;
  if (ourSeconds > 0) state.counters["rdkit_over_kx"] = seconds / ourSeconds;
}
BENCHMARK(BM_RDKitCanonicalRankAtoms)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// 2D layouts. Wehi: the WEHI set (10,000 SMILES, parsed once before the clock starts), the first
// pass on the freshly parsed molecules and repeated passes on the same molecules, each over the
// whole set in one loop (counters first_ms and median_ms, which bench/layout2d_rdkit.py sets
// beside RDKit's rdDepictor.Compute2DCoords timed the same way), with the overlap-search tries
// per molecule, the 99th percentile of one molecule and the clash pairs of the drawings
// (non-bonded atoms closer than 0.3 once the median bond is 1.0) from an untimed pass. The rest:
// molecules whose size shows how the layout grows, each pass on a freshly parsed molecule.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "chem/layout/generate_2d_coordinates.h"
#include "chem/layout/overlap_search.h"
#include "chem/model/default_mol.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "system/iter_handle.h"

#include "best_pass.h"
#include "wehi_molecules.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace {

// Clash pairs of one drawing.
unsigned Clashes(const KxMolBase& mol) {
  std::vector<KxAtomBase*> atoms;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) atoms.push_back(*a);
  std::vector<double> xy(2 * atoms.size());
  for (size_t i = 0; i < atoms.size(); ++i) {
    double c[3];
    mol.GetAtomCoords(atoms[i], c);
    xy[2 * i] = c[0], xy[2 * i + 1] = c[1];
  }
  std::vector<double> lengths;
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b) {
    const double* p = &xy[2 * (std::find(atoms.begin(), atoms.end(), b->GetBgn()) - atoms.begin())];
    const double* q = &xy[2 * (std::find(atoms.begin(), atoms.end(), b->GetEnd()) - atoms.begin())];
    lengths.push_back(std::hypot(p[0] - q[0], p[1] - q[1]));
  }
  double scale = 1;
  if (!lengths.empty()) {
    std::sort(lengths.begin(), lengths.end());
    const size_t n = lengths.size();
    scale = n % 2 ? lengths[n / 2] : (lengths[n / 2 - 1] + lengths[n / 2]) / 2;
    if (scale <= 0) scale = 1;
  }
  unsigned clashes = 0;
  for (size_t i = 0; i < atoms.size(); ++i)
    for (size_t j = i + 1; j < atoms.size(); ++j) {
      if (atoms[i]->IsConnected(atoms[j])) continue;
      const double d = std::hypot(xy[2 * i] - xy[2 * j], xy[2 * i + 1] - xy[2 * j + 1]) / scale;
      if (d < 0.3) ++clashes;
    }
  return clashes;
}

void BM_Layout2DWehi(benchmark::State& state) {
  const auto& mols = WehiMolecules();
  // No copies between passes: a repeated pass lays out the molecules the last one drew.
  TimePasses(state, "wehi", [&] {
    for (const auto& m : mols) KxGenerate2DCoordinates(*m, false);
  });
  const double n = static_cast<double>(mols.size());
  state.counters["molecules"] = n;
  state.counters["molecules_per_s"] = 1e3 * n / state.counters["median_ms"];
  state.counters["first_molecules_per_s"] = 1e3 * n / state.counters["first_ms"];

  KxLayout2DSearchStats stats;
  std::vector<double> per;
  unsigned clashes = 0, clashMolecules = 0;
  for (const auto& m : mols) {
    KxDefaultMol copy;
    copy.Copy(*m);
    const double start = ProcessSeconds();
    KxLayout2DMolecule(copy, false, &stats);
    per.push_back(ProcessSeconds() - start);
    const unsigned c = Clashes(copy);
    clashes += c;
    clashMolecules += c > 0;
  }
  std::sort(per.begin(), per.end());
  if (!per.empty()) state.counters["p99_ms"] = per[static_cast<size_t>(0.99 * (per.size() - 1))] * 1e3;
  state.counters["tries_per_molecule"] = stats.tries / n;
  state.counters["clashes"] = clashes;
  state.counters["clash_molecules"] = clashMolecules;
}
BENCHMARK(BM_Layout2DWehi)->Unit(benchmark::kMillisecond);

// Lays out a freshly parsed smiles per pass (parsing untimed); units sets the counter
// us_per_unit.
void LayOutFresh(benchmark::State& state, const std::string& smiles, double units) {
  KxParseSmilesOptions options;
  options.Quiet = true;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    KxDefaultMol mol;
    if (!KxParseSmiles(mol, smiles, options)) {
      state.SkipWithError("SMILES not read");
      return;
    }
    state.ResumeTiming();
    const double start = ProcessSeconds();
    benchmark::DoNotOptimize(KxGenerate2DCoordinates(mol, false));
    seconds += ProcessSeconds() - start;
  }
  if (state.iterations() > 0) {
    state.counters["cpu_s"] = seconds / static_cast<double>(state.iterations());
    state.counters["us_per_unit"] = 1e6 * seconds / static_cast<double>(state.iterations()) / units;
  }
}

// Phenyl rings joined by CH2, state.range(0) rings: the time per ring should not grow.
void BM_Layout2DPhenylMethyleneChain(benchmark::State& state) {
  const unsigned rings = static_cast<unsigned>(state.range(0));
  std::string smiles;
  for (unsigned i = 1; i < rings; ++i) smiles += "c1ccc(cc1)C";
  LayOutFresh(state, smiles + "c1ccccc1", rings);
}
BENCHMARK(BM_Layout2DPhenylMethyleneChain)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Arg(1600)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);

// One carbon with 65,600 neighbours.
void BM_Layout2DStar(benchmark::State& state) {
  std::string smiles = "C";
  for (unsigned i = 1; i < 65600; ++i) smiles += "(C)";
  LayOutFresh(state, smiles + "C", 65600);
}
BENCHMARK(BM_Layout2DStar)->Unit(benchmark::kMillisecond);

void BM_Layout2DChain(benchmark::State& state) { LayOutFresh(state, std::string(100000, 'C'), 100000); }
BENCHMARK(BM_Layout2DChain)->Unit(benchmark::kMillisecond);

void BM_Layout2DRing(benchmark::State& state) {
  LayOutFresh(state, "C1" + std::string(19998, 'C') + "C1", 20000);
}
BENCHMARK(BM_Layout2DRing)->Unit(benchmark::kMillisecond);

// The deep trees kept beside the layout's pins, a few seconds each: one pass.
void LayOutFile(benchmark::State& state, const char* name) {
  std::ifstream in(std::string(KX_BENCH_DIR "/../python/tests/data/") + name);
  std::string smiles;
  if (!(in >> smiles)) {
    state.SkipWithError("tree file not found");
    return;
  }
  KxParseSmilesOptions options;
  options.Quiet = true;
  KxDefaultMol probe;
  KxParseSmiles(probe, smiles, options);
  LayOutFresh(state, smiles, probe.NumAtoms());
}
void BM_Layout2DDendrimer(benchmark::State& state) { LayOutFile(state, "layout_dendrimer_32765_slow.smi"); }
BENCHMARK(BM_Layout2DDendrimer)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_Layout2DTernaryTree(benchmark::State& state) { LayOutFile(state, "layout_ternary_tree_29524_slow.smi"); }
BENCHMARK(BM_Layout2DTernaryTree)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

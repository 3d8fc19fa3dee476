// 2D layouts of the WEHI set (10,000 SMILES, parsed once), beside RDKit's
// rdDepictor.Compute2DCoords timed by bench/layout2d_rdkit.py in the same run (parsing excluded
// on both sides): molecules per second of the best and of the first pass, the 99th percentile
// of one molecule, the overlap-search tries per molecule, and the clash pairs of both sides'
// drawings (non-bonded atoms closer than 0.3 once the median bond is 1.0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "chem/layout/generate_2d_coordinates.h"
#include "chem/layout/overlap_search.h"
#include "chem/model/default_mol.h"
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

struct Peer {
  double seconds = 0, first = 0, p99 = 0, molecules = 0, clashes = 0, clashMolecules = 0;
};

const Peer& RDKit() {
  static const Peer peer = [] {
    Peer r;
    FILE* p = popen("/usr/bin/python3 " KX_BENCH_DIR "/layout2d_rdkit.py time", "r");
    if (p) {
      if (std::fscanf(p, "rdkit %lf %lf %lf %lf %lf %lf", &r.seconds, &r.first, &r.p99, &r.molecules, &r.clashes,
                      &r.clashMolecules) != 6)
        r = Peer();
      pclose(p);
    }
    return r;
  }();
  return peer;
}

double ourSeconds = 0, ourFirst = 0;

void BM_Layout2DWehi(benchmark::State& state) {
  const auto& mols = WehiMolecules();
  std::vector<double> per;
  KxLayout2DSearchStats stats;
  unsigned clashes = 0, clashMolecules = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::unique_ptr<KxDefaultMol>> copies;
    for (const auto& m : mols) {
      copies.push_back(std::make_unique<KxDefaultMol>());
      copies.back()->Copy(*m);
    }
    state.ResumeTiming();
    const bool firstPass = ourFirst == 0;
    double elapsed = 0;
    for (auto& c : copies) {
      const double start = ProcessSeconds();
      KxLayout2DMolecule(*c, false, firstPass ? &stats : nullptr);
      const double t = ProcessSeconds() - start;
      elapsed += t;
      if (firstPass) per.push_back(t);
    }
    if (firstPass) {
      ourFirst = elapsed;
      for (auto& c : copies) {
        const unsigned n = Clashes(*c);
        clashes += n;
        clashMolecules += n > 0;
      }
    }
    if (ourSeconds == 0 || elapsed < ourSeconds) ourSeconds = elapsed;
  }
  std::sort(per.begin(), per.end());
  const double n = static_cast<double>(mols.size());
  state.counters["molecules_per_s"] = n / ourSeconds;
  state.counters["first_molecules_per_s"] = n / ourFirst;
  if (!per.empty()) state.counters["p99_ms"] = per[static_cast<size_t>(0.99 * (per.size() - 1))] * 1e3;
  state.counters["tries_per_molecule"] = stats.tries / n;
  state.counters["clashes"] = clashes;
  state.counters["clash_molecules"] = clashMolecules;
}
BENCHMARK(BM_Layout2DWehi)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer's best time over the same molecules, reported as this benchmark's time.
void BM_RDKitCompute2DCoords(benchmark::State& state) {
  const Peer& peer = RDKit();
  if (peer.seconds <= 0) {
    state.SkipWithError("bench/layout2d_rdkit.py gave no time (python3-rdkit missing?)");
    return;
  }
  for (auto _ : state) state.SetIterationTime(peer.seconds);
  state.counters["molecules_per_s"] = peer.molecules / peer.seconds;
  state.counters["first_molecules_per_s"] = peer.molecules / peer.first;
  state.counters["p99_ms"] = peer.p99;
  state.counters["clashes"] = peer.clashes;
  state.counters["clash_molecules"] = peer.clashMolecules;
  if (ourSeconds > 0) {
    state.counters["kx_over_rdkit"] = peer.seconds / ourSeconds;
    state.counters["kx_over_rdkit_first"] = peer.first / ourFirst;
  }
}
BENCHMARK(BM_RDKitCompute2DCoords)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

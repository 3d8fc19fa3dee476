// Ring-system layout: macrocycle outlines for the cycloalkanes of 12 to 32 atoms beside RDKit's
// CoordGen on the same molecules (timed by bench/macrocycle_layout_rdkit.py in the same run,
// parsing excluded on both sides; goal ours/CoordGen time at most 1.0), ours alone for 33 to 40
// atoms (CoordGen takes seconds to minutes there), and template lookups of the ring systems of
// the WEHI set (simplification and canonical keys included).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chem/layout/generate_2d_coordinates.h"
#include "chem/layout/ring_template.h"
#include "chem/model/default_mol.h"
#include "chem/model/mol_handles.h"
#include "chem/model/subset_mol.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/perception/components.h"
#include "chem/perception/rings.h"
#include "system/iter_handle.h"
#include "system/part_predicate.h"

#include "best_pass.h"
#include "wehi_molecules.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace {

// Both ends are included. from must be at least 3: below 2 the cast of n - 2 wraps to a huge
// length, and 2 atoms make no ring.
std::vector<std::unique_ptr<KxDefaultMol>> Cycloalkanes(int from, int to) {
  std::vector<std::unique_ptr<KxDefaultMol>> mols;
  KxParseSmilesOptions options;
  options.Quiet = true;
  for (int n = from; n <= to; ++n) {
    mols.push_back(std::make_unique<KxDefaultMol>());
    // The two ring-closing carbons are written out and n - 2 go between them: n = 12 gives C1, ten
    // C and C1, a ring of twelve.
    KxParseSmiles(*mols.back(), "C1" + std::string(static_cast<size_t>(n - 2), 'C') + "C1", options);
  }
  return mols;
}

// Times in seconds: seconds is set against our fastest pass, first against our first one. All
// zeros mean that the script gave no figures.
struct CoordGen {
  double seconds = 0, first = 0, molecules = 0;
};

// The script runs once, at the first call, and its answer is kept. Unless all three numbers are
// read, the partly filled result goes back to zeros, which the caller takes as no time.
const CoordGen& Peer() {
  static const CoordGen peer = [] {
    CoordGen r;
    FILE* p = popen("/usr/bin/python3 " KX_BENCH_DIR "/macrocycle_layout_rdkit.py time", "r");
    if (p) {
      if (std::fscanf(p, "coordgen %lf %lf %lf", &r.seconds, &r.first, &r.molecules) != 3) r = CoordGen();
      pclose(p);
    }
    return r;
  }();
  return peer;
}

// BM_MacrocycleLayout fills these through references and BM_CoordGenMacrocycles divides them by
// the peer's times, so it must be registered later. Zero means not measured, as when a filter
// leaves the first one out.
double ourSeconds = 0, ourFirst = 0;

// Lays out copies of mols per iteration; first and best hold the first and the fastest pass.
void LayOutCycloalkanes(benchmark::State& state, int from, int to, double& best, double& first) {
  const auto mols = Cycloalkanes(from, to);
  unsigned failed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::unique_ptr<KxDefaultMol>> copies;
    for (const auto& m : mols) {
      copies.push_back(std::make_unique<KxDefaultMol>());
      copies.back()->Copy(*m);
    }
    state.ResumeTiming();
    // A clock of its own, because the library reports the mean and not single passes. It brackets
    // the layout calls alone; freeing the copies falls outside it.
    const double start = ProcessSeconds();
    // Never reset between passes, so one molecule that fails in each of three passes counts as 3.
    for (auto& c : copies) failed += KxGenerate2DCoordinates(*c, true) ? 0 : 1;
    const double elapsed = ProcessSeconds() - start;
    // Zero stands for unset. As the variables belong to the caller, the shared pair keeps its
    // values if the benchmark is run again in the same process.
    if (first == 0) first = elapsed;
    if (best == 0 || elapsed < best) best = elapsed;
  }
  // Rates come from the fastest pass: the 21 rings of 12 to 32 atoms in 0.5 s would give 42 per
  // second.
  state.counters["molecules_per_s"] = static_cast<double>(mols.size()) / best;
  state.counters["first_molecules_per_s"] = static_cast<double>(mols.size()) / first;
  state.counters["failed"] = failed;
}

void BM_MacrocycleLayout(benchmark::State& state) { LayOutCycloalkanes(state, 12, 32, ourSeconds, ourFirst); }
// The fixed count stops the library from calling the function several times to find its own, so
// the first pass is really the first.
BENCHMARK(BM_MacrocycleLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MacrocycleLayoutLarge(benchmark::State& state) {
  // Locals, so that the large rings stay out of the ratios to CoordGen.
  double best = 0, first = 0;
  LayOutCycloalkanes(state, 33, 40, best, first);
}
BENCHMARK(BM_MacrocycleLayoutLarge)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CoordGenMacrocycles(benchmark::State& state) {
  const CoordGen& peer = Peer();
  if (peer.seconds <= 0) {
    state.SkipWithError("bench/macrocycle_layout_rdkit.py gave no time (python3-rdkit missing?)");
    return;
  }
  // Nothing is run here; the script's seconds are handed over as the time of the single iteration,
  // which needs UseManualTime below.
  for (auto _ : state) state.SetIterationTime(peer.seconds);
  state.counters["molecules_per_s"] = peer.molecules / peer.seconds;
  state.counters["first_molecules_per_s"] = peer.molecules / peer.first;
  if (ourSeconds > 0) {
    // A ratio of times, so lower is better for us: 0.2 s against 0.4 s gives 0.5.
    state.counters["kx_over_coordgen_time"] = ourSeconds / peer.seconds;
    state.counters["kx_over_coordgen_first_time"] = ourFirst / peer.first;
  }
}
BENCHMARK(BM_CoordGenMacrocycles)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The ring systems of the WEHI set, one copy each, map indices naming the source atoms.
std::vector<std::unique_ptr<KxGraphMol>> WehiRingSystems() {
  std::vector<std::unique_ptr<KxGraphMol>> systems;
  for (const auto& m : WehiMolecules()) {
    KxDefaultMol mol;
    mol.Copy(*m);
    KxPerceiveRings(mol);
    // Indexed by atom index, hence sized by the highest index and not by the number of atoms,
    // which can be smaller when indices have gaps.
    std::vector<unsigned> labels(mol.GetMaxAtomIdx(), 0);
    const unsigned n = KxLabelRingSystems(mol, labels.data());
    KxSystem::KxPartPredT<KxAtomBase> pred(labels.data(), static_cast<unsigned>(labels.size()), 1);
    for (unsigned s = 1; s <= n; ++s) {
      // Labels run from 1 to n, one for each ring system; the same predicate is pointed at each in
      // turn, and atoms left at 0 are never picked.
      pred.SetPart(static_cast<std::int32_t>(s));
      systems.push_back(std::make_unique<KxGraphMol>());
      KxSubsetMol(**systems.back(), mol, pred);
      // Each subset is a molecule of its own, so its rings are perceived here, during set-up and
      // outside the timed loop.
      KxPerceiveRings(**systems.back());
    }
  }
  return systems;
}

void BM_TemplateLookups(benchmark::State& state) {
  const auto systems = WehiRingSystems();
  unsigned found = 0;
  std::string key;
  double best = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::unique_ptr<KxGraphMol>> copies;
    // Each pass looks up fresh copies, so nothing a lookup leaves in its molecule can shorten the
    // next pass.
    for (const auto& s : systems) copies.push_back(std::make_unique<KxGraphMol>(**s));
    state.ResumeTiming();
    const double start = ProcessSeconds();
    // Reset in every pass, so the counter holds the hits of one pass; an index of 0 or more is a
    // hit.
    found = 0;
    for (auto& c : copies) found += KxFindRingTemplate(**c, key) >= 0 ? 1 : 0;
    const double elapsed = ProcessSeconds() - start;
    if (best == 0 || elapsed < best) best = elapsed;
  }
  state.counters["ring_systems"] = static_cast<double>(systems.size());
  state.counters["lookups_per_s"] = static_cast<double>(systems.size()) / best;
  state.counters["found"] = found;
}
BENCHMARK(BM_TemplateLookups)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Selection evaluation over every atom of a generated 100,000-atom structure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>

#include "chem/model/default_mol.h"
#include "chem/perception/residue_atom.h"
#include "select/select.h"
#include "select/spatial_index.h"
#include "system/iter_handle.h"

namespace {

// Residues of ten atoms on a jittered grid in four chains: mostly alanine, every seventh
// residue water, every thirteenth a ligand.
KxChem::KxMolBase& Structure() {
  static KxChem::KxDefaultMol mol;
  if (mol.NumAtoms()) return mol;
  static const char* names[10] = {"N", "CA", "C", "O", "CB", "H", "HA", "HB1", "HB2", "HB3"};
  static const unsigned elements[10] = {7, 6, 6, 8, 6, 1, 1, 1, 1, 1};
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> jitter(-0.5f, 0.5f);
  const unsigned atoms = 100000, side = 47;
  for (unsigned i = 0; i < atoms; ++i) {
    const unsigned res = i / 10;
    KxChem::KxResidue r;
    r.SetName(res % 7 == 0 ? "HOH" : res % 13 == 0 ? "LIG" : "ALA");
    r.SetResidueNumber(static_cast<int>(res % 2500) + 1);
    r.SetChainID(std::string(1, static_cast<char>('A' + res / 2500)));
    KxChem::KxAtomBase* atom = mol.NewAtom(elements[i % 10]);
    atom->SetName(names[i % 10]);
    KxChem::KxAtomSetResidue(*atom, r);
    const float xyz[3] = {(i % side) * 1.5f + jitter(rng), ((i / side) % side) * 1.5f + jitter(rng),
                          (i / (side * side)) * 1.5f + jitter(rng)};
    mol.SetAtomCoords(atom, xyz);
  }
  return mol;
}

// A fresh functor per pass, so every pass builds its own caches and spatial index (the component tags stay on the molecule).
void Evaluate(benchmark::State& state, const char* text) {
  KxChem::KxMolBase& mol = Structure();
  int64_t selected = 0;
  for (auto _ : state) {
    KxSel::KxSelect select(mol, text);
    for (KxSystem::KxIter<KxChem::KxAtomBase> it(mol.GetAtoms()); it; ++it) selected += select(**it);
  }
  benchmark::DoNotOptimize(selected);
  state.counters["atoms_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * mol.NumAtoms(),
                         benchmark::Counter::kIsRate);
  state.counters["selected"] = static_cast<double>(selected / std::max<int64_t>(1, state.iterations()));
}

// The spatial index's points read from the molecule, all that neighbour sets need of it.
void IndexPoints(benchmark::State& state) {
  KxChem::KxMolBase& mol = Structure();
  for (auto _ : state) benchmark::DoNotOptimize(KxSel::BuildSpatialIndex(mol));
}

// The points, then the k-d tree that the first radius search builds.
void IndexTree(benchmark::State& state) {
  KxChem::KxMolBase& mol = Structure();
  for (auto _ : state)
    benchmark::DoNotOptimize(KxSel::RadiusSearchAt(*KxSel::BuildSpatialIndex(mol), 0, 0, 0, 1));
}

}  // namespace

BENCHMARK(IndexPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(IndexTree)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Evaluate, protein_and_name_CA, "protein and name CA")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Evaluate, water_around_3_5, "water around 3.5")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Evaluate, byres_ligand_around_5, "byres (ligand around 5)")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Evaluate, not_water_and_heavy, "not water and heavy")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Evaluate, name_CA, "name CA")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Evaluate, resn_HOH, "resn HOH")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Evaluate, chain_A_and_backbone, "chain A and backbone")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Evaluate, resn_LIG_expand_5, "resn LIG expand 5")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Evaluate, byres_name_CA, "byres name CA")->Unit(benchmark::kMillisecond);

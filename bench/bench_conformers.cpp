// Speed of multi-conformer molecules: building conformers, setting torsions, sweeping and copying.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "chem/model/mcmol_tmplt.h"
#include "system/iter_handle.h"

using namespace KxChem;

namespace {

// BM_SetTorsion takes atoms kAtoms/2 - 2 to kAtoms/2 + 1, so kAtoms must be at least 4.
constexpr unsigned kAtoms = 2000;
constexpr unsigned kConfs = 50;

// A zig-zag chain of kAtoms carbons with kConfs conformers, each shifted a little.
template <class T>
std::unique_ptr<KxMCMolOf<T>> BuildChain(std::vector<KxAtomBase*>* out = nullptr) {
  auto mol = std::make_unique<KxMCMolOf<T>>();
  std::vector<KxAtomBase*> atoms;
  for (unsigned i = 0; i < kAtoms; ++i) {
    atoms.push_back(mol->NewAtom(6));
    // The 0.9 step in y on odd atoms keeps any three neighbours off a straight line, so the
    // torsions set later are defined.
    const double xyz[3] = {1.25 * i, (i % 2) * 0.9, std::sin(0.3 * i)};
    mol->SetAtomCoords(atoms.back(), xyz);
    if (i) mol->NewBond(atoms[i - 1], atoms[i], 1);
  }
  // Counting starts at 1 because the conformer filled above is the first; 49 more are added.
  for (unsigned c = 1; c < kConfs; ++c) mol->NewConf(mol->GetActive());
  if (out) *out = atoms;
  return mol;
}

template <class T>
void BM_BuildConformers(benchmark::State& state) {
  // Each molecule is a temporary, so the time covers freeing it as well as building it.
  for (auto _ : state) benchmark::DoNotOptimize(BuildChain<T>());
  state.SetItemsProcessed(state.iterations() * kAtoms * kConfs);
}
BENCHMARK_TEMPLATE(BM_BuildConformers, float);
BENCHMARK_TEMPLATE(BM_BuildConformers, double);
BENCHMARK_TEMPLATE(BM_BuildConformers, KxHalfFloat);

// Half the chain moves on every call.
template <class T>
void BM_SetTorsion(benchmark::State& state) {
  std::vector<KxAtomBase*> a;
  auto mol = BuildChain<T>(&a);
  KxConfBase* conf = mol->GetActive();
  // With m = 1000 the torsion runs over atoms 998, 999, 1000 and 1001, and the items per call are
  // the 1000 atoms from a[m] to the end.
  const unsigned m = kAtoms / 2;
  double angle = 0.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(conf->SetTorsion(a[m - 2], a[m - 1], a[m], a[m + 1], angle));
    // Flipping between 0.5 and -0.5 makes each call ask for a different angle from the one just
    // set.
    angle = -angle;
  }
  state.SetItemsProcessed(state.iterations() * (kAtoms - m));
}
BENCHMARK_TEMPLATE(BM_SetTorsion, float);
BENCHMARK_TEMPLATE(BM_SetTorsion, double);
BENCHMARK_TEMPLATE(BM_SetTorsion, KxHalfFloat);

void BM_DeleteAndSweep(benchmark::State& state) {
  for (auto _ : state) {
    // Deletion uses up the molecule, so each pass needs a new one, built with the clock stopped.
    // Its destruction at the end of the pass is timed.
    state.PauseTiming();
    std::vector<KxAtomBase*> a;
    auto mol = BuildChain<float>(&a);
    state.ResumeTiming();
    // Atoms 0, 10, ... 1990 go, 200 in all, before the single sweep.
    for (unsigned i = 0; i < kAtoms; i += 10) mol->DeleteAtom(a[i]);
    benchmark::DoNotOptimize(mol->Sweep());
  }
  state.SetItemsProcessed(state.iterations() * kAtoms * kConfs);
}
BENCHMARK(BM_DeleteAndSweep);

void BM_CreateCopy(benchmark::State& state) {
  auto mol = BuildChain<float>();
  for (auto _ : state) {
    // The caller owns the copy; freeing it falls inside the timing.
    std::unique_ptr<KxMCMolBase> copy(mol->CreateCopy());
    benchmark::DoNotOptimize(copy.get());
  }
  state.SetItemsProcessed(state.iterations() * kAtoms * kConfs);
}
BENCHMARK(BM_CreateCopy);

}  // namespace

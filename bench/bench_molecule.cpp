// Speed of the default molecule: building, neighbour walks, copying and sweeping 100,000 atoms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "chem/model/default_mol.h"
#include "system/iter_handle.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace {

constexpr unsigned kAtoms = 100000;

// A ring of kAtoms carbons (so as many bonds as atoms), each atom with its own coordinates.
void BuildRing(KxMolBase& mol) {
  std::vector<KxAtomBase*> atoms;
  atoms.reserve(kAtoms);
  for (unsigned i = 0; i < kAtoms; ++i) {
    KxAtomBase* a = mol.NewAtom(i % 7 == 0 ? 7 : 6);
    float xyz[3] = {float(i), float(i % 100), float(i % 10)};
    mol.SetAtomCoords(a, xyz);
    atoms.push_back(a);
  }
  for (unsigned i = 0; i < kAtoms; ++i) mol.NewBond(atoms[i], atoms[(i + 1) % kAtoms], 1);
}

const KxDefaultMol& Ring() {
  static const KxDefaultMol* ring = [] {
    auto* mol = new KxDefaultMol;
    BuildRing(*mol);
    return mol;
  }();
  return *ring;
}

void BM_BuildMolecule(benchmark::State& state) {
  for (auto _ : state) {
    KxDefaultMol mol;
    BuildRing(mol);
    benchmark::DoNotOptimize(mol.NumBonds());
  }
  state.SetItemsProcessed(state.iterations() * kAtoms);
}
BENCHMARK(BM_BuildMolecule)->Unit(benchmark::kMillisecond);

void BM_IterateNeighbours(benchmark::State& state) {
  const KxDefaultMol& mol = Ring();
  for (auto _ : state) {
    unsigned long sum = 0;
    for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a)
      for (KxIter<KxAtomBase> n((*a)->GetAtoms()); n; ++n) sum += (*n)->GetIdx();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kAtoms);
}
BENCHMARK(BM_IterateNeighbours)->Unit(benchmark::kMillisecond);

void BM_CopyMolecule(benchmark::State& state) {
  const KxDefaultMol& mol = Ring();
  for (auto _ : state) {
    KxDefaultMol copy(mol);
    benchmark::DoNotOptimize(copy.NumAtoms());
  }
  state.SetItemsProcessed(state.iterations() * kAtoms);
}
BENCHMARK(BM_CopyMolecule)->Unit(benchmark::kMillisecond);

// Deletes every tenth atom (and its two bonds) of a fresh copy, then compacts.
void BM_DeleteTenthAndSweep(benchmark::State& state) {
  const KxDefaultMol& mol = Ring();
  std::unique_ptr<KxDefaultMol> copy;
  for (auto _ : state) {
    state.PauseTiming();
    copy.reset(new KxDefaultMol(mol));  // neither the copy nor freeing the last one is timed
    std::vector<KxAtomBase*> doomed;
    unsigned k = 0;
    for (KxIter<KxAtomBase> a(copy->GetAtoms()); a; ++a, ++k)
      if (k % 10 == 0) doomed.push_back(*a);
    state.ResumeTiming();
    for (KxAtomBase* a : doomed) copy->DeleteAtom(a);
    copy->Sweep();
    benchmark::DoNotOptimize(copy->NumAtoms());
  }
  state.SetItemsProcessed(state.iterations() * kAtoms);
}
BENCHMARK(BM_DeleteTenthAndSweep)->Unit(benchmark::kMillisecond);

}  // namespace

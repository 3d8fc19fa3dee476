// Generic-data reads on a molecule read from a file: atom names, residue records and selections
// over the 100,000-atom tiling of 2XHE, read once with the default PDB flavour. The reader's own
// allocation order, not a generated one, decides where each atom's entries sit.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/mol_factory.h"
#include "chem/perception/residue_atom.h"
#include "select/select.h"
#include "system/iter_handle.h"
#include "tiled_pdb.h"

using namespace KxChem;

namespace {

// The tiled molecule and its atoms in molecule order; null when the file cannot be made or read.
struct Tiled {
  std::unique_ptr<KxMolBase> mol;
  std::vector<KxAtomBase*> atoms;
};

const Tiled* Load() {
  static const Tiled* tiled = []() -> const Tiled* {
    if (!Prepare()) return nullptr;
    auto* t = new Tiled{std::unique_ptr<KxMolBase>(KxCreateMol(1)), {}};
    kxmolistream in;
    if (!in.open(kTiled) || !KxReadMolecule(in, *t->mol)) return nullptr;
    for (KxSystem::KxIter<KxAtomBase> it(t->mol->GetAtoms()); it; ++it) t->atoms.push_back(*it);
    return t;
  }();
  return tiled;
}

void Rate(benchmark::State& state, std::size_t atoms) {
  state.counters["ns_per_atom"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * atoms, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ReadNames(benchmark::State& state) {
  const Tiled* t = Load();
  if (!t) return state.SkipWithError("cannot read the tiled file");
  unsigned sum = 0;
  for (auto _ : state)
    for (const KxAtomBase* atom : t->atoms) sum += static_cast<unsigned char>(atom->GetName()[1]);
  benchmark::DoNotOptimize(sum);
  Rate(state, t->atoms.size());
}

void ReadResidues(benchmark::State& state) {
  const Tiled* t = Load();
  if (!t) return state.SkipWithError("cannot read the tiled file");
  int sum = 0;
  for (auto _ : state)
    for (const KxAtomBase* atom : t->atoms) sum += KxAtomGetResidue(*atom).GetResidueNumber();
  benchmark::DoNotOptimize(sum);
  Rate(state, t->atoms.size());
}

// A fresh functor per pass, as a count of the selection would make, over every atom.
void Select(benchmark::State& state, const char* text) {
  const Tiled* t = Load();
  if (!t) return state.SkipWithError("cannot read the tiled file");
  int64_t selected = 0;
  for (auto _ : state) {
    KxSel::KxSelect select(*t->mol, text);
    for (KxSystem::KxIter<KxAtomBase> it(t->mol->GetAtoms()); it; ++it) selected += select(**it);
  }
  benchmark::DoNotOptimize(selected);
  Rate(state, t->atoms.size());
  state.counters["selected"] = static_cast<double>(selected / std::max<int64_t>(1, state.iterations()));
}

// The first selection on a molecule just read (untimed), as a count over every atom: the
// selection arrays and, for the component keywords, the labels of every atom are built within.
void FirstSelect(benchmark::State& state, const char* text) {
  if (!Load()) return state.SkipWithError("cannot read the tiled file");
  int64_t selected = 0;
  std::size_t atoms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
    kxmolistream in;
    if (!in.open(kTiled) || !KxReadMolecule(in, *mol)) return state.SkipWithError("cannot read the tiled file");
    atoms = mol->NumAtoms();
    state.ResumeTiming();
    selected += KxSel::KxSelect(*mol, text).SelectAll().Count();
    state.PauseTiming();
    mol.reset();
    state.ResumeTiming();
  }
  Rate(state, atoms);
  state.counters["selected"] = static_cast<double>(selected / std::max<int64_t>(1, state.iterations()));
}

}  // namespace

BENCHMARK(ReadNames)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadResidues)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Select, name_CA, "name CA")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Select, resn_HOH, "resn HOH")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Select, chain_A_and_backbone, "chain A and backbone")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Select, protein_and_name_CA, "protein and name CA")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstSelect, name_CA, "name CA")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(FirstSelect, backbone, "backbone")->Unit(benchmark::kMillisecond)->Iterations(5);

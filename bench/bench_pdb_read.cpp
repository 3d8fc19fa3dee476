// Speed of the PDB reader on a real entry (2XHE), on a 100,000-atom tiling of it (copies laid
// over each other, so every cell holds 16 times the atoms of a real structure) and on a
// 100,000-atom lattice of copies 300 A apart, with the default PDB flavour (perception
// included) and with the reader alone.
#include <benchmark/benchmark.h>

#include <memory>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/mol_factory.h"
#include "tiled_pdb.h"

using namespace KxChem;

namespace {

void ReadPDB(benchmark::State& state, const char* path, unsigned flavor) {
  if (!Prepare()) {
    state.SkipWithError("cannot prepare the PDB files");
    return;
  }
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  unsigned atoms = 0;
  for (auto _ : state) {
    kxmolistream in;
    in.SetFlavor(KxFormat::PDB, flavor);
    if (!in.open(path) || !KxReadMolecule(in, *mol)) {
      state.SkipWithError("read failed");
      return;
    }
    atoms = mol->NumAtoms();
    benchmark::DoNotOptimize(atoms);
  }
  state.counters["atoms"] = atoms;
  state.counters["atoms_per_s"] = benchmark::Counter(double(atoms), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK_CAPTURE(ReadPDB, entry_default, kPlain, 0x7F16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadPDB, entry_reader_only, kPlain, 0x16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadPDB, tiled_default, kTiled, 0x7F16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadPDB, tiled_reader_only, kTiled, 0x16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadPDB, lattice_default, kLattice, 0x7F16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadPDB, lattice_reader_only, kLattice, 0x16)->Unit(benchmark::kMillisecond);

// Speed of the PDB writer on a real entry (2XHE) and on the 100,000-atom tiling of it, both
// read at the default flavour: through the write dispatch at the default output flavour (the
// residue order included) and the writer alone with the flags the dispatch hands it.
// bench/pdb_write_peers.py runs it beside gemmi's write_pdb, Biopython's PDBIO and RDKit's
// MolToPDBBlock on the same files. Each reports its first pass in the process and the median
// and fastest of its passes in CPU time (first_ms, median_ms, best_ms). The dispatch refuses
// 100,000 atoms (the PDB limit is 99,999), so its tiling loses the last atom.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/pdb_writer.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/atom_base.h"
#include "chem/model/mol_base.h"
#include "chem/model/mol_factory.h"
#include "system/iter_handle.h"
#include "best_pass.h"
#include "tiled_pdb.h"

using namespace KxChem;

namespace {

std::unique_ptr<KxMolBase> ReadEntry(const char* path) {
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  kxmolistream in;
  if (!in.open(path) || !KxReadMolecule(in, *mol)) return nullptr;
  return mol;
}

void WritePDB(benchmark::State& state, const char* path, bool dispatch) {
  if (!Prepare()) {
    state.SkipWithError("cannot prepare the PDB files");
    return;
  }
  std::unique_ptr<KxMolBase> mol = ReadEntry(path);
  if (!mol) {
    state.SkipWithError("read failed");
    return;
  }
  if (dispatch && mol->NumAtoms() >= 100000) {
    KxAtomBase* last = nullptr;
    for (KxSystem::KxIter<KxAtomBase> it(mol->GetAtoms()); it; ++it) last = *it;
    mol->DeleteAtom(last);
  }
  size_t bytes = 0;
  TimePasses(state, std::string(path) + (dispatch ? " dispatch" : " writer"), [&] {
    kxmolostream out;
    out.SetFormat(KxFormat::PDB);
    out.openstring();
    const bool ok = dispatch ? KxWriteMoleculeByFormat(out, *mol) == 0 : KxWritePDBFile(out, *mol, 0x2744);
    if (!ok) state.SkipWithError("write failed");
    bytes = out.GetString().size();
  });
  state.counters["atoms"] = mol->NumAtoms();
  state.counters["atoms_per_s"] =
      benchmark::Counter(double(mol->NumAtoms()), benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}

}  // namespace

BENCHMARK_CAPTURE(WritePDB, entry_default, kPlain, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WritePDB, entry_writer_only, kPlain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WritePDB, tiled_default, kTiled, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WritePDB, tiled_writer_only, kTiled, false)->Unit(benchmark::kMillisecond);

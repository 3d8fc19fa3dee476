// Residue perception on 2XHE and on 10,000- and 100,000-atom lattices of its copies, stripped of
// residue records and atom names, beside Open Babel's chain perception on the same atoms,
// bonds and coordinates in the same run.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include <openbabel/atom.h>
#include <openbabel/chains.h>
#include <openbabel/mol.h>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/mol_factory.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_perception.h"
#include "system/iter_handle.h"
#include "tiled_pdb.h"

using namespace KxChem;

namespace {

const char* const kLattice10k = "/tmp/kx_bench_2xhe_lattice_10k.pdb";

// The first `atoms` atom records of a PDB text.
std::string FirstAtoms(const std::string& text, unsigned atoms) {
  // Lines of other kinds met before the last wanted atom are copied too, and the loop ends as soon
  // as the count reaches zero, so whatever follows that atom is dropped. With atoms = 0 the result
  // is just the END line.
  std::string out;
  size_t pos = 0;
  while (pos < text.size() && atoms > 0) {
    const size_t end = text.find('\n', pos);
    // On a last line without a newline, end is npos and end - pos is huge; substr cuts it to what
    // is left, and pos then moves to text.size(), which ends the loop.
    const std::string line = text.substr(pos, end - pos);
    pos = end == std::string::npos ? text.size() : end + 1;
    if (line.compare(0, 4, "ATOM") == 0 || line.compare(0, 6, "HETATM") == 0) --atoms;
    out += line + "\n";
  }
  return out + "END\n";
}

// The entry read as a PDB file with its default perception, then stripped of what residue
// perception gives.
const KxMolBase* Stripped(const char* path) {
  static std::map<std::string, std::unique_ptr<KxMolBase>> cache;
  // Runs once, at the first call, whichever benchmark makes it, so a filtered run finds the
  // 10,000-atom file too. The outcome is kept: after a failure here, later calls return null as
  // well and their benchmarks are skipped.
  static const bool ready = Prepare() && WriteFile(kLattice10k, FirstAtoms(Tile(ReadSource(), 300.0), 10000));
  if (!ready) return nullptr;
  std::unique_ptr<KxMolBase>& mol = cache[path];
  if (!mol) {
    mol.reset(KxCreateMol(1));
    kxmolistream in;
    if (!in.open(path) || !KxReadMolecule(in, *mol)) return nullptr;
    KxClearResidueInfo(*mol);
    for (KxSystem::KxIter<KxAtomBase> it(mol->GetAtoms()); it; ++it) (*it)->SetName("");
  }
  return mol.get();
}

void PerceiveResidues(benchmark::State& state, const char* path) {
  const KxMolBase* source = Stripped(path);
  if (!source) {
    state.SkipWithError("cannot read the PDB file");
    return;
  }
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  for (auto _ : state) {
    state.PauseTiming();
    // Perception writes its residues into mol, so each iteration starts again from the stripped
    // source, with the copy kept off the clock.
    mol->Copy(*source);
    state.ResumeTiming();
    KxPerceiveResidues(*mol, 0);
  }
  state.counters["atoms"] = source->NumAtoms();
  // The library multiplies the value by the iterations and divides by the measured time: 10,000
  // atoms at 5 ms per iteration give 2,000,000 atoms per second.
  state.counters["atoms_per_s"] =
      benchmark::Counter(double(source->NumAtoms()), benchmark::Counter::kIsIterationInvariantRate);
}

void OpenBabelPerceiveChains(benchmark::State& state, const char* path) {
  const KxMolBase* source = Stripped(path);
  if (!source) {
    state.SkipWithError("cannot read the PDB file");
    return;
  }
  OpenBabel::OBMol peer;
  peer.BeginModify();
  // Source atom index to Open Babel index, which counts from 1. All atoms must be entered before
  // the bond loop, since operator[] would answer 0 for an absent one.
  std::map<unsigned, unsigned> index;
  for (KxSystem::KxIter<KxAtomBase> it(source->GetAtoms()); it; ++it) {
    OpenBabel::OBAtom* atom = peer.NewAtom();
    atom->SetAtomicNum(int((*it)->GetAtomicNum()));
    double xyz[3];
    source->GetAtomCoords(*it, xyz);
    atom->SetVector(xyz[0], xyz[1], xyz[2]);
    index[(*it)->GetIdx()] = atom->GetIdx();
  }
  for (KxSystem::KxIter<KxBondBase> it(source->GetBonds()); it; ++it)
    peer.AddBond(int(index[(*it)->GetBgnIdx()]), int(index[(*it)->GetEndIdx()]), int((*it)->GetOrder()));
  peer.EndModify();
  for (auto _ : state) {
    state.PauseTiming();
    // A new molecule and parser for every iteration, so that no chain result of the last pass is
    // found in place.
    OpenBabel::OBMol mol(peer);
    OpenBabel::OBChainsParser parser;
    state.ResumeTiming();
    parser.PerceiveChains(mol);
  }
  state.counters["atoms"] = source->NumAtoms();
  state.counters["atoms_per_s"] =
      benchmark::Counter(double(source->NumAtoms()), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

// The two programs are registered in pairs on one path, so their rows stand next to each other in
// the report.
BENCHMARK_CAPTURE(PerceiveResidues, entry, kPlain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenBabelPerceiveChains, entry, kPlain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PerceiveResidues, lattice_10k, kLattice10k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenBabelPerceiveChains, lattice_10k, kLattice10k)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PerceiveResidues, lattice_100k, kLattice)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenBabelPerceiveChains, lattice_100k, kLattice)->Unit(benchmark::kMillisecond);

// Bonds from coordinates for a generated protein-like structure of 100,000 atoms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "chem/model/default_mol.h"
#include "chem/perception/connectivity.h"
#include "chem/perception/residue_atom.h"

using namespace KxChem;

namespace {

// Residues of five atoms (N, CA, C, O, CB) along straight strands 4.6 A apart, so every
// atom has neighbours within bonding range and many more in the cells around it.
void BuildProteinLike(KxMolBase& mol, unsigned atoms) {
  static const char* const kNames[] = {" N  ", " CA ", " C  ", " O  ", " CB "};
  static const unsigned kElements[] = {7, 6, 6, 8, 6};
  static const double kOffsets[][3] = {{0, 0, 0}, {1.46, 0, 0}, {2.9, 0.4, 0}, {3.3, 1.6, 0}, {1.9, -1.0, 1.1}};
  const unsigned perStrand = 20, strands = 30;
  KxResidue res;
  res.SetName("ALA");
  for (unsigned i = 0; i < atoms; ++i) {
    const unsigned r = i / 5, k = i % 5;
    const unsigned pos = r % perStrand, strand = (r / perStrand) % strands, layer = r / (perStrand * strands);
    if (k == 0) {
      res.SetResidueNumber(int(r + 1));
      res.SetChainID(std::string(1, char('A' + (r / 1000) % 26)));
    }
    KxAtomBase* atom = mol.NewAtom(kElements[k]);
    atom->SetName(kNames[k]);
    KxAtomSetResidue(*atom, res);
    const double xyz[3] = {pos * 3.8 + kOffsets[k][0], strand * 4.6 + kOffsets[k][1], layer * 4.6 + kOffsets[k][2]};
    mol.SetAtomCoords(atom, xyz);
  }
  mol.SetDimension(3);
}

void BM_DetermineConnectivity(benchmark::State& state) {
  KxDefaultMol source;
  BuildProteinLike(source, unsigned(state.range(0)));
  size_t bonds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    KxDefaultMol mol(source);
    state.ResumeTiming();
    KxDetermineConnectivity(mol, true);
    bonds = mol.NumBonds();
    benchmark::DoNotOptimize(bonds);
  }
  state.counters["bonds"] = double(bonds);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_DetermineConnectivity)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

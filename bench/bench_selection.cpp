// Selection evaluation over every atom of a generated 100,000-atom structure, and whole-molecule
// counts on the million-atom tiling of 4JSV that bench/kxselect_vs_mdanalysis.py compares with
// its peers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/default_mol.h"
#include "chem/model/mol_factory.h"
#include "chem/perception/residue_atom.h"
#include "select/atom_mask.h"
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

// The tiling of bench/kxselect_vs_mdanalysis.py, written as it writes it: 45 copies of 4JSV
// shifted apart, each copy's chains with ids of their own and residue numbers moved on by 3000
// for each round of the 62 ids, serials modulo 100,000.
std::string Tiling4JSV(unsigned copies) {
  static const char ids[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::ifstream in("/usr/lib/python3/dist-packages/pdbfixer/tests/data/4JSV.pdb");
  std::vector<std::string> records;
  std::string chains;
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, 6, "ATOM  ") != 0 && line.compare(0, 6, "HETATM") != 0) continue;
    records.push_back(line);
    if (chains.find(line[21]) == std::string::npos) chains += line[21];
  }
  std::sort(chains.begin(), chains.end());
  std::string out;
  unsigned atoms = 0;
  char field[32];
  for (unsigned copy = 0; copy < copies; ++copy) {
    const double shift[3] = {200.0 * (copy % 4), 200.0 * (copy / 4 % 4), 200.0 * (copy / 16)};
    for (const std::string& line : records) {
      const unsigned chain = copy * chains.size() + chains.find(line[21]);
      const int resi = std::stoi(line.substr(22, 4)) + 3000 * static_cast<int>(chain / 62);
      out += line.substr(0, 6);
      std::snprintf(field, sizeof field, "%5u", ++atoms % 100000);
      out += field + line.substr(11, 10) + ids[chain % 62];
      std::snprintf(field, sizeof field, "%4d", resi);
      out += field + line.substr(26, 4);
      for (int k = 0; k < 3; ++k) {
        std::snprintf(field, sizeof field, "%8.3f", std::stod(line.substr(30 + 8 * k, 8)) + shift[k]);
        out += field;
      }
      out += line.substr(54) + "\n";
    }
  }
  return out + "END\n";
}

// The tiling read with the default flavour, as the peer script reads it; null when it cannot
// be made or read.
KxChem::KxMolBase* Tiled() {
  static KxChem::KxMolBase* mol = []() -> KxChem::KxMolBase* {
    const char* path = "/tmp/kx_bench_4jsv_x45.pdb";
    const std::string text = Tiling4JSV(45);
    FILE* f = std::fopen(path, "wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) return nullptr;
    auto read = std::unique_ptr<KxChem::KxMolBase>(KxChem::KxCreateMol(1));
    KxChem::kxmolistream in;
    if (!in.open(path) || !KxChem::KxReadMolecule(in, *read)) return nullptr;
    std::remove(path);
    return read.release();
  }();
  return mol;
}

uint32_t Count(KxChem::KxMolBase& mol, const char* text) { return KxSel::KxSelect(mol, text).SelectAll().Count(); }

// Repeated counts on one molecule, as CountSelection makes them, each evaluating the text: the
// answers the molecule keeps for such texts are pushed out by others first (untimed).
void TiledRepeated(benchmark::State& state, const char* text) {
  KxChem::KxMolBase* mol = Tiled();
  if (!mol) return state.SkipWithError("4JSV tiling not read");
  uint32_t selected = Count(*mol, text);
  for (auto _ : state) {
    state.PauseTiming();
    for (unsigned k = 0; k < 16; ++k) Count(*mol, ("index " + std::to_string(k)).c_str());
    state.ResumeTiming();
    selected = Count(*mol, text);
  }
  state.counters["selected"] = selected;
}

// The same counts answered from what the molecule kept.
void TiledKept(benchmark::State& state, const char* text) {
  KxChem::KxMolBase* mol = Tiled();
  if (!mol) return state.SkipWithError("4JSV tiling not read");
  uint32_t selected = Count(*mol, text);
  for (auto _ : state) selected = Count(*mol, text);
  state.counters["selected"] = selected;
}

}  // namespace

#define KX_TILED_BENCH(label, text)                                                             \
  BENCHMARK_CAPTURE(TiledRepeated, label, text)->Unit(benchmark::kMillisecond);                  \
  BENCHMARK_CAPTURE(TiledKept, label, text)->Unit(benchmark::kMillisecond)

KX_TILED_BENCH(backbone, "backbone");
KX_TILED_BENCH(resi_100_200, "resi 100-200");
KX_TILED_BENCH(name_CA, "name CA");
KX_TILED_BENCH(resn_ADP, "resn ADP");
KX_TILED_BENCH(chain_A, "chain A");
KX_TILED_BENCH(protein_and_name_CA, "protein and name CA");
KX_TILED_BENCH(name_C_and_not_name_CA, "name C* and not name CA");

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

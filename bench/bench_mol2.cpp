// Speed of the MOL2 reader and writer on rdkit-data's egfr set (365 ligands with hydrogens) as
// MOL2: the file named by KX_BENCH_MOL2 (mol2_vs_pybel.py gives it Open Babel's MOL2 of the
// set, so that both read the same file), else our own MOL2 of egfr.sdf. Reading runs the read
// dispatch (default flavour: the rebuilding from types, rings and aromaticity); writing the write
// dispatch (default flavour: Tripos aromaticity, atom and bond types, names).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/default_mol.h"

using namespace KxChem;

namespace {

const char kEGFR[] = "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf";

std::vector<std::unique_ptr<KxDefaultMol>> ReadAll(kxmolistream& in) {
  std::vector<std::unique_ptr<KxDefaultMol>> mols;
  for (auto mol = std::make_unique<KxDefaultMol>(); KxReadMolecule(in, *mol); mol = std::make_unique<KxDefaultMol>())
    mols.push_back(std::move(mol));
  return mols;
}

std::string WriteAll(const std::vector<std::unique_ptr<KxDefaultMol>>& mols) {
  kxmolostream out;
  out.openstring();
  out.SetFormat(KxFormat::MOL2);
  for (const auto& mol : mols) KxWriteMoleculeByFormat(out, *mol);
  return out.GetString();
}

const std::string& MOL2Text() {
  static const std::string text = [] {
    if (const char* path = std::getenv("KX_BENCH_MOL2")) {
      std::ifstream in(path);
      std::stringstream ss;
      ss << in.rdbuf();
      return ss.str();
    }
    kxmolistream in(kEGFR);
    return WriteAll(ReadAll(in));
  }();
  return text;
}

std::vector<std::unique_ptr<KxDefaultMol>> ReadText(const std::string& text) {
  kxmolistream in;
  in.openstring(text);
  in.SetFormat(KxFormat::MOL2);
  return ReadAll(in);
}

void ReadMOL2(benchmark::State& state) {
  const std::string& text = MOL2Text();
  size_t records = 0, atoms = 0;
  for (auto _ : state) {
    kxmolistream in;
    in.openstring(text);
    in.SetFormat(KxFormat::MOL2);
    records = atoms = 0;
    for (KxDefaultMol mol; KxReadMolecule(in, mol); ++records) atoms += mol.NumAtoms();
    benchmark::DoNotOptimize(atoms);
  }
  if (records == 0) state.SkipWithError("no MOL2 records");
  state.counters["records"] = double(records);
  state.counters["atoms"] = double(atoms);
  state.counters["records_per_s"] = benchmark::Counter(double(records), benchmark::Counter::kIsIterationInvariantRate);
}

void WriteMOL2(benchmark::State& state) {
  const std::vector<std::unique_ptr<KxDefaultMol>> mols = ReadText(MOL2Text());
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = WriteAll(mols).size();
    benchmark::DoNotOptimize(bytes);
  }
  if (mols.empty()) state.SkipWithError("no MOL2 records");
  state.counters["records"] = double(mols.size());
  state.counters["bytes"] = double(bytes);
  state.counters["records_per_s"] =
      benchmark::Counter(double(mols.size()), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(ReadMOL2)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteMOL2)->Unit(benchmark::kMillisecond);

}  // namespace

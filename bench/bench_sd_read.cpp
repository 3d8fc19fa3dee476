// Speed of SD reading: every record of rdkit-data's egfr.sdf (365 records, 3D with hydrogens) and
// first_200.props.sdf (200 records, 2D, SD data) read from memory through the molecule stream
// with the default input flavour, as the Python iterator reads them. bench/sd_peers.py runs it
// and times RDKit's ForwardSDMolSupplier over the same files in the same run.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/default_mol.h"

using namespace KxChem;

namespace {

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void ReadSD(benchmark::State& state, const char* path) {
  const std::string text = ReadFile(path);
  if (text.empty()) {
    state.SkipWithError("the SD file of rdkit-data is missing");
    return;
  }
  KxDefaultMol mol;
  size_t records = 0, atoms = 0;
  for (auto _ : state) {
    kxmolistream in;
    in.SetFormat(KxFormat::SDF);
    in.openstring(text);
    records = atoms = 0;
    while (KxReadMolecule(in, mol)) {
      ++records;
      atoms += mol.NumAtoms();
    }
  }
  state.counters["records"] = double(records);
  state.counters["atoms"] = double(atoms);
  state.counters["records_per_s"] = benchmark::Counter(double(records), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ReadSD_egfr(benchmark::State& state) { ReadSD(state, "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf"); }
void BM_ReadSD_first_200(benchmark::State& state) {
  ReadSD(state, "/usr/share/RDKit/Data/NCI/first_200.props.sdf");
}

}  // namespace

BENCHMARK(BM_ReadSD_egfr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSD_first_200)->Unit(benchmark::kMillisecond);

// Speed of SD writing: every record of rdkit-data's egfr.sdf (365 records, 3D with hydrogens) and
// first_200.props.sdf (200 records, 2D, SD data), read once, then written to memory through the
// molecule stream at the default output flavour (parities perceived, V2000) and with the V3000
// bit, each pass from fresh copies so that the preparation runs every time. records_per_s is
// the best pass. bench/sd_peers.py runs it and times RDKit's SDWriter on the same records in the
// same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chem/formats/mdl/mdl_flavor.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/default_mol.h"

using namespace KxChem;

namespace {

std::vector<std::unique_ptr<KxMolBase>> ReadAll(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  std::vector<std::unique_ptr<KxMolBase>> mols;
  kxmolistream in;
  in.SetFormat(KxFormat::SDF);
  if (!in.openstring(text.str())) return mols;
  for (;;) {
    auto mol = std::make_unique<KxDefaultMol>();
    if (!KxReadMolecule(in, *mol)) break;
    mols.push_back(std::move(mol));
  }
  return mols;
}

void WriteSD(benchmark::State& state, const char* path, unsigned flavor) {
  const std::vector<std::unique_ptr<KxMolBase>> mols = ReadAll(path);
  if (mols.empty()) {
    state.SkipWithError("the SD file of rdkit-data is missing");
    return;
  }
  double best = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<std::unique_ptr<KxMolBase>> copies;
    for (const auto& m : mols) copies.emplace_back(m->CreateMolCopy());
    const auto start = std::chrono::steady_clock::now();
    kxmolostream out;
    out.SetFormat(KxFormat::SDF);
    out.SetFlavor(KxFormat::SDF, flavor);
    out.openstring();
    for (const auto& m : copies) KxWriteMoleculeByFormat(out, *m);
    bytes = out.GetString().size();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (best == 0 || elapsed < best) best = elapsed;
  }
  state.counters["records"] = double(mols.size());
  state.counters["bytes"] = double(bytes);
  state.counters["records_per_s"] = double(mols.size()) / best;
}

constexpr const char* kEGFR = "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf";
constexpr const char* kNCI = "/usr/share/RDKit/Data/NCI/first_200.props.sdf";
constexpr unsigned kV2000 = KxOFlavor::MDL::Default;
constexpr unsigned kV3000 = KxOFlavor::MDL::Default | KxOFlavor::MDL::V3000;

void BM_WriteSD_egfr_V2000(benchmark::State& state) { WriteSD(state, kEGFR, kV2000); }
void BM_WriteSD_egfr_V3000(benchmark::State& state) { WriteSD(state, kEGFR, kV3000); }
void BM_WriteSD_first_200_V2000(benchmark::State& state) { WriteSD(state, kNCI, kV2000); }
void BM_WriteSD_first_200_V3000(benchmark::State& state) { WriteSD(state, kNCI, kV3000); }

}  // namespace

BENCHMARK(BM_WriteSD_egfr_V2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSD_egfr_V3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSD_first_200_V2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSD_first_200_V3000)->Unit(benchmark::kMillisecond);

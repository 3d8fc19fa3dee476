// Speed of the small-molecule CIF reader and writer on the 20 structure blocks of
// python3-openbabel's hashizume.cif (31 to 47 sites each, with the default flavour). The
// script small_cif_vs_pybel.py runs this beside Open Babel's reader.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "chem/cif/small_cif_reader.h"
#include "chem/cif/small_cif_writer.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/model/default_mol.h"

using namespace KxChem;

namespace {

// (name, text) of every data block that holds atom sites.
const std::vector<std::pair<std::string, std::string>>& Blocks() {
  static const std::vector<std::pair<std::string, std::string>> blocks = [] {
    std::ifstream in("/usr/share/doc/python3-openbabel/examples/hashizume.cif");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t start = text.find("\ndata_"); start != std::string::npos;) {
      const size_t next = text.find("\ndata_", start + 1);
      std::string block = text.substr(start + 1, next == std::string::npos ? std::string::npos : next - start);
      std::string name = block.substr(5, block.find_first_of(" \t\r\n") - 5);
      if (block.find("_atom_site_label") != std::string::npos) out.emplace_back(std::move(name), std::move(block));
      start = next;
    }
    return out;
  }();
  return blocks;
}

void ReadBlocks(benchmark::State& state) {
  const auto& blocks = Blocks();
  if (blocks.size() != 20) {
    state.SkipWithError("hashizume.cif not found");
    return;
  }
  kxmolistream in;
  size_t atoms = 0;
  for (auto _ : state) {
    atoms = 0;
    for (const auto& [name, text] : blocks) {
      KxDefaultMol mol;
      if (!KxReadSmallMoleculeCIF(in, mol, name, text, 0x41FF)) state.SkipWithError("read failed");
      atoms += mol.NumAtoms();
    }
    benchmark::DoNotOptimize(atoms);
  }
  state.counters["blocks"] = double(blocks.size());
  state.counters["atoms"] = double(atoms);
  state.counters["blocks_per_s"] =
      benchmark::Counter(double(blocks.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void WriteBlocks(benchmark::State& state) {
  const auto& blocks = Blocks();
  if (blocks.size() != 20) {
    state.SkipWithError("hashizume.cif not found");
    return;
  }
  kxmolistream in;
  std::vector<std::unique_ptr<KxDefaultMol>> mols;
  for (const auto& [name, text] : blocks) {
    mols.push_back(std::make_unique<KxDefaultMol>());
    KxReadSmallMoleculeCIF(in, *mols.back(), name, text, 0x41FF);
  }
  size_t bytes = 0;
  for (auto _ : state) {
    kxmolostream out;
    out.SetFormat(KxFormat::CIF);
    out.openstring();
    for (const auto& mol : mols)
      if (!KxWriteSmallMoleculeCIFFile(out, *mol, 0)) state.SkipWithError("write failed");
    bytes = out.GetString().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = double(bytes);
  state.counters["blocks_per_s"] =
      benchmark::Counter(double(mols.size()), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(ReadBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteBlocks)->Unit(benchmark::kMillisecond);

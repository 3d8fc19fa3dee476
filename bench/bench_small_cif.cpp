// Speed of the small-molecule CIF reader and writer on the 20 structure blocks of
// python3-openbabel's hashizume.cif (31 to 47 sites each, with the default flavour); the read
// reports its first pass in the process and the median of its passes (first_ms, median_ms,
// process CPU), which small_cif_vs_pybel.py sets beside Open Babel's reader. Made-up crystals
// of growing size time the site checks and the joining of fragments, with the same counters:
// argon atoms, none of which join, and waters, those at two faces of the cell cut by them
// (2,744 waters are 8,232 sites, under the reader's bound of 10,000).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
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

#include "best_pass.h"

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
  TimePasses(state, "blocks", [&] {
    atoms = 0;
    for (const auto& [name, text] : blocks) {
      KxDefaultMol mol;
      if (!KxReadSmallMoleculeCIF(in, mol, name, text, 0x41FF)) state.SkipWithError("read failed");
      atoms += mol.NumAtoms();
    }
    benchmark::DoNotOptimize(atoms);
  });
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

// A P1 cell of n x n x n molecules 3.4 A apart: argon atoms, or waters whose hydrogens point
// along +a and +b, wrapped into the cell where they cross its faces.
std::string Crystal(int n, bool water) {
  const double edge = 3.4 * n;
  char line[160];
  std::snprintf(line, sizeof line,
                "data_crystal\n_cell_length_a %.3f\n_cell_length_b %.3f\n_cell_length_c %.3f\n"
                "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n",
                edge, edge, edge);
  std::string text = line;
  text += "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
          "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
  auto site = [&](const char* label, const char* element, int count, double x, double y, double z) {
    std::snprintf(line, sizeof line, "%s%d %s %.5f %.5f %.5f\n", label, count, element, x - std::floor(x),
                  y - std::floor(y), z - std::floor(z));
    text += line;
  };
  const double h = 0.96 / edge;
  int count = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) {
        const double x = (i + 0.8) / n, y = (j + 0.8) / n, z = (k + 0.5) / n;
        ++count;
        if (!water) {
          site("Ar", "Ar", count, x, y, z);
          continue;
        }
        site("O", "O", count, x, y, z);
        site("H", "H", 2 * count, x + h, y, z);
        site("H", "H", 2 * count + 1, x, y + h, z);
      }
  return text;
}

void ReadCrystal(benchmark::State& state, int n, bool water) {
  const std::string text = Crystal(n, water);
  kxmolistream in;
  unsigned atoms = 0;
  TimePasses(state, std::to_string(n) + (water ? " water" : " argon"), [&] {
    KxDefaultMol mol;
    if (!KxReadSmallMoleculeCIF(in, mol, "crystal", text, 0x41FF)) state.SkipWithError("read failed");
    atoms = mol.NumAtoms();
    benchmark::DoNotOptimize(atoms);
  });
  state.counters["atoms"] = double(atoms);
}

}  // namespace

BENCHMARK(ReadBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadCrystal, argon_1000, 10, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadCrystal, argon_4096, 16, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadCrystal, argon_9261, 21, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadCrystal, water_512, 8, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadCrystal, water_1331, 11, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadCrystal, water_2744, 14, true)->Unit(benchmark::kMillisecond);

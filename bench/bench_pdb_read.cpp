// Speed of the PDB reader on a real entry (2XHE), on a 100,000-atom tiling of it (copies laid
// over each other, so every cell holds 16 times the atoms of a real structure) and on a
// 100,000-atom lattice of copies 300 A apart, with the default PDB flavour (perception
// included) and with the reader alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/mol_factory.h"
#include "platform/file_stream.h"
#include "platform/gzip_stream.h"

using namespace KxChem;

namespace {

const char* const kSource = "/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.pdb.gz";
// bench/pdb_read_gemmi.py reads the same three files.
const char* const kPlain = "/tmp/kx_bench_2xhe.pdb";
const char* const kTiled = "/tmp/kx_bench_2xhe_tiled.pdb";
const char* const kLattice = "/tmp/kx_bench_2xhe_lattice.pdb";
constexpr unsigned kTiledAtoms = 100000;

std::string ReadSource() {
  KxPlatform::kxifstream file;
  if (!file.open(kSource)) return std::string();
  KxPlatform::kxigzstream gz(&file, false);
  std::string text, line;
  while (gz.getline(line)) text += line + "\n";
  return text;
}

// Copies of the entry's ATOM and HETATM records, each copy with chain ids of its own and
// serials running on (modulo 100000, the width of the column), until kTiledAtoms are written.
// With spacing, copy c is moved by spacing times (c mod 3, c / 3 mod 3, c / 9) on the axes.
std::string Tile(const std::string& text, double spacing = 0) {
  static const char ids[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string out;
  unsigned atoms = 0, copy = 0;
  while (atoms < kTiledAtoms) {
    size_t pos = 0;
    while (pos < text.size() && atoms < kTiledAtoms) {
      size_t end = text.find('\n', pos);
      std::string line = text.substr(pos, end - pos);
      pos = end + 1;
      bool atom = line.compare(0, 4, "ATOM") == 0 || line.compare(0, 6, "HETATM") == 0;
      if (!atom && line.compare(0, 3, "TER") != 0) continue;
      if (atom && line.size() > 21) {
        char serial[6];
        std::snprintf(serial, sizeof serial, "%5u", (atoms + 1) % 100000);
        line.replace(6, 5, serial);
        line[21] = ids[(copy * 2 + (line[21] == 'A' ? 0 : 1)) % 62];
        const unsigned cell[3] = {copy % 3, (copy / 3) % 3, copy / 9};
        for (int axis = 0; axis < 3 && spacing != 0 && line.size() >= 54; ++axis) {
          char field[16];
          std::snprintf(field, sizeof field, "%8.3f", std::stod(line.substr(30 + 8 * axis, 8)) + spacing * cell[axis]);
          line.replace(30 + 8 * axis, 8, field);
        }
        ++atoms;
      }
      out += line + "\n";
    }
    ++copy;
  }
  return out + "END\n";
}

bool WriteFile(const char* path, const std::string& text) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

bool Prepare() {
  static bool ready = [] {
    std::string text = ReadSource();
    return !text.empty() && WriteFile(kPlain, text) && WriteFile(kTiled, Tile(text)) &&
           WriteFile(kLattice, Tile(text, 300.0));
  }();
  return ready;
}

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

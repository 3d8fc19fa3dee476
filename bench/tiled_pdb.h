// The 2XHE entry and its 100,000-atom tilings written as PDB files, shared by the benchmarks.
#pragma once

#include <cstdio>
#include <string>

#include "platform/file_stream.h"
#include "platform/gzip_stream.h"

namespace {

const char* const kSource = "/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.pdb.gz";
// bench/pdb_read_gemmi.py reads the same three files.
const char* const kPlain = "/tmp/kx_bench_2xhe.pdb";
const char* const kTiled = "/tmp/kx_bench_2xhe_tiled.pdb";
const char* const kLattice = "/tmp/kx_bench_2xhe_lattice.pdb";
constexpr unsigned kTiledAtoms = 100000;

inline std::string ReadSource() {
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
inline std::string Tile(const std::string& text, double spacing = 0) {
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

inline bool WriteFile(const char* path, const std::string& text) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

inline bool Prepare() {
  static bool ready = [] {
    std::string text = ReadSource();
    return !text.empty() && WriteFile(kPlain, text) && WriteFile(kTiled, Tile(text)) &&
           WriteFile(kLattice, Tile(text, 300.0));
  }();
  return ready;
}

}  // namespace

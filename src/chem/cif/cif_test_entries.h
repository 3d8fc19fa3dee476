// Test helper: the mmCIF entries the pinned tests read and write, a tiling of one entry, and
// the fingerprint that stands for every field and byte they record.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "chem/cif/cif_items.h"
#include "platform/file_stream.h"
#include "platform/gzip_stream.h"

namespace KxChem {
namespace cif_test_entries {

inline const char* const kEntryDir = "/usr/share/doc/python-biopython-doc/Tests/PDB/";

// The text of a file, gzip or not; empty when it cannot be opened.
inline std::string FileText(const std::string& path) {
  KxPlatform::kxifstream file;
  if (!file.open(path.c_str())) return std::string();
  KxPlatform::kxigzstream gz(&file, false);
  std::string out, chunk;
  while (gz.read(chunk, 1 << 16) > 0) out += chunk;
  return out;
}

// FNV-1a over the texts added, each closed by a byte no text holds.
class Fingerprint {
 public:
  void Add(const std::string& s) {
    for (unsigned char c : s) m_hash = (m_hash ^ c) * 1099511628211ull;
    m_hash = (m_hash ^ 0xffu) * 1099511628211ull;
  }
  void Add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char buf[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    Add(std::string(buf));
  }
  uint64_t Value() const { return m_hash; }

 private:
  uint64_t m_hash = 1469598103934665603ull;
};

// copies copies of the entry's atom sites (and anisotropic factors) in one model, side by side
// 100 A apart, each copy after the first with its chains renamed (the entry's connections bond
// the first copy only) and the sites numbered on.
inline std::string Tiling(const std::string& entry, int copies) {
  gemmi::cif::Document doc = KxReadCifText(entry);
  gemmi::cif::Block& block = doc.blocks.at(0);
  for (const char* category : {"_atom_site.", "_atom_site_anisotrop."}) {
    gemmi::cif::Table table = block.find_mmcif_category(category);
    gemmi::cif::Loop& loop = table.loop_item->loop;
    const size_t width = loop.width(), rows = loop.length();
    const int id = loop.find_tag(std::string(category) + "id");
    const int x = loop.find_tag("_atom_site.Cartn_x"), y = loop.find_tag("_atom_site.Cartn_y");
    std::vector<int> chains;
    for (const char* tag : {"label_asym_id", "auth_asym_id", "pdbx_label_asym_id", "pdbx_auth_asym_id"}) {
      const int column = loop.find_tag(std::string(category) + tag);
      if (column >= 0) chains.push_back(column);
    }
    std::vector<std::string> values = loop.values;
    values.reserve(width * rows * copies);
    for (int c = 1; c < copies; ++c)
      for (size_t r = 0; r < rows; ++r)
        for (size_t k = 0; k < width; ++k) {
          std::string v = loop.values[r * width + k];
          if (int(k) == id) v = std::to_string(c * rows + r + 1);
          for (int column : chains)
            if (int(k) == column) v += std::to_string(c);
          char shifted[32];
          if (int(k) == x || int(k) == y) {
            std::snprintf(shifted, sizeof shifted, "%.3f", std::stod(v) + 100.0 * (int(k) == x ? c % 4 : c / 4));
            v = shifted;
          }
          values.push_back(std::move(v));
        }
    loop.values = std::move(values);
  }
  // Values as read; a text field stands on lines of its own.
  auto value = [](const std::string& v) { return v[0] == ';' ? "\n" + v + "\n" : v; };
  std::string out = "data_" + block.name + "\n";
  for (const gemmi::cif::Item& item : block.items) {
    if (item.type == gemmi::cif::ItemType::Pair) {
      out += item.pair[0] + " " + value(item.pair[1]) + "\n";
    } else if (item.type == gemmi::cif::ItemType::Loop) {
      out += "loop_\n";
      for (const std::string& tag : item.loop.tags) out += tag + "\n";
      for (size_t i = 0; i < item.loop.values.size(); ++i)
        out += value(item.loop.values[i]) + ((i + 1) % item.loop.width() == 0 ? "\n" : " ");
    }
  }
  return out;
}

}  // namespace cif_test_entries
}  // namespace KxChem

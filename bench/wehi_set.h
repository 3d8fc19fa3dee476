// The 10,000 SMILES of rdkit-data's WEHI set, read once and shared by the notation benchmarks;
// the peer scripts beside them read the same file.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "system/string_split.h"

namespace {

constexpr size_t kWehiSize = 10000;

// The first field of each line ("SMILES","ID"), quotes removed; empty when the file is missing.
inline const std::vector<std::string>& WehiSmiles() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    std::ifstream in("/usr/share/RDKit/Data/Pains/test_data/wehi_mols.csv");
    std::string line;
    std::vector<std::string> fields;
    while (std::getline(in, line))
      if (KxSystem::KxSplitQuoted(line, fields, ',', '"') && !fields.empty()) out.push_back(fields[0]);
    return out;
  }();
  return texts;
}

}  // namespace

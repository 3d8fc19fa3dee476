// The target molecules of the screen examples (kxscreen, kxscreentype), read from a SMILES file:
// the first comma-separated field of each line up to any white space, quotes removed; a header
// line starting with "SMILES" is skipped.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "system/string_split.h"

namespace KxScreenTargets {

// One molecule per line, not prepared; a line whose SMILES does not parse gives an empty molecule,
// so that target numbers stay line numbers.
inline std::vector<std::unique_ptr<KxChem::KxDefaultMol>> ReadTargets(const char* path) {
  std::vector<std::unique_ptr<KxChem::KxDefaultMol>> out;
  std::ifstream in(path);
  std::string line;
  std::vector<std::string> fields;
  KxChem::KxParseSmilesOptions options;
  options.Quiet = true;
  while (std::getline(in, line)) {
    if (line.rfind("SMILES", 0) == 0 || line.rfind("\"SMILES\"", 0) == 0) continue;
    if (!KxSystem::KxSplitQuoted(line, fields, ',', '"') || fields.empty()) continue;
    auto mol = std::make_unique<KxChem::KxDefaultMol>();
    if (!KxChem::KxParseSmiles(*mol, fields[0].substr(0, fields[0].find_first_of(" \t")), options)) mol->Clear();
    out.push_back(std::move(mol));
  }
  return out;
}

}  // namespace KxScreenTargets

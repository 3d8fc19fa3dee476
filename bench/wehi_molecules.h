// The WEHI set's SMILES parsed once into molecules (those that parse), shared by the benchmarks
// that time work on molecules rather than on text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "wehi_set.h"

namespace {

inline const std::vector<std::unique_ptr<KxChem::KxDefaultMol>>& WehiMolecules() {
  static const auto* mols = [] {
    auto* out = new std::vector<std::unique_ptr<KxChem::KxDefaultMol>>;
    KxChem::KxParseSmilesOptions options;
    options.Quiet = true;
    for (const std::string& text : WehiSmiles()) {
      auto mol = std::make_unique<KxChem::KxDefaultMol>();
      if (KxChem::KxParseSmiles(*mol, text, options)) out->push_back(std::move(mol));
    }
    return out;
  }();
  return *mols;
}

}  // namespace

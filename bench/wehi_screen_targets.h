// The WEHI molecules parsed and prepared as the soundness table prepares screen targets, once
// per process, for the screen benchmarks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/search/screen_soundness_util.h"
#include "wehi_set.h"

namespace {

inline const std::vector<std::unique_ptr<KxChem::KxDefaultMol>>& PreparedWehiTargets() {
  static const auto* mols = [] {
    auto* out = new std::vector<std::unique_ptr<KxChem::KxDefaultMol>>;
    KxChem::KxParseSmilesOptions options;
    options.Quiet = true;
    for (const std::string& s : WehiSmiles()) {
      auto mol = std::make_unique<KxChem::KxDefaultMol>();
      if (!KxChem::KxParseSmiles(*mol, s, options)) continue;
      KxScreenSoundness::PrepareMolecule(*mol);
      out->push_back(std::move(mol));
    }
    return out;
  }();
  return *mols;
}

}  // namespace

// Test and benchmark helper: the models of a structure file as our readers give them, and an
// ensemble of them as one multi-conformer molecule. Shared by the real-data tests and the
// benchmark of the compact database molecules.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/default_mol.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"

namespace KxChem {
namespace db_mol_entry {

// Every molecule of the file (every model of an entry); none when it cannot be opened.
inline std::vector<std::unique_ptr<KxDefaultMol>> Models(const std::string& path) {
  std::vector<std::unique_ptr<KxDefaultMol>> models;
  kxmolistream in;
  if (!in.open(path.c_str())) return models;
  for (auto m = std::make_unique<KxDefaultMol>(); KxReadMolecule(in, *m); m = std::make_unique<KxDefaultMol>())
    models.push_back(std::move(m));
  return models;
}

// A multi-conformer molecule of the factory type, its graph the first model's and one conformer
// per model. Models of other atom counts (1LCD's hold 1137, 1125 and 1122) give their
// coordinates by atom index, cut or padded with zeros.
inline std::unique_ptr<KxMCMolBase> Ensemble(const std::vector<std::unique_ptr<KxDefaultMol>>& models, unsigned type) {
  std::unique_ptr<KxMCMolBase> mc(KxCreateMCMol(*models.front(), type));
  for (size_t i = 1; i < models.size(); ++i) {
    std::vector<float> xyz(3 * size_t(models[i]->GetMaxAtomIdx()));
    models[i]->GetCoords(xyz.data());
    xyz.resize(3 * size_t(mc->GetMaxAtomIdx()));
    mc->NewConf(xyz.data());
  }
  return mc;
}

}  // namespace db_mol_entry
}  // namespace KxChem

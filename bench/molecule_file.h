// Every molecule of a structure file as our reader gives it, for the benchmarks that write and
// read sets of real molecules.
#pragma once

#include <memory>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/default_mol.h"

namespace {

using KxMoleculeSet = std::vector<std::unique_ptr<KxChem::KxDefaultMol>>;

// The molecules in file order, up to the first that does not read; empty when the file is
// missing.
inline KxMoleculeSet KxReadMoleculeFile(const char* path) {
  KxMoleculeSet mols;
  KxChem::kxmolistream in;
  if (!in.open(path)) return mols;
  for (;;) {
    auto mol = std::make_unique<KxChem::KxDefaultMol>();
    if (!KxChem::KxReadMolecule(in, *mol)) break;
    mols.push_back(std::move(mol));
  }
  return mols;
}

// Fresh copies, for writers that prepare the molecules they write.
inline KxMoleculeSet KxCopyMoleculeSet(const KxMoleculeSet& mols) {
  KxMoleculeSet copies;
  for (const auto& mol : mols) {
    copies.push_back(std::make_unique<KxChem::KxDefaultMol>());
    copies.back()->Copy(*mol);
  }
  return copies;
}

}  // namespace

// Test helpers for the records stored per conformer of a multi-conformer molecule: molecules
// with a number of conformers, their conformers in order, and a functor's body run on one.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"
#include "kxb/binary_io_handler.h"
#include "kxb/mol_attribute_records_test_util.h"
#include "platform/memory_stream.h"
#include "system/iter_handle.h"

namespace KxSystem {
namespace conf_records_test {

// The molecule of the SMILES with as many conformers, the later ones with zero coordinates.
inline std::unique_ptr<KxChem::KxMCMolBase> MCMolWithConfs(const std::string& smiles, unsigned confs) {
  std::unique_ptr<KxChem::KxMCMolBase> mol(KxChem::KxCreateMCMol(*mol_records_test::FromSmiles(smiles), 1));
  while (mol->NumConfs() < confs) mol->NewConf();
  return mol;
}

inline std::vector<KxChem::KxConfBase*> ConfsOf(const KxChem::KxMCMolBase& mol) {
  std::vector<KxChem::KxConfBase*> confs;
  for (KxIter<KxChem::KxConfBase> c(mol.GetConfs()); c; ++c) confs.push_back(*c);
  return confs;
}

// What the writer writes for the molecule, with an empty handler unless given one; ok receives
// its result.
inline std::string WrittenForMC(const KxWriteFxnBase& writer, const KxChem::KxMCMolBase& mol, bool* ok = nullptr,
                                const KxBinaryIOHandler& handler = KxBinaryIOHandler()) {
  KxPlatform::kxosstream out;
  const bool result = writer.WriteObject(out, &mol, handler);
  if (ok) *ok = result;
  return out.str();
}

// The reader's body on a bare payload of the given length (the payload's own size unless given).
inline KXBReturn ReadForMC(const KxReadFxnBase& reader, const std::string& payload, KxChem::KxMCMolBase& mol,
                           size_t length = std::string::npos) {
  const KxBinaryIOHandler handler;
  KxPlatform::kxisstream in;
  if (!payload.empty()) in.open(payload.data(), payload.size(), false);
  return reader.ReadRecord(in, &mol, length == std::string::npos ? payload.size() : length, handler);
}

}  // namespace conf_records_test
}  // namespace KxSystem

// The SMILES writer's entries in the tables of the lower layers: the SMILES and CXSMILES texts
// of the write dispatch and the canonical text and order of the ligand dictionary.
#include <string>

#include "chem/io/format.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/notation/smiles/smiles_writer.h"
#include "chem/perception/canonical_order.h"
#include "chem/perception/ligand_dictionary.h"

namespace KxChem {

namespace {

std::string SmilesText(KxMolBase& mol, unsigned flags) {
  std::string text;
  KxCreateSmiString(text, mol, flags);
  return text;
}

bool RegisterWriters() {
  for (unsigned format : {KxFormat::SMI, KxFormat::USM, KxFormat::ISM, KxFormat::CAN, KxFormat::CXSMILES})
    KxRegisterNotationWriter(format, KxNotationWriter{&SmilesText, nullptr});
  KxLigandNotation ligands;
  ligands.canonicalText = [](std::string& out, const KxMolBase& mol, unsigned flavour) {
    KxCreateSmiString(out, mol, flavour);
  };
  ligands.canonicalOrder = &KxCanonicalOrderAtoms;
  KxRegisterLigandNotation(ligands);
  return true;
}

[[maybe_unused]] const bool kWritersRegistered = RegisterWriters();

}  // namespace

}  // namespace KxChem

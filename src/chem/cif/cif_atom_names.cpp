#include "chem/cif/cif_atom_names.h"

#include <cstring>

#include "chem/model/atom_base.h"
#include "chem/model/elements.h"

namespace KxChem {

std::string KxPDBAtomNameFromCIF(const KxAtomBase& atom, const std::string& name) {
  std::string pdb = name;
  if (std::strlen(KxGetAtomicSymbol(atom.GetAtomicNum())) == 1) {
    if (pdb.size() >= 4) return pdb;
    pdb.insert(pdb.begin(), ' ');
  }
  if (pdb.size() < 4) pdb.resize(4, ' ');
  return pdb;
}

void KxSetAtomNameFromCIF(KxAtomBase& atom, const std::string& name) {
  atom.SetName(KxPDBAtomNameFromCIF(atom, name));
}

bool KxAtomNameMatchesCIF(const KxAtomBase& atom, const std::string& name) {
  return KxPDBAtomNameFromCIF(atom, name) == atom.GetName();
}

}  // namespace KxChem

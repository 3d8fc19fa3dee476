/*
 * Puts CIF atom names into four PDB columns and checks atoms against that form. The string builder
 * and the direct setter must agree, since the match test compares the builder's result with the
 * stored name. The atom needs its element beforehand, because the symbol's length picks the
 * starting column.
 */
#include "chem/cif/cif_atom_names.h"

#include <algorithm>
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
  // KxPDBAtomNameFromCIF without its strings: names of four or more characters stay as they are.
  if (name.size() >= 4) {
    atom.SetName(name);
    return;
  }
  char padded[5] = {' ', ' ', ' ', ' ', 0};
  const size_t at = std::strlen(KxGetAtomicSymbol(atom.GetAtomicNum())) == 1 ? 1 : 0;
  // The limit is the room left after the starting column: C10 on carbon fills the last three
  // places.
  std::memcpy(padded + at, name.data(), std::min(name.size(), size_t(4) - at));
  atom.SetName(padded);
}

bool KxAtomNameMatchesCIF(const KxAtomBase& atom, const std::string& name) {
  return KxPDBAtomNameFromCIF(atom, name) == atom.GetName();
}

}  // namespace KxChem

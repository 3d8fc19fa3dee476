/*
 * Appends a molecule to a string as a V3000 connection table, one helper adding each atom line and
 * another each bond line. The atom block has to be written first: it hands out the file numbers
 * and records them by atom index, and the bond and collection blocks are given that vector to
 * refer to atoms. The molecule is only read, and what the string already holds is kept.
 */
#include "chem/formats/mdl/mdl_v3000_writer.h"

#include "chem/formats/mdl/mdl_collections.h"
#include "chem/formats/mdl/mdl_text.h"
#include "chem/formats/mdl/mdl_v30_syntax.h"
#include "chem/formats/mdl/mdl_valence.h"
#include "chem/formats/mdl/mdl_writer.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/mdl_parity.h"
#include "chem/model/mdl_stereo_data.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// At most three characters; a symbol or name holding white space would split the line's fields.
void AppendV3000Symbol(std::string& text, const char* symbol) {
  // Only the first three characters are looked at: "abc d" gives "abc", while "ab cd" has its
  // blank in third place and gives "*".
  const size_t n = strnlen(symbol, 3);
  for (size_t i = 0; i < n; ++i) {
    const char c = symbol[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      text += '*';
      return;
    }
  }
  text.append(symbol, n);
}

void AppendV3000AtomLine(std::string& text, const KxMolBase& mol, const KxAtomBase& atom, unsigned number) {
  text += KxMDLV30Prefix;
  KxMDLAppendInt(text, number);
  text += ' ';
  AppendV3000Symbol(text, KxMDLAtomSymbol(atom));
  float xyz[3] = {0, 0, 0};
  mol.GetAtomCoords(&atom, xyz);
  for (float v : xyz) {
    text += ' ';
    KxMDLAppendFixed(text, v, 6);
  }
  text += ' ';
  KxMDLAppendInt(text, atom.GetMapIdx());
  const int charge = atom.GetFormalCharge();
  if (charge != 0) {
    text += " CHG=";
    KxMDLAppendInt(text, charge);
  }
  const unsigned z = atom.GetAtomicNum();
  const unsigned explicitValence = atom.GetExplicitValence();
  const unsigned defaultValence = KxMDLDefaultValence(z, charge, explicitValence);
  // The hydrogens that follow from the default valence alone. An atom holding just that many gets
  // neither RAD nor VAL.
  const unsigned expected = defaultValence > explicitValence ? defaultValence - explicitValence : 0;
  const unsigned hydrogens = atom.GetImplicitHCount();
  bool hasValence = false;
  int valence = 0;
  if (hydrogens != expected) {
    // A shortfall of 1 or 2 is written as a radical, any other difference as VAL alone. A neutral
    // carbon with no bonds and 3 implicit hydrogens has 4 expected, so it gets RAD=2 and VAL=3.
    if (expected == hydrogens + 1) text += " RAD=2";
    if (expected == hydrogens + 2) text += " RAD=1";
    hasValence = true;
    // A total of 0 is written as -1, because VAL=0 means in the format that no valence is given.
    valence = explicitValence + hydrogens == 0 ? -1 : static_cast<int>(explicitValence + hydrogens);
  }
  const unsigned parity = KxGetAtomMDLParity(atom);
  if (parity >= 1 && parity <= 3) {
    text += " CFG=";
    text += static_cast<char>('0' + parity);
  }
  if (atom.GetIsotope() != 0) {
    text += " MASS=";
    KxMDLAppendInt(text, atom.GetIsotope());
  }
  if (hasValence) {
    text += " VAL=";
    KxMDLAppendInt(text, valence);
  }
  text += '\n';
}

void AppendV3000BondLine(std::string& text, const KxMolBase& mol, const KxBondBase& bond, unsigned number,
                    const std::vector<unsigned>& fileNumbers) {
  unsigned a = fileNumbers[bond.GetBgnIdx()], b = fileNumbers[bond.GetEndIdx()];
  const char* stereo = "";
  switch (bond.GetData<unsigned>(KxTagBondMark)) {
    case KxBondMarkHash: stereo = " CFG=3"; break;
    case KxBondMarkWedge: stereo = " CFG=1"; break;
    case KxBondMarkWavy: case KxBondMarkDoubleEither: stereo = " CFG=2"; break;
    default:
      if (KxMDLIsUnspecifiedChiralDouble(bond)) stereo = " CFG=2";
      // Only a bond without one of the marks above is put in ascending order, 5 and 2 becoming "2
      // 5". A wedge or hash starts at the first atom, so a swap there would move it to the other
      // end.
      if (b < a) std::swap(a, b);
  }
  text += KxMDLV30Prefix;
  KxMDLAppendInt(text, number);
  text += ' ';
  text += KxMDLBondTypeChar(bond);
  text += ' ';
  KxMDLAppendInt(text, a);
  text += ' ';
  KxMDLAppendInt(text, b);
  text += stereo;
  text += '\n';
}

}  // namespace

void KxWriteMDLV3000Atoms(std::string& text, const KxMolBase& mol, std::vector<unsigned>& fileNumbers) {
  // Gaps in the indices keep 0, which is no atom's number: atoms at indices 0, 2 and 5 give 1, 0,
  // 2, 0, 0, 3.
  fileNumbers.assign(mol.GetMaxAtomIdx() + 1, 0);
  text += "M  V30 BEGIN ATOM\n";
  unsigned number = 0;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const unsigned idx = it->GetIdx();
    if (idx >= fileNumbers.size()) fileNumbers.resize(idx + 1, 0);
    fileNumbers[idx] = ++number;
    AppendV3000AtomLine(text, mol, **it, number);
  }
  text += "M  V30 END ATOM\n";
}

void KxWriteMDLV3000Bonds(std::string& text, const KxMolBase& mol, const std::vector<unsigned>& fileNumbers) {
  text += "M  V30 BEGIN BOND\n";
  unsigned number = 0;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) AppendV3000BondLine(text, mol, **it, ++number, fileNumbers);
  text += "M  V30 END BOND\n";
}

void KxWriteMDLV3000(std::string& text, const KxMolBase& mol, bool writeUngrouped) {
  const unsigned atoms = mol.NumAtoms(), bonds = mol.NumBonds();
  text += "M  V30 BEGIN CTAB\n";
  text += "M  V30 COUNTS ";
  KxMDLAppendInt(text, atoms);
  text += ' ';
  // The counts have to match the blocks below: without atoms no bond block follows, so the bond
  // count is 0 as well.
  KxMDLAppendInt(text, atoms ? bonds : 0);
  text += " 0 0 ";
  text += atoms && KxGetMDLChiralFlag(mol) ? '1' : '0';
  text += '\n';
  if (atoms != 0) {
    std::vector<unsigned> fileNumbers;
    KxWriteMDLV3000Atoms(text, mol, fileNumbers);
    if (bonds != 0) KxWriteMDLV3000Bonds(text, mol, fileNumbers);
    KxWriteMDLV3000Collections(text, mol, fileNumbers, writeUngrouped);
  }
  text += "M  V30 END CTAB\n";
}

}  // namespace KxChem

// The molecule JSON writer: one molecule, single- or multi-conformer, as one compact molecule
// document of type "mol". The molecule is only read; the "smiles" member is made from a copy.
#pragma once

#include <string>

#include "json/json_types.h"

namespace KxChem {

class KxMCMolBase;
class KxMolBase;

// Bits of the flag word that choose what is written; the generic-data and escaping bits are
// those of json/json_types.h, every other bit is ignored.
constexpr unsigned KxMolJSONConnectionTable = 0x0001;  // perception, atoms, bonds, groups
constexpr unsigned KxMolJSONCoords = 0x0002;           // with 0x0001: conformer coordinates
constexpr unsigned KxMolJSONResidues = 0x0004;
constexpr unsigned KxMolJSONPartialCharges = 0x0008;
constexpr unsigned KxMolJSONAtomNames = 0x0010;
constexpr unsigned KxMolJSONStyles = 0x0020;
constexpr unsigned KxMolJSONRGroups = 0x0080;  // "rgroup" for map indices of atomic number 0
constexpr unsigned KxMolJSONSDData = 0x0100;
constexpr unsigned KxMolJSONSmiles = 0x0400;
constexpr unsigned KxMolJSONRxn = 0x4000;

// The values a document's atoms take when they leave a member out ("atomdefaults"). The writer
// fills them from the molecule; the reader sets error when the object could not be read.
struct KxJSONAtomDefaults {
  unsigned atno = 6;
  bool chiral = false;
  unsigned isotope = 0;
  int formalcharge = 0;
  double partialcharge = 0.0;
  unsigned imphcount = 0;
  unsigned stereo = 0;  // atom stereo value
  bool error = false;
};

// The same for bonds ("bonddefaults").
struct KxJSONBondDefaults {
  unsigned order = 1;
  bool ring = false;
  bool aromatic = false;
  bool chiral = false;
  unsigned stereo = 0;  // bond stereo value
  bool error = false;
};

// The defaults that leave most members out: the chiral flag held by at least half the atoms,
// the most frequent implicit hydrogen count of 0 to 9 (ties to the smaller, 0 when no atom
// counts); the other atom fields keep their built-in values.
KxJSONAtomDefaults KxGetJSONAtomDefaults(const KxMolBase& mol);
// The most frequent order of 0 to 4 (ties to the smaller, 0 when no bond counts) and each flag
// held by at least half the bonds; stereo 0.
KxJSONBondDefaults KxGetJSONBondDefaults(const KxMolBase& mol);

// Writes one whole document object at the writer's position. Atoms go out by ascending index,
// bonds in molecule order; bonds and groups name atoms and bonds by their place in those
// lists. Values beyond a member's range are written at the bound, with a warning. No number
// that is not finite is written: an infinite partial charge goes out at its bound, an infinite
// occupancy or B factor is left out, with a warning; a coordinate that is not finite (among
// those the flag word writes) refuses the molecule: false, with a warning naming the atom, and
// nothing written. The molecule must not change while it is written.
bool KxWriteMCMolJSONObject(KxSystem::KxJSONWriter& writer, const KxMCMolBase& mol, unsigned flags);
bool KxWriteGraphMolJSONObject(KxSystem::KxJSONWriter& writer, const KxMolBase& mol, unsigned flags);

// The document as compact text, without a trailing newline; empty when the molecule is refused.
std::string KxWriteMCMolJSONText(const KxMCMolBase& mol, unsigned flags);
std::string KxWriteGraphMolJSONText(const KxMolBase& mol, unsigned flags);

}  // namespace KxChem

// The SMILES writer: one molecule as one SMILES text, canonical or in input order, with the
// isotopes, stereo marks, map indices and aromatic case a flavour word asks for, reactions in
// role sections, and an optional CXSMILES block of enhanced stereo groups.
#pragma once

#include <cstdint>
#include <string>

namespace KxChem {

class KxAtomBase;
class KxBondBase;
class KxMolBase;

namespace KxOFlavor {
namespace SMILES {
enum : unsigned {
  Isotopes = 0x0001,          // isotopes written; isotopic hydrogens stay atoms
  Hydrogens = 0x0002,         // explicit hydrogen atoms stay atoms
  RGroups = 0x0004,           // a mapped wild card is "[R<map>]"
  AtomStereo = 0x0008,        // "@" and "@@"
  BondStereo = 0x0010,        // "/" and "\"
  AtomMaps = 0x0020,          // ":<map>" inside brackets
  Canonical = 0x0040,         // canonical order, else input order
  Kekule = 0x0080,            // no lower-case aromatic atoms; aromatic bonds by their order
  AtomNames = 0x0100,         // a named wild card is "[<name>]"
  Attachments = 0x0200,       // terminal mapped wild cards become "&<map>" on their neighbour
  BracketHydrogens = 0x0400,  // every atom with hydrogens in brackets
  ExplicitBonds = 0x0800,     // "-" for every single and ":" for every aromatic bond
  EnhancedStereo = 0x1000,    // with AtomStereo: the CXSMILES block of stereo groups
  Default = 0x007D,           // Isotopes, RGroups, AtomStereo, BondStereo, AtomMaps, Canonical
};
}  // namespace SMILES
}  // namespace KxOFlavor

// Replaces smiles with the molecule's text; empty for a molecule without atoms or after a
// failure, which is reported at warning level. Only the low 13 bits of the flavour count. The
// molecule is only read; its aromaticity and stereo are taken as they stand.
void KxCreateSmiString(std::string& smiles, const KxMolBase& mol, unsigned flavor);
void KxCreateSmiString(std::string& smiles, const KxMolBase& mol);

// The pieces of the text, appended to text. hydrogens is the count to write; stereoMark 2 is
// "@@", 3 "@" (written only with at most one hydrogen); direction 1 is "\", 2 "/".
void KxSmiWriteAtom(std::string& text, const KxAtomBase& atom, unsigned hydrogens, int stereoMark,
                    unsigned flavor);
// What follows the element of a bracket atom, up to and including the "]": the stereo mark, the
// hydrogens ("H", "H2" ...), the charge ("+", "-2" ...) and ":" with the map index, each only
// when not 0. The connection table of KXB writes its bracket atoms the same way.
void KxAppendBracketAtomEnd(std::string& text, int stereoMark, unsigned hydrogens, int charge, unsigned map);
void KxSmiWriteBond(std::string& text, const KxBondBase& bond, int direction, unsigned flavor);
// "a", "o<n>" or "&<n>" for stereo-group types 1, 2 and 3, counting OR and AND groups per text.
std::string KxStereoGroupLabel(int type, uint32_t& andCount, uint32_t& orCount);

}  // namespace KxChem

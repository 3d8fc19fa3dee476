// The "KxMolCT" record: a molecule's connection table, its atoms as the atom text of
// mol_ct_atom_text.h and its bonds as packed pairs of atom positions with a flags byte. Every
// other record of a molecule that names atoms or bonds comes after it.
//
// Payload: the text's length and bytes; the bond count; per bond the begin and end positions
// (0-based, in atom order; 1 byte each up to 255 atoms, 2 bytes up to 65,535 followed after the
// last bond by the integer order mark 01, else 4 bytes preceded by that mark; host byte order)
// and the flags: the order as one bit (01 single, 02 double, 04 triple, 08 order 4, anything
// else order 0), 10 cis and 20 trans relative to the lowest-placed neighbour at each end, 40
// aromatic, 80 in a ring.
#pragma once

#include "chem/model/mol_base.h"
#include "kxb/record_functors.h"

namespace KxSystem {

// Fills an empty molecule: atoms in text order, then the bonds, then the implicit hydrogens of
// the atoms without brackets, the tetrahedral stereo of "@"/"@@" atoms with 3 or more
// neighbours (lowest atom index first) and the cis/trans stereo of flagged bonds.
//
// Status: 0 for an empty payload (nothing done) and for a whole table; 4 for a short payload, a
// text length of 0, a count that cannot be read, a 16-bit order mark with its high bit set, a
// bond cut short, a position not below the atom count or more bonds than announced; 11 on a
// molecule that has had atoms (nothing read into it); 2 for a bond from an atom to itself. A
// bracket atom that does not parse ends the atom text quietly: the bonds are read all the
// same, and those that reach the missing atoms give 4. What was read before a failure stays,
// and the atoms are finished whatever the bonds gave.
class KxMolCTReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolCT"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolCTReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// Writes the record for a molecule with atoms, nothing for one without; true either way (a
// failing stream shows in its state).
class KxMolCTWriteFxn : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolCT"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMolCTWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

}  // namespace KxSystem

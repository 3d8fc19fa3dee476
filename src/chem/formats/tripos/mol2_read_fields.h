// What the MOL2 reader makes of the fields of an ATOM or BOND line once they are split out, and
// what it rebuilds from the Tripos types after the last line: shared with the writer, which
// checks what a record reads back as without reading its text when the text holds just those
// fields.
#pragma once

#include <string>
#include <vector>

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// Names, types and substructure names had 80-byte fields: longer tokens are cut to this.
constexpr size_t KxMOL2TokenLimit = 79;
// The bytes of a line the reader keeps; the rest of a longer line is skipped.
constexpr size_t KxMOL2LineLimit = 511;

// The fields of one ATOM line as the reader splits them: tokens of at most KxMOL2TokenLimit
// bytes, numbers as read (0 where the line ends before them).
struct KxMOL2AtomFields {
  std::string name, type, substructure;
  int substructureId = 0;
  float xyz[3] = {0, 0, 0};
  float charge = 0;
};

// Adds the atom of the fields: its element from the type's symbol, or from the name for the
// Tripos types that name no element ("Du", "LP", "Any", ...), for an empty type and under
// forcefield (input flavour 0x2: the type text kept, the substructure as residue); else "Du"
// for a type that is no Tripos type, and the isotope of a "D" or "T" type. Null, and nothing
// added, for a type that is no Tripos type and begins with no element symbol. Without texts
// the atom gets no name: nothing after the lines looks at one.
KxAtomBase* KxAddMOL2Atom(KxMolBase& mol, const KxMOL2AtomFields& fields, bool forcefield, bool texts);

// Adds the bond of a BOND line between atoms origin and target (from 1) of the record's atoms,
// of order 0 with its Tripos code in the integer type and its text as type (left out without
// texts: nothing after the lines looks at it); nothing for a bond the two atoms already have,
// for type "nc" and for a dummy bond. False, nothing added, when the line joins no two of the
// atoms.
bool KxAddMOL2Bond(KxMolBase& mol, const std::vector<KxAtomBase*>& atoms, int origin, int target,
                   const std::string& type, bool texts);

// After the last line: bond codes at terminal aromatic bonds, the charges of the types, Kekulé
// orders, the charged groups when hydrogens are complete (as they are in a record with any
// hydrogen atom) or else the implicit hydrogens of the types, the formal charges of valences.
void KxRebuildMOL2FromTypes(KxMolBase& mol, bool hydrogensComplete);

}  // namespace KxChem

// The atoms a writer's format cannot hold as they are: what the format's reader makes of each,
// beside what the molecule holds, said once per record.
#pragma once

#include <string>
#include <vector>

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// One atom as the molecule holds it (element, formal charge, hydrogens, implicit and as atoms)
// and as the format's reader gives it back.
struct KxAtomNotHeld {
  unsigned serial = 0;  // the atom's number in the record, from 1
  std::string name;     // as the record names it
  unsigned atomicNum = 0, readAtomicNum = 0;
  int charge = 0, readCharge = 0;
  unsigned hydrogens = 0, readHydrogens = 0;
};

// The entry for an atom and what its reading gives (hydrogens: implicit and as atoms), or
// false when the reading holds the atom as it is.
bool KxAtomIsNotHeld(const KxAtomBase& atom, unsigned readAtomicNum, int readCharge, unsigned readHydrogens,
                     unsigned serial, const std::string& name, KxAtomNotHeld& entry);

// One warning for the record, naming each atom (its first few, then how many more) by its number
// and, when it has one, its name in the record, as read back and as held in bracket-atom form:
// `Tripos MOL2 cannot hold every atom of "co" as it is: atom 1 (C1) reads back as [CH], not
// [C-]`. Nothing for an empty list.
void KxWarnAtomsNotHeld(const char* format, const KxMolBase& mol, const std::vector<KxAtomNotHeld>& atoms);

}  // namespace KxChem

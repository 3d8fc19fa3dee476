// The CXSMILES block after a SMILES: enhanced stereo groups ("a", "o" and "&" fields) and the
// relative-stereo mark "r" read into groups and the MDL chiral flag. A block holding any other
// field is left unread, as part of the title.
#pragma once

#include <vector>

#include "chem/notation/smiles/smiles_records.h"

namespace KxChem {

class KxMolBase;

// How the block's atom numbers, which count the atoms written in the SMILES from 0, reach the
// parse's atoms: explicit stereo hydrogens are not written and so not counted.
struct KxCXSmilesAtoms {
  unsigned start;  // the atom index limit when the parse began
  const std::vector<KxSmilesStereoHydrogens>& stereoHydrogens;
  const std::vector<KxAtomBase*>& byIndex;  // the parse's atoms by atom index - start, or null
};

enum class KxCXSmilesBlock {
  Title,      // no block: what follows is a title
  Ambiguous,  // looks like a block this reader does not take; kept as title, with a warning
  Read,       // groups and flag stored; after points past the block
  Failed,     // a malformed block fails the parse; after points where reading stopped
};

// bar points at the "|" that may open a block, end at the text's end.
KxCXSmilesBlock KxReadCXSmilesBlock(KxMolBase& mol, const char* bar, const char* end,
                                    const KxCXSmilesAtoms& atoms, const char*& after);

// Deletes the stereo groups made after the first groupsBefore ones that hold an atom without
// tetrahedral stereo; false when any was deleted.
bool KxCheckCXSmilesStereoGroups(KxMolBase& mol, unsigned groupsBefore);

}  // namespace KxChem

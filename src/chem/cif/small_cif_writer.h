// The small-molecule CIF writer: a molecule that carries unit-cell data as one data block of
// cell, symmetry and atom sites in fractional coordinates.
#pragma once

#include <vector>

#include "chem/cif/cif_atom_site.h"
#include "chem/cif/unit_cell_info.h"

namespace KxChem {

class KxMolBase;
class kxmolostream;

// One site per atom in atom order: the atom name as label, the atomic number, occupancy not
// given and the fractional coordinates of the atom. False for an invalid record and for a
// molecule without atoms.
bool KxCifSitesFromMol(const KxUnitCellInfo& record, const KxMolBase& mol, std::vector<KxCifFileAtomSite>& sites);

// Composes the block in memory and hands it to the stream in one write. A molecule without
// valid unit-cell data is not written; every failure (that one, a failed write) gives the
// warning "Unable to write <title> to a <format>" and false. Blanks in the title and labels
// become "_", an empty title "molecule", an empty label the element symbol and the atom's
// position from 1, an empty type symbol "?", so that the block reads back. The flavour is not
// used.
bool KxWriteSmallMoleculeCIFFile(kxmolostream& out, const KxMolBase& mol, unsigned flavor);

}  // namespace KxChem

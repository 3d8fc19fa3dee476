// The small-molecule (crystallographic) CIF reader: one data block with its cell, symmetry and
// atom sites into a molecule of whole molecules, the cell and symmetry kept as generic data.
// The symmetry operators are stored, never applied.
#pragma once

#include <string>
#include <vector>

#include "chem/cif/cif_atom_site.h"
#include "chem/cif/unit_cell_info.h"

namespace gemmi {
namespace cif {
struct Document;
}
}  // namespace gemmi

namespace KxChem {

class KxMolBase;
class kxmolistream;

// The sites of one entry: as read (file order), kept (they become atoms) and removed by the
// flavour filters.
struct KxCifFileAtomSites {
  bool valid = false;
  std::vector<KxCifFileAtomSite> read, kept, removed;
};

// One entry, alive for one read. Building it reads the symmetry, cell, extra fields and sites
// of the document and runs the filters and checks; valid tells whether all of it succeeded.
struct KxCifFileEntry {
  bool valid = false;
  KxUnitCellInfo cell;
  KxCifFileAtomSites sites;

  // flavor: the small-molecule CIF input flavour (bits 0x100, 0x10 and 0x20 are read).
  KxCifFileEntry(const gemmi::cif::Document& doc, const std::string& name, unsigned flavor);

  // Atoms at the Cartesian positions of the kept sites, single bonds from covalent radii,
  // fragments cut by the cell faces joined, then the title and cell data stored. False for an
  // invalid entry and when a step fails; the molecule may then hold part of the result.
  bool ToMol(KxMolBase& mol) const;
};

// The entry name of a block: "CSD_CIF_" removed from a longer name; "I" and "global" take the
// file name's last path part up to its first "." (empty without one or when it starts with
// one, and for standard input and strings).
std::string KxSmallCifEntryName(const std::string& blockName, const std::string& fileName);

// One data block (its name after "data_", and its whole text) into mol, which is expected
// empty. True when the molecule was filled, and also when no block has a cell (mol untouched);
// false with warnings for text gemmi cannot parse and for every failed step.
bool KxReadSmallMoleculeCIF(kxmolistream& in, KxMolBase& mol, const std::string& blockName,
                            const std::string& blockText, unsigned flavor);

}  // namespace KxChem

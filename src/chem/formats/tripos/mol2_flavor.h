// The flavour bits of the Tripos MOL2 formats (4, and 7 "MOL2 with H").
#pragma once

namespace KxChem {

namespace KxIFlavor {
namespace MOL2 {
enum : unsigned {
  // The hydrogens in the file are complete: none are added, and the charge rules that need
  // complete hydrogens apply. Format 7 always reads this way, as does a file with hydrogens.
  ExplicitHydrogens = 0x1,
  // Type texts kept as written, elements from atom names, substructures as residue records.
  // Taken from format 4's word also when format 7 is read.
  Forcefield = 0x2,
};
}  // namespace MOL2
}  // namespace KxIFlavor

namespace KxOFlavor {
namespace MOL2 {
enum : unsigned {
  AtomTypes = 0x1,       // Tripos atom types assigned before writing
  BondTypes = 0x2,       // Tripos bond types assigned before writing
  AtomNames = 0x4,       // Tripos atom names assigned before writing
  OrderAtoms = 0x8,      // atoms put in residue order first, when there are residues
  Hydrogens = 0x10,      // implicit hydrogens always written as hydrogen atoms
  Substructures = 0x20,  // a SUBSTRUCTURE section also for a single residue run
  // The two below are taken from format 4's word also when format 7 is written.
  ChargeDecimals = 0x40,  // partial charges with five decimals instead of four
  // Every atom must have a type and a name; substructure names of the ATOM lines and of
  // non-standard residues carry no residue number; a single residue run gets a SUBSTRUCTURE
  // section.
  Forcefield = 0x80,
};
}  // namespace MOL2
}  // namespace KxOFlavor

}  // namespace KxChem

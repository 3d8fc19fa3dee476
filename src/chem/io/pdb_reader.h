// The PDB reader: one entry (model or chain, by the flavour) of PDB records into a molecule.
#pragma once

#include <string>
#include <vector>

namespace KxChem {

class KxMolBase;
class kxmolistream;

// Reader flavour bits (the low byte of the PDB input flavour).
constexpr unsigned KxPDBEndAtTER = 0x01;
constexpr unsigned KxPDBEndAtEND = 0x02;
constexpr unsigned KxPDBEndAtENDMDL = 0x04;
constexpr unsigned KxPDBKeepAllAtoms = 0x08;
constexpr unsigned KxPDBStoreRecords = 0x10;
constexpr unsigned KxPDBBFactorAsCharge = 0x20;
constexpr unsigned KxPDBOccupancyAsRadius = 0x40;
constexpr unsigned KxPDBFormalCharges = 0x80;

// True when the entry held an ATOM or HETATM record, even one the filter dropped; false when
// the input ended without one. The molecule is expected empty. An entry longer than the
// stream's record limit fails, said once, and is passed over up to the record that ends it.
bool KxReadPDBFile(kxmolistream& in, KxMolBase& mol, unsigned flavor);
bool KxReadPDBRecords(kxmolistream& in, KxMolBase& mol, unsigned flavor);

// HELIX and SHEET lines into the secondary-structure values of the residues they cover.
void KxApplyPDBSecondaryStructure(KxMolBase& mol, const std::vector<std::string>& lines);
// Bonds of the molecule's stored "LINK  " records.
void KxApplyPDBLinks(KxMolBase& mol);

}  // namespace KxChem

// The PDB writer: one molecule as one PDB entry (header records, atom records with their
// ANISOU, TER, MODEL and ENDMDL records, CONECT, MASTER and the closing END or TER).
#pragma once

#include <cstdint>
#include <vector>

namespace KxChem {

class KxMolBase;
class kxmolostream;

// Writer flavour bits (what the write dispatch hands the writer, 0x3FF at most).
constexpr unsigned KxPDBConectAll = 0x001;        // CONECT for every bond
constexpr unsigned KxPDBConectOrders = 0x002;     // orders 2-4 as repeated partners, always listed
constexpr unsigned KxPDBConectBothWays = 0x004;   // every atom lists all its partners
constexpr unsigned KxPDBChargeColumns = 0x008;    // partial charge in place of the B factor
constexpr unsigned KxPDBRadiusColumns = 0x010;    // radius in place of the occupancy
constexpr unsigned KxPDBCloseWithTER = 0x020;     // "TER" before MASTER instead of "END" after it
constexpr unsigned KxPDBElementColumns = 0x040;   // element in columns 77-78
constexpr unsigned KxPDBChargeSign = 0x080;       // element, and formal charge in columns 79-80
constexpr unsigned KxPDBConectHetero = 0x100;     // CONECT for every bond with a HETATM end
constexpr unsigned KxPDBRenameLongNames = 0x200;  // rename long residue names and chain ids

// Serial numbers by atom index, filled by the atom records and read by CONECT.
using KxPDBSerialTable = std::vector<int32_t>;

// False, with nothing written, when a name cannot be made PDB compliant. The molecule is
// changed by renaming (residue records, CIF data) and may gain header pairs made from its CIF
// data. True when every record went to a stream that is still good.
bool KxWritePDBFile(kxmolostream& out, KxMolBase& mol, unsigned flavor);

// Residue names longer than three characters and chain ids longer than one fail, or with
// 0x200 are renamed; a renaming that cannot give every name leaves the molecule unchanged.
bool KxMakePDBCompliantNames(KxMolBase& mol, unsigned flavor);
void KxWritePDBHeader(kxmolostream& out, KxMolBase& mol);
// Returns the number of TER records written; serials gets GetMaxAtomIdx entries.
unsigned KxWritePDBAtoms(kxmolostream& out, const KxMolBase& mol, KxPDBSerialTable& serials, unsigned flavor);
// Returns the number of atoms that got CONECT records.
unsigned KxWritePDBConect(kxmolostream& out, const KxMolBase& mol, const KxPDBSerialTable& serials,
                          unsigned flavor);
void KxWritePDBMaster(kxmolostream& out, const KxMolBase& mol, unsigned conectCount, unsigned terCount);

// What the writer needs of the CIF layer, which sits above it and fills these at start-up:
// header pairs made from the molecule's CIF data (false on failure), and the CIF data made
// again from the molecule after renaming, with entities and components perceived afresh.
using KxPDBHeaderFromCIF = bool (*)(KxMolBase& mol);
using KxCIFMetadataRefresh = bool (*)(KxMolBase& mol);
// Each returns the hook it replaces; a null hook is skipped.
KxPDBHeaderFromCIF KxRegisterPDBHeaderFromCIF(KxPDBHeaderFromCIF hook);
KxCIFMetadataRefresh KxRegisterCIFMetadataRefresh(KxCIFMetadataRefresh hook);

}  // namespace KxChem

// The macromolecular CIF writer: a molecule with at most one residue as a chemical-component
// block (component tables with coordinates), any other as a block of atom sites, both through
// gemmi's structure and mmCIF writer, starting from the CIF data the molecule carries.
#pragma once

#include <cstddef>
#include <string>

namespace KxChem {

class KxCIFOptions;
class KxMolBase;
class kxmolostream;

// Bit 0x1 of the flavour turns on "-perceive_entity", "-perceive_chem_comp",
// "-perceive_cell", "-perceive_symmetry" and "-perceive_struct". Every failure warns "Unable to
// write <title> to a <format>" and gives false; nothing is written when the conversion fails.
bool KxWriteMMCIFFile(kxmolostream& stream, const KxMolBase& mol, unsigned flavor);

// The block text, size its length. False (the stored CIF data unreadable: a warning; gemmi
// refusing the structure) leaves text empty.
bool KxMolToMMCIFText(const KxMolBase& mol, std::string& text, size_t& size, const KxCIFOptions& options);
bool KxMolToMMCIFString(const KxMolBase& mol, std::string& text, const KxCIFOptions& options);

// Replaces the molecule's stored CIF data by what the writer makes of the molecule and that
// data under the options, and removes its PDB data pairs; false when the conversion fails (the
// molecule then keeps its data written back through the metadata model) or the text cannot be
// stored.
bool KxUpdateCIFMetadata(KxMolBase& mol, const KxCIFOptions& options);

// The title with " > " as "__DU__", blanks removed, "(" as "_" and ")" removed:
// "Protein (A) > Ligand" gives "Protein_A__DU__Ligand".
std::string KxMMCIFBlockName(const KxMolBase& mol);

}  // namespace KxChem

// Internal: the steps of macromolecular and chemical-component CIF reading and writing that
// take gemmi types. Only the sources of this folder include it.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gemmi/chemcomp.hpp>
#include <gemmi/cifdoc.hpp>
#include <gemmi/model.hpp>

namespace KxChem {

class KxAtomBase;
class KxAtomBondSet;
class KxCIFOptions;
class KxMolBase;
class KxResidue;
class KxSiteLoops;
struct KxResidueAtoms;
class kxmolistream;

// ---- Reading ----

// One component per run of "_chem_comp_atom." rows with the same comp_id, in row order, with
// every "_chem_comp_bond." row of that comp_id (all six bond columns are required), and for
// each bond to a hydrogen the same bond to the deuterium of that name. Throws
// std::runtime_error "Unexpected bond type: " for a value_order it does not know. True when a
// component was made.
bool KxReadMMCIFChemComps(const gemmi::cif::Document& doc, std::vector<gemmi::ChemComp>& table);

// The value_order words: "?" and "." unspecified, else the first four characters without
// regard to case ("SING", "DOUB", "TRIP", "AROM", "DELO", "1.5", "META", "COVA").
gemmi::BondType KxCIFValueOrder(const std::string& value);

// Bonds of one residue (the atoms of set) from the components named as the residue.
void KxAddChemCompBonds(KxMolBase& mol, const KxAtomBondSet& set, const std::vector<gemmi::ChemComp>& table,
                        const KxResidue& residue);

// Fills mol with the component; xyz holds one position per atom, or nothing when the block
// gives no coordinates.
bool KxChemCompToMol(KxMolBase& mol, const gemmi::ChemComp& cc, const std::vector<gemmi::Position>& xyz);

// ---- Writing ----

// residues is KxGroupAtomsByResidue(mol), made once for the whole block. A component block
// holds the component's categories and its own "_chem_comp." row only, unless asStoredData:
// the molecule's stored data made anew keep the rest of the entry's block, which the PDB
// writer makes its header of.
bool KxWriteChemCompBlock(gemmi::cif::Document& doc, const KxMolBase& mol, const std::vector<KxResidueAtoms>& residues,
                          const KxCIFOptions& options, bool asStoredData = false);
// The macromolecular block's atom-site loops stand in doc as their tags alone: sites, made
// from st, writes their rows into the text, so st must outlive it.
bool KxWriteMacroMoleculeBlock(gemmi::cif::Document& doc, gemmi::Structure& st, std::optional<KxSiteLoops>& sites,
                               const KxMolBase& mol, const std::vector<KxResidueAtoms>& residues,
                               const KxCIFOptions& options);

// The structure of the molecule: one model, a chain per chain id, a residue per residue with
// each of its atoms, entities set up by gemmi, and the molecule's component descriptions.
// Throws std::runtime_error for what gemmi refuses.
void KxMoleculeToGemmiStructure(gemmi::Structure& st, const KxMolBase& mol, const std::vector<KxResidueAtoms>& residues);

// The two component tables of the molecule's residues (one representative per name, the
// largest), added to the document's last block.
bool KxAddChemCompsToBlock(gemmi::cif::Document& doc, const KxMolBase& mol, bool coordinates);

// Connections from the bonds between residues other than peptide bonds.
void KxAddStructConnFromBonds(gemmi::Structure& st, const KxMolBase& mol);
gemmi::AtomAddress KxAtomToAtomAddress(const KxAtomBase& atom);
// Names conn type + counter, the counter raised past names the structure already has.
void KxNameConnection(const gemmi::Structure& st, gemmi::Connection& conn, std::string type, unsigned& counter);

// One "_chem_comp." row. gemmi's structure keeps no such rows (its writer gives id and type
// "." only), so the writer keeps them beside it.
struct KxChemCompInfo {
  std::string id, type, monNstdFlag, name, synonyms, formula;
  double formulaWeight = NAN;
};

// The rows of the stored block's "_chem_comp." category.
std::vector<KxChemCompInfo> KxReadChemCompInfo(const gemmi::cif::Block& block);
// Drops the rows of the molecule's residue names, then adds a row for each residue name
// that has none: type from the backbone atoms or the residue kind, the formula spaced.
void KxDropChemCompInfo(std::vector<KxChemCompInfo>& infos, const std::vector<KxResidueAtoms>& residues);
void KxAddChemCompInfo(std::vector<KxChemCompInfo>& infos, const std::vector<KxResidueAtoms>& residues);

// Removes from the first block the pairs with empty tags and the loops without values, other
// than the site loops, whose rows are written apart.
void KxRemoveEmptyCIFItems(gemmi::cif::Document& doc, const KxSiteLoops* sites = nullptr);

}  // namespace KxChem

// Chemical-component blocks into molecules.
#include <cmath>
#include <exception>
#include <unordered_map>

#include <gemmi/chemcomp_xyz.hpp>

#include "chem/cif/cif_atom_names.h"
#include "chem/cif/cif_block_data.h"
#include "chem/cif/cif_items.h"
#include "chem/cif/cif_metadata.h"
#include "chem/cif/cif_number.h"
#include "chem/cif/mmcif_gemmi.h"
#include "chem/cif/mmcif_read.h"
#include "chem/model/mol_base.h"
#include "chem/perception/residue_atom.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/string_edit.h"
#include "system/string_split.h"

namespace KxChem {
namespace {

namespace cif = gemmi::cif;

// The positions of the component's atoms: the model coordinates, else the ideal ones, else
// x, y, z; none when the block has no set with a value.
std::vector<gemmi::Position> ChemCompPositions(const cif::Block& constBlock, size_t atoms) {
  cif::Block& block = const_cast<cif::Block&>(constBlock);
  static const char* const kSets[][3] = {{"model_Cartn_x", "model_Cartn_y", "model_Cartn_z"},
                                         {"pdbx_model_Cartn_x_ideal", "pdbx_model_Cartn_y_ideal",
                                          "pdbx_model_Cartn_z_ideal"},
                                         {"x", "y", "z"}};
  for (const auto& set : kSets) {
    // The x column alone decides whether a set is tried: if it holds nothing but ? and ., the y
    // and z values are not looked at.
    if (!block.has_any_value(std::string("_chem_comp_atom.") + set[0])) continue;
    std::vector<gemmi::Position> xyz;
    for (auto row : block.find("_chem_comp_atom.", {"atom_id", set[0], set[1], set[2]})) {
      double v[3];
      // Columns are shifted by one because atom_id comes first. A value that does not parse
      // becomes 0 on its axis and the row stays, so positions keep step with the atoms.
      for (int i = 0; i < 3; ++i)
        if (!KxParseCifNumber(row[i + 1], v[i])) v[i] = 0;
      xyz.emplace_back(v[0], v[1], v[2]);
    }
    // KxChemCompToMol pairs positions with atoms by index, so a set with another number of rows is
    // dropped and the next one tried. A set with a missing tag ends here too, as gemmi then gives
    // an empty table.
    if (xyz.size() == atoms) return xyz;
  }
  return {};
}

unsigned BondOrder(gemmi::BondType type) {
  // Unspec and Metal come out as order 0. Aromatic and Deloc would too, but KxChemCompToMol turns
  // those away first.
  switch (type) {
    case gemmi::BondType::Single: return 1;
    case gemmi::BondType::Double: return 2;
    case gemmi::BondType::Triple: return 3;
    default: return 0;
  }
}

// The one "_chem_comp.id" of the block, else empty.
std::string SingleComponentId(const cif::Block& constBlock) {
  cif::Block& block = const_cast<cif::Block&>(constBlock);
  cif::Column ids = block.find_values("_chem_comp.id");
  if (ids && ids.length() == 1 && !cif::is_null(ids[0])) return ids.str(0);
  return "";
}

// The second "_" piece of the block name (comp_ATP gives ATP), else the block name.
std::string NameFromBlockName(const std::string& blockName) {
  std::vector<std::string> pieces;
  KxSystem::KxTokenize(blockName, pieces, "_", true);
  return pieces.size() >= 2 ? pieces[1] : blockName;
}

}  // namespace

// Adds the atoms first, then the bonds, which find their atoms through byName. xyz must be empty
// or hold a position for each atom. False means at least one bond was left out; the atoms and the
// other bonds are still in mol.
bool KxChemCompToMol(KxMolBase& mol, const gemmi::ChemComp& cc, const std::vector<gemmi::Position>& xyz) {
  KxResidue residue;
  residue.SetName(cc.name);
  mol.Clear();
  mol.SetDimension(3);
  mol.SetTitle(cc.name);
  // The last atom of each trimmed name is the one a bond takes.
  std::unordered_map<std::string, KxAtomBase*> byName;
  for (size_t i = 0; i < cc.atoms.size(); ++i) {
    const gemmi::ChemComp::Atom& a = cc.atoms[i];
    KxAtomBase* atom = mol.NewAtom(static_cast<unsigned>(a.el.atomic_number()));
    KxSetAtomNameFromCIF(*atom, a.id);
    KxAtomSetResidue(*atom, residue);
    if (!xyz.empty()) {
      const double p[3] = {std::isfinite(xyz[i].x) ? xyz[i].x : 0, std::isfinite(xyz[i].y) ? xyz[i].y : 0,
                           std::isfinite(xyz[i].z) ? xyz[i].z : 0};
      mol.SetAtomCoords(atom, p);
    }
    atom->SetPartialCharge(a.charge);
    // Whole charges also become formal charges: -1.0 sets -1, while -0.35 stays a partial charge
    // only. The bound of 1000 keeps the cast to int in range.
    if (std::isfinite(a.charge) && a.charge != 0 && std::fabs(a.charge) < 1000 && std::floor(a.charge) == a.charge)
      atom->SetFormalCharge(static_cast<int>(a.charge));
    // Bonds name atoms without padding, so the blanks are trimmed: carbon CA is stored as " CA "
    // but looked up as CA.
    byName[KxSystem::KxTrim(atom->GetName())] = atom;
  }
  bool ok = true;
  for (const gemmi::Restraints::Bond& bond : cc.rt.bonds) {
    const auto a = byName.find(bond.id1.atom);
    // A bond from an atom to itself gets the end iterator and so is reported like an unknown name.
    const auto b = bond.id1.atom == bond.id2.atom ? byName.end() : byName.find(bond.id2.atom);
    if (a == byName.end() || b == byName.end()) {
      KxSystem::KxWarning("Bond between %s and %s is incorrect.", bond.id1.atom.c_str(), bond.id2.atom.c_str());
      ok = false;
      continue;
    }
    // These types have no whole-number order to store. A bond typed single or double with the
    // aromatic flag set is kept and marked aromatic below.
    if (bond.type == gemmi::BondType::Aromatic || bond.type == gemmi::BondType::Deloc) {
      ok = false;
      continue;
    }
    // A pair listed twice stays one bond, with the order of its later row.
    KxBondBase* made = mol.GetBond(a->second, b->second);
    if (made)
      made->SetOrder(BondOrder(bond.type));
    else
      made = mol.NewBond(a->second, b->second, BondOrder(bond.type));
    if (made && bond.aromatic) made->SetAromatic(true);
  }
  return ok;
}

// Takes atoms and bonds from gemmi's parse of the text, then reads the same text again as metadata
// to keep the other categories. The metadata goes in last because KxChemCompToMol clears the
// molecule first. After a false result mol may already hold atoms and bonds.
bool KxReadChemCompCIF(kxmolistream& stream, KxMolBase& mol, const std::string& name, const std::string& text) {
  KxSystem::KxDebug("Reading datablock: %s", name.c_str());
  try {
    const cif::Document doc = KxReadCifText(text);
    // gemmi's test also takes monomer-library layouts and ignores cells: neither is a component.
    if (gemmi::check_chemcomp_block_number(doc) != 0 || doc.blocks[0].has_tag("_cell.length_a")) {
      KxSystem::KxWarning("Content does not follow the expected form for a chemical component CIF file.");
      return false;
    }
    const cif::Block& block = doc.blocks[0];
    gemmi::ChemComp cc = gemmi::make_chemcomp_from_block(block);
    const std::string id = SingleComponentId(block);
    if (!id.empty())
      cc.name = id;
    else if (cc.name.empty())
      cc.name = NameFromBlockName(name);
    if (!KxChemCompToMol(mol, cc, ChemCompPositions(block, cc.atoms.size()))) return false;
  } catch (const std::exception& e) {
    KxSystem::KxWarning("Failed to parse Chem Comp file, header data is potentially incomplete or corrupted: %s",
                        e.what());
    return false;
  }
  KxCIFMetadata metadata(text);
  metadata.RemoveCategory("_chem_comp_atom.");
  metadata.RemoveCategory("_chem_comp_bond.");
  return KxSetCIFBlockData(mol, KxCIFMetadataWrite(metadata));
}

}  // namespace KxChem

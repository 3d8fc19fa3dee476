/*
 * Turns the text of one CIF data block into a molecule by way of an entry object that lives for
 * one read. The entry's constructor works in stages and returns at the first failure, so its flags
 * turn true only after the last check. The conversion refuses an entry without those flags, adds
 * atoms and bonds in the order of the kept sites, and joins fragments before it stores the cell
 * data. A std::runtime_error from parsing becomes a warning and a false result.
 */
#include "chem/cif/small_cif_reader.h"

#include <stdexcept>

#include "chem/cif/cif_bond_matrix.h"
#include "chem/cif/cif_fragments.h"
#include "chem/cif/cif_items.h"
#include "chem/cif/cif_site_filters.h"
#include "chem/cif/unit_cell_data.h"
#include "chem/io/mol_stream.h"
#include "chem/model/mol_base.h"
#include "system/error_handler.h"

namespace KxChem {

KxCifFileEntry::KxCifFileEntry(const gemmi::cif::Document& doc, const std::string& name, unsigned flavor) {
  KxCifSymmetry symmetry;
  if (!KxReadCifSymmetry(doc, symmetry)) {
    // A block of cell and sites that would read but for its symmetry is not left unexplained.
    if (KxCifHasCell(doc) && !doc.blocks.empty() && !KxCifColumn(doc.blocks.front(), "_atom_site_fract_x").empty())
      KxWarnCifWithoutSymmetry(doc, symmetry);
    return;
  }
  std::vector<double> parameters;
  if (!KxReadCifCellParameters(doc, parameters)) return;
  std::vector<std::pair<std::string, std::string>> extras;
  KxReadCifExtraFields(doc, extras);
  cell = KxUnitCellInfo(name, symmetry.cellSetting, symmetry.hermannMauguin, symmetry.hall, symmetry.number,
                        parameters, symmetry.operators, std::move(extras));
  std::vector<double> m;
  if (!cell.valid || !cell.GetFracToCartMatrix(m)) return;
  if (!KxReadCifAtomSites(doc, sites.read)) return;
  if (!KxFilterCifAtomSites(sites.read, flavor, m, sites.kept, sites.removed)) return;
  // Both checks look at the kept sites, after the filters: a repeated site that merging would drop
  // is refused here as an image when it is still in the list.
  if (!KxCheckCifSiteImages(sites.kept, m) || !KxCheckCifHydrogenSites(sites.kept, m)) return;
  sites.valid = true;
  valid = true;
}

bool KxCifFileEntry::ToMol(KxMolBase& mol) const {
  std::vector<double> m;
  if (!valid || !sites.valid || !cell.GetFracToCartMatrix(m)) return false;
  mol.SetDimension(3);
  mol.SetTitle(cell.name);
  // atoms[i] belongs to sites.kept[i], and the bond matrix below uses the same indices, so the
  // loop must not skip a site.
  std::vector<KxAtomBase*> atoms;
  atoms.reserve(sites.kept.size());
  for (const KxCifFileAtomSite& site : sites.kept) {
    KxAtomBase* atom = mol.NewAtom(static_cast<unsigned>(site.atomicNum));
    atom->SetName(site.label);
    const KxVec3 xyz = KxFracToCart(m, site.frac);
    mol.SetAtomCoords(atom, xyz.data());
    atoms.push_back(atom);
  }
  const KxCifBondMatrix bonds = KxCifSiteBondMatrix(sites.kept, true, false, m);
  for (size_t i = 0; i < atoms.size(); ++i)
    for (size_t j : bonds.partners[i]) {
      // Taking only j above i gives one bond for a pair even when both sites list each other.
      if (j <= i) continue;
      KxBondBase* bond = mol.NewBond(atoms[i], atoms[j], 1);
      bond->SetIntType(1);
      bond->SetType("1");
    }
  if (!KxAssembleCifFragments(mol, m)) return false;
  return KxSetUnitCellInfoOnMol(cell, mol);
}

std::string KxSmallCifEntryName(const std::string& blockName, const std::string& fileName) {
  std::string name = blockName;
  // The size test leaves a bare "CSD_CIF_" alone instead of emptying it. "CSD_CIF_I" becomes "I"
  // and so goes on to the file name.
  if (name.size() > 8 && name.compare(0, 8, "CSD_CIF_") == 0) name.erase(0, 8);
  if (name != "I" && name != "global") return name;
  const size_t slash = fileName.find_last_of('/');
  // The directories go first, so that a dot in one does not end the name: "/d.e/x.y.cif" gives
  // "x.y.cif", then "x".
  const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  const size_t dot = base.find('.');
  if (dot == std::string::npos || dot == 0) return "";
  return base.substr(0, dot);
}

bool KxReadSmallMoleculeCIF(kxmolistream& in, KxMolBase& mol, const std::string& blockName,
                            const std::string& blockText, unsigned flavor) {
  const std::string name = KxSmallCifEntryName(blockName, in.GetFileName());
  try {
    const gemmi::cif::Document doc = KxReadCifText(blockText);
    if (!KxCifHasCell(doc)) return true;
    return KxCifFileEntry(doc, name, flavor).ToMol(mol);
  } catch (const std::runtime_error& e) {
    KxSystem::KxWarning("Failed to parse CIF file, file is potentially incomplete or corrupted: %s", e.what());
    return false;
  }
}

}  // namespace KxChem

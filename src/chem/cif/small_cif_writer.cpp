/*
 * Writes the cell, symmetry and atom positions of a molecule as one CIF data block. The cell
 * record is rebuilt from the molecule's generic data and then used to turn Cartesian coordinates
 * back into fractional ones. The whole block is put together in memory and goes out in a single
 * write, so a short write can be told by its size. Without a valid record nothing is written, and
 * the caller gets a warning and false.
 */
#include "chem/cif/small_cif_writer.h"

#include <string>

#include "chem/cif/cif_value.h"

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/model/elements.h"
#include "chem/model/mol_base.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/string_edit.h"
#include "system/string_format.h"

namespace KxChem {
namespace {

// 180 / pi: the record holds angles in radians and CIF gives them in degrees, so 1.5707963 is
// written as 90.
constexpr double kRadiansToDegrees = 57.29577951308232;

// %g keeps six significant digits, so 0.123456789 is written as 0.123457.
std::string Number(double v) { return KxSystem::KxStringPrintf("%g", v); }

// The width must be greater than the tag's length, or the value would join the tag. The longest
// tag used, _symmetry_space_group_name_H-M, has 30 characters and gets four blanks at width 34.
std::string Padded(const char* tag, size_t width) {
  std::string text = tag;
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// White space and control bytes would end a value or a line.
std::string WithoutBlanks(std::string text) {
  // Without the cast, bytes above 127 are negative where char is signed, and UTF-8 text would turn
  // into underscores.
  for (char& c : text)
    if (static_cast<unsigned char>(c) <= ' ') c = '_';
  return text;
}

// A symbol read from a file may still carry its quotes, so one that holds a quote is left as it
// is. A "?" stays bare because quoting would turn the mark for an unknown value into text.
std::string QuotedSymbol(const std::string& symbol) {
  if (symbol == "?" || symbol.find('\'') != std::string::npos) return symbol;
  return "'" + symbol + "'";
}

// A label that would not read back bare is quoted; so is one opening a CIF 2 list or table.
std::string LabelValue(const std::string& label) {
  const bool bare = KxIsBareCIFValue(label) && label[0] != '[' && label[0] != ']';
  return bare ? label : "'" + label + "'";
}

std::string Block(const KxUnitCellInfo& record, const std::string& title,
                  const std::vector<KxCifFileAtomSite>& sites) {
  std::string b = "data_" + title + "\n\n";
  b += Padded("_symmetry_cell_setting", 34) + record.cellSetting + "\n";
  b += Padded("_symmetry_space_group_name_H-M", 34) + QuotedSymbol(record.hermannMauguin) + "\n";
  b += Padded("_space_group_name_Hall", 25) + QuotedSymbol(record.hall) + "\n";
  if (record.spaceGroupNumber != 0)
    b += Padded("_symmetry_Int_Tables_number", 34) + std::to_string(record.spaceGroupNumber) + "\n";
  b += "loop_\n_symmetry_equiv_pos_site_id\n_symmetry_equiv_pos_as_xyz\n";
  const size_t count = record.symmetryOperators.size();
  // From ten operators on, numbers 1 to 9 get a leading blank to line up with 10.
  for (size_t i = 0; i < count; ++i)
    b += (count >= 10 && i < 9 ? " " : "") + std::to_string(i + 1) + " '" + record.symmetryOperators[i] + "'\n";
  b += "\n";
  static const char* const kCellTags[6] = {"_cell_length_a",   "_cell_length_b",  "_cell_length_c",
                                           "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  for (int i = 0; i < 6; ++i)
    b += Padded(kCellTags[i], 34) + Number(i < 3 ? record.cellParameters[i] : record.cellParameters[i] * kRadiansToDegrees) +
         "\n";
  b += "\n";
  // A CIF loop needs at least one value, so without atoms the block ends after the cell.
  if (sites.empty()) return b;
  b += "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
  for (size_t i = 0; i < sites.size(); ++i) {
    const KxCifFileAtomSite& s = sites[i];
    const std::string symbol = KxGetAtomicSymbol(s.atomicNum < 0 ? 0u : static_cast<unsigned>(s.atomicNum));
    // An atom without a name is labelled by symbol and position, counted from 1: a carbon in third
    // place becomes C3.
    const std::string label = s.label.empty() ? symbol + std::to_string(i + 1) : WithoutBlanks(s.label);
    b += LabelValue(label) + " " + (symbol.empty() ? "?" : symbol) + " " + Number(s.frac[0]) + " " +
         Number(s.frac[1]) + " " + Number(s.frac[2]) + "\n";
  }
  return b;
}

bool Unwritable(const kxmolostream& out, const KxMolBase& mol) {
  KxSystem::KxWarning("Unable to write %s to a %s", mol.GetTitle(), KxGetFormatName(out.GetFormat()));
  return false;
}

}  // namespace

// Coordinates are gathered into one flat list and converted in a single call; atom i then owns
// entries 3i to 3i + 2, so atom 2 takes 6, 7 and 8. The output is cleared first and stays empty
// when false is returned.
bool KxCifSitesFromMol(const KxUnitCellInfo& record, const KxMolBase& mol, std::vector<KxCifFileAtomSite>& sites) {
  sites.clear();
  if (!record.valid) return false;
  std::vector<KxAtomBase*> atoms;
  std::vector<double> cartesian;
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    double p[3];
    mol.GetAtomCoords(*it, p);
    atoms.push_back(*it);
    cartesian.insert(cartesian.end(), p, p + 3);
  }
  std::vector<double> fractional;
  if (!record.CartesianToFractional(cartesian, fractional)) return false;
  for (size_t i = 0; i < atoms.size(); ++i) {
    KxCifFileAtomSite site;
    site.label = atoms[i]->GetName();
    site.atomicNum = static_cast<int>(atoms[i]->GetAtomicNum());
    site.frac = {fractional[3 * i], fractional[3 * i + 1], fractional[3 * i + 2]};
    sites.push_back(std::move(site));
  }
  return true;
}

bool KxWriteSmallMoleculeCIFFile(kxmolostream& out, const KxMolBase& mol, unsigned flavor) {
  const KxUnitCellInfo record(mol);
  if (!record.valid) return Unwritable(out, mol);
  std::vector<KxCifFileAtomSite> sites;
  KxCifSitesFromMol(record, mol, sites);
  const std::string title = WithoutBlanks(mol.GetTitle());
  // CIF requires a name after "data_", and a title can be empty, so "molecule" takes its place.
  const std::string block = Block(record, title.empty() ? "molecule" : title, sites);
  if (out.GetStream().write(block) != block.size() || !out) return Unwritable(out, mol);
  return true;
}

}  // namespace KxChem

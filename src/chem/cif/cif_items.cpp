/*
 * Turns a parsed gemmi document into the plain values a crystal reader needs: symmetry, cell,
 * descriptive texts and atom sites. The readers fetch raw texts through KxCifItem for single items
 * and KxCifColumn for loops, then convert and check them. They differ in the blocks they consult:
 * symmetry stops at the first block that gives operators, the cell comes from the first block with
 * all six tags, descriptive texts come from every block, and atom sites only from the front one.
 * Each reader resets its output first and none keeps state, so they can be called in any order.
 */
#include "chem/cif/cif_items.h"

#include <algorithm>

#include "chem/cif/cif_number.h"
#include "chem/cif/cif_space_group_ops.h"
#include "chem/model/elements.h"
#include "system/error_handler.h"
#include "system/string_format.h"

namespace KxChem {
namespace {

using KxSystem::KxWarning;

constexpr double kDegreesToRadians = 0.017453292519943295;

// The order matters: KxReadCifCellParameters takes indices 0 to 2 as lengths and 3 to 5 as angles.
const char* const kCellTags[6] = {"_cell_length_a",   "_cell_length_b",  "_cell_length_c",
                                  "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};

const char* const kExtraFieldTags[] = {
    "_chemical_formula_moiety",   "_chemical_formula_weight",   "_chemical_name_systematic",
    "_chemical_name_common",      "_cell_volume",               "_exptl_crystal_description",
    "_diffrn_ambient_temperature", "_diffrn_special_details",    "_refine_special_details",
    "_refine_ls_R_factor_gt",     "_refine_ls_wR_factor_gt"};

// The first of the tags that the block has as a single item.
const std::string* FirstItem(const gemmi::cif::Block& block, std::initializer_list<const char*> tags) {
  for (const char* tag : tags)
    if (const std::string* value = KxCifItem(block, tag)) return value;
  return nullptr;
}

bool HasCell(const gemmi::cif::Block& block) {
  // A tag that stands in a loop does not count, because KxCifItem sees only single items; callers
  // may therefore dereference KxCifItem for these tags once this returns true.
  return std::all_of(std::begin(kCellTags), std::end(kCellTags),
                     [&block](const char* tag) { return KxCifItem(block, tag) != nullptr; });
}

// Raw CIF values keep their delimiters, so 'x, -y, z' arrives with its quotes and leaves as x, -y,
// z.
std::string WithoutQuotes(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\''), text.end());
  return text;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// One or two leading letters of a label; false for three letters or a label that does not
// begin with one.
bool ElementFromLabel(const std::string& label, std::string& element) {
  if (label.empty() || !IsLetter(label[0])) return false;
  // Counting stops at the third letter, which is enough to reject the label: "Cl12" gives "Cl",
  // "C1A" gives "C", and "CAB" fails.
  size_t letters = 1;
  while (letters < label.size() && letters < 3 && IsLetter(label[letters])) ++letters;
  if (letters == 3) return false;
  element = label.substr(0, letters);
  return true;
}

}  // namespace

// The pointer refers to the text inside the block, so it is good only while the document lives and
// is not changed.
const std::string* KxCifItem(const gemmi::cif::Block& block, const std::string& tag) {
  const gemmi::cif::Pair* pair = block.find_pair(tag);
  return pair ? &(*pair)[1] : nullptr;
}

std::vector<std::string> KxCifColumn(const gemmi::cif::Block& block, const std::string& tag) {
  // gemmi's column lookup is not const, though it changes nothing.
  gemmi::cif::Column column = const_cast<gemmi::cif::Block&>(block).find_values(tag);
  std::vector<std::string> values;
  // No item means that the tag is neither in a loop nor a single item; the empty result is how
  // callers detect a missing column.
  if (!column.item()) return values;
  const int length = column.length();
  values.reserve(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) values.push_back(column[i]);
  return values;
}

bool KxCifHasCell(const gemmi::cif::Document& doc) {
  return std::any_of(doc.blocks.begin(), doc.blocks.end(), HasCell);
}

bool KxReadCifSymmetry(const gemmi::cif::Document& doc, KxCifSymmetry& symmetry) {
  symmetry = KxCifSymmetry();
  for (const gemmi::cif::Block& block : doc.blocks) {
    // An absent tag leaves the value from an earlier block, or the initial "?", in place. Within
    // one block the first tag of the list wins.
    if (const std::string* v = FirstItem(block, {"_symmetry_cell_setting", "_space_group_crystal_system"}))
      symmetry.cellSetting = *v;
    if (const std::string* v = FirstItem(block, {"_symmetry_space_group_name_H-M", "_space_group_name_H-M_alt"}))
      symmetry.hermannMauguin = *v;
    if (const std::string* v = KxCifItem(block, "_space_group_name_Hall")) symmetry.hall = *v;
    if (const std::string* v = FirstItem(block, {"_symmetry_Int_Tables_number", "_symmetry_int_tables_number",
                                                 "_space_group_IT_number"}))
      if (!v->empty()) symmetry.number = KxLeadingCifInteger(*v);
    std::vector<std::string> ops = KxCifColumn(block, "_symmetry_equiv_pos_as_xyz");
    // The second tag is asked only when the first gives no rows, so a file that carries both lists
    // does not get its operators twice.
    if (ops.empty()) ops = KxCifColumn(block, "_space_group_symop_operation_xyz");
    for (std::string& op : ops) symmetry.operators.push_back(WithoutQuotes(std::move(op)));
    // Stopping here keeps the names and number of later blocks from overwriting those that came
    // with these operators.
    if (!symmetry.operators.empty()) return true;
  }
  // Many files name the group and list no operators: the group's own operators stand for them.
  // The cell angles tell a rhombohedral setting from a hexagonal one ("R 3").
  double alpha = 0, gamma = 0;
  for (const gemmi::cif::Block& block : doc.blocks)
    if (HasCell(block)) {
      // If either angle cannot be read, both go back to 0, so a half-read pair never reaches the
      // lookup; a document without a cell passes the same zeros.
      if (!KxParseCifNumber(*KxCifItem(block, "_cell_angle_alpha"), alpha) ||
          !KxParseCifNumber(*KxCifItem(block, "_cell_angle_gamma"), gamma))
        alpha = gamma = 0;
      break;
    }
  return KxSpaceGroupOperators(symmetry.hall, symmetry.hermannMauguin, alpha, gamma, symmetry.operators);
}

void KxWarnCifWithoutSymmetry(const gemmi::cif::Document& doc, const KxCifSymmetry& symmetry) {
  const std::string block = doc.blocks.empty() ? std::string() : doc.blocks.front().name;
  // "?" is the initial value of both symbols as well as CIF's mark for an unknown value, so this
  // covers absent and unknown names alike.
  if (symmetry.hall == "?" && symmetry.hermannMauguin == "?")
    KxWarning("CIF block %s lists no symmetry operators and names no space group: it is not read.", block.c_str());
  else
    KxWarning("CIF block %s lists no symmetry operators, and its space group (%s%s%s) is not one gemmi's table "
              "knows: it is not read.",
              block.c_str(), symmetry.hermannMauguin.c_str(), symmetry.hall == "?" ? "" : ", Hall ",
              symmetry.hall == "?" ? "" : symmetry.hall.c_str());
}

bool KxReadCifCellParameters(const gemmi::cif::Document& doc, std::vector<double>& cell) {
  cell.clear();
  const gemmi::cif::Block* block = nullptr;
  for (const gemmi::cif::Block& b : doc.blocks)
    if (HasCell(b)) {
      block = &b;
      break;
    }
  // No message here, unlike the failures below. The output is assigned only at the very end, so it
  // is empty after any failure.
  if (!block) return false;
  double v[6];
  for (int i = 0; i < 6; ++i) {
    const std::string& text = *KxCifItem(*block, kCellTags[i]);
    if (!KxParseCifNumber(text, v[i])) {
      KxWarning("bad %s string: %s", kCellTags[i], text.c_str());
      return false;
    }
    // Runs once the third length is in, before any angle is parsed. The negated form also rejects
    // a NaN, which would slip through a test for v < 0.
    if (i == 2 && !(v[0] >= 0 && v[1] >= 0 && v[2] >= 0)) {
      KxWarning("unit cell sides a,b,c (%f %f %f) are out of range", v[0], v[1], v[2]);
      return false;
    }
  }
  const char* const names[3] = {"alpha", "beta", "gamma"};
  // The limits are in degrees, both ends included, so this has to come before the conversion to
  // radians, where 90 becomes about 1.5708.
  for (int i = 0; i < 3; ++i)
    if (!(v[3 + i] >= 0 && v[3 + i] <= 180)) {
      KxWarning("unit cell angle %s ( %f ) out of range", names[i], v[3 + i]);
      return false;
    }
  cell = {v[0], v[1], v[2], v[3] * kDegreesToRadians, v[4] * kDegreesToRadians, v[5] * kDegreesToRadians};
  return true;
}

void KxReadCifExtraFields(const gemmi::cif::Document& doc, std::vector<std::pair<std::string, std::string>>& fields) {
  fields.clear();
  // Nothing is merged: a tag present in two blocks gives two pairs with the same name.
  for (const gemmi::cif::Block& block : doc.blocks)
    for (const char* tag : kExtraFieldTags)
      if (const std::string* v = KxCifItem(block, tag)) {
        std::string value = *v;
        if (!value.empty() && value.back() == '\n') value.pop_back();
        fields.emplace_back(tag, std::move(value));
      }
}

bool KxReadCifAtomSites(const gemmi::cif::Document& doc, std::vector<KxCifFileAtomSite>& sites) {
  sites.clear();
  // A document without blocks counts as having no sites, not as a failure.
  if (doc.blocks.empty()) return true;
  const gemmi::cif::Block& block = doc.blocks.front();
  const std::vector<std::string> labels = KxCifColumn(block, "_atom_site_label");
  const std::vector<std::string> coords[3] = {KxCifColumn(block, "_atom_site_fract_x"),
                                              KxCifColumn(block, "_atom_site_fract_y"),
                                              KxCifColumn(block, "_atom_site_fract_z")};
  // The label count sets the row count. An absent column has size 0, so a block with no site
  // columns at all passes with n = 0, while one with labels but no y column fails.
  const size_t n = labels.size();
  if (coords[0].size() != n || coords[1].size() != n || coords[2].size() != n) {
    KxWarning("num atom site essentialfields not matching!");
    return false;
  }
  // Coordinates, elements and occupancy texts are all converted before the first site is stored,
  // so a failure in those steps leaves sites empty.
  std::vector<KxVec3> frac(n);
  const char axes[3] = {'X', 'Y', 'Z'};
  for (int axis = 0; axis < 3; ++axis)
    for (size_t i = 0; i < n; ++i)
      if (!KxParseCifNumber(coords[axis][i], frac[i][axis])) {
        KxWarning("Bad Fractional %c Coords: %s", axes[axis], coords[axis][i].c_str());
        return false;
      }
  std::vector<std::string> elements = KxCifColumn(block, "_atom_site_type_symbol");
  // The type symbols are used only when there is one per row; otherwise all elements come from the
  // labels, and a single label without an element fails the whole read.
  if (elements.size() != n) {
    elements.assign(n, std::string());
    for (size_t i = 0; i < n; ++i)
      if (!ElementFromLabel(labels[i], elements[i])) {
        KxWarning("can't convert label %s to atom element", labels[i].c_str());
        return false;
      }
  }
  // Sites count as fully occupied when the occupancy column is absent or does not have one value
  // per row.
  std::vector<double> occupancy(n, 1.0);
  const std::vector<std::string> occupancyTexts = KxCifColumn(block, "_atom_site_occupancy");
  if (occupancyTexts.size() == n)
    for (size_t i = 0; i < n; ++i)
      if (!KxParseCifNumber(occupancyTexts[i], occupancy[i])) {
        KxWarning("Bad _atom_site_occupancy string: %s", occupancyTexts[i].c_str());
        return false;
      }
  sites.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    KxCifFileAtomSite site;
    site.label = labels[i];
    site.atomicNum = static_cast<int>(KxGetAtomicNum(elements[i].c_str()));
    site.frac = frac[i];
    // Tested after label, element and position are filled in, since the warning prints the site. 0
    // and 1 are accepted, and the negated form rejects a NaN.
    if (!(occupancy[i] >= 0 && occupancy[i] <= 1)) {
      KxWarning("unable to correctly handle an occupancy!-- not a fraction");
      KxWarning("occupancy for site " + site.ToString() + " given as " +
                KxSystem::KxStringPrintf("%g", occupancy[i]));
      // Earlier rows are already stored by now; clearing them keeps a caller from seeing a partial
      // list.
      sites.clear();
      return false;
    }
    site.occupancy = occupancy[i];
    sites.push_back(std::move(site));
  }
  return true;
}

}  // namespace KxChem

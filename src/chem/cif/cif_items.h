// Internal: the items of a small-molecule CIF document that the reader takes, looked up through
// gemmi (tags without regard to case, values as their raw texts, quotes kept). Only the
// sources of this folder include it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gemmi/cifdoc.hpp>

#include "chem/cif/cif_atom_site.h"

namespace KxChem {

// The document of a CIF text, its source named "string"; throws a std::runtime_error with
// gemmi's message for a syntax error, a tag without value or a duplicate tag or block.
gemmi::cif::Document KxReadCifText(const std::string& text);
// The same, with the loops of "_atom_site." and "_atom_site_anisotrop." holding their tags and
// no values (a wrong number of values still fails): for a writer that replaces them.
gemmi::cif::Document KxReadCifTextWithoutAtomSites(const std::string& text);
// The values of one loop of a document's first block (its item at index item, left with its
// tags and no values) as views into the text read, row after row.
struct KxCifLoopViews {
  size_t item;
  std::vector<std::string_view> values;
};
// The same, for a reader of atom sites: each loop of the first block whose tags all belong to
// "_atom_site." or all to "_atom_site_anisotrop." is one entry of sites, its values views that
// stay valid while text is neither changed nor destroyed. A reader that takes a few columns
// of many thousand rows then neither copies nor frees a string per value.
gemmi::cif::Document KxReadCifTextWithSiteViews(const std::string& text, std::vector<KxCifLoopViews>& sites);
// A single item (a tag and value outside a loop), or null.
const std::string* KxCifItem(const gemmi::cif::Block& block, const std::string& tag);
// The values of a tag in a loop, or of a single item as one row; empty when absent.
std::vector<std::string> KxCifColumn(const gemmi::cif::Block& block, const std::string& tag);

// True when some block has all six cell items as single items.
bool KxCifHasCell(const gemmi::cif::Document& doc);

struct KxCifSymmetry {
  std::string cellSetting = "?";
  std::string hermannMauguin = "?";
  std::string hall = "?";
  int number = 0;
  std::vector<std::string> operators;  // every "'" removed
};

// The blocks in order, later ones overwriting what they give, until one gives operators; when
// none does, the operators of the space group the symbols name (gemmi's table), else false
// (without a message).
bool KxReadCifSymmetry(const gemmi::cif::Document& doc, KxCifSymmetry& symmetry);
// Says that an entry with atom sites is not read for want of symmetry: no operators and no
// space group that gemmi's table knows.
void KxWarnCifWithoutSymmetry(const gemmi::cif::Document& doc, const KxCifSymmetry& symmetry);
// The six parameters of the first block that has them all, angles in radians; false with a
// warning for a bad number, a negative length or an angle outside 0 to 180 degrees.
bool KxReadCifCellParameters(const gemmi::cif::Document& doc, std::vector<double>& cell);
// The eleven descriptive items of every block, in block and then list order.
void KxReadCifExtraFields(const gemmi::cif::Document& doc, std::vector<std::pair<std::string, std::string>>& fields);
// The atom sites of the first block in row order; false with a warning for columns of unequal
// length, bad numbers, labels without an element, and occupancies outside 0 to 1.
bool KxReadCifAtomSites(const gemmi::cif::Document& doc, std::vector<KxCifFileAtomSite>& sites);

}  // namespace KxChem

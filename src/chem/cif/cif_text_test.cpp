#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "chem/cif/cif_items.h"

namespace KxChem {
namespace cif_text_test {

namespace cif = gemmi::cif;

// What the writer's reading of a stored block must give: the full reading with the atom-site
// loops' values dropped, every other item and every line number as they are; or the same error.
std::string Describe(const cif::Document& doc, bool dropSiteValues) {
  std::string out;
  for (const cif::Block& block : doc.blocks) {
    out += "block " + block.name + "\n";
    for (const cif::Item& item : block.items) {
      out += std::to_string(item.line_number) + " ";
      if (item.type == cif::ItemType::Pair) {
        out += "pair " + item.pair[0] + " = " + item.pair[1] + "\n";
      } else if (item.type == cif::ItemType::Loop) {
        const std::string& first = item.loop.tags.front();
        const bool site = first.compare(0, 11, "_atom_site.") == 0 || first.compare(0, 21, "_atom_site_anisotrop.") == 0;
        out += "loop";
        for (const std::string& tag : item.loop.tags) out += " " + tag;
        out += " :";
        if (!(site && dropSiteValues))
          for (const std::string& value : item.loop.values) out += " [" + value + "]";
        out += "\n";
      } else {
        out += "other\n";
      }
    }
  }
  return out;
}

template <class Read>
std::string Outcome(Read read, const std::string& text, bool dropSiteValues) {
  try {
    return Describe(read(text), dropSiteValues);
  } catch (const std::exception& e) {
    return std::string("error: ") + e.what();
  }
}

TEST(KxReadCifTextWithoutAtomSites, AgreesWithTheFullReadingOutsideTheSiteValues) {
  const std::string head = "data_x\n_entry.id x\nloop_\n_atom_site.id\n_atom_site.label_atom_id\n";
  const std::vector<std::string> texts = {
      // Plain values, then an anisotropic loop and an item after both.
      head + "1 N\n2 CA\n3 \"O5'\"\n4 'O''\n" +
          "loop_\n_atom_site_anisotrop.id\n_atom_site_anisotrop.U11\n1 0.1\n2 0.2\n_cell.length_a 10\n",
      // Quotes that close only before white space, tabs, CRLF line ends, comments between rows.
      head + "1 'a'b'\n2\t\"x\"y\"\r\n# a comment\n3 C#4\n4 ? # trailing\n5 .\n_other.item v\n",
      // A text field, a value of other bytes and one starting with '$' among the values.
      head + "1 N\n2\n;text\nfield\n;\n3 \xC3\xA9t\xC3\xA9\n4 $x\n5 O\nloop_\n_b.c\n1\n",
      // Values up to the end of the text, unquoted and quoted.
      head + "1 N\n2 O",
      head + "1 N\n2 'O'",
      // The loop ended by a keyword, another block, a loop, a comment before a tag.
      head + "1 N\n2 O\nstop_\n_later.item 1\n",
      head + "1 N\n2 O\ndata_y\n_entry.id y\n",
      head + "1 N\n2 O\n#\n_later.item 1\n",
      head + "1 N\n2 O\ndata_x9 5\n",
      // Failures: a value too many, an unterminated quote, an unterminated text field, a value
      // glued to its closing quote at the end of a line.
      head + "1 N\n2 O\n3\n_later.item 1\n",
      head + "1 N\n2 'O\n3 C\n",
      head + "1 N\n2\n;never closed\n",
      head + "1 N\n2 'O'x\n",
  };
  for (const std::string& text : texts) {
    const std::string expected = Outcome(KxReadCifText, text, true);
    EXPECT_EQ(Outcome(KxReadCifTextWithoutAtomSites, text, false), expected) << text;
  }
  // The cases above fail where they should, so that the comparison is not of two empty readings.
  EXPECT_NE(Outcome(KxReadCifText, texts[9], true).find("Wrong number of values in the loop"), std::string::npos);
  EXPECT_NE(Outcome(KxReadCifText, texts[0], false).find("[\"O5'\"]"), std::string::npos);
}

}  // namespace cif_text_test
}  // namespace KxChem

/*
 * Runs small categories through their edits and compares the flat token list afterwards, so that
 * the order of the cells and the quoting are checked together. Refused edits run inside
 * MessagesOf, which ties the false result to the exact text of the message. Steps within a test
 * build on one another: a later expectation holds only if the earlier edits took effect and the
 * refused ones left the category as it was.
 */
#include "chem/cif/cif_category.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/cif/cif_test_messages.h"

namespace KxChem {
namespace {

using Strings = std::vector<std::string>;

// "_entity." with ids and types in rows.
KxCIFCategory Entities(const Strings& ids) {
  // Both items go in while there is at most one row, so each adds a single value; every later row
  // must then bring two. The list needs at least one id, since ids[0] is read unchecked.
  KxCIFCategory c("_entity.");
  c.AddItem("id", ids[0]);
  c.AddItem("_entity.type", "polymer");
  for (size_t r = 1; r < ids.size(); ++r) c.AddRow({ids[r], "water"});
  return c;
}

TEST(KxCIFCategory, ItemsAndColumns) {
  KxCIFCategory c("_entity.", "_entity.id", "1");
  EXPECT_EQ(c.GetName(), "_entity.");
  EXPECT_EQ(c.GetAttributes(), Strings{"id"});
  EXPECT_TRUE(c.AddItem("pdbx_description", "a b"));
  EXPECT_EQ(c.GetAllValues(), (Strings{"1", "'a b'"}));
  EXPECT_FALSE(c.AddItem("_entity.id", "2"));  // exists
  EXPECT_FALSE(c.AddItem("a.b", "2"));
  EXPECT_EQ(c.NumRows(), 1u);
  EXPECT_FALSE(c.IsLoop());

  // On a loop an item is a column with one copy per row.
  EXPECT_TRUE(c.AddRow({"2", "water"}));
  EXPECT_TRUE(c.IsLoop());
  EXPECT_TRUE(c.AddItem("type", "?"));
  // Values lie row by row, so the new column lands at the end of each row, at indices 2 and 5, and
  // not as a block at the end.
  EXPECT_EQ(c.GetAllValues(), (Strings{"1", "'a b'", "?", "2", "water", "?"}));
  EXPECT_TRUE(c.AddColumn("_entity.src", {"man", "nat"}));
  EXPECT_EQ(c.GetValues("src", true), (Strings{"man", "nat"}));

  const std::string wrongCount = MessagesOf([&] { EXPECT_FALSE(c.AddColumn("extra", {"x"})); });
  EXPECT_EQ(wrongCount,
            "Warning: When adding data item extra, number of input values does not match the size of the existing "
            "data.\n");
  KxCIFCategory empty("_x.");
  // An attribute without a row would break consistency, so even a column whose zero values match
  // the zero rows is refused; only the presence of a message is checked, not its text.
  EXPECT_NE(MessagesOf([&] { EXPECT_FALSE(empty.AddColumn("a", {})); }), "");
  EXPECT_TRUE(c.IsValid());
  EXPECT_EQ(c.GetAttributes(), (Strings{"id", "pdbx_description", "type", "src"}));

  EXPECT_TRUE(c.RemoveAttribute("pdbx_description"));
  EXPECT_FALSE(c.RemoveAttribute("pdbx_description"));
  // Removal takes index 1 out of each row of four, leaving three tokens per row.
  EXPECT_EQ(c.GetAllValues(), (Strings{"1", "?", "man", "2", "?", "nat"}));
}

TEST(KxCIFCategory, InvalidContentEmptiesTheCategory) {
  KxCIFCategory bad;
  // The assignment happens inside the lambda so that the constructor's warning is captured while
  // the object stays available for the checks below.
  const std::string messages = MessagesOf([&] { bad = KxCIFCategory("_x.", "a.b", "1"); });
  EXPECT_EQ(messages, "Warning: Invalid content for CIF metadata for _x., skipping\n");
  EXPECT_EQ(bad.GetName(), "");
  EXPECT_TRUE(bad.GetAttributes().empty());
  EXPECT_TRUE(bad.GetAllValues().empty());
  EXPECT_TRUE(bad.IsValid());  // neither attributes nor values
}

TEST(KxCIFCategory, RowsRefusedWithTheirMessages) {
  KxCIFCategory c = Entities({"1", "2"});
  const Strings before = c.GetAllValues();
  EXPECT_EQ(MessagesOf([&] { EXPECT_FALSE(c.AddRow({"3", "x", "y"})); }),
            "Warning: Number of row values do not match number of attributes (2).\n");
  EXPECT_EQ(MessagesOf([&] { EXPECT_FALSE(c.SetItem("id", "9")); }),
            "Warning: Edit to Loop data for _entity.id without row value.\n");
  EXPECT_EQ(MessagesOf([&] { EXPECT_TRUE(c.GetValues("nothing", false).empty()); }),
            "Debug: Attribute nothing formatted incorrectly or does not exist.\n");
  EXPECT_EQ(c.GetAllValues(), before);
}

TEST(KxCIFCategory, SingleItemsAndLoopCells) {
  KxCIFCategory c("_entry.", "id", "1ABC");
  EXPECT_TRUE(c.SetItem("id", "my entry"));
  EXPECT_EQ(c.GetValues("id", true), Strings{"'my entry'"});
  EXPECT_EQ(c.GetValues("id", false), Strings{"my entry"});
  EXPECT_TRUE(c.SetItem("new", "x"));
  EXPECT_EQ(c.GetAttributes(), (Strings{"id", "new"}));

  // A cell beyond the last row adds rows of fill, and a missing column first.
  KxCIFCategory loop("_struct_asym.", "id", "A");
  EXPECT_TRUE(loop.SetLoopValue("entity_id", 2, "3", "?"));
  // Rows count from 0: the new column makes the row A ?, two rows of fill follow, and the last
  // cell then takes the 3.
  EXPECT_EQ(loop.GetAllValues(), (Strings{"A", "?", "?", "?", "?", "3"}));
  EXPECT_FALSE(loop.SetLoopValue("a.b", 0, "x", "?"));
  KxCIFCategory none("_none.");
  EXPECT_TRUE(none.SetLoopValue("id", 1, "2", "."));
  EXPECT_EQ(none.GetAllValues(), (Strings{".", "2"}));
}

TEST(KxCIFCategory, SortRowsByLeadingNumbers) {
  struct Case {
    Strings ids, sorted;
  };
  // The order is by numeric value, not by text: 10 follows 2, and 3x counts as 3, behind 2.5.
  const Case cases[] = {
      {{"2", "1", "10"}, {"1", "2", "10"}},
      {{"1", "2", "A"}, {"1", "2", "A"}},  // the letter's key is rows + 1: already ascending
      {{"A", "1"}, {"1", "A"}},
      {{"B", "A"}, {"B", "A"}},  // no number at all
      {{"3x", "2.5", "-1"}, {"-1", "2.5", "3x"}},
      {{"nan", "1e99", "2", "1"}, {"1", "2", "nan", "1e99"}},  // neither is a 32-bit float
  };
  for (const Case& k : cases) {
    KxCIFCategory c = Entities(k.ids);
    c.SortRowsBy("id");
    EXPECT_EQ(c.GetValues("id", false), k.sorted) << k.ids[0];
  }

  // The other columns move with their rows, text fields keeping their line breaks.
  KxCIFCategory c = Entities({"2", "1"});
  // The line break turns the value into a text field, still one token, so it travels with id 2
  // from the first row to the second.
  c.SetValue("type", 0, "line one\nline two");
  c.SortRowsBy("id");
  EXPECT_EQ(c.GetAllValues(), (Strings{"1", "water", "2", ";line one\nline two\n;"}));
}

}  // namespace
}  // namespace KxChem

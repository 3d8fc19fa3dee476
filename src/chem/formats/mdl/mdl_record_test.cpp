/*
 * Checks where the record reader begins and ends a record and what it keeps of the header lines
 * and data items. The tests join small molfile pieces into one text, pass it to ReadMDLText and
 * compare the molecules, titles, data pairs and collected messages; the last test runs the '$'
 * line skipper directly on a stream. A second record often follows the one under test, because its
 * title shows where the reader stopped after the first.
 */
#include "chem/formats/mdl/mdl_record.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "chem/formats/mdl/mdl_test_util.h"
#include "chem/model/comments.h"
#include "platform/memory_stream.h"
#include "system/tag_data.h"

namespace KxChemTest {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The pairs go into a vector, not a map, so the order of the items and any repeated names count in
// the comparison.
Pairs SDData(const KxMolBase& mol) {
  Pairs out;
  for (KxSystem::KxIter<KxSDDataPair> it(KxGetSDDataPairs(mol)); it; ++it) out.emplace_back(it->name, it->value);
  return out;
}

// The text carries no "$$$$" line: callers append data items, the record end or the next record
// themselves.
std::string Water(const char* title = "water") {
  return MolFile({{0, 0, 0, "O"}, {0.96, 0, 0, "H"}, {-0.24, 0.93, 0, "H"}}, {MDLBondLine(1, 2, 1), MDLBondLine(1, 3, 1)},
                 {}, title);
}

// The counts line and what follows it.
std::string Table(const std::string& molfile) {
  // Three rounds step over the title, program and comment lines. The text must hold three line
  // breaks: a failed find gives npos, and npos + 1 wraps to 0, the start of the text.
  size_t at = 0;
  for (int i = 0; i < 3; ++i) at = molfile.find('\n', at) + 1;
  return molfile.substr(at);
}

TEST(MDLRecord, SDRecordsWithDataItems) {
  const std::string text = Water("one") + "> <a>\n1\n\n>  3 <b c> remark\nx\ny\n\n$$$$\n" + Water("two") +
                           "> <a>\n\n> <<in>> >\n2\n\n$$$$\n";
  ReadResult r = ReadMDLText(text);
  // Must be an ASSERT, since the lines below index the vector.
  ASSERT_EQ(r.mols.size(), 2u) << r.messages;
  EXPECT_STREQ(r.mols[0]->GetTitle(), "one");
  // The name is what lies between the first '<' and the last '>' of the header line, so the "3"
  // and "remark" around it are dropped.
  EXPECT_EQ(SDData(*r.mols[0]), (Pairs{{"a", "1"}, {"b c", "x\ny"}}));
  // An empty first value line ends the item at once with an empty value. In "> <<in>> >" the first
  // '<' is at 2 and the last '>' at 9, which leaves the six characters "<in>> ".
  EXPECT_EQ(SDData(*r.mols[1]), (Pairs{{"a", ""}, {"<in>> ", "2"}}));
  EXPECT_EQ(r.messages, "");
}

TEST(MDLRecord, SDItemValues) {
  struct Case {
    const char* items;  // after "M  END"
    Pairs pairs;
  } cases[] = {
      // A blank line inside a value: the text after it goes on unless it starts with '>' or '$'.
      {"> <a>\nx\n\n\ny\n\n$$$$\n", {{"a", "x\ny"}}},
      {"> <a>\nx\n\n> <b>\nz\n\n$$$$\n", {{"a", "x"}, {"b", "z"}}},
      // '>' and '$' lines right after a value line are value text.
      {"> <a>\nx\n>y\n$z\n\n$$$$\n", {{"a", "x\n>y\n$z"}}},
      // "$$$$" ends the item and the record even without a blank line before it.
      {"> <a>\nx\n$$$$\n", {{"a", "x"}}},
      {"> <a>\n$$$$\n", {{"a", ""}}},
      // No '<', or no '>' after it: the item is dropped.
      {"> a\nx\n\n> <b\ny\n\n$$$$\n", {}},
  };
  for (const Case& c : cases) {
    ReadResult r = ReadMDLText(Water() + c.items + Water("after") + "$$$$\n");
    ASSERT_GE(r.mols.size(), 1u) << c.items;
    EXPECT_EQ(SDData(*r.mols[0]), c.pairs) << c.items;
    if (std::string(c.items).find("$$$$") != std::string::npos) {
      // The second title shows that the item took no line beyond "$$$$".
      ASSERT_EQ(r.mols.size(), 2u) << c.items;
      EXPECT_STREQ(r.mols[1]->GetTitle(), "after") << c.items;
    }
  }
}

TEST(MDLRecord, ItemCutOffByTheEndOfInput) {
  ReadResult r = ReadMDLText(Water() + "> <a>\n1\n\n> <b>\nx");
  ASSERT_EQ(r.mols.size(), 1u);
  // Item b meets the end of input before anything closes it, so it is never added. The molecule
  // stays, because the result of reading the tail does not decide whether the record was read.
  EXPECT_EQ(SDData(*r.mols[0]), (Pairs{{"a", "1"}}));
}

TEST(MDLRecord, HeaderLines) {
  // Title trimmed, comment kept as it stands, dimension from the program line.
  ReadResult r = ReadMDLText("  spaced title \t\n  kx      01012600003D\n  a comment  \n" + Table(Water()));
  ASSERT_EQ(r.mols.size(), 1u) << r.messages;
  EXPECT_STREQ(r.mols[0]->GetTitle(), "spaced title");
  EXPECT_STREQ(KxGetMolComment(*r.mols[0]), "  a comment  ");
  EXPECT_EQ(r.mols[0]->GetDimension(), 3u);  // though every z is 0

  // A TAB in the program line stands for eight characters in the dimension column.
  ReadResult tab = ReadMDLText("t\nx\t\t   2D\n\n" + MDLCountsLine(1, 0) + "\n" + MDLAtomLine({0, 0, 0, "C"}) + "\nM  END\n");
  // One letter, two TABs of eight and three blanks make 20 characters, which puts the '2' at index
  // 20, where the reader looks.
  ASSERT_EQ(tab.mols.size(), 1u);
  EXPECT_EQ(tab.mols[0]->GetDimension(), 2u);  // column 21 counts each TAB as eight

  // Missing title line: the program line comes first and the counts line third.
  ReadResult missing = ReadMDLText("  -ISIS-  01010012082D\n\n" + MDLCountsLine(1, 0) + "\n" +
                                   MDLAtomLine({1, 1, 0, "N"}) + "\nM  END\n$$$$\n");
  ASSERT_EQ(missing.mols.size(), 1u) << missing.messages;
  // The line taken as the title stays the title, though the dimension is also read from it.
  EXPECT_STREQ(missing.mols[0]->GetTitle(), "-ISIS-  01010012082D");
  EXPECT_EQ(missing.mols[0]->GetDimension(), 2u);
  // The header reader has already consumed the counts line and hands it on; reading another one
  // would swallow the atom line.
  EXPECT_EQ(Atoms(*missing.mols[0])[0]->GetAtomicNum(), 7u);

  std::string longTitle(85, 'x');
  ReadResult warned = ReadMDLText(longTitle + "\n\n" + std::string(81, 'c') + "\n" + MDLCountsLine(1, 0) + "\n" +
                                  MDLAtomLine({0, 0, 0, "C"}) + "\nM  END\n");
  // Both texts are over the limit of 80, with 85 and 81 characters. The comment warning names the
  // record by its title, not by the comment.
  EXPECT_EQ(warned.messages, "Warning: title line exceeds 80 characters: " + longTitle +
                                 "\nWarning: comment line exceeds 80 characters: " + longTitle + "\n");
}

TEST(MDLRecord, TitleOnlyRecordsAndMissingRecordEnds) {
  ReadResult r = ReadMDLText("lonely\n$$$$\n" + Water("real") + "$$$$\n");
  // A "$$$$" in place of the program line makes the reader clear the title and start again with
  // the next line, so "lonely" yields neither a molecule nor a failure.
  ASSERT_EQ(r.mols.size(), 1u);
  EXPECT_STREQ(r.mols[0]->GetTitle(), "real");
  // Without "$$$$" the next record's title line ends the tail and starts the next record.
  ReadResult joined = ReadMDLText(Water("first") + Water("second") + "$$$$\n");
  ASSERT_EQ(joined.mols.size(), 2u);
  EXPECT_STREQ(joined.mols[1]->GetTitle(), "second");
}

TEST(MDLRecord, V3000TablesAreReadAndDamagedOnesSkipped) {
  // "V3000" must start at index 34 of the counts line to select the V3000 reader, so the blanks in
  // it matter.
  const std::string v3000 =
      "v3\n\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\nM  V30 COUNTS 1 0 0 0 0\n"
      "M  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0\nM  V30 END ATOM\nM  V30 END CTAB\nM  END\n> <k>\nv\n\n$$$$\n";
  // COUNTS has four numbers here against five above. The table fails, and the reader skips past
  // "$$$$" so that the next record starts at its title.
  const std::string damaged =
      "bad\n\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\nM  V30 COUNTS 1 0 0 0\n"
      "M  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0\nM  V30 END ATOM\nM  V30 END CTAB\nM  END\n$$$$\n";
  ReadResult r = ReadMDLText(v3000 + damaged + Water("after") + "$$$$\n");
  ASSERT_EQ(r.mols.size(), 2u);
  EXPECT_STREQ(r.mols[0]->GetTitle(), "v3");
  EXPECT_EQ(r.mols[0]->NumAtoms(), 1u);
  EXPECT_STREQ(r.mols[1]->GetTitle(), "after");
  EXPECT_EQ(r.messages,
            "Warning: Invalid V3000 connection table count line!\n"
            "Warning: Error reading molecule \"bad\" in MDL SDF format.\n");
}

TEST(MDLRecord, RDFAndRgroupWrappers) {
  // The "$MFMT" that ends the data fields of the first record is consumed with them, so the second
  // record starts directly at its title line. The fields of the second run to the end of input,
  // which does not fail it.
  const std::string rdf = "$RDFILE 1\n$DATM    2026-01-01\n$MFMT $MIREG 1\n" + Water("first") +
                          "$DTYPE NAME\n$DATUM the first\n$DTYPE MULTI\n$DATUM line one\nline two\n$MFMT $MIREG 2\n" +
                          Water("second") + "$DTYPE NAME\n$DATUM the second\n";
  ReadResult r = ReadMDLText(rdf, KxFormat::RDF);
  ASSERT_EQ(r.mols.size(), 2u) << r.messages;
  EXPECT_STREQ(r.mols[0]->GetTitle(), "first");
  EXPECT_STREQ(r.mols[1]->GetTitle(), "second");
  EXPECT_EQ(r.messages, "");

  // The "$HDR" part supplies the three header lines, so only the table part of the molfile follows
  // "$CTAB".
  const std::string rgroup = "$MDL  REV  1\n$MOL\n$HDR\nrg\n  kx      01012600002D\n\n$END HDR\n$CTAB\n" +
                             Table(Water()) + "$END CTAB\n$RGP\n  1\n$CTAB\n" + Table(Water()) +
                             "$END CTAB\n$END RGP\n$END MOL\n";
  ReadResult rg = ReadMDLText(rgroup, KxFormat::MDL);
  ASSERT_EQ(rg.mols.size(), 1u) << rg.messages;
  EXPECT_STREQ(rg.mols[0]->GetTitle(), "rg");
  // Three atoms, not six: the table inside "$RGP" is skipped up to "$END MOL".
  EXPECT_EQ(rg.mols[0]->NumAtoms(), 3u);
  EXPECT_EQ(rg.messages, "Warning: Unsupported Rgroup definitions ignored\n");
}

TEST(MDLRecord, SkipDollarLines) {
  struct Case {
    const char* text;
    bool known;
    const char* rest;  // the first line left
  } cases[] = {
      {"$DATM x\n$FOO\nnext\n", true, "next"},
      {"$FOO\nnext\n", false, "next"},
      {"$RXN\nnext\n", true, "next"},
      {"$RGP\n$CTAB\n$END RGP\n$FOO\nnext\n", true, "next"},
      {"$RGP\nx\n$$$$\nnext\n", true, "next"},
      {"no dollar\n", false, "no dollar"},
  };
  for (const Case& c : cases) {
    KxPlatform::kxisstream in;
    ASSERT_TRUE(in.open(std::string(c.text)));
    // The "$RGP" cases warn; the captured text is dropped, as only the result and the stream
    // position are compared.
    testing::internal::CaptureStderr();
    EXPECT_EQ(KxSkipMDLDollarLines(in), c.known) << c.text;
    testing::internal::GetCapturedStderr();
    std::string rest;
    in.getline(rest);
    EXPECT_EQ(rest, c.rest) << c.text;
  }
}

}  // namespace
}  // namespace KxChemTest

// The CSV molecule format: header detection and generation, fields, the "|" form of multi-line
// values both ways, titles, SD items by column, and round trips of CXSMILES texts.
#include "chem/formats/csv/csv_format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>
#include <unistd.h>

#include "chem/formats/csv/csv_fields.h"
#include "chem/io/format.h"
#include "chem/io/mol_database.h"
#include "chem/io/mol_stream.h"
#include "chem/io/notation_writers.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/mol_handles.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"

namespace KxChem {
namespace {

using Strings = std::vector<std::string>;

// "name=value" for every SD data pair.
Strings SDItems(const KxMolBase& mol) {
  Strings out;
  // Pairs keep the molecule's own order and repeated names stay apart, so a compared list also
  // checks order and duplicates.
  for (KxSystem::KxIter<KxSDDataPair> it(KxGetSDDataPairs(mol)); it; ++it) out.push_back((*it)->name + "=" + (*it)->value);
  return out;
}

std::string Smiles(const KxMolBase& mol) { return KxCreateIsoSmiStringOfCopy(mol, "test"); }

// One CSV stream over a text. Successive Read calls share the position and the column names it
// keeps. The default flavour has the DetectHeader bit (0x1) set; 0x4000 leaves it clear.
struct Reader {
  kxmolistream in;
  explicit Reader(const std::string& text, unsigned flavor = 0x4001) {
    EXPECT_TRUE(in.openstring(text));
    EXPECT_TRUE(in.SetFormat(KxFormat::CSV));
    EXPECT_TRUE(in.SetFlavor(KxFormat::CSV, flavor));
  }
  bool Read(KxMolBase& mol) { return KxReadCSVFile(in, mol, in.GetFlavor(KxFormat::CSV)); }
};

TEST(CSVFields, SplittingQuotesAndPipes) {
  struct Case {
    const char* line;
    Strings fields;
  };
  // In "x|'y|z'|" the first bar splits, the quoted one stays as text, and the last one leaves an
  // empty line behind it, so the value ends in a line feed.
  const Case cases[] = {
      {"", {""}},
      {"C,methane,16", {"C", "methane", "16"}},
      {"C,,", {"C", "", ""}},
      {"C,\"methane, gas\",\"say \"\"hi\"\"\"", {"C", "methane, gas", "say \"hi\""}},
      {"C,a|b,x|'y|z'|", {"C", "a\nb", "x\ny|z\n"}},
      // The SMILES text keeps its block; a second field that is a block leaves every field be.
      {"CC |&1:1|,t|u", {"CC |&1:1|", "t\nu"}},
      {"CC,|$;R$| tail,a|b", {"CC", "|$;R$| tail", "a|b"}},
      {"CC,|x,a|b", {"CC", "\nx", "a\nb"}},
  };
  for (const Case& c : cases) {
    Strings fields;
    EXPECT_TRUE(KxSplitCSVLine(c.line, fields, true));
    EXPECT_EQ(fields, c.fields) << c.line;
  }
  Strings fields;
  KxSplitCSVLine("C,a|b", fields, false);
  EXPECT_EQ(fields, (Strings{"C", "a|b"}));
  struct Block {
    const char* field;
    bool block;
  };
  // "|a b| c" is no block because only the first blank-separated piece counts, here "|a". A
  // leading blank likewise spoils the start, whereas an opening double quote is stepped over.
  for (const Block& b : {Block{"|a|", true}, Block{"|a| b", true}, Block{"|a b| c", false}, Block{"|", false},
                         Block{"|a", false}, Block{"a|", false}, Block{" |a|", false}, Block{"\"|a|", true},
                         Block{"||", true}})
    EXPECT_EQ(KxIsPipeBlockField(b.field), b.block) << b.field;
}

TEST(CSVFields, RowsWriteWhatTheSplitterReadsBack) {
  // The first field is exempt from the bar form and gets only double quotes for its comma; a later
  // field that holds a bar or starts with an apostrophe needs single quotes to come back
  // unchanged.
  const Strings values = {"CC |&1:1,2|", "a|b title", "two\nlines", "comma, inside", "\"quoted\"", "'apostrophe",
                          "in 'quotes' | bar", "", "end\r\n"};
  kxmolostream out;
  ASSERT_TRUE(out.openstring());
  ASSERT_TRUE(KxWriteCSVRow(out, values));
  const std::string text = out.GetString();
  EXPECT_EQ(text,
            "\"CC |&1:1,2|\",'a|b title',two|lines,\"comma, inside\",\"\"\"quoted\"\"\",'''apostrophe',"
            "'in ''quotes'' | bar',,end\n");
  Strings back;
  KxSplitCSVLine(text.substr(0, text.size() - 1), back, true);
  Strings expected = values;
  expected.back() = "end";  // line ends inside a value are line breaks, empty lines dropped
  EXPECT_EQ(back, expected);
}

TEST(CSVReader, HeaderTakenFromTheFirstLineOrGenerated) {
  {
    Reader r("SMILES,Name,MW\nCCO,ethanol,46.07\n");
    KxGraphMol mol;
    ASSERT_TRUE(r.Read(*mol));
    EXPECT_EQ(r.in.GetCSVHeader(), (Strings{"SMILES", "Name", "MW"}));
    EXPECT_STREQ(mol->GetTitle(), "ethanol");
    EXPECT_EQ(SDItems(*mol), Strings{"MW=46.07"});
    EXPECT_EQ(Smiles(*mol), "CCO");
    EXPECT_FALSE(r.Read(*mol));
  }
  {
    Reader r("CCO,ethanol,46.07,x\nC,methane\n");
    KxGraphMol mol;
    ASSERT_TRUE(r.Read(*mol));
    // "CCO" parses as SMILES, so the line counts as data: its four fields give four names, and the
    // stream goes back so that the same line is read as the first molecule.
    EXPECT_EQ(r.in.GetCSVHeader(), (Strings{"SMILES", "TITLE", "KX_CSV_COLUMN_1", "KX_CSV_COLUMN_2"}));
    EXPECT_STREQ(mol->GetTitle(), "ethanol");
    EXPECT_EQ(SDItems(*mol), (Strings{"KX_CSV_COLUMN_1=46.07", "KX_CSV_COLUMN_2=x"}));
    ASSERT_TRUE(r.Read(*mol));
    EXPECT_STREQ(mol->GetTitle(), "methane");
    // A two-field row fills no data column. The molecule is the one used before, so the empty list
    // also shows that the earlier row's items are gone.
    EXPECT_EQ(SDItems(*mol), Strings{});
  }
  {
    // Without header detection the first line is data, even a header line.
    Reader r("SMILES,Name\nC,methane\n", 0x4000);
    KxGraphMol mol;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(r.Read(*mol));
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(r.in.GetCSVHeader(), (Strings{"SMILES", "TITLE"}));
    ASSERT_TRUE(r.Read(*mol));
    EXPECT_STREQ(mol->GetTitle(), "methane");
  }
  {
    Reader r("C\n");
    KxGraphMol mol;
    ASSERT_TRUE(r.Read(*mol));
    EXPECT_EQ(r.in.GetCSVHeader(), Strings{"SMILES"});
  }
  {
    Reader r("SMILES,Name\n");
    KxGraphMol mol;
    EXPECT_FALSE(r.Read(*mol));
    EXPECT_EQ(r.in.GetCSVHeader(), (Strings{"SMILES", "Name"}));
  }
}

TEST(CSVReader, AnEmptyInputLeavesTheInvalidName) {
  const std::string path = testing::TempDir() + "/kx_empty_" + std::to_string(::getpid()) + ".csv";
  std::fclose(std::fopen(path.c_str(), "w"));
  kxmolistream in(path.c_str());
  // The stream has the file open already, so under POSIX the name can go at once, and nothing is
  // left behind if an assertion below ends the test.
  std::remove(path.c_str());
  ASSERT_EQ(in.GetFormat(), KxFormat::CSV);
  KxGraphMol mol;
  EXPECT_FALSE(KxReadCSVFile(in, *mol, 0x4001));
  EXPECT_EQ(in.GetCSVHeader(), Strings{"INVALID_FIELD_NAME"});
  // The placeholder name makes the header non-empty, so this call does not look for a header again
  // and fails on the missing row instead.
  EXPECT_FALSE(KxReadCSVFile(in, *mol, 0x4001));
  EXPECT_EQ(in.GetCSVHeader(), Strings{"INVALID_FIELD_NAME"});
}

TEST(CSVReader, FieldsAgainstTheHeader) {
  // A row shorter than the header gives no item for the missing column, whereas the empty fields
  // of the third row give items with empty values. The second row's extra "3" has no name and is
  // dropped.
  Reader r("SMILES,Name,A,B\nC,short,1\nCC,long,1,2,3\nCCC,empty,,\nN,\"x, y\",a|b\n");
  KxGraphMol mol;
  ASSERT_TRUE(r.Read(*mol));
  EXPECT_EQ(SDItems(*mol), Strings{"A=1"});
  ASSERT_TRUE(r.Read(*mol));
  EXPECT_EQ(SDItems(*mol), (Strings{"A=1", "B=2"}));
  ASSERT_TRUE(r.Read(*mol));
  EXPECT_EQ(SDItems(*mol), (Strings{"A=", "B="}));
  ASSERT_TRUE(r.Read(*mol));
  EXPECT_STREQ(mol->GetTitle(), "x, y");
  EXPECT_EQ(SDItems(*mol), Strings{"A=a\nb"});
}

TEST(CSVReader, ATitleInTheSmilesFieldWarnsAndFailsTheRow) {
  Reader r("SMILES,Name\nCCO ethanol,alcohol\nCCO |&1:1| more,x\n");
  KxGraphMol mol;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(r.Read(*mol));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: SMILES field in CSV file format contains a title that will be lost:\n"
            "Warning: 'CCO ethanol'\n");
  EXPECT_EQ(mol->NumAtoms(), 3u);
  EXPECT_STREQ(mol->GetTitle(), "alcohol");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(r.Read(*mol));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("'CCO |&1:1| more'"), std::string::npos);
}

TEST(CSVReader, AnUnparsableSmilesFails) {
  Reader r("SMILES,Name\nC1CC,ring\nC,ok\n");
  KxGraphMol mol;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(r.Read(*mol));
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(r.Read(*mol));
  EXPECT_STREQ(mol->GetTitle(), "ok");
}

// A header handed to the stream (the molecule database does so for every record) skips the
// header line met at the start, and only there.
TEST(CSVReader, AGivenHeaderSkipsTheHeaderLineAtTheStart) {
  // Names already in the stream mean that no header is read, so the reader tests the first field
  // at position 0: "SMILES" does not parse, and the next row is taken instead.
  Reader r("SMILES,Name,MW\nCCO,ethanol,46.07\n");
  r.in.GetCSVHeader() = {"SMILES", "Name", "MW"};
  KxGraphMol mol;
  ASSERT_TRUE(r.Read(*mol));
  EXPECT_STREQ(mol->GetTitle(), "ethanol");
  Reader first("CCO,ethanol,46.07\n");
  first.in.GetCSVHeader() = {"SMILES", "Name", "MW"};
  ASSERT_TRUE(first.Read(*mol));
  EXPECT_EQ(SDItems(*mol), Strings{"MW=46.07"});
}

// A row after a header line whose SMILES is bad is reported, not skipped in silence.
TEST(CSVReader, TheFirstRowAfterTheHeaderLineIsReadLikeAnyOther) {
  Reader r("SMILES,Name\nC1CC,bad\nC,good\n");
  KxGraphMol mol;
  testing::internal::CaptureStderr();
  // The call starts at position 0 and "C1CC" does not parse, just like a repeated header line;
  // only the reader's note that it read the header in this same call keeps the row from being
  // skipped.
  EXPECT_FALSE(r.Read(*mol));
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(r.Read(*mol));
  EXPECT_STREQ(mol->GetTitle(), "good");
}

// A stream positioned past the start reads the header from the start and comes back.
TEST(CSVReader, TheHeaderIsReadFromTheStartAfterASeek) {
  const std::string text = "SMILES,Name,MW\nCCO,ethanol,46.07\nC,methane,16.04\n";
  Reader r(text);
  // The reader goes to 0 for the names and then back to this offset; without the way back it would
  // return the ethanol row.
  ASSERT_TRUE(r.in.seek(text.find("C,methane")));
  KxGraphMol mol;
  ASSERT_TRUE(r.Read(*mol));
  EXPECT_STREQ(mol->GetTitle(), "methane");
  EXPECT_EQ(SDItems(*mol), Strings{"MW=16.04"});
}

// The molecules go to one stream, so the first sets the columns for the rest. The flavour is
// passed straight to the writer; its lowest bit asks for the header line.
std::string WriteMols(const std::vector<const KxMolBase*>& mols, unsigned flavor = 0x4001) {
  kxmolostream out;
  EXPECT_TRUE(out.openstring());
  EXPECT_TRUE(out.SetFormat(KxFormat::CSV));
  for (const KxMolBase* mol : mols) EXPECT_TRUE(KxWriteCSVFile(out, *mol, flavor, "test"));
  return out.GetString();
}

KxGraphMol FromSmiles(const char* smiles, const char* title) {
  KxGraphMol mol;
  EXPECT_TRUE(KxSmilesToMolecule(*mol, smiles, true));
  mol->SetTitle(title);
  return mol;
}

TEST(CSVWriter, ColumnsFollowTheFirstMolecule) {
  KxGraphMol first = FromSmiles("OCC", "ethanol");
  KxAddSDData(*first, "MW", "46.07");
  KxAddSDData(*first, "note", "two\nlines");
  KxAddSDData(*first, "MW", "second");
  KxGraphMol second = FromSmiles("C", "methane, gas");
  KxAddSDData(*second, "other", "dropped");
  KxAddSDData(*second, "MW", "16.04");
  // The first molecule's two MW items make two columns, filled in order with "46.07" and "second".
  // The other molecule has one MW, so the last column stays empty, as does note, and its item
  // "other" has no column.
  EXPECT_EQ(WriteMols({first.Get(), second.Get()}),
            "SMILES,TITLE,MW,note,MW\n"
            "CCO,ethanol,46.07,two|lines,second\n"
            "C,\"methane, gas\",16.04,,\n");
  // Alone in its stream the same molecule sets its own columns, other and MW in its own item
  // order; clearing the header bit drops only the line of names.
  EXPECT_EQ(WriteMols({second.Get()}, 0x4000), "C,\"methane, gas\",dropped,16.04\n");
}

// The writer's own SMILES texts read back with their stereo groups.
TEST(CSVWriter, EnhancedStereoReadsBack) {
  // The block's comma would cut the SMILES field in two unless the writer put the field in double
  // quotes, and its bars must stay bars when the row is read.
  KxGraphMol mol = FromSmiles("C[C@H](O)[C@@H](C)F |&1:1,3|", "groups, and a comma");
  ASSERT_EQ(mol->NumGroups(), 1u);
  const std::string text = WriteMols({mol.Get()});
  EXPECT_NE(text.find("|&1:"), std::string::npos) << text;
  Reader r(text);
  KxGraphMol back;
  ASSERT_TRUE(r.Read(*back)) << text;
  EXPECT_EQ(back->NumGroups(), 1u);
  EXPECT_STREQ(back->GetTitle(), "groups, and a comma");
  EXPECT_EQ(Smiles(*back), Smiles(*mol));
}

TEST(CSVFormat, RoundTripThroughTheStreams) {
  KxGraphMol a = FromSmiles("c1ccccc1O", "'phenol' | one");
  KxAddSDData(*a, "lines", "first\nsecond | third");
  KxGraphMol b = FromSmiles("[NH4+]", "");
  kxmolostream out;
  ASSERT_TRUE(out.openstring());
  ASSERT_TRUE(out.SetFormat(KxFormat::CSV));
  ASSERT_EQ(KxWriteMoleculeByFormat(out, *a), 0u);
  ASSERT_EQ(KxWriteMoleculeByFormat(out, *b), 0u);
  kxmolistream in;
  ASSERT_TRUE(in.openstring(out.GetString()));
  ASSERT_TRUE(in.SetFormat(KxFormat::CSV));
  KxGraphMol mol;
  ASSERT_TRUE(KxReadMolecule(in, *mol));
  EXPECT_EQ(Smiles(*mol), Smiles(*a));
  EXPECT_STREQ(mol->GetTitle(), "'phenol' | one");
  EXPECT_EQ(SDItems(*mol), Strings{"lines=first\nsecond | third"});
  ASSERT_TRUE(KxReadMolecule(in, *mol));
  EXPECT_EQ(Smiles(*mol), "[NH4+]");
  // The second molecule had no items, but its row has an empty field under the first one's column,
  // and an empty field reads back as an item with an empty value.
  EXPECT_EQ(SDItems(*mol), Strings{"lines="});
  EXPECT_FALSE(KxReadMolecule(in, *mol));
}

TEST(CSVFormat, SmilesToMoleculeReadsABlockOnlyWhenAsked) {
  KxGraphMol mol;
  EXPECT_TRUE(KxSmilesToMolecule(*mol, "C[C@H](O)F |&1:1|", true));
  EXPECT_EQ(mol->NumGroups(), 1u);
  EXPECT_STREQ(mol->GetTitle(), "");
  // Without the flag the text after the blank becomes the title, block or not, and no group is
  // made.
  EXPECT_TRUE(KxSmilesToMolecule(*mol, "C[C@H](O)F |&1:1|"));
  EXPECT_EQ(mol->NumGroups(), 0u);
  EXPECT_STREQ(mol->GetTitle(), "|&1:1|");
  EXPECT_TRUE(mol->GetAtoms() != nullptr);
}

}  // namespace
}  // namespace KxChem

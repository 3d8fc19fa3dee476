/*
 * Checks how CIF input is cut into data blocks, how unquoted values are repaired and how one read
 * after another hands out molecules. The block tests feed text to a stream, from memory or from a
 * temporary file, and compare each block's name and text with what reading should leave. The
 * molecule tests go through KxReadCIFFile instead, using a small atom table built in code, and
 * watch the stream's format, its messages and its position. Each test sets the stream's format
 * before opening it and reads in order, since every read continues where the last one stopped.
 */
#include "chem/cif/cif_dispatch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "chem/cif/cif_block_data.h"
#include "chem/cif/cif_test_messages.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/model/default_mol.h"
#include "chem/perception/residue_atom.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace cif_dispatch_test {

struct Block {
  std::string name, text;
};

// Reads until the first call that returns false, so an input without any header gives an empty
// vector. The same Block is passed to every call and copied out after each success.
std::vector<Block> Blocks(const std::string& input) {
  kxmolistream in;
  in.SetFormat(KxFormat::CIF);
  in.openstring(input);
  std::vector<Block> out;
  Block b;
  while (KxReadCIFDataBlock(in, b.name, b.text)) out.push_back(b);
  return out;
}

TEST(CifDispatch, QuoteMultiWordValue) {
  const std::string hm = "_symmetry_space_group_name_H-M";
  // Two blanks end a value, so "P 21/c  # comment" loses its comment, and the single trailing
  // blank of "P 1 21 1 " stays outside the quotes. The one-word "P21/c" needs no quotes, and a
  // line with another tag is left alone even when it holds several words.
  const struct {
    std::string line, tag, expected;
  } cases[] = {
      {hm + " P 21/c", hm, hm + " 'P 21/c'"},
      {hm + " 'P 21/c'", hm, hm + " 'P 21/c'"},
      {hm + " P21/c", hm, hm + " P21/c"},
      {hm + " P 21/c  # comment", hm, hm + " 'P 21/c'"},
      {hm + " \"P 21/c\"  # comment", hm, hm + " 'P 21/c'"},
      {hm + " P 1 21 1 ", hm, hm + " 'P 1 21 1'"},
      {hm, hm, hm},  // the value on the next line stays there
      {"", hm, ""},
      {"_cell.length_a 10 20", hm, "_cell.length_a 10 20"},
      {"_space_group_name_Hall -P 2ybc", "_space_group_name_Hall", "_space_group_name_Hall '-P 2ybc'"},
  };
  for (const auto& c : cases) EXPECT_EQ(KxQuoteMultiWordValue(c.line, c.tag), c.expected) << c.line;
}

TEST(CifDispatch, BlockSplitting) {
  // Longer than the 32 characters a block name may keep, so the cut shows in both the name and the
  // rebuilt header line.
  const std::string name50(50, 'x');
  const std::vector<Block> blocks = Blocks(
      "# before any block\n"
      "data_comp_list\n"
      "loop_\n_chem_comp.id\nATP\n"
      "data_comp_ATP extra words\r\n"
      "_symmetry_space_group_name_H-M P 21/c\n"
      "_chem_comp.id ATP\n"
      ";\n"
      "data_inside a text field\n"
      "_symmetry_space_group_name_H-M P 21/c\n"
      ";\n"
      "data_" + name50 + "\n"
      "_x 1");
  // Three lines look like headers but start no block: "data_comp_list", which is skipped along
  // with the lines before the first real header, and "data_inside", which lies within a text
  // field, leave only comp_ATP and the long name.
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].name, "comp_ATP");
  // The same H-M line appears twice: outside the text field it gains quotes, inside it stays as
  // written. The header loses its extra words and its carriage return.
  EXPECT_EQ(blocks[0].text,
            "data_comp_ATP\n_symmetry_space_group_name_H-M 'P 21/c'\n_chem_comp.id ATP\n;\n"
            "data_inside a text field\n_symmetry_space_group_name_H-M P 21/c\n;\n");
  EXPECT_EQ(blocks[1].name, name50.substr(0, 32));
  EXPECT_EQ(blocks[1].text, "data_" + name50.substr(0, 32) + "\n_x 1\n");
  EXPECT_TRUE(Blocks("no header\n_x 1\n").empty());
}

// Blocks of a file are read the same whatever the stream's buffer boundaries cut: lines that
// reading edits (line ends other than "\n", dropped control bytes, repaired tags, headers inside
// and outside text fields) sit around the 64 KB boundary, which a padding before the first
// header moves across each of them; a memory stream holds it all in one piece.
TEST(CifDispatch, BlocksReadAlikeAcrossBufferBoundaries) {
  const std::string row = "ATOM 1 C CA . GLY A 1 1 1.45 0 0 1 20 1 A 1\n";
  std::string raw = "data_big extra words\n", expected = "data_big\n";
  // Grows the input and the text it should be read as together, so every edited line has its
  // expected form at the matching place.
  const auto add = [&](const std::string& in, const std::string& out) {
    raw += in;
    expected += out;
  };
  while (raw.size() < 65536 - 350) add(row, row);
  // The order matters: the two ";" lines open and close a text field, so the first Hall line must
  // stay unquoted and the identical one after it must be quoted.
  const std::pair<std::string, std::string> edited[] = {
      {"crlf\r\n", "crlf\n"},
      {"lone cr\r", "lone cr\n"},
      {"two cr then lf\r\r\n", "two cr then lf\n"},
      {"bell\x07 dropped\n", "bell dropped\n"},
      {"tab\tkept\n", "tab\tkept\n"},
      {"_symmetry_space_group_name_H-M P 21/c\n", "_symmetry_space_group_name_H-M 'P 21/c'\n"},
      {"data_comp_list\n", "data_comp_list\n"},
      {";\n", ";\n"},
      {"data_inside a text field\n", "data_inside a text field\n"},
      {"_space_group_name_Hall -P 2ybc\n", "_space_group_name_Hall -P 2ybc\n"},
      {";\n", ";\n"},
      {"_space_group_name_Hall -P 2ybc\n", "_space_group_name_Hall '-P 2ybc'\n"},
  };
  const size_t first = raw.size();
  for (const auto& line : edited) add(line.first, line.second);
  const size_t last = raw.size();
  while (raw.size() < 65536 + 4096) add(row, row);
  // Also checks that a last line without an end still comes back with "\n".
  raw += "data_second\n_x 1";  // no line end

  // The process number keeps test runs going on at the same time from writing over each other's
  // file.
  const std::string path = testing::TempDir() + "kx_cif_blocks_" + std::to_string(getpid()) + ".cif";
  // The boundary falls at raw's byte 65534 - pad: from after the edited lines to before them.
  for (size_t pad = 65534 - last; pad <= 65534 - first + 1; ++pad) {
    // The padding line takes pad + 2 bytes. Rows of 44 bytes bring first to 65229 and the edited
    // lines add 198, so last is 65427; pad then runs from 107 to 306, and file byte 65536 falls on
    // raw's byte 65427 down to 65228, one step at a time.
    const std::string padded = "#" + std::string(pad, ' ') + "\n" + raw;
    // Binary mode, so that the carriage returns and line feeds reach the file exactly as built.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(padded.data(), 1, padded.size(), f);
    std::fclose(f);
    for (bool file : {true, false}) {
      // Padding moves no boundary in a memory stream, so one pass at the smallest padding is
      // enough.
      if (!file && pad > 65534 - last) continue;
      kxmolistream in;
      in.SetFormat(KxFormat::CIF);
      ASSERT_TRUE(file ? in.open(path.c_str()) : in.openstring(padded));
      std::vector<Block> blocks;
      Block b;
      while (KxReadCIFDataBlock(in, b.name, b.text)) blocks.push_back(b);
      ASSERT_EQ(blocks.size(), 2u) << pad;
      EXPECT_EQ(blocks[0].name, "big");
      ASSERT_EQ(blocks[0].text, expected) << "padding " << pad << (file ? " file" : " memory");
      EXPECT_EQ(blocks[1].text, "data_second\n_x 1\n");
    }
  }

  // A limit that falls within the first block fails it alone.
  kxmolistream in;
  in.SetFormat(KxFormat::CIF);
  // Below the first block's length, which the filler rows bring to at least 65536 + 4096 = 69632
  // bytes, and far above the second's. The file is the one left by the last padding.
  in.SetRecordLimit(68000);
  ASSERT_TRUE(in.open(path.c_str()));
  Block b;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(KxReadCIFDataBlock(in, b.name, b.text));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("longer than the limit of 68000 bytes"), std::string::npos) << err;
  EXPECT_TRUE(b.text.empty());
  // The failed read must still have moved past the whole long block, or this one would not start
  // at the second header.
  ASSERT_TRUE(KxReadCIFDataBlock(in, b.name, b.text));
  EXPECT_EQ(b.text, "data_second\n_x 1\n");
  std::remove(path.c_str());
}

// A table of atoms as an mmCIF block: models 1 to models, two glycines and a water.
std::string ThreeModels(const std::string& name, int models) {
  // The 17 column names must stay in the order of the 17 values in each row below.
  std::string t = "data_" + name + "\n_entry.id " + name +
                  "\nloop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n"
                  "_atom_site.label_atom_id\n_atom_site.label_alt_id\n_atom_site.label_comp_id\n_atom_site.label_asym_id\n"
                  "_atom_site.label_entity_id\n_atom_site.label_seq_id\n_atom_site.Cartn_x\n"
                  "_atom_site.Cartn_y\n_atom_site.Cartn_z\n_atom_site.occupancy\n_atom_site.B_iso_or_equiv\n"
                  "_atom_site.auth_seq_id\n"
                  "_atom_site.auth_asym_id\n_atom_site.pdbx_PDB_model_num\n";
  // Atom numbers run on across models: with five atoms each, model 2 starts at 6.
  int id = 1;
  for (int m = 1; m <= models; ++m) {
    const std::string mm = std::to_string(m);
    t += "ATOM " + std::to_string(id++) + " N N . GLY A 1 1 0 0 0 1 20 1 A " + mm + "\n";
    t += "ATOM " + std::to_string(id++) + " C CA . GLY A 1 1 1.45 0 0 1 20 1 A " + mm + "\n";
    // This C at (2.0, 1.4, 0) and the next residue's N at (3.3, 1.5, 0) are about 1.30 apart,
    // which gives the peptide bond that the cache test counts. The water at (9, 9, 9) is too far
    // off to bond.
    t += "ATOM " + std::to_string(id++) + " C C . GLY A 1 1 2.0 1.4 0 1 20 1 A " + mm + "\n";
    t += "ATOM " + std::to_string(id++) + " N N . GLY A 1 2 3.3 1.5 0 1 20 2 A " + mm + "\n";
    t += "HETATM " + std::to_string(id++) + " O O . HOH B 2 . 9 9 9 1 20 10 A " + mm + "\n";
  }
  return t;
}

// Gives -1 for a molecule without atoms, which cannot be mistaken for a model, as those count from
// 1.
int FirstModelNumber(const KxMolBase& mol) {
  KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms());
  return it ? KxAtomGetResidue(**it).GetModelNumber() : -1;
}

// Differs from the default conformer test only in saying that it groups records, the one property
// that makes the CIF reader refuse a stream.
class GroupingTest : public KxDefaultConfTest {
 public:
  bool IsGrouping() const override { return true; }
  KxConfTestBase* CreateCopy() const override { return new GroupingTest; }
};

TEST(CifDispatch, ModelsComeFromTheCacheBeforeTheNextBlock) {
  kxmolistream in;
  in.SetFormat(KxFormat::MMCIF);
  in.SetFlavor(KxFormat::MMCIF, KxFlavorDefault);
  in.openstring(ThreeModels("first", 3) + ThreeModels("second", 1));
  KxDefaultMol mol;
  std::vector<std::pair<std::string, int>> read;
  std::vector<unsigned> bonds;
  std::vector<bool> text;
  // Each call yields one model, so the two blocks take four successful reads, and the title tells
  // which block a molecule came from.
  while (KxReadCIFFile(in, mol, in.GetFlavor(KxFormat::MMCIF))) {
    read.emplace_back(mol.GetTitle(), FirstModelNumber(mol));
    bonds.push_back(mol.NumBonds());
    text.push_back(KxHasCIFBlockData(mol));
    // Empties the molecule so that the next bond count and block text can only come from the next
    // read.
    mol.Clear();
  }
  const std::vector<std::pair<std::string, int>> expected = {{"first", 1}, {"first", 2}, {"first", 3}, {"second", 1}};
  EXPECT_EQ(read, expected);
  // The peptide bond (there is no component table) and the block text only on first models.
  EXPECT_EQ(bonds, (std::vector<unsigned>{1, 0, 0, 1}));
  EXPECT_EQ(text, (std::vector<bool>{true, false, false, true}));
}

TEST(CifDispatch, FormatSwitchAndRefusedConfTest) {
  // A comment naming pdbx_ is enough: from then on every block is macromolecular.
  const std::string small = "data_s\n_cell_length_a 10\n";
  kxmolistream in;
  in.SetFormat(KxFormat::CIF);
  in.openstring("data_c\n# pdbx_ in a comment\n_chem_comp.id X\n" + small);
  KxDefaultMol mol;
  // The block has no "_atom_site", so after the switch it goes to the chemical-component reader,
  // whose complaint shows which path was taken.
  const std::string messages = MessagesOf([&] { KxReadCIFFile(in, mol, 0x41FF); });
  EXPECT_EQ(in.GetFormat(), unsigned(KxFormat::MMCIF));
  EXPECT_NE(messages.find("Content does not follow the expected form for a chemical component CIF file."),
            std::string::npos);

  kxmolistream grouped;
  grouped.SetFormat(KxFormat::MMCIF);
  grouped.SetConfTest(new GroupingTest);
  grouped.openstring(ThreeModels("g", 1));
  // A second try must be refused with the same single warning, and the position checked afterwards
  // shows that neither call consumed any input.
  for (int i = 0; i < 2; ++i) {
    // Starts as true so that the false checked below has to come from the call.
    bool ok = true;
    const std::string said = MessagesOf([&] { ok = KxReadCIFFile(grouped, mol, 0x403F); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(said, "Warning: Unable to use ConfTest comparison with CIF and MMCIF formats\n");
  }
  EXPECT_EQ(grouped.tell(), 0);
}

}  // namespace cif_dispatch_test
}  // namespace KxChem

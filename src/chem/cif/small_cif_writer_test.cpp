/*
 * Checks the block text produced from a molecule's unit-cell data and atoms, the warnings given
 * when nothing can be written, and how an entry survives being read, written and read again.
 * Prepare stores a monoclinic record on a molecule; Write then runs the writer into an in-memory
 * stream and returns its result, the text and the captured warnings together. Between the two
 * calls a test adds atoms or damages the stored entries by name, so the entry names used here must
 * match those of the storing code.
 */
#include "chem/cif/small_cif_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/cif/small_cif_reader.h"
#include "chem/cif/unit_cell_data.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/model/default_mol.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace small_cif_writer_test {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// One degree in radians, the unit in which cell angles are stored.
constexpr double kDeg = 0.017453292519943295;

// Text after the last newline is dropped: "a\nb\n" and "a\nb\nc" both give a and b. A final
// newline therefore adds no empty line, and a test has to check for it separately.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(text.substr(start, nl - start));
  return out;
}

// A molecule carrying the unit-cell data of a monoclinic cell and the given operators.
void Prepare(KxMolBase& mol, size_t operators, const std::string& title = "mono") {
  std::vector<std::string> ops;
  // The operator texts all differ, so that a lost or reordered one shows in the output.
  for (size_t i = 0; i < operators; ++i) ops.push_back("x,y,z+" + std::to_string(i));
  // The third length has more digits than the output keeps: 12.345678 is expected as 12.3457. The
  // extra field is stored too, but the expected block has no line for it.
  KxUnitCellInfo info(title, "?", "P 21/c", "?", 14, {7.5, 10.25, 12.345678, 90 * kDeg, 101.5 * kDeg, 90 * kDeg},
                      ops, {{"_cell_volume", "930.1"}});
  // A failed ASSERT here leaves Prepare, not the test that called it.
  ASSERT_TRUE(info.valid);
  ASSERT_TRUE(KxSetUnitCellInfoOnMol(info, mol));
}

struct Written {
  bool ok;
  std::string text, err;
};

Written Write(const KxMolBase& mol) {
  kxmolostream out;
  // EXPECT rather than ASSERT, because a fatal gtest assertion needs a function that returns void.
  EXPECT_TRUE(out.SetFormat(KxFormat::CIF));
  EXPECT_TRUE(out.openstring());
  Written w;
  // The capture spans the writer call alone. It must be ended before another begins, as gtest
  // allows one stderr capture at a time.
  CaptureStderr();
  w.ok = KxWriteSmallMoleculeCIFFile(out, mol, 0);
  w.err = GetCapturedStderr();
  w.text = out.GetString();
  return w;
}

TEST(SmallCifWriter, BlockLines) {
  KxDefaultMol mol;
  Prepare(mol, 12);
  KxAtomBase* c = mol.NewAtom(6);
  c->SetName("C1");
  // The first axis lies along x, so half its length, 3.75, must come out as the fraction 0.5.
  const double cx[3] = {7.5 * 0.5, 0, 0};
  mol.SetAtomCoords(c, cx);
  // Left without a name as the second atom, so its label is made from symbol and position: O2.
  KxAtomBase* unnamed = mol.NewAtom(8);
  const double ox[3] = {0, 0, 0};
  mol.SetAtomCoords(unnamed, ox);
  // Atomic number 0 gives the type symbol "?", and the blank in the name becomes "_".
  KxAtomBase* dummy = mol.NewAtom(0);
  dummy->SetName("X 1");
  mol.SetAtomCoords(dummy, ox);
  KxAtomBase* odd = mol.NewAtom(1);
  // A leading "#" would start a comment in CIF, so this label has to be quoted to read back.
  odd->SetName("#H");
  mol.SetAtomCoords(odd, ox);

  const Written w = Write(mol);
  ASSERT_TRUE(w.ok) << w.err;
  EXPECT_EQ(w.err, "");
  const std::vector<std::string> lines = Lines(w.text);
  // The operator numbers are aligned to the widest one: with 12 operators, 1 to 9 get a leading
  // blank.
  const std::vector<std::string> expected = {
      "data_mono",
      "",
      "_symmetry_cell_setting            Monoclinic",
      "_symmetry_space_group_name_H-M    'P 21/c'",
      "_space_group_name_Hall   ?",
      "_symmetry_Int_Tables_number       14",
      "loop_",
      "_symmetry_equiv_pos_site_id",
      "_symmetry_equiv_pos_as_xyz",
      " 1 'x,y,z+0'",
      " 2 'x,y,z+1'",
      " 3 'x,y,z+2'",
      " 4 'x,y,z+3'",
      " 5 'x,y,z+4'",
      " 6 'x,y,z+5'",
      " 7 'x,y,z+6'",
      " 8 'x,y,z+7'",
      " 9 'x,y,z+8'",
      "10 'x,y,z+9'",
      "11 'x,y,z+10'",
      "12 'x,y,z+11'",
      "",
      "_cell_length_a                    7.5",
      "_cell_length_b                    10.25",
      "_cell_length_c                    12.3457",
      "_cell_angle_alpha                 90",
      "_cell_angle_beta                  101.5",
      "_cell_angle_gamma                 90",
      "",
      "loop_",
      "_atom_site_label",
      "_atom_site_type_symbol",
      "_atom_site_fract_x",
      "_atom_site_fract_y",
      "_atom_site_fract_z",
      "C1 C 0.5 0 0",
      "O2 O 0 0 0",
      "X_1 ? 0 0 0",
      "'#H' H 0 0 0",
  };
  EXPECT_EQ(lines, expected);
  // Lines would silently drop an unterminated last line, hence the separate check of the final
  // newline.
  EXPECT_EQ(w.text.back(), '\n');

  // Nine operators: no leading blanks. A missing Hall symbol: an empty quoted value. A
  // molecule without atoms: no site loop. Blanks in the title: "_".
  KxDefaultMol nine;
  Prepare(nine, 9, "two words");
  // The stored data is read without testing for this entry, so its absence does not stop the
  // writing.
  nine.DeleteData("SpaceGroupNameHall");
  const Written n = Write(nine);
  ASSERT_TRUE(n.ok) << n.err;
  const std::vector<std::string> nl = Lines(n.text);
  // Nine lines through the operator loop's tags, nine operators, a blank, six cell lines and a
  // closing blank make 26.
  ASSERT_EQ(nl.size(), 26u);
  EXPECT_EQ(nl[0], "data_two_words");
  EXPECT_EQ(nl[4], "_space_group_name_Hall   ''");
  EXPECT_EQ(nl[9], "1 'x,y,z+0'");
  EXPECT_EQ(nl[17], "9 'x,y,z+8'");
  EXPECT_EQ(nl[25], "");

  KxDefaultMol untitled;
  Prepare(untitled, 1, "");
  EXPECT_EQ(Lines(Write(untitled).text)[0], "data_molecule");
}

TEST(SmallCifWriter, RefusedMolecules) {
  const std::string unable = "Warning: Unable to write m to a Crystallographic Information File (CIF)\n";
  KxDefaultMol plain;
  plain.SetTitle("m");
  // Without a cell-setting entry the stored data is refused silently, which leaves the writer's
  // own warning alone.
  Written w = Write(plain);
  EXPECT_FALSE(w.ok);
  EXPECT_EQ(w.err, unable);
  EXPECT_EQ(w.text, "");

  KxDefaultMol degrees;
  Prepare(degrees, 1, "m");
  // Replaces the sound cell with one in degrees. The cell check warns first, then the writer.
  degrees.SetData<std::vector<double>>("ABCAlphaBetaGamma", {10, 10, 10, 90, 90, 90});
  w = Write(degrees);
  EXPECT_FALSE(w.ok);
  EXPECT_EQ(w.err, "Warning: unit cell angles must be in radians!\n" + unable);

  KxDefaultMol noCell;
  Prepare(noCell, 1, "m");
  noCell.DeleteData("ABCAlphaBetaGamma");
  w = Write(noCell);
  EXPECT_EQ(w.err, "Warning: KxGetUnitCellInfoFromMol: ABCAlphaBetaGamma missing from mol!\n" + unable);

  KxDefaultMol gap;
  Prepare(gap, 3, "m");
  // The count stays 3, so the read takes element 0 and stops at the gap.
  gap.DeleteData("VecOfSymmopStrings::VecElement 1");
  w = Write(gap);
  EXPECT_EQ(w.err, "Warning: KxCifFileEntry: VecOfSymmopStrings::VecElement 1 missing from mol!\n" + unable);

  KxDefaultMol mistyped;
  Prepare(mistyped, 1, "m");
  // The old entry has to go first, since a store over an entry of another type is refused.
  mistyped.DeleteData("ABCAlphaBetaGamma");
  mistyped.SetData<std::string>("ABCAlphaBetaGamma", "10 10 10");
  w = Write(mistyped);
  EXPECT_EQ(w.err, "Warning: data type mismatch found when using generic data\n" + unable);

  // Extra fields are read back, those without "::" skipped.
  KxDefaultMol extras;
  Prepare(extras, 1, "m");
  // Raises the count from 1 to 2, without which the added element would not be visited.
  extras.SetData<unsigned>("ExtraCifFields::VecSize", 2u);
  extras.SetData<std::string>("ExtraCifFields::VecElement 1", "no separator");
  const KxUnitCellInfo info(extras);
  ASSERT_TRUE(info.valid);
  EXPECT_EQ(info.extraFields, (std::vector<std::pair<std::string, std::string>>{{"_cell_volume", "930.1"}}));

  // A stream that cannot take the block.
  KxDefaultMol fine;
  Prepare(fine, 1, "m");
  kxmolostream out;
  out.SetFormat(KxFormat::CIF);
  // Started before the open, so that anything the failed open prints is captured as well; the
  // warning is therefore searched for, not compared whole.
  testing::internal::CaptureStderr();
  out.open((testing::TempDir() + "no_such_dir/x.cif").c_str());
  const bool written = KxWriteSmallMoleculeCIFFile(out, fine, 0);
  const std::string err = GetCapturedStderr();
  EXPECT_FALSE(written);
  EXPECT_NE(err.find(unable), std::string::npos) << err;
}

TEST(SmallCifWriter, ReadWriteReadKeepsTheEntry) {
  // C1 and O1 are 0.15 x 7.5 = 1.125 A apart. C2 and C3 are 6.225 A apart directly but 1.275 A
  // through the cell face, so the entry also covers a molecule cut by the cell.
  const std::string block =
      "data_rt\n_symmetry_cell_setting monoclinic\n_symmetry_space_group_name_H-M P21/c\n"
      "_space_group_name_Hall '-P 2ybc'\n_symmetry_Int_Tables_number 14\n"
      "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, y+1/2, -z+1/2'\n'-x, -y, -z'\n'x, -y-1/2, z-1/2'\n"
      "_cell_length_a 7.5\n_cell_length_b 10.25\n_cell_length_c 12.5\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 101.5\n_cell_angle_gamma 90\n"
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
      "_atom_site_fract_z\nC1 C 0.1 0.2 0.3\nO1 O 0.25 0.2 0.3\nC2 C 0.98 0.5 0.5\nC3 C 0.15 0.5 0.5\n";
  kxmolistream in;
  KxDefaultMol first;
  ASSERT_TRUE(KxReadSmallMoleculeCIF(in, first, "rt", block, 0x41FF));
  const Written w = Write(first);
  ASSERT_TRUE(w.ok) << w.err;
  KxDefaultMol second;
  ASSERT_TRUE(KxReadSmallMoleculeCIF(in, second, "rt", w.text, 0x41FF)) << w.text;
  const KxUnitCellInfo a(first), b(second);
  ASSERT_TRUE(a.valid && b.valid);
  EXPECT_EQ(b.name, "rt");
  EXPECT_EQ(b.cellSetting, "Monoclinic");
  EXPECT_EQ(b.hermannMauguin, "'P21/c'");  // read without quotes, written with them
  EXPECT_EQ(b.hall, "'-P 2ybc'");
  EXPECT_EQ(b.spaceGroupNumber, 14);
  // Compared with the first reading instead of the literal texts, so the test does not depend on
  // how the reader spells an operator.
  EXPECT_EQ(b.symmetryOperators, a.symmetryOperators);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(b.cellParameters[i], a.cellParameters[i], 1e-6) << i;
  EXPECT_TRUE(b.extraFields.empty());
  ASSERT_EQ(second.NumAtoms(), 4u);
  EXPECT_EQ(second.NumBonds(), first.NumBonds());
  KxSystem::KxIter<KxAtomBase> p(first.GetAtoms()), q(second.GetAtoms());
  // The loop ends with the shorter list; the atom count asserted above makes sure that no atom is
  // left out.
  for (; p && q; ++p, ++q) {
    EXPECT_STREQ((*p)->GetName(), (*q)->GetName());
    EXPECT_EQ((*p)->GetAtomicNum(), (*q)->GetAtomicNum());
    double x[3], y[3];
    first.GetAtomCoords(*p, x);
    second.GetAtomCoords(*q, y);
    // The fractions pass through decimal text, so positions agree within a tolerance and not
    // exactly.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(x[k], y[k], 1e-4) << (*p)->GetName();
  }
}

}  // namespace small_cif_writer_test
}  // namespace KxChem

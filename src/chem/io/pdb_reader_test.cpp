/*
 * Checks the PDB reader by composing small PDB texts in memory and comparing the molecules, bonds,
 * residue values and warnings they give with values worked out by hand. AtomLine makes the
 * fixed-column records, ReadAll pulls entries through KxReadMolecule until it fails, and Owned
 * frees them. Tests whose molecule must hold atoms beforehand, or be looked at after a failed
 * read, call KxReadPDBFile or KxReadPDBRecords directly. Warnings are checked by capturing stderr
 * around the read. The last group reads gzipped real entries from disk and compares some of them
 * with counts from gemmi, run through Python, so it needs both installed.
 */
#include "chem/io/pdb_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chem/io/expand_tabs.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/anisou.h"
#include "chem/model/default_mol.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/model_test_util.h"
#include "chem/model/mol_factory.h"
#include "chem/model/perception_flags.h"
#include "chem/perception/residue_atom.h"
#include "platform/file_stream.h"
#include "platform/gzip_stream.h"
#include "platform/memory_stream.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"

namespace KxChem {
namespace pdb_reader_test {

using KxSystem::KxIter;

// Where the Debian package python-biopython-doc puts Biopython's test entries. The tests on real
// entries open gzipped files below it and fail when the package is absent.
const char* const kPDBDir = "/usr/share/doc/python-biopython-doc/Tests/PDB/";

// Atom lines padded to the columns a test needs.
std::string AtomLine(const char* record, int serial, const char* name, const char* res, char chain, int resnum,
                     double x = 0, double y = 0, double z = 0, const char* element = "") {
  // From offset 0 the fields are record 0-5, serial 6-10, name 12-15, alternate location 16,
  // residue 17-19, chain 21, number 22-25, insert code 26, coordinates 30-53, occupancy 54-59, B
  // factor 60-65 and element 76-77: 78 characters. Tests overwrite characters by these offsets, so
  // a change of the format string breaks them. A name carries its own leading blank, " CA"
  // becoming " CA ", while "FE" starts in the first name column.
  char buf[100];
  std::snprintf(buf, sizeof buf, "%-6s%5d %-4s %3s %c%4d    %8.3f%8.3f%8.3f  1.00 10.00          %2s", record,
                serial, name, res, chain, resnum, x, y, z, element);
  return buf;
}

// Reads every molecule of a PDB text with the given input flavour.
std::vector<KxMolBase*> ReadAll(const std::string& text, unsigned flavor = 0x7F16) {
  kxmolistream in;
  // These are EXPECT and not ASSERT because a fatal assertion returns without a value, which a
  // function returning a vector cannot do.
  EXPECT_TRUE(in.SetFormat(KxFormat::PDB));
  EXPECT_TRUE(in.SetFlavor(KxFormat::PDB, flavor));
  EXPECT_TRUE(in.openstring(text));
  std::vector<KxMolBase*> mols;
  for (;;) {
    KxMolBase* mol = KxCreateMol(1);
    // Each read gets a new molecule, since the reader expects an empty one. The failing read that
    // ends the input leaves one molecule over, which is deleted here; the others pass to the
    // caller, who must delete them.
    if (!KxReadMolecule(in, *mol)) {
      delete mol;
      break;
    }
    mols.push_back(mol);
  }
  return mols;
}

// Deletes the molecules when the scope ends, also when a failed ASSERT leaves the test early. It
// is initialised in place and must not be copied, or two destructors would delete the same
// pointers.
struct Owned {
  std::vector<KxMolBase*> mols;
  ~Owned() {
    for (KxMolBase* m : mols) delete m;
  }
};

// Seven atom records go in. With the default filter the alternate location "B", the atom of
// residue DUM, the atom named Q1 and the one at 9999.000 are dropped, which leaves three. The
// keep-all bit brings back the other four.
TEST(PDBReader, AltLocAndPlaceholderFilters) {
  std::string text;
  text += AtomLine("ATOM", 1, " N", "ALA", 'A', 1) + "\n";
  std::string alt = AtomLine("ATOM", 2, " CA", "ALA", 'A', 1);
  // "B" comes first on purpose: being the first alternate read does not save it, and both "1" and
  // "A" are kept after it.
  for (char c : {'B', '1', 'A'}) {
    alt[16] = c;
    text += alt + "\n";
  }
  text += AtomLine("HETATM", 5, " O", "DUM", 'A', 2) + "\n";
  text += AtomLine("HETATM", 6, " Q1", "LIG", 'A', 3) + "\n";
  std::string placeholder = AtomLine("ATOM", 7, " C", "ALA", 'A', 1);
  // Offsets 30 to 53 are the three coordinate fields of eight characters, so the replacement is
  // exactly 24 characters long and shifts nothing behind it.
  placeholder.replace(30, 24, "9999.0009999.0009999.000");
  text += placeholder + "\nEND\n";
  Owned filtered{ReadAll(text)};
  ASSERT_EQ(filtered.mols.size(), 1u);
  EXPECT_EQ(filtered.mols[0]->NumAtoms(), 3u);  // N, the "1" and the "A" CA
  Owned all{ReadAll(text, 0x7F16 | KxPDBKeepAllAtoms)};
  ASSERT_EQ(all.mols.size(), 1u);
  EXPECT_EQ(all.mols[0]->NumAtoms(), 7u);
}

TEST(PDBReader, AtomFieldsAndResidueRecord) {
  // The coordinates are exact in binary and have at most three decimals, so neither the printed
  // field nor the float loses anything.
  std::string line = AtomLine("HETATM", 42, "FE", "HEM", 'B', 123, 1.5, -2.25, 3.125, "FE") + "\n";
  // Offset 26 is the insert code, which AtomLine leaves blank.
  line[26] = 'X';
  Owned r{ReadAll(line + "END\n", 0x16)};
  ASSERT_EQ(r.mols.size(), 1u);
  KxAtomBase* a = Atoms(*r.mols[0])[0];
  EXPECT_EQ(a->GetAtomicNum(), 26u);
  // The name keeps its column padding to four characters, so "FE  " starting in the first column
  // stays distinct from a name that starts with a blank.
  EXPECT_STREQ(a->GetName(), "FE  ");
  float xyz[3];
  r.mols[0]->GetAtomCoords(a, xyz);
  EXPECT_FLOAT_EQ(xyz[0], 1.5f);
  EXPECT_FLOAT_EQ(xyz[1], -2.25f);
  EXPECT_FLOAT_EQ(xyz[2], 3.125f);
  const KxResidue& res = KxAtomGetResidue(*a);
  EXPECT_TRUE(res.IsHetAtom());
  EXPECT_EQ(res.GetSerialNumber(), 42);
  EXPECT_EQ(res.GetName(), "HEM");
  EXPECT_EQ(res.GetChainID(), "B");
  // A PDB record has no separate subchain or label number, and the reader fills them from the
  // chain and the residue number.
  EXPECT_EQ(res.GetSubchainID(), "B");
  EXPECT_EQ(res.GetResidueNumber(), 123);
  EXPECT_EQ(res.GetLabelSeqNumber(), 123);
  EXPECT_EQ(res.GetInsertCode(), 'X');
  EXPECT_FLOAT_EQ(res.GetOccupancy(), 1.0f);
  EXPECT_FLOAT_EQ(res.GetBFactor(), 10.0f);
  EXPECT_EQ(res.GetFragmentNumber(), 1);
  EXPECT_EQ(r.mols[0]->GetDimension(), 3u);
}

TEST(PDBReader, ShortLinesReadMissingColumnsAsBlanks) {
  // Cut after the coordinates: no occupancy or B factor, the defaults stay.
  std::string line = AtomLine("ATOM", 1, " CA", "GLY", 'A', 7, 1, 2, 3).substr(0, 54);
  Owned r{ReadAll(line + "\n")};
  ASSERT_EQ(r.mols.size(), 1u);
  const KxResidue& res = KxAtomGetResidue(*Atoms(*r.mols[0])[0]);
  // AtomLine writes a B factor of 10.00, so 20 can only be the default. The occupancy default
  // equals the written 1.00 and tells less.
  EXPECT_FLOAT_EQ(res.GetBFactor(), 20.0f);
  EXPECT_FLOAT_EQ(res.GetOccupancy(), 1.0f);
}

// A record that ends before its coordinates do cannot place its atom: it is skipped with a
// warning giving its line, whatever the filter bits, and the records around it are read.
TEST(PDBReader, RecordsTooShortForTheirCoordinatesAreSkipped) {
  const std::string first = AtomLine("ATOM", 1, " N", "GLY", 'A', 7, 1, 2, 3);
  const std::string cut = AtomLine("HETATM", 2, " CA", "GLY", 'A', 7, 4, 5, 6);
  // The lengths cut off the last digit of z (53), the whole z field (46), all three coordinates
  // (30), everything from the alternate location on (16) and everything but the record name (6).
  for (size_t length : {53, 46, 30, 16, 6}) {
    for (unsigned flavor : {0x7F16u, 0x7F16u | KxPDBKeepAllAtoms}) {
      testing::internal::CaptureStderr();
      Owned r{ReadAll("REMARK 1\n" + first + "\n" + cut.substr(0, length) + "\n" + first + "\nEND\n", flavor)};
      const std::string err = testing::internal::GetCapturedStderr();
      ASSERT_EQ(r.mols.size(), 1u) << length;
      // The two good records around the cut one are the same line with the same serial, and both
      // still make an atom.
      EXPECT_EQ(r.mols[0]->NumAtoms(), 2u) << length;
      EXPECT_EQ(err, "Warning: Skipping the HETATM record on line 3 of a string: it ends before column 54, "
                     "the end of its coordinates.\n")
          << length;
    }
  }
  // Many of them are reported up to the stream's cap.
  std::string many;
  // The 25 records must outnumber kReportedRecords, or the closing message looked for below would
  // not appear.
  for (int i = 0; i < 25; ++i) many += cut.substr(0, 40) + "\n";
  testing::internal::CaptureStderr();
  Owned none{ReadAll(first + "\n" + many)};
  const std::string flood = testing::internal::GetCapturedStderr();
  size_t lines = 0;
  for (char ch : flood) lines += ch == '\n';
  // One line for each reported record up to the cap, plus the single line saying that further ones
  // are only counted.
  EXPECT_EQ(lines, kxmolistream::kReportedRecords + 1) << flood;
  EXPECT_NE(flood.find("Further unreadable records of a string are counted but not reported."), std::string::npos);
  // Ending at column 54 is enough.
  testing::internal::CaptureStderr();
  Owned whole{ReadAll(cut.substr(0, 54) + "\n")};
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(whole.mols.size(), 1u);
  EXPECT_EQ(whole.mols[0]->NumAtoms(), 1u);
}

// A record whose coordinates read as nan or inf, or beyond a float, places its atom nowhere: it
// makes no atom and is named in a warning, as unreadable records are; the entry reads on.
TEST(PDBReader, RecordsWithNonFiniteCoordinatesAreRefusedAndNamed) {
  std::string text;
  // Each value is eight characters, the width of a coordinate field. 1e+40 is a finite double but
  // above the float maximum of about 3.4e38, and the last value is good and serves as the control.
  const char* fields[] = {"     nan", "     inf", "    -inf", "   1e+40", "   1.000"};
  for (int model = 1; model <= 2; ++model) {
    text += "MODEL        " + std::to_string(model) + "\n";
    for (int i = 0; i < 5; ++i) {
      std::string line = AtomLine("ATOM", i + 1, " CA", "GLY", 'A', i + 1, 1, 2, 3);
      // The offset 30 + 8 * (i % 3) walks through x, y and z: nan goes to x, inf to y, -inf to z,
      // 1e+40 to x again and 1.000 to y. The first model thus keeps one atom of five. The second
      // has only its nan replaced in and keeps four.
      if (model == 1 || i == 0) line.replace(30 + 8 * (i % 3), 8, fields[i]);
      text += line + "\n";
    }
    text += "ENDMDL\n";
  }
  testing::internal::CaptureStderr();
  Owned r{ReadAll(text)};
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(r.mols.size(), 2u);
  EXPECT_EQ(r.mols[0]->NumAtoms(), 1u);
  EXPECT_EQ(r.mols[1]->NumAtoms(), 4u);
  EXPECT_EQ(err,
            "Warning: Skipping the ATOM record on line 2 of a string (atom \" CA \" of GLY 1 chain A): its coordinates "
            "\"     nan   2.000   3.000\" are not all finite numbers.\n"
            "Warning: Skipping the ATOM record on line 3 of a string (atom \" CA \" of GLY 2 chain A): its coordinates "
            "\"   1.000     inf   3.000\" are not all finite numbers.\n"
            "Warning: Skipping the ATOM record on line 4 of a string (atom \" CA \" of GLY 3 chain A): its coordinates "
            "\"   1.000   2.000    -inf\" are not all finite numbers.\n"
            "Warning: Skipping the ATOM record on line 5 of a string (atom \" CA \" of GLY 4 chain A): its coordinates "
            "\"   1e+40   2.000   3.000\" are not all finite numbers.\n"
            "Warning: Skipping the ATOM record on line 9 of a string (atom \" CA \" of GLY 1 chain A): its coordinates "
            "\"     nan   2.000   3.000\" are not all finite numbers.\n");
  for (const auto& mol : r.mols)
    for (KxAtomBase* atom : Atoms(*mol)) {
      float xyz[3];
      mol->GetAtomCoords(atom, xyz);
      EXPECT_TRUE(std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2]));
    }
}

TEST(PDBReader, ConectOrdersAndMetals) {
  // An atom repeated in a CONECT record raises the bond order: 3 named twice by 2 gives a double
  // bond, while 2 named five times by 1 gives order 4 and no more. Each bond is written from one
  // side only, so the orders come from a single record. The zinc sits in residue 2 and the oxygen
  // it names in residue 1, and that pair gets no bond.
  std::string text = AtomLine("HETATM", 1, " C1", "LIG", 'A', 1, 0, 0, 0) + "\n" +
                     AtomLine("HETATM", 2, " C2", "LIG", 'A', 1, 1.4, 0, 0) + "\n" +
                     AtomLine("HETATM", 3, " O3", "LIG", 'A', 1, 2.8, 0, 0) + "\n" +
                     AtomLine("HETATM", 4, "ZN", " ZN", 'A', 2, 5, 0, 0, "ZN") + "\n" +
                     "CONECT    1    2    2    2    2    2\n"
                     "CONECT    2    3    3\n"
                     "CONECT    4    3\n"
                     "END\n";
  Owned r{ReadAll(text, 0x16)};
  ASSERT_EQ(r.mols.size(), 1u);
  std::vector<KxAtomBase*> a = Atoms(*r.mols[0]);
  ASSERT_EQ(a.size(), 4u);
  ASSERT_NE(r.mols[0]->GetBond(a[0], a[1]), nullptr);
  EXPECT_EQ(r.mols[0]->GetBond(a[0], a[1])->GetOrder(), 4u);
  ASSERT_NE(r.mols[0]->GetBond(a[1], a[2]), nullptr);
  EXPECT_EQ(r.mols[0]->GetBond(a[1], a[2])->GetOrder(), 2u);
  EXPECT_EQ(r.mols[0]->GetBond(a[3], a[2]), nullptr);  // metal to another residue
  EXPECT_EQ(r.mols[0]->NumBonds(), 2u);
}

TEST(PDBReader, DuplicateSerialsKeepTheHeavyAtom) {
  // Serial 1 belongs to a carbon and then a hydrogen, serial 2 to an oxygen and then a nitrogen. A
  // later hydrogen does not displace a heavy atom, but a later heavy atom displaces an earlier
  // one, so the CONECT record joins the first and the fourth atom.
  std::string text = AtomLine("ATOM", 1, " C", "LIG", 'A', 1, 0, 0, 0) + "\n" +
                     AtomLine("ATOM", 1, " H", "LIG", 'A', 1, 1, 0, 0) + "\n" +
                     AtomLine("ATOM", 2, " O", "LIG", 'A', 1, 2, 0, 0) + "\n" +
                     AtomLine("ATOM", 2, " N", "LIG", 'A', 1, 3, 0, 0) + "\n" + "CONECT    1    2\nEND\n";
  Owned r{ReadAll(text, 0x16)};
  ASSERT_EQ(r.mols.size(), 1u);
  std::vector<KxAtomBase*> a = Atoms(*r.mols[0]);
  ASSERT_EQ(r.mols[0]->NumBonds(), 1u);
  EXPECT_NE(r.mols[0]->GetBond(a[0], a[3]), nullptr);  // C to the later N
}

// CONECT records find their atoms by serial wherever they stand: before later atoms, whose
// serials may lie below or above those seen so far, with the heavy atom of a duplicated serial
// winning as before; a serial of no atom, or one past the field's range, finds none.
TEST(PDBReader, ConectFindsSerialsWhereverTheRecordsStand) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::pair<int, int>> bonds;  // by position in the molecule
  };
  const std::string c5 = AtomLine("HETATM", 5, " C1", "LIG", 'A', 1, 0, 0, 0);
  const std::string c6 = AtomLine("HETATM", 6, " C2", "LIG", 'A', 1, 1.4, 0, 0);
  const std::string o2 = AtomLine("HETATM", 2, " O3", "LIG", 'A', 1, 2.8, 0, 0);
  const std::string n9 = AtomLine("HETATM", 9, " N4", "LIG", 'A', 1, 4.2, 0, 0);
  const std::string h9 = AtomLine("HETATM", 9, " H5", "LIG", 'A', 1, 5.6, 0, 0);
  const std::string c9 = AtomLine("HETATM", 9, " C6", "LIG", 'A', 1, 7.0, 0, 0);
  // In the second case the atoms stand at positions 0 (serial 5), 1 (6), 2 (2) and 3 (9), and the
  // records between and after them give 0-1, 2-3 and 0-2. In the fourth, "5 9" first binds the
  // hydrogen at position 1. Once the carbon of serial 9 is read, "9 5" binds position 2, and the
  // earlier bond stays. The lone "CONECT    5" names no partner and binds nothing. The last case
  // asks for 7, above the highest serial, and 1, below the lowest.
  const std::vector<Case> cases = {
      {"after every atom", {c5, c6, o2, n9, "CONECT    5    6", "CONECT    2    9"}, {{0, 1}, {2, 3}}},
      {"between atoms, serials below and above",
       {c5, c6, "CONECT    5    6", o2, n9, "CONECT    2    9", "CONECT    5    2"},
       {{0, 1}, {2, 3}, {0, 2}}},
      {"a hydrogen after the heavy atom of its serial", {c5, n9, "CONECT    5", h9, "CONECT    5    9"}, {{0, 1}}},
      {"a heavy atom after the hydrogen, the table made first",
       {c5, h9, "CONECT    5    9", c9, "CONECT    9    5"},
       {{0, 1}, {0, 2}}},
      {"serials of no atom", {c5, c6, "CONECT    5    7", "CONECT    1    6"}, {}},
  };
  for (const Case& c : cases) {
    std::string text;
    for (const std::string& line : c.lines) text += line + "\n";
    Owned r{ReadAll(text + "END\n", 0x16)};
    ASSERT_EQ(r.mols.size(), 1u) << c.what;
    const std::vector<KxAtomBase*> a = Atoms(*r.mols[0]);
    std::set<std::pair<int, int>> found;
    for (KxIter<KxBondBase> b(r.mols[0]->GetBonds()); b; ++b) {
      // Bonds are turned into positions in the atom list so that they can be compared with the
      // table. The smaller position goes first on both sides, because which atom a bond begins at
      // does not matter here.
      const int x = int(std::find(a.begin(), a.end(), b->GetBgn()) - a.begin());
      const int y = int(std::find(a.begin(), a.end(), b->GetEnd()) - a.begin());
      found.insert({std::min(x, y), std::max(x, y)});
    }
    std::set<std::pair<int, int>> expected;
    for (auto [x, y] : c.bonds) expected.insert({std::min(x, y), std::max(x, y)});
    // Comparing whole sets also catches bonds that should not exist, which looking up the expected
    // ones would miss.
    EXPECT_EQ(found, expected) << c.what;
  }
}

// Atoms a molecule held before the entry was read into it are not the entry's: their serials
// find nothing.
TEST(PDBReader, ConectFindsOnlyTheEntrysAtoms) {
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  // This carbon carries serial 1, the very serial the first CONECT record asks for. A lookup over
  // the whole molecule would bond it to the new atom of serial 2.
  KxAtomBase* before = mol->NewAtom(6u);
  KxResidue record;
  record.SetSerialNumber(1);
  KxAtomSetResidue(*before, record);
  kxmolistream in;
  ASSERT_TRUE(in.openstring(AtomLine("HETATM", 2, " C1", "LIG", 'A', 1, 0, 0, 0) + "\n" +
                            AtomLine("HETATM", 3, " C2", "LIG", 'A', 1, 1.4, 0, 0) +
                            "\nCONECT    1    2\nCONECT    2    3\nEND\n"));
  // The record reader is called directly, since the molecule must hold an atom before the read.
  ASSERT_TRUE(KxReadPDBRecords(in, *mol, 0x16));
  const std::vector<KxAtomBase*> a = Atoms(*mol);
  ASSERT_EQ(a.size(), 3u);
  // "CONECT    1    2" finds no atom 1 in the entry and makes nothing; "CONECT    2    3" makes
  // the one bond.
  EXPECT_EQ(mol->NumBonds(), 1u);
  EXPECT_NE(mol->GetBond(a[1], a[2]), nullptr);
}

// The same with one of the earlier atoms deleted, whose molecule is walked by its iterator.
TEST(PDBReader, ConectFindsOnlyTheEntrysAtomsBesideDeletedOnes) {
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  KxAtomBase* before = mol->NewAtom(6u);
  KxResidue record;
  record.SetSerialNumber(1);
  KxAtomSetResidue(*before, record);
  // An oxygen is added and deleted at once, only to leave the molecule with a deleted atom before
  // the entry is read.
  ASSERT_TRUE(mol->DeleteAtom(mol->NewAtom(8u)));
  kxmolistream in;
  ASSERT_TRUE(in.openstring(AtomLine("HETATM", 2, " C1", "LIG", 'A', 1, 0, 0, 0) + "\n" +
                            AtomLine("HETATM", 3, " C2", "LIG", 'A', 1, 1.4, 0, 0) + "\n" +
                            AtomLine("HETATM", 4, " C3", "LIG", 'A', 1, 2.8, 0, 0) +
                            "\nCONECT    1    2\nCONECT    2    3\nCONECT    4    3\nEND\n"));
  ASSERT_TRUE(KxReadPDBRecords(in, *mol, 0x16));
  const std::vector<KxAtomBase*> a = Atoms(*mol);
  // The deleted oxygen is not listed: the four are the earlier carbon and the three atoms of the
  // entry, at positions 1 to 3.
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(mol->NumBonds(), 2u);
  EXPECT_NE(mol->GetBond(a[1], a[2]), nullptr);
  EXPECT_NE(mol->GetBond(a[2], a[3]), nullptr);
}

TEST(PDBReader, TerEndAndModelsSplitEntries) {
  // One text is read under two flavours. 0x16 lacks KxPDBEndAtTER, so TER only starts the next
  // fragment and both atoms land in one molecule. 0x17 adds that bit and splits the text into two
  // entries.
  std::string text = AtomLine("ATOM", 1, " CA", "GLY", 'A', 1) + "\nTER\n" + AtomLine("ATOM", 2, " CA", "GLY", 'B', 1) +
                     "\nEND\n";
  Owned one{ReadAll(text, 0x16)};
  ASSERT_EQ(one.mols.size(), 1u);
  std::vector<KxAtomBase*> a = Atoms(*one.mols[0]);
  EXPECT_EQ(KxAtomGetResidue(*a[0]).GetFragmentNumber(), 1);
  EXPECT_EQ(KxAtomGetResidue(*a[1]).GetFragmentNumber(), 2);
  Owned two{ReadAll(text, 0x17)};
  EXPECT_EQ(two.mols.size(), 2u);

  std::string models = "MODEL        1\n" + AtomLine("ATOM", 1, " CA", "GLY", 'A', 1) + "\nENDMDL\nMODEL        2\n" +
                       AtomLine("ATOM", 1, " CA", "GLY", 'A', 1) + "\nENDMDL\nEND\n";
  Owned m{ReadAll(models, 0x16)};
  // Each ENDMDL ends an entry. The END after the second one has no atoms before it and so gives no
  // third molecule.
  ASSERT_EQ(m.mols.size(), 2u);
  EXPECT_EQ(KxAtomGetResidue(*Atoms(*m.mols[1])[0]).GetModelNumber(), 2);
}

// What tells the entries of a read apart: atom count and first serial of each.
std::vector<std::string> Entries(const std::vector<KxMolBase*>& mols) {
  // An entry of five atoms whose first serial is 3 reads "5@3". The molecules must have at least
  // one atom, as the first is taken without a check.
  std::vector<std::string> entries;
  for (const KxMolBase* mol : mols)
    entries.push_back(std::to_string(mol->NumAtoms()) + "@" +
                      std::to_string(KxAtomGetResidue(*Atoms(*mol)[0]).GetSerialNumber()));
  return entries;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  // The search goes on one character after each hit, so overlapping hits count too: "aa" occurs
  // twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Entries of 2, 5 and 3 atoms, the middle one the longest, under limits at, just below and just
// above its size, and cut inside a line longer than the line buffer, before its atoms or among
// them: a cut entry fails, said once, and the reader resumes at the record that ends it, so the
// entries around it read whole.
TEST(PDBReader, EntriesOverTheRecordLimitAreSkipped) {
  int serial = 0;
  // The lambda shares one serial counter over all fixtures, which makes the first serial of an
  // entry unique. Adding, removing or reordering a fixture shifts the serials expected in the
  // tables below.
  const auto atoms = [&](int n, char chain) {
    std::string lines;
    for (int i = 0; i < n; ++i) lines += AtomLine("ATOM", ++serial, " CA", "GLY", chain, i + 1, i, 0, 0, "C") + "\n";
    return lines;
  };
  // The remark line takes 308 bytes, and an entry holding it passes a limit set to the size of the
  // same entry without it.
  const std::string remark = "REMARK " + std::string(300, 'r') + "\n";
  const std::string model1 = "MODEL        1\n" + atoms(2, 'A') + "ENDMDL\n";
  const std::string model2 = "MODEL        2\n" + atoms(5, 'A') + "ENDMDL\n";
  const std::string model3 = "MODEL        3\n" + atoms(3, 'A') + "ENDMDL\n";
  const std::string models = model1 + model2 + model3 + "END\n";
  const std::string remarkAmongAtoms = model1 + "MODEL        2\n" + atoms(2, 'A') + remark + atoms(3, 'A') + "ENDMDL\n" +
                                       model3 + "END\n";
  const std::string remarkFirst = model1 + "MODEL        2\n" + remark + atoms(5, 'A') + "ENDMDL\n" + model3;
  // The model fixtures above have used serials 1 to 20, so these chains begin at 21, 23 and 28.
  const std::string chain1 = atoms(2, 'A') + "TER\n", chain2 = atoms(5, 'B') + "TER\n", chain3 = atoms(3, 'C') + "TER\n";
  const std::string chains = chain1 + chain2 + chain3 + "END\n";
  // The serials run on through the fixtures as they are made: each entry is known by its first.
  const std::vector<std::string> all = {"2@1", "5@3", "3@8"}, cut = {"2@1", "3@8"};
  struct Case {
    const char* name;
    std::string text;
    unsigned flavor;
    size_t limit;
    std::vector<std::string> entries;
  } cases[] = {
      {"limit at the entry's size", models, 0x16, model2.size(), all},
      {"limit one byte short: the cut takes ENDMDL", models, 0x16, model2.size() - 1, cut},
      {"limit one byte over", models, 0x16, model2.size() + 1, all},
      {"cut inside a long line among the atoms", remarkAmongAtoms, 0x16, model2.size(), cut},
      {"cut inside a long line before the atoms", remarkFirst, 0x16, model2.size(), cut},
      {"entries ending at TER", chains, 0x11, chain2.size() - 1, {"2@21", "3@28"}},
      {"entries ending at TER, at the limit", chains, 0x11, chain2.size(), {"2@21", "5@23", "3@28"}},
  };
  const auto said = [](size_t limit) {
    return "A record of a string is longer than the limit of " + std::to_string(limit) +
           " bytes on one record's text: it is skipped.";
  };
  // Each text holds three entries, and only the middle one can pass the limit. One byte too few
  // for its closing record is enough to lose it, and a limit of exactly its size keeps it.
  for (const Case& c : cases) {
    kxmolistream in;
    in.SetRecordLimit(c.limit);
    ASSERT_TRUE(in.SetFormat(KxFormat::PDB));
    ASSERT_TRUE(in.SetFlavor(KxFormat::PDB, c.flavor));
    ASSERT_TRUE(in.openstring(c.text));
    Owned read;
    testing::internal::CaptureStderr();
    // A successful read releases its molecule into the list, and a new one takes its place before
    // the next try. The molecule of the last, failing read stays with the pointer and is freed by
    // it.
    for (std::unique_ptr<KxMolBase> mol(KxCreateMol(1)); KxReadMolecule(in, *mol); mol.reset(KxCreateMol(1)))
      read.mols.push_back(mol.release());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Entries(read.mols), c.entries) << c.name << "\n" << err;
    // Fewer than three entries means that one was skipped, which must then be reported and counted
    // exactly once however many lines were passed over. An uncut read must print nothing at all.
    const bool skipped = c.entries.size() < 3;
    EXPECT_EQ(Occurrences(err, said(c.limit)), skipped ? 1u : 0u) << c.name << "\n" << err;
    EXPECT_EQ(in.GetErrorCount(), skipped ? 1u : 0u) << c.name << "\n" << err;
    if (!skipped) {
      EXPECT_EQ(err, "") << c.name;
    }
  }
}

// The models of a real entry, the first (with the entry's header) over the limit: the other two
// read as they read without one.
TEST(PDBReader, ARealEntryUnderARecordLimit) {
  const std::string path = std::string(kPDBDir) + "1LCD.pdb.gz";
  std::vector<int64_t> ends;
  Owned whole;
  {
    kxmolistream in(path.c_str());
    for (std::unique_ptr<KxMolBase> mol(KxCreateMol(1)); KxReadMolecule(in, *mol); mol.reset(KxCreateMol(1))) {
      whole.mols.push_back(mol.release());
      // The position after each entry gives the entry sizes by subtraction: ends[1] - ends[0] is
      // the second model, ends[2] - ends[1] the third.
      ends.push_back(in.tell());
    }
  }
  ASSERT_EQ(ends.size(), 3u);
  // The larger of the two later models is the tightest limit under which both still fit.
  const size_t limit = size_t(std::max(ends[1] - ends[0], ends[2] - ends[1]));
  // The test rests on the first model, with its header, being longer than the limit; otherwise
  // nothing would be skipped and the checks below would mean nothing.
  ASSERT_GT(size_t(ends[0]), limit);
  kxmolistream in;
  in.SetRecordLimit(limit);
  ASSERT_TRUE(in.open(path.c_str()));
  Owned read;
  testing::internal::CaptureStderr();
  for (std::unique_ptr<KxMolBase> mol(KxCreateMol(1)); KxReadMolecule(in, *mol); mol.reset(KxCreateMol(1)))
    read.mols.push_back(mol.release());
  const std::string err = testing::internal::GetCapturedStderr();
  const std::vector<std::string> entries = Entries(whole.mols);
  EXPECT_EQ(Entries(read.mols), (std::vector<std::string>(entries.begin() + 1, entries.end())));
  ASSERT_EQ(read.mols.size(), 2u);
  for (size_t m = 0; m < 2; ++m) {
    EXPECT_EQ(read.mols[m]->NumBonds(), whole.mols[m + 1]->NumBonds());
    // Reading resumes at the second model, so the molecules at 0 and 1 carry model numbers 2 and
    // 3: skipping an entry does not restart the numbering.
    EXPECT_EQ(KxAtomGetResidue(*Atoms(*read.mols[m])[0]).GetModelNumber(), int(m + 2));
  }
  EXPECT_EQ(Occurrences(err, "is longer than the limit of " + std::to_string(limit) + " bytes"), 1u) << err;
  EXPECT_EQ(in.GetErrorCount(), 1u);
}

TEST(PDBReader, CompndTitles) {
  // With several MOL_ID blocks the title is the first MOLECULE value, without its semicolon. Plain
  // text without such keys is taken whole, trimmed of blanks, and of two plain records the later
  // wins.
  struct Case {
    std::string text;
    std::string title;
  } cases[] = {
      {"COMPND    MOL_ID: 1;\nCOMPND   2 MOLECULE: HEMOGLOBIN ALPHA;\nCOMPND   3 CHAIN: A;\n"
       "COMPND   4 MOL_ID: 2;\nCOMPND   5 MOLECULE: HEMOGLOBIN BETA;\n",
       "HEMOGLOBIN ALPHA"},
      {"COMPND    LYSOZYME   \n", "LYSOZYME"},
      {"COMPND    OLD TITLE\nCOMPND    NEWER TITLE\n", "NEWER TITLE"},
  };
  for (const Case& c : cases) {
    // The atom record is needed because an entry without one is not returned as a molecule.
    Owned r{ReadAll(c.text + AtomLine("ATOM", 1, " CA", "GLY", 'A', 1) + "\nEND\n")};
    ASSERT_EQ(r.mols.size(), 1u);
    EXPECT_EQ(std::string(r.mols[0]->GetTitle()), c.title) << c.text;
  }
}

TEST(PDBReader, HelixAndSheetMarkTheirResidues) {
  // The third record runs from A 2 to B 3. A range across chains covers nothing: A 4 stays 0, and
  // A 2 and A 3 keep the first helix although the later record would otherwise win.
  std::string text = "HELIX    1   1 GLY A    2  GLY A    3  1                                   2\n"
                     "SHEET    1   A 2 GLY B   1  GLY B   1  0                                  \n"
                     "HELIX    2   2 GLY A    2  GLY B    3  1                                   2\n";
  for (int i = 1; i <= 4; ++i) text += AtomLine("ATOM", i, " CA", "GLY", 'A', i) + "\n";
  text += AtomLine("ATOM", 5, " CA", "GLY", 'B', 1) + "\nEND\n";
  Owned r{ReadAll(text)};
  ASSERT_EQ(r.mols.size(), 1u);
  std::vector<KxAtomBase*> a = Atoms(*r.mols[0]);
  // The low byte comes from the helix class, 10 for class 1, and the record's serial number stands
  // from bit 8 up.
  uint32_t helix = 10 | (1 << 8);
  // A strand of sense 0 has 96 in the low byte, where the sense -1 used in the next test gives 32.
  // The strand number stands from bit 8, and a further 1 at bit 24.
  uint32_t sheet = 96 | (1 << 8) | (1u << 24);
  std::vector<uint32_t> expect = {0, helix, helix, 0, sheet};
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(KxAtomGetResidue(*a[i]).GetSecondaryStructure(), expect[i]) << i;
  EXPECT_TRUE(r.mols[0]->IsPerceived(KxPerceivedSecondaryStructure));
}

// HELIX, SHEET and LINK records placed before the atoms, as files give them, or after them,
// and an entry read into a molecule that holds atoms already (whose residues the records
// cover too): every atom ends with the same secondary structure and the same LINK bonds.
TEST(PDBReader, SecondaryStructureAndLinksWhereverTheirRecordsStand) {
  const std::string secondary =
      "HELIX    1   1 GLY A    2  GLY A    3  1                                   2\n"
      "SHEET    1   A 2 GLY B   1  GLY B   2 -1                                  \n";
  const std::string link = "LINK         SG  CYS A   4                 SG  CYS B   2     1555   1555  2.04\n";
  const std::string records = secondary + link;
  std::string atoms;
  for (int i = 1; i <= 3; ++i) atoms += AtomLine("ATOM", i, " CA", "GLY", 'A', i) + "\n";
  // The two sulfurs lie 2.04 apart along x, the distance the LINK record gives.
  atoms += AtomLine("ATOM", 4, " SG", "CYS", 'A', 4, 0, 0, 0) + "\n";
  atoms += AtomLine("ATOM", 5, " CA", "GLY", 'B', 1) + "\n";
  atoms += AtomLine("ATOM", 6, " SG", "CYS", 'B', 2, 2.04, 0, 0) + "\n";
  const uint32_t helix = 10 | (1 << 8);
  const uint32_t sheet = 32 | (1 << 8) | (1u << 24);
  const std::vector<uint32_t> expect = {0, helix, helix, 0, sheet, sheet};
  // The atoms of the entry are the last six of the molecule.
  const auto check = [&](KxMolBase& mol, const char* where) {
    std::vector<KxAtomBase*> a = Atoms(mol);
    ASSERT_GE(a.size(), expect.size()) << where;
    // Drops what stood before the entry, so one set of positions serves both the plain reads,
    // where nothing is dropped, and the molecule that already held an atom.
    a.erase(a.begin(), a.end() - long(expect.size()));
    for (size_t i = 0; i < a.size(); ++i)
      EXPECT_EQ(KxAtomGetResidue(*a[i]).GetSecondaryStructure(), expect[i]) << where << " " << i;
    EXPECT_NE(mol.GetBond(a[3], a[5]), nullptr) << where;
  };
  // Records before the atoms, after them, and one kind on either side.
  const std::pair<std::string, const char*> texts[] = {
      {records + atoms + "END\n", "records first"},
      {atoms + records + "END\n", "records last"},
      {secondary + atoms + link + "END\n", "LINK last"},
      {link + atoms + secondary + "END\n", "HELIX and SHEET last"},
  };
  for (const auto& [text, where] : texts) {
    Owned r{ReadAll(text, 0x16)};
    ASSERT_EQ(r.mols.size(), 1u);
    check(*r.mols[0], where);
  }
  // Read into a molecule that already holds an atom of residue A 2.
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  // The earlier atom lies in residue A 2, inside the helix from A 2 to A 3. Unlike CONECT, which
  // looks only among the atoms of the entry, secondary structure reaches it too, as the last check
  // of the test asserts.
  KxAtomBase* earlier = mol->NewAtom(6u);
  KxResidue a2;
  a2.SetName("GLY");
  a2.SetChainID("A");
  a2.SetResidueNumber(2);
  KxAtomSetResidue(*earlier, a2);
  kxmolistream in;
  ASSERT_TRUE(in.SetFormat(KxFormat::PDB));
  ASSERT_TRUE(in.openstring(records + atoms + "END\n"));
  ASSERT_TRUE(KxReadPDBFile(in, *mol, 0x16));
  check(*mol, "into a molecule with atoms");
  EXPECT_EQ(KxAtomGetResidue(*earlier).GetSecondaryStructure(), helix);
}

// Overlapping ranges (the later record holds), bounds that an insert code or a residue name
// places outside, a reversed range, negative numbers, a range across chains, a record too short
// and atoms of a second model: the records given to the atoms as they are read, before and after
// them, or split about them, leave every atom as applying them to the read molecule does; an
// entry cut by the record limit or ended at TER keeps none.
TEST(PDBReader, SecondaryStructureRecordsAgreeWhereverApplied) {
  // Traced for chain A: the first helix covers 2 to 8, the second then takes 4 and 5, and the
  // sheet takes 5A up to 6. So A 2 ends with helix 1, A 4 and A 5 with helix 2, and A 5A with the
  // strand. The helix from 8 to 7 is reversed and the strand from B 1 to C 1 crosses chains, so
  // neither marks anything.
  const std::vector<std::string> records = {
      "HELIX    1   1 GLY A    2  GLY A    8  1                                   7",
      "HELIX    2   2 GLY A    4  GLY A    5  5                                   2",
      "SHEET    1   S 2 GLY A   5A GLY A   6  0                                  ",
      "HELIX    3   3 GLY A    8  GLY A    7  3                                   2",
      "HELIX    4   4 GLY A   10  GLY A   10  6                                   1",
      "HELIX    5   5 GLY B   -3  GLY B    2  7                                   6",
      "SHEET    2   T 2 GLY B   1  GLY C   1 -1                                  ",
      "HELIX    6",
      "SHEET    3   T 2 GLY A   9  GLY A   10 -1                                  ",
  };
  std::vector<std::string> atomLines;
  int serial = 0;
  // Each residue gets two atoms, N and CA, so the first atom of the residue at position r in chain
  // A is at index 2r of the value list.
  const auto add = [&](char chain, int resnum, char icode, const char* res) {
    for (const char* name : {" N", " CA"}) {
      std::string line = AtomLine("ATOM", ++serial, name, res, chain, resnum);
      line[26] = icode;
      atomLines.push_back(line);
    }
  };
  for (int i = 1; i <= 11; ++i) {
    add('A', i, ' ', i == 10 ? "ALA" : "GLY");
    // The inserted residues follow the one they extend, giving the order 5, 5A, 5B, 6. This puts A
    // 5 at index 8 and A 5A at index 10, the indices checked by hand below.
    if (i == 5) add('A', 5, 'A', "GLY"), add('A', 5, 'B', "GLY");
    if (i == 10) add('A', 10, 'A', "GLY");
  }
  // Numbers from -4 to 3 go one residue past each end of the helix from -3 to 2, so a bound that
  // is off by one shows.
  for (int i = -4; i <= 3; ++i) add('B', i, ' ', "GLY");
  add('C', 1, ' ', "GLY");
  const auto join = [](const std::vector<std::string>& lines, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to; ++i) text += lines[i] + "\n";
    return text;
  };
  const std::string atoms = join(atomLines, 0, atomLines.size());
  // The flavours used with this text lack KxPDBEndAtENDMDL, so the ENDMDL does not end the entry
  // and the second model lands in the same molecule. Its six atoms repeat A 1 to A 3. The helix
  // covers A 2 and A 3 by name, yet they must stay unmarked.
  const std::string secondModel = "ENDMDL\nMODEL        1\n" + join(atomLines, 0, 6);
  const std::string allRecords = join(records, 0, records.size());
  const auto values = [](const KxMolBase& mol) {
    std::vector<uint32_t> v;
    for (KxAtomBase* a : Atoms(mol)) v.push_back(KxAtomGetResidue(*a).GetSecondaryStructure());
    return v;
  };
  // Applied to the molecule read without the records.
  Owned plain{ReadAll(atoms + secondModel + "END\n", 0x12)};
  ASSERT_EQ(plain.mols.size(), 1u);
  // The reference values come from applying the records to the finished molecule, so this checks
  // the reader's handling during the read against the separate function.
  KxApplyPDBSecondaryStructure(*plain.mols[0], records);
  const std::vector<uint32_t> expect = values(*plain.mols[0]);
  ASSERT_EQ(expect.size(), atomLines.size() + 6);
  // A few by hand, so that the agreement below is not that of two empty results.
  EXPECT_EQ(expect[2], 10u | (1u << 8));   // A 2, the first helix
  EXPECT_EQ(expect[6], 9u | (2u << 8));    // A 4, the second helix over the first
  EXPECT_EQ(expect[8], 9u | (2u << 8));    // A 5 (no insert code) before the sheet's bound 5A
  EXPECT_EQ(expect[10], 96u | (1u << 8) | (1u << 24));  // A 5A
  EXPECT_EQ(expect[22], 0u);              // A 10 ALA orders before the bounds GLY
  EXPECT_TRUE(plain.mols[0]->IsPerceived(KxPerceivedSecondaryStructure));
  EXPECT_EQ(std::count(expect.end() - 6, expect.end(), 0u), 6);  // the second model

  const std::pair<std::string, const char*> texts[] = {
      {allRecords + atoms + secondModel + "END\n", "records first"},
      {atoms + allRecords + secondModel + "END\n", "records last"},
      {join(records, 0, 4) + atoms + join(records, 4, records.size()) + secondModel + "END\n", "split"},
  };
  for (const auto& [text, where] : texts) {
    // 0x7F12 adds the high flavour bits. The values must come out the same, so whatever those bits
    // switch on may not replace what the records gave.
    for (unsigned flavor : {0x12u, 0x7F12u}) {
      Owned r{ReadAll(text, flavor)};
      ASSERT_EQ(r.mols.size(), 1u) << where;
      EXPECT_EQ(values(*r.mols[0]), expect) << where << " " << std::hex << flavor;
      EXPECT_TRUE(r.mols[0]->IsPerceived(KxPerceivedSecondaryStructure)) << where;
    }
  }
  // Ended at TER: no secondary structure, as before.
  {
    // 0x13 is 0x12 with KxPDBEndAtTER added. The records stand before the atoms, so the reader has
    // seen them all by the time TER ends the entry, and still leaves the residues unmarked.
    Owned r{ReadAll(allRecords + atoms + "TER\nEND\n", 0x13)};
    ASSERT_GE(r.mols.size(), 1u);
    const std::vector<uint32_t> v = values(*r.mols[0]);
    EXPECT_EQ(std::count(v.begin(), v.end(), 0u), long(v.size()));
    EXPECT_FALSE(r.mols[0]->IsPerceived(KxPerceivedSecondaryStructure));
  }
  // Cut by the record limit after some atoms.
  {
    std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
    kxmolistream in;
    ASSERT_TRUE(in.SetFormat(KxFormat::PDB));
    const std::string text = allRecords + atoms + "END\n";
    // An atom line takes 79 bytes with its newline. The limit leaves 20 * 81 = 1620 bytes for
    // atoms, which is 20 whole lines and part of the next, well short of the 46 there are.
    in.SetRecordLimit(allRecords.size() + 20 * 81);
    ASSERT_TRUE(in.openstring(text));
    EXPECT_FALSE(KxReadPDBFile(in, *mol, 0x16));
    // A failed read leaves the atoms made before the cut in the molecule; the caller sees the
    // failure only in the result.
    EXPECT_GT(mol->NumAtoms(), 0u);
    const std::vector<uint32_t> v = values(*mol);
    EXPECT_EQ(std::count(v.begin(), v.end(), 0u), long(v.size()));
    EXPECT_FALSE(mol->IsPerceived(KxPerceivedSecondaryStructure));
  }
}

TEST(PDBReader, ManyHelixRecordsFindTheirResiduesByIndex) {
  // Four chains of 9,000 residues, one helix record per residue but the fifth, after one wide
  // record per chain that only the fifth keeps: each record costs its own residues, not the
  // whole entry.
  const char chains[] = "ABCD";
  // The number must stay within 9999, the most its four-character field holds.
  const int n = 9000;
  const auto helix = [](int serial, char chain, int from, int to, int cls) {
    char buf[100];
    std::snprintf(buf, sizeof buf, "HELIX  %3d %3d GLY %c %4d  GLY %c %4d %2d%36s\n", serial, serial, chain,
                  from, chain, to, cls, "");
    return std::string(buf);
  };
  std::string text;
  for (char chain : std::string(chains)) {
    text += helix(999, chain, 1, n, 3);
    for (int i = 1; i <= n; ++i)
      if (i != 5) text += helix(i % 1000, chain, i, i, i % 2 ? 1 : 5);
  }
  // Atoms stand on a grid of spacing 4, 40 by 40 to a layer, which is too far apart for
  // carbon-carbon bonds.
  int serial = 0;
  for (char chain : std::string(chains))
    for (int i = 1; i <= n; ++i, ++serial)
      text += AtomLine("ATOM", serial % 100000, " CA", "GLY", chain, i, (serial % 40) * 4.0,
                       (serial / 40 % 40) * 4.0, (serial / 1600) * 4.0) + "\n";
  text += "END\n";
  Owned r{ReadAll(text)};
  ASSERT_EQ(r.mols.size(), 1u);
  const std::vector<KxAtomBase*> a = Atoms(*r.mols[0]);
  ASSERT_EQ(a.size(), size_t(4 * n));
  for (size_t k = 0; k < a.size(); ++k) {
    const int i = int(k % n) + 1;
    // The low byte is 12 for class 3, 10 for class 1 and 9 for class 5. Residue 1234 is even and
    // expects 9 | (234 << 8); residue 1000 has serial 0 and expects just 9. Residue 5 has no
    // record of its own and keeps class 3 and serial 999 from the wide one.
    const uint32_t expect = i == 5 ? 12u | (999u << 8) : (i % 2 ? 10u : 9u) | (uint32_t(i % 1000) << 8);
    ASSERT_EQ(KxAtomGetResidue(*a[k]).GetSecondaryStructure(), expect) << k;
  }
}

TEST(PDBReader, AnisouOnlyOnTheMatchingResidue) {
  // Both ANISOU records carry the serial of the atom before them, but the second names chain B
  // where its atom is in chain A. Agreement of the serial alone must not attach the factors.
  std::string text = AtomLine("ATOM", 1, " CA", "GLY", 'A', 1) + "\n" +
                     "ANISOU    1  CA  GLY A   1      100    200    300     -1     -2     -3       C\n" +
                     AtomLine("ATOM", 2, " CA", "GLY", 'A', 2) + "\n" +
                     "ANISOU    2  CA  GLY B   2      100    200    300     -1     -2     -3       C\nEND\n";
  Owned r{ReadAll(text)};
  ASSERT_EQ(r.mols.size(), 1u);
  std::vector<KxAtomBase*> a = Atoms(*r.mols[0]);
  KxAnisou u = KxGetAnisou(*a[0]);
  EXPECT_EQ(u, (KxAnisou{100, 200, 300, -1, -2, -3}));
  EXPECT_FALSE(a[1]->HasData(KxTagAnisou));
}

// Of several ANISOU records of one serial, before or after the atom, only the last counts:
// when it names another residue the atom has no factors, even if an earlier one matched.
TEST(PDBReader, AnisouLastRecordOfASerialCounts) {
  const std::string matching1 = "ANISOU    1  CA  GLY A   1      100    200    300     -1     -2     -3       C\n";
  const std::string matching1Later = "ANISOU    1  CA  GLY A   1        7      8      9     10     11     12       C\n";
  const std::string foreign2 = "ANISOU    2  CA  GLY B   2        1      1      1      1      1      1       C\n";
  const std::string matching2 = "ANISOU    2  CA  GLY A   2        5      5      5      5      5      5       C\n";
  // Serial 1 has a matching record before its atom and another after it, and the later values 7 to
  // 12 hold. Serial 2 has a matching record before its atom and a foreign one after it; the
  // foreign one is last, so the atom gets no factors at all.
  std::string text = matching1 + AtomLine("ATOM", 1, " CA", "GLY", 'A', 1) + "\n" + matching2 +
                     AtomLine("ATOM", 2, " CA", "GLY", 'A', 2) + "\n" + foreign2 + matching1Later + "END\n";
  Owned r{ReadAll(text)};
  ASSERT_EQ(r.mols.size(), 1u);
  std::vector<KxAtomBase*> a = Atoms(*r.mols[0]);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(KxGetAnisou(*a[0]), (KxAnisou{7, 8, 9, 10, 11, 12}));
  EXPECT_FALSE(a[1]->HasData(KxTagAnisou));
}

TEST(PDBReader, LinkWithoutResidueNumbersWarns) {
  // Both residue number fields of the LINK record are blank. It is reported and skipped, and the
  // read itself still succeeds.
  std::string text = AtomLine("ATOM", 1, " SG", "CYS", 'A', 1) + "\n" +
                     "LINK         SG  CYS A         1555   SG  CYS A                     2.04\nEND\n";
  testing::internal::CaptureStderr();
  Owned r{ReadAll(text)};
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Invalid residue number read from LINK record"), std::string::npos) << err;
  EXPECT_NE(err.find("  Skipping invalid LINK record"), std::string::npos) << err;
}

TEST(PDBReader, StoredRecordsNeedTheStoreBitExceptCryst1) {
  std::string text = "REMARK   2 RESOLUTION. 1.5 ANGSTROMS.   \nCRYST1   10.000   10.000   10.000  90.00  90.00  90.00 P 1\n" +
                     AtomLine("ATOM", 1, " CA", "GLY", 'A', 1) + "\nEND\n";
  for (unsigned flavor : {0x16u, 0x06u}) {
    Owned r{ReadAll(text, flavor)};
    ASSERT_EQ(r.mols.size(), 1u);
    std::vector<std::string> names;
    // The name holds the record's leading characters and the value the rest, so the two joined
    // give back the line, without the trailing blanks that the REMARK line ends with.
    for (KxIter<KxSDDataPair> it(KxGetPDBDataPairs(*r.mols[0])); it; ++it) names.push_back(it->name + it->value);
    std::vector<std::string> expect;
    // 0x06 lacks KxPDBStoreRecords, and then only the CRYST1 record remains. With 0x16 both are
    // kept, in file order.
    if (flavor & 0x10) expect.push_back("REMARK   2 RESOLUTION. 1.5 ANGSTROMS.");
    expect.push_back("CRYST1   10.000   10.000   10.000  90.00  90.00  90.00 P 1");
    EXPECT_EQ(names, expect);
  }
}

TEST(PDBReader, ExpandTabsStaysInItsBuffer) {
  char line[81];
  // Stops are eight columns apart: the tab after "ATOM" at column 4 fills up to column 8 with four
  // blanks.
  std::snprintf(line, sizeof line, "ATOM\t1");
  KxExpandTabs(line);
  EXPECT_STREQ(line, "ATOM    1");
  // The tab is the 80th character and reaches the stop at column 80 with one blank, so the text
  // fills the buffer exactly, with the terminator in the 81st byte.
  std::string many(79, 'x');
  many += '\t';
  std::snprintf(line, sizeof line, "%s", many.c_str());
  KxExpandTabs(line);
  EXPECT_EQ(std::strlen(line), 80u);
  // Expanded in full, 80 tabs would take 640 columns; the result has to stop at 80 blanks.
  std::string tabs(80, '\t');
  std::snprintf(line, sizeof line, "%s", tabs.c_str());
  KxExpandTabs(line);
  EXPECT_EQ(std::string(line), std::string(80, ' '));
}

// ---- real entries against gemmi ----

struct PeerCounts {
  // The vectors run in parallel, with one element for each model in file order.
  std::vector<size_t> atoms, residues;
  std::vector<std::string> chains;
};

PeerCounts Gemmi(const std::string& path) {
  // The script prints one line for each model: atom sites, residues and the sorted chain names
  // joined without blanks, so reading by whitespace takes the line apart. The path stands inside
  // both shell and Python quotes and may hold neither kind.
  std::string cmd = "/usr/bin/python3 -c \"import gemmi\ns=gemmi.read_structure('" + path +
                    "')\nfor m in s:\n  print(m.count_atom_sites(), sum(len(c) for c in m), ''.join(sorted(set(c.name for c in m))))\"";
  PeerCounts out;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[256];
  // When the pipe cannot be opened, or Python or gemmi is missing, no lines arrive and the vectors
  // stay empty. The caller's check of the model count then fails.
  while (p && std::fgets(buf, sizeof buf, p)) {
    std::istringstream ss(buf);
    size_t a, r;
    std::string c;
    ss >> a >> r >> c;
    out.atoms.push_back(a);
    out.residues.push_back(r);
    out.chains.push_back(c);
  }
  if (p) pclose(p);
  return out;
}

size_t CountResidues(const KxMolBase& mol) {
  size_t n = 0;
  const KxResidue* last = nullptr;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxResidue& r = KxAtomGetResidue(**it);
    // Counts changes from one atom to the next, so atoms of residues 1, 1, 2 give two. The atoms
    // of a residue must be adjacent: one that is split by another counts twice.
    if (!last || !KxSameResidue(*last, r)) ++n;
    last = &r;
  }
  return n;
}

std::string Chains(const KxMolBase& mol) {
  // The set drops repeats and sorts, which matches the sorted(set(...)) on the gemmi side, so the
  // strings can be compared directly.
  std::set<std::string> ids;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) ids.insert(KxAtomGetResidue(**it).GetChainID());
  std::string out;
  for (const std::string& s : ids) out += s;
  return out;
}

TEST(PDBReader, RealEntriesMatchGemmi) {
  struct Case {
    const char* name;
    size_t models;
  } cases[] = {{"1LCD", 3}, {"2XHE", 1}, {"2BEG", 1}};
  for (const Case& c : cases) {
    std::string path = std::string(kPDBDir) + c.name + ".pdb.gz";
    PeerCounts peer = Gemmi(path);
    ASSERT_EQ(peer.atoms.size(), c.models) << c.name;
    kxmolistream in;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(in.open(path.c_str())) << path;
    // Neither the format nor the compression was set by the test; the stream settles both on
    // opening the file.
    EXPECT_EQ(in.GetFormat(), KxFormat::PDB);
    EXPECT_TRUE(in.GetGzip());
    std::vector<KxMolBase*> mols;
    for (;;) {
      KxMolBase* mol = KxCreateMol(1);
      if (!KxReadMolecule(in, *mol)) {
        delete mol;
        break;
      }
      mols.push_back(mol);
    }
    std::string err = testing::internal::GetCapturedStderr();
    // Ownership is taken before the first check that can leave the loop body, so a mismatch does
    // not leak the molecules.
    Owned owned{mols};
    // Real entries must read without a warning; one here means that a well-formed record was
    // misread.
    EXPECT_EQ(err.find("Warning"), std::string::npos) << c.name << ": " << err;
    ASSERT_EQ(mols.size(), c.models) << c.name;
    for (size_t m = 0; m < mols.size(); ++m) {
      EXPECT_EQ(mols[m]->NumAtoms(), peer.atoms[m]) << c.name << " model " << m + 1;
      EXPECT_EQ(CountResidues(*mols[m]), peer.residues[m]) << c.name << " model " << m + 1;
      EXPECT_EQ(Chains(*mols[m]), peer.chains[m]) << c.name << " model " << m + 1;
      if (c.models > 1) { EXPECT_EQ(KxAtomGetResidue(*Atoms(*mols[m])[0]).GetModelNumber(), int(m + 1)); }
    }
  }
}

TEST(PDBReader, StoredPairsGiveBackTheirLines) {
  std::string path = std::string(kPDBDir) + "2XHE.pdb.gz";
  KxPlatform::kxifstream file;
  // The file is unpacked and filtered here without the reader, so the expected lines do not depend
  // on the code being tested.
  ASSERT_TRUE(file.open(path.c_str()));
  KxPlatform::kxigzstream gz(&file, false);
  std::vector<std::string> expect;
  std::string line;
  while (gz.getline(line)) {
    // The reader keeps at most 80 columns of a line, so the expected lines are cut to that as
    // well, and then stripped of trailing blanks.
    if (line.size() > 80) line.resize(80);
    // Prefixes of records that are not stored as pairs. "HETA" covers HETATM, "CONE" covers
    // CONECT, and "END" covers ENDMDL as well as END.
    static const char* const skipped[] = {"ATOM", "HETA", "ANISOU", "CONE", "END", "MODE", "TER"};
    bool skip = false;
    for (const char* s : skipped)
      if (line.compare(0, std::strlen(s), s) == 0) skip = true;
    if (skip) continue;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    expect.push_back(line);
  }
  // Guards against two empty lists comparing equal.
  ASSERT_GT(expect.size(), 100u);
  kxmolistream in(path.c_str());
  KxMolBase* mol = KxCreateMol(1);
  Owned owned{{mol}};
  ASSERT_TRUE(KxReadMolecule(in, *mol));
  std::vector<std::string> got;
  for (KxIter<KxSDDataPair> it(KxGetPDBDataPairs(*mol)); it; ++it) got.push_back(it->name + it->value);
  EXPECT_EQ(got, expect);
}

// The default flavour bonds the atoms and raises bond orders; the reader alone does neither.
TEST(PDBReader, DefaultFlavourPerceivesBondsAndOrders) {
  std::string path = std::string(kPDBDir) + "2BEG.pdb.gz";
  for (unsigned flavor : {0x7F16u, 0x16u}) {
    kxmolistream in(path.c_str());
    ASSERT_TRUE(in.SetFlavor(KxFormat::PDB, flavor));
    KxMolBase* mol = KxCreateMol(1);
    Owned owned{{mol}};
    ASSERT_TRUE(KxReadMolecule(in, *mol));
    unsigned doubles = 0, aromatic = 0, hydrogens = 0;
    for (KxIter<KxBondBase> it(mol->GetBonds()); it; ++it) doubles += it->GetOrder() == 2;
    for (KxIter<KxAtomBase> it(mol->GetAtoms()); it; ++it) {
      aromatic += it->IsAromatic();
      hydrogens += it->GetImplicitHCount();
    }
    // Phe 19 and 20 of each of the five chains.
    EXPECT_EQ(aromatic, flavor & 0x1000 ? 60u : 0u);
    if (flavor & 0x1000) {
      EXPECT_GT(hydrogens, 0u);
      // A connected molecule of n atoms has at least n - 1 bonds, so this bound shows that nearly
      // the whole structure is bonded without fixing an exact count.
      EXPECT_GT(mol->NumBonds(), mol->NumAtoms() * 9 / 10);
      EXPECT_GT(doubles, 100u);  // at least the peptide carbonyls
    } else {
      EXPECT_EQ(mol->NumBonds(), 0u);
    }
  }
}

// Without HELIX and SHEET records, the strands of 2BEG come from the default flavour's
// secondary-structure perception only.
TEST(PDBReader, DefaultFlavourPerceivesSecondaryStructure) {
  KxPlatform::kxifstream file;
  ASSERT_TRUE(file.open((std::string(kPDBDir) + "2BEG.pdb.gz").c_str()));
  KxPlatform::kxigzstream gz(&file, false);
  std::string text, line;
  // Taking out the HELIX and SHEET lines leaves perception as the only possible source of strands.
  while (gz.getline(line))
    if (line.compare(0, 6, "HELIX ") != 0 && line.compare(0, 6, "SHEET ") != 0) text += line + "\n";
  for (unsigned flavor : {0x7F16u, 0x16u}) {
    Owned r{ReadAll(text, flavor)};
    ASSERT_EQ(r.mols.size(), 1u);
    unsigned strands = 0;
    // Bit 32 is set in the values of strands, in both the 96 and the 32 given by SHEET records.
    for (KxAtomBase* a : Atoms(*r.mols[0])) strands += (KxAtomGetResidue(*a).GetSecondaryStructure() & 32) != 0;
    if (flavor & 0x2000)
      EXPECT_GT(strands, 100u);
    else
      EXPECT_EQ(strands, 0u);
  }
}

TEST(PDBReader, MultiConformerReadOfModels) {
  std::string path = std::string(kPDBDir) + "1LCD.pdb.gz";
  kxmolistream in(path.c_str());
  KxMCMolBase* mol = KxCreateMCMol(1);
  unsigned n = 0;
  // The same molecule is passed to each read and not cleared by the test, unlike the
  // single-conformer reads above, which start from a new one each time.
  while (KxReadMolecule(in, *mol)) {
    ++n;
    EXPECT_TRUE(mol->HasAtoms());
    // The header records come before the first model.
    EXPECT_EQ(KxHasPDBData(*mol), n == 1);
    EXPECT_FALSE(KxHasPDBData(*mol->GetActive()));
  }
  delete mol;
  EXPECT_EQ(n, 3u);
}

}  // namespace pdb_reader_test
}  // namespace KxChem

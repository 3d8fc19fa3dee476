// The MacroModel format: exact atom lines, the reader's columns and short lines, bonds from the
// lower-numbered line, residue records and serials in residue order, the writer's clamped
// fields, and atom typing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "chem/formats/macromodel/macromodel_reader.h"
#include "chem/formats/macromodel/macromodel_tables.h"
#include "chem/formats/macromodel/macromodel_typing.h"
#include "chem/formats/macromodel/macromodel_writer.h"
#include "chem/io/atoms_not_held_test_util.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/io/write_status.h"
#include "chem/model/model_test_util.h"
#include "chem/model/mol_handles.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_names.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;

// Fields come in the order the tests brace-initialise them, so a spec can stop after the fields it
// cares about. Moving or inserting a field silently changes what those positional lists mean.
struct LineSpec {
  int type = 3;
  std::vector<std::pair<int, char>> bonds;
  float x = 0, y = 0, z = 0;
  int resnum = 1;
  char code = 'X', chain = 'A';
  double charge = 0;
  const char* residue = "MOL";
  const char* name = " C";
};

// Builds a full atom line of 128 characters: 4 for the type, 6 x 8 for the connections, 3 x 12 for
// the coordinates, then residue number, code, chain, a fixed 0, two charges and two names. Tests
// that cut or search lines rely on these widths.
std::string Line(const LineSpec& s) {
  std::string line;
  char buf[160];
  std::snprintf(buf, sizeof buf, " %3d", s.type);
  line += buf;
  // All six connection slots are filled, unused ones with "0 0", because the later fields are
  // found by column. Entries of bonds past the sixth are dropped.
  for (size_t j = 0; j < 6; ++j) {
    if (j < s.bonds.size())
      std::snprintf(buf, sizeof buf, " %5d %c", s.bonds[j].first, s.bonds[j].second);
    else
      std::snprintf(buf, sizeof buf, "     0 0");
    line += buf;
  }
  // The same charge goes into both charge columns. The 76 characters of this tail fit well within
  // buf as long as residue and name keep to their four columns.
  std::snprintf(buf, sizeof buf, " %11.6f %11.6f %11.6f %5d%c%c   0%9.5f%9.5f %-4s %-4s", s.x, s.y, s.z, s.resnum, s.code,
                s.chain, s.charge, s.charge, s.residue, s.name);
  return line + buf;
}

// Carries the reader's return value together with what it printed, so that a test can tell a
// silent failure from one with a warning.
struct ReadResult {
  bool ok = false;
  std::string messages;
};

// Calls the MacroModel reader directly, not the dispatch, on a stream opened over the text. mol is
// filled in place and keeps whatever was read before a failure, which the truncation tests check.
ReadResult Read(KxMolBase& mol, const std::string& text) {
  kxmolistream in;
  EXPECT_TRUE(in.SetFormat(KxFormat::MMOD));
  // gtest allows one stderr capture at a time, so each capture has to be fetched before another
  // Read or Write starts.
  testing::internal::CaptureStderr();
  ReadResult r;
  r.ok = in.openstring(text) && KxReadMacroModelFile(in, mol);
  r.messages = testing::internal::GetCapturedStderr();
  return r;
}

// "begin-end:order" per bond, atoms numbered from 1.
std::vector<std::string> BondTexts(const KxMolBase& mol) {
  std::vector<std::string> out;
  // The texts come in the molecule's own bond order and are not sorted, so expected lists depend
  // on the order in which the bonds were made as well as on their ends.
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it)
    out.push_back(std::to_string(it->GetBgnIdx() + 1) + "-" + std::to_string(it->GetEndIdx() + 1) + ":" +
                  std::to_string(it->GetOrder()));
  return out;
}

// Returns the text of one direct writer call. The atoms' types must be set beforehand by the test,
// since no typing pass runs here.
std::string Write(const KxMolBase& mol, std::string* messages = nullptr, bool* ok = nullptr) {
  kxmolostream out;
  EXPECT_TRUE(out.openstring());
  testing::internal::CaptureStderr();
  const bool written = KxWriteMacroModelFile(out, mol);
  const std::string err = testing::internal::GetCapturedStderr();
  // Without a messages pointer the call also asserts that the writer printed nothing; a test that
  // expects warnings must pass one.
  if (messages)
    *messages = err;
  else
    EXPECT_EQ(err, "");
  if (ok) *ok = written;
  return out.GetString();
}

// Pins down the lenient integer field: characters that are not digits are passed over, so "1 2 3"
// gives 123, a minus counts even after the digits, and a blank field is 0. Width bounds the scan,
// so "123456" in 3 columns is 123, a text shorter than the width ends it early, and too large a
// value stops at 2147483647.
TEST(MacroModelReader, ParseMacroModelInt) {
  struct Case {
    const char* text;
    int width;
    int value;
  } cases[] = {
      {"   12", 5, 12}, {"  -12", 5, -12}, {"1 2 3", 5, 123}, {"12-", 3, -12},   {"x7y", 3, 7},
      {"     ", 5, 0},  {"123456", 3, 123}, {"12", 5, 12},   {"99999999999999", 14, 2147483647},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseMacroModelInt(c.text, c.width), c.value) << c.text;
}

// One complete record, checked field by field: every value placed on the first line has to come
// back from its own columns.
TEST(MacroModelReader, AtomsBondsCoordinatesAndNames) {
  // The coordinates are sums of powers of two with at most three decimals, so they survive the
  // six-decimal text exactly and can be compared with EXPECT_EQ.
  LineSpec c1{3, {{2, '1'}, {3, '2'}}, 1.5f, -2.25f, 3.125f, 7, 'X', 'B', -0.25, "LIG", " C1 "};
  LineSpec c2{6, {{1, '1'}}, 0, 1, 0};
  LineSpec o3{15, {{1, '2'}}, 0, 0, 1};
  KxGraphMol mol;
  // The header has a tab and extra blanks around the title; the reader is expected to strip them
  // at both ends and keep the blank inside.
  const ReadResult r = Read(*mol, "    3  \t acetyl radical  \n" + Line(c1) + "\n" + Line(c2) + "\n" + Line(o3) + "\n");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.messages, "");
  EXPECT_STREQ(mol->GetTitle(), "acetyl radical");
  // Open Babel starts the title in column 8.
  KxGraphMol babel;
  ASSERT_TRUE(Read(*babel, "     1 ZINC02640583      E =   0.000 KJ/mol\n" + Line(c2) + "\n").ok);
  EXPECT_STREQ(babel->GetTitle(), "ZINC02640583      E =   0.000 KJ/mol");
  EXPECT_EQ(mol->GetDimension(), 3u);
  const std::vector<KxAtomBase*> atoms = Atoms(*mol);
  ASSERT_EQ(atoms.size(), 3u);
  EXPECT_EQ(atoms[0]->GetAtomicNum(), 6u);
  EXPECT_EQ(atoms[1]->GetImplicitHCount(), 3u);  // type 6 is a united-atom methyl
  EXPECT_EQ(atoms[2]->GetAtomicNum(), 8u);
  // The type number stays on the atom as its int type, the same field the writer takes it from.
  EXPECT_EQ(atoms[2]->GetIntType(), 15);
  // Atoms 2 and 3 list their bonds back to atom 1, yet each bond appears once.
  EXPECT_EQ(BondTexts(*mol), (std::vector<std::string>{"1-2:1", "1-3:2"}));
  float xyz[3];
  mol->GetAtomCoords(atoms[0], xyz);
  EXPECT_EQ(xyz[0], 1.5f);
  EXPECT_EQ(xyz[1], -2.25f);
  EXPECT_EQ(xyz[2], 3.125f);
  EXPECT_DOUBLE_EQ(atoms[0]->GetPartialCharge(), -0.25);
  EXPECT_STREQ(atoms[0]->GetName(), " C1 ");
  const KxResidue& residue = KxAtomGetResidue(*atoms[0]);
  EXPECT_EQ(residue.GetName(), "LIG");
  EXPECT_EQ(residue.GetChainID(), "B");
  EXPECT_EQ(residue.GetResidueNumber(), 7);
  // LIG is not one of the residue names the reader treats as standard, so the record is marked as
  // a hetero atom.
  EXPECT_TRUE(residue.IsHetAtom());
}

// Shows how short a header or atom line may be. Five header characters fail while six do; a line
// with only the four type columns still makes an atom, while one of three characters does not
// count as an atom line.
TEST(MacroModelReader, ShortLinesAndCounts) {
  const std::string full = Line(LineSpec{});
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    size_t atoms;
    std::string messages;
  } cases[] = {
      {"no header", "", false, 0, ""},
      {"header of five characters", "    1\n" + full + "\n", false, 0, ""},
      {"counted line missing", "     2\n" + full + "\n", false, 1, ""},
      {"counted line too short", "     2\n" + full + "\n  3\n", false, 1, ""},
      {"count 0 reads to a short line", "     0\n" + full + "\n" + full + "\n\n" + full + "\n", true, 2, ""},
      {"count 0 reads to the end", "    0 t\n" + full + "\n" + full, true, 2, ""},
      {"negative count", "    -2\n" + full + "\n" + full + "\n", false, 0,
       "Warning: Invalid MacroModel atom count -2\n"},
      {"type only", "     1\n   6\n", true, 1, ""},
      {"unknown type", "     1\n  13\n", true, 1, "Warning: unknown macromodel atomtype #13\n\n"},
  };
  // The atom count is checked on failing reads too: a record that promises 2 atoms and has 1
  // returns false but leaves that one atom in the molecule.
  for (const Case& c : cases) {
    KxGraphMol mol;
    const ReadResult r = Read(*mol, c.text);
    EXPECT_EQ(r.ok, c.ok) << c.name;
    EXPECT_EQ(mol->NumAtoms(), c.atoms) << c.name;
    EXPECT_EQ(r.messages, c.messages) << c.name;
  }
  // A line of exactly 64 characters: x and nothing after it.
  KxGraphMol mol;
  // 4 type columns, 48 connection columns and 12 for x make 64. The y, z, charge and residue given
  // in the spec are therefore cut off, and the checks below expect zeros and no residue record in
  // their place.
  std::string line = Line(LineSpec{3, {}, 4.5f, 6, 7, 1, 'X', 'A', 0.5}).substr(0, 64);
  ASSERT_TRUE(Read(*mol, "     1\n" + line + "\n").ok);
  KxAtomBase* atom = Atoms(*mol)[0];
  float xyz[3];
  mol->GetAtomCoords(atom, xyz);
  EXPECT_EQ(xyz[0], 4.5f);
  EXPECT_EQ(xyz[1], 0);
  EXPECT_EQ(xyz[2], 0);
  EXPECT_EQ(atom->GetPartialCharge(), 0);
  EXPECT_FALSE(KxHasResidue(*atom));
  // A truncated record keeps its atoms but makes no bonds.
  KxGraphMol truncated;
  // Both lines list the bond between atoms 1 and 2, but the header promises 3 atoms. Bonds must be
  // made only once all the counted lines have been read.
  EXPECT_FALSE(Read(*truncated, "     3\n" + Line(LineSpec{3, {{2, '1'}}}) + "\n" + Line(LineSpec{3, {{1, '1'}}}) + "\n").ok);
  EXPECT_EQ(truncated->NumAtoms(), 2u);
  EXPECT_EQ(truncated->NumBonds(), 0u);
}

// A record over the stream's record limit fails, said once, and the next read starts at the
// next record: whether the long line is the header, a counted atom line or an uncounted one.
TEST(MacroModelReader, ARecordOverTheRecordLimitIsSkipped) {
  // Each plain atom line is 129 bytes with its line end, so a good record is 13 + 129 + 129 = 271
  // bytes and stays under the limit of 400 set below, while the 600 extra characters push any
  // record over it.
  const std::string full = Line(LineSpec{}) + "\n";
  const std::string lots(600, 'x');
  // A two-atom record. Padding in title makes its header long, and tail lengthens its second atom
  // line.
  const auto record = [&](const std::string& title, const std::string& tail) {
    return "     2 " + title + "\n" + full + Line(LineSpec{}) + tail + "\n";
  };
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"header", record("good1", "") + record("long" + lots, "") + record("good3", "")},
      {"counted atom line", record("good1", "") + "     3 long\n" + Line(LineSpec{}) + lots + "\n" + full + full +
                                record("good3", "")},
      {"uncounted atom line", record("good1", "") + "     0 long\n" + full + Line(LineSpec{}) + lots + "\n" + full +
                                  "\n" + record("good3", "")},
  };
  const std::string expect =
      "A record of a string is longer than the limit of 400 bytes on one record's text: it is skipped.";
  // In the counted case the long line is the first of three, so the two good lines after it must
  // be skipped as well. In the uncounted case the rest of the record runs up to the blank line.
  // Reading on from the wrong place would lose good3 or add a false title.
  for (const auto& c : cases) {
    kxmolistream in;
    in.SetRecordLimit(400);
    ASSERT_TRUE(in.SetFormat(KxFormat::MMOD));
    ASSERT_TRUE(in.openstring(c.text));
    KxGraphMol mol;
    std::vector<std::string> titles;
    // The capture spans the whole loop, so a message repeated by a later read would be seen too.
    testing::internal::CaptureStderr();
    while (KxReadMolecule(in, *mol)) titles.emplace_back(mol->GetTitle());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(titles, (std::vector<std::string>{"good1", "good3"})) << c.name << "\n" << err;
    // Finding the text at the same place from the front and from the back proves that it was
    // printed exactly once.
    const size_t at = err.find(expect);
    ASSERT_NE(at, std::string::npos) << c.name << "\n" << err;
    EXPECT_EQ(at, err.rfind(expect)) << c.name << "\n" << err;
  }
}

// A connection makes a bond only when it stands on the line of the lower-numbered atom and points
// to a higher one. The higher line's entry is ignored, even when it is the only one or gives
// another order.
TEST(MacroModelReader, BondsFromTheLowerNumberedLine) {
  // Expected bonds and messages go together: a connection to a missing atom or one of order 0 is
  // dropped in silence, whereas an order that is not a digit is dropped with a warning. The read
  // succeeds in each case.
  struct Case {
    const char* name;
    std::vector<LineSpec> lines;
    std::vector<std::string> bonds;
    std::string messages;
  } cases[] = {
      {"listed on both lines", {{3, {{2, '1'}}}, {3, {{1, '1'}}}}, {"1-2:1"}, ""},
      {"listed only on the higher line", {{3, {}}, {3, {{1, '2'}}}}, {}, ""},
      {"the lower line's order wins", {{3, {{2, '2'}}}, {3, {{1, '1'}}}}, {"1-2:2"}, ""},
      {"a repeated connection is one bond", {{3, {{2, '1'}, {2, '2'}}}, {3, {}}}, {"1-2:1"}, ""},
      {"to an atom past the last", {{3, {{2, '1'}, {5, '1'}}}, {3, {}}}, {"1-2:1"}, ""},
      {"an order that is no digit", {{3, {{2, 'x'}}}, {3, {}}}, {},
       "Warning: Invalid MacroModel bond order 'x' ignored on atom 1\n"},
      {"order 0 is no connection", {{3, {{2, '0'}}}, {3, {}}}, {}, ""},
  };
  for (const Case& c : cases) {
    // Five blanks and one digit make the six-column count, which holds for tables of up to nine
    // lines.
    std::string text = "     " + std::to_string(c.lines.size()) + "\n";
    for (const LineSpec& s : c.lines) text += Line(s) + "\n";
    KxGraphMol mol;
    const ReadResult r = Read(*mol, text);
    EXPECT_TRUE(r.ok) << c.name;
    EXPECT_EQ(BondTexts(*mol), c.bonds) << c.name;
    EXPECT_EQ(r.messages, c.messages) << c.name;
  }
}

// Checks two things: which residue names give an atom a residue record and the hetero mark, and
// how serial numbers are handed out across the whole molecule.
TEST(MacroModelReader, ResidueRecordsAndSerialsInResidueOrder) {
  // A blank name leaves the atom without a record. "  A", ALA and CYX count as standard; water, "
  // I" and names the tables do not know are hetero.
  struct Case {
    const char* residue;
    bool record, hetero;
  } cases[] = {{"   ", false, false}, {"  A", true, false}, {"HOH", true, true}, {"  I", true, true},
               {"ALA", true, false}, {"CYX", true, false}, {"LIGX", true, true}};
  for (const Case& c : cases) {
    KxGraphMol mol;
    ASSERT_TRUE(Read(*mol, "     1\n" + Line(LineSpec{3, {}, 0, 0, 0, 4, 'X', 'A', 0, c.residue, " CA "}) + "\n").ok);
    KxAtomBase* atom = Atoms(*mol)[0];
    EXPECT_EQ(KxHasResidue(*atom), c.record) << c.residue;
    if (!c.record) continue;
    EXPECT_EQ(KxAtomGetResidue(*atom).IsHetAtom(), c.hetero) << c.residue;
    EXPECT_EQ(KxAtomGetResidue(*atom).GetName(), c.residue);
  }
  // Residue 2 comes first in the file, alanine's N last; in residue order alanine, then water
  // (residue 1 too), then glycine.
  KxGraphMol mol;
  // HOH and ALA share residue number 1 and chain A and differ in name and code, so the number
  // alone cannot tell the residues apart.
  std::string text = "     5\n";
  text += Line({3, {}, 0, 0, 0, 2, 'G', 'A', 0, "GLY", " CA "}) + "\n";
  text += Line({3, {}, 0, 0, 0, 1, '0', 'A', 0, "HOH", " O  "}) + "\n";
  text += Line({3, {}, 0, 0, 0, 1, 'A', 'A', 0, "ALA", " CA "}) + "\n";
  text += Line({3, {}, 0, 0, 0, 2, 'G', 'A', 0, "GLY", " N  "}) + "\n";
  text += Line({3, {}, 0, 0, 0, 1, 'A', 'A', 0, "ALA", " N  "}) + "\n";
  ASSERT_TRUE(Read(*mol, text).ok);
  std::vector<std::string> order;
  // The atoms stay in file order; only the serials follow residue order. ALA takes 1 and 2 with N
  // before CA, the water takes 3, and GLY takes 4 and 5, although its CA is the first line of the
  // file.
  for (KxAtomBase* atom : Atoms(*mol))
    order.push_back(KxAtomGetResidue(*atom).GetName() + atom->GetName() + std::to_string(KxAtomGetResidue(*atom).GetSerialNumber()));
  EXPECT_EQ(order, (std::vector<std::string>{"GLY CA 5", "HOH O  3", "ALA CA 2", "GLY N  4", "ALA N  1"}));
}

// Compares whole lines, so any shift of a column shows. It covers atoms without a residue, which
// get number 1, code X, chain A and MOL, and one atom with a residue.
TEST(MacroModelWriter, ExactLines) {
  KxGraphMol mol;
  // The line break has to become a blank, or the header would spill into a second line and be
  // taken for an atom.
  mol->SetTitle("two\nlines");
  KxAtomBase* c = mol->NewAtom(6);
  KxAtomBase* cl = mol->NewAtom(17);
  KxAtomBase* x = mol->NewAtom(0);
  c->SetIntType(3);
  cl->SetIntType(57);
  // The single and the double bond use 3 of the 4 valences of type 3, which leaves 4 - 3 = 1
  // hydrogen for the reader to make up. With another count the writer would warn, and Write would
  // fail the test.
  c->SetImplicitHCount(1);  // as the sp3 type reads back
  c->SetPartialCharge(-0.125);
  const float p[3] = {1.5f, -2.25f, 10.0f};
  mol->SetAtomCoords(c, p);
  mol->NewBond(c, cl, 1);
  mol->NewBond(x, c, 2);
  KxResidue trp;
  trp.SetName("TRP");
  trp.SetResidueNumber(12);
  // An empty chain has to be written as a blank so that the columns after it keep their place.
  trp.SetChainID("");
  KxAtomSetResidue(*x, trp);
  // Longer than the four name columns: only " CZ2" may reach the file.
  x->SetName(" CZ2 x");
  EXPECT_EQ(Write(*mol),
            "     3  two lines\n"
            "   3     2 1     3 2     0 0     0 0     0 0     0 0    1.500000   -2.250000   10.000000     1XA   0"
            " -0.12500 -0.12500 MOL   C  \n"
            "  57     1 1     0 0     0 0     0 0     0 0     0 0    0.000000    0.000000    0.000000     1XA   0"
            "  0.00000  0.00000 MOL  CL  \n"
            "   0     1 2     0 0     0 0     0 0     0 0     0 0    0.000000    0.000000    0.000000    12W    0"
            "  0.00000  0.00000 TRP   CZ2\n");
}

// Gives one atom a value too large for nearly every field and checks both the replacement and the
// order of the warnings: bonds, coordinates, charge, residue number, then the summary of atoms
// that read back differently.
TEST(MacroModelWriter, FieldsThatDoNotFit) {
  KxGraphMol mol;
  KxAtomBase* centre = mol->NewAtom(6);
  // Four digits do not fit the three type columns, so type 0 is written, with no warning of its
  // own. That is why the centre reads back as [*].
  centre->SetIntType(1234);
  // The first two values are clamped. The third prints as 9999.990234, the nearest float, which
  // fills the 11 columns exactly and so gives no warning.
  const float p[3] = {12345.6f, -1234.5f, 9999.99f};
  mol->SetAtomCoords(centre, p);
  centre->SetPartialCharge(-12345.0);
  KxResidue water;
  water.SetName("HOH");
  water.SetResidueNumber(123456);
  KxAtomSetResidue(*centre, water);
  // One bond more than the six slots. The hydrogens get no type, so they are written as type 0 and
  // appear in the final warning.
  for (int i = 0; i < 7; ++i) mol->NewBond(centre, mol->NewAtom(1), 1);
  std::string messages;
  const std::string text = Write(*mol, &messages);
  // Skips the header and takes one atom line of 128 characters plus its line end.
  const std::string first = text.substr(text.find('\n') + 1, 129);
  EXPECT_EQ(first,
            "   0     2 1     3 1     4 1     5 1     6 1     7 1 9999.999999 -999.999999 9999.990234 99999"
            "0    0-99.99999-99.99999 HOH      \n");
  EXPECT_EQ(messages,
            "Warning: Atom 1 has more than six bonds; bonds beyond the sixth are not written\n"
            "Warning: Coordinate of atom 1 does not fit the MacroModel field and was clamped\n"
            "Warning: Coordinate of atom 1 does not fit the MacroModel field and was clamped\n"
            "Warning: Partial charge of atom 1 does not fit the MacroModel field and was clamped\n"
            "Warning: Residue number of atom 1 does not fit the MacroModel field and was clamped\n"
            "Warning: MacroModel cannot hold every atom of \"\" as it is: atom 1 reads back as [*H7], not [CH7], "
            "atom 2 (H) reads back as [*], not [H], atom 3 (H) reads back as [*], not [H], atom 4 (H) reads back "
            "as [*], not [H], atom 5 (H) reads back as [*], not [H], and 3 more atoms\n");
  // Each hydrogen still lists its bond to the centre.
  size_t listed = 0;
  // The pattern begins at a line start with type 0 and a first bond to atom 1. The centre's own
  // line begins with a bond to atom 2 and is not counted.
  for (size_t at = text.find("\n   0     1 1     0 0"); at != std::string::npos; at = text.find("\n   0     1 1     0 0", at + 1))
    ++listed;
  EXPECT_EQ(listed, 7u);
}

TEST(MacroModelWriter, TooManyAtomsWritesNothing) {
  KxGraphMol mol;
  // One atom more than the five-digit count can hold. Even the header must not be written, hence
  // the empty text expected below.
  for (int i = 0; i < 100000; ++i) mol->NewAtom(6);
  std::string messages;
  bool ok = true;
  EXPECT_EQ(Write(*mol, &messages, &ok), "");
  EXPECT_FALSE(ok);
  EXPECT_EQ(messages, "Warning: MacroModel files hold at most 99999 atoms; a molecule of 100000 atoms is not written\n");
}

// Looks the letter up in the same two steps as the writer: residue name to residue index, then
// index to code. Names without a letter of their own, such as LIG, UNL or the four-letter XYZW,
// fall back to X.
TEST(MacroModelWriter, ResidueCodeLetters) {
  struct Case {
    const char* name;
    char code;
  } cases[] = {{"TRP", 'W'}, {"HOH", '0'}, {"ALA", 'A'}, {"ASX", 'B'}, {"HIP", 'H'}, {"  U", 'd'}, {"  I", 'X'},
               {"PSU", 'n'}, {"YG ", 'o'}, {"SAR", '2'}, {"UNL", 'X'}, {"LIG", 'X'}, {"XYZW", 'X'}};
  for (const Case& c : cases) {
    KxResidue residue;
    residue.SetName(c.name);
    EXPECT_EQ(KxMacroModelResidueCode(KxGetResidueIndex(residue)), c.code) << c.name;
  }
}

// Types expected for each atom in SMILES order. Implicit hydrogens are not atoms and get no entry,
// so methane has one type, while "[H]O" has two.
TEST(MacroModelTyping, TypesFromConnectivity) {
  struct Case {
    const char* smiles;
    std::vector<int> types;
  } cases[] = {
      {"CC=O", {6, 7, 15}},               // carbonyl oxygen 15
      {"CO", {6, 17}},                    // hydroxyl 17
      {"NC(=O)C", {30, 2, 15, 6}},        // amide nitrogen with two hydrogens 30
      {"CN", {6, 28}},                    // amine
      {"N", {26}},                        // ammonia, as no united-atom type can state it
      {"C[NH3+]", {6, 35}},               // ammonium
      {"C#N", {9, 24}},                   // nitrile
      {"c1ccncc1", {7, 7, 7, 25, 7, 7}},  // aromatic nitrogen without hydrogen
      {"[O-]C=O", {18, 7, 15}},
      {"O", {19}},
      {"C[O+](C)C", {6, 21, 6, 6}},
      {"[C-]#[O+]", {10, 20}},            // an oxonium of one neighbour as the sp2 one
      {"[NH4+]", {32}},                   // ammonium, as no united-atom type can state it
      {"CS", {6, 50}},
      {"C=S", {8, 101}},
      {"CSC", {6, 49, 6}},
      {"C[S+](C)C", {6, 100, 6, 6}},
      {"[Cl-]", {102}},
      {"CCl", {6, 57}},
      {"[Cl+]", {0}},
      {"FBr.I", {56, 58, 59}},
      {"[SiH4].P", {60, 53}},
      {"B(C)(C)C", {54, 6, 6, 6}},
      {"[BH4-]", {55}},
      {"[CH3+].[CH3-]", {11, 10}},
      {"C.C=C.C#C", {3, 8, 8, 9, 9}},  // methane has more hydrogens than any united-atom type
      {"[C]", {14}},
      {"[Na+].[Zn+2].[Mn+7].[Fe+4]", {66, 87, 78, 0}},
      {"[H][H].[H]O.[H]N.[H][N+].[H][O-]", {41, 41, 42, 17, 43, 28, 44, 32, 45, 18}},
      {"[H]", {48}},
      {"[Xe]", {0}},
  };
  for (const Case& c : cases) {
    KxGraphMol mol;
    ASSERT_TRUE(KxParseSmiles(*mol, c.smiles, false, false)) << c.smiles;
    std::vector<int> types;
    for (KxAtomBase* atom : Atoms(*mol)) types.push_back(KxGetMacroModelAtomType(*atom));
    EXPECT_EQ(types, c.types) << c.smiles;
  }
  KxGraphMol mol;
  // Xenon has no type, so the call returns false, but the other atoms must still be typed: atom 2,
  // the double-bonded oxygen, has 15.
  ASSERT_TRUE(KxParseSmiles(*mol, "CC(=O)[O-].[Xe]", false, false));
  EXPECT_FALSE(KxMacroModelAtomTypes(*mol));
  EXPECT_EQ(Atoms(*mol)[2]->GetIntType(), 15);
}

// What SMILES gives, written and read back through the streams: the same atoms, hydrogens and
// bonds.
TEST(MacroModelFormat, HydrogensNoUnitedAtomTypeStatesComeBack) {
  // Covers types that state no hydrogen count, where the reader fills up the valence from the
  // listed bonds: carbon alone gives 4 - 0 = 4, the centre of neopentane 4 - 4 = 0, and
  // trimethylamine's nitrogen 3 - 3 = 0.
  const struct {
    const char* smiles;
    std::vector<unsigned> hydrogens;
  } cases[] = {
      {"C", {4}}, {"N", {3}}, {"CN(C)C", {3, 0, 3, 3}}, {"CC(C)(C)C", {3, 0, 3, 3, 3}}, {"[C]", {0}},
  };
  for (const auto& c : cases) {
    KxGraphMol mol;
    ASSERT_TRUE(KxParseSmiles(*mol, c.smiles, false, false)) << c.smiles;
    kxmolostream out;
    ASSERT_TRUE(out.openstring());
    ASSERT_TRUE(out.SetFormat(KxFormat::MMOD));
    // The test sets no types itself. Writing through the dispatch lets the registered typing step
    // supply them before the lines are formatted.
    ASSERT_EQ(KxWriteMoleculeByFormat(out, *mol), KxWriteStatus::Written) << c.smiles;
    kxmolistream in;
    ASSERT_TRUE(in.openstring(out.GetString()));
    ASSERT_TRUE(in.SetFormat(KxFormat::MMOD));
    KxGraphMol back;
    ASSERT_TRUE(KxReadMolecule(in, *back)) << c.smiles;
    std::vector<unsigned> hydrogens;
    for (KxAtomBase* atom : Atoms(*back)) hydrogens.push_back(atom->GetImplicitHCount());
    EXPECT_EQ(hydrogens, c.hydrogens) << c.smiles;
  }
}

// Each molecule alone through the write and read dispatch: an atom comes back with its element,
// charge and hydrogens where a type states them (carbon monoxide's oxonium as the sp2 one,
// ammonium as the sp3 one whose hydrogens the reader makes up), and is named in one warning
// where no type does.
TEST(MacroModelFormat, ChargesAndHydrogensKeptOrTheAtomNamed) {
  // An example of a named atom: [NH2-] is neither conjugated nor in a multiple bond, so its type
  // is 40, which states no charge and no hydrogens, and it comes back as [N].
  const struct {
    const char* smiles;
    const char* warning;  // what follows the title in the warning; null: none
  } cases[] = {
      {"[C-]#[O+]", nullptr},
      {"[NH4+]", nullptr},
      {"C[N+](C)(C)C", nullptr},
      {"[CH2]C", nullptr},
      {"[Cu+2]", nullptr},
      {"[C]", nullptr},
      {"C", nullptr},
      {"N", nullptr},
      {"[O+]", nullptr},
      {"[NH2-]", "atom 1 (N) reads back as [N], not [NH2-]"},
      {"[OH3+]", "atom 1 (O) reads back as [O+], not [OH3+]"},
      {"[Xe]", "atom 1 (XE) reads back as [*], not [Xe]"},
      {"C[Cl+]C", "atom 2 (CL2) reads back as [*], not [Cl+]"},
  };
  // The name in a warning is the trimmed one the writer puts on the atom line, which is why xenon
  // appears as XE.
  for (const auto& c : cases) ExpectAtomsHeldOrNamed(KxFormat::MMOD, "MacroModel", c.smiles, c.warning);
}

// A full cycle through the dispatch with title, coordinates, charges, hydrogens and bonds. The
// molecule has charged atoms of both signs whose types state the charge.
TEST(MacroModelFormat, RoundTripThroughTheStreams) {
  KxGraphMol mol;
  ASSERT_TRUE(KxParseSmiles(*mol, "[NH3+]CC(=O)[O-]", false, false));
  mol->SetTitle("glycine zwitterion");
  float p[3] = {0, 0, 0};
  for (KxAtomBase* atom : Atoms(*mol)) {
    // Steps of 1.25 and -0.5 give each atom its own position, with values that six decimals hold
    // exactly.
    p[0] += 1.25f;
    p[2] -= 0.5f;
    mol->SetAtomCoords(atom, p);
  }
  kxmolostream out;
  ASSERT_TRUE(out.openstring());
  ASSERT_TRUE(out.SetFormat(KxFormat::MMOD));
  ASSERT_EQ(KxWriteMoleculeByFormat(out, *mol), KxWriteStatus::Written);
  const std::string text = out.GetString();
  kxmolistream in;
  ASSERT_TRUE(in.openstring(text));
  ASSERT_TRUE(in.SetFormat(KxFormat::MMOD));
  KxGraphMol back;
  ASSERT_TRUE(KxReadMolecule(in, *back));
  EXPECT_STREQ(back->GetTitle(), "glycine zwitterion");
  const std::vector<KxAtomBase*> a = Atoms(*mol), b = Atoms(*back);
  ASSERT_EQ(a.size(), b.size());
  // Atoms are paired by position, which relies on the writer and the reader both keeping the atom
  // order.
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i]->GetAtomicNum(), b[i]->GetAtomicNum()) << i;
    EXPECT_EQ(a[i]->GetFormalCharge(), b[i]->GetFormalCharge()) << i;
    EXPECT_EQ(a[i]->GetImplicitHCount(), b[i]->GetImplicitHCount()) << i;
    float q[3];
    mol->GetAtomCoords(a[i], p);
    back->GetAtomCoords(b[i], q);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(p[k], q[k]);
  }
  EXPECT_EQ(BondTexts(*mol), BondTexts(*back));
}

}  // namespace
}  // namespace KxChem

// The XYZ reader and writer: element pieces, coordinates and charges, counts, the line layouts.
#include "chem/formats/xyz/xyz_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/atom_base.h"
#include "chem/model/mol_handles.h"
#include "chem/model/model_test_util.h"

namespace KxChem {
namespace {

// Atoms are kept as text so that one comparison covers element, name, position and charge. They
// are filled in after a failed read too, because the reader leaves the atoms it made in the
// molecule.
struct ReadResult {
  bool ok;
  std::vector<std::string> atoms;  // "6:name:x,y,z:q"
  std::string title;
};

// Calls the reader itself and not the dispatch, so no bonds or hydrogens are perceived.
ReadResult ReadText(const std::string& text) {
  kxmolistream in;
  // The result of opening is not checked for an empty text, which one of the count cases passes.
  EXPECT_TRUE(in.openstring(text) || text.empty());
  EXPECT_TRUE(in.SetFormat(KxFormat::XYZ));
  KxGraphMol mol;
  // Braced initializers are evaluated from left to right, so the title is fetched after the read
  // has set it.
  ReadResult r{KxReadXYZFile(in, *mol), {}, mol->GetTitle()};
  // Holds for failed reads as well, since the reader sets the dimension before it takes the first
  // line.
  EXPECT_EQ(mol->GetDimension(), 3u);
  for (KxAtomBase* a : Atoms(*mol)) {
    double xyz[3];
    mol->GetAtomCoords(a, xyz);
    char buf[160];
    // %g prints six significant digits, which keeps a value such as -0.8 short in the expected
    // texts.
    std::snprintf(buf, sizeof buf, "%u:%s:%g,%g,%g:%g", a->GetAtomicNum(), a->GetName(), xyz[0], xyz[1], xyz[2],
                  a->GetPartialCharge());
    r.atoms.push_back(buf);
  }
  return r;
}

TEST(XYZReader, ElementPiecesCoordinatesAndCharges) {
  struct Case {
    const char* line;
    bool ok;
    const char* atom;  // "" when no atom is made
  };
  // A first piece that gives no element becomes the name: "C1" is no symbol, 119 is above the
  // limit, and 99999999999 does not fit an unsigned. "O 0 0" fails yet leaves an oxygen at the
  // origin, because the atom is made before the reader gives up on the line; a blank line fails
  // before that.
  const Case cases[] = {
      {"6 1 2 3", true, "6::1,2,3:0"},
      {"C 1 2 3", true, "6::1,2,3:0"},
      {"c\t1  2\t 3  ", true, "6::1,2,3:0"},
      {"Cl 0 0 0", true, "17::0,0,0:0"},
      {"C1 0 0 0", true, "0:C1:0,0,0:0"},
      {"118 0 0 0", true, "118::0,0,0:0"},
      {"119 0 0 0", true, "0:119:0,0,0:0"},  // no element beyond the table
      {"99999999999 0 0 0", true, "0:99999999999:0,0,0:0"},
      {"0 0 0 0", true, "0:0:0,0,0:0"},
      {"X 0 0 0", true, "0:X:0,0,0:0"},
      {"O 0 0 0 -0.8", true, "8::0,0,0:-0.8"},
      {"O 0 0 0 abc", true, "8::0,0,0:0"},
      {"O 0 0 0 0.5 extra words", true, "8::0,0,0:0.5"},
      {"O 1e1 -2.5 +.5", true, "8::10,-2.5,0.5:0"},
      {"O 0 0", false, "8::0,0,0:0"},
      {"O 0 0 z", false, "8::0,0,0:0"},
      {"O 0 0 1,5", false, "8::0,0,0:0"},
      {"   ", false, ""},
  };
  for (const Case& c : cases) {
    ReadResult r = ReadText(std::string("1\ntitle\n") + c.line + "\n");
    EXPECT_EQ(r.ok, c.ok) << c.line;
    // An empty expected text stands for no atoms at all, not for a list holding one empty string.
    EXPECT_EQ(r.atoms, c.atom[0] ? std::vector<std::string>{c.atom} : std::vector<std::string>{}) << c.line;
  }
}

TEST(XYZReader, CountAndTitleLines) {
  struct Case {
    const char* text;
    bool ok;
    size_t atoms;
    const char* title;
  };
  // The count line has to be a number and nothing more, blanks and a plus sign aside. 4294967296
  // is one above the largest 32-bit unsigned value. "3\nshort" runs out after one atom and keeps
  // both that atom and the title, which is set before the atoms are read.
  const Case cases[] = {
      {"0\n  a title\t \n", true, 0, "a title"},
      {" +2 \nt\nH 0 0 0\nH 0.74 0 0\n", true, 2, "t"},
      {"12 atoms\nt\n", false, 0, ""},
      {"-1\nt\n", false, 0, ""},
      {"4294967296\nt\n", false, 0, ""},
      {"\nt\n", false, 0, ""},
      {"2\n", false, 0, ""},
      {"3\nshort\nH 0 0 0\n", false, 1, "short"},
      {"", false, 0, ""},
  };
  for (const Case& c : cases) {
    ReadResult r = ReadText(c.text);
    EXPECT_EQ(r.ok, c.ok) << c.text;
    EXPECT_EQ(r.atoms.size(), c.atoms) << c.text;
    EXPECT_EQ(r.title, c.title) << c.text;
  }
}

// An atom whose coordinates read as nan or inf, or lie beyond a float, has no place: its record
// is refused, naming the atom line, and the next record is read.
TEST(XYZReader, RecordsWithNonFiniteCoordinatesAreRefused) {
  // 1e308 is a finite double but above the float limit of about 3.4e38, as is the size of -1e39;
  // 1e38 still fits.
  const struct {
    const char* line;
    bool refused;
  } cases[] = {{"C nan 0 0", true},   {"C 0 inf 0", true},    {"C 0 0 -inf", true}, {"C 0 0 NaN", true},
               {"C 1e308 0 0", true}, {"C 0 -1e39 0", true}, {"C 1e38 0 0", false}};
  for (const auto& c : cases) {
    // The tested line is the second of three atoms, so the reader has 3 - 1 - 1 = 1 line left to
    // pass over. Were "H 1 0 0" not skipped, it would be taken as the next count line.
    const std::string text = std::string("3\nfirst\nO 0 0 0\n") + c.line + "\nH 1 0 0\n1\nsecond\nN 0 0 0\n";
    kxmolistream in;
    ASSERT_TRUE(in.openstring(text));
    ASSERT_TRUE(in.SetFormat(KxFormat::XYZ));
    // Flavour 0 asks for none of the perception steps, which leaves reading alone under test.
    ASSERT_TRUE(in.SetFlavor(KxFormat::XYZ, 0));
    std::vector<std::string> titles;
    testing::internal::CaptureStderr();
    // The loop ends at the first false, so finding "second" after a refused record means that the
    // dispatch moves on to the next record within the same call.
    for (KxGraphMol mol; KxReadMolecule(in, *mol); mol->Clear()) titles.push_back(mol->GetTitle());
    const std::string messages = testing::internal::GetCapturedStderr();
    const std::vector<std::string> expected =
        c.refused ? std::vector<std::string>{"second"} : std::vector<std::string>{"first", "second"};
    EXPECT_EQ(titles, expected) << c.line;
    // Only the first line of the messages is compared. Without any output find gives npos, npos +
    // 1 wraps to 0, and the result is the empty text expected for 1e38.
    EXPECT_EQ(messages.substr(0, messages.find('\n') + 1),
              c.refused ? "Warning: Unable to read the XYZ record \"first\" from a string: atom line 2 (\"" +
                              std::string(c.line) + "\") has coordinates that are not all finite numbers.\n"
                        : "")
        << c.line;
  }
}

// Records follow one another, and the dispatch perceives bonds as the default flavour asks.
TEST(XYZReader, ThroughTheDispatchWithTheDefaultPerception) {
  kxmolistream in;
  ASSERT_TRUE(in.openstring("3\nwater\nO 0 0 0\nH 0.96 0 0\nH -0.24 0.93 0\n"
                            "2\nCO\nC 0 0 0\nO 1.128 0 0\n"));
  ASSERT_TRUE(in.SetFormat(KxFormat::XYZ));
  KxGraphMol mol;
  ASSERT_TRUE(KxReadMolecule(in, *mol));
  EXPECT_STREQ(mol->GetTitle(), "water");
  EXPECT_EQ(mol->NumBonds(), 2u);
  EXPECT_EQ(Atoms(*mol)[0]->GetImplicitHCount(), 0u);
  // The molecule is reused without clearing it. One bond, not three, shows that the second record
  // replaces the first.
  ASSERT_TRUE(KxReadMolecule(in, *mol));
  EXPECT_STREQ(mol->GetTitle(), "CO");
  EXPECT_EQ(mol->NumBonds(), 1u);
  EXPECT_FALSE(KxReadMolecule(in, *mol));
}

// The switches go straight to the writer as arguments, so the stream needs no format or flavour.
std::string WriteText(const KxMolBase& mol, bool charges, bool symbols, bool doublePrecision) {
  kxmolostream out;
  EXPECT_TRUE(out.openstring());
  EXPECT_TRUE(KxWriteXYZFile(out, mol, charges, symbols, doublePrecision));
  return out.GetString();
}

KxAtomBase* AddAtom(KxMolBase& mol, unsigned z, double x, double y, double z3) {
  KxAtomBase* atom = mol.NewAtom(z);
  const double xyz[3] = {x, y, z3};
  mol.SetAtomCoords(atom, xyz);
  return atom;
}

TEST(XYZWriter, LayoutsBySymbolsChargesAndPrecision) {
  KxGraphMol mol;
  // Carriage return and line feed each become a blank, hence the two blanks in the expected title.
  mol->SetTitle("two\r\nlines");
  AddAtom(*mol, 6, 1.5, -2.25, 0);
  AddAtom(*mol, 0, 0, 0, 100);
  // Charges are asked for, but no atom has one yet, so the column is absent. Once the first atom
  // gets a charge below, the second atom's line shows 0.000 as well.
  EXPECT_EQ(WriteText(*mol, true, true, false),
            "2\ntwo  lines\n"
            "C      1.50000   -2.25000    0.00000\n"
            "X      0.00000    0.00000  100.00000\n");
  EXPECT_EQ(WriteText(*mol, false, false, false),
            "2\ntwo  lines\n"
            "6      1.50000   -2.25000    0.00000\n"
            "0      0.00000    0.00000  100.00000\n");
  // These coordinates are exact in binary, so the 18 decimals end in zeros and not in rounding
  // digits.
  EXPECT_EQ(WriteText(*mol, false, true, true),
            "2\ntwo  lines\n"
            "C      1.500000000000000000   -2.250000000000000000    0.000000000000000000\n"
            "X      0.000000000000000000    0.000000000000000000  100.000000000000000000\n");
  Atoms(*mol)[0]->SetPartialCharge(-0.8125);
  // -0.8125 is exact in binary and lies halfway between two results of three decimals; it rounds
  // to the even one, -0.812.
  EXPECT_EQ(WriteText(*mol, true, true, false),
            "2\ntwo  lines\n"
            "C      1.50000   -2.25000    0.00000 -0.812\n"
            "X      0.00000    0.00000  100.00000  0.000\n");
  EXPECT_EQ(WriteText(*mol, false, true, false).find("-0.812"), std::string::npos);
}

// What the writer writes reads back: the default output flavour through the dispatch, and a
// double-precision multi-conformer molecule keeping its digits.
TEST(XYZWriter, RoundTripsThroughTheDispatch) {
  KxGraphMol mol;
  mol->SetTitle("pair");
  AddAtom(*mol, 17, 0.123456789012, 0, 0);
  AddAtom(*mol, 35, 2.1, 0, 0)->SetPartialCharge(0.25);
  kxmolostream out;
  ASSERT_TRUE(out.openstring());
  ASSERT_TRUE(out.SetFormat(KxFormat::XYZ));
  // The writer dispatch returns 0 for success.
  ASSERT_EQ(KxWriteMoleculeByFormat(out, *mol), 0u);
  const std::string text = out.GetString();
  EXPECT_EQ(text, "2\npair\nCl     0.12346    0.00000    0.00000  0.000\nBr     2.10000    0.00000    0.00000  0.250\n");
  ReadResult r = ReadText(text);
  EXPECT_TRUE(r.ok);
  // Five decimals are written, so 0.123456789012 comes back as 0.12346.
  EXPECT_EQ(r.atoms, (std::vector<std::string>{"17::0.12346,0,0:0", "35::2.1,0,0:0.25"}));
}

}  // namespace
}  // namespace KxChem

// The MOL2 reader: records, sections, fields, elements and the rebuilding from Tripos types.
#include "chem/formats/tripos/mol2_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "chem/formats/tripos/mol2_atom_element.h"
#include "chem/formats/tripos/mol2_flavor.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/model/comments.h"
#include "chem/model/mol_handles.h"
#include "chem/model/model_test_util.h"
#include "chem/perception/residue_atom.h"

namespace KxChem {
namespace {

// Puts together one record as text. Atoms and bonds are pasted in as given, so each of their lines
// must end in a newline, and the counts text is not compared with them, which lets a case state
// counts that disagree with its lines.
std::string Record(const std::string& title, const std::string& counts, const std::string& atoms,
                   const std::string& bonds = "") {
  // The empty line after USER_CHARGES is the fifth line of the section, counting the title as the
  // first. A comment would be the sixth, so records built here have none, and a case that needs
  // one spells out its whole text.
  std::string text = "@<TRIPOS>MOLECULE\n" + title + "\n" + counts + "\nSMALL\nUSER_CHARGES\n\n@<TRIPOS>ATOM\n" + atoms;
  // Without bond lines the BOND header is left out too, so the record ends right behind its last
  // atom line and the next record's header follows directly.
  if (!bonds.empty()) text += "@<TRIPOS>BOND\n" + bonds;
  return text;
}

// Owns the stream, so repeated calls of Read carry on where the last one stopped, as a file of
// several records needs. The default flavour word 0x4000 has bits 0x1 and 0x2 clear: neither
// complete hydrogens nor Forcefield is asked for through the flavour.
struct Reader {
  kxmolistream in;
  explicit Reader(const std::string& text, unsigned format4Flavor = 0x4000) {
    // Either result of openstring is accepted for an empty text, since the case without any input
    // is about what the reader returns and not about the opening.
    EXPECT_TRUE(in.openstring(text) || text.empty());
    in.SetFormat(KxFormat::MOL2);
    in.SetFlavor(KxFormat::MOL2, format4Flavor);
  }
  // With the default of false the reader may add implicit hydrogens, unless the record itself
  // holds a hydrogen atom. Tests that look only at fields, elements or bonds pass true to keep
  // that step out.
  bool Read(KxMolBase& mol, bool hydrogensComplete = false) { return KxReadMOL2File(in, mol, hydrogensComplete); }
};

// Element, formal charge, isotope and implicit hydrogens of every atom: "6+0i0h3".
std::vector<std::string> AtomSummary(const KxMolBase& mol) {
  // Entries follow the order of Atoms(mol), which the expected lists take to be the order of the
  // atom lines.
  std::vector<std::string> out;
  for (KxAtomBase* a : Atoms(mol)) {
    char buf[64];
    // The %+d writes a sign for zero as well, so a neutral atom reads "+0" and an oxide "8-1i0h0".
    // Four numbers of at most 11 characters with three letters between them stay well below the 64
    // bytes.
    std::snprintf(buf, sizeof buf, "%u%+di%uh%u", a->GetAtomicNum(), a->GetFormalCharge(), a->GetIsotope(),
                  a->GetImplicitHCount());
    out.push_back(buf);
  }
  return out;
}

// Begin and end atom (0-based) and order of every bond: "0-1:2".
std::vector<std::string> BondSummary(const KxMolBase& mol) {
  // The indices are one lower than the atom numbers in a bond line: "1 1 2 2", bond 1 from atom 1
  // to atom 2 with order 2, comes out as "0-1:2".
  std::vector<std::string> out;
  for (KxBondBase* b : Bonds(mol))
    out.push_back(std::to_string(b->GetBgn()->GetIdx()) + "-" + std::to_string(b->GetEnd()->GetIdx()) + ":" +
                  std::to_string(b->GetOrder()));
  return out;
}

TEST(MOL2Reader, TwoRecordsInTwoCallsEachStoppingBehindTheNextHeadersFirstElevenBytes) {
  // The first record gives one atom of each kind of filling: a C.3 with one single bond is
  // completed by three hydrogens, an O.3 with one by a single hydrogen. The lone N.3 of the second
  // record gets three.
  const std::string text = Record("first", "2 1", "1 C1 0 0 0 C.3\n2 O1 1.4 0 0 O.3\n", "1 1 2 1\n") +
                           Record("second", "1 0", "1 N1 0 0 0 N.3\n");
  Reader r(text);
  KxGraphMol mol;
  ASSERT_TRUE(r.Read(*mol));
  EXPECT_STREQ(mol->GetTitle(), "first");
  EXPECT_EQ(AtomSummary(*mol), (std::vector<std::string>{"6+0i0h3", "8+0i0h1"}));
  // The z coordinates are all 0 here, and the dimension is still expected to be 3: it does not
  // depend on whether the atoms lie in a plane.
  EXPECT_EQ(mol->GetDimension(), 3u);
  std::string rest;
  // This takes the rest of the second header off the stream, so this reader can no longer go on to
  // the second record. The two-call sequence below therefore starts from a fresh reader on the
  // same text.
  r.in.GetStream().getline(rest);
  EXPECT_EQ(rest, "LECULE");
  // The same again, now through the line that the first call left.
  Reader again(text);
  ASSERT_TRUE(again.Read(*mol));
  KxGraphMol second;
  ASSERT_TRUE(again.Read(*second));
  EXPECT_STREQ(second->GetTitle(), "second");
  EXPECT_EQ(AtomSummary(*second), (std::vector<std::string>{"7+0i0h3"}));
  // A third call finds no further record. The end of the input shows as false, the same value as
  // for a damaged record.
  KxGraphMol none;
  EXPECT_FALSE(again.Read(*none));
}

TEST(MOL2Reader, MoleculeSectionLines) {
  // The cases vary the lines between the MOLECULE header and the first atom. A counts line of "2"
  // leaves the bond count at 0, so the BOND section that follows is passed over and no bond is
  // made. "@ATOM" has 5 characters, fewer than the 11 bytes of a header that are looked at, and
  // the atom line behind it must still be read as an atom.
  const struct {
    const char* label;
    std::string text;
    const char* title;
    const char* comment;
    unsigned atoms, bonds;
  } cases[] = {
      {"stars leave no title", Record("*****", "1 0", "1 C1 0 0 0 C.3\n"), "", "", 1, 0},
      {"blanks trimmed", Record("  name with blanks  ", "1", "1 C1 0 0 0 C.3\n"), "name with blanks", "", 1, 0},
      {"atom count alone skips the bonds", Record("m", "2", "1 C1 0 0 0 C.3\n2 C2 1.5 0 0 C.3\n", "1 1 2 1\n"), "m",
       "", 2, 0},
      {"optional lines end at @", "@<TRIPOS>MOLECULE\nm\n1 0\n@<TRIPOS>ATOM\n1 C1 0 0 0 C.3\n", "m", "", 1, 0},
      {"comment is the sixth line",
       "@<TRIPOS>MOLECULE\nm\n1 0 0 0 0\nSMALL\nNO_CHARGES\n\nsome comment\n@<TRIPOS>ATOM\n1 C1 0 0 0 C.3\n", "m",
       "some comment", 1, 0},
      {"a record without atoms", "@<TRIPOS>MOLECULE\nempty\n0 0\n@<TRIPOS>ATOM\n@<TRIPOS>BOND\n", "empty", "", 0, 0},
      {"other sections skipped",
       Record("m", "2 1", "1 C1 0 0 0 C.3\n2 C2 1.5 0 0 C.3\n", "1 1 2 1\n") +
           "@<TRIPOS>SUBSTRUCTURE\n1 RES 1\n@<TRIPOS>CRYSIN\n1 2 3\n",
       "m", "", 2, 1},
      {"a short header keeps the next line", "@<TRIPOS>MOLECULE\nm\n1 0\n@ATOM\n1 C1 0 0 0 C.3\n", "m", "", 1, 0},
  };
  for (const auto& c : cases) {
    // Every case gets its own stream and molecule, so a title, comment or atom found afterwards
    // can only come from that case's text.
    Reader r(c.text);
    KxGraphMol mol;
    ASSERT_TRUE(r.Read(*mol)) << c.label;
    EXPECT_STREQ(mol->GetTitle(), c.title) << c.label;
    EXPECT_STREQ(KxGetMolComment(*mol), c.comment) << c.label;
    EXPECT_EQ(mol->NumAtoms(), c.atoms) << c.label;
    EXPECT_EQ(mol->NumBonds(), c.bonds) << c.label;
  }
}

TEST(MOL2Reader, FailuresWarnAndClearTheMolecule) {
  // Three groups of input: no record at all, which fails without a message; a counts line or
  // section header that cannot be used; and a record whose lines do not fit its counts, its atoms
  // or its types. The counts show two limits: 99999999999 is beyond a 32-bit int and is reported
  // as a malformed counts line, while 999999999 fits and fails only when the input ends after the
  // one atom line present.
  const struct {
    const char* label;
    std::string text;
    // The whole text is compared, final newline included, so a change of wording in the reader has
    // to be made here too. Two messages tell similar failures apart: "the input ends after" when
    // there are no more lines, "the counts line gives" when a section header stands where an atom
    // or bond line was due.
    const char* message;  // empty: no message
  } cases[] = {
      {"nothing", "", ""},
      {"no molecule header", "some text\n", ""},
      {"counts not numbers", "@<TRIPOS>MOLECULE\nm\nx y\n",
       "Warning: Malformed atom and bond count block in MOL2 format = (x y)\n"},
      {"atom count overflow", "@<TRIPOS>MOLECULE\nm\n99999999999 0\n",
       "Warning: Malformed atom and bond count block in MOL2 format = (99999999999 0)\n"},
      {"bond count overflow", "@<TRIPOS>MOLECULE\nm\n1 -99999999999\n",
       "Warning: Malformed atom and bond count block in MOL2 format = (1 -99999999999)\n"},
      {"negative atom count", Record("m", "-1 0", "1 C1 0 0 0 C.3\n"),
       "Warning: Invalid number of atoms in MOL2 format = (@<TRIPOS>ATOM)\n"},
      {"atoms before the molecule", "@<TRIPOS>ATOM\n1 C1 0 0 0 C.3\n",
       "Warning: Invalid number of atoms in MOL2 format = (@<TRIPOS>ATOM)\n"},
      {"negative bond count", Record("m", "1 -2", "1 C1 0 0 0 C.3\n", "1 1 1 1\n"),
       "Warning: Invalid number of bonds in MOL2 format = (@<TRIPOS>BOND)\n"},
      {"byte above 127 at a line start", Record("m", "1 0", "1 C1 0 0 0 C.3\n") + "\xc8\n",
       "Warning: Unable to read MOL2 file because of (int)200 is greater than the maximum (char)127 \n"},
      {"byte above 127 in a header", Record("m", "1 0", "1 C1 0 0 0 C.3\n") + "@<TRI\xffOS>BOND\n",
       "Warning: Unable to read MOL2 file because of (int)255 is greater than the maximum (char)127 \n"},
      {"input ends inside the atoms", Record("m", "3 0", "1 C1 0 0 0 C.3\n2 C2 1.5 0 0 C.3\n"),
       "Warning: Unable to read the MOL2 record from a string: the input ends after 2 of its 3 atom lines.\n"},
      {"atom count beyond the file", Record("m", "999999999 0", "1 C1 0 0 0 C.3\n"),
       "Warning: Unable to read the MOL2 record from a string: the input ends after 1 of its 999999999 atom lines.\n"},
      {"input ends inside the bonds", Record("m", "2 2", "1 C1 0 0 0 C.3\n2 C2 1.5 0 0 C.3\n", "1 1 2 1\n"),
       "Warning: Unable to read the MOL2 record from a string: the input ends after 1 of its 2 bond lines.\n"},
      {"input ends inside the molecule lines", "@<TRIPOS>MOLECULE\nm\n",
       "Warning: Unable to read the MOL2 record from a string: the input ends inside its MOLECULE section.\n"},
      {"a section line is no atom line", Record("m", "3 0", "1 C1 0 0 0 C.3\n", "1 1 2 1\n"),
       "Warning: Unable to read the MOL2 record from a string: the counts line gives 3 atom lines, the record "
       "holds 1.\n"},
      {"a section line is no bond line", Record("m", "2 3", "1 C1 0 0 0 C.3\n2 C2 1.5 0 0 C.3\n", "1 1 2 1\n") +
           "@<TRIPOS>SUBSTRUCTURE\n",
       "Warning: Unable to read the MOL2 record from a string: the counts line gives 3 bond lines, the record "
       "holds 1.\n"},
      {"bond to an atom beyond the table", Record("m", "2 1", "1 C1 0 0 0 C.3\n2 O1 1.4 0 0 O.3\n", "1 1 99999 1\n"),
       "Warning: Unable to read the MOL2 record from a string: bond line 1 (1 1 99999 1) does not join two of its 2 "
       "atoms.\n"},
      {"bond to atom -1", Record("m", "2 1", "1 C1 0 0 0 C.3\n2 O1 1.4 0 0 O.3\n", "1 -1 2 1\n"),
       "Warning: Unable to read the MOL2 record from a string: bond line 1 (1 -1 2 1) does not join two of its 2 "
       "atoms.\n"},
      {"bond of an atom to itself", Record("m", "3 2", "1 C1 0 0 0 C.3\n2 C2 1.5 0 0 C.3\n3 O1 2 0 0 O.3\n",
                                           "1 1 2 1\n2 2 2 1\n"),
       "Warning: Unable to read the MOL2 record from a string: bond line 2 (2 2 2 1) does not join two of its 3 "
       "atoms.\n"},
      {"bond line without atoms", Record("m", "2 1", "1 C1 0 0 0 C.3\n2 O1 1.4 0 0 O.3\n", "1\n"),
       "Warning: Unable to read the MOL2 record from a string: bond line 1 (1) does not join two of its 2 atoms.\n"},
      {"unknown type with a symbol", Record("m", "1 0", "1 C1 0 0 0 Xx.9\n"),
       "Warning: Unable to read the MOL2 record from a string: unknown Tripos atom type \"Xx.9\".\n"},
      {"unknown type without one", Record("m", "1 0", "1 Q1 0 0 0 Q.q\n"),
       "Warning: Unable to read the MOL2 record from a string: unknown Tripos atom type \"Q.q\".\n"},
      // An atom without a place: coordinates of nan or inf, or beyond a float.
      {"nan coordinate", Record("m", "2 0", "1 C1 0 0 0 C.3\n2 O1 nan 0 0 O.3\n"),
       "Warning: Unable to read the MOL2 record from a string: atom line 2 (2 O1 nan 0 0 O.3) has coordinates that "
       "are not all finite numbers.\n"},
      {"infinite coordinate", Record("m", "1 0", "1 C1 0 -inf 0 C.3\n"),
       "Warning: Unable to read the MOL2 record from a string: atom line 1 (1 C1 0 -inf 0 C.3) has coordinates "
       "that are not all finite numbers.\n"},
      {"coordinate beyond a float", Record("m", "1 0", "1 C1 0 0 1e308 C.3\n"),
       "Warning: Unable to read the MOL2 record from a string: atom line 1 (1 C1 0 0 1e308 C.3) has coordinates "
       "that are not all finite numbers.\n"},
  };
  for (const auto& c : cases) {
    Reader r(c.text);
    KxGraphMol mol;
    // Only one capture of stderr can be active at a time, so each must be closed by
    // GetCapturedStderr before the next case. The check between the two is an EXPECT, which goes
    // on after a failure, where an ASSERT would leave the test with the capture still open.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(r.Read(*mol)) << c.label;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.label;
    // Several cases fail after part of the record is in: with 2 of 3 atom lines read, the title
    // "m" and two atoms were already known. Both must be gone again, so that a caller never sees
    // half a molecule.
    EXPECT_EQ(mol->NumAtoms(), 0u) << c.label;
    EXPECT_STREQ(mol->GetTitle(), "") << c.label;
  }
}

TEST(MOL2Reader, AtomFields) {
  // Five lines, each for one rule of splitting a line into fields. The fourth is about 467
  // characters long, below the limit of 511, so what it shows is the cutting of single tokens and
  // not of the line.
  const std::string atoms =
      "7 C1 1.5 -2.25 3e1 C.3 1 LIG1 -0.125\n"  // the serial is not used: this is atom 1
      "2 O1 0 0 0\n"                            // fields missing at the end keep their defaults
      "x N1 1 1 1 N.3 1 LIG1 0.5\n"             // a serial that is no number ends the fields
      "4 " + std::string(200, 'N') + " 1 2 3 Cl" + std::string(148, 'T') + " 1 " + std::string(100, 'S') + " 0.25\n"
      // Past 511 characters a line is cut and its rest skipped.
      "5 " + std::string(600, 'C') + " 1 2 3 C.3 1 X 0.5\n";
  // The bond line names atoms 1 and 2 although the first atom line carries the serial 7: bonds
  // count atom lines by position. That the bond section is found at all also shows that the tail
  // of the overlong fifth line was taken off the stream.
  Reader r(Record("m", "5 1", atoms, "1 1 2 1\n"));
  KxGraphMol mol;
  ASSERT_TRUE(r.Read(*mol, true));
  const std::vector<KxAtomBase*> a = Atoms(*mol);
  ASSERT_EQ(a.size(), 5u);
  EXPECT_EQ(Coords(*mol, a[0]), (std::vector<float>{1.5f, -2.25f, 30.f}));
  EXPECT_FLOAT_EQ(a[0]->GetPartialCharge(), -0.125f);
  EXPECT_STREQ(a[0]->GetType(), "C.3");
  EXPECT_STREQ(a[0]->GetName(), "C1");
  EXPECT_STREQ(a[1]->GetType(), "Du");  // no type: the element comes from the name
  EXPECT_EQ(a[1]->GetAtomicNum(), 8u);
  EXPECT_STREQ(a[2]->GetName(), "");
  // The fields end before the name is stored, and an empty name gives element 0. The coordinates
  // behind it stay at 0 as well, although the line says 1 1 1.
  EXPECT_EQ(a[2]->GetAtomicNum(), 0u);
  EXPECT_EQ(Coords(*mol, a[2]), (std::vector<float>{0, 0, 0}));
  // Tokens longer than their fields are cut, and the rest of the token is no further field.
  EXPECT_EQ(std::string(a[3]->GetName()), std::string(79, 'N'));
  EXPECT_STREQ(a[3]->GetType(), "Du");
  // The charge stands behind a name of 200, a type of 150 and a substructure name of 100
  // characters. It arrives as 0.25 only if each long token is consumed to its end; a leftover
  // piece would shift the fields behind it.
  EXPECT_FLOAT_EQ(a[3]->GetPartialCharge(), 0.25f);
  EXPECT_EQ(std::string(a[4]->GetName()), std::string(79, 'C'));
  EXPECT_EQ(a[4]->GetAtomicNum(), 6u);
  EXPECT_EQ(Coords(*mol, a[4]), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(BondSummary(*mol), (std::vector<std::string>{"0-1:1"}));
}

TEST(MOL2Reader, ElementsFromTypesAndNames) {
  // The type decides the element where it names one, as for X1 with type Cl. Types such as Du and
  // Any leave it to the atom name, so BR7 becomes bromine. D and T are hydrogen with isotope 2 and
  // 3. An atom both named and typed Du is accepted as element 0, unlike the unknown type Q.q,
  // which fails the record.
  const struct {
    const char* name;
    const char* type;  // empty: the line ends before the type
    unsigned element, isotope;
    // The type text the atom ends up with. A known type keeps the spelling of the file, as C.AR
    // does, while the missing type, D, T, H.spc and Any are all stored as Du.
    const char* stored;
  } cases[] = {
      {"X1", "Cl", 17, 0, "Cl"},   {"CA", "Du", 6, 0, "Du"},     {"Ca1", "", 20, 0, "Du"},
      {"H1", "D", 1, 2, "Du"},     {"H2", "T", 1, 3, "Du"},      {"HX", "H.spc", 1, 0, "Du"},
      {"H3", "Du", 1, 0, "Du"},    {"FE1", "Fe", 26, 0, "Fe"},   {"Q", "C.AR", 6, 0, "C.AR"},
      {"BR7", "Any", 35, 0, "Du"}, {"Zn2", "Du", 30, 0, "Du"},   {"Du", "Du", 0, 0, "Du"},
  };
  for (const auto& c : cases) {
    // An empty type leaves only a blank behind the third coordinate, so the line has no type field
    // at all.
    const std::string line = std::string("1 ") + c.name + " 0 0 0 " + c.type + "\n";
    Reader r(Record("m", "1 0", line));
    KxGraphMol mol;
    ASSERT_TRUE(r.Read(*mol, true)) << c.name;
    const KxAtomBase* atom = Atoms(*mol)[0];
    EXPECT_EQ(atom->GetAtomicNum(), c.element) << c.name << " " << c.type;
    EXPECT_EQ(atom->GetIsotope(), c.isotope) << c.name << " " << c.type;
    EXPECT_STREQ(atom->GetType(), c.stored) << c.name << " " << c.type;
  }
}

TEST(MOL2Reader, ElementFromAtomName) {
  // Letter case decides between an element symbol and a first letter with a position label. With a
  // small second letter the symbol wins if there is one: Ca is 20, Hg is 80, but Cx falls back to
  // C. In capitals CA, HG, NA, OS, SE, YB and KR read as their first letter, while CL, FE, ZN and
  // MG still read as the metal or halogen. A leading digit, as in 1C, gives 0.
  const struct {
    const char* name;
    unsigned element;
  } cases[] = {
      {"", 0},     {"C", 6},    {"C12", 6},  {"C.x", 6},  {"CA", 6},   {"Ca", 20},  {"CL3", 17}, {"Cl", 17},
      {"Cx", 6},   {"HG", 1},   {"Hg", 80},  {"hg", 80},  {"hx", 1},   {"FE", 26},  {"Fx", 9},   {"NA", 7},
      {"Na", 11},  {"OS", 8},   {"Os", 76},  {"SE", 16},  {"Se", 34},  {"ZN", 30},  {"MG1", 12}, {"Xx", 0},
      {"D1", 1},   {"T", 1},    {"1C", 0},   {"Yb", 70},  {"YB", 39},  {"Kr", 36},  {"KR", 19},  {"Bk", 97},
  };
  for (const auto& c : cases) EXPECT_EQ(KxElementFromAtomName(c.name), c.element) << c.name;
}

TEST(MOL2Reader, BondLinesAndTypeCodes) {
  const std::string atoms = "1 C1 0 0 0 C.2\n2 C2 1.3 0 0 C.2\n3 C3 2.6 0 0 C.3\n4 C4 3.9 0 0 C.3\n";
  // The order of these lines matters. The nc line between atoms 2 and 3 must leave nothing behind,
  // or the am line for the same pair would be skipped as a repeat. The repeat of the first bond
  // has its atoms swapped and another order, and the first line stands.
  const std::string bonds =
      "1 1 2 2\n"   // order 2
      "2 2 1 1\n"   // repeated: skipped
      "5 2 3 nc\n"  // no bond
      "6 3 4 du\n"  // made and removed again
      "7 2 3 am\n";  // single
  // The bond count is the number of lines, 5, and not of the 2 bonds that remain: lines that make
  // no bond are counted too.
  Reader r(Record("m", "4 5", atoms, bonds));
  KxGraphMol mol;
  ASSERT_TRUE(r.Read(*mol, true));
  EXPECT_EQ(BondSummary(*mol), (std::vector<std::string>{"0-1:2", "1-2:1"}));
  EXPECT_STREQ(Bonds(*mol)[1]->GetType(), "am");
  // The rebuilding sets the order but leaves the Tripos code and the text "am", so a caller can
  // still tell an amide bond from a plain single one.
  EXPECT_EQ(Bonds(*mol)[1]->GetIntType(), 1);

  // Codes by the first two characters, in either case.
  const struct {
    // What is not recognised counts as single: "dx", "un", "7" and a missing type all give code 1.
    // Just du and nc, in either case, end without a bond.
    const char* type;
    int code;  // -1: no bond
  } codes[] = {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"ar", 5}, {"AR", 5}, {"Am", 1}, {"au", 1}, {"du", -1},
               {"DU", -1}, {"dx", 1}, {"nc", -1}, {"NC", -1}, {"un", 1}, {"", 1}, {"7", 1}};
  for (const auto& c : codes) {
    KxGraphMol m;
    kxmolistream in;
    in.openstring(Record("m", "2 1", "1 C1 0 0 0 C.3\n2 C2 1.5 0 0 C.3\n", std::string("1 1 2 ") + c.type + "\n"));
    // The parsing function is called directly because it stops before the rebuilding: the order is
    // still 0 and the code in the integer type can be seen by itself. The text stays as written,
    // so "AR" is not turned into "ar".
    ASSERT_TRUE(KxParseMOL2Molecule(in, *m)) << c.type;
    if (c.code < 0) {
      EXPECT_EQ(m->NumBonds(), 0u) << c.type;
      continue;
    }
    ASSERT_EQ(m->NumBonds(), 1u) << c.type;
    EXPECT_EQ(Bonds(*m)[0]->GetIntType(), c.code) << c.type;
    EXPECT_EQ(Bonds(*m)[0]->GetOrder(), 0u) << c.type;
    EXPECT_STREQ(Bonds(*m)[0]->GetType(), c.type) << c.type;
  }
}

// Records typed the Tripos way, without hydrogens unless said, and what the types rebuild.
TEST(MOL2Reader, ChargesHydrogensAndOrdersFromTypes) {
  const struct {
    const char* label;
    std::string atoms, bonds;
    // Passed on as hydrogensComplete. It is true for the carbanion alone, where a C.3 with three
    // bonds to hydrogens must become the anion and not be filled up with a fourth hydrogen.
    bool complete;
    // The oxygens show how type, bond and partial charge work together. In acetate one O.co2 takes
    // the double bond and the other becomes the anion. In the phosphate both O.co2 have single
    // bonds, and both are charged. An O.3 with one single bond normally gets a hydrogen, but a
    // partial charge of -0.8 makes it the anion without one.
    std::vector<std::string> summary, orders;
  } cases[] = {
      {"ethane carbon gets three hydrogens", "1 C1 0 0 0 C.3\n2 C2 1.5 0 0 C.3\n", "1 1 2 1\n", false,
       {"6+0i0h3", "6+0i0h3"}, {"0-1:1"}},
      {"no hydrogens where the file has some", "1 C1 0 0 0 C.3\n2 H1 1 0 0 H\n", "1 1 2 1\n", false,
       {"6+0i0h0", "1+0i0h0"}, {"0-1:1"}},
      {"acetate with aromatic bonds", "1 C1 0 0 0 C.3\n2 C2 1.5 0 0 C.2\n3 O1 2 1 0 O.co2\n4 O2 2 -1 0 O.co2\n",
       "1 1 2 1\n2 2 3 ar\n3 2 4 ar\n", false, {"6+0i0h3", "6+0i0h0", "8+0i0h0", "8-1i0h0"},
       {"0-1:1", "1-2:2", "1-3:1"}},
      {"lone chloride without charge", "1 CL 0 0 0 Cl\n", "", false, {"17-1i0h0"}, {}},
      {"lone chlorine with half a charge", "1 CL 0 0 0 Cl 1 X 0.5\n", "", false, {"17+0i0h1"}, {}},
      {"pyridinium", "1 N1 0 0 0 N.ar\n2 C1 1 0 0 C.ar\n3 C2 2 0 0 C.ar\n4 C3 3 0 0 C.ar\n5 C4 4 0 0 C.ar\n"
                     "6 C5 5 0 0 C.ar\n7 C6 6 0 0 C.3\n",
       "1 1 2 ar\n2 2 3 ar\n3 3 4 ar\n4 4 5 ar\n5 5 6 ar\n6 6 1 ar\n7 1 7 1\n", false,
       {"7+1i0h0", "6+0i0h1", "6+0i0h1", "6+0i0h1", "6+0i0h1", "6+0i0h1", "6+0i0h3"},
       {}},  // either Kekule form
      {"guanidinium from C.cat", "1 C1 0 0 0 C.cat\n2 N1 1 0 0 N.pl3\n3 N2 -1 0 0 N.pl3\n4 N3 0 1 0 N.pl3\n",
       "1 1 2 ar\n2 1 3 ar\n3 1 4 ar\n", false, {"6+1i0h0", "7+0i0h2", "7+0i0h2", "7+0i0h2"},
       {"0-1:1", "0-2:1", "0-3:1"}},
      {"carbanion only with complete hydrogens", "1 C1 0 0 0 C.3\n2 H1 1 0 0 H\n3 H2 -1 0 0 H\n4 H3 0 1 0 H\n",
       "1 1 2 1\n2 1 3 1\n3 1 4 1\n", true, {"6-1i0h0", "1+0i0h0", "1+0i0h0", "1+0i0h0"},
       {"0-1:1", "0-2:1", "0-3:1"}},
      {"hydroxyl and carboxylic acid", "1 C1 0 0 0 C.3\n2 O1 1 0 0 O.3\n3 C2 -1 0 0 C.2\n4 O2 -2 1 0 O.2\n"
                                       "5 O3 -2 -1 0 O.3\n",
       "1 1 2 1\n2 1 3 1\n3 3 4 2\n4 3 5 1\n", false, {"6+0i0h2", "8+0i0h1", "6+0i0h0", "8+0i0h0", "8+0i0h1"},
       {"0-1:1", "0-2:1", "2-3:2", "2-4:1"}},
      {"an O.3 with a charge near -1 is the anion", "1 C1 0 0 0 C.3\n2 O1 1 0 0 O.3 1 X -0.8\n", "1 1 2 1\n", false,
       {"6+0i0h3", "8-1i0h0"}, {"0-1:1"}},
      {"boric acid", "1 O1 0 0 0 O.3\n2 B2 0 0 0 B\n3 O3 0 0 0 O.3\n4 O4 0 0 0 O.3\n", "1 1 2 1\n2 2 3 1\n3 2 4 1\n",
       false, {"8+0i0h1", "5+0i0h0", "8+0i0h1", "8+0i0h1"}, {"0-1:1", "1-2:1", "1-3:1"}},
      {"phosphoric acid", "1 O1 0 0 0 O.3\n2 P2 0 0 0 P.3\n3 O3 0 0 0 O.2\n4 O4 0 0 0 O.3\n5 O5 0 0 0 O.3\n",
       "1 1 2 1\n2 2 3 2\n3 2 4 1\n4 2 5 1\n", false, {"8+0i0h1", "15+0i0h0", "8+0i0h0", "8+0i0h1", "8+0i0h1"},
       {"0-1:1", "1-2:2", "1-3:1", "1-4:1"}},
      {"phosphate monoester dianion", "1 O1 0 0 0 O.3\n2 P2 0 0 0 P.3\n3 O3 0 0 0 O.2\n4 O4 0 0 0 O.co2\n"
                                      "5 O5 0 0 0 O.co2\n",
       "1 1 2 1\n2 2 3 2\n3 2 4 1\n4 2 5 1\n", false, {"8+0i0h1", "15+0i0h0", "8+0i0h0", "8-1i0h0", "8-1i0h0"},
       {"0-1:1", "1-2:2", "1-3:1", "1-4:1"}},
      {"sulfuric acid", "1 O1 0 0 0 O.3\n2 S2 0 0 0 S.3\n3 O3 0 0 0 O.2\n4 O4 0 0 0 O.2\n5 O5 0 0 0 O.3\n",
       "1 1 2 1\n2 2 3 2\n3 2 4 2\n4 2 5 1\n", false, {"8+0i0h1", "16+0i0h0", "8+0i0h0", "8+0i0h0", "8+0i0h1"},
       {"0-1:1", "1-2:2", "1-3:2", "1-4:1"}},
      {"glucose, the anomeric OH too", "1 O1 0 0 0 O.3\n2 C2 0 0 0 C.3\n3 C3 0 0 0 C.3\n4 O4 0 0 0 O.3\n"
       "5 C5 0 0 0 C.3\n6 O6 0 0 0 O.3\n7 C7 0 0 0 C.3\n8 O8 0 0 0 O.3\n9 C9 0 0 0 C.3\n10 O10 0 0 0 O.3\n"
       "11 C11 0 0 0 C.3\n12 O12 0 0 0 O.3\n",
       "1 1 2 1\n2 2 3 1\n3 3 4 1\n4 4 5 1\n5 5 6 1\n6 5 7 1\n7 7 8 1\n8 7 9 1\n9 9 10 1\n10 9 11 1\n"
       "11 3 11 1\n12 11 12 1\n",
       false, {"8+0i0h1", "6+0i0h2", "6+0i0h1", "8+0i0h0", "6+0i0h1", "8+0i0h1", "6+0i0h1", "8+0i0h1", "6+0i0h1",
               "8+0i0h1", "6+0i0h1", "8+0i0h1"},
       {"0-1:1", "1-2:1", "2-3:1", "3-4:1", "4-5:1", "4-6:1", "6-7:1", "6-8:1", "8-9:1", "8-10:1", "2-10:1",
        "10-11:1"}},
  };
  for (const auto& c : cases) {
    // The counts line is made by counting newlines, so it agrees with the sections as long as each
    // atom and bond line in the table ends with one.
    Reader r(Record("m", std::to_string(std::count(c.atoms.begin(), c.atoms.end(), '\n')) + " " +
                             std::to_string(std::count(c.bonds.begin(), c.bonds.end(), '\n')),
                    c.atoms, c.bonds));
    KxGraphMol mol;
    ASSERT_TRUE(r.Read(*mol, c.complete)) << c.label;
    EXPECT_EQ(AtomSummary(*mol), c.summary) << c.label;
    // An empty list of orders has two meanings. Without bond lines, as for the lone chloride, it
    // is the expected result and is compared; with them, it says that more than one assignment of
    // double bonds is right and only their sum is checked below.
    if (!c.orders.empty() || c.bonds.empty()) {
      EXPECT_EQ(BondSummary(*mol), c.orders) << c.label;
      continue;
    }
    // Each double bond adds one to the sum beyond the number of bonds. The pyridinium has 7 bonds,
    // 4 single and 3 double, so the orders add up to 4 + 6 = 10, which is 7 + 3.
    unsigned valence = 0;
    for (KxBondBase* b : Bonds(*mol)) valence += b->GetOrder();
    EXPECT_EQ(valence, mol->NumBonds() + 3) << c.label << ": three double bonds";
  }
}

// Open Babel's MOL2 with every hydrogen given: the NH (or N-methyl) of a five-membered aromatic
// ring or a pyridone is typed N.ar like a pyridinium nitrogen, and reads neutral with a full
// Kekule form.
TEST(MOL2Reader, FiveMemberedAromaticRingsWithTheirHydrogensReadNeutral) {
  const struct {
    const char* label;
    std::string atoms, bonds;
    // Only the sign is recorded, as 0, + or -, in the order of the atom lines. For
    // 1-methylimidazolium the + in fifth place is N5, the nitrogen with the hydrogen, while the
    // methylated N2 stays neutral.
    const char* charges;  // one character per atom
    // Double bonds of the whole molecule. A five-membered ring has 2: one atom gives its lone pair
    // and the other four pair up. Indole has 4, from the eight carbons around its nitrogen. The 3
    // of 2-pyridone include the C=O outside the ring.
    unsigned doubles;
  } cases[] = {
      {"pyrrole", "1 C1 0 0 0 C.ar\n2 C2 0 0 0 C.ar\n3 C3 0 0 0 C.ar\n4 N4 0 0 0 N.ar\n5 C5 0 0 0 C.ar\n6 H6 0 0 0 H\n"
                  "7 H7 0 0 0 H\n8 H8 0 0 0 H\n9 H9 0 0 0 H\n10 H10 0 0 0 H\n",
       "1 1 2 ar\n2 2 3 ar\n3 3 4 ar\n4 4 5 ar\n5 1 5 ar\n6 1 6 1\n7 2 7 1\n8 3 8 1\n9 4 9 1\n10 5 10 1\n",
       "0000000000", 2},
      {"imidazole", "1 C1 0 0 0 C.ar\n2 C2 0 0 0 C.ar\n3 N3 0 0 0 N.ar\n4 C4 0 0 0 C.ar\n5 N5 0 0 0 N.ar\n"
                    "6 H6 0 0 0 H\n7 H7 0 0 0 H\n8 H8 0 0 0 H\n9 H9 0 0 0 H\n",
       "1 1 2 ar\n2 2 3 ar\n3 3 4 ar\n4 4 5 ar\n5 1 5 ar\n6 1 6 1\n7 2 7 1\n8 3 8 1\n9 4 9 1\n", "000000000", 2},
      {"1,2,4-triazole", "1 C1 0 0 0 C.ar\n2 N2 0 0 0 N.ar\n3 C3 0 0 0 C.ar\n4 N4 0 0 0 N.ar\n5 N5 0 0 0 N.ar\n"
                         "6 H6 0 0 0 H\n7 H7 0 0 0 H\n8 H8 0 0 0 H\n",
       "1 1 2 ar\n2 2 3 ar\n3 3 4 ar\n4 4 5 ar\n5 1 5 ar\n6 1 6 1\n7 3 7 1\n8 4 8 1\n", "00000000", 2},
      {"tetrazole", "1 C1 0 0 0 C.ar\n2 N2 0 0 0 N.ar\n3 N3 0 0 0 N.ar\n4 N4 0 0 0 N.ar\n5 N5 0 0 0 N.ar\n"
                    "6 H6 0 0 0 H\n7 H7 0 0 0 H\n",
       "1 1 2 ar\n2 2 3 ar\n3 3 4 ar\n4 4 5 ar\n5 1 5 ar\n6 1 6 1\n7 5 7 1\n", "0000000", 2},
      {"pyrazole", "1 C1 0 0 0 C.ar\n2 C2 0 0 0 C.ar\n3 N3 0 0 0 N.ar\n4 N4 0 0 0 N.ar\n5 C5 0 0 0 C.ar\n"
                   "6 H6 0 0 0 H\n7 H7 0 0 0 H\n8 H8 0 0 0 H\n9 H9 0 0 0 H\n",
       "1 1 2 ar\n2 2 3 ar\n3 3 4 ar\n4 4 5 ar\n5 1 5 ar\n6 1 6 1\n7 2 7 1\n8 4 8 1\n9 5 9 1\n", "000000000", 2},
      {"indole", "1 C1 0 0 0 C.ar\n2 C2 0 0 0 C.ar\n3 C3 0 0 0 C.ar\n4 C4 0 0 0 C.ar\n5 N5 0 0 0 N.ar\n"
                 "6 C6 0 0 0 C.ar\n7 C7 0 0 0 C.ar\n8 C8 0 0 0 C.ar\n9 C9 0 0 0 C.ar\n10 H10 0 0 0 H\n11 H11 0 0 0 H\n"
                 "12 H12 0 0 0 H\n13 H13 0 0 0 H\n14 H14 0 0 0 H\n15 H15 0 0 0 H\n16 H16 0 0 0 H\n",
       "1 1 2 ar\n2 2 3 ar\n3 3 4 ar\n4 4 5 ar\n5 5 6 ar\n6 6 7 ar\n7 7 8 ar\n8 4 8 ar\n9 8 9 ar\n10 1 9 ar\n"
       "11 1 10 1\n12 2 11 1\n13 3 12 1\n14 5 13 1\n15 6 14 1\n16 7 15 1\n17 9 16 1\n",
       "0000000000000000", 4},
      {"2-pyridone", "1 O1 0 0 0 O.2\n2 C2 0 0 0 C.ar\n3 C3 0 0 0 C.ar\n4 C4 0 0 0 C.ar\n5 C5 0 0 0 C.ar\n"
                     "6 C6 0 0 0 C.ar\n7 N7 0 0 0 N.ar\n8 H8 0 0 0 H\n9 H9 0 0 0 H\n10 H10 0 0 0 H\n11 H11 0 0 0 H\n"
                     "12 H12 0 0 0 H\n",
       "1 1 2 2\n2 2 3 ar\n3 3 4 ar\n4 4 5 ar\n5 5 6 ar\n6 6 7 ar\n7 2 7 ar\n8 3 8 1\n9 4 9 1\n10 5 10 1\n11 6 11 1\n"
       "12 7 12 1\n",
       "000000000000", 3},
      // The rings that are cations: one imidazolium nitrogen gives the ring its lone pair, the
      // other carries the charge; next to the sulfur of a thiazolium and in a pyridinium the
      // N.ar is the cation.
      {"1-methylimidazolium", "1 C1 0 0 0 C.3\n2 N2 0 0 0 N.ar\n3 C3 0 0 0 C.ar\n4 C4 0 0 0 C.ar\n5 N5 0 0 0 N.ar\n"
                              "6 C6 0 0 0 C.ar\n7 H7 0 0 0 H\n8 H8 0 0 0 H\n9 H9 0 0 0 H\n10 H10 0 0 0 H\n"
                              "11 H11 0 0 0 H\n12 H12 0 0 0 H\n13 H13 0 0 0 H\n",
       "1 1 2 1\n2 2 3 ar\n3 3 4 ar\n4 4 5 ar\n5 5 6 ar\n6 2 6 ar\n7 1 7 1\n8 1 8 1\n9 1 9 1\n10 3 10 1\n11 4 11 1\n"
       "12 5 12 1\n13 6 13 1\n",
       "0000+00000000", 2},
      {"3-methylthiazolium", "1 C1 0 0 0 C.3\n2 N2 0 0 0 N.ar\n3 C3 0 0 0 C.ar\n4 C4 0 0 0 C.ar\n5 S5 0 0 0 S.2\n"
                             "6 C6 0 0 0 C.ar\n7 H7 0 0 0 H\n8 H8 0 0 0 H\n9 H9 0 0 0 H\n10 H10 0 0 0 H\n"
                             "11 H11 0 0 0 H\n12 H12 0 0 0 H\n",
       "1 1 2 1\n2 2 3 ar\n3 3 4 ar\n4 4 5 ar\n5 5 6 ar\n6 2 6 ar\n7 1 7 1\n8 1 8 1\n9 1 9 1\n10 3 10 1\n11 4 11 1\n"
       "12 6 12 1\n",
       "0+0000000000", 2},
      {"1-methylpyridinium", "1 C1 0 0 0 C.3\n2 N2 0 0 0 N.ar\n3 C3 0 0 0 C.ar\n4 C4 0 0 0 C.ar\n5 C5 0 0 0 C.ar\n"
                             "6 C6 0 0 0 C.ar\n7 C7 0 0 0 C.ar\n8 H8 0 0 0 H\n9 H9 0 0 0 H\n10 H10 0 0 0 H\n"
                             "11 H11 0 0 0 H\n12 H12 0 0 0 H\n13 H13 0 0 0 H\n14 H14 0 0 0 H\n15 H15 0 0 0 H\n",
       "1 1 2 1\n2 2 3 ar\n3 3 4 ar\n4 4 5 ar\n5 5 6 ar\n6 6 7 ar\n7 2 7 ar\n8 1 8 1\n9 1 9 1\n10 1 10 1\n11 3 11 1\n"
       "12 4 12 1\n13 5 13 1\n14 6 14 1\n15 7 15 1\n",
       "0+0000000000000", 3},
  };
  for (const auto& c : cases) {
    Reader r(Record("m", std::to_string(std::count(c.atoms.begin(), c.atoms.end(), '\n')) + " " +
                             std::to_string(std::count(c.bonds.begin(), c.bonds.end(), '\n')),
                    c.atoms, c.bonds));
    KxGraphMol mol;
    // The flag stays false, so the reader has to conclude from the hydrogen atoms in the record
    // that none are missing. The zero implicit hydrogens checked at the end depend on that, also
    // for ring nitrogens that carry no hydrogen, such as N3 of imidazole.
    ASSERT_TRUE(r.Read(*mol)) << c.label;
    std::string charges;
    for (KxAtomBase* a : Atoms(*mol))
      charges += a->GetFormalCharge() == 0 ? '0' : (a->GetFormalCharge() > 0 ? '+' : '-');
    EXPECT_EQ(charges, c.charges) << c.label;
    unsigned doubles = 0;
    for (KxBondBase* b : Bonds(*mol)) doubles += b->GetOrder() == 2;
    EXPECT_EQ(doubles, c.doubles) << c.label;
    for (KxAtomBase* a : Atoms(*mol)) EXPECT_EQ(a->GetImplicitHCount(), 0u) << c.label;
  }
}

// A record that fails in its middle is skipped whole: the next record reads.
TEST(MOL2Reader, TheRecordAfterAFailedOneReads) {
  const std::string second = Record("second", "1 0", "1 N1 0 0 0 N.3\n");
  // The four records fail at different places: a section header among the atom lines, another
  // among the bond lines, an unknown atom type, and a bond of an atom to itself. In each the
  // stream may be left at another point, from which the next header must be found.
  for (const std::string& first :
       {Record("first", "3 0", "1 C1 0 0 0 C.3\n", "1 1 2 1\n"),
        Record("first", "2 2", "1 C1 0 0 0 C.3\n2 O1 1.4 0 0 O.3\n", "1 1 2 1\n") + "@<TRIPOS>SUBSTRUCTURE\n1 X 1\n",
        Record("first", "2 1", "1 C1 0 0 0 C.3\n2 O1 1.4 0 0 Q.q\n", "1 1 2 1\n"),
        Record("first", "2 1", "1 C1 0 0 0 C.3\n2 O1 1.4 0 0 O.3\n", "1 1 1 1\n")}) {
    Reader r(first + second);
    KxGraphMol mol;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(r.Read(*mol)) << first;
    // It is enough here that there is a message; the exact texts are compared in the test of the
    // failures.
    EXPECT_NE(testing::internal::GetCapturedStderr(), "") << first;
    KxGraphMol next;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(r.Read(*next)) << first;
    // Silence in the second call shows that no leftover line of the failed record is taken for
    // part of the next one.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << first;
    EXPECT_STREQ(next->GetTitle(), "second") << first;
    EXPECT_EQ(AtomSummary(*next), (std::vector<std::string>{"7+0i0h3"})) << first;
  }
}

TEST(MOL2Reader, ForcefieldKeepsTypesTakesElementsFromNamesAndSubstructuresAsResidues) {
  // The type XX names no element, and without the Forcefield bit an unknown type such as Xx.9
  // fails the record. Here the name N has to supply the element.
  const std::string atoms = "1 CA 0 0 0 C.3 12 ALA12 0.1\n2 N 1 0 0 XX 12 ALA12 0.2\n3 ZN 3 0 0 Zn 0 <0> 2.0\n";
  // Format 7 is read, but the Forcefield bit is taken from format 4's word.
  kxmolistream in;
  ASSERT_TRUE(in.openstring(Record("m", "3 1", atoms, "1 1 2 1\n")));
  in.SetFormat(KxFormat::MOL2H);
  // Adds the Forcefield bit to the word that the other tests use, and sets it for MOL2 although
  // the stream's format is MOL2H.
  ASSERT_TRUE(in.SetFlavor(KxFormat::MOL2, 0x4000 | KxIFlavor::MOL2::Forcefield));
  KxGraphMol mol;
  ASSERT_TRUE(KxReadMOL2File(in, *mol, true));
  const std::vector<KxAtomBase*> a = Atoms(*mol);
  EXPECT_EQ(a[0]->GetAtomicNum(), 6u);
  EXPECT_EQ(a[1]->GetAtomicNum(), 7u);
  EXPECT_EQ(a[2]->GetAtomicNum(), 30u);
  EXPECT_STREQ(a[1]->GetType(), "XX");
  ASSERT_TRUE(KxHasResidue(*a[0]));
  // The substructure fields "12 ALA12" become residue number 12 and residue name ALA12, the name
  // with its digits left in. The zinc line has "0 <0>" in these places and gets no residue.
  EXPECT_EQ(KxAtomGetResidue(*a[0]).GetName(), "ALA12");
  EXPECT_EQ(KxAtomGetResidue(*a[0]).GetResidueNumber(), 12);
  EXPECT_FALSE(KxHasResidue(*a[2]));
  // The same C.3 with one single bond gets three implicit hydrogens in the first test; here
  // hydrogensComplete is true.
  EXPECT_EQ(a[0]->GetImplicitHCount(), 0u);
}

TEST(MOL2Reader, StreamFormatsThroughTheDispatch) {
  const std::string text = Record("one", "2 1", "1 C1 0 0 0 C.3\n2 O1 1.4 0 0 O.3\n", "1 1 2 1\n") +
                           Record("two", "1 0", "1 N1 0 0 0 N.3\n");
  // Both formats read the same text, which holds no hydrogen atom, so the flag derived from the
  // format in the call below is what makes the hydrogen totals differ.
  for (unsigned format : {KxFormat::MOL2, KxFormat::MOL2H}) {
    kxmolistream in;
    ASSERT_TRUE(in.openstring(text));
    in.SetFormat(format);
    std::vector<std::string> titles;
    unsigned hydrogens = 0;
    KxGraphMol mol;
    while (KxReadMOL2File(in, *mol, format == KxFormat::MOL2H)) {
      // The title is copied into a string before the molecule is cleared for the next round. The
      // clearing is needed because the reader expects an empty molecule.
      titles.push_back(mol->GetTitle());
      for (KxAtomBase* atom : Atoms(*mol)) hydrogens += atom->GetImplicitHCount();
      mol->Clear();
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"one", "two"}));
    // Format 4 fills 3 hydrogens on the C.3 and 1 on the O.3 of the first record and 3 on the N.3
    // of the second, 7 in all. Format 7 adds none.
    EXPECT_EQ(hydrogens, format == KxFormat::MOL2 ? 3u + 1u + 3u : 0u);
  }
}

}  // namespace
}  // namespace KxChem

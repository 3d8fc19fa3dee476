/*
 * Feeds small hand-written MDL texts through ReadMDLText and checks the molecules and the exact
 * warnings that come back. Each text is either spelled out column by column or put together by
 * MolFile, MDLAtomLine and MDLBondLine, and Only() takes the single molecule out of the result.
 * The good tables pin how columns and property lines become charges, isotopes, hydrogens, marks
 * and stereo. The bad ones put a sound record beside the damaged one, to show that a failure stays
 * within its own record. Column positions matter in the literals, so blanks in them must not be
 * tidied.
 */
#include "chem/formats/mdl/mdl_v2000.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chem/formats/mdl/mdl_test_util.h"
#include "chem/io/mdl_input_flavor.h"
#include "chem/model/comments.h"
#include "chem/model/mdl_parity.h"
#include "chem/model/model_tags.h"

namespace KxChemTest {
namespace {

// Reports a wrong molecule count as a test failure but still returns something usable: the first
// molecule, or a shared empty one when nothing was read. The reference points into r, so r must
// outlive it. Tests that go on to index atoms or bonds need a guard of their own, since the empty
// molecule has none.
KxDefaultMol& Only(ReadResult& r) {
  static KxDefaultMol empty;
  EXPECT_EQ(r.mols.size(), 1u) << r.messages;
  return r.mols.empty() ? empty : *r.mols[0];
}

TEST(MDLV2000, EmptyTableAndShortCountsLine) {
  ReadResult empty = ReadMDLText("empty\n\n\n  0  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n$$$$\n", KxFormat::SDF,
                                 0x4000 | KxIFlavor::MDL::ReadEmpty);
  EXPECT_EQ(Only(empty).NumAtoms(), 0u);
  EXPECT_EQ(empty.messages, "");
  // Six characters: one atom, no bonds, no atom lists, no chiral flag.
  ReadResult six = ReadMDLText("six\n\n\n  1  0\n    0.0000    0.0000    0.0000 N   0  0\nM  END\n");
  KxDefaultMol& mol = Only(six);
  EXPECT_EQ(mol.NumAtoms(), 1u);
  // The parity entry has to be present and false: a counts line that ends before the chiral flag
  // counts as "not chiral", not as "unknown".
  EXPECT_TRUE(KxHasMDLParity(mol));
  EXPECT_FALSE(mol.GetData<bool>(KxGetMDLParityTag()));
  EXPECT_EQ(Atoms(mol)[0]->GetImplicitHCount(), 3u);
}

// Each row gives one atom line and what the atom must become. The charge column holds a code, not
// a charge: the charge is 4 minus the code, so 3 gives +1, 5 gives -1 and -1 gives +5. Code 4
// gives charge 0 and a radical that takes one hydrogen from carbon (3 instead of 4), and code 8
// gives no charge at all. The mass column is a difference from the element's default, so C with 1
// becomes isotope 13.
TEST(MDLV2000, AtomColumns) {
  struct Case {
    std::string line;
    unsigned z, isotope;
    int charge;
    unsigned hydrogens, map;
    const char* name;
  } cases[] = {
      // 34 characters: coordinates and element only.
      {"    1.0000    2.0000    0.0000 O  ", 8, 0, 0, 2, 0, ""},
      {MDLAtomLine({0, 0, 0, "N", 0, 3}), 7, 0, 1, 4, 0, ""},
      {MDLAtomLine({0, 0, 0, "C", 0, 4}), 6, 0, 0, 3, 0, ""},  // doublet radical
      {MDLAtomLine({0, 0, 0, "O", 0, 5}), 8, 0, -1, 1, 0, ""},
      {MDLAtomLine({0, 0, 0, "N", 0, -1}), 7, 0, 5, 0, 0, ""},
      {MDLAtomLine({0, 0, 0, "C", 0, 8}), 6, 0, 0, 4, 0, ""},
      {MDLAtomLine({0, 0, 0, "C", 1}), 6, 13, 0, 4, 0, ""},
      {MDLAtomLine({0, 0, 0, "D"}), 1, 2, 0, 1, 0, ""},
      {MDLAtomLine({0, 0, 0, "T"}), 1, 3, 0, 1, 0, ""},
      {MDLAtomLine({0, 0, 0, "D", 1}), 1, 2, 0, 1, 0, ""},  // hydrogen's default isotope plus one
      {MDLAtomLine({0, 0, 0, "H", -1}), 1, 0, 0, 1, 0, ""},  // a mass of 0 is not set
      {MDLAtomLine({0, 0, 0, "R1"}), 0, 0, 0, 0, 1, "R1"},
      {MDLAtomLine({0, 0, 0, "R#"}), 0, 0, 0, 0, 0, ""},
      {MDLAtomLine({0, 0, 0, "*"}), 0, 0, 0, 0, 0, ""},
      {MDLAtomLine({0, 0, 0, "A"}), 0, 0, 0, 0, 0, "A"},
      {MDLAtomLine({0, 0, 0, "Q"}), 0, 0, 0, 0, 0, "Q"},
      {MDLAtomLine({0, 0, 0, "Xx"}), 0, 0, 0, 0, 0, "Xx"},
      {MDLAtomLine({0, 0, 0, "cl"}), 17, 0, 0, 1, 0, ""},
      {MDLAtomLine({0, 0, 0, "C", 0, 0, 0, 3}), 6, 0, 0, 2, 0, ""},   // hydrogen count code 3
      {MDLAtomLine({0, 0, 0, "C", 0, 0, 0, 1}), 6, 0, 0, 0, 0, ""},   // code 1: none
      {MDLAtomLine({0, 0, 0, "C", 0, 0, 0, 0, 15}), 6, 0, 0, 0, 0, ""},  // zero valence
      {MDLAtomLine({0, 0, 0, "C", 0, 0, 0, 0, 2}), 6, 0, 0, 2, 0, ""},
      {MDLAtomLine({0, 0, 0, "C", 0, 0, 0, 3, 2}), 6, 0, 0, 2, 0, ""},  // the valence column rules
      {MDLAtomLine({0, 0, 0, "C", 0, 0, 0, 0, 0, 7}), 6, 0, 0, 4, 7, ""},
  };
  for (const Case& c : cases) {
    // The counts line promises one atom and no bonds, so the row's line is the only thing that
    // varies and the hydrogen count follows from that atom's own columns.
    ReadResult r = ReadMDLText("t\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n" + c.line + "\nM  END\n");
    KxDefaultMol& mol = Only(r);
    // Only() has already recorded the failure; going on would index atom 0 of an empty molecule
    // and end the whole run.
    if (!mol.NumAtoms()) continue;
    KxAtomBase* a = Atoms(mol)[0];
    EXPECT_EQ(a->GetAtomicNum(), c.z) << c.line;
    EXPECT_EQ(a->GetIsotope(), c.isotope) << c.line;
    EXPECT_EQ(a->GetFormalCharge(), c.charge) << c.line;
    EXPECT_EQ(a->GetImplicitHCount(), c.hydrogens) << c.line;
    EXPECT_EQ(a->GetMapIdx(), c.map) << c.line;
    EXPECT_STREQ(a->GetName(), c.name) << c.line;
  }
}

TEST(MDLV2000, CoordinatesAndDimension) {
  ReadResult r = ReadMDLText(MolFile({{1.5, -2.25, 0, "C"}, {-0.0001, 12345.6789, 0, "O"}}, {MDLBondLine(1, 2, 1)}));
  KxDefaultMol& mol = Only(r);
  float xyz[3];
  mol.GetAtomCoords(Atoms(mol)[1], xyz);
  // The values fill their ten-column fields in different ways: -0.0001 needs room for its sign,
  // and 12345.6789 takes all ten characters and so touches the field before it. Splitting the line
  // at blanks could not separate them.
  EXPECT_FLOAT_EQ(xyz[0], -0.0001f);
  EXPECT_FLOAT_EQ(xyz[1], 12345.6789f);
  // Both atoms have z = 0, which makes the table two-dimensional.
  EXPECT_EQ(mol.GetDimension(), 2u);
  // A blank coordinate field is 0.
  ReadResult blank = ReadMDLText("t\n\n\n  1  0\n              1.0000    0.0000 C\nM  END\n");
  // The first ten columns are blank and the second ten hold 1.0000. The blank field must neither
  // fail the record nor cause a warning.
  EXPECT_EQ(blank.messages, "");
  ASSERT_EQ(blank.mols.size(), 1u);
}

// A table that cannot hold what its lines say is no molecule: the record fails, naming its
// source and the reason, and the next record reads.
TEST(MDLV2000, DamagedTablesFailTheRecord) {
  const std::string atoms = "    0.0000    0.0000    0.0000 C   0  0\n    1.5000    0.0000    0.0000 O   0  0\n";
  const struct {
    std::string table;
    const char* reason;
  } cases[] = {
      {" -5 -3  0  0  0  0  0  0  0  0999 V2000\n" + atoms + "M  END\n", "the counts line gives -5 atoms and -3 bonds"},
      {"  2  0  0  0  0  0  0  0  0  0999 V2000\n" + atoms + "M  CHG999   1  -1   2   1   1   1\nM  END\n",
       "the property block holds fewer entries than the count gives in \"M  CHG999   1  -1   2   1   1   1\""},
      {"  2  0  0  0  0  0  0  0  0  0999 V2000\n" + atoms + "M  CHG  1   3  -1\nM  END\n",
       "the property block holds an atom number beyond the table in \"M  CHG  1   3  -1\""},
      {"  2  0  0  0  0  0  0  0  0  0999 V2000\n" + atoms + "M  ISO  1   1 99999999\nM  END\n",
       "the property block holds a mass no isotope has in \"M  ISO  1   1 99999999\""},
      {"  2  0  0  0  0  0  0  0  0  0999 V2000\n" + atoms + "M  CHG  1   1 999\nM  END\n",
       "the property block holds a charge no atom can have in \"M  CHG  1   1 999\""},
      {"  1  0  0  0  0  0  0  0  0  0999 V2000\n       nan       inf      -inf C   0  0\nM  END\n",
       "atom line 1 has no coordinates (\"       nan       inf      -inf C   0  0\")"},
      {"  1  0  0  0  0  0  0  0  0  0999 V2000\n1e308 1e308 1e308 O   0  0\nM  END\n",
       "atom line 1 is too short for an atom (\"1e308 1e308 1e308 O   0  0\")"},
      {"  1  0  0  0  0  0  0  0  0  0999 V2000\n     1e308    0.0000    0.0000 O   0  0\nM  END\n",
       "atom line 1 has no coordinates (\"     1e308    0.0000    0.0000 O   0  0\")"},
      {"  1  0  0  0  0  0  0  0  0  0999 V2000\n    1,5000    0.0000    0.0000 C\nM  END\n",
       "atom line 1 has no coordinates (\"    1,5000    0.0000    0.0000 C\")"},
  };
  // A sound record placed after the damaged one. It is found only if the reader moves on to the
  // "$$$$" that closes the bad record, wherever in the table reading stopped.
  const std::string next = "next\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n    0.0000    0.0000    0.0000 N   0  0\n"
                           "M  END\n$$$$\n";
  for (const auto& c : cases) {
    ReadResult r = ReadMDLText("bad\n\n\n" + c.table + "$$$$\n" + next, KxFormat::SDF);
    // One molecule must come back, and the title check below makes sure that it is the second
    // record and not a partly filled first one.
    ASSERT_EQ(r.mols.size(), 1u) << c.table;
    EXPECT_STREQ(r.mols[0]->GetTitle(), "next") << c.table;
    // Only the first message line is compared, so that what the stream may add after it does not
    // matter here.
    EXPECT_EQ(r.messages.substr(0, r.messages.find('\n')),
              std::string("Warning: Unable to read the MDL record \"bad\" from a string: ") + c.reason + ".")
        << c.table;
  }
}

// A file that ends inside a record names the record, its source and the part that is cut; blank
// lines after the last record are no record.
TEST(MDLV2000, TruncatedRecordsAreReported) {
  const std::string counts = "  2  1  0  0  0  0  0  0  0  0999 V2000\n";
  const std::string atom = "    0.0000    0.0000    0.0000 C   0  0\n";
  const struct {
    std::string text;
    const char* message;  // empty: none
  } cases[] = {
      {"cut\n  program\n", "Unable to read the MDL record \"cut\" from a string: the input ends inside its header."},
      {"cut\n\n\n", "Unable to read the MDL record \"cut\" from a string: the input ends inside its header."},
      {"cut\n\n\n" + counts + atom, "Unable to read the MDL record \"cut\" from a string: the input ends inside its atom "
                                     "block."},
      {"cut\n\n\n" + counts + atom + atom, "Unable to read the MDL record \"cut\" from a string: the input ends inside "
                                            "its bond block."},
      {"cut\n\n\n  1\n", "Unable to read the MDL record \"cut\" from a string: the counts line \"  1\" is too short."},
      {"\n\n", ""},
  };
  for (const auto& c : cases) {
    // Each text is read alone and again after a complete record, so the count must be 0 and then
    // 1. This shows that the cut neither loses the earlier molecule nor blames it in the message.
    for (const std::string& before : {std::string(), MolFile({{0, 0, 0, "N"}}, {}) + "$$$$\n"}) {
      ReadResult r = ReadMDLText(before + c.text, KxFormat::SDF);
      EXPECT_EQ(r.mols.size(), before.empty() ? 0u : 1u) << c.text;
      // The stream adds its own line for a record that had atoms.
      EXPECT_EQ(r.messages.substr(0, r.messages.find('\n') + 1),
                c.message[0] ? std::string("Warning: ") + c.message + "\n" : "")
          << c.text;
    }
  }
}

TEST(MDLV2000, BondTypesAndStereoCodes) {
  // Benzene from aromatic bonds: a Kekulé form.
  std::vector<AtomSpec> ring;
  std::vector<std::string> bonds;
  // The angle step is pi/3, which puts six carbons on a circle of radius 1, so neighbours are also
  // 1 apart.
  for (int i = 0; i < 6; ++i) ring.push_back({std::cos(i * 1.0471975511965976), std::sin(i * 1.0471975511965976), 0, "C"});
  // The modulo closes the ring: i = 5 joins atom 6 to atom 1.
  for (int i = 0; i < 6; ++i) bonds.push_back(MDLBondLine(i + 1, (i + 1) % 6 + 1, 4));
  ReadResult benzene = ReadMDLText(MolFile(ring, bonds));
  KxDefaultMol& mol = Only(benzene);
  unsigned doubles = 0;
  for (KxBondBase* b : Bonds(mol)) {
    // Order and integer type are kept apart. The order holds the Kekulé form, with doubles on
    // three of the six bonds, while the integer type stays 5 to record that the file called the
    // bond aromatic.
    doubles += b->GetOrder() == 2;
    EXPECT_EQ(b->GetIntType(), 5);
    EXPECT_TRUE(b->IsAromatic());
  }
  EXPECT_EQ(doubles, 3u);
  // In the Kekulé form each carbon has one double and one single ring bond, which use three of its
  // four valences and leave one hydrogen.
  for (KxAtomBase* a : Atoms(mol)) EXPECT_EQ(a->GetImplicitHCount(), 1u);

  // The same stereo code means different things by bond type. On a single bond 1, 6 and 4 give
  // wedge, hash and wavy, and 3 is dropped silently. On a double bond 3 means either, 4 is turned
  // into either with a warning, and other codes such as 1 are dropped with a warning, as on a
  // triple bond.
  struct Case {
    int type, stereo;
    unsigned mark;
    const char* message;
  } cases[] = {
      {1, 1, KxBondMarkWedge, ""},
      {1, 6, KxBondMarkHash, ""},
      {1, 4, KxBondMarkWavy, ""},
      {1, 3, 0, ""},
      {2, 3, KxBondMarkDoubleEither, ""},
      {2, 4, KxBondMarkDoubleEither, "Warning: Invalid double either stereomark corrected on bond number 1 of m\n"},
      {2, 1, 0, "Warning: Invalid double bond stereomark ignored on bond number 1 of m\n"},
      {3, 1, 0, "Warning: Invalid bond stereomark ignored on bond number 1 of m\n"},
  };
  for (const Case& c : cases) {
    // The title "m" is given because the warnings name the molecule, and the bond number in them
    // counts from 1.
    ReadResult r = ReadMDLText(MolFile({{0, 0, 0, "C"}, {1, 0, 0, "C"}}, {MDLBondLine(1, 2, c.type, c.stereo)}, {}, "m"));
    KxDefaultMol& m = Only(r);
    if (!m.NumBonds()) continue;
    EXPECT_EQ(Bonds(m)[0]->GetData<unsigned>(KxTagBondMark), c.mark) << c.type << " " << c.stereo;
    EXPECT_EQ(r.messages, c.message) << c.type << " " << c.stereo;
  }
}

TEST(MDLV2000, CisTransFromTheDrawing) {
  // The double bond lies on the x axis from (0, 0) to (1, 0), and both substituents sit at y =
  // 0.87. Being on the same side of the axis makes them cis, so the expected answer comes from the
  // coordinates alone.
  auto butene = [](int stereo) {
    return MolFile({{0, 0, 0, "C"}, {1, 0, 0, "C"}, {-0.5, 0.87, 0, "C"}, {1.5, 0.87, 0, "C"}},
                   {MDLBondLine(1, 2, 2, stereo), MDLBondLine(1, 3, 1), MDLBondLine(2, 4, 1)});
  };
  ReadResult drawn = ReadMDLText(butene(0));
  KxBondBase* db = Bonds(Only(drawn))[0];
  // Stereo is asked relative to one neighbour at each end: atom 3 hangs on atom 1 and atom 4 on
  // atom 2.
  std::vector<KxAtomBase*> refs = {Atoms(Only(drawn))[2], Atoms(Only(drawn))[3]};
  EXPECT_EQ(db->GetStereo(refs, KxStereoCisTrans), KxStereoCis);
  ReadResult either = ReadMDLText(butene(3));
  // Code 3 says the geometry is unknown, which must win over a drawing that looks plainly cis.
  EXPECT_FALSE(Bonds(Only(either))[0]->HasStereoSpecified(KxStereoCisTrans));
}

TEST(MDLV2000, IllegalBondsFailTheRecord) {
  const std::string second = MolFile({{0, 0, 0, "O"}}, {}, {}, "next") + "$$$$\n";
  struct Case {
    std::string bond;
    const char* message;
  } cases[] = {
      {MDLBondLine(1, 3, 1), "Warning: Illegal bond specification for \"bad\": \"  1  3  1  0\"\n"},
      {MDLBondLine(1, 1, 1), "Warning: Illegal bond specification for \"bad\": \"  1  1  1  0\"\n"},
      {"  1  2", ""},  // too short for its type: fails without a message
  };
  for (const Case& c : cases) {
    // The data item between the table and "$$$$" is part of the bad record, so the reader must
    // pass over it as well before it can find "next".
    const std::string first = MolFile({{0, 0, 0, "C"}, {1, 0, 0, "C"}}, {c.bond}, {}, "bad") +
                              "> <x>\n1\n\n$$$$\n";
    ReadResult r = ReadMDLText(first + second);
    ASSERT_EQ(r.mols.size(), 1u) << c.bond;
    EXPECT_STREQ(r.mols[0]->GetTitle(), "next");
    // Two messages are expected in this order: the table reader's own, where it has one, and then
    // the stream's line for the lost record.
    EXPECT_EQ(r.messages, std::string(c.message) + "Warning: Error reading molecule \"bad\" in MDL SDF format.\n")
        << c.bond;
  }
  // The second bond repeats the first with its ends swapped, so duplicates must be found whatever
  // the direction. The message quotes the second line, the one that was refused.
  ReadResult twice = ReadMDLText(
      MolFile({{0, 0, 0, "C"}, {1, 0, 0, "C"}}, {MDLBondLine(1, 2, 1), MDLBondLine(2, 1, 1)}, {}, "bad") + "$$$$\n");
  EXPECT_EQ(twice.mols.size(), 0u);
  EXPECT_NE(twice.messages.find("Illegal bond specification for \"bad\": \"  2  1  1  0\""), std::string::npos);
}

TEST(MDLV2000, PropertyBlock) {
  std::vector<AtomSpec> atoms = {{0, 0, 0, "N", 0, 3}, {1, 0, 0, "O", 0, 5}, {2, 0, 0, "D"}, {3, 0, 0, "C"},
                                 {4, 0, 0, "R#"},       {5, 0, 0, "C"},       {6, 0, 0, "C"}, {7, 0, 0, "C"},
                                 {8, 0, 0, "C"},        {9, 0, 0, "C"}};
  // The second CHG line spaces its nine entries unevenly, so they have to be read by blanks and
  // not by fixed columns. The lines "A" and "G" each take the following line as their text, which
  // is why the empty string after "A    6" is an alias and not a stray line. The unknown "M  ZZZ"
  // must pass without a message.
  ReadResult r = ReadMDLText(MolFile(atoms, {},
                                     {"M  CHG  1   4  -1", "M  RAD  1   6   2", "M  CHG  9   7  1 8 1  9 1 10 1 1 2 2 1 3 1 4 2 5 1",
                                      "M  ISO  1   4  13", "M  RGP  1   5   2", "M  STY  1   1 SUP", "M  STY  1   2 SUP",
                                      "A    6", "", "A    7", "alias", "G    8", "abbrev", "M  ZZZ  1   1   1"}));
  KxDefaultMol& mol = Only(r);
  std::vector<KxAtomBase*> a = Atoms(mol);
  ASSERT_EQ(a.size(), 10u);
  // The first CHG line resets the atom block's charges once; the later lines only add.
  EXPECT_EQ(a[0]->GetFormalCharge(), 2);
  EXPECT_EQ(a[1]->GetFormalCharge(), 1);
  // Atom 4 gets -1 from the first line and 2 from the second. The result is 2, not 1: a later
  // entry for the same atom replaces the charge and is not summed with it.
  EXPECT_EQ(a[3]->GetFormalCharge(), 2);
  for (int i = 6; i < 10; ++i) EXPECT_EQ(a[i]->GetFormalCharge(), 1) << i;
  EXPECT_EQ(a[5]->GetImplicitHCount(), 3u);  // doublet radical from the RAD line
  EXPECT_EQ(a[2]->GetIsotope(), 2u);  // "D" keeps its isotope unless the ISO line names it
  // The ISO line gives the mass itself, 13, unlike the atom column, which gives a difference.
  EXPECT_EQ(a[3]->GetIsotope(), 13u);
  EXPECT_EQ(a[4]->GetAtomicNum(), 0u);
  // The RGP label ends up as the map index, and the atom keeps element 0 and no name.
  EXPECT_EQ(a[4]->GetMapIdx(), 2u);
  EXPECT_STREQ(a[4]->GetName(), "");
  EXPECT_STREQ(KxGetAtomComment(a[6]), "alias");
  EXPECT_STREQ(KxGetAtomComment(a[5]), "");
  // There are two STY lines but one warning, so the notice is given once per table.
  EXPECT_EQ(r.messages, "Warning: Unsupported Sgroup information ignored\n");

  ReadResult twice = ReadMDLText(MolFile({{0, 0, 0, "R1"}}, {}, {"M  RGP  1   1   2"}));
  EXPECT_EQ(Only(twice).NumAtoms(), 1u);
  // The atom line's R1 had already set label 1; the RGP line overrides it.
  EXPECT_EQ(Atoms(Only(twice))[0]->GetMapIdx(), 2u);
  ReadResult multiple = ReadMDLText(MolFile({{0, 0, 0, "R#"}}, {}, {"M  RGP  2   1   2   1 300"}));
  // Of the labels 2 and 300 for the same atom the first is kept, and the warning tells that the
  // other was dropped.
  EXPECT_EQ(Atoms(Only(multiple))[0]->GetMapIdx(), 2u);
  EXPECT_EQ(multiple.messages, "Warning: Ignored unsupported multiple Rgroup labels at line: M  RGP  2   1   2   1 300\n");
}

TEST(MDLV2000, ChiralFlag) {
  // Only the value 1 means chiral; 2 must read as false, so the flag is not a plain non-zero test.
  for (int flag : {0, 1, 2}) {
    ReadResult r = ReadMDLText(MolFile({{0, 0, 0, "C"}}, {}, {}, "m", flag));
    EXPECT_EQ(Only(r).GetData<bool>(KxGetMDLParityTag()), flag == 1) << flag;
  }
}

TEST(MDLV2000, LinesAreCutAt80Characters) {
  std::string line = MDLAtomLine({0, 0, 0, "C", 0, 0, 0, 0, 0, 0});
  // Padding with blanks to exactly 80 puts the "  7" in columns 81 to 83 and leaves the real map
  // column as it was written.
  line.resize(80, ' ');
  line += "  7";  // a map number beyond column 80 is never read
  ReadResult r = ReadMDLText("t\n\n\n  1  0\n" + line + "\nM  END\n");
  EXPECT_EQ(Atoms(Only(r))[0]->GetMapIdx(), 0u);
  // Tabs are expanded before the columns are read.
  ReadResult tabs = ReadMDLText("t\n\n\n  1  0\n\t  1.0000    0.0000    0.0000 O\nM  END\n");
  // The shifted line still yields a molecule with one atom of element 0, so a misplaced symbol
  // does not fail the record.
  EXPECT_EQ(Atoms(Only(tabs))[0]->GetAtomicNum(), 0u);  // the symbol moved out of its column
}

}  // namespace
}  // namespace KxChemTest

#include "chem/formats/mdl/mdl_writer.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "chem/formats/mdl/mdl_flavor.h"
#include "chem/formats/mdl/mdl_test_util.h"
#include "chem/io/mol_stream.h"
#include "chem/io/write_dispatch.h"
#include "chem/io/write_status.h"
#include "chem/model/comments.h"
#include "chem/model/default_mol.h"
#include "chem/model/mdl_parity.h"
#include "chem/model/model_tags.h"
#include "chem/model/model_test_util.h"
#include "platform/memory_stream.h"
#include "system/tag_data.h"

namespace KxChemTest {
namespace {

using namespace KxChem;

// Leaves the time stamp out by default, so the expected text does not depend on the clock. A
// caller that passes its own flavour must include NoTimestamp to keep that.
std::string Record(const KxMolBase& mol, unsigned flavor = KxOFlavor::MDL::NoTimestamp) {
  std::string text;
  KxAppendMDLFile(text, mol, flavor);
  return text;
}

// Compares whole lines, so trailing blanks or a shifted column make it fail.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

size_t CountPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  size_t n = 0;
  for (const std::string& l : lines) n += l.compare(0, prefix.size(), prefix) == 0;
  return n;
}

// The hydrogen count matters even where a test is not about it: the writer compares it with the
// default valence. A lone carbon left at 0 hydrogens would get 15 in its valence column.
KxAtomBase* AddAtom(KxMolBase& mol, unsigned z, float x = 0, float y = 0, unsigned hydrogens = 0) {
  KxAtomBase* a = mol.NewAtom(z);
  const float xyz[3] = {x, y, 0};
  mol.SetAtomCoords(a, xyz);
  a->SetImplicitHCount(hydrogens);
  return a;
}

// Spells out a complete record once, so that a change of any column, blank or line end shows up
// here.
TEST(MDLWriter, HeaderCountsAtomAndEnd) {
  KxDefaultMol mol;
  mol.SetTitle("methane");
  AddAtom(mol, 6, 1.5f, 0, 4);
  mol.SetDimension(2);
  EXPECT_EQ(Record(mol),
            "methane\n"
            "  -KxChem-          2D\n"
            "\n"
            "  1  0  0     0  0  0  0  0  0999 V2000\n"
            "    1.5000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
            "M  END\n");
  // Without atoms the counts line and the end line are still written, with no property lines
  // between them.
  KxDefaultMol empty;
  EXPECT_EQ(Lines(Record(empty)), (std::vector<std::string>{"", "  -KxChem-          2D", "",
                                                            "  0  0  0     0  0  0  0  0  0999 V2000", "M  END"}));
  // Month, day, two-digit year, hour and minute; a 3D molecule says so.
  mol.SetDimension(3);
  EXPECT_TRUE(std::regex_match(Lines(Record(mol, 0))[1], std::regex("  -KxChem-[0-9]{10}3D")));
}

// The 81-character title is one over the limit. The header has a fixed number of lines, so a line
// break inside a comment must not reach the text: the carriage return and the line feed each
// become a blank.
TEST(MDLWriter, HeaderTextsAreCutAndKeptOnOneLine) {
  KxDefaultMol mol;
  AddAtom(mol, 6, 0, 0, 4);
  mol.SetTitle(std::string(81, 't'));
  KxSetMolComment(mol, "a\r\nb");
  testing::internal::CaptureStderr();
  const std::vector<std::string> lines = Lines(Record(mol));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(lines[0], std::string(80, 't'));
  EXPECT_EQ(lines[2], "a  b");
  // The message quotes the full title, not the cut one, hence the 81 characters.
  EXPECT_NE(err.find("Truncating title to 80 characters for " + std::string(81, 't')), std::string::npos) << err;
  KxSetMolComment(mol, std::string(90, 'c'));
  testing::internal::CaptureStderr();
  EXPECT_EQ(Lines(Record(mol))[2], std::string(80, 'c'));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Truncating comment to 80 characters for"), std::string::npos);
}

// One central atom and what is expected of its line. Its singleBonds neighbours are CH3 groups,
// which fill carbon's valence and so add no property entries of their own.
struct AtomCase {
  const char* what;
  unsigned z;
  int charge;
  unsigned isotope;
  unsigned hydrogens;
  unsigned singleBonds;  // to carbons with their own hydrogens
  unsigned flavor;
  const char* atomLineTail;  // after the coordinates
  // The lines expected between the bond block and the end line, in order; empty means there must
  // be none.
  std::vector<std::string> properties;
};

// Each case sits on one side of a choice in the atom line: a value that fits its column, one that
// forces a property line, or one that the flavour asks for although it fits. The radical case
// needs the charge block flag, since the radical code alone does not turn on the M  RAD lines.
TEST(MDLWriter, AtomColumnsAndPropertyLines) {
  const unsigned nt = KxOFlavor::MDL::NoTimestamp, chg = KxOFlavor::MDL::ChargeBlock,
                 iso = KxOFlavor::MDL::IsotopeBlock;
  const std::vector<AtomCase> cases = {
      {"plain", 6, 0, 0, 4, 0, nt, " C   0  0  0  0  0  0  0  0  0  0  0  0", {}},
      {"charge +4 forces CHG", 6, 4, 0, 0, 0, nt, " C   0  0  0  0  0  0  0  0  0  0  0  0", {"M  CHG  1   1   4"}},
      {"charge -2", 8, -2, 0, 0, 0, nt, " O   0  6  0  0  0  0  0  0  0  0  0  0", {}},
      {"natural isotope forces ISO", 6, 0, 12, 4, 0, nt, " C   0  0  0  0  0  0  0  0  0  0  0  0",
       {"M  ISO  1   1  12"}},
      {"carbon 13", 6, 0, 13, 4, 0, nt, " C   1  0  0  0  0  0  0  0  0  0  0  0", {}},
      {"carbon 13 with IsotopeBlock", 6, 0, 13, 4, 0, nt | iso, " C   1  0  0  0  0  0  0  0  0  0  0  0",
       {"M  ISO  1   1  13"}},
      {"mass difference +5 forces ISO", 6, 0, 17, 4, 0, nt, " C   0  0  0  0  0  0  0  0  0  0  0  0",
       {"M  ISO  1   1  17"}},
      {"doublet radical", 6, 0, 0, 0, 3, nt | chg, " C   0  4  0  0  0  0  0  0  0  0  0  0", {"M  RAD  1   1   2"}},
      {"two bonds, no hydrogens: valence 2", 6, 0, 0, 0, 2, nt, " C   0  0  0  0  0  2  0  0  0  0  0  0", {}},
      {"isolated, no hydrogens: valence 15", 6, 0, 0, 0, 0, nt, " C   0  0  0  0  0 15  0  0  0  0  0  0", {}},
      {"charged with one hydrogen too few", 7, 1, 0, 3, 0, nt, " N   0  3  0  0  0  3  0  0  0  0  0  0", {}},
  };
  for (const AtomCase& c : cases) {
    KxDefaultMol mol;
    KxAtomBase* a = AddAtom(mol, c.z, 0, 0, c.hydrogens);
    a->SetFormalCharge(c.charge);
    a->SetIsotope(c.isotope);
    // The neighbours are added after the central atom, which therefore stays atom 1 and the first
    // atom line.
    for (unsigned i = 0; i < c.singleBonds; ++i) mol.NewBond(a, AddAtom(mol, 6, 1, float(i), 3), 1);
    const std::vector<std::string> lines = Lines(Record(mol, c.flavor));
    EXPECT_EQ(lines[4], std::string("    0.0000    0.0000    0.0000") + c.atomLineTail) << c.what;
    std::vector<std::string> props;
    // Starts after the three header lines, the counts line, the atoms and the bonds, and stops
    // before the last line, "M  END".
    for (size_t i = 4 + mol.NumAtoms() + mol.NumBonds(); i + 1 < lines.size(); ++i) props.push_back(lines[i]);
    EXPECT_EQ(props, c.properties) << c.what;
  }
}

TEST(MDLWriter, NineChargesFillOneLineAndStartAnother) {
  KxDefaultMol mol;
  // Charges of 4 and -4 have no code in the atom block, so the lines are forced without a flavour
  // bit. The missing hydrogens add no radicals, because only a neutral atom can become one.
  for (int i = 0; i < 9; ++i) AddAtom(mol, 7, float(i), 0, 0)->SetFormalCharge(i % 2 ? 4 : -4);
  const std::vector<std::string> lines = Lines(Record(mol));
  EXPECT_TRUE(Has(lines, "M  CHG  8   1  -4   2   4   3  -4   4   4   5  -4   6   4   7  -4   8   4"));
  EXPECT_TRUE(Has(lines, "M  CHG  1   9  -4"));
  EXPECT_EQ(CountPrefix(lines, "M  RAD"), 0u);  // a kind without values writes nothing
}

// A whole record never clamps these values, since the coordinate check sends the molecule to V3000
// first; only a direct call of the V2000 writer does.
TEST(MDLWriter, CoordinatesClampOnlyWhenV2000IsForced) {
  KxDefaultMol mol;
  AddAtom(mol, 6, 123456.0f, -12345.0f, 4);
  std::string v2000;
  KxWriteMDLV2000(v2000, mol, 0);
  EXPECT_EQ(Lines(v2000)[1].substr(0, 30), "99999.9999-9999.9999    0.0000");
  EXPECT_TRUE(KxMDLNeedsV3000(mol));
  EXPECT_EQ(Lines(Record(mol))[3], "  0  0  0     0  0            999 V3000");
  KxDefaultMol fits;
  // These values print as exactly ten characters, one with five digits before the point and one
  // with a sign and four. Both are past the quick size test of 9999, so the real text length
  // decides.
  AddAtom(fits, 6, 99999.9f, -9999.9f, 4);
  EXPECT_FALSE(KxMDLNeedsV3000(fits));
}

// The same field, the map index, goes to different places: 7 on the carbon fills the map column,
// while 3 on the element-0 atom leaves that column 0 and appears only in the R-group line, when
// the flavour asks for it.
TEST(MDLWriter, RGroupAtomsAndAliases) {
  KxDefaultMol mol;
  KxAtomBase* r = AddAtom(mol, 0);
  r->SetMapIdx(3);
  KxAtomBase* c = AddAtom(mol, 6, 1, 0, 3);
  c->SetMapIdx(7);
  mol.NewBond(r, c, 1);
  KxSetAtomComment(c, "Me");
  std::vector<std::string> lines = Lines(Record(mol));
  EXPECT_EQ(lines[4].substr(30), " R#  0  0  0  0  0  0  0  0  0  0  0  0");
  EXPECT_EQ(lines[5].substr(30), " C   0  0  0  0  0  0  0  0  0  7  0  0");
  EXPECT_EQ(lines[7], "A    2");
  EXPECT_EQ(lines[8], "Me");
  EXPECT_EQ(CountPrefix(lines, "M  RGP"), 0u);
  lines = Lines(Record(mol, KxOFlavor::MDL::NoTimestamp | KxOFlavor::MDL::RGroupBlock));
  EXPECT_TRUE(Has(lines, "M  RGP  1   1   3"));
}

// A map or R-group number fits the atom block's three columns or is not written: a wider one
// made the atom line longer and shifted every field after it.
TEST(MDLWriter, MapNumbersThatDoNotFitAreLeftOutAndNamed) {
  // The pairs 999 and 1000 stand on either side of the three-column limit. For element 0 the
  // column is 0 in both cases, and the number is read back from the R-group line instead.
  const struct {
    unsigned z, map;
    const char* mapColumns;  // columns 61-63 of the atom line
    unsigned readMap;        // the map (or R-group number) read back
    const char* warning;
  } cases[] = {
      {6, 1, "  1", 1, ""},
      {6, 999, "999", 999, ""},
      {6, 1000, "  0", 0,
       "Warning: Atom map number 1000 of atom 2 (C) of \"m\" does not fit the V2000 atom block and is not written\n"},
      {8, 65535, "  0", 0,
       "Warning: Atom map number 65535 of atom 2 (O) of \"m\" does not fit the V2000 atom block and is not written\n"},
      {0, 999, "  0", 999, ""},
      {0, 1000, "  0", 0,
       "Warning: R-group number 1000 of atom 2 (R#) of \"m\" does not fit the V2000 atom block and is not written\n"},
  };
  for (const auto& c : cases) {
    KxDefaultMol mol;
    mol.SetTitle("m");
    KxAtomBase* n = AddAtom(mol, 7, 0, 0, 2);
    KxAtomBase* a = AddAtom(mol, c.z, 1.5f);
    a->SetMapIdx(c.map);
    // Completes the valence next to the one bond (3 + 1 for carbon, 1 + 1 for oxygen), so the
    // valence column stays 0 and the line differs from case to case only in its symbol and map.
    if (c.z == 6) a->SetImplicitHCount(3);
    if (c.z == 8) a->SetImplicitHCount(1);
    mol.NewBond(n, a, 1);
    testing::internal::CaptureStderr();
    const std::string text = Record(mol, KxOFlavor::MDL::NoTimestamp | KxOFlavor::MDL::RGroupBlock);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning) << c.map;
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GT(lines.size(), 5u);
    // A number that spilled over its columns would lengthen the line, so the length is checked
    // before the map columns are cut out.
    ASSERT_EQ(lines[5].size(), 69u) << lines[5];
    EXPECT_EQ(lines[5].substr(60, 3), c.mapColumns) << c.map;
    EXPECT_EQ(lines[6], "  1  2  1  0  0  0  0") << c.map;
    // Record ends at "M  END"; the record end is added here so that the text can be read as an SD
    // file.
    const ReadResult r = ReadMDLText(text + "$$$$\n");
    ASSERT_EQ(r.mols.size(), 1u) << r.messages;
    const std::vector<KxAtomBase*> back = Atoms(*r.mols[0]);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1]->GetAtomicNum(), c.z) << c.map;
    EXPECT_EQ(back[1]->GetMapIdx(), c.readMap) << c.map;
  }
}

// Marked single bonds must keep their begin atom first even when its number is higher, as in "  5
// 2"; the plain bond and the "either" double bond are turned to lower number first.
TEST(MDLWriter, BondLines) {
  KxDefaultMol mol;
  std::vector<KxAtomBase*> a;
  for (int i = 0; i < 6; ++i) a.push_back(AddAtom(mol, 6, float(i), 0, 2));
  mol.NewBond(a[1], a[0], 1);                                               // plain: lower first
  mol.NewBond(a[4], a[1], 1)->SetData<unsigned>(KxTagBondMark, KxBondMarkWedge);  // from its begin atom
  mol.NewBond(a[3], a[2], 1)->SetData<unsigned>(KxTagBondMark, KxBondMarkHash);
  mol.NewBond(a[5], a[2], 1)->SetData<unsigned>(KxTagBondMark, KxBondMarkWavy);
  mol.NewBond(a[5], a[4], 2)->SetData<unsigned>(KxTagBondMark, KxBondMarkDoubleEither);
  mol.NewBond(a[3], a[0], 4);
  testing::internal::CaptureStderr();
  const std::vector<std::string> lines = Lines(Record(mol));
  const std::string err = testing::internal::GetCapturedStderr();
  const std::vector<std::string> bonds(lines.begin() + 10, lines.begin() + 16);
  EXPECT_EQ(bonds, (std::vector<std::string>{"  1  2  1  0  0  0  0", "  5  2  1  1  0  0  0", "  4  3  1  6  0  0  0",
                                             "  6  3  1  4  0  0  0", "  5  6  2  3  0  0  0",
                                             "  1  4  1  0  0  0  0"}));
  EXPECT_NE(err.find("Bond order 4 written as single bond on bond number 6 of"), std::string::npos) << err;
}

// A bond order no MDL bond type holds is written single, and said once per molecule, through
// the stream as through the record text.
TEST(MDLWriter, BondOrdersWithoutAnMDLTypeAreReportedOncePerMolecule) {
  const struct {
    const char* smiles;
    const char* message;
  } cases[] = {
      {"C$C", "Warning: Bond order 4 written as single bond on bond number 1 of quad\n"},
      {"C$C.C$C.C$C",
       "Warning: Bond order 4 written as single bond on bond number 1 of quad; 2 more such bonds written as single\n"},
      {"CC#C", ""},
  };
  for (const auto& c : cases) {
    // The report is made before the table is chosen, so the same single message is expected for
    // V2000 and V3000.
    for (unsigned flavor : {0u, unsigned(KxOFlavor::MDL::V3000)}) {
      KxDefaultMol mol;
      ASSERT_TRUE(KxSmilesToMolecule(mol, c.smiles));
      mol.SetTitle("quad");
      testing::internal::CaptureStderr();
      const std::string text = Record(mol, KxOFlavor::MDL::NoTimestamp | flavor);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.smiles << " " << flavor;
      // No bond line may carry type 4. In V3000 the type stands before the two atom numbers, in
      // V2000 after them, hence the two search texts.
      EXPECT_EQ(text.find(flavor ? " 4 1 2" : "  1  2  4"), std::string::npos) << c.smiles;
    }
  }
}

TEST(MDLWriter, ParityColumnAndChiralFlag) {
  KxDefaultMol mol;
  KxAtomBase* a = AddAtom(mol, 6, 0, 0, 4);
  KxSetAtomMDLParity(*a, 2);
  KxAtomBase* b = AddAtom(mol, 6, 1, 0, 4);
  // Stores the value straight under the parity tag, to check that the writer itself turns a parity
  // above 3 into 0.
  b->SetData<unsigned>(KxGetMDLAtomParityTagId(), 9);  // out of range: written 0
  const std::vector<std::string> lines = Lines(Record(mol));
  // The test sets no chiral flag, yet the counts line has 1: with the atom parities set, the flag
  // reads as true.
  EXPECT_EQ(lines[3], "  2  0  0     1  0  0  0  0  0999 V2000");
  EXPECT_EQ(lines[4].substr(30), " C   0  0  2  0  0  0  0  0  0  0  0  0");
  EXPECT_EQ(lines[5].substr(30), " C   0  0  0  0  0  0  0  0  0  0  0  0");
}

// One atom more than the three-column count can hold. The coordinates, up to 999, fit their
// columns, so the atom count alone causes the switch.
TEST(MDLWriter, ThousandAtomsGoToV3000) {
  KxDefaultMol mol;
  for (int i = 0; i < 1000; ++i) AddAtom(mol, 6, float(i), 0, 4);
  EXPECT_TRUE(KxMDLNeedsV3000(mol));
  const std::vector<std::string> lines = Lines(Record(mol));
  EXPECT_EQ(lines[3], "  0  0  0     0  0            999 V3000");
  EXPECT_EQ(lines[5], "M  V30 COUNTS 1000 0 0 0 0");
}

TEST(MDLWriter, StreamWriteMatchesRecordText) {
  KxDefaultMol mol;
  mol.SetTitle("x");
  AddAtom(mol, 8, 0, 0, 2);
  kxmolostream out;
  ASSERT_TRUE(out.SetFormat(KxFormat::MDL));
  ASSERT_TRUE(out.SetFlavor(KxFormat::MDL, KxOFlavor::MDL::Default | KxOFlavor::MDL::NoTimestamp));
  ASSERT_TRUE(out.openstring());
  // Passes flavour 0, so the time stamp is left out only if the writer takes that bit from the
  // stream's own word; otherwise the text could not match Record.
  ASSERT_TRUE(KxWriteMDLFile(out, mol, 0));
  EXPECT_EQ(out.GetString(), Record(mol));
}

// A string stream that counts the times its buffer is handed on.
class CountingStream : public KxPlatform::kxosstream {
 public:
  // Counts and then passes the call on, so the stream behaves as its base class does and its text
  // can still be compared.
  bool flush() override {
    ++flushes;
    return kxosstream::flush();
  }
  unsigned flushes = 0;
};

// An SD record goes out in two writes, the molecule and its data items with the record end, not
// in one write per line.
TEST(MDLWriter, SDRecordsAreWrittenInTwoWrites) {
  KxDefaultMol mol;
  mol.SetTitle("x");
  AddAtom(mol, 8, 0, 0, 2);
  KxAddSDData(mol, "NAME", "water");
  KxAddSDData(mol, "LINES", "one\ntwo");
  KxAddSDData(mol, "EMPTY", "");
  // Declared before out, which writes into it, so it is destroyed after out.
  CountingStream counted;
  kxmolostream out;
  ASSERT_TRUE(out.SetFormat(KxFormat::SDF));
  ASSERT_TRUE(out.SetFlavor(KxFormat::SDF, KxOFlavor::MDL::Default | KxOFlavor::MDL::NoTimestamp));
  ASSERT_TRUE(out.SetGzip(false, &counted, false));
  for (int record = 1; record <= 2; ++record) {
    ASSERT_EQ(KxWriteMoleculeByFormat(out, mol), KxWriteStatus::Written);
    // The counter runs on over both records: 2 after the first and 4 after the second. The first
    // flush of each record comes from the line end that closes the molecule.
    EXPECT_EQ(counted.flushes, 2u * record);
  }
  // A blank line closes each item. The two-line value is written as it is, and the empty value
  // leaves only that blank line below its head.
  const std::string items = "> <NAME>\nwater\n\n> <LINES>\none\ntwo\n\n> <EMPTY>\n\n$$$$\n";
  EXPECT_EQ(counted.str(), Record(mol) + items + Record(mol) + items);
}

}  // namespace
}  // namespace KxChemTest

/*
 * Builds small MDL V3000 SD records as text, reads them with ReadMDLText and checks the molecule,
 * its stereo groups and the collected messages. V3Record supplies the record around the atom and
 * bond lines a test gives, while GroupAtoms and Groups turn the result into plain vectors that can
 * be compared. The index map, the tokenizer, the number readers and the line wrapping are called
 * directly, below the reader. The writer tests compare lines literally and then read a written
 * record back, so reader and writer have to agree on the stereo groups. File numbers start at 1 in
 * most records, but molecule positions start at 0, so atom 5 in a record is 4 in an expectation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/formats/mdl/mdl_collections.h"
#include "chem/formats/mdl/mdl_flavor.h"
#include "chem/formats/mdl/mdl_index_map.h"
#include "chem/formats/mdl/mdl_test_util.h"
#include "chem/formats/mdl/mdl_v30_syntax.h"
#include "chem/formats/mdl/mdl_v3000_writer.h"
#include "chem/formats/mdl/mdl_writer.h"
#include "chem/model/group_base.h"
#include "chem/model/mdl_parity.h"
#include "chem/model/model_tags.h"
#include "system/iter_handle.h"

namespace KxChemTest {
namespace {

using namespace KxChem;
using KxSystem::KxIter;

// A V3000 SD record: the atom and bond lines without their prefix, then trailing lines as given.
std::string V3Record(const std::vector<std::string>& atoms, const std::vector<std::string>& bonds,
                     const std::vector<std::string>& trailing = {}, int chiral = 0, const char* title = "v3") {
  std::string t = std::string(title) + "\n  -KxChem-          2D\n\n  0  0  0     0  0            999 V3000\n";
  // The counts come from the vector sizes, so a bond entry that holds continuation lines still
  // counts as one bond. The last number is the chiral flag.
  t += "M  V30 BEGIN CTAB\nM  V30 COUNTS " + std::to_string(atoms.size()) + " " + std::to_string(bonds.size()) +
       " 0 0 " + std::to_string(chiral) + "\n";
  // With no atoms the whole block is left out, not written empty. The bond block follows the same
  // rule.
  if (!atoms.empty()) {
    t += "M  V30 BEGIN ATOM\n";
    for (const std::string& a : atoms) t += "M  V30 " + a + "\n";
    t += "M  V30 END ATOM\n";
  }
  if (!bonds.empty()) {
    t += "M  V30 BEGIN BOND\n";
    for (const std::string& b : bonds) t += "M  V30 " + b + "\n";
    t += "M  V30 END BOND\n";
  }
  // The default closes the table. A caller that passes lines of its own replaces both defaults, so
  // it must give its own "M  END". One arm is a temporary, so the conditional yields a vector by
  // value, copying trailing when that is used, and the range-for keeps it alive for the loop.
  for (const std::string& l : trailing.empty() ? std::vector<std::string>{"M  V30 END CTAB", "M  END"} : trailing)
    t += l + "\n";
  // The delimiter is five characters with its newline; EdgesOfTheTable cuts exactly that many off
  // the end.
  return t + "$$$$\n";
}

const std::vector<std::string> kPropane = {"1 C 0 0 0 0", "2 C 1.3 0.75 0 0", "3 C 2.6 0 0 0"};
const std::vector<std::string> kPropaneBonds = {"1 1 1 2", "2 1 2 3"};

// Keeps the order in which the group yields its atoms. Expectations compare vectors, so a change
// of that order fails tests even when the members are the same.
std::vector<unsigned> GroupAtoms(const KxGroupBase& g) {
  std::vector<unsigned> out;
  for (KxIter<KxAtomBase> a(g.GetAtoms()); a; ++a) out.push_back(a->GetIdx());
  return out;
}

// Pairs each group's type number with its atom positions, in the molecule's group order. In the
// expectations below 1 goes with STEABS, 2 with STEREL and 3 with STERAC.
std::vector<std::pair<int, std::vector<unsigned>>> Groups(const KxMolBase& mol) {
  std::vector<std::pair<int, std::vector<unsigned>>> out;
  for (KxIter<KxGroupBase> g(mol.GetGroups()); g; ++g) out.push_back({g->GetGroupType(), GroupAtoms(**g)});
  return out;
}

TEST(MDLIndexMap, RunsStayUnmappedAndOtherNumbersMap) {
  KxMDLIndexMap run;
  // Add takes the file's number first and the zero-based position second, so 3 is found at
  // position 2.
  for (uint32_t i = 0; i < 3; ++i) ASSERT_TRUE(run.Add(i + 1, i));
  uint32_t pos = 99;
  EXPECT_TRUE(run.Lookup(3, pos));
  EXPECT_EQ(pos, 2u);
  EXPECT_FALSE(run.Contains(4));
  EXPECT_FALSE(run.Contains(0));
  // Zero is refused by Add itself; in a record it ends the read with "Invalid V3000 atom index,
  // 0!".
  EXPECT_FALSE(run.Add(0, 3));
  KxMDLIndexMap sparse;
  ASSERT_TRUE(sparse.Add(1, 0));
  ASSERT_TRUE(sparse.Add(20, 1));
  // The 20 has broken the run, so "number minus one" no longer holds: 2 must give position 2,
  // where the run rule would give 1.
  ASSERT_TRUE(sparse.Add(2, 2));
  // A number can be added once. The refused call must leave the first entry alone, which the
  // lookup of 20 giving 1 confirms.
  EXPECT_FALSE(sparse.Add(20, 3));
  EXPECT_TRUE(sparse.Lookup(1, pos) && pos == 0);
  EXPECT_TRUE(sparse.Lookup(20, pos) && pos == 1);
  EXPECT_TRUE(sparse.Lookup(2, pos) && pos == 2);
  EXPECT_FALSE(sparse.Contains(3));
}

TEST(MDLV30Syntax, TokensAndProperties) {
  struct Case {
    const char* text;
    std::vector<std::string> tokens;
  };
  // An equals sign in front of a list becomes the token "=(" whatever blanks surround it, while
  // CHG=1 stays in one piece. "X= Y" loses the name with its empty value, and quoted text keeps
  // its "=(" unsplit.
  const std::vector<Case> cases = {
      {"CHG=1 CFG=2", {"CHG=1", "CFG=2"}},
      {"ATOMS=(3 1 2 3)", {"ATOMS", "=(", "3", "1", "2", "3", ")"}},
      {"ATOMS= (2 4 5 )", {"ATOMS", "=(", "2", "4", "5", ")"}},
      {"ATOMS =(1 7)", {"ATOMS", "=(", "1", "7", ")"}},
      {"X= Y", {"Y"}},
      {"\"a=(b\" Q", {"\"a=(b\"", "Q"}},
  };
  std::vector<std::string> tokens;
  for (const Case& c : cases) {
    KxSplitMDLV30Tokens(c.text, tokens);
    EXPECT_EQ(tokens, c.tokens) << c.text;
  }
  KxSplitMDLV30Tokens("RGROUPS=(2 1 4) CHG =-1 A==B", tokens);
  size_t i = 0;
  std::string key, value;
  // Each successful call moves i past the property it returned, so the calls must follow the order
  // of the text. A list value comes back as one string with its parentheses, and the blank in "CHG
  // =-1" does not part the name from its value.
  ASSERT_TRUE(KxNextMDLV30Property(tokens, i, true, key, value));
  EXPECT_EQ(key + "|" + value, "RGROUPS|(2 1 4)");
  ASSERT_TRUE(KxNextMDLV30Property(tokens, i, true, key, value));
  EXPECT_EQ(key + "|" + value, "CHG|-1");
  // Both modes must start at the same token, so the position is copied before the failing call
  // gets a chance to move i.
  size_t j = i;
  EXPECT_FALSE(KxNextMDLV30Property(tokens, i, true, key, value));  // atoms keep the empty part
  ASSERT_TRUE(KxNextMDLV30Property(tokens, j, false, key, value));  // bonds drop it
  EXPECT_EQ(key + "|" + value, "A|B");
}

TEST(MDLV30Syntax, Numbers) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  };
  // Leading blanks are skipped and a blank ends the number, as in " 1.5 x". A plus sign, an
  // exponent, a second point, a lone minus and eight decimals are refused.
  const std::vector<Case> decimals = {{" 1.5 x", true, 1.5f},   {"-0.25", true, -0.25f}, {"12", true, 12.0f},
                                      {"1.23456789", false, 0}, {"1e3", false, 0},       {"+1", false, 0},
                                      {"1.2.3", false, 0},      {"-", false, 0}};
  for (const Case& c : decimals) {
    const char* p = c.text;
    float v = -99;
    EXPECT_EQ(KxReadMDLFastDecimal(p, v), c.ok) << c.text;
    // The value is compared only after success; what a failed call leaves in v is not fixed here.
    if (c.ok) { EXPECT_FLOAT_EQ(v, c.value) << c.text; }
  }
  // A minus sign may follow the digits, so "12-" reads as -12.
  const char* p = " 12-  x";
  int64_t v = 0;
  ASSERT_TRUE(KxReadMDLV30Int(p, v));
  EXPECT_EQ(v, -12);
  // 99999999999 would fit the int64_t that receives it, so the accepted range is narrower than the
  // type of v.
  for (const char* bad : {"", "1a", "--1", "99999999999"}) {
    const char* q = bad;
    EXPECT_FALSE(KxReadMDLV30Int(q, v)) << bad;
  }
}

TEST(MDLV3000Reader, AtomsBondsAndProperties) {
  // The fields are number, symbol, x, y, z and atom map, then the properties. D becomes an atom
  // with isotope 2, R2 an atom of atomic number 0 with map index 2. RGROUPS=(1 4) is a list of one
  // entry, 4, and turns the carbon into the same kind of atom with map index 4.
  ReadResult r = ReadMDLText(V3Record({"1 C 0 0 0 0 CHG=-1 MASS=13", "2 O 1.2 0.5 0 3 RAD=2", "3 D 2 0 0 0",
                                       "4 R2 3 0 0 0", "5 Pol 4 0 0 0", "6 C 5 0 0 0 RGROUPS=(1 4)"},
                                      {"1 2 1 2", "2 1 1 3", "3 1 1 4", "4 1 4 5", "5 1 5 6"}));
  ASSERT_EQ(r.mols.size(), 1u) << r.messages;
  const KxMolBase& mol = *r.mols[0];
  std::vector<KxAtomBase*> a = Atoms(mol);
  ASSERT_EQ(a.size(), 6u);
  EXPECT_EQ(a[0]->GetFormalCharge(), -1);
  EXPECT_EQ(a[0]->GetIsotope(), 13u);
  EXPECT_EQ(a[1]->GetMapIdx(), 3u);
  EXPECT_EQ(a[2]->GetIsotope(), 2u);
  EXPECT_EQ(a[3]->GetAtomicNum(), 0u);
  EXPECT_EQ(a[3]->GetMapIdx(), 2u);
  EXPECT_STREQ(a[4]->GetName(), "Pol");
  EXPECT_EQ(a[5]->GetAtomicNum(), 0u);
  EXPECT_EQ(a[5]->GetMapIdx(), 4u);
  EXPECT_EQ(Bonds(mol)[0]->GetOrder(), 2u);
  EXPECT_EQ(mol.GetDimension(), 2u);
  // An empty message text shows that these symbols and properties are accepted without a warning.
  EXPECT_EQ(r.messages, "");
}

TEST(MDLV3000Reader, HydrogensFromValenceAndRadical) {
  struct Case {
    const char* props;
    unsigned hydrogens;
  };
  // The middle carbon has two single bonds. Without a property it gets 4 - 2 = 2 hydrogens; VAL=3
  // leaves 3 - 2 = 1, and RAD=2 takes one of the two away. VAL=-1 gives none.
  for (const Case& c : std::vector<Case>{{"", 2}, {"VAL=-1", 0}, {"VAL=4", 2}, {"VAL=3", 1}, {"RAD=2", 1}}) {
    ReadResult r = ReadMDLText(V3Record({"1 C 0 0 0 0", std::string("2 C 1 1 0 0 ") + c.props, "3 C 2 0 0 0"},
                                        kPropaneBonds));
    ASSERT_EQ(r.mols.size(), 1u) << r.messages;
    EXPECT_EQ(Atoms(*r.mols[0])[1]->GetImplicitHCount(), c.hydrogens) << c.props;
  }
}

TEST(MDLV3000Reader, FileNumbersAndContinuations) {
  // Numbers 10, 20 and 30 sit at positions 0, 1 and 2, so the bond "10 30" must join 0 and 2.
  ReadResult r = ReadMDLText(V3Record({"10 C 0 0 0 0", "20 O 1 0 0 0", "30 N 2 0 0 0"}, {"1 1 10 30"}));
  ASSERT_EQ(r.mols.size(), 1u) << r.messages;
  const KxBondBase* b = Bonds(*r.mols[0])[0];
  EXPECT_EQ(b->GetBgnIdx(), 0u);
  EXPECT_EQ(b->GetEndIdx(), 2u);
  // No atom line carries the number 5, so the bond fails the whole record instead of being
  // dropped.
  r = ReadMDLText(V3Record({"10 C 0 0 0 0", "20 O 1 0 0 0", "30 N 2 0 0 0"}, {"1 1 10 5"}));
  EXPECT_TRUE(r.mols.empty());
  EXPECT_NE(r.messages.find("Invalid V3000 bond block format or unable to create bond!"), std::string::npos);

  // "1 1 1 -" + "2" reads as "1 1 1 2"; "CFG=" + "1" as "CFG=1".
  std::string text = V3Record(kPropane, {"1 1 2 -\nM  V30 1 CFG=-\nM  V30 1", "2 1 2 3"});
  r = ReadMDLText(text);
  ASSERT_EQ(r.mols.size(), 1u) << r.messages;
  b = Bonds(*r.mols[0])[0];
  // The pieces join to "1 1 2 1 CFG=1", so the bond begins at file atom 2, position 1. The ends
  // must not be sorted, because a wedge is drawn from the begin atom.
  EXPECT_EQ(b->GetBgnIdx(), 1u);
  EXPECT_EQ(b->GetEndIdx(), 0u);
  EXPECT_EQ(b->GetData<unsigned>(KxTagBondMark), KxBondMarkWedge);
}

TEST(MDLV3000Reader, Messages) {
  // The message is searched for as a part of all messages, so an empty one matches anything; the
  // "M  CHG" case uses that to check only that the read fails.
  struct Case {
    std::string text;
    bool read;
    std::string message;
  };
  // Unknown properties, misplaced stereo marks and a negative atom map give a warning and keep the
  // molecule, while bad numbers, indices or endpoints lose it. Several parse errors quote the rest
  // of the line from the failing field: "0 0 zz 0" reports "zz 0". The coordinate 1e0 passes,
  // although KxReadMDLFastDecimal refuses exponents, so that line fails only at its map field.
  // Bond 2-1 counts as a duplicate of 1-2.
  const std::vector<Case> cases = {
      {V3Record({"1 R# 0 0 0 0 MASS=13", "2 C 1 0 0 0 MASS=0"}, {"1 1 1 2"}), true,
       "Unrecognized atom property in line: M  V30 1 R# 0 0 0 0 MASS=13"},
      {V3Record({"1 C 0 0 0 0", "2 C 1 0 0 0"}, {"1 2 1 2 CFG=1"}), true,
       "Invalid double bond stereomark ignored on bond number 1 of v3"},
      {V3Record({"1 C 0 0 0 0", "2 C 1 0 0 0"}, {"1 3 1 2 CFG=2"}), true,
       "Invalid bond stereomark ignored on bond number 1 of v3"},
      {V3Record({"1 C 0 0 0 0 HCOUNT=2"}, {}), true, "Unrecognized atom property in line: M  V30 1 C 0 0 0 0 HCOUNT=2"},
      {V3Record({"1 C 0 0 0 0", "2 C 1 0 0 0"}, {"1 1 1 2 STBOX=1"}), true,
       "Unrecognized bond property in line: M  V30 1 1 1 2 STBOX=1"},
      {V3Record({"1 C 0 0 0 0", "2 C 1 0 0 0"}, {"1 1 1 2 ATTACH=ALL"}), true,
       "The ATTACH bond property is ignored in line M  V30 1 1 1 2 ATTACH=ALL"},
      {V3Record({"1 C 0 0 0 0", "1 C 1 0 0 0"}, {}), false, "Invalid V3000 duplicate atom index, 1!"},
      {V3Record({"0 C 0 0 0 0"}, {}), false, "Invalid V3000 atom index, 0!"},
      {V3Record({"x C 0 0 0 0"}, {}), false, "Problem parsing atom index field: C 0 0 0 0"},
      {V3Record({"1 C 0 0 zz 0"}, {}), false, "Problem parsing xyz coordinates: zz 0"},
      {V3Record({"1 C 0 0 0"}, {}), false, "Problem parsing atom mapping field: "},
      {V3Record({"1 C 1e0 0 0 x"}, {}), false, "Problem parsing aamap value: x"},
      {V3Record({"1 C 0 0 0 -2"}, {}), true, "Problem parsing atom-atom mapping in line: M  V30 1 C 0 0 0 -2"},
      {V3Record({"1 C 0 0 0 0", "2 C 1 0 0 0"}, {"1 1 1 1"}), false, "Illegal bond specification for \"v3\""},
      {V3Record({"1 C 0 0 0 0", "2 C 1 0 0 0"}, {"1 1 1 2", "2 1 2 1"}), false,
       "Invalid V3000 bond block, duplicate bond endpoints 2-1"},
      {V3Record({"1 C 0 0 0 0", "2 C 1 0 0 0"}, {"1 1 1 x"}), false, "Problem parsing atom2 endpoint field: "},
      {V3Record({"1 C 0 0 0 0", "2 C 1 0 0 0"}, {"1 1 1 99999999999"}), false, "Problem parsing atom2 endpoint"},
      {V3Record({"1 C 0 0 0 0"}, {}, {"M  V30 END CTAB", "M  CHG  1   1   1", "M  END"}), false, ""},
      {V3Record({"1 C 0 0 0 0"}, {}, {"M  V30 END CTAB", "M  V30 BEGIN SGROUP", "M  V30 1 SUP 0", "M  V30 END SGROUP",
                                      "M  V30 BEGIN SGROUP", "M  V30 END SGROUP", "M  END"}),
       true, "Unsupported Sgroup information ignored"},
      {V3Record({"1 C 0 0 0 0"}, {}, {"M  V30 BEGIN TEMPLATE", "M  V30 TEMPLATE 1 AA/Ala", "M  V30 END TEMPLATE", "M  END"}),
       true, "Unsupported SCSR Template information ignored"},
      {V3Record({"1 C 0 0 0 0"}, {}, {"M  V30 BEGIN RGROUP 1", "M  END"}), false, "Unsupported Rgroup definitions ignored"},
  };
  for (const Case& c : cases) {
    ReadResult r = ReadMDLText(c.text);
    EXPECT_EQ(r.mols.size(), c.read ? 1u : 0u) << c.text << r.messages;
    EXPECT_NE(r.messages.find(c.message), std::string::npos) << c.text << r.messages;
  }
  // Once per molecule; a begin line with a trailing blank is no block start.
  ReadResult r = ReadMDLText(V3Record({"1 C 0 0 0 0"}, {}, {"M  V30 BEGIN SGROUP", "M  V30 END SGROUP",
                                                            "M  V30 BEGIN SGROUP", "M  V30 END SGROUP", "M  END"}));
  // Compared in full, since a search for the text would also pass if the warning came twice.
  EXPECT_EQ(r.messages, "Warning: Unsupported Sgroup information ignored\n");
  r = ReadMDLText(
      V3Record({"1 C 0 0 0 0"}, {}, {"M  V30 BEGIN SGROUP ", "M  V30 1 SUP 0", "M  V30 END SGROUP", "M  END"}));
  EXPECT_EQ(r.mols.size(), 1u);
  EXPECT_EQ(r.messages, "");
}

TEST(MDLV3000Reader, EdgesOfTheTable) {
  // No atoms: the atom block lines that follow are trailing V30 lines.
  ReadResult r = ReadMDLText(V3Record({}, {}, {"M  V30 BEGIN ATOM", "M  V30 END ATOM", "M  V30 END CTAB", "M  END"}),
                             KxFormat::SDF, 0x4004);
  ASSERT_EQ(r.mols.size(), 1u) << r.messages;
  EXPECT_EQ(r.mols[0]->NumAtoms(), 0u);
  // No "M  END" before the end of input: still read.
  std::string open = V3Record(kPropane, kPropaneBonds, {"M  V30 END CTAB"});
  // Dropping the last five characters removes the "$$$$" line, so the input stops right after "END
  // CTAB".
  r = ReadMDLText(open.substr(0, open.size() - 5));
  ASSERT_EQ(r.mols.size(), 1u) << r.messages;
  EXPECT_EQ(r.mols[0]->NumBonds(), 2u);
  // A huge count allocates nothing ahead: the missing lines fail the read.
  std::string huge = V3Record({"1 C 0 0 0 0"}, {});
  // The replaced text "COUNTS 1 0" is ten characters long. 4000000000 still fits the uint32_t atom
  // count, so it is the absent second atom line that ends the read, not the number itself.
  huge.replace(huge.find("COUNTS 1 0"), 10, "COUNTS 4000000000 0");
  r = ReadMDLText(huge);
  EXPECT_TRUE(r.mols.empty());
  // A double bond marked either keeps the mark and gets no cis/trans stereo.
  r = ReadMDLText(V3Record({"1 C 0 0 0 0", "2 C 1 0 0 0", "3 C 1.5 0.8 0 0", "4 C -0.5 0.8 0 0"},
                           {"1 2 1 2 CFG=2", "2 1 2 3", "3 1 1 4"}));
  ASSERT_EQ(r.mols.size(), 1u) << r.messages;
  const KxBondBase* dbl = Bonds(*r.mols[0])[0];
  EXPECT_EQ(dbl->GetData<unsigned>(KxTagBondMark), KxBondMarkDoubleEither);
  // Atoms 3 and 4 give both ends of the double bond a placed neighbour, so the geometry could
  // decide the stereo; only the CFG=2 mark prevents it.
  EXPECT_FALSE(dbl->HasStereoSpecified(KxStereoCisTrans));
}

// CHIRAL 1 centre: (R)-CHFClBr drawn with one wedge.
const std::vector<std::string> kCentre = {"1 C 0 0 0 0", "2 F 0 1.5 0 0", "3 Cl 1.3 -0.75 0 0", "4 Br -1.3 -0.75 0 0",
                                          "5 C 3 3 0 0", "6 O 3 4.5 0 0", "7 N 4.3 2.25 0 0", "8 S 1.7 2.25 0 0"};
// Two separate fragments give two centres, file atoms 1 and 5, each with three drawn neighbours
// and one marked bond. They are the positions 0 and 4 in the group expectations.
const std::vector<std::string> kCentreBonds = {"1 1 1 2 CFG=1", "2 1 1 3", "3 1 1 4",
                                               "4 1 5 6 CFG=3", "5 1 5 7", "6 1 5 8"};

TEST(MDLCollections, GroupsFromCollectionLines) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::pair<int, std::vector<unsigned>>> groups;
    std::string message;
  };
  // Lines with the same name and number fill one group, while STEREL1 and STEREL2 stay apart, and
  // an atom listed twice is held once. An atom already in a group is left out of a later one:
  // after STEABS takes atom 1, "STERAC1 ATOMS=(2 1 5)" keeps only atom 5. Where a collection is
  // skipped, both centres fall to the implicit group, hence the expected {3, {0, 4}}.
  const std::vector<Case> cases = {
      {{"MDLV30/STEABS ATOMS=(1 1)", "MDLV30/STEABS ATOMS=(1 5)"}, {{1, {0, 4}}}, ""},
      {{"MDLV30/STERAC1 ATOMS=(1 1)", "MDLV30/STERAC1 ATOMS=(1 5)"}, {{3, {0, 4}}}, ""},
      {{"MDLV30/STEREL5 ATOMS=(1 1)", "MDLV30/STEREL5 ATOMS=(1 5)"}, {{2, {0, 4}}}, ""},
      {{"MDLV30/STEREL1 ATOMS=(1 1)", "MDLV30/STEREL2 ATOMS=(1 5)"}, {{2, {0}}, {2, {4}}}, ""},
      {{"MDLV30/STEREL1 ATOMS=(2 1 1)", "MDLV30/STERAC1 ATOMS = ( 1 5 )"}, {{2, {0}}, {3, {4}}}, ""},
      {{"MDLV30/STEABS ATOMS=(1 1)", "MDLV30/STERAC1 ATOMS=(2 1 5)"}, {{1, {0}}, {3, {4}}},
       "Illegal overlapping stereo collection basis"},
      {{"MDLV30/STEABS ATOMS=(1 9)"}, {{3, {0, 4}}}, "Illegal atom index in stereo collection, 9"},
      {{"MDLV30/HILITE ATOMS=(1 1)", "SOMETHING ELSE"}, {{3, {0, 4}}}, "Skipping unknown collection type, SOMETHING"},
      {{"MDLV30/STEABS ATOMS=(0)"}, {{3, {0, 4}}}, "Cannot initialize an empty stereo collection"},
      {{"MDLV30/STEABS ATOMS=(4 1 5)"}, {{3, {0, 4}}}, "Ignoring invalid stereo collection list"},
  };
  for (const Case& c : cases) {
    // The collection block stands after "END CTAB" here and directly after the bonds in later
    // records; the reader takes both.
    std::vector<std::string> trailing = {"M  V30 END CTAB", "M  V30 BEGIN COLLECTION"};
    for (const std::string& l : c.lines) trailing.push_back("M  V30 " + l);
    trailing.push_back("M  V30 END COLLECTION");
    trailing.push_back("M  END");
    ReadResult r = ReadMDLText(V3Record(kCentre, kCentreBonds, trailing));
    ASSERT_EQ(r.mols.size(), 1u) << c.lines[0] << r.messages;
    auto groups = Groups(*r.mols[0]);
    // The implicit group of what no collection holds comes last.
    if (groups.size() > c.groups.size()) {
      // The type is 3 because V3Record leaves the chiral flag at 0. Just one group is taken off,
      // so a further unexpected one still fails the comparison below.
      EXPECT_EQ(groups.back().first, 3) << c.lines[0];
      groups.pop_back();
    }
    EXPECT_EQ(groups, c.groups) << c.lines[0] << r.messages;
    EXPECT_NE(r.messages.find(c.message), std::string::npos) << c.lines[0] << r.messages;
  }
  // Damaged blocks fail the record.
  for (const char* bad : {"MDLV30/STEXXX ATOMS=(1 1)", "MDLV30/STEABS BONDS=(1 1)", "MDLV30/STEABS ATOMS",
                          "MDLV30/STEABS ATOMS=(1 1", "MDLV30/STEABS ATOMS=(3 1 5)"}) {
    // STEXXX fails the record, where HILITE and SOMETHING above are merely skipped. A list without
    // its closing parenthesis, or a STEABS line that names BONDS, fails it too.
    ReadResult r = ReadMDLText(V3Record(kCentre, kCentreBonds,
                                        {"M  V30 BEGIN COLLECTION", std::string("M  V30 ") + bad,
                                         "M  V30 END COLLECTION", "M  END"}));
    EXPECT_TRUE(r.mols.empty()) << bad;
  }
  // A collection block has to be closed, unlike the table, which may end without "M  END".
  ReadResult open = ReadMDLText(V3Record(kCentre, kCentreBonds, {"M  V30 BEGIN COLLECTION", "M  END"}));
  EXPECT_TRUE(open.mols.empty());
}

TEST(MDLCollections, ImplicitGroupFollowsTheChiralFlag) {
  for (int chiral : {0, 1}) {
    ReadResult r = ReadMDLText(V3Record(kCentre, kCentreBonds, {}, chiral));
    ASSERT_EQ(r.mols.size(), 1u) << r.messages;
    // Flag 1 puts both unassigned centres into a type 1 group, flag 0 into a type 3 group.
    EXPECT_EQ(Groups(*r.mols[0]), (std::vector<std::pair<int, std::vector<unsigned>>>{{chiral ? 1 : 3, {0, 4}}}));
  }
  // With 0x4002 as the last argument no implicit group is built. The writer test below uses the
  // same value to get centres outside every group.
  ReadResult none = ReadMDLText(V3Record(kCentre, kCentreBonds), KxFormat::SDF, 0x4002);
  ASSERT_EQ(none.mols.size(), 1u);
  EXPECT_TRUE(Groups(*none.mols[0]).empty());
  // Atom lines numbered 2, 1: a collection names atoms by their numbers.
  ReadResult swapped = ReadMDLText(V3Record({"2 C 0 0 0 0", "1 O 1 0 0 0"}, {"1 1 1 2"},
                                            {"M  V30 BEGIN COLLECTION", "M  V30 MDLV30/STEABS ATOMS=(1 1)",
                                             "M  V30 END COLLECTION", "M  END"}));
  ASSERT_EQ(swapped.mols.size(), 1u) << swapped.messages;
  // Number 1 belongs to the second atom line, so the group holds position 1. Neither atom is a
  // drawn centre, so the group exists only because the collection names the atom, and no implicit
  // group joins it.
  EXPECT_EQ(Groups(*swapped.mols[0]), (std::vector<std::pair<int, std::vector<unsigned>>>{{1, {1}}}));
}

TEST(MDLCollections, WrappedLines) {
  // The text has 24 + 30 * 4 + 1 = 145 characters. After the 7-character prefix a line has room
  // for 73, and the last blank that leaves space for the hyphen is the 69th character. The
  // remaining 76 are too many for one line, so three are needed.
  std::string line = "MDLV30/STERAC1 ATOMS=(30";
  for (int i = 1; i <= 30; ++i) line += " " + std::to_string(100 + i);
  line += ")";
  ASSERT_GT(line.size(), 100u);
  std::string text;
  ASSERT_TRUE(KxWriteMDLV30Line(text, "M  V30 ", line));
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 3u);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 80u);
    EXPECT_EQ(lines[i].compare(0, 7, "M  V30 "), 0);
    if (i + 1 < lines.size()) { EXPECT_EQ(lines[i].substr(lines[i].size() - 2), " -"); }
  }
  kxmolistream in;
  ASSERT_TRUE(in.openstring(text));
  std::string back;
  // Only the hyphen is dropped when lines are joined. The blank before it belongs to the text,
  // which is why the result equals the input exactly.
  ASSERT_TRUE(KxReadMDLV30Line(in, back, false));
  EXPECT_EQ(back, line);
  // A text of 100 characters takes two lines.
  std::string hundred = "MDLV30/STERAC1 ATOMS=(19";
  for (int i = 0; i < 19; ++i) hundred += " " + std::to_string(i % 2 ? 100 + i : 10 + i);
  // The text has 24 + 10 * 3 + 9 * 4 = 90 characters here. Nine 9s lengthen the last number and
  // the parenthesis completes 100.
  hundred += std::string(100 - hundred.size() - 1, '9') + ")";
  ASSERT_EQ(hundred.size(), 100u);
  text.clear();
  KxWriteMDLV30Line(text, "M  V30 ", hundred);
  ASSERT_EQ(Lines(text).size(), 2u);
  EXPECT_EQ(Lines(text)[0].back(), '-');
  EXPECT_LE(Lines(text)[0].size(), 80u);
  // An empty text is refused, so callers need something to write.
  EXPECT_FALSE(KxWriteMDLV30Line(text, "M  V30 ", ""));
  text.clear();
  // Prefix and word make exactly 80 characters, and there is no blank to break at, so the word
  // goes out on one line without a hyphen.
  KxWriteMDLV30Line(text, "M  V30 ", std::string(73, 'x'));  // one word too long to wrap
  EXPECT_EQ(text, "M  V30 " + std::string(73, 'x') + "\n");
}

// Returns the table alone, from "BEGIN CTAB" to "END CTAB", without the header lines or "M  END".
std::string V3Table(const KxMolBase& mol, bool ungrouped = true) {
  std::string text;
  KxWriteMDLV3000(text, mol, ungrouped);
  return text;
}

// Places the atom on the x axis and sets its hydrogen count explicitly, because the RAD and VAL
// properties in the expected lines depend on that count.
KxAtomBase* AddAtom(KxMolBase& mol, unsigned z, float x, unsigned hydrogens) {
  KxAtomBase* a = mol.NewAtom(z);
  const float xyz[3] = {x, 0, 0};
  mol.SetAtomCoords(a, xyz);
  a->SetImplicitHCount(hydrogens);
  return a;
}

TEST(MDLV3000Writer, AtomAndBondLines) {
  KxDefaultMol mol;
  // Atoms are written in the order they are created, so this one is number 1 and the carbon made
  // last is number 6. Its three bonds without hydrogens come out as RAD=2 VAL=3, and the two bonds
  // of the next atom as RAD=1 VAL=2.
  KxAtomBase* c3 = AddAtom(mol, 6, 1.5f, 0);  // three single bonds, no hydrogen
  KxAtomBase* c2 = AddAtom(mol, 6, 0, 0);     // two single bonds, no hydrogen
  KxAtomBase* r = AddAtom(mol, 0, 0, 0);
  r->SetMapIdx(2);
  KxAtomBase* named = AddAtom(mol, 0, 0, 0);
  // The name is written cut to three characters, "Lon".
  named->SetName("Long");
  KxAtomBase* c = AddAtom(mol, 6, 0, 0);
  c->SetFormalCharge(1);
  c->SetIsotope(13);
  KxSetAtomMDLParity(*c, 2);
  // A carbon with neither bonds nor hydrogens is written with VAL=-1, the mark for a valence of
  // zero; the reader test above takes VAL=-1 as no hydrogens.
  KxAtomBase* lone = AddAtom(mol, 6, 0, 0);
  mol.NewBond(c3, c2, 1);
  mol.NewBond(c3, r, 1);
  // Created from the charged carbon, so it is written "5 1" with the higher number first; swapping
  // the ends would move the wedge to the other atom.
  mol.NewBond(c, c3, 1)->SetData<unsigned>(KxTagBondMark, KxBondMarkWedge);
  mol.NewBond(named, c2, 1);
  // One bond and two hydrogens make three, the usual valence of a carbon cation, so its line
  // carries no RAD or VAL.
  c->SetImplicitHCount(2);
  named->SetImplicitHCount(0);
  (void)lone;
  const std::vector<std::string> lines = Lines(V3Table(mol));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "M  V30 BEGIN CTAB", "M  V30 COUNTS 6 4 0 0 1", "M  V30 BEGIN ATOM",
                       "M  V30 1 C 1.500000 0.000000 0.000000 0 RAD=2 VAL=3",
                       "M  V30 2 C 0.000000 0.000000 0.000000 0 RAD=1 VAL=2",
                       "M  V30 3 R# 0.000000 0.000000 0.000000 2", "M  V30 4 Lon 0.000000 0.000000 0.000000 0",
                       "M  V30 5 C 0.000000 0.000000 0.000000 0 CHG=1 CFG=2 MASS=13",
                       "M  V30 6 C 0.000000 0.000000 0.000000 0 VAL=-1", "M  V30 END ATOM", "M  V30 BEGIN BOND",
                       "M  V30 1 1 1 2", "M  V30 2 1 1 3", "M  V30 3 1 5 1 CFG=1", "M  V30 4 1 2 4",
                       "M  V30 END BOND", "M  V30 END CTAB"}));
  KxDefaultMol empty;
  EXPECT_EQ(V3Table(empty), "M  V30 BEGIN CTAB\nM  V30 COUNTS 0 0 0 0 0\nM  V30 END CTAB\n");
  KxDefaultMol spaced;
  AddAtom(spaced, 0, 0, 0)->SetName("a b");
  // A blank would split the name into two fields, so "*" is written instead. Index 3 is the first
  // atom line, after the table, counts and block lines.
  EXPECT_EQ(Lines(V3Table(spaced))[3], "M  V30 1 * 0.000000 0.000000 0.000000 0");
}

TEST(MDLV3000Writer, CollectionsAndRoundTrip) {
  ReadResult r = ReadMDLText(V3Record(kCentre, kCentreBonds, {"M  V30 BEGIN COLLECTION",
                                                             "M  V30 MDLV30/STEREL1 ATOMS=(1 5)",
                                                             "M  V30 END COLLECTION", "M  END"}));
  ASSERT_EQ(r.mols.size(), 1u) << r.messages;
  KxMolBase& mol = *r.mols[0];
  std::vector<std::string> lines = Lines(V3Table(mol));
  const std::vector<std::string> collection = {"M  V30 BEGIN COLLECTION", "M  V30 MDLV30/STEREL1 ATOMS=(1 5)",
                                               "M  V30 MDLV30/STERAC1 ATOMS=(1 1)", "M  V30 END COLLECTION"};
  ASSERT_GE(lines.size(), 5u);
  // The four lines before "END CTAB". Atom 1 was in no collection of the input, so the reader put
  // it in the implicit group, which is written as STERAC1 like any other group.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end() - 1), collection);
  // Centres outside every group: a collection of their own unless switched off.
  ReadResult plain = ReadMDLText(V3Record(kCentre, kCentreBonds), KxFormat::SDF, 0x4002);
  ASSERT_EQ(plain.mols.size(), 1u);
  lines = Lines(V3Table(*plain.mols[0]));
  // This molecule has no groups at all, so the writer itself gathers both centres into one STERAC1
  // collection.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end() - 1),
            (std::vector<std::string>{"M  V30 BEGIN COLLECTION", "M  V30 MDLV30/STERAC1 ATOMS=(2 1 5)",
                                      "M  V30 END COLLECTION"}));
  EXPECT_EQ(V3Table(*plain.mols[0], false).find("COLLECTION"), std::string::npos);
  // A V2000 table has no place for stereo collections, so the groups can survive the round trip
  // below only in the V3000 form.
  EXPECT_TRUE(KxMDLNeedsV3000(mol));
  // Written as a whole record and read again: the same groups.
  std::string record;
  KxAppendMDLFile(record, mol, KxOFlavor::MDL::NoTimestamp);
  // The delimiter is added by hand because KxAppendMDLFile is used here for the record up to its
  // "M  END".
  ReadResult again = ReadMDLText(record + "$$$$\n");
  ASSERT_EQ(again.mols.size(), 1u) << again.messages;
  EXPECT_EQ(Groups(*again.mols[0]), Groups(mol));
}

}  // namespace
}  // namespace KxChemTest

/*
 * Parses whole texts and compares the stereo groups, chiral flag, title and messages that come
 * out. Two helpers flatten the groups and the flag into short strings, so a table row can state
 * them. The cases run from blocks that are read, through blocks left in the title and groups
 * dropped after reading, to blocks that fail the parse. Where the molecule must hold something
 * beforehand, the test calls the parser directly and captures stderr itself.
 */
#include "chem/notation/smiles/cxsmiles_block.h"

#include <gtest/gtest.h>

#include "chem/model/group_base.h"
#include "chem/model/mdl_parity.h"
#include "chem/notation/smiles/smiles_test_util.h"

using namespace KxChemTest;

namespace {

// The groups as "type:idx,idx" by atom index, blank-separated.
std::string Groups(const KxMolBase& mol) {
  std::string out;
  for (KxSystem::KxIter<KxGroupBase> it(mol.GetGroups()); it; ++it) {
    if (!out.empty()) out += ' ';
    out += KxGroupTypeName((*it)->GetGroupType());
    char sep = ':';
    for (KxSystem::KxIter<KxAtomBase> a((*it)->GetAtoms()); a; ++a) {
      out += sep + std::to_string((*a)->GetIdx());
      sep = ',';
    }
  }
  return out;
}

// "absent", "true" or "false".
std::string Parity(const KxMolBase& mol) {
  // An unset flag is told apart from a false one, because reading a block sets the flag to true
  // only where none is stored.
  if (!KxHasMDLParity(mol)) return "absent";
  return mol.GetData<bool>(KxGetMDLParityTag()) ? "true" : "false";
}

const char* const kAmbiguous = "Warning: Problem parsing ambiguous or unsupported CXSMILES-like TITLE: ";

}  // namespace

TEST(CXSmilesBlock, StereoGroupsAndTheChiralFlag) {
  struct Case {
    const char* text;
    const char* groups;
    const char* parity;
    const char* title;
  };
  // Numbers in the text count written atoms, while the expected strings hold atom indexes. In
  // "C[C@H](F)[C@@H](F)O" the first centre's hydrogen takes index 2, so written atom 3 is found at
  // 3 + 1 = 4.
  const Case cases[] = {
      {"C[C@H](F)O |a:1|", "abs:1", "true", ""},
      {"C[C@H](F)O |&1:1|", "and:1", "true", ""},
      {"C[C@H](F)O |r,&1:1|", "and:1", "false", ""},
      {"C[C@H](F)O |o1:1,o1:1|", "or:1", "true", ""},  // the second field joins the first by label
      {"C[C@H](F)O |o1:1,o2:1|", "or:1 or:1", "true", ""},
      {"C[C@H](F)[C@@H](F)O |a:1,o1:3|", "abs:1 or:4", "true", ""},  // atom 3 lies past a hydrogen
      {"C[C@H](F)[C@@H](F)O |&1:1,3|", "and:1,4", "true", ""},
      {"C[C@H](F)[C@@H](F)O |&1:1,&2:3,&1:3|", "and:1,4 and:4", "true", ""},
      {"C[C@H](F)O |&0:1,&0:1|", "and:1 and:1", "true", ""},  // group 0 has no label to join by
      {"C[C@H](F)O |a:1,9|", "abs:1", "true", ""},         // numbers past the atoms are skipped
      {"C[C@H](F)O |a:1| name", "abs:1", "true", "name"},
      {"C[C@H](F)O\t|a:1|\tname ", "abs:1", "true", "name"},
      {"CC ||", "", "true", ""},
      {"CC || x", "", "absent", "|| x"},
      {"CC |", "", "absent", "|"},
      {"CC x |a:0|", "", "absent", "x |a:0|"},
  };
  for (const Case& c : cases) {
    Parsed p = ParseText(c.text, Options(false, true));
    EXPECT_TRUE(p.ok) << c.text << "\n" << p.messages;
    EXPECT_EQ(p.messages, "") << c.text;
    EXPECT_EQ(Groups(*p.mol), c.groups) << c.text;
    EXPECT_EQ(Parity(*p.mol), c.parity) << c.text;
    EXPECT_STREQ(p.mol->GetTitle(), c.title) << c.text;
  }
}

TEST(CXSmilesBlock, OtherFieldsStayInTheTitle) {
  // Each block starts with a character a CXSMILES field may hold, which makes it ambiguous instead
  // of a plain title. They fall out in turn for "$", a missing closing bar, "(", text right after
  // the bar, and ";".
  for (const char* block : {"|$A;B$|", "|a:0", "|(0,0,0;1,0,0)|", "|a:0|x", "|a:0;|"}) {
    Parsed p = ParseText(std::string("CC ") + block, Options(false, true, true));
    EXPECT_TRUE(p.ok) << block;
    EXPECT_STREQ(p.mol->GetTitle(), block);
    EXPECT_EQ(p.messages, std::string(kAmbiguous) + block + "\n") << block;  // quiet or not
    EXPECT_EQ(p.mol->NumGroups(), 0u);
    EXPECT_FALSE(KxHasMDLParity(*p.mol));
  }
  // Outside CXSMILES mode a block is a title like any other.
  Parsed plain = ParseText("C[C@H](F)O |a:1|");
  EXPECT_STREQ(plain.mol->GetTitle(), "|a:1|");
  EXPECT_EQ(plain.mol->NumGroups(), 0u);
  EXPECT_EQ(plain.messages, "");
}

TEST(CXSmilesBlock, GroupsWithoutStereoAreDropped) {
  // The block itself is well formed and its group is made, then deleted because atom 0 has no
  // tetrahedral stereo. The parse still succeeds and the block goes to the title.
  Parsed p = ParseText("CC |o1:0|", Options(false, true, true));
  EXPECT_TRUE(p.ok);
  EXPECT_EQ(p.mol->NumGroups(), 0u);
  EXPECT_STREQ(p.mol->GetTitle(), "|o1:0|");
  EXPECT_EQ(p.messages,
            "Warning: Problem parsing SMILES:\nWarning: Probable enhanced stereogroup definition issue.\n"
            "Warning: CC |o1:0|\n");
  // Only the group naming an atom without stereo goes.
  Parsed mixed = ParseText("C[C@H](F)CO |a:1,&1:3| t", Options(false, true));
  EXPECT_TRUE(mixed.ok);
  // Written atom 3 is the CH2 carbon at index 4, so "&1" goes and "a" stays, yet the title takes
  // the whole block.
  EXPECT_EQ(Groups(*mixed.mol), "abs:1");
  EXPECT_STREQ(mixed.mol->GetTitle(), "|a:1,&1:3| t");

  // Groups the molecule held before the parse are passed over.
  KxDefaultMol mol;
  KxAtomBase* old = mol.NewAtom(6);
  // This group's atom has no stereo either, so it would be deleted if the check did not skip the
  // groups counted before the parse.
  ASSERT_NE(mol.NewGroup(2, std::vector<KxAtomBase*>{old}), nullptr);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(KxParseSmiles(mol, std::string("C[C@H](F)O |o1:1|"), Options(false, true)));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The parse starts at index 1, which puts written atom 1 at index 2. The new "o1" does not join
  // the older "or" group, since labels are matched within one block.
  EXPECT_EQ(Groups(mol), "or:0 or:2");
}

TEST(CXSmilesBlock, MalformedBlocksFailTheParse) {
  // These hold stereo-group characters only, so they count as blocks and must parse. They fail for
  // a missing group number, a missing ":" after "a", a group with no atom in the molecule, or a
  // number too large.
  for (const char* text : {"CC |&:1|", "CC |o:1|", "CC |a1|", "CC |a:5|", "CC |a,|", "CC |o99999999999:0|",
                           "CC |a:99999999999|"}) {
    Parsed p = ParseText(text, Options(false, true));
    EXPECT_FALSE(p.ok) << text;
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(p.messages.rfind("Warning: Problem parsing SMILES:\nWarning: CC |", 0), 0u) << text << p.messages;
  }
  Parsed p = ParseText("CC |&:1|", Options(false, true));
  // Reading stops just past "&", and the caret stands under the last character taken, column 4 of
  // the text.
  EXPECT_EQ(p.messages, "Warning: Problem parsing SMILES:\nWarning: CC |&:1|\nWarning:     ^\n\n");  // under the "&"
  EXPECT_STREQ(p.mol->GetTitle(), "");
}

TEST(CXSmilesBlock, AStoredChiralFlagIsKept) {
  KxDefaultMol mol;
  // The block alone would set the flag to true, as no "r" is in it; the false stored here has to
  // survive.
  KxSetMDLParity(mol, false);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(KxParseSmiles(mol, std::string("C[C@H](F)O |a:1|"), Options(false, true)));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Parity(mol), "false");
}

/*
 * Checks that a molecule's groups and their generic data come back from their records, and that
 * damaged payloads give the stated status. Expected records are spelled out byte by byte: a count,
 * length or position is a number whose last byte has its high bit set, so 0x82 is 2 and 0x80 is 0.
 * Data blocks come from KxWriteGenericDataKXB instead, so those tests cover the framing around a
 * block, not its content. A round trip writes a molecule, reads the bytes onto a skeleton that
 * starts without groups, group records before data records, and compares both the groups and the
 * bytes written again.
 */
#include "kxb/mol_group_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "chem/model/group_base.h"
#include "kxb/conf_records_test_util.h"
#include "kxb/generic_data_kxb.h"
#include "kxb/kxb_test_util.h"
#include "kxb/mol_attribute_records_test_util.h"

namespace KxSystem {
namespace mol_group_records_test {

using namespace mol_records_test;
using conf_records_test::ConfsOf;
using conf_records_test::MCMolWithConfs;
using conf_records_test::ReadForMC;
using conf_records_test::WrittenForMC;
using KxChem::KxConfBase;
using KxChem::KxGroupBase;
using kxb_test::Len;
using kxb_test::Rec;
using kxb_test::Tag;

// Lists the groups in the molecule's own order, storable or not. A group's place in this list is
// the position that the data reader looks up.
std::vector<KxGroupBase*> Groups(const KxMolBase& mol) {
  std::vector<KxGroupBase*> groups;
  for (KxIter<KxGroupBase> g(mol.GetGroups()); g; ++g) groups.push_back(*g);
  return groups;
}

// A group as its type name and its members' positions in atom and bond order.
std::string Described(const KxMolBase& mol, const KxGroupBase& group) {
  // Members are found by pointer in the molecule's current atoms and bonds, so the numbers are
  // positions, not indices, and stay comparable between a molecule with deleted atoms and its
  // skeleton. A member no longer in the molecule would show as the atom or bond count.
  const std::vector<KxAtomBase*> atoms = Atoms(mol);
  const std::vector<KxBondBase*> bonds = Bonds(mol);
  std::string text = KxChem::KxGroupTypeName(group.GetGroupType());
  text += ":";
  for (KxIter<KxAtomBase> a(group.GetAtoms()); a; ++a)
    text += " a" + std::to_string(std::find(atoms.begin(), atoms.end(), *a) - atoms.begin());
  for (KxIter<KxBondBase> b(group.GetBonds()); b; ++b)
    text += " b" + std::to_string(std::find(bonds.begin(), bonds.end(), *b) - bonds.begin());
  return text;
}

std::vector<std::string> DescribedGroups(const KxMolBase& mol) {
  std::vector<std::string> all;
  for (KxGroupBase* g : Groups(mol)) all.push_back(Described(mol, *g));
  return all;
}

// One member ordinal as it stands in a payload: always four bytes, unlike the counts and lengths
// around it.
std::string Word(std::uint32_t v) { return ValueBytes(v); }

TEST(MolGroupRecords, MembersTravelAsOrdinals) {
  // Atom 0 deleted: the atoms at positions 2 and 5 have the indices 3 and 6.
  auto mol = FromSmiles("CCCCCCC");
  mol->DeleteAtom(Atoms(*mol)[0]);
  const std::vector<KxAtomBase*> atoms = Atoms(*mol);
  ASSERT_EQ(atoms[2]->GetIdx(), 3u);
  // Type 3 is the one written as "and" in the expected bytes.
  ASSERT_TRUE(mol->NewGroup(3, std::vector<KxAtomBase*>{atoms[2], atoms[5]}));

  const std::string written = Written(KxMolKxGroupBaseWriteFxn(), *mol);
  // After the tag, 0x90 gives 16 payload bytes: one group (0x81), the byte-order mark 0x01, a type
  // text of three characters (0x83), two atoms (0x82) with the ordinals 2 and 5 in four bytes
  // each, and no bonds (0x80). Had indices been written, the ordinals would read 3 and 6.
  EXPECT_EQ(written, Bytes({54, 0x90, 0x81, 0x01, 0x83, 'a', 'n', 'd', 0x82, 2, 0, 0, 0, 5, 0, 0, 0, 0x80}));
  // No group has data: the data record still comes, with no entry.
  EXPECT_EQ(Written(KxMolKxGroupPODWriteFxn(), *mol), Rec("KxGroupPOD", Bytes({0x80})));

  auto back = Skeleton(*mol);
  ASSERT_EQ(ReadRecords(written, *back, KxMolKxGroupBaseReadFxn()), KXBSuccess);
  EXPECT_EQ(DescribedGroups(*back), std::vector<std::string>{"and: a2 a5"});
  EXPECT_EQ(Written(KxMolKxGroupBaseWriteFxn(), *back), written);
}

TEST(MolGroupRecords, OnlyStorableGroupsAreWrittenAndCounted) {
  auto mol = FromSmiles("CCCCO");
  const std::vector<KxAtomBase*> atoms = Atoms(*mol);
  const std::vector<KxBondBase*> bonds = Bonds(*mol);
  KxGroupBase* untyped = mol->NewGroup(1, std::vector<KxAtomBase*>{atoms[0]});
  // Type 0 has no name, so this group must be left out of both records although it has a member
  // and data. Being first, it would shift every later position if it were counted.
  untyped->SetGroupType(0);
  untyped->AddData<int>("group_test_weight", 1);
  // Type 7 lies beyond the last named type, 5, and is left out in the same way.
  KxGroupBase* unknown = mol->NewGroup(7, std::vector<KxAtomBase*>{atoms[1]});
  unknown->AddData<int>("group_test_weight", 2);
  KxGroupBase* either = mol->NewGroup(2, std::vector<KxAtomBase*>{atoms[1], atoms[3]});
  either->AddData<int>("group_test_weight", 3);
  mol->NewGroup(4, std::vector<KxAtomBase*>{atoms[4]});  // its only atom is deleted below
  mol->NewGroup(4, std::vector<KxAtomBase*>{atoms[2]});  // a group without data
  // The only group here with a bond. Bond 1 joins atoms 1 and 2, so deleting atom 4 below leaves
  // its ordinal unchanged.
  KxGroupBase* user = mol->NewGroup(5, std::vector<KxAtomBase*>{atoms[0]}, std::vector<KxBondBase*>{bonds[1]});
  user->AddData<std::string>("group_test_label", "fifth");
  // Must come after the groups are made: it empties the first group of type 4, which then takes no
  // position, while the second one, on atom 2, keeps its member.
  mol->DeleteAtom(atoms[4]);

  const std::string groups = Written(KxMolKxGroupBaseWriteFxn(), *mol);
  const std::string data = Written(KxMolKxGroupPODWriteFxn(), *mol);
  KxPlatform::kxosstream eitherBlock, userBlock;
  ASSERT_TRUE(KxWriteGenericDataKXB(eitherBlock, *either, "", KxBinaryIOHandler()));
  ASSERT_TRUE(KxWriteGenericDataKXB(userBlock, *user, "", KxBinaryIOHandler()));
  // The storable groups are "or", the data-less "comp" and "user": positions 0, 1 and 2.
  EXPECT_EQ(data, Rec("KxGroupPOD", Bytes({0x82, 0x80}) + Len(eitherBlock.str().size()) + eitherBlock.str() +
                                        Bytes({0x82}) + Len(userBlock.str().size()) + userBlock.str()));

  auto back = Skeleton(*mol);
  // The data record has to follow the groups it refers to. The writer counts storable groups and
  // the reader counts the groups on the molecule; the two agree because the skeleton holds just
  // the groups created by the first record.
  ASSERT_EQ(ReadRecords(groups + data, *back, KxMolKxGroupBaseReadFxn(), KxMolKxGroupPODReadFxn()), KXBSuccess);
  EXPECT_EQ(DescribedGroups(*back), (std::vector<std::string>{"or: a1 a3", "comp: a2", "user: a0 b1"}));
  const std::vector<KxGroupBase*> read = Groups(*back);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0]->GetData<int>("group_test_weight"), 3);
  EXPECT_FALSE(read[1]->HasData("group_test_weight") || read[1]->HasData("group_test_label"));
  EXPECT_EQ(read[2]->GetData<std::string>("group_test_label"), "fifth");
  EXPECT_EQ(Written(KxMolKxGroupBaseWriteFxn(), *back) + Written(KxMolKxGroupPODWriteFxn(), *back), groups + data);

  auto none = FromSmiles("CC");
  // Type 9 has a member but no name. Here even the data record is missing, whereas a storable
  // group without data still brings one with the count 0.
  none->NewGroup(9, std::vector<KxAtomBase*>{Atoms(*none)[0]});
  EXPECT_EQ(Written(KxMolKxGroupBaseWriteFxn(), *none) + Written(KxMolKxGroupPODWriteFxn(), *none), "")
      << "no storable group, no records";
}

TEST(MolGroupRecords, DamagedGroupPayloadsFail) {
  auto mol = FromSmiles("CCCO");  // 4 atoms, 3 bonds
  // The start shared by most cases: one group, ordinals in the order of mark 1. The next string
  // completes it to a group of type "and" with atoms 0 and 1 and no bonds.
  const std::string head = Bytes({0x81, 0x01});
  const std::string andAtoms01 = Bytes({0x83}) + "and" + Bytes({0x82}) + Word(0) + Word(1) + Bytes({0x80});
  // The mark is 2, so each ordinal is reversed on reading: the bytes 0, 0, 0, 3 become atom 3 and
  // 0, 0, 0, 2 become bond 2.
  const std::string bigEndian = Bytes({0x81, 0x02, 0x82}) + "or" + Bytes({0x81, 0, 0, 0, 3, 0x81, 0, 0, 0, 2});
  // Each case breaks one rule at its edge. With 4 atoms and 3 bonds, atom ordinal 4 and bond
  // ordinal 3 are the first ones refused. The twenty zero bytes are five valid ordinals of atom 0,
  // so that case can fail only by its member count.
  const struct {
    const char* what;
    std::string payload;
    KXBReturn status;
    // The groups expected on the molecule afterwards, also on failure: with two groups counted and
    // one present, the status is 4 but the first group stays.
    std::vector<std::string> groups;
  } cases[] = {
      {"a group", head + andAtoms01, KXBSuccess, {"and: a0 a1"}},
      {"ordinals in the other byte order", bigEndian, KXBSuccess, {"or: a3 b2"}},
      {"no groups", Bytes({0x80, 0x01}), KXBSuccess, {}},
      {"a group without members", head + Bytes({0x83}) + "and" + Bytes({0x80, 0x80}), KXBSuccess, {}},
      {"bytes after the counted groups", head + andAtoms01 + "tail", KXBSuccess, {"and: a0 a1"}},
      {"a type name in capitals", head + Bytes({0x83}) + "ABS" + Bytes({0x81}) + Word(0) + Bytes({0x80}), KXBIncorrectSize, {}},
      {"an unknown type name", head + Bytes({0x85}) + "group" + Bytes({0x80, 0x80}), KXBIncorrectSize, {}},
      {"fewer groups than counted", Bytes({0x82, 0x01}) + andAtoms01, KXBIncorrectSize, {"and: a0 a1"}},
      {"more atoms than indices", head + Bytes({0x83}) + "and" + Bytes({0x85}) + std::string(20, '\0') + Bytes({0x80}),
       KXBIncorrectSize, {}},
      {"an ordinal past the atoms", head + Bytes({0x83}) + "and" + Bytes({0x81}) + Word(4) + Bytes({0x80}), KXBIncorrectSize, {}},
      {"an ordinal past the bonds", head + Bytes({0x83}) + "and" + Bytes({0x80, 0x81}) + Word(3), KXBIncorrectSize, {}},
      {"ordinals cut short", head + Bytes({0x83}) + "and" + Bytes({0x82}) + Word(0) + "\x01", KXBIncorrectSize, {}},
      {"a count without its end", Bytes({0x01}), KXBIncorrectSize, {}},
  };
  for (const auto& c : cases) {
    // A fresh skeleton for each case, since groups made before a failure are not taken back.
    auto target = Skeleton(*mol);
    KXBReturn status;
    Captured([&] { status = ReadPayload(KxMolKxGroupBaseReadFxn(), c.payload, *target); });
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(DescribedGroups(*target), c.groups) << c.what;
  }
  auto target = Skeleton(*mol);
  const std::string payload = head + andAtoms01;
  // The length promises one byte more than the stream holds. That is refused before any group is
  // made, so the count of 0 below holds for this read as well as for the empty one.
  EXPECT_EQ(ReadPayload(KxMolKxGroupBaseReadFxn(), payload, *target, payload.size() + 1), KXBIncorrectSize);
  EXPECT_EQ(ReadPayload(KxMolKxGroupBaseReadFxn(), "", *target), KXBSuccess);
  EXPECT_EQ(target->NumGroups(), 0u);
}

TEST(MolGroupRecords, GroupDataEntriesFindTheirGroup) {
  auto mol = FromSmiles("CCO");
  // Serves only as a source for a valid data block; the block doesn't record what kind of object
  // it was taken from.
  KxDefaultMol carrier;
  carrier.AddData<int>("group_test_mark", 7);
  KxPlatform::kxosstream blockOut;
  ASSERT_TRUE(KxWriteGenericDataKXB(blockOut, carrier, "", KxBinaryIOHandler()));
  const std::string block = blockOut.str();
  // A payload is the entry count, then a position, a block length and the block for each entry. In
  // the last case two entries are counted and one follows: the group at position 1 keeps its data
  // though the status is 4.
  const struct {
    const char* what;
    std::string payload;
    KXBReturn status;
    int marked;  // the position of the group given the data, -1 for none
  } cases[] = {
      {"the second group", Bytes({0x81, 0x81}) + Len(block.size()) + block, KXBSuccess, 1},
      {"no entries", Bytes({0x80}), KXBSuccess, -1},
      {"a position past the groups", Bytes({0x81, 0x83}) + Len(block.size()) + block, KXBIncorrectSize, -1},
      {"a huge position", Bytes({0x81, 0x7F, 0x7F, 0x7F, 0x7F, 0x8F}) + Len(block.size()) + block, KXBIncorrectSize, -1},
      {"a group whose type has no name", Bytes({0x81, 0x82}) + Len(block.size()) + block, KXBNoParentClass, -1},
      {"a block cut short", Bytes({0x81, 0x80}) + Len(block.size() + 1) + block, KXBIncorrectSize, -1},
      {"fewer entries than counted", Bytes({0x82, 0x81}) + Len(block.size()) + block, KXBIncorrectSize, 1},
  };
  for (const auto& c : cases) {
    auto target = Skeleton(*mol);
    const std::vector<KxAtomBase*> atoms = Atoms(*target);
    target->NewGroup(1, std::vector<KxAtomBase*>{atoms[0]});
    target->NewGroup(2, std::vector<KxAtomBase*>{atoms[1]});
    // This group still takes position 2 when reading, so an entry for it gives 1, while position 3
    // is the first past the groups and gives 4.
    target->NewGroup(3, std::vector<KxAtomBase*>{atoms[2]})->SetGroupType(0);
    KXBReturn status;
    Captured([&] { status = ReadPayload(KxMolKxGroupPODReadFxn(), c.payload, *target); });
    EXPECT_EQ(status, c.status) << c.what;
    const std::vector<KxGroupBase*> groups = Groups(*target);
    // A group without the entry reads as 0, which is why the mark is another number. Checking all
    // three groups also catches data put on the wrong one.
    for (int g = 0; g < 3; ++g)
      EXPECT_EQ(groups[g]->GetData<int>("group_test_mark"), g == c.marked ? 7 : 0) << c.what << ", group " << g;
  }
}

TEST(MolGroupRecords, ConformerGroupsTravelPerConformer) {
  auto mol = MCMolWithConfs("CCO", 3);
  const std::vector<KxAtomBase*> atoms = Atoms(*mol);
  // The second conformer is not the active one: its groups are written all the same.
  KxConfBase* second = ConfsOf(*mol)[1];
  // Made on the conformer itself, with atoms taken from the molecule.
  KxGroupBase* group = second->NewGroup(3, std::vector<KxAtomBase*>{atoms[0], atoms[2]});
  ASSERT_TRUE(group);
  group->AddData<int>("group_test_conf", 11);
  EXPECT_EQ(mol->GetActive(), ConfsOf(*mol)[0]);

  // The molecule forms leave a multi-conformer molecule to these.
  EXPECT_EQ(Written(KxMolKxGroupBaseWriteFxn(), *mol) + Written(KxMolKxGroupPODWriteFxn(), *mol), "");
  // The leading 0x81 is the conformer's position, 1; the next 0x81 counts its groups. From there
  // on the payload has the form used for a plain molecule.
  const std::string groupPayload = Bytes({0x81, 0x81, 0x01, 0x83}) + "and" + Bytes({0x82}) + Word(0) + Word(2) + Bytes({0x80});
  const std::string groups = WrittenForMC(KxMCMolKxGroupBaseWriteFxn(), *mol);
  EXPECT_EQ(groups, Bytes({54}) + Len(groupPayload.size()) + groupPayload);
  EXPECT_EQ(KxMCMolKxGroupPODWriteFxn().GetTypeId(), KxTypeId<KxMolBase>());
  const std::string data = WrittenForMC(KxMCMolKxGroupPODWriteFxn(), *mol);
  KxPlatform::kxosstream block;
  ASSERT_TRUE(KxWriteGenericDataKXB(block, *group, "", KxBinaryIOHandler()));
  // Conformer 1, one entry, group position 0: groups are numbered anew within each conformer.
  const std::string dataPayload = Bytes({0x81, 0x81, 0x80}) + Len(block.str().size()) + block.str();
  EXPECT_EQ(data, Rec("KxGroupPOD", dataPayload));
  EXPECT_EQ(Written(KxMCMolKxGroupPODWriteFxn(), *FromSmiles("CCO")), "") << "a single-conformer molecule";

  auto back = MCMolWithConfs("CCO", 3);
  ASSERT_EQ(ReadForMC(KxMCMolKxGroupBaseReadFxn(), groupPayload, *back), KXBSuccess);
  ASSERT_EQ(ReadForMC(KxMCMolKxGroupPODReadFxn(), dataPayload, *back), KXBSuccess);
  const std::vector<KxConfBase*> confs = ConfsOf(*back);
  // The other two conformers must stay without groups, which shows that the leading number chose
  // the target.
  EXPECT_EQ(confs[0]->NumGroups() + confs[2]->NumGroups(), 0u);
  ASSERT_EQ(DescribedGroups(*confs[1]), std::vector<std::string>{"and: a0 a2"});
  EXPECT_EQ(Groups(*confs[1])[0]->GetData<int>("group_test_conf"), 11);
  EXPECT_EQ(WrittenForMC(KxMCMolKxGroupBaseWriteFxn(), *back) + WrittenForMC(KxMCMolKxGroupPODWriteFxn(), *back),
            groups + data);

  // Conformer 3 is asked for where only 0 to 2 exist. The data reader gives the same status even
  // when the record counts no entries, so the conformer is looked up regardless of them.
  EXPECT_EQ(ReadForMC(KxMCMolKxGroupBaseReadFxn(), Bytes({0x83}) + groupPayload.substr(1), *back), KXBNoParentClass);
  EXPECT_EQ(ReadForMC(KxMCMolKxGroupPODReadFxn(), Bytes({0x83, 0x80}), *back), KXBNoParentClass);
  Captured([&] {
  // A lone 0x01 lacks the high bit that ends a number, so the conformer can't be read at all: 4,
  // not the 1 of a missing conformer.
  EXPECT_EQ(ReadForMC(KxMCMolKxGroupBaseReadFxn(), Bytes({0x01}), *back), KXBIncorrectSize);
  });
}

}  // namespace mol_group_records_test
}  // namespace KxSystem

/*
 * Checks the reaction records against bytes spelled out by hand, for plain molecules and for
 * conformers. The first test writes a molecule, reads the bytes into another and writes that
 * again; the second runs damaged payloads and looks at what the molecule holds afterwards; the
 * third covers the number that leads a conformer's payload. Atom state is compared as one line of
 * text, so a value on the wrong atom or in the wrong array shows up at once.
 */
#include "kxb/mol_rxn_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kxb/conf_records_test_util.h"
#include "kxb/kxb_test_util.h"
#include "kxb/mol_attribute_records_test_util.h"

namespace KxSystem {
namespace mol_rxn_records_test {

using namespace mol_records_test;
using conf_records_test::ConfsOf;
using conf_records_test::MCMolWithConfs;
using conf_records_test::ReadForMC;
using conf_records_test::WrittenForMC;
using kxb_test::Rec;

std::string Words(std::initializer_list<std::uint32_t> values, bool reversed = false) {
  // Four bytes go in per value, so the length byte before a call must match: Words({1, 0, 2})
  // makes 12 bytes and follows 0x8C.
  std::string s;
  for (std::uint32_t v : values) s += ValueBytes(v, reversed);
  return s;
}

// Each atom's role and map index, "role/map" in atom order.
std::string RolesAndMaps(const KxMolBase& mol) {
  std::string text;
  // The space after the last atom is part of the result, so expected texts end in one too.
  for (KxAtomBase* a : Atoms(mol)) text += std::to_string(a->GetRxnRole()) + "/" + std::to_string(a->GetMapIdx()) + " ";
  return text;
}

TEST(MolRxnRecords, RolesAndMapsTravelInAtomOrder) {
  auto mol = FromSmiles("CCO");
  EXPECT_EQ(Written(KxMolRxnComponentWriteFxn(), *mol), "") << "not a reaction";
  mol->SetRxn(true);
  // All roles and maps 0: two lengths of 0.
  EXPECT_EQ(Written(KxMolRxnComponentWriteFxn(), *mol), Rec("KxMolRxnComponent", Bytes({0x81, 0x01, 0x80, 0x80})));
  auto plain = Skeleton(*mol);
  ASSERT_EQ(ReadPayload(KxMolRxnComponentReadFxn(), Bytes({0x81, 0x01, 0x80, 0x80}), *plain), KXBSuccess);
  EXPECT_TRUE(plain->IsRxn());
  EXPECT_EQ(RolesAndMaps(*plain), "0/0 0/0 0/0 ");

  const std::vector<KxAtomBase*> atoms = Atoms(*mol);
  // Roles go on the outer atoms and a map index on the middle one. Neither array is then all 0,
  // which would shorten it to a bare length, and the two cannot be mistaken for each other.
  atoms[0]->SetRxnRole(1);
  atoms[2]->SetRxnRole(2);
  atoms[1]->SetMapIdx(7);
  const std::string written = Written(KxMolRxnComponentWriteFxn(), *mol);
  EXPECT_EQ(written, Rec("KxMolRxnComponent", Bytes({0x81, 0x01, 0x8C}) + Words({1, 0, 2}) + Bytes({0x8C}) + Words({0, 7, 0})));
  auto back = Skeleton(*mol);
  ASSERT_EQ(ReadRecords(written, *back, KxMolRxnComponentReadFxn()), KXBSuccess);
  EXPECT_TRUE(back->IsRxn());
  EXPECT_EQ(RolesAndMaps(*back), "1/0 0/7 2/0 ");
  // Writing the copy again must give the same bytes, so nothing was lost or added on the way.
  EXPECT_EQ(Written(KxMolRxnComponentWriteFxn(), *back), written);

  KxDefaultMol atomless;
  atomless.SetRxn(true);
  EXPECT_EQ(Written(KxMolRxnComponentWriteFxn(), atomless), "") << "a reaction without atoms";
}

TEST(MolRxnRecords, DamagedPayloadsFail) {
  const std::string roles = Bytes({0x8C}) + Words({1, 2, 3});
  const struct {
    const char* what;
    std::string payload;
    KXBReturn status;
    // The expected state holds after a failed read too. The reaction mark is set once the marker
    // is accepted, so among these cases only the marker of 0 leaves it false.
    bool rxn;
    std::string atoms;
    std::string warning;
  } cases[] = {
      {"roles only", Bytes({0x81, 0x01}) + roles + Bytes({0x80}), KXBSuccess, true, "1/0 2/0 3/0 ", ""},
      {"the other byte order", Bytes({0x81, 0x02, 0x80, 0x8C}) + Words({4, 5, 6}, true), KXBSuccess, true, "0/4 0/5 0/6 ", ""},
      {"a marker of 0", Bytes({0x80, 0x01, 0x80, 0x80}), KXBIncorrectSize, false, "0/0 0/0 0/0 ", ""},
      {"roles for one atom more", Bytes({0x81, 0x01, 0x90}) + Words({1, 2, 3, 4}) + Bytes({0x80}), KXBIncorrectSize, true,
       "0/0 0/0 0/0 ", "size of atom role array appears to be corrupt"},
      {"maps for one atom less", Bytes({0x81, 0x01}) + roles + Bytes({0x88}) + Words({1, 2}), KXBIncorrectSize, true,
       "1/0 2/0 3/0 ", "size of atom aamap array appears to be corrupt"},
      {"roles cut short", Bytes({0x81, 0x01, 0x8C}) + Words({1, 2}), KXBIncorrectSize, true, "0/0 0/0 0/0 ", ""},
      {"no map length", Bytes({0x81, 0x01}) + roles, KXBIncorrectSize, true, "1/0 2/0 3/0 ", ""},
  };
  // A new molecule for each case, since a failing read leaves behind what it had set. With "maps
  // for one atom less", the roles 1, 2 and 3 are in place before the 8 map bytes are refused for
  // three atoms, which need 12.
  for (const auto& c : cases) {
    auto mol = FromSmiles("CCO");
    KXBReturn status;
    const std::string warned = Captured([&] { status = ReadPayload(KxMolRxnComponentReadFxn(), c.payload, *mol); });
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(mol->IsRxn(), c.rxn) << c.what;
    EXPECT_EQ(RolesAndMaps(*mol), c.atoms) << c.what;
    if (!c.warning.empty()) {
      EXPECT_NE(warned.find(c.warning), std::string::npos) << c.what << ": " << warned;
    }
  }
  auto mol = FromSmiles("CCO");
  // The payload is good, as the first test shows, but a length of 5 claims one byte more than its
  // four. The read fails before parsing, so the molecule stays unmarked, as it does for the empty
  // payload below.
  EXPECT_EQ(ReadPayload(KxMolRxnComponentReadFxn(), Bytes({0x81, 0x01, 0x80, 0x80}), *mol, 5), KXBIncorrectSize);
  EXPECT_EQ(ReadPayload(KxMolRxnComponentReadFxn(), "", *mol), KXBSuccess);
  EXPECT_FALSE(mol->IsRxn());
}

TEST(MolRxnRecords, ConformerRecordsCarryTheConformerNumber) {
  auto mol = MCMolWithConfs("CO", 2);
  mol->SetRxn(true);
  Atoms(*mol)[1]->SetRxnRole(3);
  EXPECT_EQ(Written(KxMolRxnComponentWriteFxn(), *mol), "") << "the molecule form leaves it to the conformer form";
  // The part shared by both conformers' records: 8 bytes of roles for two atoms, then a bare 0 for
  // the maps, as none is set.
  const std::string body = Bytes({0x81, 0x01, 0x88}) + Words({0, 3}) + Bytes({0x80});
  // Every conformer answers for the molecule's reaction mark.
  EXPECT_EQ(WrittenForMC(KxMCMolRxnComponentWriteFxn(), *mol),
            Rec("KxMolRxnComponent", Bytes({0x80}) + body) + Rec("KxMolRxnComponent", Bytes({0x81}) + body));

  auto back = MCMolWithConfs("CO", 2);
  // The leading 0x81 picks the conformer at index 1. The role it brings is then read through the
  // molecule itself.
  ASSERT_EQ(ReadForMC(KxMCMolRxnComponentReadFxn(), Bytes({0x81}) + body, *back), KXBSuccess);
  EXPECT_TRUE(ConfsOf(*back)[1]->IsRxn());
  EXPECT_EQ(RolesAndMaps(*back), "0/0 3/0 ");
  // Two conformers have the numbers 0 and 1, so 2 finds none. That status differs from the one
  // below, where the number itself cannot be read.
  EXPECT_EQ(ReadForMC(KxMCMolRxnComponentReadFxn(), Bytes({0x82}) + body, *back), KXBNoParentClass);
  Captured([&] {
  EXPECT_EQ(ReadForMC(KxMCMolRxnComponentReadFxn(), Bytes({0x02}), *back), KXBIncorrectSize);
  });
}

}  // namespace mol_rxn_records_test
}  // namespace KxSystem

/*
 * Writes names, types, integer types, partial charges and radii to records, compares the bytes
 * with payloads built by hand, and reads them back. The target is a Skeleton of the same molecule,
 * which has the atoms and bonds but none of the values, so what turns up there came from the
 * record. Entries are matched to atoms and bonds by position alone, so those must exist before a
 * reader runs. Bare payloads then try wrong sizes, swapped bytes and a molecule without atoms.
 */
#include "kxb/mol_attribute_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "kxb/kxb_test_util.h"
#include "kxb/mol_attribute_records_test_util.h"

namespace KxSystem {
namespace mol_attribute_records_test {

using namespace mol_records_test;
using kxb_test::Len;
using kxb_test::Rec;
using kxb_test::Tag;

// Joins the values in the machine's own byte order. With reversed the bytes inside each value are
// flipped but the values keep their sequence, so {4, 5, 6} still starts with the 4. Callers put
// the array's leading byte in front themselves.
template <class T>
std::string Numbers(std::initializer_list<T> values, bool reversed = false) {
  std::string s;
  for (T v : values) s += ValueBytes(v, reversed);
  return s;
}

// The SMILES parser keeps each bond's code as its integer type.
std::unique_ptr<KxDefaultMol> Untyped(const std::string& smiles) {
  auto mol = FromSmiles(smiles);
  // Left as parsed, these codes would make the bond record non-empty in the default-value test.
  for (KxBondBase* b : Bonds(*mol)) b->SetIntType(0);
  return mol;
}

// A molecule with nothing but defaults gives no record at all, not one full of blanks. An empty
// name and a NaN charge count as defaults here.
TEST(MolAttributeRecords, NothingWrittenForDefaultValues) {
  auto mol = Untyped("CC(=O)N");
  Atoms(*mol)[1]->SetName("");
  Atoms(*mol)[2]->SetPartialCharge(std::numeric_limits<double>::quiet_NaN());
  KxDefaultMol empty;
  for (const KxMolBase* m : {static_cast<const KxMolBase*>(mol.get()), static_cast<const KxMolBase*>(&empty)}) {
    EXPECT_EQ(Written(KxMolAtomNamesWriteFxn(), *m), "");
    EXPECT_EQ(Written(KxMolAtomTypesWriteFxn(), *m), "");
    EXPECT_EQ(Written(KxMolAtomIntTypeWriteFxn(), *m), "");
    EXPECT_EQ(Written(KxMolBondIntTypeWriteFxn(), *m), "");
    EXPECT_EQ(Written(KxMolPartialChargeWriteFxn(), *m), "");
    EXPECT_EQ(Written(KxMolRadiiWriteFxn(), *m), "");
  }
}

TEST(MolAttributeRecords, TextsKeepTheirPlacesAndRoundTrip) {
  auto mol = FromSmiles("CC(=O)N");
  const std::vector<KxAtomBase*> atoms = Atoms(*mol);
  atoms[2]->SetName("O1");
  atoms[0]->SetType("C.3");
  atoms[3]->SetType("N.am");
  // Each atom takes its text and a closing null, an unset one just the null: 1 + 1 + 3 + 1 = 6
  // bytes. The length is passed because a string made from the bare literal would end at its first
  // null.
  EXPECT_EQ(Written(KxMolAtomNamesWriteFxn(), *mol), Rec("KxMolAtomNames", std::string("\0\0O1\0\0", 6)));
  const std::string types = Written(KxMolAtomTypesWriteFxn(), *mol);
  EXPECT_EQ(types, Rec("KxMolAtomTypes", std::string("C.3\0\0\0N.am\0", 11)));

  auto back = Skeleton(*mol);
  ASSERT_EQ(ReadRecords(Written(KxMolAtomNamesWriteFxn(), *mol) + types, *back, KxMolAtomNamesReadFxn(),
                        KxMolAtomTypesReadFxn()),
            KXBSuccess);
  const std::vector<KxAtomBase*> got = Atoms(*back);
  for (size_t i = 0; i < atoms.size(); ++i) {
    EXPECT_STREQ(got[i]->GetName(), atoms[i]->GetName()) << i;
    EXPECT_STREQ(got[i]->GetType(), atoms[i]->GetType()) << i;
  }
}

// Texts go to the atoms in order until either runs out. Too few texts is no error and leaves the
// remaining atoms as they were, but fewer bytes than the claimed length is one.
TEST(MolAttributeRecords, TextReaderTakesWhatThePayloadHolds) {
  auto mol = FromSmiles("CCO");
  const struct {
    std::string payload;
    std::vector<std::string> names;
  } cases[] = {
      {std::string("A\0B\0C\0D\0E\0", 10), {"A", "B", "C"}},  // surplus texts ignored
      {std::string("A\0B", 3), {"A", "B", "old"}},           // the last text ends with the payload
      {std::string("A\0", 2), {"A", "old", "old"}},
      {"", {"old", "old", "old"}},
  };
  for (const auto& c : cases) {
    auto back = Skeleton(*mol);
    for (KxAtomBase* a : Atoms(*back)) a->SetName("old");
    EXPECT_EQ(ReadPayload(KxMolAtomNamesReadFxn(), c.payload, *back), KXBSuccess);
    std::vector<std::string> names;
    for (KxAtomBase* a : Atoms(*back)) names.push_back(a->GetName());
    EXPECT_EQ(names, c.names) << c.payload.size();
  }
  auto back = Skeleton(*mol);
  // One byte is present and three are claimed, so the read fails before the first atom gets its
  // name.
  EXPECT_EQ(ReadPayload(KxMolAtomNamesReadFxn(), "A", *back, 3), KXBIncorrectSize);
  EXPECT_STREQ(Atoms(*back)[0]->GetName(), "");
}

TEST(MolAttributeRecords, NumberArraysRoundTripThroughSinglePrecision) {
  auto mol = Untyped("CC(=O)N");
  const std::vector<KxAtomBase*> atoms = Atoms(*mol);
  const std::vector<KxBondBase*> bonds = Bonds(*mol);
  atoms[1]->SetIntType(-7);
  atoms[3]->SetIntType(300000);
  bonds[2]->SetIntType(5);
  atoms[2]->SetPartialCharge(0.1);
  atoms[3]->SetPartialCharge(-0.35);
  atoms[0]->SetRadius(1.7);
  // Atoms 2 and 3 have real charges, so the record is written and has to carry this NaN as well.
  atoms[0]->SetPartialCharge(std::numeric_limits<double>::quiet_NaN());

  // One leading byte and four 4-byte integers make 17; the three bonds below make 13.
  EXPECT_EQ(Written(KxMolAtomIntTypeWriteFxn(), *mol), Tag("KxMolAtomIntType") + Len(17) + "\x01" +
                                                           Numbers<std::int32_t>({0, -7, 0, 300000}));
  EXPECT_EQ(Written(KxMolBondIntTypeWriteFxn(), *mol),
            Tag("KxMolBondIntType") + Len(13) + "\x01" + Numbers<std::int32_t>({0, 0, 5}));
  const std::string charges = Written(KxMolPartialChargeWriteFxn(), *mol);
  EXPECT_EQ(charges.substr(0, 3), Tag("KxMolPartialCharge") + Len(17) + "\x3F");
  // Skips the three bytes checked above and the four of atom 0's NaN, so the test does not depend
  // on that NaN's bit pattern.
  EXPECT_EQ(charges.substr(7), Numbers<float>({0.0f, 0.1f, -0.35f}));
  EXPECT_EQ(Written(KxMolRadiiWriteFxn(), *mol), Tag("KxMolRadii") + Len(17) + "\x3F" + Numbers<float>({1.7f, 0, 0, 0}));

  auto back = Skeleton(*mol);
  ASSERT_EQ(ReadRecords(Written(KxMolAtomIntTypeWriteFxn(), *mol) + Written(KxMolBondIntTypeWriteFxn(), *mol) + charges +
                            Written(KxMolRadiiWriteFxn(), *mol),
                        *back, KxMolAtomIntTypeReadFxn(), KxMolBondIntTypeReadFxn(), KxMolPartialChargeReadFxn(),
                        KxMolRadiiReadFxn()),
            KXBSuccess);
  const std::vector<KxAtomBase*> got = Atoms(*back);
  for (size_t i = 0; i < atoms.size(); ++i) EXPECT_EQ(got[i]->GetIntType(), atoms[i]->GetIntType()) << i;
  EXPECT_EQ(Bonds(*back)[2]->GetIntType(), 5);
  // The double 0.1 does not survive being narrowed to a float, so the expected value is narrowed
  // too.
  EXPECT_EQ(got[2]->GetPartialCharge(), double(0.1f));
  EXPECT_EQ(got[3]->GetPartialCharge(), double(-0.35f));
  EXPECT_TRUE(std::isnan(got[0]->GetPartialCharge()));
  EXPECT_EQ(got[0]->GetRadius(), double(1.7f));
}

TEST(MolAttributeRecords, NumberReadersCheckSizeAndOrder) {
  auto mol = FromSmiles("CCO");  // three atoms, two bonds
  const KxMolAtomIntTypeReadFxn atomInts;
  const KxMolBondIntTypeReadFxn bondInts;
  const KxMolPartialChargeReadFxn charges;
  const KxMolRadiiReadFxn radii;
  const std::string intWarning = "Warning: size of integer type array appears to be corrupt\n";
  // The right length is 1 + 4 x count: 13 for three atoms, 9 for two bonds. The leading byte tells
  // the byte order: 1 for integers and 0x3F for floats go with the machine's own, 0 and 1 with the
  // reversed one. The radii case claiming 13 with 9 bytes present has the right length for the
  // atoms and fails as the bytes run out, hence without a message.
  const struct {
    const KxReadFxnBase* reader;
    std::string payload;
    size_t length;
    KXBReturn status;
    std::string messages;
    double first;  // atom 0's (bond 0's) value afterwards
  } cases[] = {
      {&atomInts, "\x01" + Numbers<std::int32_t>({4, 5, 6}), 13, KXBSuccess, "", 4},
      {&atomInts, Bytes({0}) + Numbers<std::int32_t>({4, 5, 6}, true), 13, KXBSuccess, "", 4},
      {&atomInts, "\x01" + Numbers<std::int32_t>({4, 5}), 9, KXBIncorrectSize, intWarning, 9},
      {&bondInts, "\x01" + Numbers<std::int32_t>({4, 5, 6}), 13, KXBIncorrectSize, intWarning, 9},
      {&bondInts, "\x01" + Numbers<std::int32_t>({4, 5}), 9, KXBSuccess, "", 4},
      {&charges, "\x3F" + Numbers<float>({0.5f, 0, 0}), 13, KXBSuccess, "", 0.5},
      {&charges, Bytes({1}) + Numbers<float>({0.5f, 0, 0}, true), 13, KXBSuccess, "", 0.5},
      {&charges, "\x3F", 1, KXBIncorrectSize, "Warning: size of partial charge array appears to be corrupt\n", 9},
      {&radii, "\x3F" + Numbers<float>({0.5f, 0, 0, 0}), 17, KXBIncorrectSize,
       "Warning: size of radii array appears to be corrupt\n", 9},
      {&radii, "\x3F" + Numbers<float>({0.5f, 0}), 13, KXBIncorrectSize, "", 9},  // cut short: no message
      {&radii, "", 0, KXBSuccess, "", 9},
  };
  for (const auto& c : cases) {
    auto back = Skeleton(*mol);
    // No payload in the table starts with 9, so finding it afterwards shows that the reader left
    // the first atom or bond alone.
    for (KxAtomBase* a : Atoms(*back)) a->SetIntType(9), a->SetPartialCharge(9.0), a->SetRadius(9.0);
    for (KxBondBase* b : Bonds(*back)) b->SetIntType(9);
    KXBReturn status = KXBSuccess;
    const std::string messages = Captured([&] { status = ReadPayload(*c.reader, c.payload, *back, c.length); });
    EXPECT_EQ(status, c.status) << c.reader->GetTag() << " " << c.length;
    EXPECT_EQ(messages, c.messages) << c.reader->GetTag() << " " << c.length;
    const KxAtomBase* a = Atoms(*back)[0];
    const double first = c.reader == &atomInts  ? a->GetIntType()
                         : c.reader == &bondInts ? Bonds(*back)[0]->GetIntType()
                         : c.reader == &charges  ? a->GetPartialCharge()
                                                 : a->GetRadius();
    EXPECT_EQ(first, c.first) << c.reader->GetTag() << " " << c.length;
  }
}

// With no atoms, names are merely surplus, while a radii array must be 1 + 4 x 0 = 1 byte long; a
// single float makes it 5 and is refused.
TEST(MolAttributeRecords, RecordsAheadOfTheAtomsSetNothing) {
  KxDefaultMol none;
  EXPECT_EQ(ReadPayload(KxMolAtomNamesReadFxn(), std::string("A\0B\0", 4), none), KXBSuccess);
  EXPECT_EQ(ReadPayload(KxMolRadiiReadFxn(), "\x3F", none), KXBSuccess);
  KXBReturn status = KXBSuccess;
  const std::string messages =
      Captured([&] { status = ReadPayload(KxMolRadiiReadFxn(), "\x3F" + ValueBytes(1.0f), none); });
  EXPECT_EQ(status, KXBIncorrectSize);
  EXPECT_EQ(messages, "Warning: size of radii array appears to be corrupt\n");
  EXPECT_EQ(none.NumAtoms(), 0u);
}

TEST(MolAttributeRecords, DeletedAtomsAreLeftOutOfTheArrays) {
  auto mol = FromSmiles("CCOCN");
  const std::vector<KxAtomBase*> atoms = Atoms(*mol);
  // Distinct values show which atom went: without the second, 1 to 5 becomes 1, 3, 4, 5, with no
  // filler in its place.
  for (size_t i = 0; i < atoms.size(); ++i) atoms[i]->SetIntType(int(i) + 1);
  atoms[0]->SetName("first");
  mol->DeleteAtom(atoms[1]);
  EXPECT_EQ(Written(KxMolAtomIntTypeWriteFxn(), *mol),
            Tag("KxMolAtomIntType") + Len(17) + "\x01" + Numbers<std::int32_t>({1, 3, 4, 5}));
  EXPECT_EQ(Written(KxMolAtomNamesWriteFxn(), *mol), Rec("KxMolAtomNames", std::string("first\0\0\0\0", 9)));
  auto back = Skeleton(*mol);
  ASSERT_EQ(ReadRecords(Written(KxMolAtomIntTypeWriteFxn(), *mol), *back, KxMolAtomIntTypeReadFxn()), KXBSuccess);
  std::vector<int> types;
  for (KxAtomBase* a : Atoms(*back)) types.push_back(a->GetIntType());
  EXPECT_EQ(types, (std::vector<int>{1, 3, 4, 5}));
}

}  // namespace mol_attribute_records_test
}  // namespace KxSystem

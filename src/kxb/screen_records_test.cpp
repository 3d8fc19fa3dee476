/*
 * Checks bit vector and screen records at byte level: what the writers put out is compared with
 * records built by hand and read back, and damaged or foreign payloads must leave the object in a
 * known state. Written and ReadOnto do the round trips through one test handler, and ScreenPayload
 * builds payloads that may contradict themselves. The last test carries a primary screen inside a
 * whole molecule record, then tries molecules for which nothing is written.
 */
#include "kxb/screen_records.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chem/model/default_mol.h"
#include "chem/model/mcmol_tmplt.h"
#include "chem/search/screen_creator_base.h"
#include "chem/search/screen_type.h"
#include "chem/search/screens/screen_type_registry.h"
#include "kxb/bit_vector_records.h"
#include "kxb/kxb_test_util.h"
#include "kxb/mol_attribute_records_test_util.h"
#include "kxb/mol_base_records.h"
#include "kxb/mol_base_test_handler.h"
#include "platform/memory_stream.h"

namespace KxSystem {
namespace screen_records_test {

using namespace KxChem;
using kxb_test::Bytes;
using kxb_test::KxMolRecordTestHandler;
using kxb_test::Rec;
using mol_records_test::Captured;
using mol_records_test::FromSmiles;

// The object travels as a void pointer, so nothing checks that its type is the writer's. ok tells
// a writer that had nothing to store from one that failed.
std::string Written(const KxWriteFxnBase& writer, const void* object, bool* ok = nullptr) {
  KxPlatform::kxosstream out;
  const bool result = writer.WriteObject(out, object, KxMolRecordTestHandler());
  if (ok) *ok = result;
  return out.str();
}

// One record read onto the object through the test handler.
template <class T>
KXBReturn ReadOnto(const std::string& bytes, T& object) {
  KxPlatform::kxisstream in;
  if (!bytes.empty()) in.open(bytes.data(), bytes.size(), false);
  return KxBinaryReadRecord<T>(in, object, KxMolRecordTestHandler());
}

KxBitVector Bits(unsigned size, std::initializer_list<unsigned> on) {
  KxBitVector bits(size);
  for (unsigned i : on) bits.SetBitOn(i);
  return bits;
}

TEST(BitVectorRecords, CountBigEndianThenTheWordsAsTheyLieInMemory) {
  const KxBitVector none(0);
  EXPECT_EQ(Written(KxBitVectorWriteFxn(), &none), Rec("KxBitVector", Bytes({0, 0, 0, 0})));
  // Bit 32 of 33 is bit 0 of the second word, payload byte 8.
  const KxBitVector bits = Bits(33, {0, 9, 32});
  // 33 bits take two 32-bit words, so the payload is 4 + 8 = 12 bytes. Bit 0 is 0x01 in byte 4 and
  // bit 9 is 0x02 in byte 5, since 9 = 8 + 1. Unlike the count, the words are not swapped, so
  // these bytes hold for a little-endian host.
  EXPECT_EQ(Written(KxBitVectorWriteFxn(), &bits),
            Rec("KxBitVector", Bytes({0, 0, 0, 33, 0x01, 0x02, 0, 0, 0x01, 0, 0, 0})));

  // Sizes on both sides of a word boundary: 31 and 32 bits fit one word, 33 needs a second, and
  // 1000 ends inside its 32nd.
  for (const KxBitVector& sent : {KxBitVector(0), Bits(1, {0}), Bits(31, {30}), Bits(32, {0, 31}), Bits(33, {32}),
                                  Bits(64, {5, 63}), Bits(1000, {0, 511, 999})}) {
    // Starts with 7 bits, a size none of the vectors sent has, so the read must replace the size
    // too.
    KxBitVector back(7);
    EXPECT_EQ(ReadOnto(Written(KxBitVectorWriteFxn(), &sent), back), KXBSuccess) << sent.GetSize();
    EXPECT_EQ(back, sent) << sent.GetSize();
  }
}

TEST(BitVectorRecords, CountsThePayloadCannotBackLeaveTheVectorAlone) {
  struct Case {
    const char* what;
    std::string payload;
    KXBReturn status;
    KxBitVector after;
  };
  const KxBitVector before = Bits(8, {1});
  // 64 bits need 8 bytes of words but find 4; 0x7FFFFFFF is still accepted as a count and fails
  // for want of words.
  const Case cases[] = {
      {"empty payload", "", KXBSuccess, before},
      {"bits past the count are dropped", Bytes({0, 0, 0, 3, 0xFF, 0xFF, 0xFF, 0xFF}), KXBSuccess, Bits(3, {0, 1, 2})},
      {"count above INT_MAX", Bytes({0x80, 0, 0, 0, 0, 0, 0, 0}), KXBIncorrectSize, before},
      {"more words than the payload holds", Bytes({0, 0, 0, 64, 1, 2, 3, 4}), KXBIncorrectSize, before},
      {"a count of INT_MAX without its words", Bytes({0x7F, 0xFF, 0xFF, 0xFF}), KXBIncorrectSize, before},
      {"count cut short", Bytes({0, 0}), KXBIncorrectSize, before},
  };
  for (const Case& c : cases) {
    KxBitVector bits = before;
    KxPlatform::kxisstream in;
    if (!c.payload.empty()) in.open(c.payload.data(), c.payload.size(), false);
    const std::string warnings = Captured([&] {
      EXPECT_EQ(KxBitVectorReadFxn().Read(in, bits, c.payload.size(), KxMolRecordTestHandler()), c.status) << c.what;
    });
    EXPECT_EQ(bits, c.after) << c.what;
    // The size warning must come with the count 0x80000000, one above INT_MAX, and with no other
    // payload; that case is the one whose first byte is 0x80.
    EXPECT_EQ(warnings.find("Max size for an KxBitVector is INT_MAX") != std::string::npos,
              c.payload.size() > 0 && c.payload[0] == '\x80')
        << c.what;
  }
  KxBitVector bits = before;
  const std::string cut = Rec("KxBitVector", Bytes({0, 0, 0, 8, 1}));
  EXPECT_EQ(ReadOnto(cut.substr(0, cut.size() - 1), bits), KXBIncorrectSize);
  EXPECT_EQ(bits, before);
}

const KxSubSearchScreenType& Type(uint32_t id) { return *KxGetScreenTypeRegistry().FindType(id); }

// EXPECT_TRUE rather than ASSERT_TRUE, because the latter returns without a value and so does not
// compile in a function that returns a screen. The id must be a registered one, as the creator
// found is dereferenced at once.
KxSubSearchScreen MoleculeScreen(uint32_t typeId, const std::string& smiles) {
  auto mol = FromSmiles(smiles);
  const KxSubSearchScreenCreatorBase& creator = *KxGetScreenTypeRegistry().FindCreator(typeId);
  creator.PrepareMolecule(*mol);
  KxSubSearchScreen screen;
  EXPECT_TRUE(creator.SetMoleculeScreen(screen, *mol));
  return screen;
}

// Count and words are taken as given, so a case can make them disagree. Each number is split from
// its top byte down: a count of 512 gives 0, 0, 2, 0.
std::string ScreenPayload(uint32_t id, uint16_t version, uint32_t count, const std::string& words) {
  return Bytes({int(id >> 24), int(id >> 16 & 0xFF), int(id >> 8 & 0xFF), int(id & 0xFF), version >> 8, version & 0xFF,
                int(count >> 24), int(count >> 16 & 0xFF), int(count >> 8 & 0xFF), int(count & 0xFF)}) +
         words;
}

TEST(ScreenRecords, TypeIdVersionAndCountBigEndianAndReadBackBitIdentical) {
  const KxSubSearchScreen screen = MoleculeScreen(1, "c1ccccc1C(=O)N");
  const KxSubSearchScreenType& type = Type(1);
  ASSERT_EQ(screen.GetScreenType(), &type);
  const std::string words(reinterpret_cast<const char*>(screen.GetWords()), screen.GetNumWords() * 4);
  EXPECT_EQ(Written(KxSubSearchScreenWriteFxn(), &screen),
            Rec("KxSubSearchScreen", ScreenPayload(1, type.GetVersion(), type.GetBitCount(), words)));
  KxSubSearchScreen back;
  EXPECT_EQ(ReadOnto(Written(KxSubSearchScreenWriteFxn(), &screen), back), KXBSuccess);
  EXPECT_EQ(back, screen);
  EXPECT_EQ(back.GetScreenType(), &type);

  // A screen without a type has no id to store.
  bool ok = false;
  const KxSubSearchScreen untyped;
  EXPECT_EQ(Written(KxSubSearchScreenWriteFxn(), &untyped, &ok), "");
  EXPECT_TRUE(ok);
}

TEST(ScreenRecords, UnknownTypesAndWrongCountsFailTheRecord) {
  const KxSubSearchScreenType& type = Type(2);
  // Whole words for the bit count, rounded up: 33 bits would give 64 / 32 * 4 = 8 bytes.
  const std::string words((type.GetBitCount() + 31) / 32 * 4, '\x01');
  struct Case {
    const char* what;
    std::string payload;
    KXBReturn status;
    const KxSubSearchScreenType* typeAfter;
    const char* warning;
  };
  // typeAfter shows how far the read got. Unknown ids and versions, and a head of 8 bytes out of
  // 10, fail before the type is set; a wrong count and missing words fail after it.
  const Case cases[] = {
      {"unregistered type", ScreenPayload(77, type.GetVersion(), type.GetBitCount(), words), KXBCheckFailed, nullptr,
       "KxGetSubSearchScreenType() : cannot find screen type!"},
      {"other version", ScreenPayload(2, type.GetVersion() + 1, type.GetBitCount(), words), KXBCheckFailed, nullptr,
       "KxGetSubSearchScreenType() : screen type version mismatch!"},
      {"count other than the type's", ScreenPayload(2, type.GetVersion(), type.GetBitCount() - 1, words),
       KXBCheckFailed, &type, nullptr},
      {"words cut short", ScreenPayload(2, type.GetVersion(), type.GetBitCount(), words.substr(4)), KXBIncorrectSize,
       &type, nullptr},
      {"head cut short", ScreenPayload(2, type.GetVersion(), type.GetBitCount(), "").substr(0, 8), KXBIncorrectSize,
       nullptr, nullptr},
  };
  for (const Case& c : cases) {
    KxSubSearchScreen screen;
    // A marker bit: it survives when the record is refused before the screen takes a type, and is
    // gone once taking the type has cleared the bits.
    screen.SetBitOn(3);
    const std::string warnings =
        Captured([&] { EXPECT_EQ(ReadOnto(Rec("KxSubSearchScreen", c.payload), screen), c.status) << c.what; });
    EXPECT_EQ(screen.GetScreenType(), c.typeAfter) << c.what;
    EXPECT_EQ(screen.CountBits(), c.typeAfter ? 0 : 1) << c.what;
    if (c.warning) {
      EXPECT_NE(warnings.find(c.warning), std::string::npos) << c.what;
    }
  }
}

TEST(ScreenRecords, PrimaryScreenTravelsInsideTheMoleculeRecordOnce) {
  auto mol = FromSmiles("CCOc1ccncc1");
  const KxPrimarySubSearchScreen primary = [] {
    KxPrimarySubSearchScreen p;
    static_cast<KxSubSearchScreen&>(p) = MoleculeScreen(2, "CCOc1ccncc1");
    return p;
  }();
  mol->AddData<KxPrimarySubSearchScreen>("KxPrimarySubSearchScreen", primary);
  const std::string record = Written(KxPrimarySubSearchScreenWriteFxn(), mol.get());
  ASSERT_EQ(record.substr(0, 1), Bytes({56})) << "the compact code";

  KxPlatform::kxosstream out;
  ASSERT_TRUE(KxWriteKXBObject<KxMolBase>(out, *mol, KxMolRecordTestHandler()));
  KxDefaultMol back;
  EXPECT_EQ(ReadOnto<KxMolBase>(out.str(), back), KXBSuccess);
  ASSERT_TRUE(back.HasData("KxPrimarySubSearchScreen"));
  const auto& read = back.GetData<KxPrimarySubSearchScreen>("KxPrimarySubSearchScreen");
  EXPECT_EQ(static_cast<const KxBitVector&>(read), static_cast<const KxBitVector&>(primary));
  EXPECT_EQ(read.GetScreenType(), primary.GetScreenType());
  // HasData would be true for two entries as well, so the entries are counted.
  std::unique_ptr<KxIterBase<KxBaseData>> entries(back.GetDataIter("KxPrimarySubSearchScreen"));
  unsigned n = 0;
  for (; entries->IsValid(); entries->Next()) ++n;
  EXPECT_EQ(n, 1u);

  // A second primary screen for the same molecule stops the read.
  EXPECT_EQ(ReadOnto<KxMolBase>(record, back), KXBCheckFailed);

  // Written for a molecule with atoms that is not multi-conformer, and only for a screen.
  KxDefaultMol empty;
  empty.AddData<KxPrimarySubSearchScreen>("KxPrimarySubSearchScreen", primary);
  EXPECT_EQ(Written(KxPrimarySubSearchScreenWriteFxn(), &empty), "");
  KxMCMolOf<float> multi;
  // One atom, so that the atom check passes and being multi-conformer is what stops the writer.
  multi.NewAtom(6);
  multi.AddData<KxPrimarySubSearchScreen>("KxPrimarySubSearchScreen", primary);
  // Cast while the type is still known: a void pointer cannot be adjusted to the base later.
  EXPECT_EQ(Written(KxPrimarySubSearchScreenWriteFxn(), static_cast<const KxMolBase*>(&multi)), "");
  auto other = FromSmiles("C");
  // The tag is there, so the writer gets as far as GetData and is given the untyped default
  // screen.
  other->AddData<int>("KxPrimarySubSearchScreen", 5);
  bool ok = false;
  const std::string warnings =
      Captured([&] { EXPECT_EQ(Written(KxPrimarySubSearchScreenWriteFxn(), other.get(), &ok), ""); });
  EXPECT_TRUE(ok);
  EXPECT_NE(warnings.find("data type mismatch found when using generic data"), std::string::npos);
}

}  // namespace screen_records_test
}  // namespace KxSystem

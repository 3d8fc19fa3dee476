/*
 * Checks the generic data payload of KXB, the tagged entries held on a KxBase object, byte for
 * byte and by round trips. Write and Read run the payload writer and reader over memory streams,
 * and Entries and Array look into the object that comes back. Expected bytes are put together from
 * Tag, Len and Rec, so a test can compare them with written output or feed the reader input that
 * the writer does not make. The later tests register typed writers and record readers in a
 * KxBinaryIOHandler and follow records nested inside the payload.
 */
#include "kxb/generic_data_kxb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kxb/base_pod_fxn.h"
#include "kxb/binary_io_handler.h"
#include "kxb/collect_write_fxn.h"
#include "kxb/generic_data_codes.h"
#include "kxb/group_read_fxn.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_tag.h"
#include "kxb/kxb_test_util.h"
#include "kxb/record_dispatch.h"
#include "kxb/unknown_kxb_data.h"
#include "platform/half_float.h"
#include "platform/memory_stream.h"
#include "system/container.h"

namespace KxSystem {
namespace generic_data_kxb_test {

using KxPlatform::KxHalfFloat;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

using kxb_test::Len;
using kxb_test::Rec;
using kxb_test::Tag;

// An empty record name gives the bare payload, a name wraps it as one record. The writer must
// report true even for an object with nothing to write, so an empty result here means "no data"
// and not a failure.
std::string Write(const KxBase& object, const KxBinaryIOHandler& handler = KxBinaryIOHandler(),
                  const std::string& record = "") {
  KxPlatform::kxosstream out;
  EXPECT_TRUE(KxWriteGenericDataKXB(out, object, record, handler));
  return out.str();
}

// Passes the whole payload size as the length, so the reader's bounds and the end of the input
// coincide. A test of a length beyond the input has to call the reader itself.
KXBReturn Read(const std::string& payload, KxBase& object, const KxBinaryIOHandler& handler = KxBinaryIOHandler()) {
  KxPlatform::kxisstream in;
  in.open(payload);
  return KxReadGenericDataKXB(in, object, payload.size(), handler);
}

// The entries as (name, type id) in order.
std::vector<std::pair<std::string, uint64_t>> Entries(const KxBase& object) {
  std::vector<std::pair<std::string, uint64_t>> seen;
  // An object without an implementation block holds no entries, and the loop below would
  // dereference null.
  if (!object.GetImpl()) return seen;
  for (const KxBaseData* e : object.GetImpl()->GetEntries()) seen.emplace_back(KxGetTagName(e->GetTag()), e->GetType());
  return seen;
}

// Copies an array entry out by its stored pointer and element count. A missing entry fails the
// test but returns an empty vector, so the caller goes on without dereferencing null; an empty
// array may be stored as a null pointer.
template <class T>
std::vector<T> Array(const KxBase& object, const char* name) {
  KxBaseData* e = object.FindEntry(KxGetTag(name));
  EXPECT_NE(e, nullptr) << name;
  if (!e) return {};
  T* p = *KxDataValue<T*>(e, false);
  return p ? std::vector<T>(p, p + e->GetSize()) : std::vector<T>();
}

// An entry is its tag, a type code, for some codes a byte order mark, for some a length, then the
// value. For {1} as shorts that is code 53, mark 01, length 82 (two bytes) and 01 00.
TEST(WriteGenericDataKXB, ExactBytes) {
  struct Case {
    const char* what;
    std::function<void(KxContainer&)> fill;
    // Empty when the object has nothing to write; then even the two leading marks are left out.
    std::string bytes;
  };
  const std::string marks("\x01\x3F", 2);
  const std::vector<Case> cases = {
      {"true bool", [](KxContainer& c) { c.AddData<bool>("gdFlag", true); }, marks + Tag("gdFlag") + "\x02\x01"},
      {"empty string", [](KxContainer& c) { c.AddData<std::string>("gdText", ""); },
       marks + Tag("gdText") + "\x10\x80"},
      {"int", [](KxContainer& c) { c.AddData<int>("gdInt", 0x01020304); },
       marks + Tag("gdInt") + std::string("\x01\x04\x03\x02\x01", 5)},
      {"empty int array", [](KxContainer& c) { c.AddData<int>("gdInts", static_cast<const int*>(nullptr), 0); },
       marks + Tag("gdInts") + "\x20\x80"},
      {"short vector with its mark", [](KxContainer& c) { c.AddData<std::vector<short>>("gdShorts", {1}); },
       marks + Tag("gdShorts") + std::string("\x53\x01\x82\x01\x00", 5)},
      {"unsigned int under the int code", [](KxContainer& c) { c.AddData<unsigned>("gdUnsigned", 0x01020304u); },
       marks + Tag("gdUnsigned") + std::string("\x01\x04\x03\x02\x01", 5)},
      {"a long text between short entries, in its place",
       [](KxContainer& c) {
         // The texts are long enough to need lengths of two bytes, and the bools around them show
         // that long values are neither moved behind the short ones nor written out of turn.
         c.AddData<bool>("gdFlag", true);
         c.AddData<std::string>("gdText", std::string(1500, 't'));
         c.AddData<std::string>("gdLonger", std::string(3000, 'l'));
         c.AddData<bool>("gdFlag2", true);
       },
       marks + Tag("gdFlag") + "\x02\x01" + Tag("gdText") + "\x10" + Len(1500) + std::string(1500, 't') +
           Tag("gdLonger") + "\x10" + Len(3000) + std::string(3000, 'l') + Tag("gdFlag2") + "\x02\x01"},
      {"only a reserved tag", [](KxContainer& c) { c.AddData<bool>(13u, true); }, ""},
      {"a false bool", [](KxContainer& c) { c.AddData<bool>("gdFlag", false); }, ""},
      {"a type without code", [](KxContainer& c) { c.AddData<std::uint64_t>("gdWide", 5); }, ""},
      {"kept top-level records", [](KxContainer& c) { KxAddUnknownKXBData(KxUnknownKXBData({1, 2}, 0, "x", 0), c); },
       ""},
      {"a name read as a nested record", [](KxContainer& c) { c.AddData<int>("!HandledKXBTag:gd", 1); }, ""},
      {"no data", [](KxContainer&) {}, ""},
  };
  for (const Case& c : cases) {
    KxContainer object;
    c.fill(object);
    // The default handler has no typed writer, which is why the 64-bit value yields nothing here;
    // with a writer for its type the same kind of entry becomes a nested record, as a later test
    // shows.
    EXPECT_EQ(Write(object), c.bytes) << c.what;
  }
}

// One memo over a walk of objects, as over a molecule's atoms: it answers as a fresh look at
// each object, also once more unnamed tags were met than it keeps, and named tags after unnamed
// ones on the same object still count.
TEST(HasKXBGenericData, TheUnnamedTagMemoAnswersAsAFreshLook) {
  const std::vector<std::function<void(KxContainer&)>> walk = {
      [](KxContainer& c) { c.AddData<bool>(13u, true); c.AddData<int>(14u, 1); },
      [](KxContainer& c) { c.AddData<int>(14u, 2); c.AddData<int>("gdMemo", 3); },
      [](KxContainer& c) { for (unsigned t = 15; t < 21; ++t) c.AddData<int>(t, 1); },
      [](KxContainer& c) { c.AddData<int>(20u, 1); c.AddData<int>("!HandledKXBTag:gd", 1); },
      [](KxContainer& c) { c.AddData<int>(19u, 1); c.AddData<int>("gdMemo", 4); },
      [](KxContainer& c) { c.AddData<int>(13u, 1); },
  };
  // Steps 1 and 4 are true because "gdMemo" follows an unnamed tag. Step 3 stays false although
  // its second tag has a name, since that name has the form of the nested record marker.
  const std::vector<bool> expected = {false, true, false, false, true, false};
  // The memo lives across the loop while the container is new in each step, so a wrong answer from
  // the memo can come only from what earlier objects left in it.
  KxUnnamedTagMemo memo;
  for (size_t i = 0; i < walk.size(); ++i) {
    KxContainer object;
    walk[i](object);
    EXPECT_EQ(KxHasKXBGenericData(object), expected[i]) << i;
    EXPECT_EQ(KxHasKXBGenericData(object, memo), expected[i]) << i;
  }
}

// The lookup by type id answers as a scan of the table in order: the first row of an id (int and
// unsigned share one), none for ids without a row.
TEST(GenericDataCodes, TypeLookupAnswersAsTheTable) {
  for (const KxGenericDataCode& row : kGenericDataCodes) {
    // Rows with type id 0 have no type to be found by. Without this skip the test would expect a
    // row for id 0, while the lookup must give null for it, as checked at the end.
    if (row.typeId == 0) continue;
    const KxGenericDataCode* first =
        std::find_if(std::begin(kGenericDataCodes), std::end(kGenericDataCodes),
                     [&row](const KxGenericDataCode& other) { return other.typeId == row.typeId; });
    EXPECT_EQ(KxFindGenericDataType(row.typeId), first) << int(row.code);
  }
  // The id of unsigned is that of int, so the search stops at the first of their rows, the one
  // with code 1.
  EXPECT_EQ(KxFindGenericDataType(KxTypeId<unsigned>())->code, 1);
  for (const std::uint64_t none : {std::uint64_t(0), KxTypeId<std::uint64_t>(), KxTypeId<KxContainer>()})
    EXPECT_EQ(KxFindGenericDataType(none), nullptr) << none;
}

// The record's length must cover the whole payload including the two byte order marks; a length
// counted from the entries alone would be 2 too small and cut the last value short.
TEST(WriteGenericDataKXB, RecordFormCountsTheMarks) {
  KxContainer c;
  c.AddData<int>("gdInt", 1);
  const std::string payload = Write(c);
  EXPECT_EQ(Write(c, KxBinaryIOHandler(), "KxBasePOD"), std::string("\x01", 1) + Len(payload.size()) + payload)
      << "KxBasePOD has the compact code 1";
}

// Puts one entry of each kind into a single object, so that a value read with the wrong width also
// spoils the entries behind it. The inputs are chosen at the edges: negative numbers, embedded
// zero bytes, empty arrays and the largest short.
TEST(GenericDataKXB, EveryCodedTypeRoundTrips) {
  const float f[] = {1.5f, -2.25f};
  const double d[] = {3.125};
  const int i[] = {-7, 1 << 30};
  // Above the largest int, 2147483647. As int and unsigned share a type id and a code, the value
  // has to survive as plain bits; read as int it would be -294967296.
  const unsigned u[] = {4000000000u};
  const bool b[] = {true, false, true};
  // The zero in the middle shows that the element count, and not a terminator, ends the array.
  const char ch[] = {'a', 0, 'z'};
  const unsigned char uc[] = {0, 255};
  const KxHalfFloat h[] = {KxHalfFloat(1.0f), KxHalfFloat(-0.5f)};
  KxContainer c;
  c.AddData<int>("rtInt", -123456);
  c.AddData<unsigned>("rtUnsigned", 4000000000u);
  c.AddData<bool>("rtBool", true);
  c.AddData<bool>("rtBools", b, 3);
  c.AddData<float>("rtFloat", 0.1f);
  c.AddData<float>("rtFloats", f, 2);
  c.AddData<char>("rtChars", ch, 3);
  c.AddData<unsigned char>("rtUChars", uc, 2);
  // Far below the range of float, so a detour through float would turn it into 0.
  c.AddData<double>("rtDouble", 1e-300);
  // The explicit length 3 is needed, as the literal would otherwise end at its zero byte and the
  // test would hold just "a".
  c.AddData<std::string>("rtString", std::string("a\0b", 3));
  c.AddData<double>("rtDoubles", d, 1);
  c.AddData<KxHalfFloat>("rtHalves", h, 2);
  c.AddData<int>("rtInts", i, 2);
  c.AddData<unsigned>("rtUInts", u, 1);
  // Placed in the middle on purpose: the reader has to consume a length of zero and still stand at
  // the next tag.
  c.AddData<float>("rtNoFloats", static_cast<const float*>(nullptr), 0);
  // std::vector<bool> packs its elements, so there is no bool array behind it whose bytes could be
  // copied as for the other vectors.
  c.AddData<std::vector<bool>>("rtVBool", {true, false});
  c.AddData<std::vector<char>>("rtVChar", {'x'});
  c.AddData<std::vector<unsigned char>>("rtVUChar", {200});
  c.AddData<std::vector<short>>("rtVShort", {-2, 3});
  c.AddData<std::vector<unsigned short>>("rtVUShort", {65535});
  c.AddData<std::vector<int>>("rtVInt", {});
  c.AddData<std::vector<unsigned>>("rtVUInt", {1, 2, 3});
  c.AddData<std::vector<float>>("rtVFloat", {2.5f});
  c.AddData<std::vector<double>>("rtVDouble", {-1.0, 2.0});
  c.AddData<std::vector<KxHalfFloat>>("rtVHalf", {KxHalfFloat(2.0f)});

  KxContainer back;
  // ASSERT and not EXPECT, because the value checks below make sense only for a payload that was
  // read to its end.
  ASSERT_EQ(Read(Write(c), back), KXBSuccess);
  // Compares names, type ids and order together; the values follow one by one.
  EXPECT_EQ(Entries(back), Entries(c));
  EXPECT_EQ(back.GetData<int>("rtInt"), -123456);
  EXPECT_EQ(back.GetData<unsigned>("rtUnsigned"), 4000000000u);
  EXPECT_TRUE(back.GetData<bool>("rtBool"));
  EXPECT_EQ(Array<bool>(back, "rtBools"), std::vector<bool>(b, b + 3));
  EXPECT_EQ(back.GetData<float>("rtFloat"), 0.1f);
  EXPECT_EQ(Array<float>(back, "rtFloats"), std::vector<float>(f, f + 2));
  EXPECT_EQ(Array<char>(back, "rtChars"), std::vector<char>(ch, ch + 3));
  EXPECT_EQ(Array<unsigned char>(back, "rtUChars"), std::vector<unsigned char>(uc, uc + 2));
  EXPECT_EQ(back.GetData<double>("rtDouble"), 1e-300);
  EXPECT_EQ(back.GetData<std::string>("rtString"), std::string("a\0b", 3));
  EXPECT_EQ(Array<double>(back, "rtDoubles"), std::vector<double>(d, d + 1));
  const std::vector<KxHalfFloat> halves = Array<KxHalfFloat>(back, "rtHalves");
  // Stops the test before halves[1] would index past the end.
  ASSERT_EQ(halves.size(), 2u);
  EXPECT_EQ(float(halves[1]), -0.5f);
  EXPECT_EQ(Array<int>(back, "rtInts"), std::vector<int>(i, i + 2));
  EXPECT_EQ(Array<unsigned>(back, "rtUInts"), std::vector<unsigned>(u, u + 1));
  EXPECT_TRUE(Array<float>(back, "rtNoFloats").empty()) << "an empty array reads back, and the entries after it";
  EXPECT_EQ(back.GetData<std::vector<bool>>("rtVBool"), (std::vector<bool>{true, false}));
  EXPECT_EQ(back.GetData<std::vector<char>>("rtVChar"), std::vector<char>{'x'});
  EXPECT_EQ(back.GetData<std::vector<unsigned char>>("rtVUChar"), std::vector<unsigned char>{200});
  EXPECT_EQ(back.GetData<std::vector<short>>("rtVShort"), (std::vector<short>{-2, 3}));
  EXPECT_EQ(back.GetData<std::vector<unsigned short>>("rtVUShort"), std::vector<unsigned short>{65535});
  EXPECT_TRUE(back.GetData<std::vector<int>>("rtVInt").empty());
  EXPECT_EQ(back.GetData<std::vector<unsigned>>("rtVUInt"), (std::vector<unsigned>{1, 2, 3}));
  EXPECT_EQ(back.GetData<std::vector<float>>("rtVFloat"), std::vector<float>{2.5f});
  EXPECT_EQ(back.GetData<std::vector<double>>("rtVDouble"), (std::vector<double>{-1.0, 2.0}));
  ASSERT_EQ(back.GetData<std::vector<KxHalfFloat>>("rtVHalf").size(), 1u);
  EXPECT_EQ(float(back.GetData<std::vector<KxHalfFloat>>("rtVHalf")[0]), 2.0f);

  EXPECT_EQ(Write(back), Write(c)) << "what was read writes the same bytes";
  // Reads into the object that already holds the entries. Nothing is replaced, so the 25 entries
  // become 50; callers who want a fresh result have to pass an empty object.
  ASSERT_EQ(Read(Write(c), back), KXBSuccess);
  EXPECT_EQ(Entries(back).size(), 2 * Entries(c).size()) << "reading appends";
}

// Feeds the same entry bytes under different leading marks. Under integer mark 01 the bytes 01 02
// 03 04 are 0x04030201, under 00 or 02 they are 0x01020304. Under float mark 3F the bytes 3F 80 00
// 00 keep their order and give the bits 0x0000803F, under 00 or 40 they are swapped to 0x3F800000,
// which is 1.0.
TEST(ReadGenericDataKXB, ForeignByteOrders) {
  // Integers by the integer mark, floats by the float mark, shorts and halves by their own.
  const std::string entries = Tag("boInt") + std::string("\x01\x01\x02\x03\x04", 5) + Tag("boFloat") +
                              std::string("\x04\x3F\x80\x00\x00", 5) + Tag("boShorts") +
                              std::string("\x53\x00\x82\x01\x02", 5) + Tag("boHalves") +
                              std::string("\x12\x01\x82\x00\x3C", 5);
  struct Case {
    const char* marks;
    int integer;
    std::uint32_t realBits;
  };
  for (const Case& c : {Case{"\x00\x3F", 0x01020304, 0x0000803Fu}, Case{"\x01\x00", 0x04030201, 0x3F800000u},
                        Case{"\x02\x40", 0x01020304, 0x3F800000u}}) {
    KxContainer back;
    ASSERT_EQ(Read(std::string(c.marks, 2) + entries, back), KXBSuccess);
    EXPECT_EQ(back.GetData<int>("boInt"), c.integer);
    const float real = back.GetData<float>("boFloat");
    std::uint32_t bits = 0;
    // Compares bits and not floats, since 0x0000803F is a tiny denormal value whose comparison as
    // a float would say little about the byte order.
    std::memcpy(&bits, &real, 4);
    EXPECT_EQ(bits, c.realBits);
    // The leading marks have no say here: with its own mark 00 the short 01 02 is 0x0102 in all
    // three cases, and the half 00 3C with mark 01 is 0x3C00, or 1.0.
    EXPECT_EQ(back.GetData<std::vector<short>>("boShorts"), std::vector<short>{0x0102}) << "entry mark 00";
    EXPECT_EQ(float(Array<KxHalfFloat>(back, "boHalves").at(0)), 1.0f) << "entry mark 01";
  }
}

TEST(GenericDataKXB, UnknownCompactCodesKeepTheirCode) {
  // After the marks, 09 is a tag of one byte without a name, 01 the int code and 05 00 00 00 the
  // value 5. The reader makes up the name "UnknownKXB9", and the writer turns it back into the
  // byte 09.
  const std::string payload = std::string("\x01\x3F\x09\x01\x05\x00\x00\x00", 8);
  KxContainer back;
  ASSERT_EQ(Read(payload, back), KXBSuccess);
  EXPECT_EQ(back.GetData<int>("UnknownKXB9"), 5);
  EXPECT_EQ(Write(back), payload);

  KxContainer refused;
  refused.AddData<int>("gdInt", 1);
  // 200 does not fit a compact code, which ends at 127. The writer refuses the whole object, and
  // the output stays empty although "gdInt" alone could have been written.
  refused.AddData<int>("UnknownKXB200", 1);
  KxPlatform::kxosstream out;
  EXPECT_FALSE(KxWriteGenericDataKXB(out, refused, "KxBasePOD", KxBinaryIOHandler()));
  EXPECT_EQ(out.str(), "");

  // Only the number of an unassigned code stands for it: other names of that form go by name.
  KxContainer named;
  // None of these may become a bare code: "x" is no number, 0 is the byte that introduces a
  // spelled-out name, and 10 would come back under the name assigned to it.
  named.AddData<int>("UnknownKXBx", 1);
  named.AddData<int>("UnknownKXB0", 2);
  named.AddData<int>("UnknownKXB10", 3);  // code 10 is "KxMolBase"
  KxContainer again;
  ASSERT_EQ(Read(Write(named), again), KXBSuccess);
  EXPECT_EQ(Entries(again), Entries(named));
}

TEST(ReadGenericDataKXB, Failures) {
  const std::string marks("\x01\x3F", 2);
  // A whole entry with value 7 that precedes the broken part, to show how far the reader got.
  const std::string ok = Tag("gdInt") + std::string("\x01\x07\x00\x00\x00", 5);
  struct Case {
    const char* what;
    std::string payload;
    KXBReturn status;
  };
  // The payloads break at different depths, and the status tells where. Length 85 promises five
  // bytes but two follow; length 83 is no multiple of the element size; tag byte 90 is 144 and so
  // beyond the compact codes. The nested cases break the marker's type code, the inner length or
  // the owner's tag inside the inner record.
  const std::vector<Case> cases = {
      {"one mark", "\x01", KXBIncorrectSize},
      {"value cut short", marks + ok + Tag("gdInt") + "\x01\x07", KXBIncorrectSize},
      {"string longer than the payload", marks + ok + Tag("gdText") + "\x10\x85" + "ab", KXBIncorrectSize},
      {"vector not of whole elements", marks + ok + Tag("gdV") + "\x55\x83" + "abc", KXBIncorrectSize},
      {"unnamed code above 127", marks + ok + "\x90\x01" + std::string(4, '\0'), KXBReadTagFailed},
      {"nested marker", marks + ok + Tag("gdN") + "\x60" + Tag("!HandledKXBTag:gdN") + "\x52\x80",
       KXBReadTagFailed},
      {"nested record of length 0", marks + ok + Tag("gdN") + "\x60" + Tag("!HandledKXBTag:gdN") + "\x51" +
                                        Len(Tag("Rec").size() + 2) + Tag("Rec") + "\x80" + "x",
       KXBReadLengthFailed},
      {"nested record without its owner's tag",
       marks + ok + Tag("gdN") + "\x60" + Tag("!HandledKXBTag:gdN") + "\x51" + Len(Rec("Rec", "\x90").size()) +
           Rec("Rec", "\x90"),
       KXBIncorrectHandlerType},
      {"nested record longer than its bytes",
       marks + ok + Tag("gdN") + "\x60" + Tag("!HandledKXBTag:gdN") + "\x51" + Len(Tag("Rec").size() + 1) +
           Tag("Rec") + "\x85",
       KXBEndOfFile},
  };
  for (const Case& c : cases) {
    KxContainer back;
    // Keeps expected warnings out of the test log. googletest allows one stderr capture at a time,
    // so it has to be ended below before the next case begins one.
    CaptureStderr();
    EXPECT_EQ(Read(c.payload, back), c.status) << c.what;
    GetCapturedStderr();
    // The first case is a single byte and has no "gdInt" entry to look for.
    if (c.payload.size() > 2) {
      EXPECT_EQ(back.GetData<int>("gdInt"), 7) << c.what << ": what came before stays";
    }
  }
  KxContainer back;
  KxPlatform::kxisstream in;
  in.open(marks + ok);
  // The claimed length is checked against the input before an entry is stored, unlike the cases
  // above, where entries before the break stay.
  EXPECT_EQ(KxReadGenericDataKXB(in, back, 1000, KxBinaryIOHandler()), KXBIncorrectSize) << "length beyond the input";
  EXPECT_FALSE(back.HasData("gdInt"));
}

// Code 63 has no row, so the reader cannot know of any value bytes and takes the next byte as the
// start of a new tag. The bool behind it is still found, and "gdOdd" leaves no entry.
TEST(ReadGenericDataKXB, CodesOutsideTheTableAreSkippedWithoutAValue) {
  KxContainer back;
  ASSERT_EQ(Read(std::string("\x01\x3F", 2) + Tag("gdOdd") + "\x63" + Tag("gdFlag") + "\x02\x01", back), KXBSuccess);
  EXPECT_EQ(Entries(back), (std::vector<std::pair<std::string, uint64_t>>{{"gdFlag", KxTypeId<bool>()}}));
}

// A typed writer for 64-bit values that writes a record for some of them and fails for others.
class WideWriter : public KxWriteFxn<KxBaseData> {
 public:
  const char* GetTag() const override { return "KxBaseWide"; }
  // Ties the writer to entries of this type; the unchecked cast in Write relies on it.
  std::uint64_t GetTypeId() const override { return KxTypeId<std::uint64_t>(); }
  KxWriteFxnBase* CreateCopy() const override { return new WideWriter; }
  bool Write(KxPlatform::kxostream& out, const KxBaseData& entry, const KxBinaryIOHandler&) const override {
    const std::uint64_t v = static_cast<const KxBaseDataT<std::uint64_t>&>(entry).GetValue();
    // Fails before a byte is written, so no half record is left in the output.
    if (v == 0) return false;
    // The payload begins with the entry's own tag, which lets a reader find the owner of the
    // nested record; the value follows as decimal text.
    out.write(Rec("KxBaseWide", Tag(KxGetTagName(entry.GetTag())) + std::to_string(v)));
    return true;
  }
};

TEST(GenericDataKXB, NestedRecordsOfTypedWriters) {
  KxBinaryIOHandler handler;
  handler.AddTypedWriter(WideWriter());
  KxContainer c;
  c.AddData<std::uint64_t>("gdWide", 42);
  c.AddData<std::uint64_t>("gdBroken", 0);
  c.AddData<int>("gdInt", 1);
  CaptureStderr();
  const std::string payload = Write(c, handler);
  // The failed entry costs a warning and its own bytes, and the entries before and after it are
  // written as usual.
  EXPECT_EQ(GetCapturedStderr(), "Warning: Warning: Failed to write KxBase data for tag gdBroken.  Skipping...\n");
  const std::string nested = Rec("KxBaseWide", Tag("gdWide") + "42");
  // A nested record takes two entries: the owner's tag with code 60 and no value, then the marker
  // tag that repeats the owner's name, with code 51, a length and the record's bytes.
  EXPECT_EQ(payload, std::string("\x01\x3F", 2) + Tag("gdWide") + "\x60" + Tag("!HandledKXBTag:gdWide") + "\x51" +
                         Len(nested.size()) + nested + Tag("gdInt") + std::string("\x01\x01\x00\x00\x00", 5));

  // No reader of the record: kept whole under the name its payload starts with, twice under one
  // name only once, and written back byte for byte.
  KxContainer kept;
  ASSERT_EQ(Read(payload, kept), KXBSuccess);
  const auto& unknown = kept.GetData<KxUnknownKXBData>("gdWide");
  EXPECT_EQ(std::string(unknown.GetBytes().begin(), unknown.GetBytes().end()), nested);
  EXPECT_EQ(unknown.GetTagName(), "KxBaseWide");
  EXPECT_EQ(Write(kept), payload);
  KxContainer twice;
  // substr(2) drops the second pair of marks, as a payload has marks only at its front; left in,
  // they would be read as a tag.
  ASSERT_EQ(Read(payload + payload.substr(2), twice), KXBSuccess);
  EXPECT_EQ(Entries(twice).size(), 3u) << "the second nested record replaced the first, the ints are appended";
}

TEST(GenericDataKXB, DeepNestingIsRefused) {
  // A "KxBasePOD" record nested in itself, through the generic reader of KxBase records.
  KxBinaryIOHandler handler;
  // With this reader a nested "KxBasePOD" record is parsed by the generic reader again, so the
  // nesting becomes real recursion. Without it the outermost record would be kept as unknown bytes
  // and no depth be reached.
  handler.AddReader(KxBasePODReadFxn<KxBase>());
  std::string payload = std::string("\x01\x3F", 2) + Tag("gdInt") + std::string("\x01\x01\x00\x00\x00", 5);
  // Builds from the inside out: each turn wraps the payload so far into a record and makes that
  // the single entry of a new payload. 70 turns go past the limit of 64.
  for (int level = 0; level < 70; ++level) {
    const std::string nested = Rec("KxBasePOD", payload);
    payload = std::string("\x01\x3F", 2) + Tag("gdN") + "\x60" + Tag("!HandledKXBTag:gdN") + "\x51" +
              Len(nested.size()) + nested;
  }
  KxContainer back;
  CaptureStderr();
  EXPECT_EQ(Read(payload, back, handler), KXBIncorrectSize);
  EXPECT_NE(GetCapturedStderr().find("KxBinary records nested deeper than 64 levels"), std::string::npos);
}

// Writes and reads an object of type T as a group record with the given tag, whose data travels in
// an inner "KxBasePOD" record. Both readers are needed: the group reader for the outer tag, the
// POD reader for the inner one.
template <class T>
void PODRecordRoundTrip(const char* tag) {
  KxBinaryIOHandler handler;
  KxCollectWriteFxn<T> writer(false, "gz", tag);
  writer.AddWriter(KxBaseWriteFxn<T>());
  handler.AddWriter(writer);
  handler.AddReader(KxGroupReadFxn<T, T>(tag));
  handler.AddReader(KxBasePODReadFxn<T>());
  T object;
  object.template AddData<std::string>("gdText", "held");
  object.template AddData<int>("gdInt", 3);
  KxPlatform::kxosstream out;
  ASSERT_TRUE(KxWriteKXBObject(out, object, handler));
  const std::string bytes = out.str();
  // The 1 taken off is the length byte itself, which holds for payloads below 128 bytes; more test
  // data would need a second length byte. The final 01 is the compact code of "KxBasePOD".
  EXPECT_EQ(bytes.substr(0, Tag(tag).size() + 2), Tag(tag) + Len(bytes.size() - Tag(tag).size() - 1) + "\x01")
      << "one record holding one KxBasePOD record";
  T back;
  KxPlatform::kxisstream in;
  in.open(bytes);
  ASSERT_EQ(KxBinaryReadRecord(in, back, handler), KXBSuccess);
  EXPECT_EQ(back.template GetData<std::string>("gdText"), "held");
  EXPECT_EQ(back.template GetData<int>("gdInt"), 3);
  // An inner record without a matching reader would have been kept under this tag, so its absence
  // shows that the data came in through the readers.
  EXPECT_FALSE(back.HasData(KxGetUnknownKXBDataTag()));
}

TEST(BasePODFxn, ContainerAndHeaderRecordsRoundTrip) {
  PODRecordRoundTrip<KxContainer>("KxContainer");
  PODRecordRoundTrip<KxHeader>("KxHeader");
}

}  // namespace generic_data_kxb_test
}  // namespace KxSystem

/*
 * Pins the byte layout and the statuses of the grid records by feeding hand-built bytes to the
 * readers and comparing the writers' output with such bytes. GridBasePayload makes the geometry
 * payload, Rec puts a tag and a length around it, and ReadRecord sends the result through a
 * handler into a grid. Damaged input is judged by the status and, in the table-driven tests, also
 * by what the grid holds afterwards. Fixed bytes back up the round trips, since a reader and a
 * writer that erred in the same way would still agree with each other.
 */
#include "kxb/grid_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "grid/grid.h"
#include "grid/grid_test_util.h"
#include "grid/multi_grid.h"
#include "kxb/grid_records_test_util.h"
#include "system/container.h"

namespace KxSystem {
namespace grid_records_test {

using namespace kxb_test;
using KxGridTest::Stderr;

// The count-and-character constructor keeps a zero byte as a character; text made from a C string
// would end before it, and marks and flags can be 0.
std::string U8(unsigned char b) { return std::string(1, static_cast<char>(b)); }

// A "KxGridBase" payload of the given marks with the words as the writer's host holds them,
// reversed when swap is set.
std::string GridBasePayload(unsigned char intMark, unsigned char floatMark, unsigned char flags,
                            std::vector<std::uint32_t> counts, std::vector<float> geometry, bool swap,
                            const std::string& title = "") {
  // Three counts and four floats make the fixed part 3 + 12 + 16 = 31 bytes, so the title's length
  // starts at offset 31, where the tests below cut. The marks go in as given, whatever swap is, so
  // the caller must pass a pair that fits the byte order.
  return U8(intMark) + U8(floatMark) + U8(flags) + Bytes(counts, swap) + Bytes(geometry, swap) + Len(title.size()) +
         title;
}

TEST(GridRecords, DefaultFloatGridGoldenBytes) {
  const KxBinaryIOHandler handler = GridHandler();
  const KxGrid<float> grid;
  const std::string base = GridBasePayload(1, 0x3F, 0, {1, 1, 1}, {0, 0, 0, 0.5f}, false);
  ASSERT_EQ(base.size(), 32u);
  const std::string gridBase = Rec("KxGridBase", base);
  // 45 is the 32-byte payload behind a 13-byte head: a zero byte, 0x8A (0x80 plus the name's 10
  // characters), the name, and one byte for the payload's length.
  ASSERT_EQ(gridBase.size(), 45u);
  EXPECT_EQ(gridBase.substr(0, 12), std::string("\0\x8AKxGridBase", 12));
  // A grid without generic data has no "KxBase" record at all in front of its geometry.
  const std::string expected = Rec("KxFloatGrid", gridBase + Rec("KxFloatGridData", Bytes<float>({0})));
  EXPECT_EQ(WriteRecord(grid, handler), expected);

  KxGrid<float> back;
  // Starting at 2 x 2 x 2 shows that counts of 1 are really applied, which a new grid of one point
  // could not show.
  back.SetDimensions(2, 2, 2);
  size_t rest = 1;
  EXPECT_EQ(ReadRecord(expected, back, handler, &rest), KXBSuccess);
  EXPECT_EQ(rest, 0u);
  ExpectSameGeometry(back, grid);
  EXPECT_EQ(back.GetValues()[0], 0.0f);
}

TEST(GridRecords, FlagsAndTitleTail) {
  struct Case {
    const char* what;
    void (*set)(KxGrid<int>&);
    // The bits add up: 1, 2 and 4 stand for the x, y and z mids, 8 for the spacing and 16 for a
    // title, so a y mid with a spacing gives 2 + 8 = 10.
    unsigned char flags;
    // A short length is one byte, 0x80 plus the count, so "abc" ends the payload as 0x83 and three
    // letters.
    std::string tail;
  } cases[] = {
      {"empty title", [](KxGrid<int>&) {}, 0, U8(0x80)},
      {"title abc", [](KxGrid<int>& g) { g.SetTitle("abc"); }, 16, U8(0x83) + "abc"},
      {"y mid and spacing", [](KxGrid<int>& g) { g.SetYMid(2), g.SetSpacing(0.25f); }, 2 | 8, U8(0x80)},
      {"all three mids", [](KxGrid<int>& g) { g.SetMid(1, 2, 3); }, 1 | 2 | 4, U8(0x80)},
  };
  const KxBinaryIOHandler handler = GridHandler();
  for (const Case& c : cases) {
    KxGrid<int> grid;
    c.set(grid);
    const std::string bytes = WriteRecord(grid, handler);
    // The 11 is ten characters of name and one length byte. It holds only while the payload is
    // short enough for a one-byte length; here it is at most 31 + 4 = 35 bytes.
    const size_t at = bytes.find("KxGridBase") + 11;  // past the name and the payload length
    ASSERT_LT(at + 3, bytes.size()) << c.what;
    EXPECT_EQ(static_cast<unsigned char>(bytes[at + 2]), c.flags) << c.what;
    const std::string payload = bytes.substr(at, 31 + c.tail.size());
    EXPECT_EQ(payload.substr(31), c.tail) << c.what;
    KxGrid<int> back;
    EXPECT_EQ(ReadRecord(bytes, back, handler), KXBSuccess) << c.what;
    ExpectSameGeometry(back, grid);
  }
}

TEST(GridRecords, MarksDecideWhichWordsAreReversed) {
  const KxBinaryIOHandler handler = GridHandler();
  for (bool swap : {false, true}) {
    // A mark of 0 is neither 1 nor 0x3F, so the second pass has both groups reversed: the count 2,
    // held as 02 00 00 00 on a little-endian host, is then stored as 00 00 00 02.
    const unsigned char intMark = swap ? 0 : 1, floatMark = swap ? 0 : 0x3F;
    const std::string record =
        Rec("KxGridBase", GridBasePayload(intMark, floatMark, 1 | 2 | 4 | 8, {2, 3, 4}, {1.5f, -2, 3, 0.75f}, swap));
    // The 2 x 3 x 4 points need these 24 values behind the geometry, or the counts would be
    // refused. They are in host order in both passes.
    const std::string bytes = Rec("KxFloatGrid", record + Rec("KxFloatGridData", Bytes(std::vector<float>(24, 1))));
    KxGrid<float> grid;
    ASSERT_EQ(ReadRecord(bytes, grid, handler), KXBSuccess) << swap;
    EXPECT_EQ(grid.GetXDim(), 2u);
    EXPECT_EQ(grid.GetYDim(), 3u);
    EXPECT_EQ(grid.GetZDim(), 4u);
    EXPECT_EQ(grid.GetXMid(), 1.5f);
    EXPECT_EQ(grid.GetYMid(), -2.0f);
    EXPECT_EQ(grid.GetZMid(), 3.0f);
    EXPECT_EQ(grid.GetSpacing(), 0.75f);
    EXPECT_EQ(grid.GetValues()[23], 1.0f) << "values are never swapped";
  }
}

TEST(GridRecords, GridBaseStatuses) {
  // 33 bytes: 31 fixed, one for the title's length and one letter. The counts equal a new grid's,
  // so no values have to follow and each case can end with this record. The mids fill bytes 15 to
  // 26 and the spacing 27 to 30, so a cut at 20 falls in the y mid and one at 29 in the spacing.
  const std::string whole = GridBasePayload(1, 0x3F, 8, {1, 1, 1}, {0, 0, 0, 2}, false, "t");
  struct Case {
    const char* what;
    std::string record;
    KXBReturn status;
  } cases[] = {
      {"whole", Rec("KxGridBase", whole), KXBSuccess},
      {"marks only", Rec("KxGridBase", whole.substr(0, 2)), KXBEndOfFile},
      {"nothing after the flags", Rec("KxGridBase", whole.substr(0, 3)), KXBEndOfFile},
      {"cut in the mids", Rec("KxGridBase", whole.substr(0, 20)), KXBIncorrectSize},
      {"cut in the spacing", Rec("KxGridBase", whole.substr(0, 29)), KXBIncorrectSize},
      {"title cut short", Rec("KxGridBase", whole.substr(0, 31) + U8(0x85) + "ab"), KXBIncorrectSize},
      {"payload beyond the input", Tag("KxGridBase") + Len(100) + whole, KXBIncorrectSize},
  };
  const KxBinaryIOHandler handler = GridHandler();
  for (const Case& c : cases) {
    KxGrid<float> grid;
    EXPECT_EQ(ReadRecord(c.record, grid, handler), c.status) << c.what;
    // A new grid has spacing 0.5 and the record brings 2, so 0.5 after a failure shows that fields
    // read before the cut were not applied, even when only the title was short.
    EXPECT_EQ(grid.GetSpacing(), c.status == KXBSuccess ? 2.0f : 0.5f) << c.what;
  }
}

TEST(GridRecords, TitleIsReadOnlyWhenItsLengthIsBelowTheRecords) {
  const KxBinaryIOHandler handler = GridHandler();
  // The title's length 4 is below the payload's 31 + 1 + 4 = 36, so it is read. The explicit 4 in
  // the constructor is what keeps the zero byte and the letter after it.
  const std::string withZero = GridBasePayload(1, 0x3F, 16, {1, 1, 1}, {0, 0, 0, 1}, false, std::string("ab\0c", 4));
  KxGrid<float> grid;
  ASSERT_EQ(ReadRecord(Rec("KxGridBase", withZero), grid, handler), KXBSuccess);
  EXPECT_EQ(grid.GetTitle(), "ab") << "up to the first zero byte";

  // A title length no smaller than the record's: no title, and the record is still consumed whole.
  const std::string huge = GridBasePayload(1, 0x3F, 16, {1, 1, 1}, {0, 0, 0, 1}, false) .substr(0, 31) + Len(60);
  KxGrid<float> untitled;
  size_t rest = 1;
  // This payload has 32 bytes, and 60 is not below 32, so the title is passed over although flag
  // 16 is set.
  EXPECT_EQ(ReadRecord(Rec("KxGridBase", huge), untitled, handler, &rest), KXBSuccess);
  EXPECT_EQ(untitled.GetTitle(), "");
  EXPECT_EQ(rest, 0u);
}

TEST(GridRecords, RefusedSettersKeepTheOldValues) {
  const KxBinaryIOHandler handler = GridHandler();
  // With a count of 0 the values need no bytes, so these counts get past the size check and it is
  // SetDimensions that turns them down.
  const std::string record =
      Rec("KxGridBase", GridBasePayload(1, 0x3F, 1 | 8, {0, 5, 5}, {std::nanf(""), 0, 0, -1}, false));
  KxGrid<float> grid;
  std::string warnings;
  // Starts as a status the read should not give, so a callback that never ran could not pass for a
  // success.
  KXBReturn status = KXBCheckFailed;
  warnings = Stderr([&] { status = ReadRecord(record, grid, handler); });
  EXPECT_EQ(status, KXBSuccess);
  EXPECT_EQ(grid.GetSize(), 1u);
  EXPECT_FALSE(grid.HasXMid());
  EXPECT_FALSE(grid.HasSpacing());
  EXPECT_NE(warnings.find("NaN"), std::string::npos) << warnings;
}

TEST(GridRecords, CountsTheRecordCannotFillAreRefused) {
  const KxBinaryIOHandler handler = GridHandler();
  struct Case {
    const char* what;
    // 2 x 2 x 2 floats need 32 bytes. 65536 cubed is 2^48, which wraps to 0 in 32 bits and would
    // seem to need nothing, so the size has to be worked out in a wider type. The value record's
    // head counts as available input too: 3 x 3 x 3 needs 108 bytes, and 18 + 80 = 98 follow.
    std::vector<std::uint32_t> counts;
    std::string data;
    KXBReturn status;
  } cases[] = {
      {"values present", {2, 2, 2}, Rec("KxFloatGridData", Bytes(std::vector<float>(8, 3))), KXBSuccess},
      {"a billion points", {1000, 1000, 1000}, Rec("KxFloatGridData", Bytes(std::vector<float>(8, 3))),
       KXBIncorrectSize},
      {"beyond 32 bits", {65536, 65536, 65536}, "", KXBIncorrectSize},
      {"one value short", {3, 3, 3}, Rec("KxFloatGridData", Bytes(std::vector<float>(20, 3))), KXBIncorrectSize},
  };
  for (const Case& c : cases) {
    const std::string bytes =
        Rec("KxFloatGrid", Rec("KxGridBase", GridBasePayload(1, 0x3F, 0, c.counts, {0, 0, 0, 1}, false)) + c.data);
    KxGrid<float> grid;
    KXBReturn status = KXBCheckFailed;
    const std::string warnings = Stderr([&] { status = ReadRecord(bytes, grid, handler); });
    EXPECT_EQ(status, c.status) << c.what;
    if (c.status == KXBSuccess) {
      EXPECT_EQ(grid.GetSize(), 8u);
      EXPECT_EQ(grid.GetValues()[7], 3.0f);
    } else {
      // One point is the size of a new grid, so the refusal came before any storage was changed.
      EXPECT_EQ(grid.GetSize(), 1u) << c.what;
      EXPECT_NE(warnings.find("points are more than the data after it can hold"), std::string::npos) << c.what;
    }
  }
}

TEST(GridRecords, PlainValueRecordNeverWritesPastTheValues) {
  const KxBinaryIOHandler handler = GridHandler();
  const std::string base = Rec("KxGridBase", GridBasePayload(1, 0x3F, 0, {2, 1, 1}, {0, 0, 0, 1}, false));
  struct Case {
    const char* what;
    std::string data;
    KXBReturn status;
    std::vector<int> values;
  } cases[] = {
      {"exact", Rec("KxIntGridData", Bytes<int>({5, 6})) + "tail", KXBSuccess, {5, 6}},
      {"shorter", Rec("KxIntGridData", Bytes<int>({5})) + "tail", KXBSuccess, {5, 0}},
      {"longer", Rec("KxIntGridData", Bytes<int>({5, 6, 7, 8})) + "tail", KXBIncorrectSize, {5, 6}},
      {"input ends first", Tag("KxIntGridData") + Len(8) + Bytes<int>({5}), KXBNoParentClass, {5, 0}},
  };
  for (const Case& c : cases) {
    KxGrid<int> grid;
    KxPlatform::kxisstream in;
    const std::string bytes = base + c.data;
    in.open(bytes);
    // The two records are read one by one from the open stream and not inside a grid record, so
    // the value record's own status is seen and tell() shows where its reader stopped.
    ASSERT_EQ(KxBinaryReadRecord(in, grid, handler), KXBSuccess) << c.what;
    EXPECT_EQ(KxBinaryReadRecord(in, grid, handler), c.status) << c.what;
    EXPECT_EQ(std::vector<int>(grid.GetValues(), grid.GetValues() + 2), c.values) << c.what;
    if (c.status == KXBIncorrectSize) {
      // The 4 bytes are "tail": 5 and 6 were copied, and 7 and 8 were passed over so that the next
      // record could be found.
      EXPECT_EQ(bytes.size() - static_cast<size_t>(in.tell()), 4u) << "the rest of the record is skipped";
    }
  }
}

TEST(GridRecords, MultiGridSetCountComesFromTheLength) {
  const KxBinaryIOHandler handler = GridHandler();
  const std::string base = Rec("KxGridBase", GridBasePayload(1, 0x3F, 0, {2, 1, 1}, {0, 0, 0, 1}, false));
  struct Case {
    const char* what;
    std::string data;
    KXBReturn status;
    // A set is 2 values, 8 bytes, so 24 bytes make 3 sets and 12 bytes one whole set. The last
    // case claims 4000000 bytes, 500000 sets, with only 8 present, so the length must be checked
    // before sets are made. A refused length leaves the one set of a new multi-grid.
    unsigned sets;
  } cases[] = {
      {"24 bytes", Rec("KxIntMultiGridData", Bytes<int>({1, 2, 3, 4, 5, 6})), KXBSuccess, 3},
      {"6 bytes", Rec("KxIntMultiGridData", Bytes<int>({1, 2}).substr(0, 6)), KXBIncorrectSize, 1},
      {"less than one set", Rec("KxIntMultiGridData", Bytes<int>({1})), KXBIncorrectSize, 1},
      {"a set and a half", Rec("KxIntMultiGridData", Bytes<int>({1, 2, 3})), KXBIncorrectSize, 1},
      {"more than the input", Tag("KxIntMultiGridData") + Len(4000000) + Bytes<int>({1, 2}), KXBIncorrectSize, 1},
  };
  for (const Case& c : cases) {
    KxMultiGrid<int> grid;
    const std::string bytes = Rec("KxIntMultiGrid", base + c.data);
    EXPECT_EQ(ReadRecord(bytes, grid, handler), c.status) << c.what;
    EXPECT_EQ(grid.GetNumGrids(), c.sets) << c.what;
    if (c.status == KXBSuccess) {
      // Set 2 begins at value 2 x 2 = 4 of the record, so its second value is the sixth one, 6.
      EXPECT_EQ(grid.GetGrid(2)->GetValues()[1], 6);
    }
  }
}

TEST(GridRecords, NestedGenericDataIsAppended) {
  const KxBinaryIOHandler handler = GridHandler();
  KxGrid<float> source;
  source.AddData<int>("level", 3);
  source.AddData<std::string>("name", "density");
  const std::string bytes = WriteRecord(source, handler);
  KxGrid<float> target;
  // An entry made before the read has to survive it; a caller that reuses a grid therefore gets
  // the old entries together with the new.
  target.AddData<int>("before", 1);
  ASSERT_EQ(ReadRecord(bytes, target, handler), KXBSuccess);
  EXPECT_EQ(target.GetData<int>("before"), 1);
  EXPECT_EQ(target.GetData<int>("level"), 3);
  EXPECT_EQ(target.GetData<std::string>("name"), "density");
}

TEST(GridRecords, RoundTrips) {
  const KxBinaryIOHandler handler = GridHandler();
  {
    KxGrid<float> grid(3, 4, 5, 1.5f, -2.0f, 7.25f, 0.375f, "density", nullptr);
    // The 60 values run from -3 to 26.5 in halves, all different and exact in a float, so a value
    // that lands in the wrong place shows.
    for (unsigned i = 0; i < grid.GetSize(); ++i) grid.GetValues()[i] = 0.5f * i - 3;
    KxGrid<float> back;
    ASSERT_EQ(ReadRecord(WriteRecord(grid, handler), back, handler), KXBSuccess);
    ExpectSameGeometry(back, grid);
    ExpectSameValues(back.GetValues(), grid.GetValues(), grid.GetSize());
  }
  {
    KxGrid<int> grid(2, 3, 1, 0, 0, 0, 2, "", nullptr);
    for (unsigned i = 0; i < grid.GetSize(); ++i) grid.GetValues()[i] = -int(i) * 1000003;
    KxGrid<int> back;
    ASSERT_EQ(ReadRecord(WriteRecord(grid, handler), back, handler), KXBSuccess);
    ExpectSameGeometry(back, grid);
    ExpectSameValues(back.GetValues(), grid.GetValues(), grid.GetSize());
  }
  {
    KxMultiGrid<float> grid;
    grid.SetDimensions(4, 3, 2);
    grid.SetMid(1, 2, 3);
    grid.SetNumGrids(3);
    // Fractions such as 1/7 have no exact float, so the bitwise comparison would also show
    // rounding on the way.
    for (unsigned i = 0; i < 3 * grid.GetSize(); ++i) grid.GetValues()[i] = float(i) / 7;
    grid.SetTitle("three sets");
    KxMultiGrid<float> back;
    ASSERT_EQ(ReadRecord(WriteRecord(grid, handler), back, handler), KXBSuccess);
    ExpectSameGeometry(back, grid);
    ASSERT_EQ(back.GetNumGrids(), 3u);
    ExpectSameValues(back.GetValues(), grid.GetValues(), 3 * grid.GetSize());

    // A fixed multi-grid goes out as a "KxFloatMultiGrid" record, which reads as a multi-grid.
    const KxFixedMultiGrid<float>& fixed = grid;
    // WriteRecord takes its type from the reference, so this call needs the writer entered for
    // KxFixedMultiGrid<float>, not the one used in the next line.
    const std::string bytes = WriteRecord(fixed, handler);
    EXPECT_EQ(bytes, WriteRecord(grid, handler));
  }
  {
    KxMultiGrid<int> grid;
    grid.SetDimensions(5, 1, 1);
    grid.SetNumGrids(2);
    for (unsigned i = 0; i < 10; ++i) grid.GetValues()[i] = int(i * i);
    KxMultiGrid<int> back;
    ASSERT_EQ(ReadRecord(WriteRecord(grid, handler), back, handler), KXBSuccess);
    ASSERT_EQ(back.GetNumGrids(), 2u);
    ExpectSameValues(back.GetValues(), grid.GetValues(), 10);
  }
}

TEST(GridRecords, RecordStatuses) {
  const KxBinaryIOHandler handler = GridHandler();
  const std::string whole = WriteRecord(KxGrid<float>(), handler);
  KxGrid<float> grid;
  grid.SetTitle("kept");
  KxPlatform::kxisstream empty;
  // The reader is called directly on a stream that was never opened: with length 0 it must not
  // need any input.
  EXPECT_EQ(KxGridReadFxn<KxGrid<float>>("KxFloatGrid").Read(empty, grid, 0, handler), KXBSuccess);
  EXPECT_EQ(grid.GetTitle(), "kept") << "an empty payload changes nothing";
  EXPECT_EQ(ReadRecord(whole.substr(0, whole.size() - 1), grid, handler), KXBIncorrectSize) << "a short payload";

  // A record no reader of the grid takes stays on it and does not end the reading.
  const std::string base = Rec("KxGridBase", GridBasePayload(1, 0x3F, 0, {1, 1, 1}, {0, 0, 0, 1}, false));
  const std::string withUnknown =
      Rec("KxFloatGrid", Rec("SomethingElse", "abc") + base + Rec("KxFloatGridData", Bytes<float>({4})));
  KxGrid<float> other;
  // The dispatch has to give 0 for the unknown record, as any other status would end the loop
  // before the geometry and the values behind it.
  EXPECT_EQ(ReadRecord(withUnknown, other, handler), KXBSuccess);
  EXPECT_TRUE(other.HasData("KxUnknownKXBData"));
  EXPECT_EQ(other.GetValues()[0], 4.0f);
}

TEST(GridRecords, GenericDataTravelsOnlyWithItsWriter) {
  const KxBinaryIOHandler handler = GridHandler();
  KxGrid<float> grid;
  grid.AddData<int>("n", 1);
  // WriteRecord itself expects success, so a type without a writer counts as written, with no
  // bytes.
  EXPECT_TRUE(WriteRecord(grid, KxBinaryIOHandler()).empty()) << "an empty handler has no grid writer";
  // Without a generic-data writer the grid goes without its data.
  KxBinaryIOHandler noBase;
  noBase.AddWriter(KxGridWriteFxn<KxGrid<float>>("KxFloatGrid", "KxFloatGridData"));
  EXPECT_EQ(WriteRecord(grid, noBase), WriteRecord(KxGrid<float>(), handler));
}

}  // namespace grid_records_test
}  // namespace KxSystem

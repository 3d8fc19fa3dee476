/*
 * Checks the grid records in three ways: against payloads assembled byte by byte, by writing grids
 * and reading them back, and by comparing the handler's registration lists. Small helpers build
 * the grids, cut a nested payload out of a written record, or wrap a payload so that it passes
 * through the same dispatch as a real one. The comparison helpers build on each other, from
 * multi-grid to Vell grid to skew grid, so a new field needs to be compared in just one of them.
 * Most tests share one handler, and those concerned with registration fill their own.
 */
#include "kxb/vell_grid_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "grid/grid_file_io.h"
#include "grid/grid_test_util.h"
#include "grid/scalar_grid.h"
#include "grid/skew_grid.h"
#include "grid/vell_grid.h"
#include "kxb/base_kxb_fxn.h"
#include "kxb/default_initializers.h"
#include "kxb/gaussian_records.h"
#include "kxb/generic_data_kxb.h"
#include "kxb/grid_records_test_util.h"
#include "kxb/kxb_test_util.h"
#include "platform/file_stream.h"
#include "system/container.h"

namespace KxSystem {
namespace vell_grid_records_test {

using namespace kxb_test;
using KxGridTest::Stderr;

// Both maps are read from an installed Python package, and the round-trip test stops with a
// failure if either cannot be opened.
const char* const kRealMaps[] = {
    "/usr/lib/python3/dist-packages/gridData/tests/datafiles/test.ccp4",
    "/usr/lib/python3/dist-packages/gridData/tests/datafiles/1jzv.ccp4",
};

// The count-and-character constructor keeps a zero byte, which a conversion from a C string would
// take as the end.
std::string U8(unsigned char b) { return std::string(1, static_cast<char>(b)); }

// This gives the common handler as const; a test that needs a different set of readers fills a
// handler of its own.
const KxBinaryIOHandler& Handler() { return GridKXBHandler(); }

template <class T>
void ExpectSameMultiGrid(const KxMultiGrid<T>& a, const KxMultiGrid<T>& b) {
  ExpectSameGeometry(a, b);
  // The value comparison below runs over the number of sets in a, so differing counts must end the
  // helper first. ASSERT returns from this helper only, and the calling test goes on.
  ASSERT_EQ(a.GetNumGrids(), b.GetNumGrids());
  // One comparison covers all sets, since they lie one after the other: 2 sets of 24 points are 48
  // values.
  ExpectSameValues(a.GetValues(), b.GetValues(), std::size_t(a.GetSize()) * a.GetNumGrids());
  EXPECT_EQ(GenericData(a), GenericData(b));
}

void ExpectSameVell(const KxVellGrid& a, const KxVellGrid& b) {
  ExpectSameMultiGrid(a.GetFloatMultiGrid(), b.GetFloatMultiGrid());
  ExpectSameMultiGrid(a.GetIntMultiGrid(), b.GetIntMultiGrid());
  // Both arrays start as zeros, so that grids without a matrix still compare defined bytes.
  float ma[9] = {}, mb[9] = {};
  EXPECT_EQ(a.GetCellMatrix(ma), b.GetCellMatrix(mb));
  // Comparing bytes is stricter than comparing floats: 0 and -0 differ, while a NaN equals the
  // same NaN.
  EXPECT_EQ(std::memcmp(ma, mb, sizeof ma), 0) << "cell matrix";
  float ca[6], cb[6];
  a.GetUnitCell(ca[0], ca[1], ca[2], ca[3], ca[4], ca[5]);
  b.GetUnitCell(cb[0], cb[1], cb[2], cb[3], cb[4], cb[5]);
  EXPECT_EQ(std::memcmp(ca, cb, sizeof ca), 0) << "unit cell";
  int na[3], nb[3];
  a.GetCellCounts(na[0], na[1], na[2]);
  b.GetCellCounts(nb[0], nb[1], nb[2]);
  EXPECT_EQ(std::vector<int>(na, na + 3), std::vector<int>(nb, nb + 3));
  // The Vell grid's own set counts are compared apart from those of its multi-grids, because the
  // two can differ once a record has lowered a count.
  EXPECT_EQ(a.GetNumFloatGrids(), b.GetNumFloatGrids());
  EXPECT_EQ(a.GetNumIntGrids(), b.GetNumIntGrids());
  EXPECT_EQ(a.GetAxisFlags(), b.GetAxisFlags());
  EXPECT_EQ(a.GetSpaceGroup(), b.GetSpaceGroup());
  EXPECT_EQ(a.GetGridType(), b.GetGridType());
  EXPECT_EQ(GenericData(a), GenericData(b));
}

void ExpectSameSkew(const KxSkewGrid& a, const KxSkewGrid& b) {
  ExpectSameVell(*a.GetImpl().grid, *b.GetImpl().grid);
  EXPECT_EQ(GenericData(a), GenericData(b));
  // Only the grid that was read is checked, as the placeholder must not outlive the read.
  EXPECT_FALSE(b.HasData("kx_deleteme"));
}

// A Vell grid with every field set: two float sets, an int set, a triclinic cell, flags, data.
KxVellGrid FullVell() {
  KxVellGrid grid;
  grid.SetDimensions(3, 4, 2);
  grid.SetMid(1.5f, -2, 0.25f);
  grid.SetUnitCell(30, 40, 50, 70, 80, 100, 12, 16, 20);
  // The set counts are raised before the value pointers are taken, so the loops below can fill
  // every set.
  grid.SetNumFloatGrids(2);
  grid.SetNumIntGrids(1);
  float* f = grid.GetFloatMultiGrid().GetValues();
  // With 24 points and two sets this fills 48 floats from -1 to 4.875. Steps of 0.125 are exact in
  // binary, so the values can be compared bit for bit.
  for (unsigned i = 0; i < 2 * grid.GetSize(); ++i) f[i] = 0.125f * i - 1;
  int* n = grid.GetIntMultiGrid().GetValues();
  // The 24 ints run from -20 to 141, which puts both signs into the record.
  for (unsigned i = 0; i < grid.GetSize(); ++i) n[i] = int(i) * 7 - 20;
  grid.SetAxisFlagB();
  grid.SetSpaceGroup(19);
  grid.SetGridType(3);
  grid.SetTitle("full");
  // These entries exercise the grid's own generic data, which comes back as entries only through
  // the added "KxBase" reader.
  grid.SetData<float>("SIGMA", 0.75f);
  grid.SetData<bool>("kx_no_norm", true);
  return grid;
}

// The payload of the "KxVellGridData" record in bytes.
std::string VellDataPayload(const std::string& bytes) {
  // The search takes the first place where the tag's letters stand, so no generic data written
  // before the record may contain them.
  const size_t at = bytes.find("KxVellGridData");
  EXPECT_NE(at, std::string::npos);
  KxPlatform::kxisstream in;
  // Skipping the 14 letters of the tag leaves the stream at the length, which must be decoded
  // before the payload can be cut out.
  in.open(bytes.substr(at + 14));
  const std::uint64_t length = KXBReadDataLength(in, UINT32_MAX);
  std::string payload;
  in.read(payload, static_cast<size_t>(length));
  return payload;
}

TEST(VellGridRecords, VellGridDataBytes) {
  const KxBinaryIOHandler& handler = Handler();
  KxVellGrid plain;
  // This makes the int set count in the expected bytes 1, the same as the float set count.
  plain.SetNumIntGrids(1);
  // The three leading bytes, two set counts, flags byte, six cell floats and five ints add up to 3
  // + 8 + 1 + 24 + 20 = 56 bytes. The last five ints are the three point counts, the space group
  // and the grid type.
  const std::string fields56 = U8(1) + U8(0x3F) + U8(0) + Bytes<std::int32_t>({1, 1}) + U8(0) +
                               Bytes<float>({0, 0, 0, 0, 0, 0}) + Bytes<std::int32_t>({0, 0, 0, 0, 0});
  ASSERT_EQ(fields56.size(), 56u);
  EXPECT_EQ(VellDataPayload(WriteRecord(plain, handler)), fields56);

  KxVellGrid celled = FullVell();
  float matrix[9];
  ASSERT_TRUE(celled.GetCellMatrix(matrix));
  // The stored matrix adds 9 * 4 = 36 bytes to the 56. The flags byte is 2 because FullVell sets
  // only axis flag B.
  const std::string fields92 = U8(1) + U8(0x3F) + U8(1) + Bytes(std::vector<float>(matrix, matrix + 9)) +
                               Bytes<std::int32_t>({2, 1}) + U8(2) + Bytes<float>({30, 40, 50, 70, 80, 100}) +
                               Bytes<std::int32_t>({12, 16, 20, 19, 3});
  ASSERT_EQ(fields92.size(), 92u);
  EXPECT_EQ(VellDataPayload(WriteRecord(celled, handler)), fields92);
}

// Reads a "KxVellGridData" payload into grid.
KXBReturn ReadVellData(const std::string& payload, KxVellGrid& grid, const std::string& after = "") {
  // Wrapping the payload in a "KxVellGrid" record sends it through the group reader. The bytes in
  // after follow the data record, where the reader looks for room when a set count has to grow.
  return ReadRecord(Rec("KxVellGrid", Rec("KxVellGridData", payload) + after), grid, Handler());
}

TEST(VellGridRecords, VellGridDataFields) {
  const std::string head = U8(1) + U8(0x3F);
  // This payload stops at the flags byte, so it is the shortest one accepted without a matrix;
  // later cases append a cell to it.
  const std::string noMatrix = head + U8(0) + Bytes<std::int32_t>({1, 1}) + U8(4);
  const std::string cell = Bytes<float>({10, 20, 30, 90, 90, 90}) + Bytes<std::int32_t>({10, 10, 10});
  const std::vector<float> stored = {2, 0, 0, 0, 3, 0, 0, 0, 4};

  // Ending after the axis flags: accepted, the cell and the rest keep their values.
  KxVellGrid grid = FullVell();
  // The grid has two float sets and the record asks for one, which needs no growth and therefore
  // no bytes after the record.
  ASSERT_EQ(ReadVellData(noMatrix, grid), KXBSuccess);
  float a, b, c, al, be, ga;
  grid.GetUnitCell(a, b, c, al, be, ga);
  EXPECT_EQ(a, 30.0f);
  EXPECT_EQ(grid.GetSpaceGroup(), 19);
  // FullVell starts with flag 2 and the record brings 4, so the result is 6 and the earlier flag
  // survives.
  EXPECT_EQ(grid.GetAxisFlags(), 2u | 4u) << "flags are added";

  // Without a stored matrix the one derived from the cell is set.
  KxVellGrid derived;
  ASSERT_EQ(ReadVellData(noMatrix + cell + Bytes<std::int32_t>({5, 2}), derived), KXBSuccess);
  float m[9];
  ASSERT_TRUE(derived.GetCellMatrix(m));
  // The derived matrix starts with the length of one grid step along the first axis: 10 over 10
  // points gives 1.
  EXPECT_FLOAT_EQ(m[0], 1.0f);
  EXPECT_EQ(derived.GetSpacing(), 1.0f);
  EXPECT_EQ(derived.GetSpaceGroup(), 5);
  EXPECT_EQ(derived.GetGridType(), 2);

  // A stored matrix wins over the derived one.
  KxVellGrid kept;
  const std::string withMatrix =
      head + U8(1) + Bytes(stored) + Bytes<std::int32_t>({1, 1}) + U8(0) + cell + Bytes<std::int32_t>({5, 2});
  ASSERT_EQ(ReadVellData(withMatrix, kept), KXBSuccess);
  ASSERT_TRUE(kept.GetCellMatrix(m));
  // The stored matrix starts with 2, while the same cell gave 1 above, so the comparison shows
  // which of the two was kept.
  EXPECT_EQ(std::vector<float>(m, m + 9), stored);

  // A cell without point counts gives no lattice: no NaN matrix, no refused spacing.
  KxVellGrid none;
  // Stderr is captured around the read because a cell applied with zero counts could show itself
  // in a message as well as in the matrix.
  std::string warnings = Stderr([&] {
    EXPECT_EQ(ReadVellData(noMatrix + Bytes<float>({0, 0, 0, 0, 0, 0}) + Bytes<std::int32_t>({0, 0, 0, 0, 0}), none),
              KXBSuccess);
  });
  EXPECT_EQ(warnings, "");
  EXPECT_FALSE(none.HasCellMatrix());
}

// Two numbers are followed here: the set count the Vell grid reports, which takes the value of the
// latest record, and the number of sets its multi-grid holds, which only rises.
TEST(VellGridRecords, SetCountsGrowButNeverShrink) {
  const std::string head = U8(1) + U8(0x3F) + U8(0);
  KxVellGrid grid;
  // Growing to 3 float and 2 int sets needs bytes after the data record, and the 64-byte filler
  // provides them. Without it the reader would refuse the counts.
  ASSERT_EQ(ReadVellData(head + Bytes<std::int32_t>({3, 2}) + U8(0), grid, Rec("Filler", std::string(64, 'x'))), KXBSuccess);
  EXPECT_EQ(grid.GetNumFloatGrids(), 3);
  EXPECT_EQ(grid.GetFloatMultiGrid().GetNumGrids(), 3u);
  EXPECT_EQ(grid.GetIntMultiGrid().GetNumGrids(), 2u);
  // No filler is needed this time, as the multi-grids already hold more than one set. The reported
  // count falls to 1 while the 3 sets stay.
  ASSERT_EQ(ReadVellData(head + Bytes<std::int32_t>({1, 1}) + U8(0), grid), KXBSuccess);
  EXPECT_EQ(grid.GetNumFloatGrids(), 1);
  EXPECT_EQ(grid.GetFloatMultiGrid().GetNumGrids(), 3u);
}

TEST(VellGridRecords, VellGridDataStatuses) {
  const std::string head = U8(1) + U8(0x3F);
  // The offsets matter for the cuts below: marks at 0 and 1, the has-matrix byte at 2, the matrix
  // from 3, set counts from 39, the flags at 47, the cell from 48, point counts from 72, the space
  // group from 84 and the grid type from 88 to 91.
  const std::string full = head + U8(1) + Bytes(std::vector<float>(9, 1)) + Bytes<std::int32_t>({1, 1}) + U8(0) +
                           Bytes<float>({10, 10, 10, 90, 90, 90}) + Bytes<std::int32_t>({5, 5, 5, 1, 0});
  // Each cut falls inside or just before one field. Length 43 keeps the float set count but no int
  // set count, 47 ends right before the flags, 60 holds half of the cell, and 90 leaves 2 of the 4
  // grid type bytes. An absent single byte gives KXBEndOfFile, a short number KXBStreamFailed, and
  // a refused count KXBIncorrectSize.
  struct Case {
    const char* what;
    std::string payload;
    KXBReturn status;
  } cases[] = {
      {"whole", full, KXBSuccess},
      {"no has-matrix byte", head, KXBEndOfFile},
      {"float mark and the rest missing", U8(1), KXBEndOfFile},
      {"matrix cut", full.substr(0, 20), KXBStreamFailed},
      {"set count cut", full.substr(0, 43), KXBStreamFailed},
      {"no axis flags", full.substr(0, 47), KXBEndOfFile},
      {"cell cut", full.substr(0, 60), KXBStreamFailed},
      {"grid type cut", full.substr(0, 90), KXBStreamFailed},
      {"no float sets", head + U8(0) + Bytes<std::int32_t>({0, 1}) + U8(0), KXBIncorrectSize},
      {"negative int sets", head + U8(0) + Bytes<std::int32_t>({1, -1}) + U8(0), KXBIncorrectSize},
      {"sets the data cannot fill", head + U8(0) + Bytes<std::int32_t>({1000000, 1}) + U8(0), KXBIncorrectSize},
  };
  for (const Case& c : cases) {
    // A fresh grid for each case matters because whatever was read before a failure stays applied.
    KxVellGrid grid;
    KXBReturn status = KXBSuccess;
    const std::string warnings = Stderr([&] {
      status = ReadVellData(c.payload, grid);
    });
    EXPECT_EQ(status, c.status) << c.what;
    // A refused count must also be reported and leave the grid's count at 1; the status alone
    // would not show that.
    if (c.status == KXBIncorrectSize) {
      EXPECT_NE(warnings.find("value sets are more than the data after it can hold"), std::string::npos) << c.what;
      EXPECT_EQ(grid.GetNumFloatGrids(), 1) << c.what;
    }
  }
}

TEST(VellGridRecords, RoundTripsKeepEveryField) {
  const KxBinaryIOHandler& handler = Handler();
  // FullVell has a cell and a matrix, so this read takes the path where the stored matrix is set
  // again after SetUnitCell.
  const KxVellGrid vell = FullVell();
  KxVellGrid back;
  ASSERT_EQ(ReadRecord(WriteRecord(vell, handler), back, handler), KXBSuccess);
  ExpectSameVell(vell, back);
  EXPECT_EQ(back.GetData<float>("SIGMA"), 0.75f) << "the Vell grid's own data comes back as entries";

  // A default grid is written with zero point counts. Reading it back must skip the cell quietly,
  // hence the check that no warning appears.
  KxVellGrid plain;
  KxVellGrid plainBack;
  std::string warnings = Stderr([&] { EXPECT_EQ(ReadRecord(WriteRecord(plain, handler), plainBack, handler), KXBSuccess); });
  EXPECT_EQ(warnings, "");
  ExpectSameVell(plain, plainBack);

  // The first pass writes a skew grid with no generic data of its own, which needs the
  // placeholder, and the second one with an entry, which does not.
  for (bool ownData : {false, true}) {
    KxSkewGrid skew;
    *skew.GetImpl().grid = vell;
    if (ownData) skew.AddData<std::string>("origin", "handle");
    const std::string bytes = WriteRecord(skew, handler);
    EXPECT_EQ(bytes.find("kx_deleteme") != std::string::npos, !ownData) << "the placeholder only without data";
    KxSkewGrid skewBack;
    // The target already holds an entry under the placeholder's tag. ExpectSameSkew then shows
    // that the reader removes it in both passes, even when the record brought no placeholder.
    skewBack.AddData<int>("kx_deleteme", 5);
    ASSERT_EQ(ReadRecord(bytes, skewBack, handler), KXBSuccess);
    ExpectSameSkew(skew, skewBack);
  }

  KxScalarGrid scalar(3, 2, 2, 1, 2, 3, 0.5f, "scalar", nullptr);
  // The 3 x 2 x 2 grid has 12 values, running from 0 to 16.5.
  for (unsigned i = 0; i < scalar.GetSize(); ++i) scalar.GetValues()[i] = float(i) * 1.5f;
  scalar.SetGridType(4);
  // This entry travels inside the KxGrid<float> record, behind the placeholder, so the
  // generic-data comparison at the end proves that route.
  scalar.AddData<int>("charge", -2);
  const std::string bytes = WriteRecord(scalar, handler);
  EXPECT_NE(bytes.find("kx_deleteme"), std::string::npos) << "the placeholder always";
  KxScalarGrid scalarBack;
  ASSERT_EQ(ReadRecord(bytes, scalarBack, handler), KXBSuccess);
  ExpectSameGeometry(scalarBack, scalar);
  ExpectSameValues(scalarBack.GetValues(), scalar.GetValues(), scalar.GetSize());
  EXPECT_EQ(scalarBack.GetGridType(), 4);
  EXPECT_EQ(GenericData(scalarBack), GenericData(scalar));
}

TEST(VellGridRecords, CCP4MapsSurviveARoundTrip) {
  const KxBinaryIOHandler& handler = Handler();
  for (const char* path : kRealMaps) {
    KxPlatform::kxifstream file;
    ASSERT_TRUE(file.open(path)) << path;
    KxSkewGrid map;
    ASSERT_TRUE(KxReadGrid(file, map, 3)) << path;
    // The added entry means these skew grids are written with generic data of their own instead of
    // the placeholder.
    map.AddData<std::string>("source", path);
    KxSkewGrid back;
    ASSERT_EQ(ReadRecord(WriteRecord(map, handler), back, handler), KXBSuccess) << path;
    ExpectSameSkew(map, back);
    // The statistics and the unnormalisation reach the map written again.
    map.GetImpl().grid->SetData<bool>("kx_no_norm", true);
    // Both entries are set on the inner Vell grid, not on the skew grid, so they must pass through
    // the nested record and its "KxBase" reader to have an effect.
    map.GetImpl().grid->SetData<float>("SIGMA", 2.0f);
    KxSkewGrid normed;
    ASSERT_EQ(ReadRecord(WriteRecord(map, handler), normed, handler), KXBSuccess) << path;
    // Writing the original and the copy as map files and comparing the bytes shows that the
    // entries still influence the map writer after the round trip.
    KxPlatform::kxosstream a, b;
    ASSERT_TRUE(KxWriteGrid(a, map, 3));
    ASSERT_TRUE(KxWriteGrid(b, normed, 3));
    EXPECT_EQ(a.str(), b.str()) << path;
  }
}

// A scalar grid's payload in the opposite byte order: every number reversed, marks 0.
std::string SwappedScalar(unsigned char valueOrder, const std::vector<float>& values) {
  KxContainer placeholder;
  placeholder.SetData<int>("kx_deleteme", 1);
  // The leading record comes from the ordinary writer and stays in the host's order; the reversal
  // starts with the marks after it.
  const std::string head = WriteRecord<KxBase>(placeholder, Handler());
  // The nested record carries marks of its own, so its reader turns the dimensions 2, 1, 1 and the
  // spacing 0.25 round without help from the scalar grid reader.
  const std::string gridBase = U8(0) + U8(0) + U8(8) + Bytes<std::uint32_t>({2, 1, 1}, true) +
                               Bytes<float>({0, 0, 0, 0.25f}, true) + Len(0);
  // The value record holds bare floats with no mark beside them, which is why the scalar grid
  // reader has to reverse them afterwards.
  const std::string floatGrid =
      Rec("KxFloatGrid", Rec("KxGridBase", gridBase) + Rec("KxFloatGridData", Bytes(values, true)));
  return Rec("KxScalarGrid", head + U8(0) + U8(0) + U8(valueOrder) + Bytes<std::int32_t>({3}, true) + floatGrid);
}

TEST(VellGridRecords, OppositeByteOrderReadsBackEqual) {
  const KxBinaryIOHandler& handler = Handler();
  KxScalarGrid scalar;
  // With flag 1 the values are reversed at the end and come out as 1.5 and -2.
  ASSERT_EQ(ReadRecord(SwappedScalar(1, {1.5f, -2}), scalar, handler), KXBSuccess);
  EXPECT_EQ(scalar.GetGridType(), 3);
  EXPECT_EQ(scalar.GetXDim(), 2u);
  EXPECT_EQ(scalar.GetSpacing(), 0.25f);
  EXPECT_EQ(std::vector<float>(scalar.GetValues(), scalar.GetValues() + 2), (std::vector<float>{1.5f, -2}));
  KxScalarGrid unswapped;
  // The marks are still those of the opposite order, so the grid type is reversed as before and
  // only the values keep their stored bytes.
  ASSERT_EQ(ReadRecord(SwappedScalar(0, {1.5f, -2}), unswapped, handler), KXBSuccess);
  EXPECT_EQ(Bytes(std::vector<float>(unswapped.GetValues(), unswapped.GetValues() + 2)),
            Bytes<float>({1.5f, -2}, true))
      << "value-order flag 0 keeps the values as stored";

  // A Vell grid: its cell record and both value wrappers.
  const std::string gridBase = U8(0) + U8(0) + U8(0) + Bytes<std::uint32_t>({2, 1, 1}, true) +
                               Bytes<float>({0, 0, 0, 1}, true) + Len(0);
  // The integer mark has to be honoured before the set counts are judged: a reversed 1 taken as it
  // stands is 16777216, which the reader would refuse for want of data.
  const std::string data = U8(0) + U8(0) + U8(0) + Bytes<std::int32_t>({1, 1}, true) + U8(1) +
                           Bytes<float>({8, 8, 8, 90, 90, 90}, true) + Bytes<std::int32_t>({4, 4, 4, 96, 1}, true);
  // The leading zero is the wrapper's mark. It governs only the values, as the "KxGridBase" record
  // inside has its own.
  const std::string floats =
      U8(0) + Rec("KxFloatMultiGrid", Rec("KxGridBase", gridBase) +
                                          Rec("KxFloatMultiGridData", Bytes<float>({0.5f, 7}, true)));
  const std::string ints =
      U8(0) + Rec("KxIntMultiGrid", Rec("KxGridBase", gridBase) + Rec("KxIntMultiGridData", Bytes<int>({-3, 9}, true)));
  KxVellGrid vell;
  // Neither wrapper needs extra sets, since each multi-grid holds one; the dimensions arrive with
  // the nested "KxGridBase" records.
  ASSERT_EQ(ReadRecord(Rec("KxVellGrid", Rec("KxVellGridData", data) + Rec("KxVellGridFloatMultiGrid", floats) +
                                             Rec("KxVellGridIntMultiGrid", ints)),
                       vell, handler),
            KXBSuccess);
  EXPECT_EQ(vell.GetSpaceGroup(), 96);
  EXPECT_EQ(vell.GetAxisFlags(), 1u);
  float a, b, c, al, be, ga;
  vell.GetUnitCell(a, b, c, al, be, ga);
  EXPECT_EQ(a, 8.0f);
  EXPECT_EQ(ga, 90.0f);
  EXPECT_EQ(vell.GetXDim(), 2u);
  const float* f = vell.GetFloatMultiGrid().GetValues();
  const int* n = vell.GetIntMultiGrid().GetValues();
  EXPECT_EQ(std::vector<float>(f, f + 2), (std::vector<float>{0.5f, 7}));
  EXPECT_EQ(std::vector<int>(n, n + 2), (std::vector<int>{-3, 9}));
}

TEST(VellGridRecords, VellPayloadIsReadRecordByRecord) {
  const KxBinaryIOHandler& handler = Handler();
  const std::string head = U8(1) + U8(0x3F) + U8(0);
  // The two records differ in float set count and flag, 2 with flag 1 here against 1 with flag 4
  // below, so the result shows which reads took effect.
  const std::string first = Rec("KxVellGridData", head + Bytes<std::int32_t>({2, 1}) + U8(1));
  const std::string second = Rec("KxVellGridData", head + Bytes<std::int32_t>({1, 1}) + U8(4));
  KxVellGrid grid;
  // The flags 4, 1 and 4 combine to 5. The float count goes 1, 2, 1 and ends at 1, while the
  // multi-grid keeps 2 sets; the last record also supplies the bytes that the growth in the middle
  // one requires.
  ASSERT_EQ(ReadRecord(Rec("KxVellGrid", second + Rec("Unheard", "xyz") + first + second), grid, handler),
            KXBSuccess);
  EXPECT_EQ(grid.GetAxisFlags(), 5u);
  EXPECT_EQ(grid.GetNumFloatGrids(), 1);
  EXPECT_EQ(grid.GetFloatMultiGrid().GetNumGrids(), 2u);
  // The record with the unknown tag does not stop the walk and is kept on the grid as data.
  EXPECT_TRUE(grid.HasData("KxUnknownKXBData"));

  // Without the added "KxBase" reader the grid's generic data stays a kept record.
  KxBinaryIOHandler noBaseReader;
  noBaseReader.AddReader(KxVellGridReadFxn());
  noBaseReader.AddReader(KxVellGridDataReadFxn());
  noBaseReader.AddReader(KxVellGridFloatReadFxn());
  noBaseReader.AddReader(KxVellGridIntReadFxn());
  AddStandardGridRecords(noBaseReader);
  KxVellGrid withData;
  withData.SetData<float>("SIGMA", 1.25f);
  KxVellGrid kept;
  // The bytes come from the full handler and are read with the reduced one, so any difference
  // stems from the reader side.
  ASSERT_EQ(ReadRecord(WriteRecord(withData, handler), kept, noBaseReader), KXBSuccess);
  EXPECT_FALSE(kept.HasData("SIGMA"));
  EXPECT_TRUE(kept.HasData("KxUnknownKXBData"));
}

TEST(VellGridRecords, GridsAsGenericData) {
  const KxBinaryIOHandler& handler = Handler();
  KxContainer owner;
  KxVellGrid first = FullVell();
  KxVellGrid second;
  // The space group is what tells the second grid from a default one. Together with the full first
  // grid, it lets the checks below notice a swapped order.
  second.SetSpaceGroup(4);
  // Two grids under one tag show that repeated entries are all written and come back in order.
  owner.AddData<KxVellGrid>("maps", first);
  owner.AddData<KxVellGrid>("maps", second);
  KxSkewGrid skew;
  skew.AddData<int>("handle", 1);
  owner.AddData<KxSkewGrid>("skew", skew);
  KxScalarGrid scalar;
  scalar.SetGridType(2);
  owner.AddData<KxScalarGrid>("scalar", scalar);
  KxPlatform::kxosstream out;
  ASSERT_TRUE(KxWriteGenericDataKXB(out, owner, "", handler));
  const std::string payload = out.str();
  // The tags prove that each grid went out through its typed writer, not as some other kind of
  // entry.
  for (const char* tag : {"KxBaseKxVellGrid", "KxBaseKxSkewGrid", "KxBaseKxScalarGrid"})
    EXPECT_NE(payload.find(tag), std::string::npos) << tag;

  KxContainer back;
  KxPlatform::kxisstream in;
  in.open(payload);
  ASSERT_EQ(KxReadGenericDataKXB(in, back, payload.size(), handler), KXBSuccess);
  // An iterator is used because GetData gives a single value, while this tag has two. The caller
  // owns the iterator.
  std::unique_ptr<KxIterBase<KxBaseData>> it(back.GetDataIter("maps"));
  std::vector<const KxVellGrid*> maps;
  // The cast relies on the entries under this tag being Vell grids. The pointers lead into back,
  // which must outlive them.
  for (; it->IsValid(); it->Next()) maps.push_back(&static_cast<KxBaseDataT<KxVellGrid>&>(**it).GetValue());
  ASSERT_EQ(maps.size(), 2u);
  ExpectSameVell(first, *maps[0]);
  ExpectSameVell(second, *maps[1]);
  ExpectSameSkew(skew, back.GetData<KxSkewGrid>("skew"));
  EXPECT_EQ(back.GetData<KxScalarGrid>("scalar").GetGridType(), 2);

  // A payload ending right after the tag, written in its long form, stores a default grid.
  const std::string name = "bare";
  // The zero byte opens the long form, followed by the name's length and its 4 letters. No grid
  // record comes after the name, so nothing is applied to the new grid.
  const std::string entry = Rec("KxBaseKxVellGrid", U8(0) + Len(name.size()) + name);
  KxContainer bare;
  KxPlatform::kxisstream entryIn;
  entryIn.open(entry);
  ASSERT_EQ(KxBinaryReadRecord<KxBase>(entryIn, bare, handler), KXBSuccess);
  ASSERT_TRUE(bare.HasData("bare"));
  ExpectSameVell(KxVellGrid(), bare.GetData<KxVellGrid>("bare"));
}

TEST(VellGridRecords, RegistrationOrder) {
  KxBinaryIOHandler handler;
  EXPECT_TRUE(KxRegisterGridKXBFunctors(handler));
  // An entry is compared as tag and type together, because the tag alone does not tell what a
  // functor works on: "KxBase" is registered here for KxVellGrid.
  const std::uint64_t vell = KxTypeId<KxVellGrid>(), skew = KxTypeId<KxSkewGrid>();
  const std::uint64_t scalar = KxTypeId<KxScalarGrid>(), base = KxTypeId<KxBase>();
  const std::uint64_t gaussian = KxTypeId<KxGaussianBase>(), container = KxTypeId<KxGaussianContainerBase>();
  // Typed writers for generic data do not appear among these five; they are kept in the separate
  // list checked further down.
  EXPECT_EQ(KxListRegistered(handler.GetWriters()),
            (std::vector<KxRegistered>{{"KxVellGrid", vell}, {"KxSkewGrid", skew}, {"KxScalarGrid", scalar},
                                     {"KxGaussian", gaussian}, {"KxGaussianCont", container}}));
  EXPECT_EQ(KxListRegistered(handler.GetReaders()),
            (std::vector<KxRegistered>{{"KxVellGridFloatMultiGrid", vell},
                                     {"KxVellGridIntMultiGrid", vell},
                                     {"KxVellGrid", vell},
                                     {"KxVellGridData", vell},
                                     {"KxSkewGrid", skew},
                                     {"KxScalarGrid", scalar},
                                     {"KxGaussian", gaussian},
                                     {"KxGaussianCont", container},
                                     {"KxBaseKxScalarGrid", base},
                                     {"KxBaseKxSkewGrid", base},
                                     {"KxBaseKxVellGrid", base},
                                     {"KxBase", vell}}));
  EXPECT_EQ(KxListRegistered(handler.GetTypedWriters()),
            (std::vector<KxRegistered>{{"KxBaseKxScalarGrid", scalar},
                                     {"KxBaseKxSkewGrid", skew},
                                     {"KxBaseKxVellGrid", vell}}));

  // Every handler that runs the default initializers has them first.
  KxBinaryIOHandler fresh;
  KxBinaryIOHandler::RunDefaultInitializers(fresh);
  const std::vector<KxRegistered> readers = KxListRegistered(fresh.GetReaders());
  // The range below reaches 12 readers past the start, so a shorter list must end the test here.
  ASSERT_GE(readers.size(), 12u);
  // Only the leading 12 are compared, which leaves later initializers free to append readers.
  EXPECT_EQ(std::vector<KxRegistered>(readers.begin(), readers.begin() + 12), KxListRegistered(handler.GetReaders()));
}

}  // namespace vell_grid_records_test
}  // namespace KxSystem

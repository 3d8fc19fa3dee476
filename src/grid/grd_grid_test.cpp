#include "grid/grd_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "grid/grid_test_util.h"
#include "platform/memory_stream.h"

using namespace KxSystem;
using KxGridTest::Stderr;
using KxPlatform::kxisstream;
using KxPlatform::kxosstream;

namespace {

// A GRD byte stream put together word by word; reversed words are stored big-endian.
struct GrdBytes {
  std::string bytes;
  GrdBytes& State(std::uint32_t s) { return Raw(&s, false); }
  GrdBytes& Int(int v, bool reversed = false) { return Raw(&v, reversed); }
  GrdBytes& Float(float v, bool reversed = false) { return Raw(&v, reversed); }
  GrdBytes& Raw(const void* word, bool reversed) {
    char b[4];
    std::memcpy(b, word, 4);
    if (reversed) std::reverse(b, b + 4);
    bytes.append(b, 4);
    return *this;
  }
};

std::string WriteGrd(const KxVellGrid& g) {
  kxosstream out;
  EXPECT_TRUE(KxWriteGRDGrid(out, g));
  return out.str();
}

bool ReadGrd(const std::string& bytes, KxVellGrid& g, std::string* warnings = nullptr) {
  kxisstream in;
  if (!in.open(bytes.data(), bytes.size(), false)) return false;
  bool ok = false;
  const std::string text = Stderr([&] { ok = KxReadGRDGrid(in, g); });
  if (warnings) *warnings = text;
  return ok;
}

// Two float sets, one int set, a cell, space group 19, grid type 3, axis flag 4.
KxVellGrid FullGrid() {
  KxVellGrid g;
  EXPECT_TRUE(g.SetDimensions(3, 2, 2));
  EXPECT_TRUE(g.SetMid(1.5f, -2, 0.25f));
  g.SetTitle("abc");
  g.SetUnitCell(30, 20, 20, 80, 90, 100, 10, 10, 10);
  EXPECT_TRUE(g.SetNumFloatGrids(2));
  std::vector<float> set0(12), set1(12);
  std::vector<int> ints(12);
  for (int n = 0; n < 12; ++n) {
    set0[n] = n * 0.5f;
    set1[n] = -n - 0.125f;
    ints[n] = n * n;
  }
  EXPECT_TRUE(g.GetFloatMultiGrid().SetValues(0, set0.data(), 12));
  EXPECT_TRUE(g.GetFloatMultiGrid().SetValues(1, set1.data(), 12));
  EXPECT_TRUE(g.GetIntMultiGrid().SetValues(0, ints.data(), 12));
  g.SetSpaceGroup(19);
  g.SetGridType(3);
  g.SetAxisFlagC();
  return g;
}

template <class T>
std::vector<T> AllValues(const KxMultiGrid<T>& g) {
  return std::vector<T>(g.GetValues(), g.GetValues() + g.GetNumGrids() * g.GetSize());
}

}  // namespace

TEST(GrdGrid, RoundTripKeepsEveryField) {
  const KxVellGrid g = FullGrid();
  const std::string bytes = WriteGrd(g);
  // The title block: three characters, blanks to 78, two zero bytes.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\1\0\0\0", 4));
  EXPECT_EQ(bytes.substr(4, 80), "abc" + std::string(75, ' ') + std::string(2, '\0'));

  KxVellGrid back;
  back.SetTitle("old");
  ASSERT_TRUE(ReadGrd(bytes, back));
  EXPECT_EQ(back.GetTitle(), "abc");
  EXPECT_EQ(back.GetXDim() * 100 + back.GetYDim() * 10 + back.GetZDim(), 322u);
  float x, y, z;
  EXPECT_TRUE(back.GetMid(x, y, z));
  EXPECT_EQ(x, 1.5f);
  EXPECT_EQ(y, -2.0f);
  EXPECT_EQ(z, 0.25f);
  EXPECT_EQ(back.GetSpacing(), g.GetSpacing());
  EXPECT_EQ(back.GetAxisFlags(), 4u);
  EXPECT_EQ(back.GetNumFloatGrids(), 2);
  EXPECT_EQ(back.GetNumIntGrids(), 1);
  EXPECT_EQ(AllValues(back.GetFloatMultiGrid()), AllValues(g.GetFloatMultiGrid()));
  EXPECT_EQ(AllValues(back.GetIntMultiGrid()), AllValues(g.GetIntMultiGrid()));
  float m[9], n[9];
  ASSERT_TRUE(back.GetCellMatrix(m));
  ASSERT_TRUE(g.GetCellMatrix(n));
  EXPECT_EQ(std::vector<float>(m, m + 9), std::vector<float>(n, n + 9));
  float cell[6];
  back.GetUnitCell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
  EXPECT_EQ(std::vector<float>(cell, cell + 6), (std::vector<float>{30, 20, 20, 80, 90, 100}));
  int na, nb, nc;
  EXPECT_TRUE(back.GetCellCounts(na, nb, nc));
  EXPECT_EQ(nc, 10);
  EXPECT_EQ(back.GetSpaceGroup(), 19);
  EXPECT_EQ(back.GetGridType(), 3);
  EXPECT_EQ(WriteGrd(back), bytes);

  // A one-point grid has no value fields; a negative count keeps its axis flag all the same.
  KxVellGrid point;
  point.SetAxisFlagA();
  const std::string small = WriteGrd(point);
  EXPECT_EQ(small.substr(24, 4), std::string("\xff\xff\xff\xff", 4));  // x count -1
  EXPECT_EQ(small.substr(44, 12), std::string(12, '\0'));             // states of fields 9 to 11
  KxVellGrid pointBack;
  ASSERT_TRUE(ReadGrd(small, pointBack));
  EXPECT_EQ(pointBack.GetAxisFlags(), 1u);
  EXPECT_EQ(pointBack.GetSize(), 1u);
}

TEST(GrdGrid, OptionalTailAndDamagedStreams) {
  const std::string bytes = WriteGrd(FullGrid());
  const size_t tail = 6 * 4 + 3 * 4 + 4 + 4;
  struct Case {
    size_t cut;
    bool ok;
  };
  for (const Case& c : {Case{tail, true}, Case{tail - 24, false}, Case{8, false}, Case{4, false},
                        Case{bytes.size() - 4, false}, Case{bytes.size() - 100, false}}) {
    KxVellGrid g;
    EXPECT_EQ(ReadGrd(bytes.substr(0, bytes.size() - c.cut), g), c.ok) << c.cut;
    if (c.ok) {
      EXPECT_EQ(g.GetSpaceGroup(), 0);
      EXPECT_EQ(g.GetGridType(), 0);
      int na, nb, nc;
      EXPECT_FALSE(g.GetCellCounts(na, nb, nc));
      EXPECT_EQ(g.GetFloatMultiGrid().GetGrid(1)->GetValues()[11], -11.125f);
    }
  }

  std::string warnings;
  KxVellGrid g;
  EXPECT_FALSE(ReadGrd(GrdBytes().State(3).bytes + "rest", g, &warnings));
  EXPECT_EQ(warnings, "Warning: Corrupt state read from GRD file: 3\n");

  const auto counted = [](int x, int y, int z) {
    return GrdBytes().State(0).State(0).State(0).State(0).State(0).State(1).Int(x).State(1).Int(y).State(1).Int(z).State(1);
  };
  EXPECT_FALSE(ReadGrd(counted(2, 0, 2).Float(1).bytes, g, &warnings));
  EXPECT_EQ(warnings, "Warning: Attempting to read a grid with bad dimensions: 2 x 0 x 2\n");
  // Counts the stream cannot back fail without storage being made for them.
  EXPECT_FALSE(ReadGrd(counted(1000, 1000, 1000).Float(1).Float(2).bytes, g, &warnings));
  EXPECT_EQ(warnings, "");
  EXPECT_EQ(g.GetSize(), 1u);
  const std::string sets = counted(1, 1, 1).bytes.substr(0, 4 * 12) + GrdBytes().State(0).State(0).State(0).bytes;
  EXPECT_FALSE(ReadGrd(sets + GrdBytes().State(1).Int(1000000000).State(1).Int(1).Float(1).bytes, g));
  EXPECT_EQ(g.GetFloatMultiGrid().GetNumGrids(), 1u);
  EXPECT_FALSE(ReadGrd(sets + GrdBytes().State(1).Int(0).State(1).Int(1).bytes, g));
  EXPECT_TRUE(ReadGrd(sets + GrdBytes().State(1).Int(2).State(1).Int(1).Float(7).bytes, g));
  EXPECT_EQ(g.GetFloatMultiGrid().GetGrid(1)->GetValues()[0], 7.0f);

  // An int set without a float set: both grids take its counts, so the stream written from the
  // grid states the size of the int set it holds.
  const std::string intsOnly = GrdBytes().State(0).State(0).State(0).State(0).State(0).State(1).Int(2).State(1).Int(1)
                                   .State(1).Int(1).State(0).State(1).Int(5).Int(6).State(0)
                                   .State(1).Int(1).State(1).Int(1).bytes;
  ASSERT_TRUE(ReadGrd(intsOnly, g));
  EXPECT_EQ(g.GetXDim(), 2u);
  KxVellGrid again;
  ASSERT_TRUE(ReadGrd(WriteGrd(g), again));
  EXPECT_EQ(again.GetIntMultiGrid().GetValues()[1], 6);
}

TEST(GrdGrid, StateTwoOnTheXMidReversesLaterNumbers) {
  const std::string bytes = GrdBytes()
                                .State(0)
                                .State(2)
                                .Float(1.5f, true)
                                .State(0)
                                .State(1)
                                .Float(-3.0f, true)
                                .State(1)
                                .Float(0.25f, true)
                                .State(1)
                                .Int(-2, true)
                                .State(1)
                                .Int(1, true)
                                .State(1)
                                .Int(1, true)
                                .State(1)
                                .Float(10.0f, true)
                                .Float(20.0f, true)
                                .State(0)
                                .State(0)
                                .State(1)
                                .Int(1, true)
                                .State(1)
                                .Int(1, true)
                                .bytes;
  KxVellGrid g;
  ASSERT_TRUE(ReadGrd(bytes, g));
  EXPECT_EQ(g.GetXMid(), 1.5f);
  EXPECT_EQ(g.GetZMid(), -3.0f);
  EXPECT_EQ(g.GetSpacing(), 0.25f);
  EXPECT_EQ(g.GetXDim(), 2u);
  EXPECT_EQ(g.GetAxisFlags(), 1u);
  EXPECT_EQ(g.GetValues()[1], 20.0f);
  float x, y, z;
  EXPECT_FALSE(g.GetMid(x, y, z));  // no y mid given
}

// A 2 x 1 x 1 stream with a mid point and a spacing: float set 0 with the given values (absent
// for null), int set 0 (7, -8) when asked, further int sets of the int grid's size, and the cell
// tail as the writer writes it for a grid without a cell.
std::string TwoPointGrd(const float* floats, bool ints, int intSets, bool tail) {
  GrdBytes b;
  b.State(0).State(1).Float(1).State(1).Float(2).State(1).Float(3).State(1).Float(0.5f);
  b.State(1).Int(2).State(1).Int(1).State(1).Int(1);
  b.State(floats != nullptr);
  if (floats) b.Float(floats[0]).Float(floats[1]);
  b.State(ints);
  if (ints) b.Int(7).Int(-8);
  b.State(0).State(1).Int(1).State(1).Int(intSets);
  for (int s = 1; s < intSets; ++s)
    for (int n = 0; n < (ints ? 2 : 1); ++n) b.Int(100 * s + n);
  if (tail)
    for (int w = 0; w < 11; ++w) b.Int(0);
  return b.bytes;
}

TEST(GrdGrid, ValueSetsComeBackAsTheStreamHoldsThem) {
  const float values[2] = {1.5f, -2.5f}, zeros[2] = {0, 0};
  struct Case {
    const char* name;
    bool floats, ints;
    int intSets;
    bool tail;
  } cases[] = {
      // Came back with an int set of zeros it never had: 96 bytes in, 148 out.
      {"float set, no tail", true, false, 1, false},
      {"float set", true, false, 1, true},
      {"float set, two one-point int sets", true, false, 2, true},
      {"both sets", true, true, 1, true},
      {"both sets, two int sets", true, true, 2, true},
      // The counts stated are the float grid's, so it comes back with a float set of zeros.
      {"int set", false, true, 1, true},
      {"int set, two int sets", false, true, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = TwoPointGrd(c.floats ? values : nullptr, c.ints, c.intSets, c.tail);
    KxVellGrid g;
    ASSERT_TRUE(ReadGrd(bytes, g));
    EXPECT_EQ(g.GetXDim(), 2u);
    EXPECT_EQ(g.HasIntValues(), c.ints);
    EXPECT_EQ(g.GetNumIntGrids(), c.intSets);
    if (c.floats) {
      EXPECT_EQ(AllValues(g.GetFloatMultiGrid()), std::vector<float>(values, values + 2));
    }
    const std::string written = WriteGrd(g);
    EXPECT_EQ(written, TwoPointGrd(c.floats ? values : zeros, c.ints, c.intSets, true));
    if (!c.tail) {
      EXPECT_EQ(bytes.size(), 96u);
      EXPECT_EQ(written.size(), 140u);  // the cell tail, no int set
    }
    KxVellGrid again;
    ASSERT_TRUE(ReadGrd(written, again));
    EXPECT_EQ(AllValues(again.GetIntMultiGrid()), AllValues(g.GetIntMultiGrid()));
  }
}

// The float and int multi-grids of a Vell grid can hold counts of their own (a KXB record gives
// each its own geometry); a GRD stream states one set of counts. Each written stream must read
// back to the sets it was written from; one the format cannot hold is refused unwritten.
TEST(GrdGrid, FloatAndIntSetsComeBackOrAreRefused) {
  struct Case {
    const char* name;
    unsigned floatDims[3], intDims[3];
    int floatSets, intSets;
    const char* warning;  // null: written
  } cases[] = {
      {"one lattice", {3, 2, 2}, {3, 2, 2}, 2, 2, nullptr},
      {"int sets beside a one-point float grid", {1, 1, 1}, {2, 3, 1}, 1, 2, nullptr},
      {"int sets beside one-point float sets", {1, 1, 1}, {2, 3, 1}, 3, 1, nullptr},
      {"float sets beside one-point int sets", {4, 3, 2}, {1, 1, 1}, 2, 3, nullptr},
      {"int sets of a lattice of their own", {4, 4, 4}, {2, 2, 2}, 1, 1,
       "Warning: KxWriteGRDGrid: int sets of 2 x 2 x 2 points beside float sets of 4 x 4 x 4; a GRD stream "
       "holds one lattice\n"},
      {"same point count, other counts", {4, 1, 1}, {2, 2, 1}, 1, 1,
       "Warning: KxWriteGRDGrid: int sets of 2 x 2 x 1 points beside float sets of 4 x 1 x 1; a GRD stream "
       "holds one lattice\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KxVellGrid g;
    KxMultiGrid<float>& floats = g.GetFloatMultiGrid();
    KxMultiGrid<int>& ints = g.GetIntMultiGrid();
    ASSERT_TRUE(floats.SetDimensions(c.floatDims[0], c.floatDims[1], c.floatDims[2]));
    ASSERT_TRUE(ints.SetDimensions(c.intDims[0], c.intDims[1], c.intDims[2]));
    ASSERT_TRUE(g.SetNumFloatGrids(unsigned(c.floatSets)));
    ASSERT_TRUE(g.SetNumIntGrids(unsigned(c.intSets)));
    for (unsigned s = 0; s < floats.GetNumGrids(); ++s) {
      std::vector<float> v(floats.GetSize());
      for (size_t n = 0; n < v.size(); ++n) v[n] = float(n) + 0.25f + 100.0f * float(s);
      ASSERT_TRUE(floats.SetValues(s, v.data(), floats.GetSize()));
    }
    for (unsigned s = 0; s < ints.GetNumGrids(); ++s) {
      std::vector<int> v(ints.GetSize());
      for (size_t n = 0; n < v.size(); ++n) v[n] = -int(n) - 1000 * int(s);
      ASSERT_TRUE(ints.SetValues(s, v.data(), ints.GetSize()));
    }

    kxosstream out;
    bool ok = false;
    const std::string warnings = Stderr([&] { ok = KxWriteGRDGrid(out, g); });
    if (c.warning) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(warnings, c.warning);
      EXPECT_EQ(out.str(), "");
      continue;
    }
    ASSERT_TRUE(ok);
    EXPECT_EQ(warnings, "");
    KxVellGrid back;
    ASSERT_TRUE(ReadGrd(out.str(), back));
    EXPECT_EQ(back.GetNumFloatGrids(), c.floatSets);
    EXPECT_EQ(back.GetNumIntGrids(), c.intSets);
    EXPECT_EQ(back.HasIntValues(), g.HasIntValues());
    EXPECT_EQ(AllValues(back.GetIntMultiGrid()), AllValues(ints));
    if (g.HasFloatValues()) {
      EXPECT_EQ(AllValues(back.GetFloatMultiGrid()), AllValues(floats));
    } else {
      // The lattice is the int sets'; one-point float sets come back as zeros on it.
      EXPECT_EQ(back.GetSize(), ints.GetSize());
      EXPECT_EQ(AllValues(back.GetFloatMultiGrid()), std::vector<float>(size_t(c.floatSets) * ints.GetSize(), 0.0f));
    }
    // What was read back writes the same stream again.
    const std::string again = WriteGrd(back);
    KxVellGrid third;
    ASSERT_TRUE(ReadGrd(again, third));
    EXPECT_EQ(WriteGrd(third), again);
  }
}

/*
 * Checks the records of Gaussians and their containers against bytes built by hand as well as by
 * round trip, so that a mistake shared by writer and reader still shows. Sample gives an object
 * and SampleCells the bytes it should become. The status cases then alter a kind byte, cut the
 * bytes or overstate a length, and compare both the status and what the target holds afterwards.
 */
#include "kxb/gaussian_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "grid/gaussian.h"
#include "kxb/gaussian_test_container.h"
#include "kxb/grid_records_test_util.h"
#include "kxb/vell_grid_records.h"
#include "system/container.h"

namespace KxSystem {
namespace gaussian_records_test {

using namespace kxb_test;

std::string U8(unsigned char b) { return std::string(1, static_cast<char>(b)); }

// The kind byte only announces an order, while swap really reverses the value bytes. A reversed
// float that should read back correctly needs both, such as kind 0x81 with swap true.
template <class T>
std::string Cell(T value, unsigned char kind = 1, bool swap = false) {
  return U8(kind) + Bytes<T>({value}, swap);
}

const KxBinaryIOHandler& Handler() { return GridKXBHandler(); }

// The shift moves the first parameter and the centre's y, so Gaussians made with 0, 1 and 2 differ
// and a wrong order in a container shows. At 0 the values have to match SampleCells.
KxGaussian Sample(float shift) {
  KxGaussian g;
  g.SetFirstParameter(1.5f + shift);
  g.SetSecondParameter(-0.25f);
  g.SetIntParameter(-7);
  g.SetCenterX(10);
  g.SetCenterY(20 + shift);
  g.SetCenterZ(-30);
  return g;
}

// The six cells of Sample(0), with the kinds and the byte order given.
std::string SampleCells(unsigned char floatKind = 1, unsigned char intKind = 1, bool swap = false) {
  return Cell(1.5f, floatKind, swap) + Cell(-0.25f, floatKind, swap) + Cell<std::int32_t>(-7, intKind, swap) +
         Cell(10.0f, floatKind, swap) + Cell(20.0f, floatKind, swap) + Cell(-30.0f, floatKind, swap);
}

void ExpectSameGaussian(const KxGaussianBase& a, const KxGaussianBase& b) {
  EXPECT_EQ(a.GetFirstParameter(), b.GetFirstParameter());
  EXPECT_EQ(a.GetSecondParameter(), b.GetSecondParameter());
  EXPECT_EQ(a.GetIntParameter(), b.GetIntParameter());
  EXPECT_EQ(a.GetCenterX(), b.GetCenterX());
  EXPECT_EQ(a.GetCenterY(), b.GetCenterY());
  EXPECT_EQ(a.GetCenterZ(), b.GetCenterZ());
  EXPECT_EQ(GenericData(a), GenericData(b));
}

// Six cells of 5 bytes make the 30, and without generic data the record ends there. For the tagged
// Gaussian the expected tail comes from a separate KxContainer with the same entry, so the tail
// may depend only on the data, not on the type holding it.
TEST(GaussianRecords, ThirtyBytePayloadAndItsGenericData) {
  const KxBinaryIOHandler& handler = Handler();
  const KxGaussian plain = Sample(0);
  const std::string cells = SampleCells();
  ASSERT_EQ(cells.size(), 30u);
  EXPECT_EQ(WriteRecord<KxGaussianBase>(plain, handler), Rec("KxGaussian", cells));

  KxGaussian tagged = Sample(0);
  tagged.AddData<std::string>("label", "site");
  KxContainer data;
  data.AddData<std::string>("label", "site");
  const std::string bytes = WriteRecord<KxGaussianBase>(tagged, handler);
  EXPECT_EQ(bytes, Rec("KxGaussian", cells + WriteRecord<KxBase>(data, handler)));
  KxGaussian back;
  KxGaussianBase& target = back;
  ASSERT_EQ(ReadRecord(bytes, target, handler), KXBSuccess);
  ExpectSameGaussian(back, tagged);
}

// Under the mask 0x1F the kinds 0x81, 0x41 and 0x21 all give 1. The first two also ask for a swap,
// matched here by reversed bytes; 0x21 sets neither order bit.
TEST(GaussianRecords, KindBytesGiveTheByteOrder) {
  const KxBinaryIOHandler& handler = Handler();
  struct Case {
    const char* what;
    std::string cells;
  } cases[] = {
      {"as written", SampleCells()},
      {"opposite order", SampleCells(0x81, 0x41, true)},
      {"bit 0x20 ignored", SampleCells(0x21, 0x21)},
  };
  for (const Case& c : cases) {
    KxGaussian g;
    KxGaussianBase& target = g;
    ASSERT_EQ(ReadRecord(Rec("KxGaussian", c.cells), target, handler), KXBSuccess) << c.what;
    ExpectSameGaussian(g, Sample(0));
  }
}

TEST(GaussianRecords, GaussianStatusesLeaveItUnchanged) {
  const KxBinaryIOHandler& handler = Handler();
  const std::string cells = SampleCells();
  std::string kindTwo = cells;
  // Two 5-byte cells precede the integer cell, so index 10 is its kind byte.
  kindTwo[10] = 2;
  // With 5-byte cells, 25 bytes stop just before the last kind byte, and 28 keep that byte and two
  // of its four value bytes. A length of 31 over 30 bytes fails before a cell is parsed. In the
  // last case all six cells parse, and the record after them claims 9 bytes where 2 remain.
  struct Case {
    const char* what;
    std::string record;
    KXBReturn status;
  } cases[] = {
      {"kind 2 in the integer cell", Rec("KxGaussian", kindTwo), KXBCheckFailed},
      {"kind byte missing", Rec("KxGaussian", cells.substr(0, 25)), KXBIncorrectSize},
      {"value cut", Rec("KxGaussian", cells.substr(0, 28)), KXBIncorrectSize},
      {"payload beyond the input", Tag("KxGaussian") + Len(31) + cells, KXBIncorrectSize},
      {"generic data cut", Rec("KxGaussian", cells + Tag("KxBase") + Len(9) + "ab"), KXBIncorrectSize},
  };
  for (const Case& c : cases) {
    KxGaussian g;
    KxGaussianBase& target = g;
    EXPECT_EQ(ReadRecord(c.record, target, handler), c.status) << c.what;
    // This matters most for the last case, whose six cells were good and still must not have been
    // applied.
    ExpectSameGaussian(g, KxGaussian());
  }
}

// Each Gaussian has its own index and the container its own set, so data that lands on the wrong
// object shows.
TEST(GaussianRecords, ContainerRoundTripAndEmptyContainer) {
  const KxBinaryIOHandler& handler = Handler();
  GaussianList list;
  for (int i = 0; i < 3; ++i) {
    KxGaussian g = Sample(float(i));
    g.AddData<int>("index", i);
    list.AddGaussian(g);
  }
  list.AddData<std::string>("set", "pharmacophore");
  GaussianList back;
  KxGaussianContainerBase& target = back;
  ASSERT_EQ(ReadRecord(WriteRecord<KxGaussianContainerBase>(list, handler), target, handler), KXBSuccess);
  ASSERT_EQ(back.GetNumGaussians(), 3u);
  for (unsigned i = 0; i < 3; ++i) ExpectSameGaussian(back.At(i), list.At(i));
  EXPECT_EQ(GenericData(back), GenericData(list));

  GaussianList empty;
  empty.AddData<int>("n", 0);
  KxContainer data;
  data.AddData<int>("n", 0);
  const std::string bytes = WriteRecord<KxGaussianContainerBase>(empty, handler);
  EXPECT_EQ(bytes, Rec("KxGaussianCont", Cell<std::uint32_t>(0) + WriteRecord<KxBase>(data, handler)));
  GaussianList emptyBack;
  KxGaussianContainerBase& emptyTarget = emptyBack;
  ASSERT_EQ(ReadRecord(bytes, emptyTarget, handler), KXBSuccess);
  EXPECT_EQ(emptyBack.GetNumGaussians(), 0u);
  EXPECT_EQ(emptyBack.GetData<int>("n"), 0);
  EXPECT_TRUE(emptyBack.HasData("n"));
}

TEST(GaussianRecords, ContainerStatuses) {
  const KxBinaryIOHandler& handler = Handler();
  const std::string one = Rec("KxGaussian", SampleCells());
  std::string damaged = SampleCells();
  damaged[0] = 3;
  // In the 0x80 case the count 2, stored reversed and not swapped back, reads as 0x02000000, or
  // 33554432. Two records are added, and the search for a third finds no tag.
  struct Case {
    const char* what;
    std::string payload;
    KXBReturn status;
    unsigned kept;
  } cases[] = {
      {"third damaged", Cell<std::uint32_t>(3) + one + one + Rec("KxGaussian", damaged), KXBCheckFailed, 2},
      {"count swapped by 0x40", U8(0x41) + Bytes<std::uint32_t>({2}, true) + one + one, KXBSuccess, 2},
      {"0x80 does not swap the count", U8(0x81) + Bytes<std::uint32_t>({2}, true) + one + one, KXBReadTagFailed, 2},
      {"kind missing", "", KXBCheckFailed, 0},
      {"kind wrong", Cell<std::uint32_t>(1, 4) + one, KXBCheckFailed, 0},
      {"count cut", U8(1) + "ab", KXBCheckFailed, 0},
  };
  for (const Case& c : cases) {
    GaussianList list;
    KxGaussianContainerBase& target = list;
    // An empty payload reaches the reader only when it is called directly.
    KxPlatform::kxisstream nothing;
    const KXBReturn status = c.payload.empty() ? KxGaussianContainerReadFxn().Read(nothing, target, 0, handler)
                                               : ReadRecord(Rec("KxGaussianCont", c.payload), target, handler);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(list.GetNumGaussians(), c.kept) << c.what;
  }
}

}  // namespace gaussian_records_test
}  // namespace KxSystem

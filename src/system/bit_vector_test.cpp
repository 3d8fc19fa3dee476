/*
 * Checks the bit vector's text form in both directions, its growth and truncation, scans,
 * comparison, copying and size limit. The helpers build a vector from a list of indices and turn
 * one back into a set or a string, so most expectations are plain literals. Sizes are picked
 * around 32, where storage moves between the inline word and the heap, and around later word
 * boundaries.
 */
#include "system/bit_vector.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace KxSystem {
namespace {

// Collects the set bits by scanning upward; FirstBit and NextBit both return -1 when nothing is
// left, which ends the loop, so a vector without set bits gives an empty set.
std::set<int> SetBits(const KxBitVector& bv) {
  std::set<int> bits;
  for (int i = bv.FirstBit(); i >= 0; i = bv.NextBit(static_cast<unsigned>(i))) bits.insert(i);
  return bits;
}

// Indices in on must stay below size: SetBitOn grows the vector for a larger one, and the result
// would no longer have the size asked for.
KxBitVector Make(unsigned size, std::initializer_list<unsigned> on) {
  KxBitVector bv(size);
  for (unsigned i : on) bv.SetBitOn(i);
  return bv;
}

std::string Text(const KxBitVector& bv) {
  // Starts out non-empty so that a ToText that appended instead of replacing would fail every
  // case.
  std::string s = "garbage";
  bv.ToText(s);
  return s;
}

TEST(BitVector, WritesText) {
  const struct {
    unsigned size;
    std::initializer_list<unsigned> on;
    const char* text;
  } cases[] = {
      {0, {}, "J"},
      {5, {0, 4}, "11I"},
      {5, {3}, "80I"},
      {6, {0, 5}, "12H"},
      {7, {6}, "04G"},
      {8, {0, 1, 2, 3, 4, 5, 6, 7}, "FFJ"},
      {40, {0, 39}, "1000000008J"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(Make(c.size, c.on)), c.text) << c.text;
}

// Closing letter L drops two bits as H does but also inverts: 1E holds bits 0, 5, 6 and 7, cut to
// 6 bits that is {0, 5}, and L yields {1, 2, 3, 4}. Without a closing letter the digits run the
// other way, so the E ending 0000F87E supplies bits 1 to 3.
TEST(BitVector, ReadsText) {
  const struct {
    const char* text;
    unsigned size;
    std::set<int> on;
  } cases[] = {
      {"J", 0, {}},
      {"N", 0, {}},
      {"FFJ", 8, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"FFN", 8, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"FF", 8, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"1EH", 6, {0, 5}},
      {"1EL", 6, {1, 2, 3, 4}},
      {"F\nFJ", 8, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"0000F87E", 32, {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15}},
      {"11I", 5, {0, 4}},
      {"ffJ", 8, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"1 x2J", 8, {0, 5}},   // non-digits take no group
      {"21", 8, {0, 5}},      // plain number, least significant digit last
      {"100000000000J", 48, {0}},
      {"000000000001", 48, {0}},
  };
  for (const auto& c : cases) {
    KxBitVector bv;
    EXPECT_TRUE(bv.FromText(std::string(c.text))) << c.text;
    EXPECT_EQ(bv.GetSize(), c.size) << c.text;
    EXPECT_EQ(SetBits(bv), c.on) << c.text;
  }
}

TEST(BitVector, TextEdgeCases) {
  KxBitVector bv = Make(12, {3});
  EXPECT_TRUE(bv.FromText(std::string()));  // empty text leaves the vector alone
  EXPECT_EQ(bv, Make(12, {3}));

  EXPECT_FALSE(bv.FromText(std::string("G")));  // fewer bits than the closing letter removes
  EXPECT_EQ(bv.GetSize(), 0u);
  EXPECT_EQ(bv.CountBits(), 0);
  // A failed read still changes the vector: here it is left with 8 cleared bits.
  EXPECT_FALSE(bv.FromText(std::string("xxG")));
  EXPECT_EQ(bv.GetSize(), 8u);
  EXPECT_EQ(bv.CountBits(), 0);

  KxBitVector mask;
  mask.FromText("0000F87E");
  // Written back, the same bits come out with the digit groups reversed, since the closed form
  // puts the lowest group first.
  EXPECT_EQ(Text(mask), "E78F0000J");
  // A null pointer leaves the vector as it was.
  mask.FromText(nullptr);
  EXPECT_EQ(mask.GetSize(), 32u);
}

TEST(BitVector, RoundTripsAcrossWordBoundaries) {
  for (unsigned size : {0u, 1u, 31u, 32u, 33u, 63u, 64u, 65u, 130u}) {
    KxBitVector bv(size);
    for (unsigned i = 0; i < size; i += 3) bv.SetBitOn(i);
    // The top bit is set so that a reader losing the last, partly filled group would be caught.
    if (size) bv.SetBitOn(size - 1);
    // Begins at an unrelated size, so the read has to set the size as well as the bits.
    KxBitVector back(7);
    ASSERT_TRUE(back.FromText(Text(bv))) << size;
    EXPECT_EQ(back, bv) << size;

    std::vector<bool> bits;
    KxBitVectorToWords(bits, bv);
    ASSERT_EQ(bits.size(), size);
    std::string wrapped;
    KxEncodeBitText(wrapped, bits, 5);
    // A break may come only after exactly five characters, and no line may reach a sixth.
    for (std::size_t p = 0, line = 0; p < wrapped.size(); ++p) {
      if (wrapped[p] == '\n') {
        EXPECT_EQ(line, 5u);
        line = 0;
      } else {
        EXPECT_LT(++line, 6u);
      }
    }
    ASSERT_TRUE(back.FromText(wrapped));
    EXPECT_EQ(back, bv) << size;
  }
}

TEST(BitVector, ResizeKeepsLowBitsAndClearsHighOnes) {
  KxBitVector bv(100);
  bv.SetRangeOn(0, 99);
  EXPECT_EQ(bv.CountBits(), 100);
  // 40 bits end inside the second word, so its upper 24 bits must be cleared, not just left out of
  // the size.
  bv.SetSize(40);
  EXPECT_EQ(bv.CountBits(), 40);
  bv.SetSize(100);  // bits 40 to 99 come back cleared
  EXPECT_EQ(bv.CountBits(), 40);
  bv.SetSize(20);  // back into the inline word
  EXPECT_EQ(bv.CountBits(), 20);
  bv.SetSize(70);
  EXPECT_EQ(bv.CountBits(), 20);
  EXPECT_FALSE(bv.IsBitOn(20));
  EXPECT_TRUE(bv.IsBitOn(19));
  bv.SetSize(0);
  EXPECT_EQ(bv.CountBits(), 0);
  EXPECT_EQ(bv.FirstBit(), -1);
}

TEST(BitVector, SingleBitsAndRuns) {
  KxBitVector bv;
  EXPECT_EQ(bv.GetSize(), 32u);
  EXPECT_EQ(bv.CountBits(), 0);
  EXPECT_FALSE(bv.IsBitOn(500));
  bv.SetBitOn(900);  // grows to index + 1
  EXPECT_EQ(bv.GetSize(), 901u);
  EXPECT_TRUE(bv.IsBitOn(900));
  bv.SetBitOff(1000);
  EXPECT_EQ(bv.GetSize(), 1001u);
  EXPECT_EQ(bv.CountBits(), 1);
  bv.SetBitOff(900);
  EXPECT_EQ(bv.CountBits(), 0);

  KxBitVector elements(118);
  // The last index is inclusive, so 118 is one past the end of 118 bits and grows the vector to
  // 119.
  elements.SetRangeOn(0, 118);
  EXPECT_EQ(elements.GetSize(), 119u);
  EXPECT_EQ(elements.CountBits(), 119);
  KxBitVector run(200);
  // Covers 97 - 30 + 1 = 68 bits, with partial words at both ends and whole words between.
  run.SetRangeOn(30, 97);
  EXPECT_EQ(run.CountBits(), 68);
  EXPECT_EQ(run.FirstBit(), 30);
  EXPECT_FALSE(run.IsBitOn(98));
  run.ClearBits();
  EXPECT_EQ(run.GetSize(), 200u);
  EXPECT_EQ(run.CountBits(), 0);
}

TEST(BitVector, ScanCountCompare) {
  KxBitVector bv = Make(40, {0, 39});
  EXPECT_EQ(bv.CountBits(), 2);
  EXPECT_EQ(SetBits(bv), (std::set<int>{0, 39}));
  EXPECT_EQ(bv.NextBit(39), -1);
  EXPECT_EQ(bv.NextBit(40), -1);
  EXPECT_EQ(bv.NextBit(4000), -1);
  EXPECT_EQ(bv.NextBit(0), 39);
  EXPECT_EQ(KxBitVector(10).FirstBit(), -1);
  EXPECT_EQ(Make(32, {31}).NextBit(30), 31);

  // Both have no bit set; the size alone makes them differ.
  EXPECT_NE(KxBitVector(10), KxBitVector(11));
  EXPECT_EQ(KxBitVector(50), KxBitVector(50));
  EXPECT_NE(Make(50, {45}), KxBitVector(50));
}

TEST(BitVector, CopiesOwnTheirStorage) {
  // 100 bits live on the heap, so a copy sharing the pointer would show the cleared bit 99 in a.
  KxBitVector a = Make(100, {1, 99});
  KxBitVector b(a);
  b.SetBitOff(99);
  EXPECT_TRUE(a.IsBitOn(99));
  KxBitVector c(5);
  c = a;
  EXPECT_EQ(c, a);
  c = c;  // self-assignment keeps the bits
  EXPECT_EQ(c, a);
  KxBitVector d(std::move(c));
  EXPECT_EQ(d, a);
  // Move assignment from an inline vector into one that holds heap storage.
  a = Make(3, {2});
  EXPECT_EQ(a.GetSize(), 3u);
  EXPECT_TRUE(a.IsBitOn(2));
}

TEST(BitVector, HexDigits) {
  EXPECT_EQ(KxHexDigitChar(0), '0');
  EXPECT_EQ(KxHexDigitChar(9), '9');
  EXPECT_EQ(KxHexDigitChar(10), 'A');
  EXPECT_EQ(KxHexDigitChar(15), 'F');
  EXPECT_EQ(KxHexDigitChar(16), ' ');
}

TEST(BitVector, HasItsOwnTypeId) {
  EXPECT_EQ(KxTypeId<KxBitVector>(), KxFnv1a64("class KxSystem::KxBitVector"));
}

TEST(BitVectorDeathTest, SizeAboveIntMaxIsFatal) {
  EXPECT_EXIT(
      {
        KxBitVector bv;
        bv.SetSize(static_cast<unsigned>(INT_MAX) + 1u);
      },
      testing::ExitedWithCode(1), "Fatal: Max size for an KxBitVector is INT_MAX");
}

}  // namespace
}  // namespace KxSystem

// The feature-bit registry: positions through the bit-order table, repeated names, hash-group
// names, and the refusal of a name beyond the table.
#include "chem/search/screen_bit_registry.h"

#include <gtest/gtest.h>

#include <vector>

namespace KxChem {
namespace {

TEST(ScreenBitRegistry, NamesTakeTablePositionsInOrder) {
  const int32_t table[] = {5, 2, 0, 1, 3, 4};
  KxScreenBitRegistry registry(6, 0, 0, table);
  std::vector<int> bits;
  for (const char* name : {"p", "q", "p", "r"}) bits.push_back(registry.GetBit(name));
  // The second p uses no entry, so r takes entry 2, which is bit 0.
  EXPECT_EQ(bits, (std::vector<int>{5, 2, 5, 0}));
  EXPECT_EQ(registry.GetCount(), 3u);
  // Names are compared byte for byte: blanks and case make new names.
  EXPECT_EQ(registry.GetBit("p "), 1);
  EXPECT_EQ(registry.GetBit("P"), 3);
  EXPECT_EQ(registry.GetBit("q"), 2);
  EXPECT_EQ(registry.GetCount(), 5u);
  // The order is that of registration, not of bits: sorted by bit, r with bit 0 would come first.
  EXPECT_EQ(registry.GetNames(), (std::vector<std::string>{"p", "q", "r", "p ", "P"}));
  EXPECT_EQ(registry.FindBit("P"), 3);
  EXPECT_EQ(registry.FindBit("s"), -1);
  // Still five, so the failed lookup of s did not register it.
  EXPECT_EQ(registry.GetCount(), 5u);
}

TEST(ScreenBitRegistry, WithoutTableTheCounterIsTheBit) {
  KxScreenBitRegistry registry(0, 0, 0, nullptr);
  std::vector<int> bits;
  for (const char* name : {"a", "b", "a", "c", "b", "d"}) bits.push_back(registry.GetBit(name));
  // Repeats of a and b leave the counter alone, so c gets 2 and d gets 3.
  EXPECT_EQ(bits, (std::vector<int>{0, 1, 0, 2, 1, 3}));
  EXPECT_EQ(registry.GetNames(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(ScreenBitRegistry, HashGroupNamesComeFirst) {
  const int32_t table[] = {7, 3, 9, 0, 1, 2, 4, 5, 6, 8};
  KxScreenBitRegistry registry(10, 2, 8, table);
  // The constructor has already registered both group names, taking entries 0 and 1 of the table.
  EXPECT_EQ(registry.GetCount(), 2u);
  // Group 0 runs from 2 to 2 + 8 - 1 = 9. Were the name spelled differently from the
  // constructor's, it would count as new and get bit 9 from entry 2.
  EXPECT_EQ(registry.GetBit("hash bit 2-9"), 7);
  EXPECT_EQ(registry.GetBit("hash bit 10-17"), 3);
  EXPECT_EQ(registry.GetBit("first feature"), 9);
  // With three groups the numbering starts at 3, and without a table the groups get bits 0, 1 and
  // 2.
  KxScreenBitRegistry three(0, 3, 4, nullptr);
  EXPECT_EQ(three.GetBit("hash bit 3-6"), 0);
  EXPECT_EQ(three.GetBit("hash bit 7-10"), 1);
  EXPECT_EQ(three.GetBit("hash bit 11-14"), 2);
  // An unchanged count shows that the three names matched those the constructor made.
  EXPECT_EQ(three.GetCount(), 3u);
}

TEST(ScreenBitRegistry, NameBeyondTheTableIsAProgrammingError) {
  const int32_t table[] = {1, 0};
  // The names a and b use up both entries, so c is the first without one. The registry is built
  // inside the statement, which runs in the death test's child process.
  EXPECT_DEATH(
      {
        KxScreenBitRegistry registry(2, 0, 0, table);
        registry.GetBit("a");
        registry.GetBit("b");
        registry.GetBit("c");
      },
      "no bit left for 'c'");
}

}  // namespace
}  // namespace KxChem

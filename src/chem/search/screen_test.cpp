// Screens and screen types: sizing by type, growth on bit setting, the count-driven setters,
// and the packing of version texts.
#include "chem/search/screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "chem/search/screen_test_util.h"
#include "chem/search/screen_type.h"

namespace KxChem {
namespace {

using KxChemTest::OnBits;

// Walks one screen through its states in order: untyped, typed, copied, then untyped again. Each
// step relies on the bits left by the one before.
TEST(SubSearchScreen, TypeSizesAndClears) {
  KxSubSearchScreen screen;
  EXPECT_EQ(screen.GetSize(), 32u);
  EXPECT_TRUE(OnBits(screen).empty());
  EXPECT_FALSE(screen.HasScreenType());
  const KxSubSearchScreenType mdl(2, 896, "MDL SubSearch Screen", KxParseScreenVersion("0.9.0"));
  // Bit 5 is set while the screen has no type, so the empty result below shows that setting a type
  // drops old bits as well as resizing from 32 to 896.
  screen.SetBitIf(5, true);
  screen.SetScreenType(&mdl);
  EXPECT_EQ(screen.GetSize(), 896u);
  EXPECT_TRUE(OnBits(screen).empty());
  // The screen hands back the very address it was given, so the type object has to outlive its use
  // through the screen and its copies.
  EXPECT_EQ(screen.GetScreenType(), &mdl);
  screen.SetBitIf(700, true);
  // A copy shares the type and has its own bits.
  KxSubSearchScreen copy = screen;
  EXPECT_EQ(copy.GetScreenType(), &mdl);
  copy.SetBitIf(3, true);
  EXPECT_EQ(OnBits(screen), (std::vector<unsigned>{700}));
  // The outer parentheses keep the macro from splitting the braced list at its comma.
  EXPECT_EQ(OnBits(copy), (std::vector<unsigned>{3, 700}));
  // No type: the size stays, the bits go.
  screen.SetScreenType(nullptr);
  EXPECT_FALSE(screen.HasScreenType());
  EXPECT_EQ(screen.GetSize(), 896u);
  EXPECT_TRUE(OnBits(screen).empty());
  KxPrimarySubSearchScreen primary;
  primary.SetScreenType(&mdl);
  EXPECT_EQ(primary.GetSize(), 896u);
}

TEST(SubSearchScreen, SettingGrowsButNeverShrinks) {
  const KxSubSearchScreenType smarts(3, 896, "SMARTS SubSearch Screen", 144);
  KxSubSearchScreen screen;
  screen.SetScreenType(&smarts);
  screen.SetBit(900, 1, 2);  // below the threshold: no bit and no growth
  EXPECT_EQ(screen.GetSize(), 896u);
  // The count 3 reaches the threshold 2, so bit 900 goes on and the size becomes 900 + 1.
  screen.SetBit(900, 3, 2);
  EXPECT_EQ(screen.GetSize(), 901u);
  EXPECT_TRUE(screen.IsBitOn(900));
  // A count equal to the threshold is enough.
  screen.SetBit(10, 2, 2);
  screen.SetBitIf(11, false);
  EXPECT_EQ(OnBits(screen), (std::vector<unsigned>{10, 900}));
  EXPECT_EQ(screen.GetSize(), 901u);
  // Adds to the bits already on: 10 and 900 survive, and the highest index, 1000, sets the new
  // size.
  screen.SetBits({1, 2, 1000});
  EXPECT_EQ(OnBits(screen), (std::vector<unsigned>{1, 2, 10, 900, 1000}));
  EXPECT_EQ(screen.GetSize(), 1001u);
}

TEST(SubSearchScreen, LadderAndSum) {
  struct Row {
    unsigned n;
    std::vector<unsigned> bits;
  };
  // The first n listed bits go on; an n past the end of the list, such as 7 for three bits, sets
  // them all.
  for (const Row& row : std::vector<Row>{{0, {}}, {2, {10, 11}}, {3, {10, 11, 12}}, {7, {10, 11, 12}}}) {
    KxSubSearchScreen screen;
    screen.SetBitsUpTo({10, 11, 12}, row.n);
    EXPECT_EQ(OnBits(screen), row.bits) << row.n;
  }
  const std::map<int, int> counts = {{3, 1}, {5, 2}, {6, 4}};
  struct SumRow {
    int minKey;
    unsigned threshold;
    bool set;
  };
  // Counts are summed over keys from minKey up: from 5 that is 2 + 4 = 6, which meets 6 but not 7;
  // from 0 it is 1 + 2 + 4 = 7; from 7 no key is left.
  for (const SumRow& row : std::vector<SumRow>{{5, 6, true}, {5, 7, false}, {0, 7, true}, {7, 1, false}}) {
    KxSubSearchScreen screen;
    screen.SetBitForSum(4, counts, row.minKey, row.threshold);
    EXPECT_EQ(screen.IsBitOn(4), row.set) << row.minKey << " " << row.threshold;
  }
  // Keys compare as unsigned: a negative key lies above every positive minimum.
  KxSubSearchScreen screen;
  screen.SetBitForSum(4, {{-1, 5}, {2, 1}}, 3, 5);
  EXPECT_TRUE(screen.IsBitOn(4));
  KxSubSearchScreen other;
  // As a minimum, -1 turns into the largest unsigned value, so key 2 falls below it and its count
  // of 5 is not added.
  other.SetBitForSum(4, {{2, 5}}, -1, 1);
  EXPECT_FALSE(other.IsBitOn(4));
}

TEST(SubSearchScreen, BitBeyondTheLargestVectorIsAProgrammingError) {
  // The statement runs in a child process, which must die with this text in its error output. The
  // index -1 becomes 4294967295 as a 32-bit unsigned number.
  EXPECT_DEATH(
      {
        KxSubSearchScreen screen;
        screen.SetBits({-1});
      },
      "beyond the largest screen");
}

TEST(SubSearchScreenType, FieldsAndIds) {
  const KxSubSearchScreenType type(1, 768, "Molecule SubSearch Screen", 144);
  EXPECT_EQ(type.GetTypeID(), 1);
  EXPECT_EQ(type.GetBitCount(), 768u);
  EXPECT_EQ(type.GetName(), "Molecule SubSearch Screen");
  EXPECT_EQ(type.GetVersion(), 144);
  // Rows are ids 0 to 4, columns molecule, MDL and SMARTS; ids 0 and 4 on either side of the range
  // match none.
  const bool ids[5][3] = {
      {false, false, false}, {true, false, false}, {false, true, false}, {false, false, true}, {false, false, false}};
  for (int id = 0; id < 5; ++id) {
    EXPECT_EQ(KxIsMoleculeScreenType(id), ids[id][0]) << id;
    EXPECT_EQ(KxIsMDLScreenType(id), ids[id][1]) << id;
    EXPECT_EQ(KxIsSMARTSScreenType(id), ids[id][2]) << id;
  }
}

TEST(SubSearchScreenType, VersionPacking) {
  struct Row {
    const char* text;
    uint16_t version;
  };
  // The value is major * 4096 + minor * 16 + patch, kept to 16 bits: 1.2.3 gives 4096 + 32 + 3 =
  // 4131, while 16.0.0 gives 65536, which wraps to 0. Empty parts between dots are skipped, a
  // non-numeric or absent part counts as 0, and a fourth is ignored.
  for (const Row& row : std::vector<Row>{{"0.9.0", 144},
                                         {"1.2.3", 4131},
                                         {"16.0.0", 0},
                                         {"1.2.x", 4128},
                                         {"..1..2..3", 4131},
                                         {"1.2", 4128},
                                         {"", 0},
                                         {"0.9.0.7", 144},
                                         {"15.15.15", 61695},
                                         {"0.16.0", 256}}) {
    EXPECT_EQ(KxParseScreenVersion(row.text), row.version) << row.text;
  }
}

}  // namespace
}  // namespace KxChem

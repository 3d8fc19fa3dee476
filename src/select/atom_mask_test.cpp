// Whole-word evaluation over atom masks: tests answered a word of bytes at a time and packed to
// bits, counts of set bits, and the id tests of dictionary columns, each against the plain
// bit-by-bit answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "chem/model/compact_columns.h"
#include "select/atom_mask.h"
#include "select/id_test.h"

namespace atom_mask_test {

using KxSel::AtomMask;

// Members by a pattern: all, none in the first word, every third, about half at random, and
// only the last index.
AtomMask Candidates(uint32_t size, int pattern, std::mt19937& rng) {
  AtomMask mask(size);
  for (uint32_t i = 0; i < size; ++i) {
    const bool member = pattern == 0   ? true
                        : pattern == 1 ? i >= 64
                        : pattern == 2 ? i % 3 == 0
                        : pattern == 3 ? (rng() & 1) != 0
                                       : i + 1 == size;
    if (member) mask.Set(i);
  }
  return mask;
}

TEST(AtomMask, FilterAndCountAnswerAsBitByBitAtEveryTail) {
  std::mt19937 rng(7);
  std::vector<uint8_t> table(5000);
  for (uint8_t& t : table) t = static_cast<uint8_t>(rng() % 3 == 0);
  for (const uint32_t size : {0u, 1u, 7u, 8u, 9u, 63u, 64u, 65u, 127u, 128u, 129u, 1000u, 4096u, 4097u}) {
    for (int pattern = 0; pattern < 5; ++pattern) {
      const AtomMask candidates = Candidates(size, pattern, rng);
      AtomMask out(size);
      // Bits already set stay set, members or not.
      for (uint32_t i = 0; i < size; i += 11) out.Set(i);
      const AtomMask before = out;
      candidates.Filter(out, [&](size_t i) { return table[i]; });
      uint32_t members = 0, set = 0;
      for (uint32_t i = 0; i < size; ++i) {
        members += candidates.Test(i);
        const bool want = before.Test(i) || (candidates.Test(i) && table[i]);
        EXPECT_EQ(out.Test(i), want) << size << " " << pattern << " " << i;
        set += want;
      }
      EXPECT_EQ(candidates.Count(), members) << size << " " << pattern;
      EXPECT_EQ(out.Count(), set) << size << " " << pattern;
      EXPECT_FALSE(out.Test(size)) << size;
    }
  }
  EXPECT_EQ(AtomMask::Full(130).Count(), 130u);
}

// Columns held one, two and four bytes wide, tested for no id, one to four ids (compared), more
// (looked up), all ids but a few, and ids that no entry of a narrow column can hold.
TEST(AtomMask, IdTestsAnswerAsTheDecidedTableInEveryWidth) {
  std::mt19937 rng(11);
  for (const uint32_t largest : {200u, 60000u, 100000u}) {
    KxChem::KxNarrowColumn<uint32_t> column;
    column.assign(3000, 0);
    std::vector<uint32_t> values(3000);
    for (size_t i = 0; i < values.size(); ++i) {
      values[i] = i % 4 == 0 ? static_cast<uint32_t>(i % 9) : static_cast<uint32_t>(rng() % (largest + 1));
      column.Set(i, values[i]);
    }
    const std::vector<std::vector<uint32_t>> held = {
        {}, {3}, {0, 8}, {1, 2, 3, 4}, {1, 2, 3, 4, 5}, {largest}, {255, 256, 65535, 65536}};
    for (const std::vector<uint32_t>& ids : held) {
      for (const uint8_t all : {0, 1}) {  // the ids held, or all ids but them
        // As long as the largest dictionary: beyond what a narrow column holds.
        std::vector<uint8_t> decided(100001, all);
        for (uint32_t id : ids) decided[id] = static_cast<uint8_t>(1 - all);
        const AtomMask every = AtomMask::Full(3000);
        AtomMask out(3000);
        KxSel::WithIdTest(column, decided, [&](auto test) { every.Filter(out, test); });
        for (size_t i = 0; i < values.size(); ++i)
          ASSERT_EQ(out.Test(static_cast<uint32_t>(i)), decided[values[i]] != 0)
              << "width " << column.Width() << ", " << ids.size() << " ids, all but them " << int(all)
              << ", index " << i;
      }
    }
  }
}

}  // namespace atom_mask_test

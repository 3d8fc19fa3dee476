/*
 * Checks that names and ids map to each other one to one, within a thread and across several. The
 * registry lives as long as the process and hands out ids in order of first sight, so tests that
 * expect exact ids run in a re-executed child, whose exit code carries any failure back. The other
 * tests share one registry and therefore compare ids with each other or with names, not with fixed
 * numbers.
 */
#include "system/tag_registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace KxSystem;

namespace {

// Checks that depend on a registry nobody has touched yet run in a re-executed child process.
#define IN_FRESH_PROCESS(body)                                                        \
  do {                                                                                \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                                   \
    EXPECT_EXIT({ body; std::exit(::testing::Test::HasFailure() ? 1 : 0); },           \
                ::testing::ExitedWithCode(0), "");                                    \
  } while (0)

// Id 0 is the empty name and 55 is registered in advance. New names start at 1024, so id 2 was
// never issued and reads back as empty.
TEST(TagRegistry, FreshProcessIdsAndPreregisteredNames) {
  IN_FRESH_PROCESS({
    EXPECT_EQ(KxGetTag(static_cast<const char*>(nullptr)), 0u);
    EXPECT_EQ(KxGetTag(""), 0u);
    EXPECT_EQ(KxGetTag("KxBondStereo"), 55u);
    EXPECT_STREQ(KxGetTagName(55), "KxBondStereo");
    EXPECT_STREQ(KxGetTagName(2), "");
    EXPECT_EQ(KxGetTag("first"), 1024u);
    EXPECT_EQ(KxGetTag("second"), 1025u);
    EXPECT_EQ(KxGetTag("first"), 1024u);
    EXPECT_STREQ(KxGetTagName(1025), "second");
  });
}

// Ids 1024 to 32767 make 31744 names, which fill the first block. The next id would be 32768,
// whose set high slot bit sends the registry to block 1, and 1 << 16 is 65536.
TEST(TagRegistry, SecondBlockStartsAt65536) {
  IN_FRESH_PROCESS({
    for (unsigned i = 0; i < 31744; ++i) {
      unsigned id = KxGetTag("n" + std::to_string(i));
      // Stops at the first wrong id, since the ones after it would probably be shifted too and
      // flood the log.
      if (id != 1024 + i) {
        ADD_FAILURE() << "name " << i << " got " << id;
        break;
      }
    }
    EXPECT_EQ(KxGetTag("next block"), 65536u);
    EXPECT_EQ(KxGetTag("after that"), 65537u);
    EXPECT_STREQ(KxGetTagName(65536), "next block");
    // Every name read back, across the groups of names that are made as ids reach them.
    for (unsigned i = 0; i < 31744; ++i) {
      if (KxGetTagName(1024 + i) != "n" + std::to_string(i)) {
        ADD_FAILURE() << "id " << 1024 + i << " reads back as " << KxGetTagName(1024 + i);
        break;
      }
    }
    EXPECT_STREQ(KxGetTagName(65538), "");
  });
}

TEST(TagRegistry, DistinctNamesGetDistinctIds) {
  // The names differ by case, by being prefixes of one another, or by a very high or low byte,
  // which are the cases where the sorted index could confuse neighbours.
  const std::vector<std::string> names = {"Abc", "abc", "ab", "abcd", "a\xff", "a\x01", "b"};
  std::vector<unsigned> ids;
  for (const auto& n : names) ids.push_back(KxGetTag(n));
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(KxGetTag(names[i]), ids[i]);
    EXPECT_EQ(std::string(KxGetTagName(ids[i])), names[i]);
    for (size_t j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]) << names[i] << " vs " << names[j];
  }
}

// Far more names than the thread remembers: names sharing a slot of its recent lookups, asked
// in turn, keep their own ids.
TEST(TagRegistry, RepeatedLookupsOfManyNames) {
  std::vector<std::string> names;
  std::vector<unsigned> ids;
  for (int i = 0; i < 300; ++i) {
    names.push_back("repeated " + std::to_string(i));
    ids.push_back(KxGetTag(names.back()));
  }
  for (int pass = 0; pass < 3; ++pass)
    for (size_t k = 0; k < names.size(); ++k) {
      // The middle pass walks backwards, the others in steps of 7. As 7 and 300 share no factor, a
      // pass still visits each name once: k = 43 gives 301 % 300 = 1.
      const size_t i = pass == 1 ? names.size() - 1 - k : (k * 7) % names.size();
      EXPECT_EQ(KxGetTag(names[i]), ids[i]) << names[i];
      EXPECT_EQ(KxGetTagId(names[i]), ids[i]) << names[i];
    }
}

TEST(TagRegistry, EmbeddedNulOnlyCountsForGetTagId) {
  // The length is given explicitly, because construction from a plain literal would stop at the
  // NUL and drop the tail.
  std::string withNul("tag\0tail", 8);
  unsigned cut = KxGetTag(withNul);
  EXPECT_EQ(cut, KxGetTag("tag"));
  unsigned whole = KxGetTagId(withNul);
  EXPECT_NE(whole, cut);
  EXPECT_EQ(KxGetTagId(withNul), whole);
}

TEST(TagRegistry, NeverIssuedIdsHaveEmptyNames) {
  // These ids fail for different reasons: 1000 lies in a group of names not made yet, 40000 and
  // 65535 have slots beyond the block size, and 0x7fff0000 is above the next free id.
  for (unsigned id : {1000u, 40000u, 65535u, 0x7fff0000u, 0xffffffffu, 5000000u})
    EXPECT_STREQ(KxGetTagName(id), "") << id;
}

TEST(TagRegistry, ThreadsAgreeOnIds) {
  constexpr int kThreads = 8, kNames = 400;
  std::vector<std::vector<unsigned>> seen(kThreads, std::vector<unsigned>(kNames));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &seen] {
      // Each thread starts at a different name and half of them walk backwards, so that
      // adds and hits interleave.
      for (int k = 0; k < kNames; ++k) {
        // For thread 1 the walk starts at (399 + 37) % 400 = 36 and goes down; for thread 2 it
        // starts at 74 and goes up.
        int i = (t % 2 ? kNames - 1 - k + t * 37 : k + t * 37) % kNames;
        // Each thread writes only its own row, so the table needs no lock; it is read after the
        // joins.
        seen[t][i] = KxGetTag("threaded-" + std::to_string(i));
      }
      // Asks again once the names are registered. A changed id is recorded as 0, which no
      // registered name here can have, so the checks after the joins fail.
      for (int i = 0; i < kNames; ++i)
        if (KxGetTag("threaded-" + std::to_string(i)) != seen[t][i]) seen[t][i] = 0;
    });
  for (auto& th : threads) th.join();
  for (int i = 0; i < kNames; ++i) {
    EXPECT_GE(seen[0][i], 1024u);
    EXPECT_EQ(std::string(KxGetTagName(seen[0][i])), "threaded-" + std::to_string(i));
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[t][i], seen[0][i]) << "name " << i;
  }
}

}  // namespace

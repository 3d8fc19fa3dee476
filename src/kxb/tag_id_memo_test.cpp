#include "kxb/tag_id_memo.h"

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <string>
#include <vector>

namespace KxSystem {
namespace tag_id_memo_test {

// Values kept at ids on every side of the memo's blocks and of its indexed range are found at
// their ids alone, and stay where they were while more are kept.
TEST(TagIdMemo, KeptValuesAreFoundAtTheirIdsAndStayPut) {
  const unsigned kIds[] = {0, 1, 127, 128, 129, 1023, 1024, 1025, 1047, 65535, 65536, 70000, UINT_MAX};
  KxTagIdMemo<std::string> memo;
  std::vector<const std::string*> kept;
  for (unsigned id : kIds) {
    EXPECT_EQ(memo.Find(id), nullptr) << id;
    std::string& value = memo.Keep(id);
    EXPECT_TRUE(value.empty()) << id;
    value = std::to_string(id);
    kept.push_back(&value);
    EXPECT_EQ(&memo.Keep(id), &value) << id;
  }
  for (size_t i = 0; i < std::size(kIds); ++i) {
    const unsigned id = kIds[i];
    ASSERT_EQ(memo.Find(id), kept[i]) << id;
    EXPECT_EQ(*memo.Find(id), std::to_string(id));
  }
  for (unsigned id : {2u, 126u, 130u, 1022u, 1026u, 2048u, 65534u, 65537u, UINT_MAX - 1})
    EXPECT_EQ(memo.Find(id), nullptr) << id;
}

}  // namespace tag_id_memo_test
}  // namespace KxSystem

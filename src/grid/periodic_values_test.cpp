/*
 * Runs KxFillPeriodicPlanes on one small block under six combinations of axes. The block is
 * written into an array already sized for the repeated planes, and the whole array is compared
 * afterwards.
 */
#include "grid/periodic_values.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KxSystem;

TEST(FillPeriodicPlanes, RepeatsTheFirstPlanes) {
  // A 2 x 2 x 1 block {1, 2, 3, 4} laid out in the counts each set of axes gives it.
  struct Case {
    unsigned axes;
    unsigned dims[3];
    std::vector<float> expected;
  } cases[] = {
      {0u, {2, 2, 1}, {1, 2, 3, 4}},
      {1u, {3, 2, 1}, {1, 2, 1, 3, 4, 3}},
      {2u, {2, 3, 1}, {1, 2, 3, 4, 1, 2}},
      {4u, {2, 2, 2}, {1, 2, 3, 4, 1, 2, 3, 4}},
      {5u, {3, 2, 2}, {1, 2, 1, 3, 4, 3, 1, 2, 1, 3, 4, 3}},
      {7u, {3, 3, 2}, {1, 2, 1, 3, 4, 3, 1, 2, 1, 1, 2, 1, 3, 4, 3, 1, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axes);
    // Cells outside the block start at -1, so a plane the fill left out shows up in the
    // comparison.
    std::vector<float> v(c.expected.size(), -1.0f);
    const unsigned bx = c.dims[0] - ((c.axes & 1u) ? 1 : 0);
    for (unsigned j = 0; j < 2; ++j)
      for (unsigned i = 0; i < 2; ++i) v[i + c.dims[0] * j] = float(1 + i + 2 * j);
    ASSERT_EQ(bx, 2u);
    KxFillPeriodicPlanes(v.data(), c.dims, c.axes);
    EXPECT_EQ(v, c.expected);
  }
}

/*
 * Checks KxCellGrid on seeded random points against a direct distance scan, and checks how it
 * treats coordinates that are not finite or are huge.
 */
#include "chem/perception/cell_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace KxChem {
namespace {

struct P {
  double x, y, z;
};

double Dist(const P& a, const P& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TEST(CellGrid, HoldsEveryPointWithinOneCellWidth) {
  const struct {
    // Spread 3 with width 4 puts all points in cells -1 and 0, so queries see everything; 5e14
    // with width 2.5 gives cell numbers near 2e14, still below the clamp at 1e15.
    double centre, spread, width;
  } layouts[] = {{0, 10, 4}, {0, 3, 4}, {-1e6, 40, 4}, {5e14, 20, 2.5}, {0, 200, 1}};
  std::mt19937 rng(7);
  for (const auto& l : layouts) {
    std::uniform_real_distribution<double> coord(l.centre - l.spread, l.centre + l.spread);
    std::vector<P> points(400);
    KxCellGrid grid(l.width);
    for (unsigned i = 0; i < points.size(); ++i) {
      points[i] = {coord(rng), coord(rng), coord(rng)};
      grid.Add(points[i].x, points[i].y, points[i].z, i);
    }
    grid.Finish();
    for (int q = 0; q < 50; ++q) {
      const P c{coord(rng), coord(rng), coord(rng)};
      // Point indices stop at 399, so 9999 must end up last if Near keeps what was there.
      std::vector<unsigned> near = {9999};  // appended to, then sorted with the rest
      grid.Near(c.x, c.y, c.z, near);
      ASSERT_TRUE(std::is_sorted(near.begin(), near.end()));
      ASSERT_EQ(std::adjacent_find(near.begin(), near.end()), near.end());  // each point once
      ASSERT_EQ(near.back(), 9999u);
      for (unsigned i = 0; i < points.size(); ++i) {
        // Only missing points fail: the 27 cells may also hold points farther away than one width.
        if (Dist(points[i], c) < l.width) {
          EXPECT_TRUE(std::binary_search(near.begin(), near.end(), i)) << l.centre << " point " << i;
        }
      }
    }
  }
}

TEST(CellGrid, NonFinitePointsHaveNoCell) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  KxCellGrid grid(4);
  grid.Add(nan, 0, 0, 0);
  grid.Add(0, inf, 0, 1);
  grid.Add(1, 1, 1, 2);
  grid.Add(1e300, -1e300, 0, 3);  // clamped into the bound's cell, found only there
  grid.Finish();
  std::vector<unsigned> near;
  grid.Near(0, 0, 0, near);
  EXPECT_EQ(near, std::vector<unsigned>{2});
  near.clear();
  // Both 1e299 and 1e300 clamp to cell 1e15, so the query meets point 3 there.
  grid.Near(1e299, -1e299, 0, near);
  EXPECT_EQ(near, std::vector<unsigned>{3});
}

}  // namespace
}  // namespace KxChem

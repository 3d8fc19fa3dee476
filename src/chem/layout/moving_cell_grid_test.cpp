#include "chem/layout/moving_cell_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>

namespace KxChem {
namespace {

// Every point within reach, as the distance is defined, against what the grid reports.
TEST(MovingCellGrid, WithinFindsExactlyThePointsInReachAfterMoves) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> place(-6, 6);
  std::uniform_int_distribution<int> lattice(-6, 6);
  const unsigned n = 240;
  std::vector<float> x(n), y(n);
  KxMovingCellGrid grid(n);
  // A third of the points on whole numbers, where cell edges and distances of exactly 1 meet.
  auto put = [&](unsigned i) {
    if (i % 3 == 0)
      x[i] = static_cast<float>(lattice(random)), y[i] = static_cast<float>(lattice(random));
    else
      x[i] = place(random), y[i] = place(random);
    grid.Move(i, x[i], y[i], 1000 + i);
  };
  for (unsigned i = 0; i < n; ++i) put(i);
  for (int round = 0; round < 5; ++round) {
    for (unsigned i = 0; i < n; i += 3) put(i);
    for (const double reach2 : {0.979, 1.0, 0.25}) {
      for (unsigned q = 0; q < n; ++q) {
        std::vector<std::pair<unsigned, double>> found, expected;
        grid.ForEachWithin(x[q], y[q], reach2, [&](unsigned i, std::uint32_t tag, double d2) {
          EXPECT_EQ(tag, 1000 + i);
          found.emplace_back(i, d2);
        });
        for (unsigned i = 0; i < n; ++i) {
          const double dx = static_cast<double>(x[q]) - x[i], dy = static_cast<double>(y[q]) - y[i];
          if (dx * dx + dy * dy < reach2) expected.emplace_back(i, dx * dx + dy * dy);
        }
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected) << "query " << q << " reach " << reach2;
      }
    }
  }
}

TEST(MovingCellGrid, FarAndNonFinitePlacesStayFindable) {
  KxMovingCellGrid grid(3);
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  grid.Move(0, 3e9f, 0, 7);
  grid.Move(1, inf, nan, 8);
  grid.Move(2, 0, 0, 9);
  grid.Move(2, 0.5f, 0.5f, 9);  // within its cell: still there once
  auto near = [&](float qx, float qy) {
    std::vector<unsigned> found;
    grid.ForEachWithin(qx, qy, 1.0, [&](unsigned i, std::uint32_t, double) { found.push_back(i); });
    std::sort(found.begin(), found.end());
    return found;
  };
  EXPECT_EQ(near(3e9f, 0.5f), (std::vector<unsigned>{0}));
  // A distance that is not a number counts as near, as it scores.
  EXPECT_EQ(near(inf, nan), (std::vector<unsigned>{1}));
  EXPECT_EQ(near(0.2f, 0.2f), (std::vector<unsigned>{2}));
  EXPECT_EQ(near(2.0f, 2.0f), (std::vector<unsigned>{}));
}

}  // namespace
}  // namespace KxChem

#include "chem/layout/moving_cell_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace KxChem {
namespace {

TEST(MovingCellGrid, NearFindsEveryCloseIndexAfterMoves) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> place(-6, 6);
  const unsigned n = 200;
  std::vector<float> x(n), y(n);
  KxMovingCellGrid grid(n);
  for (unsigned i = 0; i < n; ++i) grid.Move(i, x[i] = place(random), y[i] = place(random));
  for (int round = 0; round < 5; ++round) {
    for (unsigned i = 0; i < n; i += 3) grid.Move(i, x[i] = place(random), y[i] = place(random));
    for (unsigned q = 0; q < n; ++q) {
      std::vector<unsigned> found;
      grid.ForEachNear(x[q], y[q], [&](unsigned i) { found.push_back(i); });
      std::sort(found.begin(), found.end());
      EXPECT_TRUE(std::adjacent_find(found.begin(), found.end()) == found.end());  // each index once
      for (unsigned i = 0; i < n; ++i)
        if (std::hypot(x[i] - x[q], y[i] - y[q]) < 1.0f) {
          EXPECT_TRUE(std::binary_search(found.begin(), found.end(), i)) << q << " " << i;
        }
    }
  }
}

TEST(MovingCellGrid, FarAndNonFinitePlacesStayFindable) {
  KxMovingCellGrid grid(3);
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  grid.Move(0, 3e9f, 0);
  grid.Move(1, inf, nan);
  grid.Move(2, 0, 0);
  grid.Move(2, 0.5f, 0.5f);  // within its cell: still there once
  std::vector<unsigned> found;
  grid.ForEachNear(4e9f, 0, [&](unsigned i) { found.push_back(i); });
  EXPECT_EQ(found, (std::vector<unsigned>{0}));
  found.clear();
  grid.ForEachNear(0.2f, 0.2f, [&](unsigned i) { found.push_back(i); });
  EXPECT_EQ(found, (std::vector<unsigned>{2}));
}

}  // namespace
}  // namespace KxChem

// The pass over a cloud beside the queries' cells against the neighbour grid and against every
// pair tested in float.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "chem/model/default_mol.h"
#include "select/neighbour_grid.h"
#include "select/query_cells.h"
#include "select/select_test_fixtures.h"
#include "select/spatial_index.h"
#include "system/bit_vector.h"

namespace query_cells_test {

using KxChem::KxDefaultMol;
using KxSel::MoleculePointCloud;
using KxSel::NeighbourGrid;
using KxSel::QueryCells;
using KxSystem::KxBitVector;

std::vector<unsigned> Marked(const KxBitVector& bits) {
  std::vector<unsigned> out;
  for (unsigned i = 0; i < bits.GetSize(); ++i)
    if (bits.IsBitOn(i)) out.push_back(i);
  return out;
}

// Every point with a query whose squared distance, query minus point summed in float, is below
// the squared radius.
std::vector<unsigned> EveryPair(const MoleculePointCloud& cloud, const std::vector<float>& queries,
                                float radius, unsigned limit) {
  std::vector<unsigned> out;
  const float radius2 = radius * radius;
  for (size_t j = 0; j < cloud.NumPoints(); ++j) {
    const float* p = cloud.Point(j);
    for (size_t q = 0; q + 2 < queries.size(); q += 3) {
      float dist = 0.0f;
      for (int a = 0; a < 3; ++a) dist += (queries[q + a] - p[a]) * (queries[q + a] - p[a]);
      if (dist < radius2) {
        if (cloud.AtomIndex(j) < limit) out.push_back(cloud.AtomIndex(j));
        break;
      }
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<unsigned> ByGrid(const MoleculePointCloud& cloud, const std::vector<float>& queries,
                             float radius, unsigned limit) {
  KxBitVector bits(limit);
  const NeighbourGrid grid(cloud, radius);
  NeighbourGrid::Run run;
  for (size_t q = 0; q + 2 < queries.size(); q += 3) grid.MarkNew(&queries[q], limit, bits, run);
  return Marked(bits);
}

// Marks with the cells; false when they are not usable for these queries.
bool ByCells(const MoleculePointCloud& cloud, const std::vector<float>& queries, float radius,
             unsigned limit, std::vector<unsigned>& out) {
  const QueryCells cells(queries, radius);
  if (!cells.Usable()) return false;
  KxBitVector bits(limit);
  cells.MarkCloud(cloud, limit, bits);
  out = Marked(bits);
  return true;
}

TEST(QueryCells, MarksWhatTheGridAndEveryPairMark) {
  KxDefaultMol mol;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> box(-30.0f, 30.0f), near(-0.05f, 0.05f);
  std::vector<float> all;
  for (int i = 0; i < 2000; ++i) {
    // Clustered points, some at distances of exactly whole numbers along an axis.
    const float x = i % 5 == 0 ? float(i % 40) : box(rng), y = box(rng), z = i % 3 == 0 ? 0.0f : box(rng);
    KxSelTest::AddAtom(mol, 6, x, y, z);
    all.insert(all.end(), {x, y, z});
    if (i % 50 == 0) {
      KxSelTest::AddAtom(mol, 8, x + near(rng), y + near(rng), z + near(rng));
      all.insert(all.end(), {x, y, z});
    }
  }
  const auto cloud = KxSel::BuildSpatialIndex(mol);
  const unsigned n = static_cast<unsigned>(cloud->NumPoints());
  for (size_t count : {1, 3, 40, 120}) {
    std::vector<float> queries;
    for (size_t q = 0; q < count; ++q) {
      const size_t at = (q * 7919) % (all.size() / 3);
      queries.insert(queries.end(), {all[3 * at], all[3 * at + 1], all[3 * at + 2]});
    }
    for (float radius : {0.01f, 1.0f, 2.5f, 5.0f, 12.0f, 100.0f}) {
      for (unsigned limit : {n, n / 2}) {
        std::vector<unsigned> cells;
        ASSERT_TRUE(ByCells(*cloud, queries, radius, limit, cells)) << count << " " << radius;
        EXPECT_EQ(cells, EveryPair(*cloud, queries, radius, limit)) << count << " " << radius;
        EXPECT_EQ(cells, ByGrid(*cloud, queries, radius, limit)) << count << " " << radius;
      }
    }
  }
}

// Atoms in runs that lie close together, as a structure's do, so that whole runs are passed
// over by their boxes: near the queries, far from them, and in runs holding a point that is
// not finite.
TEST(QueryCells, RunsPassedOverByTheirBoxesMarkWhatEveryPairMarks) {
  KxDefaultMol mol;
  KxSelTest::Generate(mol, 4000, 3, 5);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  KxSelTest::AddAtom(mol, 6, nan, 1.0f, 1.0f);
  KxSelTest::AddAtom(mol, 6, 2.0f, 2.0f, 2.0f);
  const auto cloud = KxSel::BuildSpatialIndex(mol);
  const unsigned n = static_cast<unsigned>(cloud->NumPoints());
  for (size_t stride : {97, 1333}) {
    std::vector<float> queries;
    for (size_t j = 0; j < cloud->NumPoints(); j += stride)
      queries.insert(queries.end(), cloud->Point(j), cloud->Point(j) + 3);
    for (float radius : {0.3f, 1.5f, 2.0f, 4.0f, 9.0f}) {
      std::vector<unsigned> cells;
      ASSERT_TRUE(ByCells(*cloud, queries, radius, n, cells)) << stride << " " << radius;
      EXPECT_EQ(cells, EveryPair(*cloud, queries, radius, n)) << stride << " " << radius;
    }
  }
}

// A point at exactly the radius is not within it; coordinates that are not finite are within
// nothing; a radius of zero, queries that reach nothing, or cells too fine for the coordinates'
// magnitude leave the cells unusable, and the grid answers.
TEST(QueryCells, EdgesAndRefusals) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  KxDefaultMol mol;
  const float points[][3] = {{0, 0, 0}, {5, 0, 0}, {0, 4.99f, 0}, {nan, 0, 0}, {inf, 0, 0}, {0, 0, -5}};
  for (const auto& p : points) KxSelTest::AddAtom(mol, 6, p[0], p[1], p[2]);
  const auto cloud = KxSel::BuildSpatialIndex(mol);
  std::vector<unsigned> cells;
  ASSERT_TRUE(ByCells(*cloud, {0, 0, 0}, 5.0f, 6, cells));
  EXPECT_EQ(cells, (std::vector<unsigned>{0, 2}));
  ASSERT_TRUE(ByCells(*cloud, {0, 0, 0, nan, 0, 0, inf, 0, 0}, 5.0f, 6, cells));
  EXPECT_EQ(cells, (std::vector<unsigned>{0, 2}));
  EXPECT_EQ(cells, ByGrid(*cloud, {0, 0, 0, nan, 0, 0, inf, 0, 0}, 5.0f, 6));

  EXPECT_FALSE(ByCells(*cloud, {0, 0, 0}, 0.0f, 6, cells));
  EXPECT_FALSE(ByCells(*cloud, {nan, 0, 0, inf, 1, 1}, 5.0f, 6, cells));
  EXPECT_FALSE(ByCells(*cloud, {0, 0, 0}, inf, 6, cells));
  EXPECT_FALSE(ByCells(*cloud, {1e20f, 0, 0}, 1.0f, 6, cells));
  EXPECT_FALSE(ByCells(*cloud, {-1e6f, 0, 0, 1e6f, 0, 0}, 0.01f, 6, cells));

  // Large coordinates with a radius the cells can still number.
  KxDefaultMol far;
  for (int i = 0; i < 200; ++i) KxSelTest::AddAtom(far, 6, 1e5f + 0.37f * i, -2e5f + 0.11f * i, 3e4f);
  const auto farCloud = KxSel::BuildSpatialIndex(far);
  const std::vector<float> queries = {1e5f + 10.0f, -2e5f + 3.0f, 3e4f};
  ASSERT_TRUE(ByCells(*farCloud, queries, 1.5f, 200, cells));
  EXPECT_FALSE(cells.empty());
  EXPECT_EQ(cells, EveryPair(*farCloud, queries, 1.5f, 200));
  EXPECT_EQ(cells, ByGrid(*farCloud, queries, 1.5f, 200));
}

}  // namespace query_cells_test

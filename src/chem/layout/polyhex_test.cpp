#include "chem/layout/polyhex.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "chem/layout/polyhex_search.h"

namespace KxChem {
namespace {

using Vertices = std::vector<KxHexVertex>;

KxPolyhex ShapeOf(const std::vector<KxHexCell>& cells) {
  KxPolyhex shape;
  for (const KxHexCell& c : cells) shape.AddCell(c);
  return shape;
}

TEST(Polyhex, PerimeterOfOneAndTwoCellsWalksClockwise) {
  const Vertices one = ShapeOf({{0, 0}}).Perimeter();
  EXPECT_EQ(one, (Vertices{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}));
  // The corners sit at distance 1 from the cell centre, the first at (0.866, -0.5).
  EXPECT_NEAR(one[0].PlaneX(), 0.8660254, 1e-6);
  EXPECT_NEAR(one[0].PlaneY(), -0.5, 1e-6);
  for (const KxHexVertex& v : one) EXPECT_NEAR(std::hypot(v.PlaneX(), v.PlaneY()), 1.0, 1e-6);

  const KxPolyhex pair = ShapeOf({{0, 0}, {1, 0}});
  const Vertices two = pair.Perimeter();
  ASSERT_EQ(two.size(), 10u);
  EXPECT_EQ(two.front(), (KxHexVertex{2, 0, -1}));
  // Clockwise: the signed area is negative, every step is one unit edge, and exactly the two
  // ends of the shared edge are concave.
  double area = 0;
  for (size_t i = 0; i < two.size(); ++i) {
    const KxHexVertex &a = two[i], &b = two[(i + 1) % two.size()];
    area += a.PlaneX() * b.PlaneY() - b.PlaneX() * a.PlaneY();
    EXPECT_NEAR(std::hypot(b.PlaneX() - a.PlaneX(), b.PlaneY() - a.PlaneY()), 1.0, 1e-5);
  }
  EXPECT_LT(area, 0);
  const std::vector<int> codes = KxPolyhexVertexCodes(pair, two);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 2), 2);
}

TEST(Polyhex, OppositeVertexPointsOutOfConvexAndIntoConcaveCorners) {
  const KxPolyhex triangle = ShapeOf({{0, 0}, {1, 0}, {1, -1}});
  const Vertices outline = triangle.Perimeter();
  const std::vector<int> codes = KxPolyhexVertexCodes(triangle, outline);
  ASSERT_EQ(outline.size(), 12u);
  // The three concave corners share one inner point, where all three cells meet.
  std::vector<KxHexVertex> inner;
  for (size_t i = 0; i < outline.size(); ++i) {
    const KxHexVertex o = KxPolyhexOppositeVertex(triangle, outline[i]);
    EXPECT_NE(o.S(), outline[i].S());
    if (codes[i] == 2) {
      EXPECT_EQ(triangle.CellCountAt(o), 3);
      inner.push_back(o);
    } else {
      EXPECT_EQ(triangle.CellCountAt(o), 0);
    }
  }
  ASSERT_EQ(inner.size(), 3u);
  EXPECT_EQ(inner[0], inner[1]);
  EXPECT_EQ(inner[1], inner[2]);
}

TEST(Polyhex, CompactShapesForCommonRingSizes) {
  // n, cells, concave corners, dropped corners.
  struct Case {
    int n;
    size_t cells;
    long concave;
    size_t dropped;
  };
  for (const Case& c : {Case{9, 2, 1, 1}, Case{10, 2, 2, 0}, Case{12, 3, 3, 0}, Case{18, 7, 6, 0}}) {
    KxPolyhex shape;
    shape.BuildCompact(c.n);
    const Vertices outline = shape.Perimeter();
    const std::vector<int> codes = KxPolyhexVertexCodes(shape, outline);
    EXPECT_EQ(shape.Size(), c.cells) << c.n;
    EXPECT_EQ(outline.size(), static_cast<size_t>(c.n)) << c.n;
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 2), c.concave) << c.n;
    EXPECT_EQ(shape.Dropped().size(), c.dropped) << c.n;
  }
  // Coronene: convex, concave, convex around the outline.
  KxPolyhex coronene;
  coronene.BuildCompact(18);
  const std::vector<int> codes = KxPolyhexVertexCodes(coronene, coronene.Perimeter());
  for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(codes[i], i % 3 == 1 ? 2 : 1) << i;
}

TEST(Polyhex, SeedsHaveTheRingSizeAsOutline) {
  const std::map<int, size_t> seedCounts{{12, 0}, {14, 4}, {18, 5}, {20, 0}, {22, 11}, {24, 2}, {17, 5}};
  for (const auto& [n, count] : seedCounts) {
    const std::vector<KxPolyhex> seeds = KxPolyhexSeeds(n);
    EXPECT_EQ(seeds.size(), count) << n;
    for (const KxPolyhex& s : seeds) {
      EXPECT_EQ(s.Perimeter().size(), static_cast<size_t>(n)) << n;
      EXPECT_EQ(s.Dropped().size(), n % 2 == 1 ? 1u : 0u) << n;
    }
  }
  // For 14 the strip and the 2 x 2 parallelogram are the same four cells.
  EXPECT_EQ(KxPolyhexUnique(KxPolyhexSeeds(14)).size(), 2u);
}

TEST(Polyhex, CongruentUnderRotationButNotMirror) {
  const KxPolyhex bent = ShapeOf({{0, 0}, {1, 0}, {2, 0}, {2, 1}});
  const KxPolyhex rotatedMoved = ShapeOf({{5, 5}, {6, 4}, {7, 3}, {8, 3}});
  const KxPolyhex mirror = ShapeOf({{0, 0}, {1, 0}, {2, 0}, {3, -1}});
  EXPECT_TRUE(bent.IsCongruent(rotatedMoved));
  EXPECT_TRUE(rotatedMoved.IsCongruent(bent));
  EXPECT_FALSE(bent.IsCongruent(mirror));
  EXPECT_FALSE(bent.IsCongruent(ShapeOf({{0, 0}, {1, 0}, {2, 0}})));
  EXPECT_EQ(KxPolyhexUnique({bent, mirror, rotatedMoved}).size(), 2u);
}

TEST(Polyhex, ChildrenKeepTheOutlineLength) {
  KxPolyhex coronene;
  coronene.BuildCompact(18);
  // Only the six rim cells have three consecutive neighbours; the centre has six.
  const std::vector<KxPolyhex> children = KxPolyhexChildren(coronene);
  EXPECT_EQ(children.size(), 6u);
  for (const KxPolyhex& c : children) {
    EXPECT_EQ(c.Size(), 6u);
    EXPECT_EQ(c.Perimeter().size(), 18u);
  }
  EXPECT_FALSE(coronene.IsRemovableCell({0, 0}));
  // The six are rotations of one another.
  EXPECT_EQ(KxPolyhexUnique(children).size(), 1u);
}

}  // namespace
}  // namespace KxChem

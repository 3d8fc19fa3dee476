#include "chem/perception/hydrogen_coords_2d.h"

#include <gtest/gtest.h>

#include "chem/model/model_tags.h"
#include "chem/perception/stereo_test_util.h"

using namespace KxStereoTest;

namespace hydrogen_coords_2d_test {

// A heavy centre at the origin with heavy neighbours at the given directions (length 1.5) and
// nh explicit hydrogens all placed at (5, 5).
struct Centre {
  KxDefaultMol mol;
  KxAtomBase* c;
  std::vector<KxAtomBase*> heavy, hs;
  Centre(std::vector<double> directions, unsigned nh, unsigned dim = 2) {
    c = Place(mol, 6, 0, 0);
    for (double d : directions) {
      heavy.push_back(Place(mol, 6, 1.5 * std::cos(Rad(d)), 1.5 * std::sin(Rad(d))));
      mol.NewBond(c, heavy.back(), 1);
    }
    for (unsigned i = 0; i < nh; ++i) {
      hs.push_back(Place(mol, 1, 5, 5));
      mol.NewBond(c, hs.back(), 1);
    }
    mol.SetDimension(dim);
  }
  std::vector<double> HydrogenDirections() const {
    std::vector<double> out;
    for (KxAtomBase* h : hs) out.push_back(DirectionFrom(mol, c, h));
    return out;
  }
};

void ExpectDirections(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << i;
}

TEST(Hydrogen2DCoords, PlacementRules) {
  struct Case {
    std::vector<double> heavy;
    unsigned nh;
    std::vector<double> expected;
  } cases[] = {
      {{}, 4, {0, 90, 180, 270}},         // methane-like
      {{}, 2, {0, 120}},                   // water-like
      {{}, 3, {0, 120, 240}},
      {{0}, 1, {180}},
      {{0}, 3, {120, 180, 240}},           // from the direction of the neighbour
      {{90}, 2, {210, 330}},
      {{0, 120}, 1, {240}},
      {{0, 120}, 2, {270, 210}},           // a quarter of 120 is below 30: 30 either side
      {{0, 180}, 2, {315, 225}},           // phi 45; bisector of no length: unscaled
      {{0, 100, 200}, 1, {280}},           // the middle of the widest gap
      {{0, 90, 180, 270}, 1, {315}},       // four equal gaps: the first, clockwise from 0
      {{0, 120, 240}, 2, {300, 60}},       // the second hydrogen into another gap
  };
  for (const Case& c : cases) {
    Centre m(c.heavy, c.nh);
    EXPECT_TRUE(KxAssign2DHydrogenCoords(m.mol));
    ExpectDirections(m.HydrogenDirections(), c.expected);
    const double length = c.heavy.empty() ? 0.75 : 0.75 * 1.5;  // no heavy bonds: mean 1
    for (KxAtomBase* h : m.hs) EXPECT_NEAR(DistanceXY(m.mol, m.c, h), length, 1e-4);
  }
}

TEST(Hydrogen2DCoords, BondLengthWithoutHeavyBonds) {
  Centre m({}, 4);
  EXPECT_TRUE(KxAssign2DHydrogenCoords(m.mol));
  for (KxAtomBase* h : m.hs) EXPECT_NEAR(DistanceXY(m.mol, m.c, h), 0.75, 1e-5);
}

TEST(Hydrogen2DCoords, FailuresAndMarks) {
  // Four hydrogens on an atom with one heavy neighbour: no rule places them.
  Centre four({0}, 4);
  KxBondBase* marked = Bonds(four.mol)[0];
  marked->SetData<unsigned>(KxTagBondMark, 2);
  EXPECT_FALSE(KxAssign2DHydrogenCoords(four.mol));
  for (KxAtomBase* h : four.hs) EXPECT_NEAR(DistanceXY(four.mol, four.c, h), std::hypot(5, 5), 1e-5);
  EXPECT_FALSE(marked->HasData(KxTagBondMark));  // removed anyway

  // 3D: nothing moved, marks kept.
  Centre deep({0}, 3, 3);
  KxBondBase* kept = Bonds(deep.mol)[0];
  kept->SetData<unsigned>(KxTagBondMark, 1);
  EXPECT_FALSE(KxAssign2DHydrogenCoords(deep.mol));
  EXPECT_TRUE(kept->HasData(KxTagBondMark));
  for (KxAtomBase* h : deep.hs) EXPECT_NEAR(DirectionFrom(deep.mol, deep.c, h), 45, 1e-4);

  // No explicit hydrogens: untouched and true.
  Centre bare({0, 120}, 0);
  EXPECT_TRUE(KxAssign2DAtomHydrogenCoords(bare.mol, *bare.c));
  EXPECT_NEAR(DirectionFrom(bare.mol, bare.c, bare.heavy[1]), 120, 1e-4);
}

}  // namespace hydrogen_coords_2d_test

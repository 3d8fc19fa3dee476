#include "chem/perception/stereo_depiction.h"

#include <gtest/gtest.h>

#include "chem/model/model_tags.h"
#include "chem/perception/stereo_test_util.h"

using namespace KxStereoTest;

namespace stereo_depiction_test {

// A centre at the origin with neighbours at the given directions (degrees) and lengths; the
// neighbours' elements F, Cl, Br, I in order, stereo stored against them.
struct Centre {
  KxDefaultMol mol;
  KxAtomBase* c;
  std::vector<KxAtomBase*> nbrs;
  Centre(std::vector<std::pair<double, double>> directions) {
    static const unsigned elements[] = {9, 17, 35, 53};
    c = Place(mol, 6, 0, 0);
    for (size_t i = 0; i < directions.size(); ++i) {
      const double a = Rad(directions[i].first), len = directions[i].second;
      nbrs.push_back(Place(mol, elements[i], len * std::cos(a), len * std::sin(a)));
      mol.NewBond(c, nbrs.back(), 1);
    }
    c->SetImplicitHCount(4 - static_cast<unsigned>(directions.size()));
    c->SetStereo(nbrs, KxStereoTetra, KxStereoRight);
    mol.SetDimension(2);
  }
};

// c1=c2 along x with m1 on c1 at 120 degrees and m2 on c2 turned about the bond axis by torsion.
struct Ethene {
  KxDefaultMol mol;
  KxAtomBase *c1, *c2, *m1, *m2;
  KxBondBase* dbl;
  Ethene(double torsion, unsigned stored) {
    c1 = Place(mol, 6, 0, 0);
    c2 = Place(mol, 6, 1.5, 0);
    m1 = Place(mol, 9, 1.5 * std::cos(Rad(120)), 1.5 * std::sin(Rad(120)));
    const double t = Rad(torsion);
    m2 = Place(mol, 17, 1.5 + 0.75, 1.3 * std::cos(t), 1.3 * std::sin(t));
    dbl = mol.NewBond(c1, c2, 2);
    mol.NewBond(c1, m1, 1);
    mol.NewBond(c2, m2, 1);
    c1->SetImplicitHCount(1);
    c2->SetImplicitHCount(1);
    dbl->SetStereo({m1, m2}, KxStereoCisTrans, stored);
    mol.SetDimension(2);
  }
};

bool LineLayout(KxMolBase& mol, bool) {
  double x = 0;
  for (KxAtomBase* a : Atoms(mol)) {
    Move(mol, a, x, 0);
    x += 1.5;
  }
  mol.SetDimension(2);
  return true;
}

TEST(StereoDepiction, EmptyAndThreeDimensionalMolecules) {
  KxDefaultMol empty;
  EXPECT_TRUE(KxHasCorrectAtomStereoDepiction(empty));
  EXPECT_TRUE(KxHasCorrectBondStereoDepiction(empty));
  Centre c({{0, 1}, {120, 1}, {240, 1}});
  c.mol.SetDimension(3);
  const std::string err = StderrOf([&] {
    EXPECT_FALSE(KxHasCorrectAtomStereoDepiction(c.mol));
    EXPECT_FALSE(KxHasCorrectBondStereoDepiction(c.mol));
  });
  EXPECT_NE(err.find("Warning: KxHasCorrectAtomStereoDepiction : molecule has to have 2D coordinates!"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("Warning: KxHasCorrectBondStereoDepiction : molecule has to have 2D coordinates!"),
            std::string::npos);
}

TEST(StereoDepiction, AtomChecks) {
  EXPECT_TRUE(KxHasCorrectAtomStereoDepiction(Centre({{0, 1}, {120, 1}, {240, 1}}).mol));
  EXPECT_FALSE(KxHasCorrectAtomStereoDepiction(Centre({{0, 1}, {0, 1.5}, {240, 1}}).mol));
  EXPECT_TRUE(KxHasCorrectAtomStereoDepiction(Centre({{0, 1}, {0.02, 1.5}, {240, 1}}).mol));
  // An explicit hydrogen on the centre.
  Centre h({{0, 1}, {120, 1}, {240, 1}});
  KxAtomBase* hyd = Place(h.mol, 1, 0.05, 0.05);
  h.mol.NewBond(h.c, hyd, 1);
  h.c->SetImplicitHCount(0);
  std::vector<KxAtomBase*> four = h.nbrs;
  four.push_back(hyd);
  h.c->SetStereo(four, KxStereoTetra, KxStereoRight);
  EXPECT_FALSE(KxHasCorrectAtomStereoDepiction(*h.c));
  Move(h.mol, hyd, 0.3, -0.3);
  EXPECT_TRUE(KxHasCorrectAtomStereoDepiction(*h.c));
  // Without stereo anything passes.
  Centre none({{0, 1}, {0, 1.5}, {240, 1}});
  none.c->SetStereo({}, KxStereoTetra, 0);
  EXPECT_TRUE(KxHasCorrectAtomStereoDepiction(none.mol));
}

TEST(StereoDepiction, AtomRepairTurnsTheHigherIndexBranch) {
  Centre c({{0, 1}, {0, 1.5}, {240, 1}});
  KxAtomBase* beyond = Place(c.mol, 6, 2.5, 0);  // on the branch of the second neighbour
  c.mol.NewBond(c.nbrs[1], beyond, 1);
  EXPECT_TRUE(KxFixAtomStereoDepiction(c.mol));
  EXPECT_NEAR(DirectionFrom(c.mol, c.c, c.nbrs[0]), 0, 1e-5);
  EXPECT_NEAR(DirectionFrom(c.mol, c.c, c.nbrs[1]), 20, 1e-4);
  EXPECT_NEAR(DirectionFrom(c.mol, c.c, beyond), 20, 1e-4);
  EXPECT_NEAR(DistanceXY(c.mol, c.c, beyond), 2.5, 1e-5);
  EXPECT_NEAR(DirectionFrom(c.mol, c.c, c.nbrs[2]), 240, 1e-4);
}

TEST(StereoDepiction, AtomRepairTurnsOnlyTheRingNeighbourInARing) {
  // Both overlapping neighbours in a ring with the centre: only the later one moves.
  Centre c({{0, 1}, {0, 1.5}, {240, 1}});
  c.mol.NewBond(c.nbrs[0], c.nbrs[1], 1);
  for (KxBondBase* b : Bonds(c.mol)) b->SetInRing(b->GetNbr(c.nbrs[2]) == nullptr);
  KxFixAtomStereoDepiction(c.mol);
  EXPECT_NEAR(DirectionFrom(c.mol, c.c, c.nbrs[1]), 20, 1e-4);
  EXPECT_NEAR(DirectionFrom(c.mol, c.c, c.nbrs[0]), 0, 1e-5);
}

TEST(StereoDepiction, CisTransChecks) {
  struct Case {
    double torsion;
    unsigned stored;
    bool passes;
  } cases[] = {
      // 1 and 179 degrees as near as single-precision coordinates hold them, on the inner side.
      {0, KxStereoCis, true},     {0.9999, KxStereoCis, true},  {2, KxStereoCis, false},
      {180, KxStereoCis, false},  {180, KxStereoTrans, true},   {179.0001, KxStereoTrans, true},
      {178.5, KxStereoTrans, false}, {-179.5, KxStereoTrans, true}, {0, KxStereoTrans, false},
  };
  for (const Case& c : cases) {
    Ethene e(c.torsion, c.stored);
    EXPECT_EQ(KxHasCorrectCisTransDepiction(*e.dbl, {e.m1, e.m2}), c.passes) << c.torsion;
    EXPECT_EQ(KxHasCorrectBondStereoDepiction(e.dbl), c.passes) << c.torsion;
  }
  Ethene e(0, KxStereoCis);
  EXPECT_FALSE(KxHasCorrectCisTransDepiction(*e.dbl, {e.m2, e.m1}));  // refs on the wrong ends
  EXPECT_FALSE(KxHasCorrectCisTransDepiction(*e.dbl, {e.m1}));
  EXPECT_FALSE(KxHasCorrectBondStereoDepiction(static_cast<const KxBondBase*>(nullptr)));
}

TEST(StereoDepiction, BondRepairTurnsTheSubstituentAcross) {
  // Cis stored, drawn trans: 30, -30 and -60 degrees leave m1 on its side, 60 puts it on the
  // bond line, 90 takes it across to 210 degrees.
  Ethene e(180, KxStereoCis);
  EXPECT_FALSE(KxHasCorrectBondStereoDepiction(e.mol));
  EXPECT_TRUE(KxFixBondStereoDepiction(e.mol));
  EXPECT_NEAR(DirectionFrom(e.mol, e.c1, e.m1), 210, 1e-4);
  EXPECT_NEAR(DistanceXY(e.mol, e.c1, e.m1), 1.5, 1e-5);
}

TEST(StereoDepiction, RotationThatNeverPassesRestoresTheAtom) {
  Ethene f(180, KxStereoTrans);
  Move(f.mol, f.m2, 1.5 + 1.5, 0);  // on the bond line: a torsion of 0, never trans
  EXPECT_FALSE(KxRotateAtomForBondDepiction(f.mol, *f.dbl, *f.m1, *f.c1, *f.c2));
  EXPECT_NEAR(DirectionFrom(f.mol, f.c1, f.m1), 120, 1e-4);
}

TEST(StereoDepiction, StereoLayoutThroughTheRegisteredLayout) {
  KxDefaultMol mol;
  const KxGenerate2DCoordinatesFxn builtIn = KxRegisterGenerate2DCoordinates(nullptr);
  const std::string err = StderrOf([&] { EXPECT_FALSE(KxGenerate2DStereoLayout(mol)); });
  EXPECT_NE(err.find("no 2D layout"), std::string::npos) << err;

  KxRegisterGenerate2DCoordinates(LineLayout);
  EXPECT_TRUE(KxGenerate2DStereoLayout(mol));
  // A centre laid out on a line is repaired; the wedge marks go.
  Centre c({{0, 1}, {120, 1}, {240, 1}});
  KxBondBase* first = Bonds(c.mol)[0];
  first->SetData<unsigned>(KxTagBondMark, 1);
  EXPECT_TRUE(KxGenerate2DStereoLayout(c.mol));
  EXPECT_TRUE(KxHasCorrectAtomStereoDepiction(c.mol));
  EXPECT_FALSE(first->HasData(KxTagBondMark));

  // The layout the library registers draws the centre right at the first go.
  KxRegisterGenerate2DCoordinates(builtIn);
  ASSERT_NE(builtIn, nullptr);
  Centre real({{0, 1}, {120, 1}, {240, 1}});
  real.mol.SetDimension(0);
  EXPECT_TRUE(KxGenerate2DStereoLayout(real.mol));
  EXPECT_EQ(real.mol.GetDimension(), 2u);
  EXPECT_TRUE(KxHasCorrectAtomStereoDepiction(real.mol));
}

}  // namespace stereo_depiction_test

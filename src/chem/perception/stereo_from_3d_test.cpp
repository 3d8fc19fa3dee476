#include "chem/perception/stereo_from_3d.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

#include "chem/model/model_tags.h"
#include "chem/model/perception_flags.h"
#include "chem/perception/chirality.h"
#include "chem/perception/stereo_test_util.h"

using namespace KxStereoTest;

namespace stereo_from_3d_test {

// CHFClBr with its neighbours at the corners of a tetrahedron; mirror flips z.
struct Centre {
  KxDefaultMol mol;
  KxAtomBase *c, *f, *cl, *br, *h;
  // flat: F, Cl and Br at 120 degrees in one plane with the centre, H in it too.
  explicit Centre(bool mirror, bool flat = false) {
    const double s = mirror ? -1 : 1;
    c = Place(mol, 6, 0, 0, 0);
    if (flat) {
      f = Place(mol, 9, 1, 0, 0);
      cl = Place(mol, 17, -0.5, 0.866, 0);
      br = Place(mol, 35, -0.5, -0.866, 0);
      h = Place(mol, 1, 0.3, 0.4, 0);
    } else {
      f = Place(mol, 9, 1, 1, s);
      cl = Place(mol, 17, -1, -1, s);
      br = Place(mol, 35, -1, 1, -s);
      h = Place(mol, 1, 1, -1, -s);
    }
    for (KxAtomBase* a : {f, cl, br, h}) mol.NewBond(c, a, 1);
    mol.SetDimension(3);
    mol.SetTitle("centre");
  }
};

// Two carbons of a double bond along x, a methyl on each end; the end methyl turned by torsion.
struct Butene {
  KxDefaultMol mol;
  KxAtomBase *c1, *c2, *m1, *m2;
  KxBondBase* dbl;
  Butene(double torsion, unsigned dim = 3) {
    c1 = Place(mol, 6, 0, 0, 0);
    c2 = Place(mol, 6, 1.34, 0, 0);
    m1 = Place(mol, 6, -0.75, 1.3, 0);
    const double t = Rad(torsion);
    m2 = Place(mol, 6, 1.34 + 0.75, 1.3 * std::cos(t), 1.3 * std::sin(t));
    dbl = mol.NewBond(c1, c2, 2);
    mol.NewBond(c1, m1, 1);
    mol.NewBond(c2, m2, 1);
    for (KxAtomBase* a : {c1, c2}) a->SetImplicitHCount(1);
    for (KxAtomBase* a : {m1, m2}) a->SetImplicitHCount(3);
    mol.SetDimension(dim);
  }
};

TEST(StereoFrom3D, TetrahedralCentreAndItsMirrorImage) {
  Centre right(false), left(true);
  EXPECT_TRUE(Kx3DToAtomStereo(right.mol));
  EXPECT_TRUE(Kx3DToAtomStereo(left.mol));
  // Sorted neighbours: F, Cl, Br (heavy, by index), then H.
  const unsigned r = right.c->GetStereo({right.f, right.cl, right.br, right.h}, KxStereoTetra);
  const unsigned l = left.c->GetStereo({left.f, left.cl, left.br, left.h}, KxStereoTetra);
  EXPECT_TRUE(r == KxStereoRight || r == KxStereoLeft);
  EXPECT_EQ(l, r == KxStereoRight ? KxStereoLeft : KxStereoRight);
  // The torsion F-C-Cl-Br is positive in the first: value 2.
  EXPECT_EQ(r, KxStereoRight);
}

TEST(StereoFrom3D, FlatCentreWarnsAndLosesItsStereo) {
  Centre flat(false, true);
  flat.c->SetStereo({flat.f, flat.cl, flat.br, flat.h}, KxStereoTetra, KxStereoRight);
  bool result = true;
  const std::string err = StderrOf([&] { result = Kx3DToAtomStereo(flat.mol); });
  EXPECT_FALSE(result);
  EXPECT_NE(err.find("Warning: Kx3DToAtomStereo is unable to perceive atom stereo from a flat geometry on atom 0 "
                     "of molecule 'centre'"),
            std::string::npos)
      << err;
  EXPECT_FALSE(flat.c->HasStereoSpecified(KxStereoTetra));
  // The bit was set before the work: a second call does nothing and succeeds.
  EXPECT_TRUE(StderrOf([&] { result = Kx3DToAtomStereo(flat.mol); }).empty());
  EXPECT_TRUE(result);
}

TEST(StereoFrom3D, CoordinatesThatAreNotNumbersCountAsFlat) {
  Centre nan(false);
  const double q = std::numeric_limits<double>::quiet_NaN();
  Move(nan.mol, nan.f, q, q, q);
  bool result = true;
  const std::string err = StderrOf([&] { result = Kx3DToAtomStereo(nan.mol); });
  EXPECT_FALSE(result);
  EXPECT_NE(err.find("flat geometry on atom 0"), std::string::npos);
  EXPECT_FALSE(nan.c->HasStereoSpecified(KxStereoTetra));

  Butene b(0);
  Move(b.mol, b.m2, q, 0, 0);
  EXPECT_TRUE(Kx3DToBondStereo(b.mol));
  EXPECT_FALSE(b.dbl->HasStereoSpecified(KxStereoCisTrans));
}

TEST(StereoFrom3D, CoincidentAndCollinearNeighboursAreNoGeometry) {
  // Their torsions are 0 by convention, which has a sign of its own: every centre of a file
  // that writes all atoms at the origin would come out "Left".
  const struct {
    const char* what;
    std::vector<std::array<double, 3>> at;  // F, Cl, Br, H; the centre stays at the origin
  } cases[] = {
      {"all at the origin", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"F and Cl on the centre", {{0, 0, 0}, {0, 0, 0}, {-1, 1, -1}, {1, -1, -1}}},
      {"F, centre and Cl on a line, Br on it too", {{1, 1, 1}, {-1, -1, -1}, {2, 2, 2}, {1, -1, -1}}},
  };
  for (const auto& c : cases) {
    Centre centre(false);
    KxAtomBase* nbrs[4] = {centre.f, centre.cl, centre.br, centre.h};
    for (int i = 0; i < 4; ++i) Move(centre.mol, nbrs[i], c.at[i][0], c.at[i][1], c.at[i][2]);
    bool result = true;
    const std::string err = StderrOf([&] { result = Kx3DToAtomStereo(centre.mol); });
    EXPECT_FALSE(result) << c.what;
    EXPECT_NE(err.find("flat geometry on atom 0 of molecule 'centre'"), std::string::npos) << c.what << err;
    EXPECT_FALSE(centre.c->HasStereoSpecified(KxStereoTetra)) << c.what;
  }
}

TEST(StereoFrom3D, FlatInvertibleNitrogenIsSilent) {
  KxDefaultMol mol;
  KxAtomBase* n = Place(mol, 7, 0, 0, 0);
  KxAtomBase* a = Place(mol, 6, 1, 0, 0);
  KxAtomBase* b = Place(mol, 8, -0.5, 0.87, 0);
  KxAtomBase* c = Place(mol, 9, -0.5, -0.87, 0);
  for (KxAtomBase* x : {a, b, c}) mol.NewBond(n, x, 1);
  a->SetImplicitHCount(3);
  b->SetImplicitHCount(1);
  mol.SetDimension(3);
  KxPerceiveChirality(mol, false);
  ASSERT_TRUE(n->IsChiral());
  n->SetStereo({a, b, c}, KxStereoTetra, KxStereoRight);
  bool result = false;
  EXPECT_TRUE(StderrOf([&] { result = Kx3DToAtomStereo(mol); }).empty());
  EXPECT_TRUE(result);
  EXPECT_FALSE(n->HasStereoSpecified(KxStereoTetra));
}

TEST(StereoFrom3D, NotThreeDimensional) {
  Centre c(false);
  c.mol.SetDimension(2);
  EXPECT_FALSE(Kx3DToAtomStereo(c.mol));
  EXPECT_FALSE(c.mol.IsPerceived(KxPerceivedAtomStereo));
  EXPECT_FALSE(c.c->HasStereoSpecified(KxStereoTetra));
  Butene b(0, 0);
  EXPECT_FALSE(Kx3DToBondStereo(b.mol));
  EXPECT_FALSE(b.mol.IsPerceived(KxPerceivedChirality));
}

TEST(StereoFrom3D, CisTransByTorsion) {
  struct Case {
    double torsion;
    unsigned dim;
    unsigned value;  // against the two methyls; 0 none
  } cases[] = {
      {20, 3, KxStereoCis},   {-20, 3, KxStereoCis},   {160, 3, KxStereoTrans}, {-160, 3, KxStereoTrans},
      {45, 3, 0},             {90, 3, 0},              {135, 3, 0},             {0, 2, KxStereoCis},
      {180, 2, KxStereoTrans},
  };
  for (const Case& c : cases) {
    Butene b(c.torsion, c.dim);
    EXPECT_TRUE(Kx3DToBondStereo(b.mol));
    EXPECT_EQ(b.dbl->GetStereo({b.m1, b.m2}, KxStereoCisTrans), c.value) << c.torsion;
  }
}

TEST(StereoFrom3D, BondReferencesSkipCoincidentAndCollinearNeighbours) {
  // An extra neighbour of c1 that comes first in its bond order but cannot serve as reference.
  for (const double x : {-1.5, 0.0}) {
    Butene b(180);
    KxAtomBase* extra = Place(b.mol, 17, x, 0, 0);
    b.mol.NewBond(b.c1, extra, 1);
    b.c1->SetImplicitHCount(0);
    std::vector<KxBondBase*> order{b.c1->GetBond(extra), b.dbl, b.c1->GetBond(b.m1)};
    ASSERT_TRUE(b.c1->OrderBonds(order));
    ASSERT_EQ(NbrsOf(*b.c1)[0], extra);
    EXPECT_TRUE(Kx3DToBondStereo(b.mol));
    EXPECT_EQ(b.dbl->GetStereo({b.m1, b.m2}, KxStereoCisTrans), KxStereoTrans) << x;
  }
}

TEST(StereoFrom3D, MaskLeavesOtherBondsAlone) {
  Butene b(180);
  b.dbl->SetStereo({b.m1, b.m2}, KxStereoCisTrans, KxStereoCis);
  std::vector<char> mask(b.mol.GetMaxBondIdx(), 0);
  EXPECT_TRUE(Kx3DToBondStereo(b.mol, reinterpret_cast<const bool*>(mask.data())));
  EXPECT_EQ(b.dbl->GetStereo({b.m1, b.m2}, KxStereoCisTrans), KxStereoCis);
  b.mol.SetPerceived(KxPerceivedBondStereo, false);
  mask[b.dbl->GetIdx()] = 1;
  EXPECT_TRUE(Kx3DToBondStereo(b.mol, reinterpret_cast<const bool*>(mask.data())));
  EXPECT_EQ(b.dbl->GetStereo({b.m1, b.m2}, KxStereoCisTrans), KxStereoTrans);
}

TEST(StereoFrom3D, TwoDimensionalMoleculeGetsBondStereoOnly) {
  Centre c(false);
  c.mol.SetDimension(2);
  Butene b(180, 2);
  EXPECT_FALSE(Kx3DToAtomStereo(b.mol));
  EXPECT_TRUE(Kx3DToBondStereo(b.mol));
  EXPECT_EQ(b.dbl->GetStereo({b.m1, b.m2}, KxStereoCisTrans), KxStereoTrans);
}

TEST(StereoFrom3D, NonCentresLoseTheirStereo) {
  // A methyl carbon with stored stereo is no centre: cleared silently.
  Butene b(180);
  b.m1->SetImplicitHCount(0);
  KxAtomBase* h[3];
  for (int i = 0; i < 3; ++i) {
    h[i] = Place(b.mol, 1, -1.2 + 0.1 * i, 1.8, 0.5 * i);
    b.mol.NewBond(b.m1, h[i], 1);
  }
  b.m1->SetStereo({b.c1, h[0], h[1], h[2]}, KxStereoTetra, KxStereoRight);
  EXPECT_TRUE(StderrOf([&] { EXPECT_TRUE(Kx3DToAtomStereo(b.mol)); }).empty());
  EXPECT_FALSE(b.m1->HasStereoSpecified(KxStereoTetra));
}

}  // namespace stereo_from_3d_test

#include "chem/layout/generate_2d_coordinates.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "chem/layout/layout2d_test_util.h"
#include "chem/model/model_tags.h"

namespace KxLayoutTest {
namespace {

TEST(Generate2DCoordinates, PropaneTurnsClockwiseFromTheRootFrame) {
  auto mol = Smiles("CCC");
  ASSERT_TRUE(KxGenerate2DCoordinates(*mol, false));
  EXPECT_EQ(mol->GetDimension(), 2u);
  const Xy expected[] = {{0, 0}, {1, 0}, {1.5, 0.8660254}};
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_NEAR(At(*mol, i).x, expected[i].x, 1e-6) << i;
    EXPECT_NEAR(At(*mol, i).y, expected[i].y, 1e-6) << i;
  }
}

TEST(Generate2DCoordinates, AtomsAndPartsSideBySide) {
  auto none = Smiles("");
  none->SetDimension(3);
  EXPECT_TRUE(KxGenerate2DCoordinates(*none, false));
  EXPECT_EQ(none->GetDimension(), 3u);  // nothing to lay out, nothing changed

  auto one = Smiles("C");
  one->SetAtomCoords(Atoms(*one)[0], std::vector<double>{5, 6, 7}.data());
  ASSERT_TRUE(KxGenerate2DCoordinates(*one, false));
  EXPECT_EQ(one->GetDimension(), 2u);
  double c[3];
  one->GetAtomCoords(Atoms(*one)[0], c);
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[1], 0);
  EXPECT_EQ(c[2], 0);

  auto two = Smiles("C.O");
  ASSERT_TRUE(KxGenerate2DCoordinates(*two, false));
  EXPECT_EQ(At(*two, 0).x, 0);
  EXPECT_EQ(At(*two, 0).y, 0);
  EXPECT_EQ(At(*two, 1).x, 2);
  EXPECT_EQ(At(*two, 1).y, 0);
}

TEST(Generate2DCoordinates, SaltPartsTwoApartAndCentred) {
  // Acetate then sodium: the cation's box starts 2.0 right of the anion's, both centred on y 0.
  auto mol = Smiles("CC(=O)[O-].[Na+]");
  ASSERT_TRUE(KxGenerate2DCoordinates(*mol, false));
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (unsigned i = 0; i < 4; ++i) {
    minX = std::min(minX, At(*mol, i).x), maxX = std::max(maxX, At(*mol, i).x);
    minY = std::min(minY, At(*mol, i).y), maxY = std::max(maxY, At(*mol, i).y);
  }
  EXPECT_NEAR(minX, 0, 1e-6);
  EXPECT_NEAR(minY + maxY, 0, 1e-6);
  EXPECT_GT(maxY - minY, 0.5);  // a drawing, not a line
  EXPECT_NEAR(At(*mol, 4).x, maxX + 2.0, 1e-6);
  EXPECT_EQ(At(*mol, 4).y, 0);
}

TEST(Generate2DCoordinates, ReactionGapsAndRolesBack) {
  // Reactant, reactant, agent, product: 2.0 within a role, 4.0 where the first atom's role changes.
  auto mol = Smiles("C.C.O.N");
  const unsigned roles[] = {1, 1, 2, 3};
  for (unsigned i = 0; i < 4; ++i) Atoms(*mol)[i]->SetRxnRole(roles[i]);
  ASSERT_FALSE(mol->IsRxn());
  ASSERT_TRUE(KxGenerate2DCoordinates(*mol, false));
  const double xs[] = {0, 2, 6, 10};
  for (unsigned i = 0; i < 4; ++i) {
    EXPECT_EQ(At(*mol, i).x, xs[i]) << i;
    EXPECT_EQ(Atoms(*mol)[i]->GetRxnRole(), roles[i]) << i;
  }
  EXPECT_TRUE(mol->IsRxn());  // roles without the mark leave marked as a reaction
}

TEST(Generate2DCoordinates, MapIndicesKept) {
  auto mol = Smiles("[CH4:5].[OH2:7].O");
  ASSERT_TRUE(KxGenerate2DCoordinates(*mol, false));
  EXPECT_EQ(Atoms(*mol)[0]->GetMapIdx(), 5u);
  EXPECT_EQ(Atoms(*mol)[1]->GetMapIdx(), 7u);
  EXPECT_EQ(Atoms(*mol)[2]->GetMapIdx(), 0u);
  EXPECT_EQ(At(*mol, 2).x, 4);
}

TEST(Generate2DCoordinates, BondLengths) {
  struct Case {
    const char* smiles;
    unsigned bond;
    float length;
  };
  const Case cases[] = {
      {"[H]C", 0, 0.75f},                  // to one hydrogen
      {"[H][C@](F)(Cl)Br", 0, 1.0f},        // from a stereocentre
      {"[H][H]", 0, 1.0f},                  // both ends hydrogen
      {"CC(C)(C)CC(C)(C)C", 3, 1.2f},       // a carbon between two quaternary carbons
      {"CC(C)(C)CC(C)(C)C", 4, 1.2f},
      {"CC(C)(C)CC", 3, 1.0f},              // one crowded neighbour is not a bridge
      {"CS(=O)(=O)OS(=O)(=O)C", 3, 1.0f},   // the oxygen between the sulfonyl sulfurs is linear
      {"CS(=O)(=O)OS(=O)(=O)C", 4, 1.0f},
  };
  for (const Case& c : cases) {
    auto mol = Smiles(c.smiles);
    KxLayout2DTables t = Slots(*mol);
    EXPECT_EQ(t.bonds[c.bond].length, c.length) << c.smiles << " bond " << c.bond;
  }
  // And drawn so: a C-H bond 0.75 long.
  auto ch = Smiles("[H]C(F)(Cl)Br");
  ASSERT_TRUE(KxGenerate2DCoordinates(*ch, false));
  EXPECT_NEAR(Distance(*ch, 0, 1), 0.75, 1e-6);
}

TEST(Generate2DCoordinates, FlagsOfBonds) {
  // Butane's middle bond flips; its end bonds do not. A methyl on a ring stretches.
  auto butane = Smiles("CCCC");
  KxLayout2DTables t = Slots(*butane);
  EXPECT_EQ(t.bonds[0].flippable, 0);
  EXPECT_EQ(t.bonds[1].flippable, 1);
  EXPECT_EQ(t.bonds[2].flippable, 0);
  EXPECT_EQ(t.bonds[1].stretchable, 0);
  auto toluene = Smiles("Cc1ccccc1");
  t = Slots(*toluene);
  EXPECT_EQ(t.bonds[0].stretchable, 1);
  EXPECT_EQ(t.bonds[1].stretchable, 0);  // ring bonds never stretch
}

TEST(Generate2DCoordinates, UnitsJoinRingsAndSplitChains) {
  // Toluene with an ethyl: the methyl, the ring and each chain atom are units of their own.
  auto mol = Smiles("Cc1ccc(CC)cc1");
  KxLayout2DTables t = Slots(*mol);
  const unsigned ring = t.atoms[1].unit;
  for (unsigned i : {2u, 3u, 4u, 7u, 8u}) EXPECT_EQ(t.atoms[i].unit, ring) << i;
  EXPECT_NE(t.atoms[0].unit, ring);
  EXPECT_NE(t.atoms[5].unit, ring);
  EXPECT_NE(t.atoms[6].unit, t.atoms[5].unit);
}

}  // namespace
}  // namespace KxLayoutTest

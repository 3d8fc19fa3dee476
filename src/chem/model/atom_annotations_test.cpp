/*
 * Checks what can be attached to atoms and molecules: comment strings, anisotropic factors, and a
 * dimension worked out from coordinates. In the first two tests the steps build on one another,
 * since later expectations rely on what earlier calls stored; the last runs a table with a fresh
 * molecule for each row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "chem/model/anisou.h"
#include "chem/model/comments.h"
#include "chem/model/coord_dimension.h"
#include "chem/model/default_mol.h"

namespace KxChem {
namespace {

TEST(AtomAnnotations, Comments) {
  KxDefaultMol mol;
  KxAtomBase* atom = mol.NewAtom(6);
  EXPECT_STREQ(KxGetAtomComment(nullptr), "");
  EXPECT_STREQ(KxGetAtomComment(atom), "");
  KxSetAtomComment(atom, "");  // nothing to delete
  EXPECT_FALSE(atom->HasData(KxGetAtomCommentTag()));
  KxSetAtomComment(atom, std::string("first"));
  KxSetAtomComment(atom, "second");
  EXPECT_STREQ(KxGetAtomComment(atom), "second");
  KxSetAtomComment(atom, static_cast<const char*>(nullptr));
  EXPECT_FALSE(atom->HasData(KxGetAtomCommentTag()));
  KxSetAtomComment(nullptr, "ignored");

  KxSetMolComment(mol, "molecule");
  EXPECT_STREQ(KxGetMolComment(mol), "molecule");
  KxSetMolComment(mol, std::string());
  EXPECT_STREQ(KxGetMolComment(mol), "");
  EXPECT_NE(KxGetAtomCommentTag(), KxGetMolCommentTag());
}

TEST(AtomAnnotations, AnisotropicFactors) {
  KxDefaultMol mol;
  KxAtomBase* atom = mol.NewAtom(8);
  // Starts at ones so that the zeros expected below can only come from the getter.
  int u[6] = {1, 1, 1, 1, 1, 1};
  EXPECT_FALSE(KxGetAnisou(*atom, u[0], u[1], u[2], u[3], u[4], u[5]));
  EXPECT_EQ(std::vector<int>(u, u + 6), std::vector<int>(6, 0));
  EXPECT_FALSE(KxHasAnisou()(*atom));

  EXPECT_TRUE(KxSetAnisou(*atom, 10, 20, 30, -4, -5, -6));
  EXPECT_TRUE(KxSetAnisou(*atom, 11, 21, 31, -4, -5, -7));  // replaces, no second entry
  EXPECT_TRUE(KxGetAnisou(*atom, u[0], u[1], u[2], u[3], u[4], u[5]));
  EXPECT_EQ(std::vector<int>(u, u + 6), (std::vector<int>{11, 21, 31, -4, -5, -7}));
  EXPECT_EQ(KxGetAnisou(*atom), (KxAnisou{11, 21, 31, -4, -5, -7}));
  EXPECT_TRUE(KxHasAnisou()(*atom));

  KxAtomBase* odd = mol.NewAtom(8);
  // A double under the tag is the wrong type: reading gives zeros, setting fails and leaves the
  // entry, so the predicate, which checks presence only, still holds.
  odd->SetData<double>(KxTagAnisou, 1.0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(KxGetAnisou(*odd), KxAnisou{});
  EXPECT_FALSE(KxSetAnisou(*odd, 1, 2, 3, 4, 5, 6));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("data type mismatch"), std::string::npos);
  EXPECT_TRUE(KxHasAnisou()(*odd));
}

// The axes column counts axes on which some atom is nonzero, while the dimension depends on which
// axes they are: atoms at x = 1 and z = -0.5 use two axes yet give dimension 3.
TEST(AtomAnnotations, DimensionFromCoordinates) {
  const struct {
    std::vector<std::vector<float>> coords;
    unsigned stored;
    unsigned dimension;
    int axes;
  } cases[] = {
      {{{0, 0, 0}}, 3, 3, 0},              // one atom at the origin keeps its dimension
      {{{0, 0, 0}, {0, 0, 0}}, 3, 0, 0},   // two at the origin
      {{{1, 0, 0}, {0, 0, -0.5f}}, 0, 3, 2},
      {{{0, 2, 0}, {1, 0, 0}}, 3, 2, 2},
      {{{NAN, 0, 0}, {0, 0, 0}}, 2, 0, 0},  // NaN counts as zero
      {{{1, 2, 3}}, 0, 3, 3},
      {{}, 2, 0, 0},
  };
  for (const auto& c : cases) {
    KxDefaultMol mol;
    for (const auto& p : c.coords) mol.SetAtomCoords(mol.NewAtom(6), p.data());
    mol.SetDimension(c.stored);
    EXPECT_EQ(KxCountNonZeroCoordAxes(mol), c.axes);
    EXPECT_EQ(KxGetDimensionFromCoords(mol), c.dimension);
    // Comes last because it overwrites the stored dimension, which the row with one atom at the
    // origin relies on above.
    EXPECT_TRUE(KxSetDimensionFromCoords(mol));
    EXPECT_EQ(mol.GetDimension(), c.dimension);
  }
}

}  // namespace
}  // namespace KxChem

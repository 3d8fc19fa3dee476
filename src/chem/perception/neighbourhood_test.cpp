/*
 * Builds small molecules bond by bond and checks the neighbour queries on them. The first test
 * covers single, double and triple bonds in one chain, the second an atom without bonds and an
 * atom that has lost one. Several expectations rely on bonds being visited in the order they were
 * created.
 */
#include "chem/perception/neighbourhood.h"

#include "chem/model/default_mol.h"

#include <gtest/gtest.h>

namespace KxChem {
namespace {

TEST(Neighbourhood, CarboxylateAndNitrile) {
  // O=C(O-)-C-C#N, with an implicit hydrogen on the middle carbon.
  KxDefaultMol mol;
  KxAtomBase* c1 = mol.NewAtom(6);
  KxAtomBase* o1 = mol.NewAtom(8);
  KxAtomBase* o2 = mol.NewAtom(8);
  KxAtomBase* c2 = mol.NewAtom(6);
  KxAtomBase* c3 = mol.NewAtom(6);
  KxAtomBase* n = mol.NewAtom(7);
  // Created first, so it must be the first bond of c1 and o1 its first neighbour; reordering these
  // calls changes the expectations at the end of the test.
  KxBondBase* b1 = mol.NewBond(c1, o1, 2);
  mol.NewBond(c1, o2, 1);
  mol.NewBond(c1, c2, 1);
  mol.NewBond(c2, c3, 1);
  mol.NewBond(c3, n, 3);
  // c2 also has single bonds to c1 and c3, so it meets both conditions of
  // KxHasSingleBondOrImplicitH.
  c2->SetImplicitHCount(2);

  EXPECT_EQ(KxCountDoubleBonds(*c1), 1u);
  EXPECT_EQ(KxCountDoubleBondedOxygens(*c1), 1u);
  EXPECT_EQ(KxCountDoubleBondedOxygens(*o1), 0u);  // counts for the carbon only
  // The double bond belongs to the adjacent c1; queries do not look past the atom's own bonds.
  EXPECT_EQ(KxCountDoubleBondedOxygens(*c2), 0u);
  EXPECT_TRUE(KxHasDoubleBondedOxygen(*c1));
  EXPECT_FALSE(KxHasDoubleBondedOxygen(*c2));
  // Two here against one double-bonded oxygen above, since o2 is terminal too.
  EXPECT_EQ(KxCountTerminalOxygens(*c1), 2u);
  EXPECT_EQ(KxGetDoubleBondedNbr(*c1), o1);
  EXPECT_EQ(KxGetDoubleBondedNbr(*c2), nullptr);
  EXPECT_EQ(KxGetTripleBondedNbr(*c3), n);
  EXPECT_EQ(KxGetTripleBondedNbr(*c1), nullptr);
  EXPECT_TRUE(KxHasTripleBond(*n));
  EXPECT_FALSE(KxHasTripleBond(*c2));
  EXPECT_TRUE(KxHasDoubleBond(*o1));
  EXPECT_TRUE(KxHasMultipleBond(*c3));
  EXPECT_FALSE(KxHasMultipleBond(*c2));
  EXPECT_TRUE(KxHasSingleBondOrImplicitH(*c2));
  // Neither n nor o1 has a single bond or was given implicit hydrogens.
  EXPECT_FALSE(KxHasSingleBondOrImplicitH(*n));
  EXPECT_FALSE(KxHasSingleBondOrImplicitH(*o1));
  EXPECT_EQ(KxGetFirstBond(*c1), b1);
  EXPECT_EQ(KxGetFirstNbr(*c1), o1);
  EXPECT_EQ(KxGetOtherNbr(*c1, o1), o2);
  // The only neighbour is the excluded one.
  EXPECT_EQ(KxGetOtherNbr(*o1, c1), nullptr);
  EXPECT_EQ(KxGetOtherNbr(*c2, nullptr), c1);
}

TEST(Neighbourhood, LoneAtomAndDeletedBond) {
  KxDefaultMol mol;
  KxAtomBase* lone = mol.NewAtom(6);
  EXPECT_EQ(KxGetFirstBond(*lone), nullptr);
  EXPECT_EQ(KxGetFirstNbr(*lone), nullptr);
  EXPECT_EQ(KxCountDoubleBonds(*lone), 0u);
  EXPECT_EQ(KxCountTerminalOxygens(*lone), 0u);
  EXPECT_FALSE(KxHasSingleBondOrImplicitH(*lone));

  KxAtomBase* c = mol.NewAtom(6);
  KxAtomBase* o = mol.NewAtom(8);
  KxAtomBase* s = mol.NewAtom(16);
  KxBondBase* co = mol.NewBond(c, o, 2);
  mol.NewBond(c, s, 2);
  mol.DeleteBond(co);
  // The oxygen bond was created first, so these checks show that deletion removes it from
  // iteration: the count falls from 2 to 1 and the sulfur moves up to first place.
  EXPECT_EQ(KxCountDoubleBonds(*c), 1u);
  EXPECT_EQ(KxGetDoubleBondedNbr(*c), s);
  EXPECT_FALSE(KxHasDoubleBondedOxygen(*c));
  EXPECT_EQ(KxGetFirstNbr(*c), s);
}

}  // namespace
}  // namespace KxChem

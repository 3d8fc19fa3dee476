/*
 * Checks charge assignment and net charge on small molecules built in memory. Table-driven cases
 * cover the element rules and the metals that depend on residue name or partial charge; hand-built
 * chains cover carbon pairing. Each case uses a fresh molecule, so no charge carries over to the
 * next.
 */
#include "chem/perception/formal_charges.h"

#include <gtest/gtest.h>

#include "chem/perception/perception_test_mols.h"

using namespace KxChemTest;

namespace formal_charges_test {

// An atom with the given number of implicit hydrogens and single-bonded carbon neighbours.
KxAtomBase* Centre(KxMolBase& mol, unsigned num, unsigned hydrogens, unsigned carbons) {
  KxAtomBase* a = mol.NewAtom(num);
  a->SetImplicitHCount(hydrogens);
  // Each neighbour has one bond and no hydrogens set, so its valence is not 3 and it stays out of
  // the carbon pairing.
  for (unsigned i = 0; i < carbons; ++i) mol.NewBond(a, mol.NewAtom(6), 1);
  return a;
}

TEST(FormalCharges, ValenceRulesByElement) {
  struct Case {
    unsigned num, hydrogens, carbons;
    int charge;
  };
  // Hydrogens count towards valence: nitrogen with three hydrogens and one carbon has valence 4
  // and becomes +1. The metals here are given no residue, so 23, 29, 79 and 80 show the charges
  // used when no name matches, and bonded iron shows that a bond suppresses the charge.
  const Case cases[] = {
      {11, 0, 0, 1},  {17, 0, 0, -1}, {9, 0, 0, -1},  {12, 0, 0, 2},  {13, 0, 0, 3},
      {7, 3, 1, 1},   {7, 2, 1, 0},   {7, 0, 2, -1},  {8, 0, 1, -1},  {8, 0, 3, 1},
      {8, 1, 1, 0},   {16, 0, 1, -1}, {16, 0, 3, 1},  {16, 0, 4, 2},  {5, 0, 4, -1},
      {1, 0, 0, 1},   {1, 0, 1, 0},   {22, 0, 0, 4},  {74, 0, 0, 6},  {75, 0, 0, 7},
      {23, 0, 0, 5},  {29, 0, 0, 1},  {80, 0, 0, 1},  {79, 0, 0, 3},  {17, 0, 4, 3},
      {4, 0, 3, -1},  {26, 0, 1, 0},
  };
  for (const Case& c : cases) {
    KxDefaultMol mol;
    KxAtomBase* a = Centre(mol, c.num, c.hydrogens, c.carbons);
    KxAssignFormalCharges(mol);
    EXPECT_EQ(a->GetFormalCharge(), c.charge) << c.num << " H" << c.hydrogens << " C" << c.carbons;
  }
}

TEST(FormalCharges, MetalsByResidueNameAndPartialCharge) {
  struct Case {
    unsigned num;
    const char* residue;
    double partial;
    int charge;
  };
  // The 2.7 case covers two rules at once: it is truncated to 2, and that wins over the 3 that "
  // FE" would give. Element 23 keeps 3 despite its partial charge of 2.0, and 92 has no residue
  // rule, so 5.9 is simply cut to 5.
  const Case cases[] = {
      {26, "FE2", 0, 2},  {26, " FE", 0, 3},  {26, "FE2", 3.0, 3}, {26, " FE", 2.7, 2},
      {29, " CU", 0, 2},  {23, "  V", 0, 3},  {23, "  V", 2.0, 3}, {80, "HG", 2.0, 2},
      {78, "PT4", 0, 4},  {39, " Y1", 0, 2},  {42, "MOO", 0, 4},   {92, "  U", 5.9, 5},
      {92, "  U", 0, 0},  {25, "MN3", 0, 3},
  };
  for (const Case& c : cases) {
    KxDefaultMol mol;
    KxAtomBase* a = AddResidueAtom(mol, c.num, "X   ", MakeResidue(c.residue, 1), 0, 0, 0);
    if (c.partial != 0) a->SetPartialCharge(c.partial);
    KxAssignFormalCharges(mol);
    EXPECT_EQ(a->GetFormalCharge(), c.charge) << c.num << " '" << c.residue << "' " << c.partial;
  }
  // An atom that is already charged is left alone; huge partial charges stay defined.
  KxDefaultMol mol;
  KxAtomBase* na = mol.NewAtom(11);
  na->SetFormalCharge(-3);
  KxAtomBase* odd = mol.NewAtom(92);
  odd->SetPartialCharge(1e300);
  KxAssignFormalCharges(mol);
  EXPECT_EQ(na->GetFormalCharge(), -3);
  EXPECT_EQ(odd->GetFormalCharge(), 0);
}

TEST(FormalCharges, CarbanionPairsBecomeDoubleBonds) {
  // Three trivalent carbons in a row: the middle one pairs with its first neighbour only.
  KxDefaultMol mol;
  KxAtomBase* c1 = Centre(mol, 6, 0, 0);
  KxAtomBase* c2 = Centre(mol, 6, 0, 0);
  KxAtomBase* c3 = Centre(mol, 6, 0, 0);
  // Together with the bonds below, the hydrogens bring each carbon to valence 3: two plus one bond
  // at the ends, one plus two bonds in the middle.
  c1->SetImplicitHCount(2);
  c2->SetImplicitHCount(1);
  c3->SetImplicitHCount(2);
  KxBondBase* b12 = mol.NewBond(c2, c1, 1);
  KxBondBase* b23 = mol.NewBond(c2, c3, 1);
  KxAssignFormalCharges(mol);
  EXPECT_EQ(b12->GetOrder(), 2u);
  EXPECT_EQ(b23->GetOrder(), 1u);
  EXPECT_EQ(c1->GetFormalCharge(), 0);
  EXPECT_EQ(c2->GetFormalCharge(), 0);
  EXPECT_EQ(c3->GetFormalCharge(), -1);  // c2 already has its new double bond
  // A trivalent carbon next to nitrogen is a cation and pairs with nothing.
  KxDefaultMol cat;
  // Two hydrogens and the bond to nitrogen make valence 3. The nitrogen also reaches 3, which for
  // that element means no charge.
  KxAtomBase* c = Centre(cat, 6, 2, 0);
  KxAtomBase* n = Centre(cat, 7, 2, 0);
  cat.NewBond(c, n, 1);
  KxAssignFormalCharges(cat);
  EXPECT_EQ(c->GetFormalCharge(), 1);
}

TEST(FormalCharges, NetCharge) {
  struct Case {
    std::vector<double> partials;
    int net;
  };
  // The sums are -0.5, 0.49, 0.5 and 1.6, so halves are tested on both sides of zero.
  const Case cases[] = {{{-0.25, -0.25}, -1}, {{0.49}, 0}, {{0.25, 0.25}, 1}, {{1.4, 0.2}, 2}};
  for (const Case& c : cases) {
    KxDefaultMol mol;
    for (double p : c.partials) mol.NewAtom(6)->SetPartialCharge(p);
    EXPECT_TRUE(KxHasPartialCharges(mol));
    EXPECT_EQ(KxGetNetCharge(mol), c.net);
  }
  // Without partial charges the formal ones are added: 1 - 2 = -1.
  KxDefaultMol mol;
  mol.NewAtom(11)->SetFormalCharge(1);
  mol.NewAtom(8)->SetFormalCharge(-2);
  EXPECT_FALSE(KxHasPartialCharges(mol));
  EXPECT_EQ(KxGetNetCharge(mol), -1);
}

}  // namespace formal_charges_test

/*
 * Checks the atom and bond predicates on small molecules built by hand, whose right answers can be
 * worked out on paper. A predicate is either called directly on one atom or bond, or handed to
 * KxCountAtoms or KxCountBonds to be run over a whole molecule. Copies from CreateCopy are owned
 * by a unique_ptr and used through the base class, which shows that the settings travel with them.
 * Several tests change one property, check, and put it back, so the order of their statements
 * matters.
 */
#include "chem/model/chem_predicates.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/model_tags.h"

using namespace KxChem;

namespace {

// Adds n explicit hydrogens to atom.
void AddHydrogens(KxMolBase& mol, KxAtomBase* atom, int n) {
  for (int i = 0; i < n; ++i) mol.NewBond(atom, mol.NewAtom(1), 1);
}

}  // namespace

TEST(ChemPredicates, Heavy) {
  KxDefaultMol mol;
  KxIsHeavy heavy;
  EXPECT_FALSE(heavy(*mol.NewAtom(0)));
  EXPECT_FALSE(heavy(*mol.NewAtom(1)));
  EXPECT_TRUE(heavy(*mol.NewAtom(6)));
  std::unique_ptr<KxUnaryPredicate<KxAtomBase>> copy(heavy.CreateCopy());
  // The expectations above created the atoms as they went, so the molecule now holds elements 0, 1
  // and 6, and only the last counts.
  EXPECT_EQ(KxCountAtoms(mol, *copy), 1u);
  KxDefaultMol empty;
  EXPECT_EQ(KxCountAtoms(empty, heavy), 0u);
}

TEST(ChemPredicates, Rotors) {
  // Butane with explicit hydrogens, then ethane.
  KxDefaultMol butane;
  KxAtomBase* c[4];
  for (auto& x : c) x = butane.NewAtom(6);
  KxBondBase* ends = butane.NewBond(c[0], c[1], 1);
  KxBondBase* mid = butane.NewBond(c[1], c[2], 1);
  butane.NewBond(c[2], c[3], 1);
  for (int i : {0, 3}) AddHydrogens(butane, c[i], 3);
  for (int i : {1, 2}) AddHydrogens(butane, c[i], 2);
  // Each middle carbon has another carbon beyond the bond, while c[0] has nothing but hydrogens
  // there. That is why the end bond passes only with the flag set.
  EXPECT_TRUE(KxIsRotor(false)(*mid));
  EXPECT_FALSE(KxIsRotor(false)(*ends));
  EXPECT_TRUE(KxIsRotor(true)(*ends));
  EXPECT_EQ(KxCountBonds(butane, KxIsRotor()), 1u);
  // There are 13 bonds in all: 3 between carbons and 3 + 3 + 2 + 2 = 10 to hydrogens. Only the
  // first 3 pass.
  EXPECT_EQ(KxCountBonds(butane, KxIsRotor(true)), 3u);  // a hydrogen end never passes
  std::unique_ptr<KxUnaryPredicate<KxBondBase>> copy(KxIsRotor(true).CreateCopy());
  EXPECT_TRUE((*copy)(*ends));

  // The ring mark is cleared again before the order changes, so each of the two refusals has a
  // single cause.
  mid->SetInRing(true);
  EXPECT_FALSE(KxIsRotor(false)(*mid));
  mid->SetInRing(false);
  mid->SetOrder(2);
  EXPECT_FALSE(KxIsRotor(false)(*mid));

  // Implicit hydrogens count only with the flag.
  KxDefaultMol ethane;
  KxAtomBase* a = ethane.NewAtom(6);
  KxAtomBase* b = ethane.NewAtom(6);
  // No hydrogen atoms exist here; the count stored on each carbon has to stand in for them.
  a->SetImplicitHCount(3);
  b->SetImplicitHCount(3);
  KxBondBase* ab = ethane.NewBond(a, b, 1);
  EXPECT_FALSE(KxIsRotor(false)(*ab));
  EXPECT_TRUE(KxIsRotor(true)(*ab));
  // A bond with a null end must be refused without its missing atom being read, even with the flag
  // set.
  KxBondBase* dangling = ethane.NewBond(a, nullptr, 1);
  EXPECT_FALSE(KxIsRotor(true)(*dangling));
}

TEST(ChemPredicates, AlphaBetaUnsaturation) {
  // Propene CH3-CH=CH2 and thioacetone (CH3)2C=S.
  KxDefaultMol propene;
  KxAtomBase* me = propene.NewAtom(6);
  KxAtomBase* ch = propene.NewAtom(6);
  KxAtomBase* ch2 = propene.NewAtom(6);
  propene.NewBond(me, ch, 1);
  propene.NewBond(ch, ch2, 2);
  // The methyl carbon is one single bond away from the C=C.
  EXPECT_TRUE(KxHasAlphaBetaUnsat(false)(*me));
  // Seen from ch2, the only double bond is its own; the neighbour's other bond is single, so even
  // the wider setting finds nothing.
  EXPECT_FALSE(KxHasAlphaBetaUnsat(true)(*ch2));

  KxDefaultMol thio;
  KxAtomBase* m1 = thio.NewAtom(6);
  KxAtomBase* cs = thio.NewAtom(6);
  KxAtomBase* m2 = thio.NewAtom(6);
  KxAtomBase* s = thio.NewAtom(16);
  thio.NewBond(m1, cs, 1);
  thio.NewBond(m2, cs, 1);
  thio.NewBond(cs, s, 2);
  // The flag decides whether C=S counts: the same atom passes with true and fails with false.
  EXPECT_TRUE(KxHasAlphaBetaUnsat(true)(*m1));
  EXPECT_FALSE(KxHasAlphaBetaUnsat(false)(*m1));
  std::unique_ptr<KxUnaryPredicate<KxAtomBase>> copy(KxHasAlphaBetaUnsat(false).CreateCopy());
  EXPECT_FALSE((*copy)(*m1));

  // Saturated neighbours only; an aromatic atom is no exception by itself.
  KxDefaultMol ethane;
  KxAtomBase* e1 = ethane.NewAtom(6);
  KxAtomBase* e2 = ethane.NewAtom(6);
  KxAtomBase* e3 = ethane.NewAtom(8);
  ethane.NewBond(e1, e2, 1);
  KxBondBase* e23 = ethane.NewBond(e2, e3, 1);
  e1->SetAromatic(true);
  EXPECT_FALSE(KxHasAlphaBetaUnsat(true)(*e1));
  // The bond's order is still 1, so the aromatic mark alone makes it count as unsaturated.
  e23->SetAromatic(true);
  EXPECT_TRUE(KxHasAlphaBetaUnsat(true)(*e1));
}

TEST(ChemPredicates, InvertibleNitrogen) {
  KxDefaultMol mol;
  KxAtomBase* n = mol.NewAtom(7);
  // Builds trimethylamine: three single bonds and no hydrogen on the nitrogen.
  for (int i = 0; i < 3; ++i) {
    KxAtomBase* me = mol.NewAtom(6);
    me->SetImplicitHCount(3);
    mol.NewBond(n, me, 1);
  }
  KxIsInvertibleNitrogen inv;
  EXPECT_TRUE(inv(*n));
  n->SetAromatic(true);
  EXPECT_FALSE(inv(*n));
  n->SetAromatic(false);

  // Ammonium: valence 4.
  n->SetImplicitHCount(1);
  EXPECT_FALSE(inv(*n));
  n->SetImplicitHCount(0);

  // Bridgehead: all three bonds in rings.
  for (KxSystem::KxIter<KxBondBase> it(n->GetBonds()); it; ++it) (*it)->SetInRing(true);
  EXPECT_FALSE(inv(*n));
  // A new iterator starts at the first bond again. Taking that one out of the ring leaves two ring
  // bonds, which is not enough to block inversion.
  KxSystem::KxIter<KxBondBase> first(n->GetBonds());
  (*first)->SetInRing(false);
  EXPECT_TRUE(inv(*n));
  EXPECT_FALSE(inv(*mol.NewAtom(6)));
}

TEST(ChemPredicates, NotDeleted) {
  KxDefaultMol mol;
  KxAtomBase* a = mol.NewAtom(6);
  KxAtomBase* b = mol.NewAtom(6);
  KxBondBase* ab = mol.NewBond(a, b, 1);
  EXPECT_TRUE(NotDeleted<KxAtomBase>()(*a));
  EXPECT_TRUE(KxNotDeleted<KxBondBase>()(*ab));
  mol.DeleteAtom(a);
  // The pointers to the deleted atom and its bond are still read here, so the test relies on both
  // objects outliving DeleteAtom. Deleting the atom also marks the bond as deleted, while the atom
  // at the other end stays.
  EXPECT_FALSE(NotDeleted<KxAtomBase>()(*a));
  EXPECT_FALSE(KxNotDeleted<KxAtomBase>()(*a));
  EXPECT_FALSE(NotDeleted<KxBondBase>()(*ab));
  EXPECT_TRUE(NotDeleted<KxAtomBase>()(*b));
  std::unique_ptr<KxUnaryPredicate<KxAtomBase>> copy(NotDeleted<KxAtomBase>().CreateCopy());
  EXPECT_FALSE((*copy)(*a));
}

TEST(ChemPredicates, OrderAndStereoSpecified) {
  KxDefaultMol mol;
  KxAtomBase* c[4];
  for (auto& x : c) x = mol.NewAtom(6);
  mol.NewBond(c[0], c[1], 1);
  KxBondBase* dbl = mol.NewBond(c[1], c[2], 2);
  mol.NewBond(c[2], c[3], 1);
  EXPECT_EQ(KxCountBonds(mol, KxHasOrder(1)), 2u);
  std::unique_ptr<KxUnaryPredicate<KxBondBase>> doubles(KxHasOrder(2).CreateCopy());
  EXPECT_EQ(KxCountBonds(mol, *doubles), 1u);
  EXPECT_EQ(KxCountBonds(mol, KxHasOrder(5)), 0u);

  KxHasBondStereoSpecified anyBond(KxStereoAny), cisTrans(KxStereoCisTrans);
  // A double bond with no stereo set does not pass, even when any kind is asked for.
  EXPECT_FALSE(anyBond(*dbl));
  // The reference atoms are the outer carbons, one on each side of the double bond.
  dbl->SetStereo({c[0], c[3]}, KxStereoCisTrans, KxStereoTrans);
  EXPECT_TRUE(anyBond(*dbl));
  std::unique_ptr<KxUnaryPredicate<KxBondBase>> copy(cisTrans.CreateCopy());
  EXPECT_TRUE((*copy)(*dbl));
  EXPECT_EQ(KxCountBonds(mol, anyBond), 1u);

  KxAtomBase* centre = mol.NewAtom(6);
  std::vector<KxAtomBase*> nbrs;
  for (unsigned z : {9u, 17u, 35u}) {
    nbrs.push_back(mol.NewAtom(z));
    mol.NewBond(centre, nbrs.back(), 1);
  }
  KxHasAtomStereoSpecified tetra(KxStereoTetra);
  // Three different neighbours do not suffice; the centre counts only once SetStereo has been
  // called.
  EXPECT_EQ(KxCountAtoms(mol, tetra), 0u);
  centre->SetStereo(nbrs, KxStereoTetra, KxStereoLeft);
  // The original is a temporary that is gone after this statement, so the copy has to stand on its
  // own.
  std::unique_ptr<KxUnaryPredicate<KxAtomBase>> anyAtom(KxHasAtomStereoSpecified(KxStereoAny).CreateCopy());
  EXPECT_TRUE((*anyAtom)(*centre));
  EXPECT_EQ(KxCountAtoms(mol, tetra), 1u);
}

TEST(ChemPredicates, AtomicNumber) {
  KxDefaultMol mol;
  for (unsigned z : {8u, 6u, 8u, 1u, 16u}) mol.NewAtom(z);
  KxHasAtomicNum oxygen(8);
  EXPECT_EQ(KxCountAtoms(mol, oxygen), 2u);
  std::unique_ptr<KxUnaryPredicate<KxAtomBase>> copy(oxygen.CreateCopy());
  EXPECT_EQ(KxCountAtoms(mol, *copy), 2u);
}

// Members by address: an equal atom of another molecule is not one, and a copy keeps its own
// set once the original is gone.
TEST(ChemPredicates, MembersByAddress) {
  KxDefaultMol mol, other;
  KxAtomBase* a = mol.NewAtom(6);
  KxAtomBase* b = mol.NewAtom(7);
  KxAtomBase* c = mol.NewAtom(8);
  KxAtomBase* twin = other.NewAtom(6);
  KxBondBase* ab = mol.NewBond(a, b, 1);
  KxBondBase* bc = mol.NewBond(b, c, 1);
  std::unique_ptr<KxUnaryPredicate<KxAtomBase>> copy;
  {
    KxIsMemberPtr<KxAtomBase> members;
    members.Members().insert(a);
    members.Members().insert(b);
    EXPECT_TRUE(members(*a));
    EXPECT_TRUE(members(*b));
    EXPECT_FALSE(members(*c));
    EXPECT_FALSE(members(*twin));
    copy.reset(members.CreateCopy());
    // Added after the copy was made, so the count below must stay at 2 and not become 3.
    members.Members().insert(c);
  }
  EXPECT_EQ(KxCountAtoms(mol, *copy), 2u);
  KxIsMemberPtr<KxBondBase> bonds;
  bonds.Members().insert(bc);
  EXPECT_FALSE(bonds(*ab));
  EXPECT_TRUE(bonds(*bc));
}

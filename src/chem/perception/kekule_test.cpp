/*
 * Checks the assignment of double bonds on small aromatic rings, on rings without a solution, on
 * invalid bond types and on systems large enough to be solved by components. The helpers build a
 * ring of aromatic bonds and check the valence of every carbon. The tests set hydrogen counts by
 * hand, because these decide which atoms still need a double bond.
 */
#include "chem/perception/kekule.h"

#include <gtest/gtest.h>

#include "chem/perception/perception_test_mols.h"
#include "system/error_handler.h"

using namespace KxChemTest;

namespace kekule_test {

// A ring of atoms with aromatic bonds (integer type 5).
std::vector<KxBondBase*> AromaticRing(KxMolBase& mol, const std::vector<unsigned>& elements,
                                      std::vector<KxAtomBase*>* atomsOut = nullptr) {
  std::vector<KxAtomBase*> atoms;
  for (unsigned e : elements) atoms.push_back(mol.NewAtom(e));
  std::vector<KxBondBase*> bonds;
  for (size_t i = 0; i < atoms.size(); ++i) {
    // The modulo joins the last atom to the first, so bond i starts at atom i and the last bond
    // ends at atom 0.
    bonds.push_back(mol.NewBond(atoms[i], atoms[(i + 1) % atoms.size()], 1));
    bonds.back()->SetIntType(5);
  }
  if (atomsOut) *atomsOut = atoms;
  return bonds;
}

void ExpectKekule(const KxMolBase& mol) {
  for (KxAtomBase* a : Atoms(mol)) {
    if (a->GetAtomicNum() != 6) continue;
    unsigned doubles = 0;
    for (KxSystem::KxIter<KxBondBase> it(a->GetBonds()); it; ++it) doubles += (*it)->GetOrder() == 2;
    // Each double bond adds one to the degree: a benzene carbon gives 1 + 1 + 2, a fusion carbon
    // of naphthalene 1 + 0 + 3.
    EXPECT_EQ(doubles + a->GetImplicitHCount() + a->GetDegree(), 4u) << a->GetIdx();
  }
}

TEST(Kekule, BenzeneAlternatesFromTheFirstBond) {
  KxDefaultMol mol;
  std::vector<KxAtomBase*> atoms;
  std::vector<KxBondBase*> bonds = AromaticRing(mol, {6, 6, 6, 6, 6, 6}, &atoms);
  for (KxAtomBase* a : atoms) a->SetImplicitHCount(1);
  EXPECT_TRUE(KxKekulize(mol));
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(bonds[i]->GetOrder(), i % 2 ? 1u : 2u) << i;
  EXPECT_EQ(bonds[0]->GetIntType(), 5);
}

TEST(Kekule, PyrroleAndNaphthalene) {
  KxDefaultMol mol;
  std::vector<KxAtomBase*> atoms;
  std::vector<KxBondBase*> bonds = AromaticRing(mol, {7, 6, 6, 6, 6}, &atoms);
  for (KxAtomBase* a : atoms) a->SetImplicitHCount(1);
  EXPECT_TRUE(KxKekulize(mol));
  // Nitrogen with its hydrogen and two ring bonds is already at valence 3, so both bonds at atom 0
  // stay single and the four carbons pair up as 1-2 and 3-4.
  EXPECT_EQ(bonds[0]->GetOrder(), 1u);
  EXPECT_EQ(bonds[4]->GetOrder(), 1u);
  EXPECT_EQ(bonds[1]->GetOrder(), 2u);
  EXPECT_EQ(bonds[2]->GetOrder(), 1u);
  EXPECT_EQ(bonds[3]->GetOrder(), 2u);

  KxDefaultMol naph;
  std::vector<KxAtomBase*> c;
  AromaticRing(naph, std::vector<unsigned>(10, 6), &c);
  // The bond across the ten-ring makes two six-rings, whose shared atoms carry no hydrogen.
  naph.NewBond(c[0], c[5], 1)->SetIntType(5);
  for (KxAtomBase* a : c)
    if (a != c[0] && a != c[5]) a->SetImplicitHCount(1);
  EXPECT_TRUE(KxKekulize(naph));
  ExpectKekule(naph);
}

TEST(Kekule, FailuresAndInvalidTypes) {
  KxDefaultMol five;
  std::vector<KxAtomBase*> atoms;
  // Five atoms that each need one double bond cannot be paired, so no assignment exists.
  AromaticRing(five, {6, 6, 6, 6, 6}, &atoms);
  for (KxAtomBase* a : atoms) a->SetImplicitHCount(1);
  EXPECT_FALSE(KxKekulize(five));

  for (int type : {0, 6}) {
    KxDefaultMol mol;
    KxBondBase* first = mol.NewBond(mol.NewAtom(6), mol.NewAtom(6), 1);
    first->SetIntType(2);
    mol.NewBond(mol.NewAtom(6), mol.NewAtom(6), 1)->SetIntType(type);
    KxSystem::KxSetErrorLevel(5);
    EXPECT_FALSE(KxKekulize(mol));
    KxSystem::KxSetErrorLevel(3);
    EXPECT_EQ(first->GetOrder(), 2u);  // handled before the bad bond
  }
}

TEST(Kekule, LargeSystemsByComponentsWithoutDeepStacks) {
  // A polyene chain of 100,000 carbons marked aromatic, and two benzene rings: over 256
  // atom indices, so each part is solved on its own.
  KxDefaultMol mol;
  // An even count lets all carbons pair up. Deciding the first bond forces the whole chain, which
  // a recursive propagation would follow 100,000 atoms deep.
  const unsigned n = 100000;
  std::vector<KxAtomBase*> chain;
  for (unsigned i = 0; i < n; ++i) {
    chain.push_back(mol.NewAtom(6));
    chain.back()->SetImplicitHCount(i == 0 || i + 1 == n ? 2 : 1);
    if (i) mol.NewBond(chain[i - 1], chain[i], 1)->SetIntType(5);
  }
  for (int r = 0; r < 2; ++r) {
    std::vector<KxAtomBase*> ring;
    AromaticRing(mol, {6, 6, 6, 6, 6, 6}, &ring);
    for (KxAtomBase* a : ring) a->SetImplicitHCount(1);
  }
  EXPECT_TRUE(KxKekulize(mol));
  ExpectKekule(mol);
  // The same with an unsolvable five-ring beside it: the others are still solved.
  KxDefaultMol mixed;
  // Unbonded hydrogens push the highest atom index past 256 without taking part in the search.
  for (unsigned i = 0; i < 300; ++i) mixed.NewAtom(1);
  std::vector<KxAtomBase*> bad, good;
  AromaticRing(mixed, {6, 6, 6, 6, 6}, &bad);
  AromaticRing(mixed, {6, 6, 6, 6, 6, 6}, &good);
  for (KxAtomBase* a : bad) a->SetImplicitHCount(1);
  for (KxAtomBase* a : good) a->SetImplicitHCount(1);
  EXPECT_FALSE(KxKekulize(mixed));
  for (KxAtomBase* a : good) {
    unsigned doubles = 0;
    for (KxSystem::KxIter<KxBondBase> it(a->GetBonds()); it; ++it) doubles += (*it)->GetOrder() == 2;
    EXPECT_EQ(doubles, 1u);
  }
}

}  // namespace kekule_test

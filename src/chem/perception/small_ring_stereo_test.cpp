#include "chem/perception/small_ring_stereo.h"

#include <gtest/gtest.h>

#include "chem/model/default_mol.h"
#include "chem/model/model_tags.h"

using namespace KxChem;

namespace {

// A ring of n carbons with a double bond between the first two, cis/trans stereo specified on
// it against the two ring neighbours; returns the double bond.
KxBondBase* RingWithStereoBond(KxMolBase& mol, unsigned n) {
  std::vector<KxAtomBase*> c;
  for (unsigned i = 0; i < n; ++i) c.push_back(mol.NewAtom(6));
  KxBondBase* dbl = mol.NewBond(c[0], c[1], 2);
  for (unsigned i = 1; i < n; ++i) mol.NewBond(c[i], c[(i + 1) % n], 1);
  dbl->SetStereo({c[n - 1], c[2]}, KxStereoCisTrans, KxStereoCis);
  return dbl;
}

}  // namespace

TEST(SmallRingStereo, ClearsRingsOfUpToSixAtoms) {
  for (unsigned n : {4u, 5u, 6u, 7u, 8u}) {
    KxDefaultMol mol;
    KxBondBase* dbl = RingWithStereoBond(mol, n);
    EXPECT_TRUE(KxClearSmallRingBondStereo(mol));
    EXPECT_EQ(dbl->HasStereoSpecified(KxStereoCisTrans), n >= 7) << n;
  }
}

TEST(SmallRingStereo, ChainBondsKeepTheirStereo) {
  // 2-butene beside a stereo bond in cyclohexene: only the ring bond loses its stereo.
  KxDefaultMol mol;
  KxBondBase* ring = RingWithStereoBond(mol, 6);
  KxAtomBase* c[4];
  for (auto& x : c) x = mol.NewAtom(6);
  mol.NewBond(c[0], c[1], 1);
  KxBondBase* chain = mol.NewBond(c[1], c[2], 2);
  mol.NewBond(c[2], c[3], 1);
  chain->SetStereo({c[0], c[3]}, KxStereoCisTrans, KxStereoTrans);
  KxClearSmallRingBondStereo(mol);
  EXPECT_FALSE(ring->HasStereoSpecified(KxStereoAny));
  EXPECT_EQ(chain->GetStereo({c[0], c[3]}, KxStereoCisTrans), KxStereoTrans);
}

TEST(SmallRingStereo, BondEndNeighbours) {
  KxDefaultMol mol;
  KxAtomBase* a = mol.NewAtom(6);
  KxAtomBase* b = mol.NewAtom(6);
  KxBondBase* ab = mol.NewBond(a, b, 2);
  std::vector<KxAtomBase*> nbrs{a};
  EXPECT_FALSE(KxGetBondEndNeighbours(nbrs, nullptr));
  EXPECT_EQ(nbrs.size(), 1u);  // untouched
  EXPECT_FALSE(KxGetBondEndNeighbours(nbrs, ab));
  EXPECT_TRUE(nbrs.empty());

  KxAtomBase* f = mol.NewAtom(9);
  KxAtomBase* cl1 = mol.NewAtom(17);
  KxAtomBase* cl2 = mol.NewAtom(17);
  mol.NewBond(b, cl1, 1);
  mol.NewBond(b, cl2, 1);
  EXPECT_FALSE(KxGetBondEndNeighbours(nbrs, ab));
  ASSERT_EQ(nbrs.size(), 1u);
  EXPECT_EQ(nbrs[0], cl1);
  mol.NewBond(f, a, 1);
  EXPECT_TRUE(KxGetBondEndNeighbours(nbrs, ab));
  EXPECT_EQ(nbrs, (std::vector<KxAtomBase*>{f, cl1}));  // the first further neighbour of each end
}

#include "chem/perception/rings.h"

#include <gtest/gtest.h>

#include <memory>

#include "chem/model/perception_flags.h"
#include "chem/perception/components.h"
#include "chem/perception/perception_test_mols.h"

using namespace KxChemTest;

namespace rings_test {

// A ring of n carbons; returns its atoms.
std::vector<KxAtomBase*> Ring(KxMolBase& mol, unsigned n) {
  std::vector<KxAtomBase*> atoms;
  for (unsigned i = 0; i < n; ++i) atoms.push_back(mol.NewAtom(6));
  for (unsigned i = 0; i < n; ++i) mol.NewBond(atoms[i], atoms[(i + 1) % n], 1);
  return atoms;
}

std::vector<unsigned> Labels(const KxMolBase& mol) { return std::vector<unsigned>(mol.GetMaxAtomIdx(), 99); }

TEST(Rings, BiphenylBridgeAndSystems) {
  KxDefaultMol mol;
  std::vector<KxAtomBase*> a = Ring(mol, 6), b = Ring(mol, 6);
  KxBondBase* bridge = mol.NewBond(a[0], b[0], 1);
  KxAtomBase* methyl = mol.NewAtom(6);
  mol.NewBond(b[3], methyl, 1);
  KxPerceiveRings(mol);
  EXPECT_TRUE(mol.IsPerceived(KxPerceivedRings));
  EXPECT_FALSE(bridge->IsInRing());
  EXPECT_FALSE(methyl->IsInRing());
  unsigned ringBonds = 0;
  for (KxBondBase* bond : Bonds(mol)) ringBonds += bond->IsInRing();
  EXPECT_EQ(ringBonds, 12u);
  for (KxAtomBase* x : a) EXPECT_TRUE(x->IsInRing());
  std::vector<unsigned> labels = Labels(mol);
  EXPECT_EQ(KxLabelRingSystems(mol, labels.data()), 2u);
  EXPECT_EQ(labels[a[3]->GetIdx()], 1u);
  EXPECT_EQ(labels[b[3]->GetIdx()], 2u);
  EXPECT_EQ(labels[methyl->GetIdx()], 0u);
  EXPECT_EQ(KxLabelComponents(mol, labels.data()), 1u);
  KxAtomBase* lone = mol.NewAtom(8);
  labels = Labels(mol);
  EXPECT_EQ(KxLabelComponents(mol, labels.data()), 2u);
  EXPECT_EQ(labels[lone->GetIdx()], 2u);
  EXPECT_EQ(KxAtomGetSmallestRingSize(*a[0]), 6u);
  EXPECT_EQ(KxAtomGetSmallestRingSize(*methyl), 0u);
  EXPECT_EQ(KxBondGetSmallestRingSize(*bridge), 0u);
}

TEST(Rings, SizesOfFusedAndLargeRings) {
  KxDefaultMol naph;
  std::vector<KxAtomBase*> r = Ring(naph, 10);
  KxBondBase* fusion = naph.NewBond(r[0], r[5], 1);
  KxPerceiveRings(naph);
  EXPECT_EQ(KxAtomGetSmallestRingSize(*r[0]), 6u);
  EXPECT_EQ(KxAtomGetSmallestRingSize(*r[2]), 6u);
  EXPECT_EQ(KxBondGetSmallestRingSize(*fusion), 6u);
  EXPECT_TRUE(KxAtomIsInRingSize(*r[2], 10));
  EXPECT_TRUE(KxBondIsInRingSize(*fusion, 6));
  EXPECT_FALSE(KxBondIsInRingSize(*fusion, 10));
  EXPECT_FALSE(KxAtomIsInRingSize(*r[2], 2));
  EXPECT_FALSE(KxBondIsInRingSize(*fusion, 2));
  std::vector<unsigned> labels = Labels(naph);
  EXPECT_EQ(KxLabelRingSystems(naph, labels.data()), 1u);

  KxDefaultMol macro;
  std::vector<KxAtomBase*> m = Ring(macro, 12);
  KxPerceiveRings(macro);
  EXPECT_EQ(KxAtomGetSmallestRingSize(*m[4]), 12u);
  EXPECT_EQ(KxBondGetSmallestRingSize(*Bonds(macro)[3]), 12u);
  EXPECT_TRUE(KxAtomIsInRingSize(*m[4], 12));
  EXPECT_FALSE(KxAtomIsInRingSize(*m[4], 6));
}

TEST(Rings, GetRingAndStaleFlags) {
  KxDefaultMol mol;
  std::vector<KxAtomBase*> c = Ring(mol, 6);
  KxPerceiveRings(mol);
  std::vector<KxAtomBase*> ring;
  ASSERT_TRUE(KxAtomGetRing(c[2], 6, ring));
  ASSERT_EQ(ring.size(), 6u);
  EXPECT_EQ(ring[0], c[2]);
  for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(ring[i]->IsConnected(ring[(i + 1) % 6]));
  EXPECT_EQ(std::set<KxAtomBase*>(ring.begin(), ring.end()).size(), 6u);
  EXPECT_FALSE(KxAtomGetRing(c[2], 5, ring));
  EXPECT_TRUE(ring.empty());
  EXPECT_FALSE(KxAtomGetRing(nullptr, 6, ring));

  // A flag left over from an earlier structure: the atom is on no cycle.
  KxDefaultMol chain;
  KxAtomBase* x = chain.NewAtom(6);
  KxAtomBase* y = chain.NewAtom(6);
  KxAtomBase* z = chain.NewAtom(6);
  chain.NewBond(x, y, 1)->SetInRing(true);
  chain.NewBond(y, z, 1)->SetInRing(true);
  y->SetInRing(true);
  EXPECT_EQ(KxAtomGetSmallestRingSize(*y), 3u);
}

// The bounded test answers as the full ring size does, on every bond and bound: fused, bridged
// and large rings, rings with chords, a chain, and stale flags on molecules small and large.
TEST(Rings, SmallestRingAtMostAgreesWithTheSize) {
  std::vector<std::unique_ptr<KxDefaultMol>> mols;
  auto add = [&]() -> KxDefaultMol& { return *mols.emplace_back(new KxDefaultMol); };
  {
    KxDefaultMol& m = add();  // a six-ring fused to an eight-ring
    std::vector<KxAtomBase*> r = Ring(m, 12);
    m.NewBond(r[0], r[5], 1);
  }
  {
    KxDefaultMol& m = add();  // bicyclo[2.2.2]octane: three paths between the bridgeheads
    std::vector<KxAtomBase*> r = Ring(m, 6);
    KxAtomBase* a = m.NewAtom(6);
    KxAtomBase* b = m.NewAtom(6);
    m.NewBond(r[0], a, 1);
    m.NewBond(a, b, 1);
    m.NewBond(b, r[3], 1);
  }
  {
    KxDefaultMol& m = add();  // a fourteen-ring with chords closing a seven- and an eight-ring
    std::vector<KxAtomBase*> r = Ring(m, 14);
    m.NewBond(r[0], r[6], 1);
    m.NewBond(r[6], r[13], 1);
    KxAtomBase* tail = m.NewAtom(6);
    m.NewBond(r[9], tail, 1);
  }
  Ring(add(), 5);
  Ring(add(), 9);
  for (auto& m : mols) KxPerceiveRings(*m);
  {
    KxDefaultMol& m = add();  // stale flags on a chain of three, and of twelve
    std::vector<KxAtomBase*> c;
    for (int i = 0; i < 3; ++i) c.push_back(m.NewAtom(6));
    m.NewBond(c[0], c[1], 1)->SetInRing(true);
    m.NewBond(c[1], c[2], 1)->SetInRing(true);
    KxDefaultMol& n = add();
    std::vector<KxAtomBase*> d;
    for (int i = 0; i < 12; ++i) d.push_back(n.NewAtom(6));
    for (int i = 0; i + 1 < 12; ++i) n.NewBond(d[i], d[i + 1], 1)->SetInRing(true);
  }
  for (auto& m : mols)
    for (KxBondBase* b : Bonds(*m))
      for (unsigned size = 2; size <= 15; ++size)
        EXPECT_EQ(KxBondSmallestRingAtMost(*b, size), KxBondGetSmallestRingSize(*b) <= size)
            << "bond " << b->GetIdx() << " of " << m->NumAtoms() << " atoms, size " << size;
}

TEST(Rings, PerceptionIsCachedUntilTheGraphChanges) {
  KxDefaultMol mol;
  KxAtomBase* lone = mol.NewAtom(6);
  std::vector<KxAtomBase*> c = Ring(mol, 5);
  mol.DeleteBond(Bonds(mol)[0]);
  KxPerceiveRings(mol);
  EXPECT_FALSE(lone->IsInRing());
  for (KxAtomBase* a : c) EXPECT_FALSE(a->IsInRing());
  c[0]->SetInRing(true);  // no recomputation while bit 1 stands
  KxPerceiveRings(mol);
  EXPECT_TRUE(c[0]->IsInRing());
  mol.NewBond(c[0], c[1], 1);
  KxPerceiveRings(mol);
  for (KxAtomBase* a : c) EXPECT_TRUE(a->IsInRing());
  EXPECT_FALSE(lone->IsInRing());
}

TEST(Rings, HugeChainsAndSheetsNeedNoDeepStack) {
  // 100,000-atom ring: a recursive search would need one frame per atom.
  KxDefaultMol big;
  std::vector<KxAtomBase*> r = Ring(big, 100000);
  KxPerceiveRings(big);
  EXPECT_TRUE(r[50000]->IsInRing());
  EXPECT_EQ(KxBondGetSmallestRingSize(*Bonds(big)[7]), 100000u);
  std::vector<unsigned> labels = Labels(big);
  EXPECT_EQ(KxLabelRingSystems(big, labels.data()), 1u);
  EXPECT_EQ(KxLabelComponents(big, labels.data()), 1u);
  // A square 300 x 300 grid: one ring system of 90,000 atoms.
  KxDefaultMol grid;
  const unsigned n = 300;
  std::vector<KxAtomBase*> g;
  for (unsigned i = 0; i < n * n; ++i) g.push_back(grid.NewAtom(6));
  for (unsigned i = 0; i < n; ++i)
    for (unsigned j = 0; j < n; ++j) {
      if (j + 1 < n) grid.NewBond(g[i * n + j], g[i * n + j + 1], 1);
      if (i + 1 < n) grid.NewBond(g[i * n + j], g[(i + 1) * n + j], 1);
    }
  KxPerceiveRings(grid);
  std::vector<unsigned> gl = Labels(grid);
  EXPECT_EQ(KxLabelRingSystems(grid, gl.data()), 1u);
  EXPECT_EQ(KxAtomGetSmallestRingSize(*g[n * n / 2]), 4u);
}

TEST(Components, SetDataString) {
  KxDefaultMol mol;
  EXPECT_TRUE(KxSetDataString(mol, "CIFName", "first"));
  EXPECT_TRUE(KxSetDataString(mol, "CIFName", "second"));
  EXPECT_EQ(mol.GetData<std::string>("CIFName"), "second");
}

}  // namespace rings_test

/*
 * Checks the molecule factories and the two handle classes built on them. The factory tests create
 * molecules by id, compare class ids and contents, and capture stderr to tell a real hit from a
 * fallback with its warning. The handle tests compare the held pointers to show when a copy, an
 * assignment or a self-assignment makes a new molecule. Ethanol supplies the small source molecule
 * for most of them. Type 42 stays registered for the rest of the process, since nothing here
 * removes it.
 */
#include "chem/model/mol_factory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "chem/model/default_mol.h"
#include "chem/model/mcmol_tmplt.h"
#include "chem/model/mol_handles.h"

using namespace KxChem;

namespace mol_factory_test {

// Returns what f writes to stderr, where the warnings go. The test framework allows one stderr
// capture at a time, so f must not start another.
std::string Captured(const std::function<void()>& f) {
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

// Two carbons and an oxygen with two single bonds. Coordinates are set on the second atom alone,
// and 1.5 is exact even in a half float, so it can be compared for equality after a copy into each
// coordinate type.
void Ethanol(KxMolBase& mol) {
  KxAtomBase* c1 = mol.NewAtom(6);
  KxAtomBase* c2 = mol.NewAtom(6);
  KxAtomBase* o = mol.NewAtom(8);
  mol.NewBond(c1, c2, 1);
  mol.NewBond(c2, o, 1);
  const float xyz[3] = {1.5f, 0, 0};
  mol.SetAtomCoords(c2, xyz);
  mol.SetTitle("ethanol");
}

TEST(MolFactory, GraphTypes) {
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  EXPECT_EQ(mol->GetClassId(), KxDefaultMol::KxClassId);
  EXPECT_EQ(mol->NumAtoms(), 0u);

  std::string err = Captured([&] { mol.reset(KxCreateMol(7)); });
  EXPECT_EQ(err, "Warning: nonexistent KxMolBase type requested\n");
  EXPECT_EQ(mol->GetClassId(), KxDefaultMol::KxClassId);
  EXPECT_EQ(mol->NumAtoms(), 0u);

  KxDefaultMol src;
  Ethanol(src);
  err = Captured([&] { mol.reset(KxCreateMol(src, 7)); });
  EXPECT_EQ(err, "Warning: nonexistent KxMolBase type requested\n");
  EXPECT_EQ(mol->GetClassId(), KxDefaultMol::KxClassId);
  EXPECT_EQ(mol->NumAtoms(), 3u);
  EXPECT_EQ(mol->NumBonds(), 2u);
  EXPECT_STREQ(mol->GetTitle(), "ethanol");
}

TEST(MolFactory, MultiConformerTypes) {
  // Listed in type order, so type t is found at ids[t - 1].
  const uint64_t ids[] = {KxMCMolOf<float>::KxClassId, KxMCMolOf<double>::KxClassId,
                          KxMCMolOf<long double>::KxClassId, KxMCMolOf<KxHalfFloat>::KxClassId};
  KxDefaultMol src;
  Ethanol(src);
  for (unsigned type = 1; type <= 4; ++type) {
    std::unique_ptr<KxMCMolBase> mol(KxCreateMCMol(type));
    EXPECT_EQ(mol->GetClassId(), ids[type - 1]);
    EXPECT_EQ(mol->NumConfs(), 1u);
    EXPECT_NE(mol->GetActive(), nullptr);
    mol.reset(KxCreateMCMol(src, type));
    EXPECT_EQ(mol->GetClassId(), ids[type - 1]);
    EXPECT_EQ(mol->NumAtoms(), 3u);
    float xyz[3];
    KxSystem::KxIter<KxAtomBase> it(mol->GetAtoms());
    // Steps to the second atom, the one Ethanol placed at x = 1.5.
    ++it;
    mol->GetAtomCoords(*it, xyz);
    EXPECT_EQ(xyz[0], 1.5f);
  }
  std::unique_ptr<KxMCMolBase> mol;
  std::string err = Captured([&] { mol.reset(KxCreateMCMol(src, 0)); });
  EXPECT_EQ(err, "Warning: nonexistent KxMCMolBase type requested\n");
  EXPECT_EQ(mol->GetClassId(), ids[0]);
  EXPECT_EQ(mol->NumAtoms(), 0u);  // the source is not copied
  err = Captured([&] { mol.reset(KxCreateMCMol(9)); });
  EXPECT_EQ(err, "Warning: nonexistent KxMCMolBase type requested\n");
  EXPECT_EQ(mol->NumConfs(), 1u);
}

KxMolBase* MakeTitled() {
  auto* mol = new KxDefaultMol;
  mol->SetTitle("registered");
  return mol;
}
KxMolBase* CopyTitled(const KxMolBase& src) {
  auto* mol = new KxDefaultMol(src);
  mol->SetTitle("registered copy");
  return mol;
}

TEST(MolFactory, LaterKindsRegisterUnderTheirTypeId) {
  // A missing maker is refused even though the copier is given.
  EXPECT_FALSE(KxRegisterMolType(42, nullptr, CopyTitled));
  ASSERT_TRUE(KxRegisterMolType(42, MakeTitled, CopyTitled));
  std::unique_ptr<KxMolBase> mol;
  std::string err = Captured([&] { mol.reset(KxCreateMol(42)); });
  // Silence shows that type 42 was found and did not fall back to type 1.
  EXPECT_EQ(err, "");
  EXPECT_STREQ(mol->GetTitle(), "registered");
  KxDefaultMol src;
  mol.reset(KxCreateMol(src, 42));
  EXPECT_STREQ(mol->GetTitle(), "registered copy");
}

TEST(MolHandles, GraphMolCopiesAndAssignment) {
  KxGraphMol a;
  Ethanol(*a);
  KxGraphMol b(a);
  EXPECT_NE(b.Get(), a.Get());
  EXPECT_EQ(b->NumAtoms(), 3u);
  KxMolBase* held = a.Get();
  // Self-assignment must keep the same object, not delete it and copy from freed memory.
  a = a;
  EXPECT_EQ(a.Get(), held);
  KxGraphMol c;
  c = a;
  EXPECT_NE(c.Get(), a.Get());
  // Changing the source after the assignment shows that c has its own atoms: a grows to 4 while c
  // stays at 3.
  a->NewAtom(1);
  EXPECT_EQ(c->NumAtoms(), 3u);
  EXPECT_EQ(a->NumAtoms(), 4u);

  KxMol mc(*a);
  KxGraphMol fromMC(*mc);  // a multi-conformer source gives a default molecule
  EXPECT_EQ(fromMC->GetClassId(), KxDefaultMol::KxClassId);
  EXPECT_EQ(fromMC->NumAtoms(), 4u);
}

TEST(MolHandles, MolCopiesAndAssignment) {
  KxDefaultMol src;
  Ethanol(src);
  KxMol a(src);
  // The second conformer shows that copying a handle carries over conformers, not just the graph.
  a->NewConf();
  EXPECT_EQ(a->NumConfs(), 2u);
  KxMol b(a);
  EXPECT_NE(b.Get(), a.Get());
  EXPECT_EQ(b->NumConfs(), 2u);
  KxMol c(2);
  EXPECT_EQ(c->GetClassId(), KxMCMolOf<double>::KxClassId);
  // Assignment replaces the held object, so c turns from the double type into the float type of a.
  c = a;
  EXPECT_EQ(c->GetClassId(), KxMCMolOf<float>::KxClassId);
  EXPECT_EQ(c->NumAtoms(), 3u);
  KxMCMolBase* held = c.Get();
  c = c;
  EXPECT_EQ(c.Get(), held);
  KxMCMolBase& ref = c;
  EXPECT_EQ(&ref, held);
}

}  // namespace mol_factory_test

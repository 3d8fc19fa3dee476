/*
 * Exercises KxDefaultMol through its public calls and, where storage matters, through GetPart().
 * Most tests build a small molecule, often with Chain, then edit it, sometimes call Sweep, and
 * compare atoms, bonds, indices and coordinates with hand-worked values. A recurring rule is that
 * deletion only marks a member: counts and iteration skip it at once, while its index and list
 * entry stay until Sweep. Other tests cover the perception word, copying, reuse of storage after
 * Clear, and writes on atom data that are put off until something needs them.
 */
#include "chem/model/default_mol.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/chem_predicates.h"
#include "chem/model/group_base.h"
#include "chem/model/mini_mol.h"
#include "chem/model/model_test_util.h"
#include "chem/model/perception_flags.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace default_mol_test {

// A chain of n carbons with atom i at (i, 2i, 3i).
void Chain(KxMolBase& mol, unsigned n) {
  // Bonding each atom to the one before gives n - 1 bonds, and none for n of 0 or 1. As prev
  // starts null, a call on a molecule that already has atoms appends a separate chain.
  KxAtomBase* prev = nullptr;
  for (unsigned i = 0; i < n; ++i) {
    KxAtomBase* a = mol.NewAtom(6);
    float xyz[3] = {float(i), float(2 * i), float(3 * i)};
    mol.SetAtomCoords(a, xyz);
    if (prev) mol.NewBond(prev, a, 1);
    prev = a;
  }
}

// Deleting atom 2 of 0-1-2-3-4 takes bonds 1-2 and 2-3 with it, leaving two of four. The deleted
// atom still holds its index, so the new atom gets 5, not 4.
TEST(DefaultMol, DeleteNewSweepKeepsCoordinatesAndRenumbers) {
  KxDefaultMol mol;
  Chain(mol, 5);
  std::vector<KxAtomBase*> atoms = Atoms(mol);
  ASSERT_TRUE(mol.DeleteAtom(atoms[2]));
  EXPECT_EQ(mol.NumAtoms(), 4u);
  EXPECT_EQ(mol.NumBonds(), 2u);
  KxAtomBase* added = mol.NewAtom(8);
  EXPECT_EQ(added->GetIdx(), 5u);
  float xyz[3] = {7, 8, 9};
  mol.SetAtomCoords(added, xyz);

  // Coordinates are recorded in iteration order before the sweep. Sweep keeps that order, so old
  // indices 0, 1, 3, 4, 5 become 0 to 4 and row k must still match atom k.
  std::vector<std::vector<float>> before;
  for (KxAtomBase* a : Atoms(mol)) before.push_back(Coords(mol, a));
  ASSERT_TRUE(mol.Sweep());
  std::vector<KxAtomBase*> after = Atoms(mol);
  ASSERT_EQ(after.size(), 5u);
  EXPECT_EQ(mol.GetMaxAtomIdx(), 5u);
  EXPECT_EQ(mol.GetMaxBondIdx(), 2u);
  for (unsigned k = 0; k < after.size(); ++k) {
    EXPECT_EQ(after[k]->GetIdx(), k);
    EXPECT_EQ(Coords(mol, after[k]), before[k]);
  }
  EXPECT_EQ(after[4], added);
  // These are the old atoms 1 and 3, the two neighbours of the deleted atom, each left with one
  // bond.
  EXPECT_EQ(after[1]->GetDegree(), 1u);
  EXPECT_EQ(after[2]->GetDegree(), 1u);
  std::vector<KxBondBase*> bonds = Bonds(mol);
  EXPECT_EQ(bonds[0]->GetIdx(), 0u);
  EXPECT_EQ(bonds[1]->GetIdx(), 1u);
}

// The expected value is the float nearest to 1.1 widened back to double, so it differs from the
// double 1.1. Setting the energy also sets its perceived bit, and adding an atom clears it.
TEST(DefaultMol, EnergyIsAFloatAndMarksThePerceptionWord) {
  KxDefaultMol mol;
  mol.SetEnergy(1.1);
  EXPECT_EQ(mol.GetEnergy(), 1.100000023841858);
  EXPECT_TRUE(mol.IsPerceived(KxPerceivedEnergy));
  mol.NewAtom(6);
  EXPECT_FALSE(mol.IsPerceived(KxPerceivedEnergy));
}

TEST(DefaultMol, TitleIsCutTo4091Characters) {
  KxDefaultMol mol;
  std::string title(5000, 'x');
  // Index 4090 is the last character kept, so the differing letter there exposes a cut that is one
  // too short.
  title[4090] = 'y';
  mol.SetTitle(title);
  EXPECT_EQ(std::string(mol.GetTitle()), title.substr(0, 4091));
  // The cast picks the pointer overload; a null title is accepted and reads back as an empty
  // string.
  mol.SetTitle(static_cast<const char*>(nullptr));
  EXPECT_STREQ(mol.GetTitle(), "");
  mol.SetTitle("short");
  EXPECT_STREQ(mol.GetTitle(), "short");
}

// Each row pairs an atom count with the capacity after one write to the last atom. The result
// isn't monotonic: 32 atoms give 96 but 33 give 64. At 160 it is 160 + 64 = 224, and at 161 it is
// 2 * 161 = 322.
TEST(DefaultMol, CoordinateCapacityFollowsTheGrowthRule) {
  const struct { unsigned atoms, capacity; } cases[] = {
      {1, 32}, {31, 32}, {32, 96}, {33, 64}, {64, 128}, {160, 224}, {161, 322}, {1000, 2000}};
  for (const auto& c : cases) {
    KxDefaultMol mol;
    for (unsigned i = 0; i < c.atoms; ++i) mol.NewAtom(6);
    float xyz[3] = {1, 2, 3};
    // Adding atoms makes no coordinate array, so this single write must size it for the highest
    // index in one step. Writing every atom in turn would grow it along another path.
    mol.SetAtomCoords(Atoms(mol).back(), xyz);
    EXPECT_EQ(mol.GetPart().GetCoordCapacity(), c.capacity) << c.atoms << " atoms";
  }
  // Setting every coordinate of an empty molecule still makes the first array.
  KxDefaultMol empty;
  // With no atoms there are no triples to read, so one float is enough to have a valid pointer.
  float none[1] = {0};
  EXPECT_TRUE(empty.SetCoords(none));
  EXPECT_EQ(empty.GetPart().GetCoordCapacity(), 64u);
}

TEST(DefaultMol, ReadsBeyondTheArrayGiveZeros) {
  KxDefaultMol mol;
  Chain(mol, 3);
  // The survivors are the old atoms 1 and 2, at (1, 2, 3) and (2, 4, 6). The new atom then has
  // index 2, one past the end of the array.
  mol.DeleteAtom(Atoms(mol)[0]);
  mol.Sweep();  // the array now holds exactly two atoms
  EXPECT_EQ(mol.GetPart().GetCoordCapacity(), 2u);
  KxAtomBase* fresh = mol.NewAtom(7);
  EXPECT_EQ(Coords(mol, fresh), (std::vector<float>{0, 0, 0}));
  // Filling with -1 shows whether GetCoords really writes the zeros of the atom that has no stored
  // coordinates, rather than leaving its three entries alone.
  std::vector<double> all(3 * mol.GetMaxAtomIdx(), -1.0);
  ASSERT_TRUE(mol.GetCoords(all.data()));
  EXPECT_EQ(all, (std::vector<double>{1, 2, 3, 2, 4, 6, 0, 0, 0}));
  // Writing the new atom grows the array; the others keep their values.
  float xyz[3] = {5, 5, 5};
  mol.SetAtomCoords(fresh, xyz);
  EXPECT_EQ(Coords(mol, fresh), (std::vector<float>{5, 5, 5}));
  EXPECT_EQ(Coords(mol, Atoms(mol)[1]), (std::vector<float>{2, 4, 6}));
}

TEST(DefaultMol, AtomOfAnotherMoleculeIsRefusedForCoordinates) {
  KxDefaultMol mol, other;
  mol.NewAtom(6);
  // The last of these atoms has index 199, far beyond the only atom in mol. A check that trusted
  // the index would grow the array, which is why the capacity must still be 0 afterwards.
  for (int i = 0; i < 200; ++i) other.NewAtom(6);
  const KxAtomBase* far = Atoms(other).back();
  double xyz[3] = {1, 2, 3};
  // Capture has to start before the refused call, as the warning goes to stderr; GetCapturedStderr
  // also ends the capture.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(mol.SetAtomCoords(far, xyz));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Warning: KxMolBase::SetAtomCoords()"), std::string::npos) << err;
  EXPECT_EQ(mol.GetPart().GetCoordCapacity(), 0u);
}

TEST(DefaultMol, CoordinatePrecisionsConvertThroughFloat) {
  KxDefaultMol mol;
  KxAtomBase* a = mol.NewAtom(6);
  // 1.5 and -2.25 are exact in float, but 1e-3 is not, so it must come back as the rounded float
  // widened to double. That shows storage is float whatever type is passed in.
  long double ld[3] = {1.5L, -2.25L, 1e-3L};
  mol.SetAtomCoords(a, ld);
  double d[3];
  mol.GetAtomCoords(a, d);
  EXPECT_EQ(d[0], 1.5);
  EXPECT_EQ(d[1], -2.25);
  EXPECT_EQ(d[2], double(1e-3f));
  KxHalfFloat h[3];
  mol.GetAtomCoords(a, h);
  EXPECT_EQ(float(h[0]), 1.5f);
  EXPECT_EQ(float(h[1]), -2.25f);
  // These values are exact in half precision too, so the round trip can be compared with no
  // tolerance.
  KxHalfFloat hin[3] = {KxHalfFloat(0.5f), KxHalfFloat(4.0f), KxHalfFloat(-8.0f)};
  mol.SetCoords(hin);
  float f[3];
  mol.GetCoords(f);
  EXPECT_EQ(std::vector<float>(f, f + 3), (std::vector<float>{0.5f, 4.0f, -8.0f}));
}

TEST(DefaultMol, NewAtomFromAnAtomCarriesItsCoordinatesAndData) {
  KxDefaultMol src, dst;
  Chain(src, 3);
  KxAtomBase* s = Atoms(src)[2];
  s->SetName(" CA ");
  // The source atom is deleted but not swept, so its name and coordinates can still be read. The
  // new atom takes those but neither the deleted mark nor the bonds.
  src.DeleteAtom(s);
  dst.NewAtom(1);
  float xyz[3] = {9, 9, 9};
  dst.SetAtomCoords(Atoms(dst)[0], xyz);
  KxAtomBase* made = dst.NewAtom(*s);
  EXPECT_EQ(made->GetIdx(), 1u);
  EXPECT_EQ(made->GetParent(), &dst);
  EXPECT_FALSE(made->IsDeleted());
  EXPECT_STREQ(made->GetName(), " CA ");
  EXPECT_EQ(made->GetDegree(), 0u);
  EXPECT_EQ(Coords(dst, made), (std::vector<float>{2, 4, 6}));
  // An atom made from an atomic number right after a copied one must read zeros, not the copied
  // position.
  KxAtomBase* plain = dst.NewAtom(6);
  EXPECT_EQ(Coords(dst, plain), (std::vector<float>{0, 0, 0}));
}

TEST(DefaultMol, OrderAtomsKeepsIndicesOrderBondsRenumbers) {
  KxDefaultMol mol;
  Chain(mol, 4);
  std::vector<KxAtomBase*> atoms = Atoms(mol);
  std::vector<KxAtomBase*> reversed(atoms.rbegin(), atoms.rend());
  KxDefaultMol other;
  Chain(other, 1);
  // The foreign atom has index 0 just like atoms[0], so telling them apart takes more than
  // comparing indices.
  reversed.insert(reversed.begin() + 1, Atoms(other)[0]);  // foreign atoms are skipped
  reversed.push_back(nullptr);
  reversed.push_back(atoms[0]);  // so are repeats
  ASSERT_TRUE(mol.OrderAtoms(reversed));
  std::vector<KxAtomBase*> now = Atoms(mol);
  EXPECT_EQ(now, std::vector<KxAtomBase*>(atoms.rbegin(), atoms.rend()));
  for (unsigned k = 0; k < 4; ++k) EXPECT_EQ(atoms[k]->GetIdx(), k);
  // CreateCopy hands the object to the caller, who must delete it. DeleteAtom has to refuse it
  // although its parent and index match a real member.
  KxAtomBase* ghost = atoms[1]->CreateCopy();  // same parent and index, no member
  EXPECT_FALSE(mol.DeleteAtom(ghost));
  delete ghost;

  // Sweep renumbers in atom order and the coordinates follow their atoms.
  mol.Sweep();
  // atoms[3] now comes first, so it gets index 0 and its coordinates must move along from place 3
  // to place 0.
  EXPECT_EQ(atoms[3]->GetIdx(), 0u);
  EXPECT_EQ(Coords(mol, atoms[3]), (std::vector<float>{3, 6, 9}));

  std::vector<KxBondBase*> bonds = Bonds(mol);
  // Only two of three bonds are named; the one left out follows them. Unlike atoms, bonds get new
  // indices at once, without a sweep.
  ASSERT_TRUE(mol.OrderBonds({bonds[2], bonds[1]}));
  std::vector<KxBondBase*> ordered = Bonds(mol);
  EXPECT_EQ(ordered, (std::vector<KxBondBase*>{bonds[2], bonds[1], bonds[0]}));
  for (unsigned k = 0; k < 3; ++k) EXPECT_EQ(ordered[k]->GetIdx(), k);
  EXPECT_EQ(mol.GetMaxBondIdx(), 3u);

  // The sweep gave atoms[0] index 3 and ordering leaves indices alone, so an atom's index can
  // differ from its position. DeleteAtom must still find the right one.
  mol.OrderAtoms({atoms[1], atoms[0]});
  EXPECT_TRUE(mol.DeleteAtom(atoms[0]));
  EXPECT_EQ(mol.NumAtoms(), 3u);
}

TEST(DefaultMol, PerceptionWordFollowsEdits) {
  KxDefaultMol mol;
  // The atom starts with atomic number 0 and the bond with no end atom, so that the first
  // SetAtomicNum and the SetEnd below each fill in something unset.
  KxAtomBase* a = mol.NewAtom(0);
  KxAtomBase* b = mol.NewAtom(6);
  KxBondBase* bond = mol.NewBond(a, nullptr, 1);
  const unsigned all = 1 | 2 | 4 | 8 | 16 | 128 | 512;
  auto reset = [&] { mol.SetPerceived(all, true); };
  float xyz[3 * 8] = {};

  // The cases share one molecule and run in order, so they can't be shuffled: the first
  // SetAtomicNum replaces 0 and clears nothing, while the second replaces 6 and clears 2, 16 and
  // 4. The last field is the mask of bits the edit must clear.
  const struct {
    const char* what;
    std::function<void()> edit;
    unsigned cleared;
  } cases[] = {
      {"first SetAtomicNum", [&] { a->SetAtomicNum(6); }, 0},
      {"second SetAtomicNum", [&] { a->SetAtomicNum(7); }, 2 | 16 | 4},
      {"SetFormalCharge", [&] { a->SetFormalCharge(1); }, 2},
      {"SetImplicitHCount", [&] { a->SetImplicitHCount(2); }, 2},
      {"SetOrder", [&] { bond->SetOrder(2); }, 2 | 8},
      {"SetEnd", [&] { bond->SetEnd(b); }, 4 | 8},
      {"SetAtomCoords", [&] { mol.SetAtomCoords(a, xyz); }, 4 | 8},
      {"SetCoords", [&] { mol.SetCoords(xyz); }, 4 | 8},
      {"ClearCoords", [&] { mol.ClearCoords(); }, 4 | 8},
      {"SetTitle", [&] { mol.SetTitle("t"); }, 0},
      {"Sweep", [&] { mol.Sweep(); }, 0},
      {"NewBond", [&] { mol.NewBond(a, b, 1); }, all},
      {"refused DeleteBond", [&] { mol.DeleteBond(nullptr); }, all},
      {"NewAtom", [&] { mol.NewAtom(6); }, all},
  };
  for (const auto& c : cases) {
    // Every bit is set again before each edit, so bits cleared by an earlier case can't hide what
    // this one does.
    reset();
    c.edit();
    for (unsigned bit = 1; bit <= 512; bit <<= 1)
      if (all & bit) {
        // Bits outside the mask, such as 32, 64 and 256, are skipped because reset never sets
        // them.
        EXPECT_EQ(mol.IsPerceived(bit), !(c.cleared & bit)) << c.what << " bit " << bit;
      }
  }
}

TEST(DefaultMol, PerceivedWithDependencies) {
  KxDefaultMol mol;
  mol.SetPerceived(4 | 16 | 2, true);
  EXPECT_TRUE(mol.IsPerceived(4));
  EXPECT_FALSE(mol.IsPerceivedWithDeps(4));  // 4 needs 16, which needs 2, which needs 1
  mol.SetPerceived(1, true);
  EXPECT_TRUE(mol.IsPerceivedWithDeps(4));
  // Here the bit itself is missing, so the answer is false however many others are set; once 512
  // is added it becomes true.
  EXPECT_TRUE(mol.IsPerceivedWithDeps(512) == false);
  mol.SetPerceived(512, true);
  EXPECT_TRUE(mol.IsPerceivedWithDeps(512));
}

TEST(DefaultMol, DeletingForeignOrDeletedObjectsFailsButResetsTheWord) {
  KxDefaultMol mol, other;
  Chain(mol, 2);
  Chain(other, 2);
  mol.SetPerceived(1, true);
  // Both molecules have an atom with index 0, so membership decides. The refused call still clears
  // the bit set just above.
  EXPECT_FALSE(mol.DeleteAtom(Atoms(other)[0]));
  EXPECT_FALSE(mol.IsPerceived(1));
  KxAtomBase* a = Atoms(mol)[0];
  EXPECT_TRUE(mol.DeleteAtom(a));
  // The first deletion succeeded and no sweep has run, so the atom still exists but counts as
  // gone. Its only bond went with it, hence zero bonds below.
  EXPECT_FALSE(mol.DeleteAtom(a));
  EXPECT_FALSE(mol.DeleteBond(Bonds(other)[0]));
  // A detached copy shares the parent but is not a member.
  KxAtomBase* copy = Atoms(mol)[0]->CreateCopy();
  EXPECT_FALSE(mol.DeleteAtom(copy));
  delete copy;
  EXPECT_EQ(mol.NumAtoms(), 1u);
  EXPECT_EQ(mol.NumBonds(), 0u);
  EXPECT_TRUE(mol.IsDeleted(a));
}

TEST(DefaultMol, PendingDeletionsAreSkippedByIterationAndLookups) {
  KxDefaultMol mol;
  KxAtomBase* c = mol.NewAtom(6);
  std::vector<KxAtomBase*> nbrs = {mol.NewAtom(1), mol.NewAtom(8), mol.NewAtom(7)};
  std::vector<KxBondBase*> bonds;
  for (KxAtomBase* n : nbrs) bonds.push_back(mol.NewBond(c, n, 1));
  // KxFindBondList gives direct access to an atom's list only when that list can be used as it
  // stands. A null result means the caller has to go through the iterator, which skips deleted
  // bonds.
  ASSERT_NE(KxFindBondList(*c), nullptr);
  EXPECT_EQ(*KxFindBondList(*c), bonds);  // the iterator's order
  mol.DeleteBond(bonds[1]);
  EXPECT_EQ(KxFindBondList(*c), nullptr);  // the list still holds the deleted bond
  EXPECT_NE(KxFindBondList(*nbrs[0]), nullptr);
  EXPECT_EQ(c->GetDegree(), 2u);
  std::vector<KxAtomBase*> seen;
  for (KxIter<KxAtomBase> it(c->GetAtoms()); it; ++it) seen.push_back(*it);
  EXPECT_EQ(seen, (std::vector<KxAtomBase*>{nbrs[0], nbrs[2]}));
  // The raw list keeps all three entries until Sweep, while GetDegree already answers 2. Code
  // reading BondList() directly must allow for deleted bonds.
  EXPECT_EQ(static_cast<KxDefaultAtom*>(c)->GetPart().BondList().size(), 3u);
  EXPECT_EQ(c->GetBond(nbrs[1]), nullptr);
  EXPECT_EQ(mol.GetBond(c, nbrs[2]), bonds[2]);
  EXPECT_EQ(mol.NumBonds(), 2u);

  // The hydrogen goes, leaving carbon, nitrogen and the now unbonded oxygen: three atoms, all
  // heavy. The carbon keeps only its bond to nitrogen.
  mol.DeleteAtom(nbrs[0]);
  EXPECT_EQ(KxCountAtoms(mol, KxSystem::KxIsTrue<KxAtomBase>()), 3u);
  EXPECT_EQ(KxCountAtoms(mol, KxIsHeavy()), 3u);
  EXPECT_EQ(mol.GetAtom(KxIsHeavy()), c);
  EXPECT_EQ(c->GetDegree(), 1u);

  mol.Sweep();
  EXPECT_EQ(static_cast<KxDefaultAtom*>(c)->GetPart().BondList().size(), 1u);
  // Sweep removed the deleted entries, so the list can be handed out directly again.
  EXPECT_EQ(*KxFindBondList(*c), (std::vector<KxBondBase*>{bonds[2]}));

  KxMiniMol mini;  // atoms of another class have no such list
  KxAtomBase* a = mini.NewAtom(6);
  mini.NewBond(a, mini.NewAtom(6), 1);
  EXPECT_EQ(KxFindBondList(*a), nullptr);
  seen.clear();
  for (KxIter<KxAtomBase> it(c->GetAtoms()); it; ++it) seen.push_back(*it);
  EXPECT_EQ(seen, (std::vector<KxAtomBase*>{nbrs[2]}));
  EXPECT_EQ(bonds[2]->GetIdx(), 0u);
}

// Bond lists come from the molecule while short and from the heap once long; lists of atoms
// that go are reused, and a detached copy of an atom keeps its own list past the molecule.
TEST(DefaultMol, BondListsOutgrowTheirStorageAndOutliveDeletedAtoms) {
  // Held by pointer so that the molecule can be destroyed while the copied atom lives on.
  auto mol = std::make_unique<KxDefaultMol>();
  KxAtomBase* hub = mol->NewAtom(6);
  std::vector<KxAtomBase*> spokes;
  std::vector<KxBondBase*> bonds;
  for (unsigned i = 0; i < 40; ++i) {
    spokes.push_back(mol->NewAtom(i % 2 ? 1 : 8));
    bonds.push_back(mol->NewBond(hub, spokes.back(), 1));
    // The whole list is compared after each bond, so a growth step that loses or reorders entries
    // is caught at the bond where it happens.
    ASSERT_EQ(*KxFindBondList(*hub), bonds) << "after bond " << i;
  }
  // Indices 0, 3, ... 39 are 14 spokes, so 26 of the 40 bonds remain after the sweep.
  for (unsigned i = 0; i < 40; i += 3) mol->DeleteAtom(spokes[i]);
  mol->Sweep();
  std::vector<KxBondBase*> kept;
  for (KxIter<KxBondBase> it(hub->GetBonds()); it; ++it) kept.push_back(*it);
  EXPECT_EQ(kept.size(), 26u);
  EXPECT_EQ(*KxFindBondList(*hub), kept);
  // Each round adds an atom with two bonds, one of them to the hub, so the hub goes from 26 to 46
  // while new lists are being made beside it.
  for (unsigned i = 0; i < 20; ++i) {
    KxAtomBase* a = mol->NewAtom(6);
    mol->NewBond(a, mol->NewAtom(1), 1);
    mol->NewBond(a, hub, 1);
    EXPECT_EQ(a->GetDegree(), 2u);
  }
  EXPECT_EQ(hub->GetDegree(), 46u);
  std::unique_ptr<KxAtomBase> copy(hub->CreateCopy());
  mol->Clear();
  Chain(*mol, 6);
  EXPECT_EQ(mol->NumBonds(), 5u);
  for (KxIter<KxAtomBase> it(mol->GetAtoms()); it; ++it)
    EXPECT_EQ(KxFindBondList(**it)->size(), it->GetDegree());
  mol.reset();
  // A detached copy carries no bonds, so its degree is 0 although the hub had 46. Asking for it
  // after the molecule is gone must not touch the molecule's storage.
  EXPECT_EQ(copy->GetDegree(), 0u);
  copy->AddBond(nullptr);  // its list is its own: a heap array, not the gone molecule's
  EXPECT_EQ(copy->GetDegree(), 1u);
}

TEST(DefaultMol, CopyDropsDeletedMembersAndFillsMaps) {
  KxDefaultMol src;
  Chain(src, 4);
  src.SetTitle("butane");
  src.SetEnergy(2.5);
  src.SetDimension(3);
  src.SetData<int>(2000, 17);
  std::vector<KxAtomBase*> atoms = Atoms(src);
  atoms[1]->SetName(" C1 ");
  atoms[1]->SetFormalCharge(-1);
  Bonds(src)[2]->SetOrder(2);
  src.DeleteAtom(atoms[0]);
  src.SetPerceived(1 | 512, true);

  KxDefaultMol dst;
  Chain(dst, 2);  // replaced wholesale
  // The map starts out filled with a non-null pointer, so a null at entry 0 proves that Copy wrote
  // it for the deleted atom. Maps are indexed by source index and need room up to the maximum
  // index, deleted members included.
  std::vector<KxAtomBase*> amap(src.GetMaxAtomIdx(), atoms[0]);
  std::vector<KxBondBase*> bmap(src.GetMaxBondIdx(), nullptr);
  ASSERT_TRUE(dst.GetPart().Copy(src, true, true, amap.data(), bmap.data()));
  EXPECT_EQ(amap[0], nullptr);
  EXPECT_EQ(bmap[0], nullptr);
  ASSERT_EQ(dst.NumAtoms(), 3u);
  EXPECT_EQ(dst.GetMaxAtomIdx(), 3u);
  EXPECT_EQ(dst.NumBonds(), 2u);
  for (unsigned i = 1; i < 4; ++i) {
    // Source atoms 1, 2 and 3 become 0, 1 and 2, because the copy closes the gap left by the
    // deleted atom.
    EXPECT_EQ(amap[i]->GetIdx(), i - 1);
    EXPECT_EQ(amap[i]->GetParent(), &dst);
    EXPECT_EQ(Coords(dst, amap[i]), Coords(src, atoms[i]));
  }
  EXPECT_STREQ(amap[1]->GetName(), " C1 ");
  EXPECT_EQ(amap[1]->GetFormalCharge(), -1);
  EXPECT_EQ(bmap[2]->GetOrder(), 2u);
  EXPECT_EQ(bmap[2]->GetBgn(), amap[2]);
  EXPECT_EQ(bmap[2]->GetEnd(), amap[3]);
  EXPECT_EQ(dst.GetBond(amap[1], amap[2]), bmap[1]);
  EXPECT_STREQ(dst.GetTitle(), "butane");
  EXPECT_EQ(dst.GetEnergy(), 2.5);
  EXPECT_EQ(dst.GetDimension(), 3u);
  EXPECT_EQ(dst.GetData<int>(2000), 17);
  // The perception word is taken over as it was, not reset by the atoms and bonds added during the
  // copy.
  EXPECT_TRUE(dst.IsPerceived(1) && dst.IsPerceived(512));
  EXPECT_FALSE(dst.IsPerceived(256));

  // Copies are independent: editing the copy leaves the source alone.
  amap[1]->SetName("X");
  EXPECT_STREQ(atoms[1]->GetName(), " C1 ");

  // The caller owns the clone and deletes it through the base pointer.
  KxMolBase* clone = src.CreateMolCopy();
  EXPECT_TRUE(clone->IsA(KxDefaultMol::KxClassId));
  EXPECT_TRUE(clone->IsA(KxMolBase::KxClassId));
  EXPECT_EQ(clone->NumAtoms(), 3u);
  delete clone;
}

TEST(DefaultMol, BondListsOfACopyFollowTheSourceOrder) {
  KxDefaultMol src;
  KxAtomBase* c = src.NewAtom(6);
  KxAtomBase* n1 = src.NewAtom(7);
  KxAtomBase* n2 = src.NewAtom(8);
  KxBondBase* b1 = src.NewBond(n1, c, 1);
  KxBondBase* b2 = src.NewBond(c, n2, 2);
  // The atom now lists b2 before b1, while the molecule still holds b1 first. A copy that rebuilt
  // the lists by adding bonds in molecule order would give orders 1, 2 instead of 2, 1.
  c->OrderBonds({b2, b1});
  KxDefaultMol dst(src);
  KxAtomBase* dc = dst.GetAtom(KxIsHeavy());
  std::vector<unsigned> orders;
  for (KxIter<KxBondBase> it(dc->GetBonds()); it; ++it) orders.push_back((*it)->GetOrder());
  EXPECT_EQ(orders, (std::vector<unsigned>{2, 1}));
  // The molecule's own bond order and the direction of the bond survive too: the first bond still
  // begins at nitrogen.
  EXPECT_EQ(Bonds(dst)[0]->GetBgn()->GetAtomicNum(), 7u);
}

TEST(DefaultMol, SelfCopyChangesNothing) {
  KxDefaultMol mol;
  Chain(mol, 3);
  mol.SetTitle("self");
  std::vector<KxAtomBase*> atoms = Atoms(mol);
  EXPECT_TRUE(mol.Copy(mol));
  // Comparing pointers shows that the atoms themselves stayed. Clearing the target before reading
  // the source would have lost them here.
  EXPECT_EQ(Atoms(mol), atoms);
  EXPECT_STREQ(mol.GetTitle(), "self");
  mol = mol;
  EXPECT_EQ(mol.NumBonds(), 2u);
}

TEST(DefaultMol, ClearEmptiesEverything) {
  KxDefaultMol mol;
  Chain(mol, 100);
  mol.SetTitle("big");
  mol.SetDimension(3);
  mol.SetData<int>(2001, 1);
  mol.Clear();
  EXPECT_EQ(mol.GetMaxAtomIdx(), 0u);
  EXPECT_EQ(mol.NumAtoms(), 0u);
  EXPECT_EQ(mol.NumBonds(), 0u);
  EXPECT_EQ(mol.GetDimension(), 0u);
  EXPECT_STREQ(mol.GetTitle(), "");
  EXPECT_FALSE(mol.HasData(2001));
  EXPECT_FALSE(mol.HasAtoms());
  // After Clear numbering starts from 0 again, so the last of 40 atoms has index 39.
  Chain(mol, 40);  // the pools are usable again
  EXPECT_EQ(mol.NumAtoms(), 40u);
  EXPECT_EQ(Atoms(mol)[39]->GetIdx(), 39u);
}

// A molecule cleared and filled again, as a reader does, keeps its room below a bound; nothing
// of what it held before may show through the reused slots, lists and coordinates.
TEST(DefaultMol, ClearedMoleculeFilledAgainAnswersAsAFreshOne) {
  // A ring of n atoms with a branch at atom 0, data on every third atom, coordinates on the
  // even ones when asked, one atom deleted but not swept.
  auto fill = [](KxMolBase& mol, unsigned n, bool coords) {
    std::vector<KxAtomBase*> ring;
    for (unsigned i = 0; i < n; ++i) {
      ring.push_back(mol.NewAtom(6 + i % 3));
      if (i % 3 == 0) ring.back()->SetData<int>(2001, int(i));
      float xyz[3] = {float(i), 1, 2};
      if (coords && i % 2 == 0) mol.SetAtomCoords(ring.back(), xyz);
    }
    // The modulo closes the ring, giving n bonds of alternating order 1 and 2. With the branch
    // there are n + 1 atoms, and the deletion below brings the live count to n.
    for (unsigned i = 0; i < n; ++i) mol.NewBond(ring[i], ring[(i + 1) % n], 1 + i % 2);
    mol.NewBond(ring[0], mol.NewAtom(8), 2);
    mol.DeleteAtom(ring[n / 2]);
  };
  auto state = [](const KxMolBase& mol) {
    std::vector<std::vector<float>> out;
    for (KxAtomBase* a : Atoms(mol)) {
      std::vector<float> row = Coords(mol, a);
      row.push_back(float(a->GetIdx()));
      row.push_back(float(a->GetAtomicNum()));
      row.push_back(float(a->GetDegree()));
      row.push_back(a->HasData(2001) ? float(a->GetData<int>(2001)) : -1.0f);
      // Index and order are packed into one number, so bond 12 of order 2 gives 122. Rows hold
      // values and no pointers, which lets two separate molecules be compared.
      for (KxBondBase* b : BondsOf(*a)) row.push_back(float(b->GetIdx() * 10 + b->GetOrder()));
      out.push_back(row);
    }
    return out;
  };
  const struct { unsigned before, after; } cases[] = {{40, 40}, {40, 12}, {12, 40}, {1500, 40}, {40, 1500}};
  for (const auto& c : cases) {
    for (int coords = 0; coords < 4; ++coords) {
      // The two low bits of the counter select coordinates before and after the Clear, covering
      // all four combinations, including stale coordinates that must not show in a refill without
      // any.
      const bool coordsBefore = coords & 1, coordsAfter = coords & 2;
      KxDefaultMol mol, fresh;
      fill(mol, c.before, coordsBefore);
      // One entry more than the ring size makes room for the branch atom.
      std::vector<KxAtomBase*> oldByIdx(c.before + 1, nullptr);  // the deleted one's left out
      for (KxAtomBase* a : Atoms(mol)) oldByIdx[a->GetIdx()] = a;
      mol.Clear();
      fill(mol, c.after, coordsAfter);
      fill(fresh, c.after, coordsAfter);
      const std::string what =
          std::to_string(c.before) + " then " + std::to_string(c.after) + ", coordinates " + std::to_string(coords);
      EXPECT_EQ(mol.NumAtoms(), fresh.NumAtoms()) << what;
      EXPECT_EQ(mol.NumBonds(), fresh.NumBonds()) << what;
      EXPECT_EQ(mol.GetPart().GetCoordCapacity(), fresh.GetPart().GetCoordCapacity()) << what;
      EXPECT_EQ(state(mol), state(fresh)) << what;
      // The two buffers start with different values, so an entry that neither call writes shows up
      // as a difference.
      std::vector<double> all(3 * mol.GetMaxAtomIdx(), -1.0), freshAll(all.size(), -2.0);
      ASSERT_TRUE(mol.GetCoords(all.data()));
      ASSERT_TRUE(fresh.GetCoords(freshAll.data()));
      EXPECT_EQ(all, freshAll) << what;
      // A small molecule's slots, those beyond the inline block too, come back in the order
      // they were first handed out.
      if (c.before <= KxDefaultMolImpl::kKeptRoom) {
        for (KxAtomBase* a : Atoms(mol))
          if (a->GetIdx() < oldByIdx.size() && oldByIdx[a->GetIdx()]) {
            ASSERT_EQ(a, oldByIdx[a->GetIdx()]) << what << " atom " << a->GetIdx();
          }
      }
      ASSERT_TRUE(mol.Sweep());
      EXPECT_EQ(mol.NumAtoms(), c.after) << what;
    }
  }
}

TEST(DefaultMol, ClearCoordsOfAnEmptyMoleculeOnlyResetsTheDimension) {
  KxDefaultMol mol;
  mol.SetDimension(3);
  mol.SetPerceived(4 | 8, true);
  mol.ClearCoords();
  EXPECT_EQ(mol.GetDimension(), 0u);
  // With no atoms there are no coordinates to lose, so bits 4 and 8 stay set, whereas the same
  // call on a molecule with atoms clears them.
  EXPECT_TRUE(mol.IsPerceived(4) && mol.IsPerceived(8));
  Chain(mol, 2);
  mol.ClearCoords();
  EXPECT_EQ(Coords(mol, Atoms(mol)[1]), (std::vector<float>{0, 0, 0}));
}

TEST(DefaultMol, CountsByKind) {
  KxDefaultMol mol;
  Chain(mol, 4);
  EXPECT_EQ(mol.Count(1), 4u);
  EXPECT_EQ(mol.Count(2), 3u);
  EXPECT_EQ(mol.Count(5), 1u);  // only the central bond of butane
  EXPECT_EQ(mol.Count(3), 0u);
  EXPECT_EQ(mol.Count(4), 0u);
}

TEST(DefaultMol, ManyAtomsReuseSweptSlots) {
  KxDefaultMol mol;
  Chain(mol, 1000);
  std::vector<KxAtomBase*> atoms = Atoms(mol);
  // Indices 0, 3, ... 999 are 334 atoms, leaving 666; the next chain brings the total to 1166.
  for (unsigned i = 0; i < atoms.size(); i += 3) mol.DeleteAtom(atoms[i]);
  mol.Sweep();
  EXPECT_EQ(mol.NumAtoms(), 666u);
  Chain(mol, 500);
  EXPECT_EQ(mol.NumAtoms(), 1166u);
  std::vector<KxAtomBase*> now = Atoms(mol);
  for (unsigned k = 0; k < now.size(); ++k) ASSERT_EQ(now[k]->GetIdx(), k);
  // The first survivor is the old atom 1 and the last is the old atom 998, since both 0 and 999
  // were deleted.
  EXPECT_EQ(Coords(mol, now[0]), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(Coords(mol, now[665]), (std::vector<float>{998, 1996, 2994}));
  KxDefaultMol copy(mol);
  EXPECT_EQ(copy.NumBonds(), mol.NumBonds());
}

TEST(DefaultMol, First32AtomsAndBondsLiveInsideTheMoleculeAndSweptSlotsComeBackFirst) {
  // An object counts as inside when its address falls within the bytes of the molecule itself.
  auto inside = [](const KxDefaultMol& mol, const void* p) {
    const char* base = reinterpret_cast<const char*>(&mol);
    return p >= base && p < base + sizeof(KxDefaultMol);
  };
  auto mol = std::make_unique<KxDefaultMol>();
  // 33 atoms make 32 bonds, so the bonds just fill their inline room while the last atom has to be
  // stored elsewhere.
  Chain(*mol, 33);
  std::vector<KxAtomBase*> atoms = Atoms(*mol);
  std::vector<KxBondBase*> bonds = Bonds(*mol);
  for (unsigned k = 0; k < 32; ++k) {
    EXPECT_TRUE(inside(*mol, atoms[k])) << k;
    EXPECT_TRUE(inside(*mol, bonds[k])) << k;
    if (k) {
      EXPECT_GT(atoms[k], atoms[k - 1]);  // handed out in storage order
    }
  }
  EXPECT_FALSE(inside(*mol, atoms[32]));
  mol->DeleteAtom(atoms[5]);
  mol->Sweep();
  EXPECT_EQ(mol->NewAtom(6), atoms[5]);
}

TEST(DefaultMol, GroupsAreRebuiltByCopiesAndSweptWithTheMolecule) {
  KxDefaultMol src;
  Chain(src, 4);
  std::vector<KxAtomBase*> atoms = Atoms(src);
  KxGroupBase* kept = src.NewGroup(1, std::vector<KxAtomBase*>{atoms[1], atoms[2]});
  KxGroupBase* doomed = src.NewGroup(5, std::vector<KxAtomBase*>{atoms[3]});
  ASSERT_TRUE(kept && doomed);
  EXPECT_EQ(src.NumGroups(), 2u);

  src.DeleteAtom(atoms[1]);
  // Atom 1 is deleted but not swept, so the copy holds the old atoms 0, 2 and 3. The first group
  // keeps only old atom 2, which is at position 1 in the copy.
  KxDefaultMol copy(src);  // copies groups through the atom map, without the deleted member
  ASSERT_EQ(copy.NumGroups(), 2u);
  KxSystem::KxIter<KxGroupBase> g(copy.GetGroups());
  ASSERT_TRUE(g);
  EXPECT_NE(*g, kept);
  EXPECT_EQ((*g)->GetParent(), &copy);
  EXPECT_EQ((*g)->NumAtoms(), 1u);
  EXPECT_TRUE((*g)->HasAtom(Atoms(copy)[1]));

  // A deleted group goes with the sweep, and the same sweep leaves the surviving group with its
  // one live atom.
  EXPECT_TRUE(src.DeleteGroup(doomed));
  src.Sweep();
  EXPECT_EQ(src.NumGroups(), 1u);
  KxSystem::KxIter<KxGroupBase> left(src.GetGroups());
  ASSERT_TRUE(left);
  EXPECT_EQ((*left)->NumAtoms(), 1u);
  EXPECT_TRUE((*left)->HasAtom(atoms[2]));

  // A copy without groups leaves none behind, not the source's.
  KxDefaultMol bare;
  // The third argument turns off the copying of groups; atoms and bonds don't depend on it.
  bare.GetPart().Copy(src, true, false);
  EXPECT_EQ(bare.NumGroups(), 0u);
  EXPECT_EQ(src.NumGroups(), 1u);
}

}  // namespace default_mol_test

namespace default_mol_test {

constexpr unsigned kDeferredTag = 71;

// A write put off on a molecule's atoms, counting its runs: each atom gets its index.
struct DeferredIndices {
  KxMolBase& mol;
  int runs = 0;
  explicit DeferredIndices(KxMolBase& m) : mol(m) {
    // The pointers are captured by value as the atoms stand now, so atoms added later get no
    // value. The lambda also holds this, so the object must stay in place until the write has run
    // or been dropped.
    std::vector<KxAtomBase*> atoms = Atoms(mol);
    EXPECT_TRUE(mol.DeferAtomDataWrite([this, atoms] {
      ++runs;
      for (KxAtomBase* a : atoms) a->AddData<unsigned>(kDeferredTag, a->GetIdx());
    }));
  }
};

// A write put off on the atoms' data runs before the molecule changes in any way the change
// stamp counts, so that it writes on the atoms it was put off on; the molecule's own data and
// its coordinates do not run it; a copy, a conformer's molecule and atoms copied in see it.
TEST(DefaultMol, DeferredAtomDataWriteRunsBeforeAnyChange) {
  const std::vector<std::pair<const char*, std::function<void(KxMolBase&)>>> changes = {
      {"new atom", [](KxMolBase& m) { m.NewAtom(8); }},
      {"new atom copied", [](KxMolBase& m) { m.NewAtom(*Atoms(m)[0]); }},
      {"deleted atom", [](KxMolBase& m) { m.DeleteAtom(Atoms(m)[1]); }},
      {"new bond", [](KxMolBase& m) { m.NewBond(Atoms(m)[0], Atoms(m)[2], 1); }},
      {"deleted bond", [](KxMolBase& m) { m.DeleteBond(*KxIter<KxBondBase>(m.GetBonds())); }},
      {"atoms ordered", [](KxMolBase& m) { m.OrderAtoms({Atoms(m)[2], Atoms(m)[1], Atoms(m)[0]}); }},
      {"noted change", [](KxMolBase& m) { m.NoteChange(); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    KxDefaultMol mol;
    Chain(mol, 3);
    DeferredIndices write(mol);
    // Neither the molecule's own data nor a coordinate write may trigger the deferred write, hence
    // zero runs just before the change.
    mol.SetData<int>(72, 1);
    const float xyz[3] = {9, 9, 9};
    mol.SetAtomCoords(Atoms(mol)[0], xyz);
    EXPECT_EQ(write.runs, 0);
    change(mol);
    EXPECT_EQ(write.runs, 1);
    unsigned labelled = 0;
    for (KxAtomBase* a : Atoms(mol)) labelled += a->HasData(kDeferredTag);
    // The write runs before the change takes effect, so an atom made new stays unlabelled: 3 of 4.
    // An atom made by copying takes over the label, which gives 4 of 4, and after a deletion 2 of
    // 2.
    EXPECT_EQ(labelled, std::string(what) == "new atom" ? 3u : mol.NumAtoms());  // a copy carries its source's
  }

  KxDefaultMol mol;
  Chain(mol, 3);
  DeferredIndices write(mol);
  // Copying only reads the source, yet it must run the write first so that the copied atoms carry
  // the values.
  KxDefaultMol copy(mol);
  EXPECT_EQ(write.runs, 1);
  EXPECT_EQ(Atoms(copy)[2]->GetData<unsigned>(kDeferredTag), 2u);

  // Atoms copied in draw their lists from the molecule's storage, like atoms made new.
  KxDefaultMol source, into;
  Chain(source, 2);
  into.NewAtom(*Atoms(source)[1]);
  into.NewAtom(8);
  DeferredIndices intoWrite(into);
  // Reading the data is what runs the write here. The value is 0, the atom's index in its new
  // molecule, not the 1 it had in the source, and the second read below finds the work already
  // done.
  EXPECT_EQ(Atoms(into)[0]->GetData<unsigned>(kDeferredTag), 0u);
  EXPECT_EQ(intoWrite.runs, 1);
  EXPECT_EQ(Atoms(into)[1]->GetData<unsigned>(kDeferredTag), 1u);
}

// Clearing or destroying the molecule drops the write with the atoms it would write on.
TEST(DefaultMol, DeferredAtomDataWriteGoesWithTheAtoms) {
  auto mol = std::make_unique<KxDefaultMol>();
  Chain(*mol, 3);
  auto cleared = std::make_unique<DeferredIndices>(*mol);
  mol->Clear();
  EXPECT_EQ(cleared->runs, 0);
  Chain(*mol, 2);
  // The new atoms must not show values from a write meant for the ones that were cleared.
  EXPECT_FALSE(Atoms(*mol)[0]->HasData(kDeferredTag));
  DeferredIndices destroyed(*mol);
  // The molecule goes first while the counter object is still alive, so its run count can be
  // checked afterwards; the last check confirms that no deferred write is left pending.
  mol.reset();
  EXPECT_EQ(destroyed.runs, 0);
  EXPECT_FALSE(KxSystem::KxAnyDeferredEntryWrites());
}

}  // namespace default_mol_test

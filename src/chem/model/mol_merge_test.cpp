/*
 * Checks merging on short carbon chains: titles, energy, dimension, perception bits, index maps,
 * generic data and groups. Chain gives atoms and bonds predictable positions and orders, so the
 * expected values can be worked out from the indices. The maps returned by KxAddMols are then used
 * to find the new copy of a given source atom. One test passes the same molecule as source and
 * target.
 */
#include "chem/model/mol_merge.h"

#include <gtest/gtest.h>

#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/group_list.h"
#include "system/iter_handle.h"
#include "system/predicates.h"

namespace KxChem {
namespace mol_merge_test {

using KxSystem::KxIter;

// A bonded chain of n carbons at x = offset, offset + 1, ...
std::vector<KxAtomBase*> Chain(KxMolBase& mol, unsigned n, float offset = 0) {
  std::vector<KxAtomBase*> atoms;
  // Bond i - 1 joins atoms i - 1 and i, with order 2 for odd i and 1 for even i, so four atoms get
  // the orders 2, 1, 2. The coordinates are exact in a float and can be compared for equality.
  for (unsigned i = 0; i < n; ++i) {
    KxAtomBase* a = mol.NewAtom(6);
    float xyz[3] = {offset + float(i), 0.5f, -1.0f};
    mol.SetAtomCoords(a, xyz);
    if (i) mol.NewBond(atoms.back(), a, i % 2 ? 2 : 1);
    atoms.push_back(a);
  }
  return atoms;
}

TEST(MolMerge, TitlesEnergiesAndDimension) {
  const struct {
    const char *a, *b;
    bool nullSeparator;
    const char* title;
  } cases[] = {{"A", "B", false, "A_B"}, {"A", "B", true, "A"}, {"", "", false, ""}, {"", "B", false, "_B"}};
  for (const auto& c : cases) {
    KxDefaultMol dst, src;
    dst.SetTitle(c.a);
    src.SetTitle(c.b);
    // A null separator leaves the target's title alone. The cast selects the overload with a
    // separator, as a bare nullptr would fit the atom map just as well.
    if (c.nullSeparator)
      KxAddMols(dst, src, static_cast<const char*>(nullptr));
    else
      KxAddMols(dst, src);
    EXPECT_STREQ(dst.GetTitle(), c.title);
  }

  KxDefaultMol dst, src;
  dst.SetEnergy(1.5);
  src.SetEnergy(2.25);
  src.SetDimension(3);
  Chain(src, 2);
  KxAddMols(dst, src, "+");
  EXPECT_EQ(dst.GetEnergy(), 3.75);
  EXPECT_EQ(dst.GetDimension(), 3u);
  KxDefaultMol flat;
  flat.SetDimension(2);
  // The dimension is already 3, so the 2 of the added molecule is ignored.
  KxAddMols(dst, flat);
  EXPECT_EQ(dst.GetDimension(), 3u);
}

TEST(MolMerge, PerceptionBitsSurviveOnlyWhereBothHadThem) {
  KxDefaultMol dst, src;
  Chain(dst, 1);
  Chain(src, 1);
  // The sets are {1, 4} and {4, 8}, and their common bit 4 is the one that remains.
  dst.SetPerceived(1u | 4u, true);
  src.SetPerceived(4u | 8u, true);
  KxAddMols(dst, src);
  EXPECT_FALSE(dst.IsPerceived(1u));
  EXPECT_TRUE(dst.IsPerceived(4u));
  EXPECT_FALSE(dst.IsPerceived(8u));
  EXPECT_FALSE(dst.IsPerceived(256u));  // the source never had an energy

  KxDefaultMol withEnergy, plain;
  withEnergy.SetEnergy(1.0);
  // The target had no energy of its own, yet bit 256 ends up set, because the energies are added
  // before the bits of both sides are compared.
  KxAddMols(plain, withEnergy);
  EXPECT_TRUE(plain.IsPerceived(256u));
}

TEST(MolMerge, AtomsBondsCoordinatesAndMaps) {
  KxDefaultMol dst, src;
  Chain(dst, 2, 10);
  std::vector<KxAtomBase*> s = Chain(src, 4);
  src.DeleteAtom(s[1]);  // deletes bonds 0 and 1 as well
  // Filled with a non-null dummy pointer, so the nulls checked below must have been written by
  // KxAddMols. The pointers are never followed. The size is the index range, not the number of
  // atoms left after the deletion.
  std::vector<KxAtomBase*> atomMap(src.GetMaxAtomIdx(), reinterpret_cast<KxAtomBase*>(1));
  std::vector<KxBondBase*> bondMap(src.GetMaxBondIdx(), reinterpret_cast<KxBondBase*>(1));
  KxAddMols(dst, src, atomMap.data(), bondMap.data());
  // Two atoms plus the three that remain make 5, and one bond plus the surviving bond 2 make 2.
  EXPECT_EQ(dst.NumAtoms(), 5u);
  EXPECT_EQ(dst.NumBonds(), 2u);
  EXPECT_EQ(atomMap[1], nullptr);
  EXPECT_EQ(bondMap[0], nullptr);
  EXPECT_EQ(bondMap[1], nullptr);
  ASSERT_NE(bondMap[2], nullptr);
  EXPECT_EQ(bondMap[2]->GetBgn(), atomMap[2]);
  EXPECT_EQ(bondMap[2]->GetEnd(), atomMap[3]);
  // Bond 2 was made at i = 3, which is odd, hence order 2.
  EXPECT_EQ(bondMap[2]->GetOrder(), 2u);
  float xyz[3];
  dst.GetAtomCoords(atomMap[3], xyz);
  // Source atom 3 stood at 0 + 3, and merging does not shift coordinates.
  EXPECT_EQ(xyz[0], 3.0f);
  EXPECT_EQ(xyz[2], -1.0f);
  EXPECT_EQ(atomMap[3]->GetParent(), &dst);
}

TEST(MolMerge, AddingAMoleculeToItselfDoublesIt) {
  KxDefaultMol mol;
  std::vector<KxAtomBase*> old = Chain(mol, 3);
  mol.SetTitle("M");
  std::vector<KxAtomBase*> atomMap(3);
  KxAddMols(mol, mol, atomMap.data());
  // Three atoms and two bonds double to 6 and 4; copying from a growing list would give more or
  // never end.
  EXPECT_EQ(mol.NumAtoms(), 6u);
  EXPECT_EQ(mol.NumBonds(), 4u);
  EXPECT_STREQ(mol.GetTitle(), "M_M");
  for (unsigned i = 0; i < 3; ++i) {
    float a[3], b[3];
    mol.GetAtomCoords(old[i], a);
    mol.GetAtomCoords(atomMap[i], b);
    EXPECT_EQ(std::vector<float>(a, a + 3), std::vector<float>(b, b + 3));
    EXPECT_NE(atomMap[i], old[i]);
  }
  // The copied middle atom has two bonds, as its source does.
  EXPECT_EQ(atomMap[1]->GetDegree(), 2u);
}

TEST(MolMerge, GenericDataAppendsAndGroupsAreRebuilt) {
  KxDefaultMol dst, src;
  Chain(dst, 1);
  std::vector<KxAtomBase*> s = Chain(src, 3);
  dst.SetData<std::string>("note", "mine");
  src.SetData<std::string>("note", "theirs");
  // The group covers two of the three atoms, so a copy that took in the whole source would differ.
  KxGroupBase* g = src.NewGroup(3, std::vector<KxAtomBase*>{s[0], s[1]});
  g->SetData<int>("weight", 7);
  std::vector<KxAtomBase*> atomMap(3);
  KxAddMols(dst, src, atomMap.data());

  std::vector<std::string> notes;
  for (KxIter<KxSystem::KxBaseData> it(dst.GetDataIter("note")); it; ++it)
    notes.push_back(static_cast<KxSystem::KxBaseDataT<std::string>&>(**it).GetValue());
  // Entries under the same tag are appended after the target's own, not replaced.
  EXPECT_EQ(notes, (std::vector<std::string>{"mine", "theirs"}));

  ASSERT_EQ(dst.NumGroups(), 1u);
  KxGroupBase* copy = dst.GetGroup(KxSystem::KxIsTrue<KxGroupBase>());
  ASSERT_NE(copy, g);
  EXPECT_EQ(copy->GetParent(), &dst);
  EXPECT_EQ(copy->GetGroupType(), 3);
  EXPECT_TRUE(copy->HasAtom(atomMap[0]));
  EXPECT_TRUE(copy->HasAtom(atomMap[1]));
  // Data stored on the group itself travels with the rebuilt group.
  EXPECT_EQ(copy->GetData<int>("weight"), 7);
  // The source keeps its group, so merging copies it and does not move it.
  EXPECT_EQ(src.NumGroups(), 1u);
}

}  // namespace mol_merge_test
}  // namespace KxChem

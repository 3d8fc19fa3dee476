/*
 * Builds small carbon chains and runs atom and bond sets through adding, removing, sweeping,
 * copying and iteration. Members are compared by pointer and in order, so a change that reorders
 * them fails as well as one that loses them. Some tests use a second chain as a foreign molecule,
 * and the last uses 200 atoms so that lookups go through the hash index rather than the list scan.
 */
#include "chem/model/atom_bond_set.h"

#include <gtest/gtest.h>

#include <vector>

#include "chem/model/chem_predicates.h"
#include "chem/model/default_mol.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace atom_bond_set_test {

using KxSystem::KxIter;

// A chain of n carbons with n - 1 single bonds: bonds[i] joins atoms[i] and atoms[i + 1].
struct Chain {
  KxDefaultMol mol;
  std::vector<KxAtomBase*> atoms;
  std::vector<KxBondBase*> bonds;
  explicit Chain(unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
      atoms.push_back(mol.NewAtom(6));
      if (i) bonds.push_back(mol.NewBond(atoms[i - 1], atoms[i], 1));
    }
  }
};

std::vector<KxAtomBase*> Members(const KxAtomBondSet& set) {
  std::vector<KxAtomBase*> out;
  for (KxIter<KxAtomBase> it(set.GetAtoms()); it; ++it) out.push_back(*it);
  return out;
}

TEST(AtomBondSet, MembershipRules) {
  Chain c(3), other(2);
  KxAtomBondSet set;
  EXPECT_TRUE(set.IsEmpty());
  EXPECT_EQ(set.GetParent(), nullptr);
  EXPECT_TRUE(set.AddAtom(c.atoms[1]));
  EXPECT_FALSE(set.AddAtom(c.atoms[1]));
  EXPECT_FALSE(set.AddAtom(nullptr));
  EXPECT_FALSE(set.AddAtom(other.atoms[0]));  // the set belongs to c's molecule now
  // The bond list is still empty, but the atom already in the set decides the molecule for bonds
  // too.
  EXPECT_FALSE(set.AddBond(other.bonds[0]));
  EXPECT_TRUE(set.AddBond(c.bonds[0]));
  EXPECT_EQ(set.NumAtoms(), 1u);
  EXPECT_EQ(set.GetParent(), &c.mol);

  KxAtomBondSet fresh;
  EXPECT_TRUE(fresh.AddBond(other.bonds[0]));  // an empty set takes any molecule
  EXPECT_EQ(fresh.GetParent(), &other.mol);

  c.mol.DeleteAtom(c.atoms[0]);
  EXPECT_FALSE(set.AddAtom(c.atoms[0]));  // deleted
  // True because atoms[2] gets in once; the deleted atoms[0] and the repeat are refused without
  // stopping the call.
  EXPECT_TRUE(set.AddAtoms({c.atoms[0], c.atoms[2], c.atoms[2]}));
  EXPECT_FALSE(set.AddAtoms({c.atoms[2]}));
  EXPECT_EQ(Members(set), (std::vector<KxAtomBase*>{c.atoms[1], c.atoms[2]}));
}

TEST(AtomBondSet, DeletedMembersAndSweep) {
  Chain c(3);
  KxAtomBondSet set;
  set.AddAtom(c.atoms[0]);
  set.AddBond(c.bonds[1]);
  // The bond in the set joins atoms 1 and 2, so it outlives the deletion of atom 0.
  c.mol.DeleteAtom(c.atoms[0]);
  // The only atom is deleted: no molecule, even though the bond is alive.
  EXPECT_EQ(set.GetParent(), nullptr);
  EXPECT_EQ(set.NumAtoms(), 1u);
  EXPECT_EQ(set.NumAtoms(KxNotDeleted<KxAtomBase>()), 0u);
  EXPECT_TRUE(set.Sweep());
  EXPECT_EQ(set.NumAtoms(), 0u);
  EXPECT_EQ(set.GetParent(), &c.mol);  // now the bonds decide
  EXPECT_EQ(set.NumBonds(), 1u);
}

TEST(AtomBondSet, RemoveKeepsOrderAndRefusesOtherMolecules) {
  Chain c(5), other(2);
  KxAtomBondSet set;
  set.AddAtoms(c.atoms);
  set.AddBonds(c.bonds);
  EXPECT_TRUE(set.RemoveAtom(c.atoms[2]));
  EXPECT_FALSE(set.RemoveAtom(c.atoms[2]));
  EXPECT_FALSE(set.RemoveAtom(other.atoms[0]));
  EXPECT_EQ(Members(set), (std::vector<KxAtomBase*>{c.atoms[0], c.atoms[1], c.atoms[3], c.atoms[4]}));

  KxAtomBondSet part;
  part.AddAtom(c.atoms[0]);
  part.AddAtom(c.atoms[4]);
  part.AddBond(c.bonds[3]);
  EXPECT_TRUE(set.Remove(part));
  EXPECT_EQ(Members(set), (std::vector<KxAtomBase*>{c.atoms[1], c.atoms[3]}));
  EXPECT_EQ(set.NumBonds(), 3u);
  EXPECT_FALSE(set.Remove(part));  // nothing left to remove

  KxAtomBondSet foreign;
  foreign.AddAtom(other.atoms[0]);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(set.Remove(foreign));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: KxAtomBondSet::Remove() KxAtomBondSet collection objects are not from the same molecules!\n");
  KxAtomBondSet empty;
  testing::internal::CaptureStderr();
  // With no members there is no molecule to compare, so the same foreign set brings no warning
  // here.
  EXPECT_FALSE(empty.Remove(foreign));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // Remove walks copies of the lists, so erasing from the very set it reads skips nothing.
  EXPECT_TRUE(set.Remove(set));  // a set removed from itself empties it
  EXPECT_TRUE(set.IsEmpty());
}

TEST(AtomBondSet, CopiesThroughMapsAndIterators) {
  Chain src(3), dst(3);
  KxAtomBondSet set;
  set.AddRole(4);
  set.AddAtom(src.atoms[2]);
  set.AddAtom(src.atoms[0]);
  set.AddBond(src.bonds[1]);
  // Indexed by the source atom's index. Atom 1 is not in the set, so its null entry is not read,
  // and the mapped set keeps the order 2, 0.
  KxAtomBase* atomMap[3] = {dst.atoms[0], nullptr, dst.atoms[2]};
  KxBondBase* bondMap[2] = {dst.bonds[0], dst.bonds[1]};
  KxAtomBondSet mapped(set, atomMap, bondMap);
  EXPECT_EQ(Members(mapped), (std::vector<KxAtomBase*>{dst.atoms[2], dst.atoms[0]}));
  EXPECT_EQ(mapped.GetBondVector(), (std::vector<KxBondBase*>{dst.bonds[1]}));
  EXPECT_TRUE(mapped.HasRole(4));
  EXPECT_EQ(mapped.GetParent(), &dst.mol);

  KxAtomBondSet plain(set);
  EXPECT_EQ(Members(plain), Members(set));
  KxAtomBondSet assigned;
  assigned = set;
  EXPECT_EQ(assigned.GetBondVector(), set.GetBondVector());
  KxAtomBondSet* made = set.CreateCopy();
  EXPECT_TRUE(made->HasRole(4));
  delete made;

  // The constructor deletes both iterators, so the test must not.
  KxAtomBondSet fromIters(src.mol.GetAtoms(), src.mol.GetBonds());
  EXPECT_EQ(Members(fromIters), src.atoms);
  EXPECT_EQ(fromIters.NumBonds(), 2u);
  fromIters.Clear();
  EXPECT_TRUE(fromIters.IsEmpty());
  KxIter<KxAtomBase> none(fromIters.GetAtoms());
  EXPECT_FALSE(none);
}

TEST(AtomBondSet, LargeSetsStayFreeOfDuplicates) {
  Chain c(200);
  KxAtomBondSet set;
  EXPECT_TRUE(set.AddAtoms(c.atoms));
  EXPECT_FALSE(set.AddAtoms(c.atoms));
  EXPECT_EQ(set.NumAtoms(), 200u);
  // Erasing the 100 even atoms must also take them out of the index; otherwise HasAtom would still
  // find atoms[0] and adding it back would fail.
  for (unsigned i = 0; i < 200; i += 2) EXPECT_TRUE(set.RemoveAtom(c.atoms[i]));
  EXPECT_FALSE(set.HasAtom(c.atoms[0]));
  EXPECT_TRUE(set.HasAtom(c.atoms[1]));
  EXPECT_TRUE(set.AddAtom(c.atoms[0]));
  EXPECT_EQ(set.NumAtoms(), 101u);
  EXPECT_EQ(set.GetAtomVector().back(), c.atoms[0]);
  // The copy takes the list without the index; with 101 members its first lookup builds a new one
  // and still finds atoms[0].
  KxAtomBondSet copy(set);
  EXPECT_FALSE(copy.AddAtom(c.atoms[0]));
  EXPECT_EQ(set.NumAtoms(KxIsHeavy()), 101u);
}

}  // namespace atom_bond_set_test
}  // namespace KxChem

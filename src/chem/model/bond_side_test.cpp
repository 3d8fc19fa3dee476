/*
 * Checks the side-of-a-bond walk, the connected-atom collector under it and the shortest-path
 * search on small carbon chains and rings. Each test builds a molecule with Chain, adds
 * substituents or deletes a bond where needed, and compares the atoms that come back. Most
 * comparisons include the order, so they also pin the breadth-first sequence and the dependence on
 * the order in which bonds were added.
 */
#include "chem/model/bond_side.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "chem/model/connected_atoms.h"
#include "chem/model/default_mol.h"
#include "system/iter_handle.h"
#include "system/predicates.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace bond_side_test {

// Flattens an iterator into a vector so that a single comparison covers both membership and order.
std::vector<KxAtomBase*> Collect(KxIterBase<KxAtomBase>* iter) {
  std::vector<KxAtomBase*> out;
  for (KxIter<KxAtomBase> it(iter); it; ++it) out.push_back(*it);
  return out;
}

// A chain of n carbons, closed into a ring when asked.
std::vector<KxAtomBase*> Chain(KxMolBase& mol, unsigned n, bool ring = false) {
  std::vector<KxAtomBase*> atoms;
  for (unsigned i = 0; i < n; ++i) atoms.push_back(mol.NewAtom(6));
  // Writing i + 1 < n rather than i < n - 1 keeps an unsigned n of 0 from wrapping round. The ring
  // closure below does need at least one atom.
  for (unsigned i = 0; i + 1 < n; ++i) mol.NewBond(atoms[i], atoms[i + 1], 1);
  if (ring) mol.NewBond(atoms[n - 1], atoms[0], 1);
  return atoms;
}

// Blocks one bond, recognised by its address, so the bond must belong to the molecule being
// searched and outlive the predicate and its copies.
class BlocksBond : public KxUnaryPredicate<KxBondBase> {
 public:
  explicit BlocksBond(const KxBondBase* bond) : bond_(bond) {}
  bool operator()(const KxBondBase& b) const override { return &b == bond_; }
  BlocksBond* CreateCopy() const override { return new BlocksBond(bond_); }

 private:
  const KxBondBase* bond_;
};

TEST(BondSideAtoms, ButaneSidesDepthAndHydrogens) {
  KxDefaultMol mol;
  auto c = Chain(mol, 4);
  using V = std::vector<KxAtomBase*>;
  EXPECT_EQ(Collect(KxGetBondSideAtoms(*c[1], *c[2], 0)), (V{c[2], c[3]}));
  EXPECT_EQ(Collect(KxGetBondSideAtoms(*c[2], *c[1], 0)), (V{c[1], c[0]}));

  KxAtomBase* h3 = mol.NewAtom(1);
  KxAtomBase* h4 = mol.NewAtom(1);
  mol.NewBond(c[2], h3, 1);
  mol.NewBond(c[3], h4, 1);
  // h3 precedes h4 because it is one bond from c[2] while h4 is two; c[3] precedes h3 because its
  // bond was added earlier.
  EXPECT_EQ(Collect(KxGetBondSideAtoms(*c[1], *c[2], 0)), (V{c[2], c[3], h3, h4}));
  // Depth 1: moving and its direct neighbours other than fixed.
  EXPECT_EQ(Collect(KxGetBondSideAtoms(*c[1], *c[2], 1)), (V{c[2], c[3], h3}));
}

TEST(BondSideAtoms, RingBondGoesRoundTheRing) {
  KxDefaultMol mol;
  auto r = Chain(mol, 6, true);
  KxAtomBase* sub = mol.NewAtom(8);
  mol.NewBond(r[3], sub, 1);
  std::vector<KxAtomBase*> side = Collect(KxGetBondSideAtoms(*r[0], *r[1], 0));
  // Five ring atoms, r[1] to r[5], plus the oxygen make six; r[0] is the fixed atom and stays out
  // although the ring leads back to it.
  EXPECT_EQ(side.size(), 6u);
  EXPECT_EQ(side.front(), r[1]);
  EXPECT_EQ(std::count(side.begin(), side.end(), r[0]), 0);
  EXPECT_EQ(std::count(side.begin(), side.end(), sub), 1);
}

TEST(BondSideAtoms, DeletedBondsAreNotCrossed) {
  KxDefaultMol mol;
  auto c = Chain(mol, 4);
  mol.DeleteBond(c[2]->GetBond(c[3]));
  // c[3] is still an atom of the molecule, but the deleted bond was the one way to it.
  EXPECT_EQ(Collect(KxGetBondSideAtoms(*c[1], *c[2], 0)), std::vector<KxAtomBase*>{c[2]});
}

TEST(ConnectedAtoms, BarrierAbortsOrIsSkipped) {
  KxDefaultMol mol;
  auto c = Chain(mol, 5);
  class IsAtom : public KxUnaryPredicate<KxAtomBase> {
   public:
    explicit IsAtom(const KxAtomBase* a) : a_(a) {}
    bool operator()(const KxAtomBase& x) const override { return &x == a_; }
    IsAtom* CreateCopy() const override { return new IsAtom(a_); }
    const KxAtomBase* a_;
  };
  // The caller provides one mark per atom index and marks the start itself before each call.
  std::vector<unsigned char> visited(mol.GetMaxAtomIdx(), 0);
  visited[c[0]->GetIdx()] = 1;
  std::vector<KxAtomBase*> out;
  // With the last argument true, meeting the barrier c[2] fails the call and leaves no atoms in
  // out.
  EXPECT_FALSE(KxCollectConnectedAtoms(*c[0], visited.data(), out, IsAtom(c[2]), 0, true));
  EXPECT_TRUE(out.empty());
  // The marks are reset so that those left by the previous walk cannot hide atoms from this one.
  std::fill(visited.begin(), visited.end(), 0);
  visited[c[0]->GetIdx()] = 1;
  // With false, the result still reports the barrier, but the atoms before it are kept. c[3] and
  // c[4] lie behind c[2] and are not reached.
  EXPECT_FALSE(KxCollectConnectedAtoms(*c[0], visited.data(), out, IsAtom(c[2]), 0, false));
  EXPECT_EQ(out, (std::vector<KxAtomBase*>{c[0], c[1]}));
  out.clear();
  std::fill(visited.begin(), visited.end(), 0);
  visited[c[0]->GetIdx()] = 1;
  // A depth of 2 ends the walk at c[2], and stopping at the limit still counts as success.
  EXPECT_TRUE(KxCollectConnectedAtoms(*c[0], visited.data(), out, KxSystem::KxIsFalse<KxAtomBase>(), 2, true));
  EXPECT_EQ(out, (std::vector<KxAtomBase*>{c[0], c[1], c[2]}));
}

TEST(ShortestPath, HexaneEndsAndBlockedMiddleBond) {
  KxDefaultMol mol;
  auto c = Chain(mol, 6);
  // A dead end off c[2], which the search may visit but must leave out of the path.
  KxAtomBase* branch = mol.NewAtom(6);
  mol.NewBond(c[2], branch, 1);
  EXPECT_EQ(Collect(KxGetShortestPath(c[0], c[5], KxSystem::KxIsFalse<KxBondBase>())), c);
  // A chain has no detour, so blocking its middle bond leaves the far end unreachable.
  EXPECT_TRUE(Collect(KxGetShortestPath(c[0], c[5], BlocksBond(c[2]->GetBond(c[3])))).empty());
  EXPECT_EQ(Collect(KxGetShortestPath(c[5], c[0], KxSystem::KxIsFalse<KxBondBase>())),
            (std::vector<KxAtomBase*>(c.rbegin(), c.rend())));
}

TEST(ShortestPath, RingTiesNullsAndSameAtom) {
  KxDefaultMol mol;
  auto r = Chain(mol, 6, true);
  // From r0 the bond to r1 comes first in its bond list, so that branch wins.
  EXPECT_EQ(Collect(KxGetShortestPath(r[0], r[3], KxSystem::KxIsFalse<KxBondBase>())),
            (std::vector<KxAtomBase*>{r[0], r[1], r[2], r[3]}));
  EXPECT_TRUE(Collect(KxGetShortestPath(nullptr, r[3], KxSystem::KxIsFalse<KxBondBase>())).empty());
  EXPECT_TRUE(Collect(KxGetShortestPath(r[0], nullptr, KxSystem::KxIsFalse<KxBondBase>())).empty());
  // A path from an atom to itself holds that atom once, not twice and not zero times.
  EXPECT_EQ(Collect(KxGetShortestPath(r[4], r[4], KxSystem::KxIsFalse<KxBondBase>())),
            std::vector<KxAtomBase*>{r[4]});
  KxDefaultMol other;
  KxAtomBase* a = other.NewAtom(6);
  KxAtomBase* b = other.NewAtom(6);
  EXPECT_TRUE(Collect(KxGetShortestPath(a, b, KxSystem::KxIsFalse<KxBondBase>())).empty());  // unreachable
}

}  // namespace bond_side_test

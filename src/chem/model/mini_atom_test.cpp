/*
 * Checks mini atoms and bonds, loose and inside a mini molecule: the packed fields, the bond lists
 * threaded through the bonds, and copying from another atom class. The graph tests compare an
 * atom's listed bonds with an expected sequence, since a lost or misdirected link shows up there.
 * Where a test compresses the molecule, it fetches atoms and bonds again by position and does not
 * reuse earlier pointers.
 */
#include "chem/model/mini_atom.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/mini_bond.h"
#include "chem/model/mini_mol.h"
#include "chem/model/model_tags.h"
#include "chem/model/model_test_util.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;

// A centre atom bonded to three others in the order b0, b1, b2.
struct Star {
  // Must stay ahead of centre: members are built in declaration order, and centre is made by a
  // call on mol.
  KxMiniMol mol;
  KxAtomBase* centre;
  std::vector<KxAtomBase*> arms;
  std::vector<KxBondBase*> bonds;
  Star() : centre(mol.NewAtom(6)) {
    for (unsigned n : {7u, 8u, 9u}) {
      arms.push_back(mol.NewAtom(n));
      bonds.push_back(mol.NewBond(centre, arms.back(), 1));
    }
  }
  // The i-th atom or bond as the current mode holds it.
  KxAtomBase* Nth(unsigned i) const {
    // Position 0 is the centre and 1 to 3 are the arms, in order of creation. The index must be in
    // range, as the iterator is dereferenced without a check.
    KxIter<KxAtomBase> it(mol.GetAtoms());
    it.Get()->StepForward(i);
    return *it;
  }
  KxBondBase* Bond(unsigned i) const {
    KxIter<KxBondBase> it(mol.GetBonds());
    it.Get()->StepForward(i);
    return *it;
  }
};

TEST(MiniAtom, NewRecordsAreEmpty) {
  KxMiniMol mol;
  KxAtomBase* atom = mol.NewAtom(0u);
  EXPECT_EQ(atom->GetAtomicNum(), 0u);
  EXPECT_EQ(atom->GetFormalCharge(), 0);
  EXPECT_FALSE(atom->IsAromatic());
  EXPECT_FALSE(atom->IsInRing());
  EXPECT_EQ(atom->GetDegree(), 0u);
  // An atom without bonds still returns an iterator object; the handle tests false because there
  // is nothing to visit.
  EXPECT_FALSE(KxIter<KxBondBase>(atom->GetBonds()));
  EXPECT_FALSE(KxIter<KxAtomBase>(atom->GetAtoms()));
  EXPECT_STREQ(atom->GetName(), "");
  EXPECT_EQ(atom->GetIsotope(), 0u);
  EXPECT_EQ(atom->GetParent(), &mol);
  EXPECT_TRUE(atom->IsA(KxMiniAtom::KxClassId));
  EXPECT_TRUE(atom->IsA(KxAtomBase::KxClassId));
  EXPECT_FALSE(atom->IsA(KxMiniBond::KxClassId));

  KxMiniBond bond;
  EXPECT_EQ(bond.GetBgn(), nullptr);
  EXPECT_EQ(bond.GetOrder(), 0u);
  // Having no atoms does not make a bond deleted; its order byte must hold the deletion mark too.
  EXPECT_FALSE(bond.IsDeleted());
  EXPECT_EQ(bond.GetParent(), nullptr);
  EXPECT_TRUE(bond.IsA(KxMiniBond::KxClassId) && bond.IsA(KxBondBase::KxClassId));
}

TEST(MiniAtom, ChargeIsASignedSixBitField) {
  // Each case sets the first charge, tries the second and expects the last. Six bits could hold
  // -32, but the accepted range is symmetric, so it is refused just as 32 is.
  const struct {
    int before, set;
    bool kept;
    int after;
  } cases[] = {{0, -31, true, -31}, {0, 31, true, 31}, {0, -32, false, 0}, {0, 32, false, 0},
               {1, 2, true, 2},     {-5, 0, true, 0}, {7, 100, false, 7}, {-1, -2, true, -2}};
  for (const auto& c : cases) {
    KxMiniAtom atom;
    ASSERT_TRUE(atom.SetFormalCharge(c.before));
    // Both flags share a byte with the charge, so they are set beforehand to show that neither an
    // accepted nor a refused charge disturbs them.
    atom.SetAromatic(true);
    atom.SetInRing(true);
    EXPECT_EQ(atom.SetFormalCharge(c.set), c.kept) << c.set;
    EXPECT_EQ(atom.GetFormalCharge(), c.after) << c.set;
    EXPECT_TRUE(atom.IsAromatic() && atom.IsInRing()) << c.set;
    atom.SetAromatic(false);
    EXPECT_EQ(atom.GetFormalCharge(), c.after) << c.set;
    EXPECT_TRUE(atom.IsInRing());
  }
}

TEST(MiniAtom, BondListRunsNewestFirstInBothModes) {
  Star s;
  // The uncompressed pass must come first, because Compress changes the one molecule that both
  // passes share.
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    if (compressed) {
      ASSERT_TRUE(s.mol.Compress());
    }
    KxAtomBase* c = s.Nth(0);
    KxBondBase *b0 = s.Bond(0), *b1 = s.Bond(1), *b2 = s.Bond(2);
    EXPECT_EQ(BondsOf(*c), (std::vector<KxBondBase*>{b2, b1, b0}));
    // Neighbours follow the bond list, so arms bonded in the order 1, 2, 3 come back as 3, 2, 1.
    EXPECT_EQ(NbrsOf(*c), (std::vector<KxAtomBase*>{s.Nth(3), s.Nth(2), s.Nth(1)}));
    EXPECT_EQ(BondsOf(*s.Nth(2)), std::vector<KxBondBase*>{b1});

    KxIter<KxBondBase> it(c->GetBonds());
    KxSystem::KxIterBase<KxBondBase>& i = *it.Get();
    // Two steps from b2 reach b0, the oldest bond and the end of the list.
    i.StepForward(2);
    EXPECT_EQ(&*i, b0);
    // The links lead only from newer to older bonds, so stepping back cannot just follow one.
    i.Prev();
    EXPECT_EQ(&*i, b1);
    i.ToLast();
    EXPECT_EQ(&*i, b0);
    i.Next();
    EXPECT_FALSE(i.IsValid());
    i.Prev();  // from past the end back onto the last bond
    EXPECT_EQ(&*i, b0);
    i.ToFirst();
    EXPECT_EQ(&*i, b2);
    // A copy keeps its own position: moving it on to b1 leaves the original at b2.
    std::unique_ptr<KxSystem::KxIterBase<KxBondBase>> copy(i.CreateCopy());
    copy->Next();
    EXPECT_EQ(&*i, b2);
    EXPECT_EQ(&**copy, b1);
    i.Prev();
    EXPECT_FALSE(i.IsValid());
    // ToFirst makes the iterator usable again after it ran off the front; five steps in a list of
    // three must then leave it invalid.
    i.ToFirst().StepForward(5);
    EXPECT_FALSE(i.IsValid());
    EXPECT_EQ(c->GetExplicitValence(), 3u);
    EXPECT_TRUE(c->IsConnected(s.Nth(3)));
    EXPECT_EQ(c->GetBond(s.Nth(1)), b0);
  }
}

TEST(MiniAtom, SwapEndsKeepsBothLists) {
  Star s;
  KxAtomBase* n = s.mol.NewAtom(6);
  // This gives the arm a second, newer bond. The swapped bond thus sits in the middle of the
  // centre's list and at the end of the arm's.
  KxBondBase* extra = s.mol.NewBond(s.arms[1], n, 2);
  ASSERT_TRUE(s.bonds[1]->SwapEnds());
  ASSERT_TRUE(extra->SwapEnds());
  EXPECT_EQ(s.bonds[1]->GetBgn(), s.arms[1]);
  EXPECT_EQ(s.bonds[1]->GetEnd(), s.centre);
  // Swapping exchanges the ends, so each atom's link must move with it; the order of both lists
  // has to stay as it was.
  EXPECT_EQ(BondsOf(*s.centre), (std::vector<KxBondBase*>{s.bonds[2], s.bonds[1], s.bonds[0]}));
  EXPECT_EQ(BondsOf(*s.arms[1]), (std::vector<KxBondBase*>{extra, s.bonds[1]}));
  EXPECT_EQ(BondsOf(*n), std::vector<KxBondBase*>{extra});
  // Deleting after the swap shows that each list is cut on the correct side: the centre's goes
  // from 2, 1, 0 to 2, 0.
  ASSERT_TRUE(s.mol.DeleteBond(s.bonds[1]));
  EXPECT_EQ(BondsOf(*s.centre), (std::vector<KxBondBase*>{s.bonds[2], s.bonds[0]}));
  EXPECT_EQ(BondsOf(*s.arms[1]), std::vector<KxBondBase*>{extra});
}

TEST(MiniBond, PackedBytes) {
  KxMiniBond detached;
  // The order takes seven bits and the ring flag the eighth, so 127 with the flag set fills the
  // whole byte.
  detached.SetOrder(127);
  detached.SetInRing(true);
  EXPECT_TRUE(detached.IsDeleted());  // order byte 0xFF and no atoms: the deletion mark

  KxMiniBond b;
  b.SetAromatic(true);
  b.SetIntType(200);
  // Only the low seven bits are kept, 200 - 128 = 72, and the aromatic flag set before must
  // survive.
  EXPECT_EQ(b.GetIntType(), 200 & 0x7F);
  EXPECT_TRUE(b.IsAromatic());
  // Cut in the same way, 130 - 128 = 2. The later change to order 1 must keep the ring flag.
  b.SetOrder(130);
  b.SetInRing(true);
  EXPECT_EQ(b.GetOrder(), 2u);
  b.SetOrder(1);
  EXPECT_TRUE(b.IsInRing());
  EXPECT_EQ(b.GetOrder(), 1u);
  b.SetType("am");
  EXPECT_STREQ(b.GetType(), "am");
  std::unique_ptr<KxMiniBond> copy(b.CreateCopy());
  EXPECT_EQ(copy->GetOrder(), 1u);
  EXPECT_STREQ(copy->GetType(), "am");
  EXPECT_TRUE(copy->IsAromatic() && copy->IsInRing());
}

TEST(MiniAtom, CopyMovesFieldsOfOtherClassesIntoTags) {
  // The source is of another class, which may hold these properties in fields, so the copy has to
  // fetch them through the getters.
  KxDefaultMol src;
  KxAtomBase* a = src.NewAtom(8);
  a->SetMapIdx(5);
  a->SetIsotope(13);
  a->SetName("OXT");
  a->SetType("O.co2");
  a->SetHyb(2);
  a->SetSymmetryClass(4);
  a->SetPartialCharge(-0.5);
  a->SetIntType(11);
  a->SetFormalCharge(-1);
  a->SetAromatic(true);
  a->SetImplicitHCount(1);
  a->SetChiral(true);

  KxMiniMol mol;
  KxAtomBase* m = mol.NewAtom(*a);
  // Reading the tags directly shows where the values ended up; the getters below must find the
  // same ones.
  EXPECT_EQ(m->GetData<int>(KxTagMapIdx), 5);
  EXPECT_EQ(m->GetData<int>(KxTagIsotope), 13);
  EXPECT_EQ(m->GetData<std::string>(KxTagAtomName), "OXT");
  EXPECT_EQ(m->GetMapIdx(), 5u);
  EXPECT_EQ(m->GetIsotope(), 13u);
  EXPECT_STREQ(m->GetName(), "OXT");
  EXPECT_STREQ(m->GetType(), "O.co2");
  EXPECT_EQ(m->GetHyb(), 2u);
  EXPECT_EQ(m->GetSymmetryClass(), 4u);
  EXPECT_FLOAT_EQ(float(m->GetPartialCharge()), -0.5f);
  EXPECT_EQ(m->GetIntType(), 11);
  EXPECT_EQ(m->GetFormalCharge(), -1);
  EXPECT_TRUE(m->IsAromatic());
  EXPECT_EQ(m->GetImplicitHCount(), 1u);
  EXPECT_TRUE(m->IsChiral());
  EXPECT_EQ(m->GetIdx(), 0u);

  // A charge the field cannot hold is refused; the rest is copied.
  a->SetFormalCharge(40);
  KxMiniAtom loose;
  // The preset 3 makes the refusal visible: 40 is above the limit of 31, so 3 remains.
  loose.SetFormalCharge(3);
  EXPECT_TRUE(loose.Copy(*a));
  EXPECT_EQ(loose.GetFormalCharge(), 3);
  EXPECT_EQ(loose.GetAtomicNum(), 8u);
}

TEST(MiniBond, AttachingIsRefusedWhereTheListsWouldBreak) {
  KxMiniMol mol, other;
  KxAtomBase* a = mol.NewAtom(6);
  KxAtomBase* b = mol.NewAtom(6);
  KxAtomBase* foreign = other.NewAtom(6);
  // A bond can be made with its begin atom alone. The refused calls below must leave the end free,
  // or the final SetEnd(b) would fail.
  KxBondBase* bond = mol.NewBond(a, nullptr, 1);
  ASSERT_NE(bond, nullptr);
  EXPECT_FALSE(bond->SetBgn(b));  // already has a begin atom
  EXPECT_EQ(bond->GetBgn(), a);
  EXPECT_EQ(BondsOf(*b).size(), 0u);
  EXPECT_FALSE(bond->SetEnd(nullptr));
  EXPECT_FALSE(bond->SetEnd(a));        // the same atom at both ends
  EXPECT_FALSE(bond->SetEnd(foreign));  // links index this molecule's bonds only
  KxMiniAtom free;
  EXPECT_FALSE(bond->SetEnd(&free));  // no parent
  // This copy has the same parent and index as b but is not the atom the molecule holds, so
  // comparing those two alone would let it in.
  std::unique_ptr<KxAtomBase> notHeld(b->CreateCopy());
  EXPECT_FALSE(bond->SetEnd(notHeld.get()));
  EXPECT_TRUE(bond->SetEnd(b));
  EXPECT_EQ(BondsOf(*b), std::vector<KxBondBase*>{bond});
  EXPECT_EQ(BondsOf(*a), std::vector<KxBondBase*>{bond});
  KxMiniBond loose;
  EXPECT_FALSE(loose.SetBgn(a));  // a bond the molecule does not hold
  // The count is still 1, so the refused bond left no trace on the atom.
  EXPECT_EQ(a->GetDegree(), 1u);
  // A copy of a linked atom is in no list: it has no bonds.
  std::unique_ptr<KxAtomBase> copyOfA(a->CreateCopy());
  EXPECT_EQ(copyOfA->GetDegree(), 0u);
  EXPECT_FALSE(KxIter<KxBondBase>(copyOfA->GetBonds()));
  EXPECT_EQ(copyOfA->GetAtomicNum(), 6u);
}

TEST(MiniAtom, ClearKeepsTheGraph) {
  Star s;
  s.centre->SetName("C1");
  s.centre->SetFormalCharge(1);
  s.centre->Clear();
  EXPECT_EQ(s.centre->GetAtomicNum(), 0u);
  EXPECT_EQ(s.centre->GetFormalCharge(), 0);
  EXPECT_STREQ(s.centre->GetName(), "");
  EXPECT_EQ(s.centre->GetDegree(), 3u);
  EXPECT_EQ(BondsOf(*s.centre).size(), 3u);
  // A cleared bond likewise loses its type and order but keeps its atoms and its place in the
  // lists.
  s.bonds[1]->SetType("x");
  s.bonds[1]->Clear();
  EXPECT_EQ(s.bonds[1]->GetOrder(), 0u);
  EXPECT_STREQ(s.bonds[1]->GetType(), "");
  EXPECT_EQ(s.bonds[1]->GetNbr(s.centre), s.arms[1]);
  EXPECT_EQ(BondsOf(*s.centre), (std::vector<KxBondBase*>{s.bonds[2], s.bonds[1], s.bonds[0]}));
  // Deletion has to find the bonds through the cleared atom's list; each arm ending with degree 0
  // shows that it did.
  EXPECT_TRUE(s.mol.DeleteAtom(s.centre));
  for (KxAtomBase* arm : s.arms) EXPECT_EQ(arm->GetDegree(), 0u);
}

TEST(MiniAtomDeathTest, AddAndRemoveBondAreNotImplemented) {
  KxMiniMol mol;
  KxAtomBase* a = mol.NewAtom(6);
  // The error handler ends the process, so each call runs as a death test and is matched by its
  // message.
  EXPECT_DEATH(a->AddBond(nullptr), "Fatal: KxMiniAtom::AddBond method is not implemented yet!");
  EXPECT_DEATH(a->RemoveBond(nullptr), "Fatal: KxMiniAtom::RemoveBond method is not implemented yet!");
}

}  // namespace
}  // namespace KxChem

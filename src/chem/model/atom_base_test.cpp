/*
 * Checks the atom and bond interfaces through a KxDefaultMol that creates the atoms and bonds. The
 * stereo tests write a value for one neighbour order, read the raw stored integer, then ask again
 * in other orders to show how the value follows the permutation; the order in which bonds are
 * created matters there, since it decides the reference neighbours. The others pin element
 * classes, valence counts before and after a bond is deleted, deprecation warnings read from
 * captured stderr, and the rotor rule.
 */
#include "chem/model/atom_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/model/default_mol.h"

using namespace KxChem;

namespace {

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

}  // namespace

TEST(AtomStereo, StoredRelativeToHeavyFirstNeighbourOrder) {
  KxDefaultMol mol;
  KxAtomBase* c = mol.NewAtom(6);
  KxAtomBase* h = mol.NewAtom(1);
  KxAtomBase* a = mol.NewAtom(8);
  KxAtomBase* b = mol.NewAtom(7);
  mol.NewBond(c, h, 1);  // the hydrogen comes first in bond order, yet last in the reference
  mol.NewBond(c, a, 1);
  mol.NewBond(c, b, 1);
  // The reference order is a, b, h, because heavy neighbours go before the hydrogen. The list (b,
  // a, h) is one exchange away from it, so the value 2 is stored as 3.
  ASSERT_TRUE(c->SetStereo({b, a, h}, 57, 2));
  EXPECT_EQ(c->GetData<int>(57), 3);
  EXPECT_EQ(c->GetStereo({a, b, h}, 57), 3u);
  EXPECT_EQ(c->GetStereo({b, a, h}, 57), 2u);
  // One exchange turns (a, b, h) into (a, h, b), so the stored 3 reads as 2; (h, a, b) on the next
  // line takes two exchanges and reads as 3 again.
  EXPECT_EQ(c->GetStereo({a, h, b}, 57), 2u);
  EXPECT_EQ(c->GetStereo({h, a, b}, 57), 3u);
  EXPECT_EQ(c->GetStereo({a, b, b}, 57), 0u);
  EXPECT_EQ(c->GetStereo({a, b, h}, 64), 0u);
  EXPECT_TRUE(c->HasStereoSpecified(57));
  EXPECT_TRUE(c->HasStereoSpecified(65));
}

TEST(AtomStereo, FourNeighboursUseTheMissingOneAsFourth) {
  KxDefaultMol mol;
  KxAtomBase* c = mol.NewAtom(6);
  std::vector<KxAtomBase*> n;
  for (unsigned z : {9, 17, 35, 53}) {
    n.push_back(mol.NewAtom(z));
    mol.NewBond(c, n.back(), 1);
  }
  ASSERT_TRUE(c->SetStereo({n[0], n[1], n[2]}, 57, 2));
  EXPECT_EQ(c->GetData<int>(57), 2);
  // (1,2,3 | 0) is an odd permutation of (0,1,2,3); (1,2,0 | 3) an even one.
  EXPECT_EQ(c->GetStereo({n[1], n[2], n[3]}, 57), 3u);
  EXPECT_EQ(c->GetStereo({n[1], n[2], n[0]}, 57), 2u);
  EXPECT_EQ(c->GetStereo({n[0], n[1], n[2], n[3]}, 57), 2u);
}

TEST(AtomStereo, RefusalsAndRemoval) {
  KxDefaultMol mol;
  KxAtomBase* c = mol.NewAtom(6);
  KxAtomBase* x = mol.NewAtom(8);
  KxAtomBase* y = mol.NewAtom(7);
  mol.NewBond(c, x, 1);
  mol.NewBond(c, y, 1);
  EXPECT_FALSE(c->SetStereo({x, y, c}, 57, 2));  // only two neighbours
  KxAtomBase* z = mol.NewAtom(9);
  mol.NewBond(c, z, 1);
  // Three refusals follow: a value other than 2 or 3, a list of only two atoms, and a class that
  // bonds use. None may leave an entry behind, which the check after them confirms.
  EXPECT_FALSE(c->SetStereo({x, y, z}, 57, 1));
  EXPECT_FALSE(c->SetStereo({x, y}, 57, 2));
  EXPECT_FALSE(c->SetStereo({x, y, z}, 64, 3));
  EXPECT_FALSE(c->HasStereoSpecified(57));
  ASSERT_TRUE(c->SetStereo({x, y, z}, 57, 3));
  EXPECT_TRUE(c->HasStereoSpecified(65));
  EXPECT_TRUE(c->SetStereo({}, 57, 0));
  EXPECT_FALSE(c->HasData(57));
  EXPECT_FALSE(c->HasStereoSpecified(57));
  EXPECT_FALSE(c->HasStereoSpecified(65));
}

TEST(BondStereo, CrosswisePairsStoreTheSameValueAsStraightOnes) {
  // F(a)-C(b)=C(e)-Cl(d) with an extra hydrogen on each carbon, added first.
  KxDefaultMol mol;
  KxAtomBase* b = mol.NewAtom(6);
  KxAtomBase* e = mol.NewAtom(6);
  KxAtomBase* hb = mol.NewAtom(1);
  KxAtomBase* he = mol.NewAtom(1);
  KxAtomBase* a = mol.NewAtom(9);
  KxAtomBase* d = mol.NewAtom(17);
  mol.NewBond(b, hb, 1);
  mol.NewBond(e, he, 1);
  KxBondBase* db = mol.NewBond(b, e, 2);
  mol.NewBond(b, a, 1);
  mol.NewBond(e, d, 1);

  // The heavy a and d are the reference neighbours although the hydrogens were bonded first. The
  // pair (a, d) matches at both ends, so 3 is stored as it is; (hb, d) differs at one end and
  // reads as 4, while (hb, he) differs at both, which cancels out to 3.
  ASSERT_TRUE(db->SetStereo({a, d}, 64, 3));
  EXPECT_EQ(db->GetData<int>(64), 3);
  EXPECT_EQ(db->GetStereo({a, d}, 64), 3u);
  EXPECT_EQ(db->GetStereo({d, a}, 64), 3u);
  EXPECT_EQ(db->GetStereo({hb, d}, 64), 4u);
  EXPECT_EQ(db->GetStereo({hb, he}, 64), 3u);

  db->SetStereo({}, 64, 0);
  EXPECT_FALSE(db->HasStereoSpecified(65));
  ASSERT_TRUE(db->SetStereo({d, a}, 64, 3));
  EXPECT_EQ(db->GetData<int>(64), 3);
  // Crosswise and off at one end: a is the reference of b, but he is not that of e, so the value
  // is flipped to 4 before storing.
  ASSERT_TRUE(db->SetStereo({he, a}, 64, 3));
  EXPECT_EQ(db->GetData<int>(64), 4);

  // Atoms not attached to the ends: accepted, nothing stored.
  db->SetStereo({}, 64, 0);
  KxAtomBase* loose = mol.NewAtom(6);
  EXPECT_TRUE(db->SetStereo({a, loose}, 64, 3));
  EXPECT_FALSE(db->HasData(64));
  EXPECT_FALSE(db->SetStereo({a, d}, 64, 5));
  EXPECT_FALSE(db->SetStereo({a, d}, 57, 3));
  EXPECT_FALSE(db->SetStereo({a}, 64, 3));
}

// The table fixes the edges of each class: 0 and the noble gases 2 and 86 count as hetero,
// hydrogen and carbon do not, and 117, 119 and even 200 count as metals.
TEST(AtomElementTests, InterfaceDefaults) {
  KxDefaultMol mol;
  KxAtomBase* atom = mol.NewAtom(0);
  const struct {
    unsigned num;
    bool metal, hetero, halogen;
  } cases[] = {{0, false, true, false},  {1, false, false, false},  {2, false, true, false},
               {3, true, true, false},   {5, false, true, false},   {6, false, false, false},
               {11, true, true, false},  {14, false, true, false},  {26, true, true, false},
               {33, false, true, false}, {35, false, true, true},   {52, false, true, false},
               {55, true, true, false},  {85, false, true, true},   {86, false, true, false},
               {117, true, true, false}, {119, true, true, false},  {200, true, true, false}};
  for (const auto& c : cases) {
    atom->SetAtomicNum(c.num);
    EXPECT_EQ(atom->IsMetal(), c.metal) << c.num;
    EXPECT_EQ(atom->IsHetero(), c.hetero) << c.num;
    EXPECT_EQ(atom->IsHalogen(), c.halogen) << c.num;
  }
}

TEST(AtomValence, CountsSkipDeletedBondsAndAddImplicitHydrogens) {
  // Acetaldehyde with explicit hydrogens on the carbonyl carbon only.
  KxDefaultMol mol;
  KxAtomBase* me = mol.NewAtom(6);
  KxAtomBase* c = mol.NewAtom(6);
  KxAtomBase* o = mol.NewAtom(8);
  KxAtomBase* h = mol.NewAtom(1);
  me->SetImplicitHCount(3);
  mol.NewBond(me, c, 1);
  mol.NewBond(c, o, 2);
  KxBondBase* ch = mol.NewBond(c, h, 1);
  // Bond orders are summed: 1 + 2 + 1 gives 4. Without the bond to hydrogen the heavy valence is
  // 3, and the heavy degree counts the two atoms me and o.
  EXPECT_EQ(c->GetValence(), 4u);
  EXPECT_EQ(c->GetExplicitValence(), 4u);
  EXPECT_EQ(c->GetHvyValence(), 3u);
  EXPECT_EQ(c->GetHvyDegree(), 2u);
  EXPECT_EQ(c->GetExplicitHCount(), 1u);
  EXPECT_EQ(me->GetTotalHCount(), 3u);
  EXPECT_EQ(me->GetTotalDegree(), 4u);
  EXPECT_TRUE(h->IsConnected(c));
  EXPECT_FALSE(h->IsPolarHydrogen());
  mol.DeleteBond(ch);
  EXPECT_EQ(c->GetValence(), 3u);
  EXPECT_EQ(c->GetExplicitHCount(), 0u);
  EXPECT_FALSE(h->IsConnected(c));
  EXPECT_FALSE(c->IsConnected(h));
  EXPECT_EQ(c->GetBond(h), nullptr);
  KxAtomBase* oh = mol.NewAtom(1);
  mol.NewBond(o, oh, 1);
  EXPECT_TRUE(oh->IsPolarHydrogen());
}

// The counts must be exactly 1, so nothing run earlier in the same process may have called either
// method and used up its warning.
TEST(AtomDeprecated, WarnsOncePerProcess) {
  KxDefaultMol mol;
  for (int i = 0; i < 1000; ++i) mol.NewAtom(6);
  testing::internal::CaptureStderr();
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    EXPECT_FALSE((*it)->GetAxial());
    EXPECT_FALSE((*it)->SetAxial(true));
  }
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Occurrences(err, "Warning: GetAxial method of the KxAtomBase class is deprecated\n"), 1u) << err;
  EXPECT_EQ(Occurrences(err, "Warning: SetAxial method of the KxAtomBase class is deprecated\n"), 1u) << err;
}

TEST(AtomDeprecated, AlphaBetaUnsaturation) {
  // CH3-CH=X for X oxygen and sulfur: the methyl carbon sees the double bond one atom away.
  for (unsigned x : {8u, 16u}) {
    KxDefaultMol mol;
    KxAtomBase* me = mol.NewAtom(6);
    KxAtomBase* c = mol.NewAtom(6);
    KxAtomBase* end = mol.NewAtom(x);
    mol.NewBond(me, c, 1);
    mol.NewBond(c, end, 2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(me->HasAlphaBetaUnsat(false), x == 8) << x;
    EXPECT_TRUE(me->HasAlphaBetaUnsat(true)) << x;
    EXPECT_FALSE(end->HasAlphaBetaUnsat(true)) << x;
    std::string err = testing::internal::GetCapturedStderr();
    // At most one rather than exactly one, since the loop runs twice and the warning may already
    // have been printed in the first pass.
    EXPECT_LE(Occurrences(err, "HasAlphaBetaUnsat method of the KxAtomBase class is deprecated use "
                               "KxHasAlphaBetaUnsat predicate instead"),
              1u);
    me->SetAromatic(true);
    EXPECT_TRUE(me->HasAlphaBetaUnsat(false));
  }
}

TEST(Rotor, InterfaceTest) {
  // Ethane with explicit hydrogens: each carbon has one heavy neighbour.
  KxDefaultMol ethane;
  KxAtomBase* c1 = ethane.NewAtom(6);
  KxAtomBase* c2 = ethane.NewAtom(6);
  KxBondBase* cc = ethane.NewBond(c1, c2, 1);
  for (KxAtomBase* c : {c1, c2})
    for (int i = 0; i < 3; ++i) ethane.NewBond(c, ethane.NewAtom(1), 1);
  // Without hydrogens only the C-C bond itself counts, giving 1 at each carbon where more than 1
  // is needed; with them each carbon has 4.
  EXPECT_FALSE(cc->IsRotor());
  EXPECT_FALSE(KxIsRotorBond(*cc, false));
  EXPECT_TRUE(KxIsRotorBond(*cc, true));

  // Acetonitrile: the bond next to the triple bond never turns anything.
  KxDefaultMol nitrile;
  KxAtomBase* me = nitrile.NewAtom(6);
  KxAtomBase* cn = nitrile.NewAtom(6);
  KxAtomBase* n = nitrile.NewAtom(7);
  KxAtomBase* extra = nitrile.NewAtom(6);
  KxBondBase* single = nitrile.NewBond(me, cn, 1);
  nitrile.NewBond(cn, n, 3);
  // The extra carbon gives me a second heavy neighbour, so the triple bond at cn is the only thing
  // left that can make the answer false.
  nitrile.NewBond(me, extra, 1);
  EXPECT_FALSE(single->IsRotor());
  EXPECT_FALSE(KxIsRotorBond(*single, true));
}

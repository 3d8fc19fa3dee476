#include "chem/model/subset_mol.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/group_list.h"
#include "chem/model/model_tags.h"
#include "chem/model/model_test_util.h"
#include "system/iter_handle.h"
#include "system/predicates.h"

namespace KxChem {
namespace subset_mol_test {

using KxSystem::KxIter;

class InSet : public KxUnaryPredicate<KxAtomBase> {
 public:
  explicit InSet(std::set<const KxAtomBase*> atoms) : m_atoms(std::move(atoms)) {}
  bool operator()(const KxAtomBase& a) const override { return m_atoms.count(&a) != 0; }
  InSet* CreateCopy() const override { return new InSet(m_atoms); }

 private:
  std::set<const KxAtomBase*> m_atoms;
};

struct Chain {
  KxDefaultMol mol;
  std::vector<KxAtomBase*> atoms;
  explicit Chain(unsigned n) {
    mol.SetTitle("chain");
    mol.SetDimension(3);
    for (unsigned i = 0; i < n; ++i) {
      KxAtomBase* a = mol.NewAtom(6);
      float xyz[3] = {float(i), 1.25f, 0.5f};
      mol.SetAtomCoords(a, xyz);
      if (i) mol.NewBond(atoms.back(), a, 1);
      atoms.push_back(a);
    }
    mol.SetPerceived(1u, true);
  }
};

TEST(SubsetMol, CopiesSelectedAtomsBondsAndData) {
  Chain c(4);
  c.mol.SetData<std::string>("source", "yes");
  c.mol.NewGroup(5, std::vector<KxAtomBase*>{c.atoms[0], c.atoms[1]});
  KxDefaultMol dst;
  dst.NewAtom(8);
  std::vector<KxAtomBase*> atomMap(4);
  ASSERT_TRUE(KxSubsetMol(dst, c.mol, InSet({c.atoms[1], c.atoms[2]}), false, false, atomMap.data()));
  EXPECT_EQ(dst.NumAtoms(), 2u);
  EXPECT_EQ(dst.NumBonds(), 1u);
  EXPECT_STREQ(dst.GetTitle(), "chain");
  EXPECT_EQ(dst.GetDimension(), 3u);
  EXPECT_FALSE(dst.IsPerceived(1u));
  EXPECT_EQ(dst.GetData<std::string>("source"), "yes");
  EXPECT_EQ(atomMap[0], nullptr);
  ASSERT_NE(atomMap[2], nullptr);
  float xyz[3];
  dst.GetAtomCoords(atomMap[2], xyz);
  EXPECT_EQ(xyz[0], 2.0f);
  EXPECT_EQ(xyz[1], 1.25f);
  // The group keeps only the member that was copied, and points into dst.
  ASSERT_EQ(dst.NumGroups(), 1u);
  KxGroupBase* g = dst.GetGroup(KxSystem::KxIsTrue<KxGroupBase>());
  EXPECT_EQ(g->GetParent(), &dst);
  EXPECT_EQ(g->NumAtoms(), 1u);
  EXPECT_TRUE(g->HasAtom(atomMap[1]));

  KxDefaultMol nothing;
  ASSERT_TRUE(KxSubsetMol(nothing, c.mol, KxSystem::KxIsFalse<KxAtomBase>()));
  EXPECT_EQ(nothing.NumAtoms(), 0u);
  EXPECT_STREQ(nothing.GetTitle(), "chain");
}

TEST(SubsetMol, AttachmentsAndHydrogenAdjustment) {
  Chain c(4);
  KxDefaultMol cut;
  ASSERT_TRUE(KxSubsetMol(cut, c.mol, InSet({c.atoms[1], c.atoms[2]}), false, true));
  std::vector<KxAtomBase*> atoms = Atoms(cut);
  ASSERT_EQ(atoms.size(), 4u);
  EXPECT_EQ(atoms[2]->GetAtomicNum(), 0u);
  EXPECT_EQ(atoms[2]->GetMapIdx(), 1u);
  EXPECT_TRUE(atoms[2]->IsConnected(atoms[0]));
  EXPECT_EQ(atoms[3]->GetAtomicNum(), 0u);
  EXPECT_EQ(atoms[3]->GetMapIdx(), 2u);
  EXPECT_TRUE(atoms[3]->IsConnected(atoms[1]));
  EXPECT_EQ(cut.NumBonds(), 3u);

  KxDefaultMol capped;
  ASSERT_TRUE(KxSubsetMol(capped, c.mol, InSet({c.atoms[1], c.atoms[2]}), true, false));
  atoms = Atoms(capped);
  ASSERT_EQ(atoms.size(), 2u);
  EXPECT_EQ(atoms[0]->GetImplicitHCount(), 1u);
  EXPECT_EQ(atoms[1]->GetImplicitHCount(), 1u);
}

TEST(SubsetMol, TetrahedralStereoFollowsTheNeighbours) {
  KxDefaultMol mol;
  KxAtomBase* centre = mol.NewAtom(6);
  std::vector<KxAtomBase*> nbrs;
  for (unsigned z : {9u, 17u, 35u, 1u}) {
    nbrs.push_back(mol.NewAtom(z));
    mol.NewBond(centre, nbrs.back(), 1);
  }
  ASSERT_TRUE(centre->SetStereo(nbrs, KxStereoTetra, KxStereoRight));
  KxDefaultMol all;
  std::vector<KxAtomBase*> map(5);
  KxSubsetMol(all, mol, KxSystem::KxIsTrue<KxAtomBase>(), false, false, map.data());
  std::vector<KxAtomBase*> mapped;
  for (KxAtomBase* n : nbrs) mapped.push_back(map[n->GetIdx()]);
  EXPECT_EQ(map[0]->GetStereo(mapped, KxStereoTetra), KxStereoRight);

  KxDefaultMol two;  // only two neighbours left: the stereo value goes
  KxSubsetMol(two, mol, InSet({centre, nbrs[0], nbrs[1]}), false, false, map.data());
  EXPECT_FALSE(map[0]->HasStereoSpecified(KxStereoTetra));
}

TEST(SubsetMol, MoleculeIntoItselfIsRefused) {
  Chain c(3);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(KxSubsetMol(c.mol, c.mol, KxSystem::KxIsTrue<KxAtomBase>()));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("KxSubsetMol()"), std::string::npos);
  EXPECT_EQ(c.mol.NumAtoms(), 3u);
  EXPECT_EQ(c.mol.NumBonds(), 2u);
}

// Everything a part copy is meant to keep, in the copy's own order: atoms with coordinates and
// tetrahedral stereo on their neighbours, bonds by the ranks of their ends with cis/trans
// stereo, groups by the ranks of their members, title and data.
std::string DescribeCopy(const KxMolBase& mol) {
  std::vector<KxAtomBase*> atoms = Atoms(mol);
  std::map<const KxAtomBase*, unsigned> rank;
  for (unsigned i = 0; i < atoms.size(); ++i) rank[atoms[i]] = i;
  std::ostringstream out;
  out << mol.GetTitle() << " dim " << mol.GetDimension() << " data "
      << (mol.HasData("source") ? mol.GetData<std::string>("source") : "-") << "\n";
  for (KxAtomBase* a : atoms) {
    float xyz[3];
    mol.GetAtomCoords(a, xyz);
    out << "atom " << a->GetAtomicNum() << " " << xyz[0] << "," << xyz[1] << "," << xyz[2] << " nbrs";
    std::vector<KxAtomBase*> nbrs;
    for (KxIter<KxAtomBase> n(a->GetAtoms()); n; ++n) nbrs.push_back(*n), out << " " << rank[*n];
    if (a->HasStereoSpecified(KxStereoTetra)) out << " tetra " << a->GetStereo(nbrs, KxStereoTetra);
    out << "\n";
  }
  for (KxBondBase* b : Bonds(mol)) {
    out << "bond " << rank[b->GetBgn()] << "-" << rank[b->GetEnd()] << " " << b->GetOrder();
    if (b->HasStereoSpecified(KxStereoCisTrans)) {
      KxAtomBase* before = nullptr;
      KxAtomBase* after = nullptr;
      for (KxIter<KxAtomBase> n(b->GetBgn()->GetAtoms()); n; ++n)
        if (*n != b->GetEnd() && !before) before = *n;
      for (KxIter<KxAtomBase> n(b->GetEnd()->GetAtoms()); n; ++n)
        if (*n != b->GetBgn() && !after) after = *n;
      if (before && after) out << " cistrans " << b->GetStereo({before, after}, KxStereoCisTrans);
    }
    out << "\n";
  }
  for (KxIter<KxGroupBase> g(mol.GetGroups()); g; ++g) {
    out << "group " << (*g)->GetGroupType();
    for (KxAtomBase* a : atoms)
      if ((*g)->HasAtom(a)) out << " " << rank[a];
    out << "\n";
  }
  return out.str();
}

// F-CH(Cl)-CH=CH-CH2-CH2-Br with the stereo centre and the double bond set, a group over the
// centre's side and data on the molecule: parts that keep or cut each piece of it.
TEST(SubsetCopier, EachPartComesOutAsThePredicateCopyGivesIt) {
  KxDefaultMol mol;
  mol.SetTitle("parts");
  mol.SetDimension(2);
  mol.SetData<std::string>("source", "yes");
  std::vector<KxAtomBase*> a;
  for (unsigned z : {9u, 6u, 17u, 6u, 6u, 6u, 6u, 35u}) {
    a.push_back(mol.NewAtom(z));
    float xyz[3] = {float(a.size()), 0.5f * float(a.size() % 3), 0.0f};
    mol.SetAtomCoords(a.back(), xyz);
  }
  for (auto [x, y] : std::vector<std::pair<int, int>>{{1, 0}, {1, 2}, {1, 3}, {4, 5}, {5, 6}, {6, 7}})
    mol.NewBond(a[x], a[y], 1);
  KxBondBase* dbl = mol.NewBond(a[3], a[4], 2);
  ASSERT_TRUE(a[1]->SetStereo({a[0], a[2], a[3]}, KxStereoTetra, KxStereoRight));
  ASSERT_TRUE(dbl->SetStereo({a[1], a[5]}, KxStereoCisTrans, KxStereoTrans));
  mol.NewGroup(5, std::vector<KxAtomBase*>{a[0], a[1], a[2]});

  const std::vector<std::vector<unsigned>> parts = {
      {0, 1, 2, 3, 4, 5, 6, 7},  // the whole molecule
      {7, 6, 5, 4, 3, 2, 1, 0},  // listed backwards: the copy still follows the source's order
      {1, 0, 2, 3},              // the stereo centre whole, the double bond cut
      {0, 1, 3},                 // the centre short of a neighbour
      {1, 3, 4, 5},              // the double bond with one neighbour each side
      {6, 7, 7, 6},              // repeats, and no member of the group
      {},
  };
  KxSubsetCopier copier(mol);
  for (const std::vector<unsigned>& part : parts) {
    std::vector<KxAtomBase*> listed;
    std::set<const KxAtomBase*> chosen;
    for (unsigned i : part) listed.push_back(a[i]), chosen.insert(a[i]);
    KxDefaultMol expected;
    ASSERT_TRUE(KxSubsetMol(expected, mol, InSet(chosen)));
    KxDefaultMol copy;
    copy.NewAtom(8);  // whatever dst held goes
    ASSERT_TRUE(copier.Copy(copy, listed));
    // Every part twice over: the copier's scratch must come back empty after each copy.
    KxDefaultMol again;
    ASSERT_TRUE(copier.Copy(again, listed));
    SCOPED_TRACE(testing::PrintToString(part));
    EXPECT_EQ(DescribeCopy(copy), DescribeCopy(expected));
    EXPECT_EQ(DescribeCopy(again), DescribeCopy(expected));
  }
  // A short stretch of a long chain, and a spread of its atoms out of order across a bond made
  // last: parts small beside their molecule gather their bonds from their own atoms, and the
  // bond made last still comes last.
  Chain chain(16);
  chain.mol.NewBond(chain.atoms[3], chain.atoms[10], 1);
  KxSubsetCopier chainCopier(chain.mol);
  for (const std::vector<unsigned>& part : std::vector<std::vector<unsigned>>{{5, 6}, {10, 3, 9}}) {
    std::vector<KxAtomBase*> listed;
    std::set<const KxAtomBase*> chosen;
    for (unsigned i : part) listed.push_back(chain.atoms[i]), chosen.insert(chain.atoms[i]);
    KxDefaultMol expected, copy;
    ASSERT_TRUE(KxSubsetMol(expected, chain.mol, InSet(chosen)));
    ASSERT_TRUE(chainCopier.Copy(copy, listed));
    SCOPED_TRACE(testing::PrintToString(part));
    EXPECT_EQ(DescribeCopy(copy), DescribeCopy(expected));
  }

  testing::internal::CaptureStderr();
  EXPECT_FALSE(copier.Copy(mol, {a[0]}));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(mol.NumAtoms(), 8u);
}

}  // namespace subset_mol_test
}  // namespace KxChem

// A query molecule made from a real entry holds the entry's whole graph and points back at it,
// and its molecule copy gives the entry again.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/group_base.h"
#include "chem/model/mol_factory.h"
#include "chem/model/query_mol.h"
#include "chem/perception/residue_atom.h"
#include "system/iter_handle.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace {

// Drains an iterator into a vector so that a caller can count, index and walk the objects more
// than once. The pointers are borrowed: nothing here deletes what they point at.
template <class T>
std::vector<T*> Items(KxIterBase<T>* iter) {
  std::vector<T*> out;
  for (KxIter<T> it(iter); it; ++it) out.push_back(*it);
  return out;
}

// The tags of an object's generic data, in order.
std::string DataTags(const KxBase& object) {
  // Tag numbers alone go in, not the values behind them: tags 3 and 7 give "3,7,", and an object
  // without data gives an empty text.
  std::string out;
  for (KxIter<KxSystem::KxBaseData> it(object.GetDataIter()); it; ++it) out += std::to_string(it->GetTag()) + ",";
  return out;
}

std::string AtomText(const KxMolBase& mol, const KxAtomBase& a) {
  const KxResidue& r = KxAtomGetResidue(a);
  float xyz[3];
  mol.GetAtomCoords(&a, xyz);
  char buf[256];
  // The strings behind the c_str() calls may be temporaries, which last until this statement ends,
  // so the text has to be formatted within the one call.
  std::snprintf(buf, sizeof buf, "%u %u %s %d iso %u h %u hyb %u ar %d ring %d map %u %s %s%d %.3f %.3f %.3f data %s",
                a.GetIdx(), a.GetAtomicNum(), a.GetName(), a.GetFormalCharge(), a.GetIsotope(),
                a.GetImplicitHCount(), a.GetHyb(), int(a.IsAromatic()), int(a.IsInRing()), a.GetMapIdx(),
                r.GetName().c_str(), r.GetChainID().c_str(), r.GetResidueNumber(), xyz[0], xyz[1], xyz[2],
                DataTags(a).c_str());
  return buf;
}

std::string BondText(const KxBondBase& b) {
  // Ends are named by atom index rather than by pointer, so that bonds of two separate molecules
  // can give equal text.
  char buf[128];
  std::snprintf(buf, sizeof buf, "%u %u-%u order %u ar %d ring %d data %s", b.GetIdx(), b.GetBgn()->GetIdx(),
                b.GetEnd()->GetIdx(), b.GetOrder(), int(b.IsAromatic()), int(b.IsInRing()), DataTags(b).c_str());
  return buf;
}

// Everything the copy engine carries, as text, so two molecules compare line by line.
std::vector<std::string> Contents(const KxMolBase& mol) {
  std::vector<std::string> out;
  unsigned word = 0;
  // Each perception flag is asked for alone and gathered into one word: bits 0 and 3 set give 9,
  // printed in hex in the head line.
  for (unsigned bit = 0; bit < 32; ++bit)
    if (mol.IsPerceived(1u << bit)) word |= 1u << bit;
  char head[128];
  std::snprintf(head, sizeof head, "%u atoms %u bonds dim %u energy %g perceived %x", mol.NumAtoms(), mol.NumBonds(),
                mol.GetDimension(), mol.GetEnergy(), word);
  out.push_back(head);
  out.push_back(std::string("title ") + mol.GetTitle() + " data " + DataTags(mol));
  for (KxAtomBase* a : Items(mol.GetAtoms())) out.push_back(AtomText(mol, *a));
  for (KxBondBase* b : Items(mol.GetBonds())) out.push_back(BondText(*b));
  for (KxGroupBase* g : Items(mol.GetGroups())) {
    // The "b" keeps bond indices apart from atom indices: type 5 with atoms 0 and 1 and bond 0
    // reads "group 5: 0 1 b0".
    std::string members = "group " + std::to_string(g->GetGroupType()) + ":";
    for (KxAtomBase* a : Items(g->GetAtoms())) members += " " + std::to_string(a->GetIdx());
    for (KxBondBase* b : Items(g->GetBonds())) members += " b" + std::to_string(b->GetIdx());
    out.push_back(members);
  }
  return out;
}

TEST(QueryMolPDB, QueryOf2XHEHoldsTheEntryAndPointsBack) {
  kxmolistream in;
  ASSERT_TRUE(in.open("/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.pdb.gz"));
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  ASSERT_TRUE(KxReadMolecule(in, *mol));
  ASSERT_GT(mol->NumAtoms(), 1000u);
  // A group over the first residue's atoms and bonds, so the copy has one to rebuild.
  std::vector<KxAtomBase*> atoms = Items(mol->GetAtoms());
  // Atoms are matched by residue number alone, whatever their chain. The list cannot be empty, as
  // atoms[0] matches itself, so first[0] below exists.
  std::vector<KxAtomBase*> first;
  for (KxAtomBase* a : atoms)
    if (KxAtomGetResidue(*a).GetResidueNumber() == KxAtomGetResidue(*atoms[0]).GetResidueNumber()) first.push_back(a);
  std::vector<KxBondBase*> firstBonds = Items(first[0]->GetBonds());
  ASSERT_NE(mol->NewGroup(5, first, firstBonds), nullptr);
  mol->SetTitle("2XHE with a group");

  std::unique_ptr<KxQMolBase> query(KxCreateQMol(*mol, 1));
  // Taken after the group and title are set, and used for both the query and the copy made back
  // from it.
  const std::vector<std::string> expected = Contents(*mol);
  EXPECT_EQ(Contents(*query), expected);
  std::vector<KxQAtomBase*> qatoms = Items(query->GetQAtoms());
  // The loop indexes both lists together, so a difference in length has to stop the test here.
  ASSERT_EQ(qatoms.size(), atoms.size());
  for (size_t i = 0; i < atoms.size(); ++i) {
    // Compares addresses, not contents: each query atom must point at the very atom in the same
    // place in the source.
    EXPECT_EQ(qatoms[i]->GetSourceAtom(), atoms[i]) << i;
    EXPECT_EQ(qatoms[i]->GetExpr(), nullptr) << i;
  }
  std::vector<KxBondBase*> bonds = Items(mol->GetBonds());
  std::vector<KxQBondBase*> qbonds = Items(query->GetQBonds());
  ASSERT_EQ(qbonds.size(), bonds.size());
  for (size_t i = 0; i < bonds.size(); ++i) EXPECT_EQ(qbonds[i]->GetSourceBond(), bonds[i]) << i;

  std::unique_ptr<KxMolBase> back(query->CreateMolCopy());
  // Equal text would not show the class, so the copy's class is checked against the source's
  // separately.
  EXPECT_EQ(back->GetClassId(), mol->GetClassId());
  EXPECT_EQ(Contents(*back), expected);
}

}  // namespace

/*
 * Tests of the atoms and bonds of the default molecule, driven almost wholly through the abstract
 * interfaces. The molecule makes the atoms and bonds, so the tests leave those pointers alone;
 * only the results of CreateCopy stand outside a molecule and are deleted by hand. BondList looks
 * under the interface at the stored list, which can differ from what the degree and the iterators
 * report. FieldAtom stands in for an atom class with other storage, so that copying has to go
 * through its getters.
 */
#include "chem/model/default_atom.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chem/model/default_bond.h"
#include "chem/model/default_mol.h"
#include "chem/model/mini_mol.h"
#include "chem/model/mol_factory.h"
#include "chem/model/model_tags.h"
#include "chem/model/query_mol.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace {

// Returns a snapshot of the stored bond list, deleted bonds included until a sweep. The cast is
// unchecked, so the atom must come from a KxDefaultMol.
std::vector<KxBondBase*> BondList(const KxAtomBase* atom) {
  const KxBondList& list = static_cast<const KxDefaultAtom*>(atom)->GetPart().BondList();
  return {list.begin(), list.end()};
}

}  // namespace

TEST(DefaultAtom, RecordFieldsKeepTheirWidths) {
  KxDefaultMol mol;
  KxAtomBase* a = mol.NewAtom(6);
  a->SetImplicitHCount(300);
  // The count is kept in eight bits and wraps rather than clamps: 300 - 256 = 44.
  EXPECT_EQ(a->GetImplicitHCount(), 44u);
  a->SetFormalCharge(-1);
  EXPECT_EQ(a->GetFormalCharge(), -1);
  a->SetPartialCharge(0.1);
  // The charge passes through a float, so what comes back is 0.1 rounded to float and widened
  // again, which is not equal to the double 0.1.
  EXPECT_EQ(a->GetPartialCharge(), double(0.1f));
  a->SetIsotope(13);
  a->SetMapIdx(7);
  a->SetSymmetryClass(4);
  a->SetHyb(3);
  a->SetIntType(-12);
  a->SetType("C.3");
  a->SetName(static_cast<const char*>(nullptr));
  a->SetRxnRole(2);
  a->SetRadius(1.7);
  EXPECT_EQ(a->GetIsotope(), 13u);
  EXPECT_EQ(a->GetMapIdx(), 7u);
  EXPECT_EQ(a->GetSymmetryClass(), 4u);
  EXPECT_EQ(a->GetHyb(), 3u);
  EXPECT_EQ(a->GetIntType(), -12);
  EXPECT_STREQ(a->GetType(), "C.3");
  // A null name is accepted and reads back as empty text, never as a null pointer.
  EXPECT_STREQ(a->GetName(), "");
  EXPECT_TRUE(a->HasData(45));
  EXPECT_EQ(a->GetRxnRole(), 2u);
  // Unlike the partial charge, the radius keeps full double precision; a float would give back
  // about 1.70000005 and fail this exact comparison.
  EXPECT_EQ(a->GetRadius(), 1.7);
}

// Atoms of one molecule named alike hold one text; the name read as generic data, changed
// through its value or set again, is the atom's own, in every molecule class and in copies.
TEST(DefaultAtom, NamesAreSharedTextsThatChangeForOneAtomOnly) {
  std::vector<std::unique_ptr<KxMolBase>> mols;
  mols.emplace_back(new KxDefaultMol);
  mols.emplace_back(new KxDefaultQMol);
  mols.emplace_back(new KxMiniMol);
  for (const auto& mol : mols) {
    SCOPED_TRACE(mol->GetClassId());
    KxAtomBase* a = mol->NewAtom(6);
    KxAtomBase* b = mol->NewAtom(6);
    a->SetName(" CA ");
    b->SetName(std::string(" CA "));
    // Both sides are const char*, so this compares addresses, not characters: the two atoms must
    // point at one shared text although one name came from a literal and the other from a
    // std::string.
    EXPECT_EQ(a->GetName(), b->GetName());
    // Asking for a writable pointer must first give the atom a text of its own, or the edit below
    // would rename b as well.
    std::string* name = a->GetDataPtr<std::string>(KxTagAtomName);
    ASSERT_NE(name, nullptr);
    name->replace(1, 2, "CB");
    EXPECT_STREQ(a->GetName(), " CB ");
    EXPECT_STREQ(b->GetName(), " CA ");
    a->SetName(" N  ");
    // The pointer taken earlier must still be good here: setting the name again writes into the
    // same string instead of replacing the entry.
    EXPECT_EQ(*name, " N  ");
    // The copy is taken before b is renamed, so it must go on showing " CA " for its second atom
    // after the original reads "OXT".
    std::unique_ptr<KxMolBase> copy(KxCreateMol(*mol, 1));
    ASSERT_TRUE(b->SetData<std::string>(KxTagAtomName, "OXT"));
    std::vector<std::string> copied;
    for (KxIter<KxAtomBase> atom(copy->GetAtoms()); atom; ++atom) copied.emplace_back((*atom)->GetName());
    EXPECT_EQ(copied, (std::vector<std::string>{" N  ", " CA "}));
    EXPECT_STREQ(b->GetName(), "OXT");
    // The argument points into the atom's own current name, so the setter has to read the source
    // before it overwrites or frees that text. Skipping one character of "OXT" leaves "XT".
    b->SetName(b->GetName() + 1);
    EXPECT_STREQ(b->GetName(), "XT");
  }
}

TEST(DefaultAtom, TypeTextOverAnEntryOfAnotherTypeIsRefused) {
  KxDefaultMol mol;
  KxAtomBase* a = mol.NewAtom(6);
  // The type text is stored under tag 40, so an int placed there first blocks SetType.
  a->SetData<int>(40, 5);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(a->SetType("N.ar"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("data type mismatch found when using generic data"), std::string::npos);
  // The refusal must leave the earlier entry as it was, besides returning false and writing the
  // message to stderr.
  EXPECT_EQ(a->GetData<int>(40), 5);
}

TEST(DefaultAtom, HydrogenBondListGrowsPastItsRoom) {
  KxDefaultMol mol;
  KxAtomBase* h = mol.NewAtom(1);
  // Six bonds go onto a copied hydrogen, so the list of an atom made from another atom has to grow
  // too.
  KxAtomBase* copy = mol.NewAtom(*h);
  std::vector<KxAtomBase*> partners;
  for (int i = 0; i < 6; ++i) {
    partners.push_back(mol.NewAtom(6));
    mol.NewBond(copy, partners.back(), 1);
  }
  EXPECT_EQ(copy->GetDegree(), 6u);
  std::vector<KxAtomBase*> seen;
  for (KxIter<KxAtomBase> it(copy->GetAtoms()); it; ++it) seen.push_back(*it);
  // Growing must lose nothing and keep the order in which the bonds were made.
  EXPECT_EQ(seen, partners);
}

TEST(DefaultAtom, DeletedBondStaysInTheListUntilSweep) {
  KxDefaultMol mol;
  KxAtomBase* c = mol.NewAtom(6);
  std::vector<KxAtomBase*> n = {mol.NewAtom(8), mol.NewAtom(7), mol.NewAtom(9)};
  std::vector<KxBondBase*> b;
  for (KxAtomBase* x : n) b.push_back(mol.NewBond(c, x, 1));
  mol.DeleteBond(b[0]);
  EXPECT_EQ(c->GetDegree(), 2u);
  // The degree counts live bonds only, while the stored list still has all three entries. Code
  // that walks the raw list must therefore test for deleted bonds itself.
  EXPECT_EQ(BondList(c).size(), 3u);
  std::vector<KxAtomBase*> seen;
  for (KxIter<KxAtomBase> it(c->GetAtoms()); it; ++it) seen.push_back(*it);
  EXPECT_EQ(seen, (std::vector<KxAtomBase*>{n[1], n[2]}));
  seen.clear();
  // The filtered iterator must skip the deleted bond as well: the oxygen is heavy and would
  // otherwise make the count three.
  for (KxIter<KxAtomBase> it(c->GetAtoms(KxIsHeavy())); it; ++it) seen.push_back(*it);
  EXPECT_EQ(seen.size(), 2u);
  std::vector<KxBondBase*> bonds;
  for (KxIter<KxBondBase> it(c->GetBonds(KxIsRotor(true))); it; ++it) bonds.push_back(*it);
  // Each neighbour has no bond but the one to c, so none of the bonds is a rotor.
  EXPECT_TRUE(bonds.empty());
  // Sweeping drops the dead entry from the list; the degree stays at 2 because it had already left
  // that bond out.
  mol.Sweep();
  EXPECT_EQ(BondList(c).size(), 2u);
  EXPECT_EQ(c->GetDegree(), 2u);
}

TEST(DefaultAtom, OrderBondsRefusesBondsTheAtomDoesNotHold) {
  KxDefaultMol mol;
  KxAtomBase* c = mol.NewAtom(6);
  KxAtomBase* x = mol.NewAtom(8);
  KxAtomBase* y = mol.NewAtom(7);
  KxBondBase* cx = mol.NewBond(c, x, 1);
  KxBondBase* cy = mol.NewBond(c, y, 1);
  KxBondBase* xy = mol.NewBond(x, y, 1);
  // The bond xy does not touch c, so the whole request is refused and the list keeps its order,
  // even though cy alone would have been valid.
  EXPECT_FALSE(c->OrderBonds({cy, xy}));
  EXPECT_EQ(BondList(c), (std::vector<KxBondBase*>{cx, cy}));
  // Naming a bond twice is refused too.
  EXPECT_FALSE(c->OrderBonds({cy, cy}));
  // A partial list is enough: the named bonds move to the front and the rest follow, so {cx, cy}
  // becomes {cy, cx}.
  EXPECT_TRUE(c->OrderBonds({cy}));
  EXPECT_EQ(BondList(c), (std::vector<KxBondBase*>{cy, cx}));
}

TEST(DefaultAtom, CopyAndCreateCopy) {
  KxDefaultMol mol;
  KxAtomBase* src = mol.NewAtom(7);
  KxAtomBase* other = mol.NewAtom(6);
  mol.NewBond(src, other, 1);
  src->SetName(" NZ ");
  src->SetFormalCharge(1);
  src->SetAromatic(true);
  src->SetChiral(true);
  src->SetData<double>(3000, 2.5);

  // The duplicate carries the source's index and parent but no bonds, and the molecule does not
  // own it, hence the delete below.
  KxAtomBase* dup = src->CreateCopy();
  EXPECT_TRUE(dup->IsA(KxDefaultAtom::KxClassId));
  EXPECT_TRUE(dup->IsA(KxAtomBase::KxClassId));
  EXPECT_FALSE(dup->IsA(KxBondBase::KxClassId));
  EXPECT_EQ(dup->GetIdx(), src->GetIdx());
  EXPECT_EQ(dup->GetParent(), &mol);
  EXPECT_EQ(dup->GetDegree(), 0u);
  EXPECT_STREQ(dup->GetName(), " NZ ");
  EXPECT_EQ(dup->GetFormalCharge(), 1);
  EXPECT_TRUE(dup->IsAromatic() && dup->IsChiral());
  delete dup;

  KxAtomBase* target = mol.NewAtom(8);
  mol.SetPerceived(2, true);
  ASSERT_TRUE(target->Copy(*src));
  EXPECT_TRUE(mol.IsPerceived(2));  // copying is no structural edit
  // Copy takes over the chemistry, not the place in the molecule: target keeps its own index 2,
  // though src has index 0.
  EXPECT_EQ(target->GetIdx(), 2u);
  EXPECT_EQ(target->GetAtomicNum(), 7u);
  EXPECT_EQ(target->GetData<double>(3000), 2.5);
  EXPECT_STREQ(target->GetName(), " NZ ");
  // Copying an atom onto itself succeeds and must not cost it its bond.
  EXPECT_TRUE(src->Copy(*src));
  EXPECT_EQ(src->GetDegree(), 1u);

  // Clear wipes the element and the generic data, but the index and parent stay, since the atom
  // still belongs to the molecule.
  target->Clear();
  EXPECT_EQ(target->GetAtomicNum(), 0u);
  EXPECT_FALSE(target->HasData(45));
  EXPECT_EQ(target->GetIdx(), 2u);
  EXPECT_EQ(target->GetParent(), &mol);
}

TEST(DefaultBond, EndsAreSetOnceAndOnlyToAtomsOfTheMolecule) {
  KxDefaultMol mol, other;
  KxAtomBase* a = mol.NewAtom(6);
  KxAtomBase* b = mol.NewAtom(6);
  KxAtomBase* foreign = other.NewAtom(6);
  KxBondBase* bond = mol.NewBond(a, nullptr, 1);
  // An end that is already set cannot be replaced, and the refused atom must not gain an entry in
  // its bond list.
  EXPECT_FALSE(bond->SetBgn(b));
  EXPECT_EQ(b->GetDegree(), 0u);
  EXPECT_FALSE(bond->SetEnd(nullptr));
  // An atom of another molecule is refused before anything is linked, so its degree stays 0.
  EXPECT_FALSE(bond->SetEnd(foreign));
  EXPECT_EQ(foreign->GetDegree(), 0u);
  EXPECT_TRUE(bond->SetEnd(b));
  // Both ends are filled by now, so even an atom already on the bond is refused.
  EXPECT_FALSE(bond->SetEnd(a));
  EXPECT_EQ(bond->GetNbr(a), b);
  EXPECT_EQ(bond->GetNbr(b), a);
  EXPECT_EQ(bond->GetNbr(foreign), nullptr);
  EXPECT_EQ(bond->GetBgnIdx(), 0u);
  EXPECT_EQ(bond->GetEndIdx(), 1u);
  EXPECT_TRUE(bond->SwapEnds());
  EXPECT_EQ(bond->GetBgn(), b);
  // Swapping only exchanges the two ends; the bond lists of the atoms are untouched, so a still
  // holds the bond once.
  EXPECT_EQ(BondList(a).size(), 1u);
}

TEST(DefaultBond, CopyCreateCopyAndClear) {
  KxDefaultMol mol;
  KxAtomBase* a = mol.NewAtom(6);
  KxAtomBase* b = mol.NewAtom(8);
  KxBondBase* src = mol.NewBond(a, b, 2);
  src->SetType("ar");
  src->SetIntType(9);
  src->SetAromatic(true);
  src->SetInRing(true);
  KxBondBase* dup = src->CreateCopy();
  EXPECT_TRUE(dup->IsA(KxDefaultBond::KxClassId) && dup->IsA(KxBondBase::KxClassId));
  EXPECT_EQ(dup->GetBgn(), a);
  EXPECT_EQ(dup->GetOrder(), 2u);
  EXPECT_STREQ(dup->GetType(), "ar");
  // The duplicate points at a, but a does not list it. Deleting it therefore leaves no dangling
  // entry behind.
  EXPECT_EQ(BondList(a).size(), 1u);
  delete dup;

  KxBondBase* target = mol.NewBond(nullptr, nullptr, 1);
  mol.SetPerceived(2 | 8, true);
  ASSERT_TRUE(target->Copy(*src));
  // Copy writes order 2 over order 1 straight into the record; going through SetOrder would have
  // cleared perception flags on the molecule.
  EXPECT_TRUE(mol.IsPerceived(2) && mol.IsPerceived(8));
  EXPECT_EQ(target->GetOrder(), 2u);
  EXPECT_EQ(target->GetIntType(), 9);
  EXPECT_TRUE(target->IsAromatic() && target->IsInRing());
  EXPECT_STREQ(target->GetType(), "ar");
  // Ends and index are not copied: target stays without ends and keeps index 1.
  EXPECT_EQ(target->GetBgn(), nullptr);
  EXPECT_EQ(target->GetIdx(), 1u);

  src->Clear();
  EXPECT_EQ(src->GetOrder(), 0u);
  // The type text is generic data, so it goes with the base's Clear, while the ends and the index
  // stay in the record.
  EXPECT_STREQ(src->GetType(), "");
  EXPECT_EQ(src->GetBgn(), a);
  EXPECT_EQ(src->GetIdx(), 0u);
}

namespace {

// An atom class that keeps name, types, charge and chirality in its own fields, as compact
// atom classes do, so only the getters can carry them across.
class FieldAtom final : public KxAtomBase {
  KX_TYPE_TEXT(FieldAtom, "FieldAtom");
  static constexpr uint64_t KxClassId = KxSystem::KxFnv1a64(KxTypeText);

  // This class serves only as a copy source, so the setters refuse and the getters below return
  // constants.
  void Clear() override {}
  // The id is its own, so a copy cannot take this atom for one with the default storage.
  uint64_t GetClassId() const override { return KxClassId; }
  KxAtomBase* CreateCopy() const override { return nullptr; }
  bool Copy(const KxAtomBase&) override { return false; }
  bool Sweep() override { return true; }
  bool AddBond(KxBondBase*) override { return false; }
  bool RemoveBond(KxBondBase*) override { return false; }
  bool IsDeleted() const override { return false; }
  bool SetHyb(unsigned) override { return false; }
  bool SetAtomicNum(unsigned) override { return false; }
  bool SetIsotope(unsigned) override { return false; }
  bool SetFormalCharge(int) override { return false; }
  bool SetPartialCharge(double) override { return false; }
  bool SetPartialCharge(float) override { return false; }
  bool SetIntType(int) override { return false; }
  bool SetType(const char*) override { return false; }
  bool SetType(const std::string&) override { return false; }
  bool SetName(const char*) override { return false; }
  bool SetName(const std::string&) override { return false; }
  bool SetImplicitHCount(unsigned) override { return false; }
  bool SetIdx(unsigned) override { return false; }
  bool SetMapIdx(unsigned) override { return false; }
  bool SetSymmetryClass(unsigned) override { return false; }
  bool SetAromatic(bool) override { return false; }
  bool IsChiral() const override { return true; }
  // The numbers returned by these getters all differ, so a copy that mixes up two fields fails a
  // check.
  int GetFormalCharge() const override { return -2; }
  double GetPartialCharge() const override { return -0.5; }
  // This index must not show up in a copy, whose index comes from the molecule that holds it.
  unsigned GetIdx() const override { return 41; }
  unsigned GetMapIdx() const override { return 3; }
  unsigned GetAtomicNum() const override { return 8; }
  unsigned GetIsotope() const override { return 18; }
  unsigned GetHyb() const override { return 2; }
  unsigned GetImplicitHCount() const override { return 1; }
  unsigned GetSymmetryClass() const override { return 5; }
  int GetIntType() const override { return 77; }
  const char* GetType() const override { return "O.co2"; }
  KxMolBase* GetParent() const override { return nullptr; }
  const char* GetName() const override { return " OXT"; }
  unsigned GetDegree() const override { return 0; }
  bool IsAromatic() const override { return true; }
  bool IsInRing() const override { return false; }
  bool OrderBonds(const std::vector<KxBondBase*>&) override { return false; }
  KxIterBase<KxAtomBase>* GetAtoms(const KxUnaryPredicate<KxAtomBase>&) const override { return nullptr; }
  KxIterBase<KxAtomBase>* GetAtoms() const override { return nullptr; }
  KxIterBase<KxBondBase>* GetBonds(const KxUnaryPredicate<KxBondBase>&) const override { return nullptr; }
  KxIterBase<KxBondBase>* GetBonds() const override { return nullptr; }
};

}  // namespace

TEST(DefaultAtom, CopyFromAnotherClassTakesItsGetters) {
  FieldAtom src;
  // Generic data live in the base class, so they can be set here although the class's own setters
  // refuse.
  src.SetData<int>(3001, 9);
  KxDefaultMol mol;
  KxAtomBase* a = mol.NewAtom(6);
  // Both ways of copying must give the same atom: pass 0 copies onto an existing one, pass 1 has
  // the molecule make a new one from src.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0) {
      ASSERT_TRUE(a->Copy(src));
    } else {
      a = mol.NewAtom(src);  // without a parent the source has no coordinates to give
    }
    EXPECT_EQ(a->GetAtomicNum(), 8u);
    EXPECT_EQ(a->GetFormalCharge(), -2);
    EXPECT_EQ(a->GetIsotope(), 18u);
    EXPECT_EQ(a->GetMapIdx(), 3u);
    EXPECT_EQ(a->GetSymmetryClass(), 5u);
    EXPECT_EQ(a->GetHyb(), 2u);
    EXPECT_EQ(a->GetImplicitHCount(), 1u);
    EXPECT_TRUE(a->IsAromatic());
    EXPECT_STREQ(a->GetName(), " OXT");
    EXPECT_STREQ(a->GetType(), "O.co2");
    EXPECT_EQ(a->GetIntType(), 77);
    EXPECT_EQ(a->GetPartialCharge(), -0.5);
    EXPECT_TRUE(a->IsChiral());
    EXPECT_EQ(a->GetData<int>(3001), 9);
    EXPECT_EQ(a->GetParent(), &mol);
  }
  // The atom from pass 1 is the second in mol, so its index is 1 and not the 41 that src reports.
  EXPECT_EQ(a->GetIdx(), 1u);
}

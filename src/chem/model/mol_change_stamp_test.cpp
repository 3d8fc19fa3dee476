/*
 * Checks the molecule change stamp, a value that callers compare for equality to learn whether a
 * molecule was edited. The tests read the stamp, apply an edit and read it again, expecting a
 * difference for structural edits and none for generic data, title or coordinate writes. They then
 * cover stamps across separate molecules and copies, a molecule kind with its own storage, and
 * conformers, which must report the same stamp as the molecule they belong to.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "chem/model/conf_base.h"
#include "chem/model/default_mol.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"

using namespace KxChem;

namespace mol_change_stamp_test {

// Three carbons in a chain; the stamp is read once before each edit.
struct Chain {
  KxDefaultMol mol;
  KxAtomBase* a[3];
  KxBondBase* b[2];
  Chain() {
    for (KxAtomBase*& atom : a) atom = mol.NewAtom(6);
    // Both bonds start with order 1, which the table below relies on: SetOrder(1) on b[1] writes
    // the value already there, while SetOrder(2) is a real edit.
    b[0] = mol.NewBond(a[0], a[1], 1);
    b[1] = mol.NewBond(a[1], a[2], 1);
  }
};

TEST(MolChangeStamp, EditsOfAtomsAndBondsChangeItOtherWritesDoNot) {
  const struct {
    const char* edit;
    // Whether the stamp must differ after apply; false rows guard against needless invalidation.
    bool changes;
    std::function<void(Chain&)> apply;
  } cases[] = {
      {"new atom", true, [](Chain& c) { c.mol.NewAtom(8); }},
      {"new atom copied", true, [](Chain& c) { c.mol.NewAtom(*c.a[0]); }},
      {"new bond", true, [](Chain& c) { c.mol.NewBond(c.a[0], c.a[2], 1); }},
      {"delete atom", true, [](Chain& c) { c.mol.DeleteAtom(c.a[2]); }},
      {"delete bond", true, [](Chain& c) { c.mol.DeleteBond(c.b[0]); }},
      {"sweep", true, [](Chain& c) { c.mol.Sweep(); }},
      {"order atoms", true, [](Chain& c) { c.mol.OrderAtoms({c.a[2], c.a[1], c.a[0]}); }},
      {"clear", true, [](Chain& c) { c.mol.Clear(); }},
      {"copy into", true, [](Chain& c) { c.mol.Copy(Chain().mol); }},
      {"element", true, [](Chain& c) { c.a[1]->SetAtomicNum(7); }},
      {"atom name", true, [](Chain& c) { c.a[1]->SetName("CA"); }},
      {"bond order", true, [](Chain& c) { c.b[1]->SetOrder(2); }},
      {"bond order unchanged", false, [](Chain& c) { c.b[1]->SetOrder(1); }},
      {"atom generic data", false, [](Chain& c) { c.a[1]->SetData<unsigned>("label", 3u); }},
      {"molecule generic data", false, [](Chain& c) { c.mol.SetData<unsigned>("label", 3u); }},
      {"title", false, [](Chain& c) { c.mol.SetTitle("renamed"); }},
      {"coordinates", false, [](Chain& c) {
         const float xyz[3] = {1, 2, 3};
         // Storing coordinates drops the perceived stereo bits but does not touch the stamp.
         c.mol.SetAtomCoords(c.a[0], xyz);
       }},
  };
  for (const auto& c : cases) {
    // A fresh chain per row, since rows such as clear or delete atom would leave the pointers of a
    // shared one unusable.
    Chain chain;
    const uint64_t before = chain.mol.GetChangeStamp();
    // A second read must give the same value, so that reading alone never counts as an edit.
    EXPECT_EQ(chain.mol.GetChangeStamp(), before) << c.edit;
    c.apply(chain);
    EXPECT_EQ(chain.mol.GetChangeStamp() != before, c.changes) << c.edit;
  }
}

TEST(MolChangeStamp, CopiesAndOtherMoleculesNeverShareAStamp) {
  Chain one, two;
  EXPECT_NE(one.mol.GetChangeStamp(), two.mol.GetChangeStamp());
  const uint64_t original = one.mol.GetChangeStamp();
  KxDefaultMol copy(one.mol);
  EXPECT_NE(copy.GetChangeStamp(), original);
  // Copying only reads the source, so its stamp has to survive.
  EXPECT_EQ(one.mol.GetChangeStamp(), original);
}

// Every kind of molecule notes its edits: the mini molecule keeps its own storage.
TEST(MolChangeStamp, MiniMoleculesNoteTheirEdits) {
  std::unique_ptr<KxMolBase> mol(KxCreateMol(3));
  ASSERT_NE(mol, nullptr);
  KxAtomBase* a = mol->NewAtom(6);
  KxAtomBase* b = mol->NewAtom(8);
  KxBondBase* bond = mol->NewBond(a, b, 1);
  // These run in order on one molecule, so the rows using bond and b must stay ahead of those that
  // delete them.
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"new atom", [&] { mol->NewAtom(7); }},
      {"element", [&] { a->SetAtomicNum(7); }},
      {"name", [&] { a->SetName("N1"); }},
      {"bond order", [&] { bond->SetOrder(2); }},
      {"delete bond", [&] { mol->DeleteBond(bond); }},
      {"delete atom", [&] { mol->DeleteAtom(b); }},
      {"sweep", [&] { mol->Sweep(); }},
      {"compress", [&] { mol->Compress(); }},
      {"uncompress", [&] { mol->UnCompress(); }},
      {"clear", [&] { mol->Clear(); }},
  };
  for (const auto& [edit, apply] : edits) {
    // Taken anew for every edit, so an earlier change cannot hide one that goes unnoted.
    const uint64_t before = mol->GetChangeStamp();
    apply();
    EXPECT_NE(mol->GetChangeStamp(), before) << edit;
  }
}

TEST(MolChangeStamp, ConformersAnswerForTheirMolecule) {
  std::unique_ptr<KxMCMolBase> mol(KxCreateMCMol(1));
  KxAtomBase* atom = mol->NewAtom(6);
  KxConfBase* conf = mol->GetActive();
  ASSERT_NE(conf, nullptr);
  EXPECT_EQ(conf->GetChangeStamp(), mol->GetChangeStamp());
  const uint64_t before = conf->GetChangeStamp();
  atom->SetName("C1");
  EXPECT_NE(conf->GetChangeStamp(), before);
  EXPECT_EQ(conf->GetChangeStamp(), mol->GetChangeStamp());
  // The edit now enters through the conformer, and the molecule must still agree with it.
  conf->NewAtom(8);
  EXPECT_EQ(conf->GetChangeStamp(), mol->GetChangeStamp());
}

}  // namespace mol_change_stamp_test

/*
 * Pins down how a molecule holding several conformers over one set of atoms and bonds behaves.
 * Molecule-level calls for coordinates, energy, dimension and groups go to the active conformer,
 * which is the top of a stack that the tests push, pop and replace. Deleting a conformer only
 * marks it; SweepConfs then destroys the marked ones and renumbers the rest. The tests build
 * molecules with Chain, read the conformer list back through Confs and Indices, and check warnings
 * by running calls inside Captured.
 */
#include "chem/model/mcmol_tmplt.h"

#include <gtest/gtest.h>

#include <functional>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/group_base.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace mcmol_tmplt_test {

using Mol = KxMCMolOf<float>;

// Pointers come back in iteration order, and conformers marked as deleted are skipped. The
// molecule keeps ownership, so a list taken before SweepConfs may hold dangling entries
// afterwards.
std::vector<KxConfBase*> Confs(const KxMCMolBase& mol) {
  std::vector<KxConfBase*> out;
  for (KxIter<KxConfBase> it(mol.GetConfs()); it; ++it) out.push_back(*it);
  return out;
}

// Listed in iteration order, not sorted, so a reordering shows up as {2, 0, 1} until a sweep
// renumbers it.
std::vector<int> Indices(const KxMCMolBase& mol) {
  std::vector<int> out;
  for (KxConfBase* c : Confs(mol)) out.push_back(c->GetIdx());
  return out;
}

// GoogleTest allows one stderr capture at a time, so f must not call Captured itself. Results
// leave f through variables it captures by reference.
std::string Captured(const std::function<void()>& f) {
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

// n carbons in a chain, atom i at (i, 10 + i, 20 + i) + offset in the active conformer.
std::vector<KxAtomBase*> Chain(KxMCMolBase& mol, unsigned n, float offset = 0) {
  std::vector<KxAtomBase*> a;
  for (unsigned i = 0; i < n; ++i) {
    a.push_back(mol.NewAtom(6));
    const float xyz[3] = {i + offset, 10 + i + offset, 20 + i + offset};
    mol.SetAtomCoords(a.back(), xyz);
    // Atom 0 has no predecessor, so n atoms get n - 1 bonds.
    if (i) mol.NewBond(a[i - 1], a[i], 1);
  }
  return a;
}

// Given a molecule this reads the active conformer; given a conformer it reads that conformer's
// own coordinates, which lets tests compare conformers without switching the active one.
float X(const KxMolBase& mol, const KxAtomBase* atom) {
  float xyz[3];
  mol.GetAtomCoords(atom, xyz);
  return xyz[0];
}

TEST(MCMol, NewMoleculeAndConformerIndices) {
  Mol mol;
  EXPECT_EQ(mol.NumConfs(), 1u);
  // One past the highest index in use, so indices 0, 1 and 2 give 3 below.
  EXPECT_EQ(mol.GetMaxConfIdx(), 1u);
  EXPECT_EQ(mol.GetActive()->GetIdx(), 0);
  EXPECT_FALSE(mol.HasAtoms());
  KxConfBase* first = mol.GetActive();
  EXPECT_EQ(mol.NewConf()->GetIdx(), 1);
  EXPECT_EQ(mol.NewConf()->GetIdx(), 2);
  // NewConf appends without activating when a conformer is already active.
  EXPECT_EQ(mol.GetActive(), first);
  EXPECT_EQ(mol.GetMaxConfIdx(), 3u);
  EXPECT_EQ(mol.Count(3), mol.NumConfs());
  EXPECT_EQ(mol.Count(99), 0u);
  mol.NewAtom(6);
  EXPECT_TRUE(mol.HasAtoms());
  EXPECT_EQ(mol.Count(1), 1u);
  EXPECT_TRUE(mol.IsA(Mol::KxClassId));
  EXPECT_TRUE(mol.IsA(KxMCMolBase::KxClassId));
  EXPECT_TRUE(mol.IsA(KxMolBase::KxClassId));
  // The float and double instantiations need distinct class ids, or IsA could not tell them apart.
  EXPECT_NE(Mol::KxClassId, KxMCMolOf<double>::KxClassId);
}

TEST(MCMol, ActiveStack) {
  Mol mol;
  KxConfBase* c = mol.GetActive();
  KxConfBase* a = mol.NewConf();
  KxConfBase* b = mol.NewConf();
  EXPECT_TRUE(mol.PushActive(a));
  EXPECT_TRUE(mol.PushActive(b));
  // Written top first, the stack is now [b, a, c]. PopActive drops the top and returns the
  // conformer that is active afterwards, not the one removed.
  EXPECT_EQ(mol.GetActive(), b);
  EXPECT_EQ(mol.PopActive(), a);
  EXPECT_EQ(mol.PopActive(), c);
  EXPECT_EQ(mol.PopActive(), c);  // empty stack: the first unmarked conformer
  EXPECT_TRUE(mol.SetActive(b));  // on an empty stack
  EXPECT_EQ(mol.GetActive(), b);
  EXPECT_TRUE(mol.PushActive(a));  // [a, b]
  EXPECT_TRUE(mol.SetActive(c));   // [c, b]
  EXPECT_EQ(mol.PopActive(), b);

  Mol other;
  // A foreign or null conformer is refused with false and the stack stays as it was, so b is still
  // active at the end.
  EXPECT_FALSE(mol.SetActive(other.GetActive()));
  EXPECT_FALSE(mol.PushActive(nullptr));
  EXPECT_EQ(mol.GetActive(), b);
}

TEST(MCMol, CoordinatesGoToTheActiveConformer) {
  Mol mol;
  auto a = Chain(mol, 3);
  KxConfBase* second = mol.NewConf();
  EXPECT_FLOAT_EQ(X(mol, a[2]), 2);
  mol.PushActive(second);
  // The new conformer starts with zero coordinates although the atoms were placed before it was
  // made.
  EXPECT_EQ(X(mol, a[2]), 0);
  mol.SetEnergy(2.5);
  mol.SetDimension(3);
  EXPECT_EQ(second->GetEnergy(), 2.5);
  EXPECT_EQ(mol.GetDimension(), 3u);
  mol.PopActive();
  // Still 0 here because the 2.5 was stored in the second conformer and not in the molecule.
  EXPECT_EQ(mol.GetEnergy(), 0.0);
  EXPECT_FLOAT_EQ(X(mol, a[2]), 2);
}

TEST(MCMol, LazyDeletionAndSweep) {
  Mol mol;
  KxConfBase* c0 = mol.GetActive();
  KxConfBase* c1 = mol.NewConf();
  KxConfBase* c2 = mol.NewConf();
  KxConfBase* c3 = mol.NewConf();
  EXPECT_TRUE(mol.DeleteConf(c0));  // the active one of a one-entry stack
  // With its only entry gone the stack is empty, so the first unmarked conformer in order takes
  // over.
  EXPECT_EQ(mol.GetActive(), c1);
  EXPECT_EQ(mol.NumConfs(), 3u);
  // c0 is marked but still holds index 0 until the sweep, so the count falls to 3 while the index
  // bound stays at 4.
  EXPECT_EQ(mol.GetMaxConfIdx(), 4u);
  // Deleting twice reports success but must not lower the count a second time.
  EXPECT_TRUE(mol.DeleteConf(c0));  // already marked
  EXPECT_EQ(mol.NumConfs(), 3u);
  EXPECT_TRUE(mol.IsDeleted(c0));
  mol.DeleteConf(c2);
  EXPECT_EQ(Confs(mol), (std::vector<KxConfBase*>{c1, c3}));
  // Destroys c0 and c2, whose pointers are dead from here on, and moves c1 and c3 from indices 1
  // and 3 to 0 and 1.
  EXPECT_TRUE(mol.SweepConfs());
  EXPECT_EQ(Confs(mol), (std::vector<KxConfBase*>{c1, c3}));
  EXPECT_EQ(Indices(mol), (std::vector<int>{0, 1}));
  EXPECT_EQ(mol.GetMaxConfIdx(), 2u);

  Mol other;
  EXPECT_FALSE(mol.DeleteConf(other.GetActive()));
  EXPECT_EQ(other.NumConfs(), 1u);
}

TEST(MCMol, SweepRemovesEveryStackEntryOfADestroyedConformer) {
  Mol mol;
  KxConfBase* c0 = mol.GetActive();
  KxConfBase* c1 = mol.NewConf();
  mol.PushActive(c1);
  mol.PushActive(c1);  // [c1, c1, c0]
  mol.DeleteConf(c1);  // removes one entry
  // The stack is [c1, c0] now: a marked conformer stays active through its second entry until the
  // sweep.
  EXPECT_EQ(mol.GetActive(), c1);
  mol.SweepConfs();
  EXPECT_EQ(mol.GetActive(), c0);
  mol.SetEnergy(1.0f);  // touches the live conformer, not freed memory
  EXPECT_EQ(c0->GetEnergy(), 1.0);
  EXPECT_EQ(mol.PopActive(), c0);
}

TEST(MCMol, EverythingMarked) {
  Mol mol;
  mol.NewAtom(6);
  mol.DeleteConf(mol.NewConf());
  mol.DeleteConf(mol.GetActive());
  // The atom added above does not make HasAtoms true once no unmarked conformer is left.
  EXPECT_FALSE(mol.HasAtoms());
  EXPECT_EQ(mol.GetActive(), nullptr);
  // Starts at 1 so that the expected 0 can only come from the call.
  double energy = 1;
  std::string err = Captured([&] { energy = mol.GetEnergy(); });
  EXPECT_EQ(energy, 0.0);
  EXPECT_NE(err.find("Warning: KxMol::GetEnergy() : no active conformer"), std::string::npos) << err;
}

TEST(MCMol, DeleteConfsLeavesNoActiveConformer) {
  Mol mol;
  Chain(mol, 2);
  mol.NewConf();
  mol.DeleteConfs();
  EXPECT_EQ(mol.NumConfs(), 0u);
  // Unlike marking, DeleteConfs resets the index bound at once, with no sweep needed.
  EXPECT_EQ(mol.GetMaxConfIdx(), 0u);
  EXPECT_EQ(mol.GetActive(), nullptr);
  unsigned dim = 7;
  std::string err = Captured([&] { dim = mol.GetDimension(); });
  EXPECT_EQ(dim, 0u);
  EXPECT_EQ(err, "Warning: KxMol::GetDimension() : no active conformer\n");
  // Each call must return false and name itself in its warning when there is no conformer to act
  // on.
  struct Case {
    const char* text;
    std::function<bool()> call;
  } cases[] = {
      {"KxMol::SetEnergy() : no active conformer", [&] { return mol.SetEnergy(1.0); }},
      {"KxMol::SetDimension() : no active conformer", [&] { return mol.SetDimension(3); }},
      {"KxMol::SetCoords() : no active conformer", [&] { float xyz[6] = {}; return mol.SetCoords(xyz); }},
      {"KxMol::GetCoords() : no active conformer", [&] { double xyz[6] = {1, 1, 1, 1, 1, 1}; return mol.GetCoords(xyz) || xyz[5] != 0; }},
      {"KxMol::ClearCoords() : no active conformer", [&] { return mol.ClearCoords(); }},
  };
  for (const Case& c : cases) {
    bool result = true;
    err = Captured([&] { result = c.call(); });
    EXPECT_FALSE(result) << c.text;
    EXPECT_NE(err.find(c.text), std::string::npos) << err;
  }
  KxConfBase* fresh = mol.NewConf();
  EXPECT_EQ(fresh->GetIdx(), 0);
  // With no other conformer to fall back on, the new one becomes active without a push.
  EXPECT_EQ(mol.GetActive(), fresh);
}

TEST(MCMol, EnergyNaNWarns) {
  Mol mol;
  // The NaN is accepted when set; reading it back is what warns and yields 0.
  mol.SetEnergy(std::numeric_limits<float>::quiet_NaN());
  double energy = 1;
  std::string err = Captured([&] { energy = mol.GetEnergy(); });
  EXPECT_EQ(energy, 0.0);
  EXPECT_EQ(err, "Warning: KxMol::GetEnergy() : is a NaN\n");
}

TEST(MCMol, OrderConfs) {
  Mol mol;
  KxConfBase* c0 = mol.GetActive();
  KxConfBase* c1 = mol.NewConf();
  KxConfBase* c2 = mol.NewConf();
  // Listed conformers move to the front and the rest follow in their previous order, so {c2} turns
  // c0, c1, c2 into c2, c0, c1.
  EXPECT_TRUE(mol.OrderConfs({c2}));
  EXPECT_EQ(Confs(mol), (std::vector<KxConfBase*>{c2, c0, c1}));
  EXPECT_EQ(Indices(mol), (std::vector<int>{2, 0, 1}));  // not renumbered
  EXPECT_EQ(mol.GetActive(), c0);
  // Nothing is marked here, yet the sweep still renumbers to match the new order.
  mol.SweepConfs();
  EXPECT_EQ(Indices(mol), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Confs(mol), (std::vector<KxConfBase*>{c2, c0, c1}));
  EXPECT_TRUE(mol.OrderConfs({c1, c0, c2}));
  EXPECT_EQ(Confs(mol), (std::vector<KxConfBase*>{c1, c0, c2}));
  // Duplicates and foreign conformers are passed over rather than owned twice.
  Mol other;
  EXPECT_TRUE(mol.OrderConfs({c2, c2, other.GetActive()}));
  EXPECT_EQ(Confs(mol), (std::vector<KxConfBase*>{c2, c1, c0}));
  // Swaps the two positions and leaves c1 in the middle.
  EXPECT_TRUE(mol.ExchangeConf(c2, c0));
  EXPECT_EQ(Confs(mol), (std::vector<KxConfBase*>{c0, c1, c2}));
}

TEST(MCMol, NewAtomReachesEveryConformer) {
  Mol mol;
  mol.NewConf();
  mol.NewConf();
  // An atom made from an element number sits at the origin in all three conformers, while one
  // copied from another molecule brings its source position to all of them.
  KxAtomBase* fresh = mol.NewAtom(6);
  KxDefaultMol src;
  KxAtomBase* s = src.NewAtom(8);
  const float at[3] = {4, 5, 6};
  src.SetAtomCoords(s, at);
  KxAtomBase* copied = mol.NewAtom(*s);
  for (KxConfBase* c : Confs(mol)) {
    float xyz[3];
    c->GetAtomCoords(fresh, xyz);
    EXPECT_EQ(xyz[0] + xyz[1] + xyz[2], 0);
    c->GetAtomCoords(copied, xyz);
    EXPECT_EQ(xyz[0], 4);
    EXPECT_EQ(xyz[2], 6);
  }
}

TEST(MCMol, SweepKeepsCoordinatesWithTheirAtoms) {
  Mol mol;
  auto a = Chain(mol, 5);
  KxConfBase* first = mol.GetActive();
  KxConfBase* second = mol.NewConf(static_cast<const KxConfBase*>(first));
  for (unsigned i = 0; i < 5; ++i) {
    // Offsetting by 100 keeps the two conformers' values apart, so a mix-up between them would
    // show.
    const float xyz[3] = {100.0f + i, 0, 0};
    second->SetAtomCoords(a[i], xyz);
  }
  ASSERT_TRUE(mol.DeleteAtom(a[1]));
  ASSERT_TRUE(mol.Sweep());
  EXPECT_EQ(mol.GetMaxAtomIdx(), 4u);
  // Old indices of the atoms that remain. After the sweep a[2] has index 1 but must still read 2
  // in the first conformer and 102 in the second, so coordinates have to be compacted together
  // with the atoms.
  const unsigned survivors[] = {0, 2, 3, 4};
  for (unsigned k = 0; k < 4; ++k) {
    KxAtomBase* atom = a[survivors[k]];
    EXPECT_EQ(atom->GetIdx(), k);
    EXPECT_FLOAT_EQ(X(*first, atom), float(survivors[k]));
    EXPECT_FLOAT_EQ(X(*second, atom), 100.0f + survivors[k]);
  }
}

TEST(MCMol, TitleFallsBackToTheActiveConformer) {
  Mol mol;
  mol.GetActive()->SetTitle("conformer");
  EXPECT_STREQ(mol.GetTitle(), "conformer");
  // GetMCMolTitle returns the molecule's own title only, without the fallback.
  EXPECT_STREQ(mol.GetMCMolTitle(), "");
  mol.SetTitle("molecule");
  EXPECT_STREQ(mol.GetTitle(), "molecule");
}

TEST(MCMol, CopiesRenumberAndKeepTheActiveCopy) {
  Mol src;
  auto a = Chain(src, 3);
  src.SetTitle("five");
  std::vector<KxConfBase*> confs{src.GetActive()};
  for (int i = 1; i < 5; ++i) {
    confs.push_back(src.NewConf());
    // Conformer i gets x = 10 * i on the last atom and energy i, so either value identifies it in
    // the copy.
    const float xyz[3] = {10.0f * i, 0, 0};
    confs.back()->SetAtomCoords(a[2], xyz);
    confs.back()->SetEnergy(double(i));
  }
  src.DeleteConf(confs[1]);
  src.SetActive(confs[3]);
  std::unique_ptr<KxMCMolBase> copy(src.CreateCopy());
  EXPECT_EQ(copy->GetClassId(), Mol::KxClassId);
  EXPECT_EQ(copy->NumConfs(), 4u);
  // The deleted conformer is left out and the gap closes: source indices 0, 2, 3, 4 become 0, 1,
  // 2, 3. The active one had index 3 and is now at 2, yet still reports energy 3 and x = 30.
  EXPECT_EQ(Indices(*copy), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(copy->GetEnergy(), 3.0);
  EXPECT_STREQ(copy->GetMCMolTitle(), "five");
  KxIter<KxAtomBase> atoms(copy->GetAtoms());
  atoms.Get()->StepForward(2);
  EXPECT_FLOAT_EQ(X(*copy, *atoms), 30.0f);
  EXPECT_EQ((*atoms)->GetParent(), copy.get());

  Mol one;
  // Copy takes just the active conformer, where CreateCopy above kept all four unmarked ones.
  EXPECT_TRUE(one.Copy(static_cast<const KxMolBase&>(src)));
  EXPECT_EQ(one.NumConfs(), 1u);
  EXPECT_EQ(one.NumAtoms(), 3u);
  EXPECT_EQ(one.GetEnergy(), 3.0);
}

TEST(MCMol, CopyFromAMoleculeMovesSDDataToTheConformer) {
  const unsigned other = KxSystem::KxGetTag("SomeMolData");
  KxDefaultMol src;
  src.NewAtom(6);
  src.SetTitle("src");
  src.SetEnergy(1.25);
  src.SetDimension(3);
  KxAddSDData(src, "NAME", "value");
  src.AddData<int>(other, 7);
  Mol mol(src);
  EXPECT_FALSE(KxHasSDData(mol));
  EXPECT_EQ(mol.GetData<int>(other), 7);
  KxConfBase* conf = mol.GetActive();
  EXPECT_EQ(KxGetTagDataPair(*conf, KxSystem::KxGetTag("NAME"), KxGetSDDataTag()), "value");
  // Other tagged data is readable from both the molecule and the conformer; only the SD data
  // leaves the molecule.
  EXPECT_EQ(conf->GetData<int>(other), 7);
  EXPECT_STREQ(conf->GetTitle(), "src");
  EXPECT_EQ(mol.GetEnergy(), 1.25);
  EXPECT_EQ(mol.GetDimension(), 3u);

  KxDefaultMol out;
  EXPECT_TRUE(KxCopySDData(out, *conf));
  EXPECT_TRUE(KxHasSDData(out));
  // Copying SD data onto itself is refused.
  EXPECT_FALSE(KxCopySDData(*conf, *conf));
  EXPECT_FALSE(KxClearSDData(mol));  // only the conformer had SD data
  // The clear reached the conformer through the molecule, even though it returned false.
  EXPECT_FALSE(KxHasSDData(*conf));

  // Copying from one of its own conformers must not read a destroyed conformer.
  mol.NewConf(conf)->SetTitle("second");
  KxConfBase* second = Confs(mol).back();
  EXPECT_TRUE(mol.Copy(*static_cast<const KxMolBase*>(second)));
  EXPECT_EQ(mol.NumConfs(), 1u);
  EXPECT_STREQ(mol.GetActive()->GetTitle(), "second");
}

// A multi-conformer source presents its active conformer, whose SD pairs come along with its
// coordinates and title, beside the source's own data.
TEST(MCMol, CopyFromAMultiConformerMoleculeKeepsTheActiveConformersSDData) {
  const unsigned other = KxSystem::KxGetTag("SomeMolData");
  const unsigned name = KxSystem::KxGetTag("NAME");
  Mol src;
  Chain(src, 2);
  src.AddData<int>(other, 7);
  std::vector<KxConfBase*> confs = {src.GetActive(), src.NewConf(), src.NewConf()};
  for (size_t i = 0; i < confs.size(); ++i) {
    confs[i]->SetTitle(("conf " + std::to_string(i + 1)).c_str());
    KxAddSDData(*confs[i], "NAME", "value " + std::to_string(i + 1));
  }
  // The middle conformer is chosen so that code taking the first or the last one would fail.
  src.SetActive(confs[1]);
  struct Way {
    const char* name;
    std::function<std::unique_ptr<Mol>()> copy;
  };
  const Way ways[] = {
      {"made from the molecule", [&] { return std::make_unique<Mol>(static_cast<const KxMolBase&>(src)); }},
      {"copied onto a molecule", [&] {
         auto mol = std::make_unique<Mol>();
         EXPECT_TRUE(mol->Copy(static_cast<const KxMCMolBase&>(src)));
         return mol;
       }}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    const std::unique_ptr<Mol> mol = way.copy();
    ASSERT_EQ(mol->NumConfs(), 1u);
    const KxConfBase* conf = mol->GetActive();
    EXPECT_STREQ(conf->GetTitle(), "conf 2");
    EXPECT_EQ(KxGetTagDataPair(*conf, name, KxGetSDDataTag()), "value 2");
    // Counting the pairs shows that the other conformers' NAME values were not merged in.
    size_t pairs = 0;
    for (KxIter<KxSDDataPair> p(KxGetTagDataPairs(*conf, KxGetSDDataTag())); p; ++p) ++pairs;
    EXPECT_EQ(pairs, 1u);
    EXPECT_FALSE(KxHasSDData(static_cast<const KxBase&>(*mol)));
    EXPECT_EQ(conf->GetData<int>(other), 7);
  }
}

TEST(MCMol, ClearAndResets) {
  Mol mol;
  Chain(mol, 3);
  mol.NewConf();
  mol.SetData<int>(KxSystem::KxGetTag("SomeMolData"), 1);
  // Drops the extra conformer but keeps the graph, while ClearGraph below removes the atoms and
  // the tagged data.
  mol.ResetConfs();
  EXPECT_EQ(mol.NumConfs(), 1u);
  EXPECT_EQ(mol.NumAtoms(), 3u);
  mol.ClearGraph();
  EXPECT_EQ(mol.NumAtoms(), 0u);
  EXPECT_FALSE(mol.HasData(KxSystem::KxGetTag("SomeMolData")));
  mol.NewConf();
  mol.Clear();
  // Clear leaves one usable conformer behind, in contrast to DeleteConfs.
  EXPECT_EQ(mol.NumConfs(), 1u);
  EXPECT_EQ(mol.GetMaxConfIdx(), 1u);
  EXPECT_NE(mol.GetActive(), nullptr);
}

TEST(MCMol, CreateMolCopyPresentsTheActiveConformer) {
  KxMCMolOf<double> mol;
  auto a = Chain(mol, 2);
  KxConfBase* second = mol.NewConf();
  const double xyz[3] = {7, 8, 9};
  second->SetAtomCoords(a[1], xyz);
  mol.SetActive(second);
  // The result is a plain single-conformer molecule, so x = 7 on the second atom proves it was
  // filled from the active conformer.
  std::unique_ptr<KxMolBase> graph(mol.CreateMolCopy());
  EXPECT_EQ(graph->GetClassId(), KxDefaultMol::KxClassId);
  EXPECT_EQ(graph->NumBonds(), 1u);
  KxIter<KxAtomBase> it(graph->GetAtoms());
  ++it;
  EXPECT_EQ(X(*graph, *it), 7);
  std::unique_ptr<KxMolBase> fromConf(second->CreateMolCopy());
  EXPECT_EQ(fromConf->GetClassId(), KxDefaultMol::KxClassId);
  EXPECT_EQ(fromConf->NumAtoms(), 2u);
}

TEST(MCMol, CopiedDeletedConformerKeepsTheCountsConsistent) {
  Mol mol;
  KxConfBase* c1 = mol.NewConf();
  mol.DeleteConf(c1);
  KxConfBase* copy = mol.NewConf(static_cast<const KxConfBase*>(c1));
  // The mark is copied too, so the copy must not be counted. Otherwise NumConfs would disagree
  // with what is left after the sweep.
  EXPECT_TRUE(copy->IsDeleted());
  EXPECT_EQ(mol.NumConfs(), 1u);
  mol.SweepConfs();
  EXPECT_EQ(Confs(mol).size(), 1u);
  EXPECT_EQ(mol.NumConfs(), 1u);
}

TEST(MCMol, TorsionListConformer) {
  KxMCMolOf<double> mol;
  auto a = Chain(mol, 4);
  // Chain puts its atoms on a straight line, where a torsion is undefined, so both end atoms are
  // moved off it first.
  const double bent[3] = {1, 11, 21.5};
  mol.SetAtomCoords(a[3], bent);
  const double zig[3] = {0, 10.5, 20};
  mol.SetAtomCoords(a[0], zig);
  KxConfBase* conf = mol.NewConf(mol.GetActive(), std::vector<KxTorsion>{{a[0], a[1], a[2], a[3], 0.5}});
  // The 1e-9 tolerance needs the double instantiation; float coordinates could not hold it.
  EXPECT_NEAR(conf->GetTorsion(a[0], a[1], a[2], a[3]), 0.5, 1e-9);
  EXPECT_FALSE(conf->IsDeleted());
}

TEST(MCMolGroups, KeptPerConformerSweptAndCopied) {
  Mol mol;
  auto a = Chain(mol, 4);
  KxConfBase* first = mol.GetActive();
  KxConfBase* second = mol.NewConf();
  // The group goes to the active conformer only, so the second one stays empty.
  KxGroupBase* g = mol.NewGroup(1, std::vector<KxAtomBase*>{a[0], a[1], a[2]});
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(first->NumGroups(), 1u);
  EXPECT_EQ(second->NumGroups(), 0u);
  mol.PushActive(second);
  EXPECT_EQ(mol.NumGroups(), 0u);
  mol.PopActive();

  // A copy within the molecule carries the groups over the same atoms.
  KxConfBase* third = mol.NewConf(static_cast<const KxConfBase*>(first));
  ASSERT_EQ(third->NumGroups(), 1u);
  EXPECT_EQ(KxIter<KxGroupBase>(third->GetGroups())->NumAtoms(), 3u);

  ASSERT_TRUE(mol.DeleteAtom(a[1]));
  ASSERT_TRUE(mol.Sweep());
  // Sweeping out a[1] shrinks the group from three atoms to two in both conformers that hold it.
  ASSERT_EQ(mol.NumGroups(), 1u);
  EXPECT_EQ(KxIter<KxGroupBase>(mol.GetGroups())->NumAtoms(), 2u);
  EXPECT_EQ(KxIter<KxGroupBase>(third->GetGroups())->NumAtoms(), 2u);

  std::unique_ptr<KxMCMolBase> copy(mol.CreateCopy());
  KxIter<KxGroupBase> cg(copy->GetGroups());
  ASSERT_TRUE(cg);
  EXPECT_EQ(cg->GetParent(), copy.get());
  EXPECT_EQ(cg->NumAtoms(), 2u);
  // The copied group must refer to the copy's atoms, not to those of the source.
  for (KxIter<KxAtomBase> m(cg->GetAtoms()); m; ++m) EXPECT_EQ((*m)->GetParent(), copy.get());
  std::unique_ptr<KxMolBase> graph(mol.CreateMolCopy());  // the active conformer's groups
  EXPECT_EQ(graph->NumGroups(), 1u);
  EXPECT_EQ(KxIter<KxGroupBase>(graph->GetGroups())->GetParent(), graph.get());

  KxDefaultMol src;
  auto s0 = src.NewAtom(6);
  auto s1 = src.NewAtom(8);
  src.NewBond(s0, s1, 2);
  src.NewGroup(2, std::vector<KxAtomBase*>{s1});
  Mol fromSrc(src);
  ASSERT_EQ(fromSrc.NumGroups(), 1u);
  KxIter<KxGroupBase> fg(fromSrc.GetGroups());
  EXPECT_EQ(fg->GetGroupType(), 2);
  EXPECT_EQ(fg->GetParent(), &fromSrc);

  mol.DeleteConfs();
  // Only a non-null start value, so that the null result is visible. The pointer is not
  // dereferenced after DeleteConfs.
  KxGroupBase* none = g;
  std::string err = Captured([&] { none = mol.NewGroup(1, std::vector<KxAtomBase*>{a[0]}); });
  EXPECT_EQ(none, nullptr);
  EXPECT_NE(err.find("KxMol::NewGroup() : no active conformer"), std::string::npos) << err;
  err = Captured([&] { EXPECT_FALSE(KxIter<KxGroupBase>(mol.GetGroups())); });
}

}  // namespace mcmol_tmplt_test

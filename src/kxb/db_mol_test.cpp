/*
 * Checks how a molecule swaps its atom graph for an encoded byte image and back, and what survives
 * the trip. Most tests build the same three-atom ethanol, call Compress and UnCompress, then read
 * the expanded flag, the modified flag and the image through GetPart. The two flags carry the
 * contract: Compress encodes when the molecule is modified or has no image yet and otherwise
 * reuses the old bytes, while a successful UnCompress clears the modified flag. Content is
 * compared with Differences against a copy taken beforehand, and warnings are read back from
 * stderr through Captured.
 */
#include "kxb/db_mol.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/group_base.h"
#include "chem/model/mol_factory.h"
#include "chem/model/mol_handles.h"
#include "kxb/db_mol_test_util.h"
#include "select/select.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"

namespace KxChem {
namespace db_mol_test {

using KxSystem::KxIter;
using namespace db_mol_test_util;

// Three floats per atom index, so ethanol gives 9 values. The buffer is sized by the index bound,
// not by NumAtoms. A compact molecule reports a bound of 0 and would give an empty vector, so call
// this on an expanded one.
std::vector<float> CoordsOf(const KxMolBase& mol) {
  std::vector<float> xyz(3 * size_t(mol.GetMaxAtomIdx()));
  mol.GetCoords(xyz.data());
  return xyz;
}

// The result is expanded, already modified and without an image, because filling it counts as
// editing. Tests that need a clear modified flag must first run it through Compress and
// UnCompress.
std::unique_ptr<KxDBMol> Ethanol() {
  auto mol = std::make_unique<KxDBMol>();
  FillEthanol(*mol);
  return mol;
}

TEST(KxDBMol, IsTheFactorysTypeTwoWithItsOwnClassId) {
  std::unique_ptr<KxMolBase> empty(KxCreateMol(2));
  // An ASSERT, not an EXPECT, since the static_cast below is valid only for this class.
  ASSERT_TRUE(empty->IsA(KxDBMol::KxClassId));
  EXPECT_TRUE(empty->IsA(KxMolBase::KxClassId));
  EXPECT_FALSE(empty->IsA(KxDefaultMol::KxClassId));
  // The id is pinned to the hash of this exact text, so a change in the spelling that is hashed
  // fails here.
  EXPECT_EQ(empty->GetClassId(), KxSystem::KxFnv1a64("class KxChem::KxMolTmplt<class KxChem::KxMolBaseDBImpl>"));
  const KxMolBaseDBImpl& part = static_cast<KxDBMol&>(*empty).GetPart();
  EXPECT_TRUE(part.IsExpanded());
  // Unmodified and yet without an image: in this state the flag alone cannot tell Compress that
  // there is something to write.
  EXPECT_FALSE(part.IsModified());
  EXPECT_TRUE(part.GetImage().empty());

  KxDefaultMol src;
  FillEthanol(src);
  std::unique_ptr<KxMolBase> copy(KxCreateMol(src, 2));
  ASSERT_TRUE(copy->IsA(KxDBMol::KxClassId));
  EXPECT_TRUE(static_cast<KxDBMol&>(*copy).GetPart().IsModified());
  EXPECT_TRUE(static_cast<KxDBMol&>(*copy).GetPart().GetImage().empty());
  EXPECT_EQ(Differences(src, *copy), std::vector<std::string>{});

  KxGraphMol handle(*copy);
  EXPECT_TRUE(handle->IsA(KxDBMol::KxClassId)) << "a handle of a database molecule holds one";
}

// Compress then UnCompress gives the molecule back, whatever it held, and keeps the image.
TEST(KxDBMol, ComesBackFromItsImage) {
  std::unique_ptr<KxDBMol> mol = Ethanol();
  // A copy of another molecule type with its own graph, so it still holds the expected content
  // after mol's atoms have been replaced.
  const KxDefaultMol before(*mol);
  ASSERT_TRUE(mol->Compress());
  // A reference into mol, not a snapshot: the checks below see the state after each later call.
  const KxMolBaseDBImpl& part = mol->GetPart();
  EXPECT_FALSE(part.IsExpanded());
  ASSERT_FALSE(part.GetImage().empty());
  EXPECT_EQ(static_cast<unsigned char>(part.GetImage()[0]), 10u) << "the code of a \"KxMolBase\" record";
  EXPECT_TRUE(part.IsModified()) << "UnCompress clears it, not Compress";
  ASSERT_TRUE(mol->UnCompress());
  EXPECT_TRUE(part.IsExpanded());
  EXPECT_FALSE(part.IsModified());
  EXPECT_FALSE(part.GetImage().empty());
  EXPECT_EQ(Differences(before, *mol), std::vector<std::string>{});
}

// Each case builds its own molecule inside a lambda. A failed ASSERT therefore leaves that lambda
// only, and the loop goes on to the next case, with SCOPED_TRACE naming the one that failed.
TEST(KxDBMol, EdgeCasesOfTheCompactForm) {
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"a new empty molecule is put away and comes back empty",
       [] {
         KxDBMol mol;
         EXPECT_TRUE(mol.Compress());
         EXPECT_FALSE(mol.GetPart().IsExpanded());
         EXPECT_FALSE(mol.GetPart().GetImage().empty()) << "the image was empty: it is written";
         EXPECT_TRUE(mol.UnCompress());
         EXPECT_TRUE(mol.GetPart().IsExpanded());
         EXPECT_EQ(mol.NumAtoms(), 0u);
         EXPECT_EQ(mol.GetMaxAtomIdx(), 0u);
         EXPECT_FALSE(mol.GetPart().IsModified());
       }},
      {"coordinates set after UnCompress do not reach the image",
       [] {
         std::unique_ptr<KxDBMol> mol = Ethanol();
         const std::vector<float> first = CoordsOf(*mol);
         ASSERT_TRUE(mol->Compress() && mol->UnCompress());
         // Copied by value, so that the later comparison is with the old bytes and not with the
         // same string.
         const std::string image = mol->GetPart().GetImage();
         std::vector<float> moved(first.size(), 9.0f);
         // Setting coordinates leaves the modified flag clear, so the next Compress reuses the
         // image and the new values are lost: the second atom's x goes from 1.5 to 9 and is 1.5
         // again after UnCompress.
         ASSERT_TRUE(mol->SetCoords(moved.data()));
         EXPECT_FALSE(mol->GetPart().IsModified());
         ASSERT_TRUE(mol->Compress());
         EXPECT_EQ(mol->GetPart().GetImage(), image) << "an unedited molecule is not encoded again";
         ASSERT_TRUE(mol->UnCompress());
         EXPECT_EQ(CoordsOf(*mol), first);
       }},
      {"a second Compress after NewAtom changes nothing",
       [] {
         std::unique_ptr<KxDBMol> mol = Ethanol();
         ASSERT_TRUE(mol->Compress() && mol->UnCompress());
         mol->NewAtom(7);
         EXPECT_TRUE(mol->GetPart().IsModified());
         EXPECT_TRUE(mol->Compress());
         const std::string image = mol->GetPart().GetImage();
         // The modified flag is still set here, as only UnCompress clears it. Compress must
         // therefore stop because the molecule is compact; going by the flag alone, it would
         // encode a graph that is no longer there.
         EXPECT_TRUE(mol->Compress());
         EXPECT_EQ(mol->GetPart().GetImage(), image);
         EXPECT_FALSE(mol->GetPart().IsExpanded());
         ASSERT_TRUE(mol->UnCompress());
         EXPECT_EQ(mol->NumAtoms(), 4u) << "the added atom was encoded";
       }},
      {"UnCompress of an expanded molecule changes nothing",
       [] {
         std::unique_ptr<KxDBMol> mol = Ethanol();
         KxAtomBase* first = AtomsOf(*mol).front();
         EXPECT_TRUE(mol->UnCompress());
         // The same address shows that the atoms were not rebuilt.
         EXPECT_EQ(AtomsOf(*mol).front(), first);
         // Nothing was decoded, so the flag has to stay: clearing it would let a later Compress
         // reuse an image that lacks the edits.
         EXPECT_TRUE(mol->GetPart().IsModified());
       }},
      {"a compact copy is compact, with the same image, and expands to the same molecule",
       [] {
         std::unique_ptr<KxDBMol> mol = Ethanol();
         ASSERT_TRUE(mol->Compress());
         std::unique_ptr<KxMolBase> copy(mol->CreateCopy());
         ASSERT_TRUE(copy->IsA(KxDBMol::KxClassId));
         const KxMolBaseDBImpl& part = static_cast<KxDBMol&>(*copy).GetPart();
         EXPECT_FALSE(part.IsExpanded());
         EXPECT_EQ(part.GetImage(), mol->GetPart().GetImage());
         EXPECT_EQ(part.IsModified(), mol->GetPart().IsModified());
         // Both must be expanded before the comparison, since a compact molecule refuses access to
         // its atoms.
         ASSERT_TRUE(mol->UnCompress() && copy->UnCompress());
         EXPECT_EQ(Differences(*mol, *copy), std::vector<std::string>{});
         EXPECT_EQ(copy->NumGroups(), 1u);
       }},
      {"an expanded copy holds its own graph and the image",
       [] {
         std::unique_ptr<KxDBMol> mol = Ethanol();
         ASSERT_TRUE(mol->Compress() && mol->UnCompress());
         std::unique_ptr<KxMolBase> copy(mol->CreateMolCopy());
         const KxMolBaseDBImpl& part = static_cast<KxDBMol&>(*copy).GetPart();
         EXPECT_TRUE(part.IsExpanded());
         EXPECT_EQ(part.GetImage(), mol->GetPart().GetImage());
         EXPECT_EQ(Differences(*mol, *copy), std::vector<std::string>{});
         // The atoms must point to the copy as their parent; a graph shared with the source would
         // fail here.
         EXPECT_EQ(AtomsOf(*copy).front()->GetParent(), copy.get());
         EXPECT_EQ(copy->NumGroups(), 1u);
       }},
      {"reading stops after the first record of the image",
       [] {
         std::unique_ptr<KxDBMol> mol = Ethanol();
         const KxDefaultMol before(*mol);
         ASSERT_TRUE(mol->Compress());
         // Bytes after the record, as a store that pads its images would leave them.
         const_cast<std::string&>(mol->GetPart().GetImage()) += std::string(16, '\x7f');
         ASSERT_TRUE(mol->UnCompress());
         EXPECT_EQ(Differences(before, *mol), std::vector<std::string>{});
       }},
      {"Clear of a compact molecule leaves it expanded, empty and modified",
       [] {
         std::unique_ptr<KxDBMol> mol = Ethanol();
         ASSERT_TRUE(mol->Compress());
         mol->Clear();
         EXPECT_TRUE(mol->GetPart().IsExpanded());
         EXPECT_TRUE(mol->GetPart().IsModified());
         // The image has to go too, or the old content could be decoded again after Clear.
         EXPECT_TRUE(mol->GetPart().GetImage().empty());
         EXPECT_EQ(mol->NumAtoms(), 0u);
         EXPECT_FALSE(mol->HasData("kept"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.run();
  }
}

// Only additions and deletions of atoms and bonds, Copy and Clear count as edits.
TEST(KxDBMol, WhatSetsModified) {
  // FillEthanol adds C1, C2 and O in that order, so the new bond joins 0 and 2, the pair left
  // unbonded, and the deleted bond is 0 to 1. A row marked false is an edit that does not make
  // Compress encode again; a changed atom name, for one, is lost at the next Compress.
  const struct {
    const char* edit;
    bool sets;
    std::function<void(KxDBMol&)> apply;
  } cases[] = {
      {"new atom", true, [](KxDBMol& m) { m.NewAtom(8); }},
      {"new atom copied", true, [](KxDBMol& m) { m.NewAtom(*AtomsOf(m)[0]); }},
      {"new bond", true, [](KxDBMol& m) { m.NewBond(AtomsOf(m)[0], AtomsOf(m)[2], 1); }},
      {"delete atom", true, [](KxDBMol& m) { m.DeleteAtom(AtomsOf(m)[2]); }},
      {"delete bond", true, [](KxDBMol& m) { m.DeleteBond(AtomsOf(m)[0]->GetBond(AtomsOf(m)[1])); }},
      {"copy", true, [](KxDBMol& m) { m.Copy(*Ethanol()); }},
      {"clear", true, [](KxDBMol& m) { m.Clear(); }},
      {"title", false, [](KxDBMol& m) { m.SetTitle("renamed"); }},
      {"atom name", false, [](KxDBMol& m) { AtomsOf(m)[0]->SetName("CX"); }},
      {"sweep", false, [](KxDBMol& m) { m.Sweep(); }},
      {"perception", false, [](KxDBMol& m) { m.SetPerceived(1, true); }},
      {"energy", false, [](KxDBMol& m) { m.SetEnergy(1.0); }},
      {"data", false, [](KxDBMol& m) { m.SetData<int>("kept", 8); }},
      {"group", false, [](KxDBMol& m) { m.NewGroup(2, AtomsOf(m)); }},
  };
  for (const auto& c : cases) {
    std::unique_ptr<KxDBMol> mol = Ethanol();
    // Ethanol starts out modified. Without this round trip the flag would be set before the edit,
    // and the rows that expect false would fail.
    ASSERT_TRUE(mol->Compress() && mol->UnCompress());
    ASSERT_FALSE(mol->GetPart().IsModified());
    c.apply(*mol);
    EXPECT_EQ(mol->GetPart().IsModified(), c.sets) << c.edit;
  }
}

// A molecule that its writer cannot encode stays as it is rather than lose what it holds.
TEST(KxDBMol, AFailingWriterLeavesTheMoleculeExpanded) {
  std::unique_ptr<KxDBMol> mol = Ethanol();
  // Such a name would be read back as an unassigned code byte that no byte can hold: the
  // generic-data block refuses the whole record.
  mol->SetData<int>("UnknownKXB200", 1);
  EXPECT_FALSE(mol->Compress());
  EXPECT_TRUE(mol->GetPart().IsExpanded());
  EXPECT_TRUE(mol->GetPart().GetImage().empty());
  EXPECT_TRUE(mol->GetPart().IsModified());
  EXPECT_EQ(mol->NumAtoms(), 3u);
  EXPECT_EQ(mol->NumGroups(), 1u);

  // With the refused entry gone the molecule can be encoded, which gives the second half of the
  // test an earlier image to protect.
  mol->DeleteData("UnknownKXB200");
  ASSERT_TRUE(mol->Compress() && mol->UnCompress());
  mol->SetData<int>("UnknownKXB200", 1);
  // SetData does not set the modified flag. Without this edit Compress would reuse the image,
  // never reach the writer and succeed.
  mol->NewAtom(7);
  const std::string image = mol->GetPart().GetImage();
  EXPECT_FALSE(mol->Compress());
  // The earlier image stays whole although it holds 3 atoms and the graph now has 4: a failed
  // write replaces neither.
  EXPECT_EQ(mol->GetPart().GetImage(), image);
  EXPECT_EQ(mol->NumAtoms(), 4u);
}

TEST(KxDBMol, AnImageThatCannotBeReadFailsUnCompress) {
  std::unique_ptr<KxDBMol> mol = Ethanol();
  ASSERT_TRUE(mol->Compress());
  // The image stands for bytes damaged in memory: its record cut short.
  std::string& image = const_cast<std::string&>(mol->GetPart().GetImage());
  image.resize(image.size() / 2);
  // Taken after the cut, to show that a failed read leaves the image's bytes alone.
  const std::string cut = image;
  std::string messages = Captured([&] { EXPECT_FALSE(mol->UnCompress()); });
  EXPECT_TRUE(mol->GetPart().IsExpanded()) << "left with what was read";
  EXPECT_EQ(mol->GetPart().GetImage(), cut);
  EXPECT_TRUE(mol->GetPart().IsModified()) << "unchanged";
  EXPECT_EQ(mol->GetData<int>("kept"), 7) << "the kept data stays";
}

// The image repeats the generic data the molecule keeps while compact: each entry stays one,
// changes made while compact are kept, and the groups come back on the new atoms.
TEST(KxDBMol, CyclesKeepOneCopyOfTheMoleculesData) {
  std::unique_ptr<KxDBMol> mol = Ethanol();
  for (int cycle = 0; cycle < 3; ++cycle) {
    ASSERT_TRUE(mol->Compress());
    EXPECT_EQ(mol->GetData<int>("kept"), 7) << "kept while compact";
    ASSERT_TRUE(mol->UnCompress());
    // Counted by iteration, because GetData returns one value and would not reveal a second entry
    // of the same name.
    unsigned kept = 0, pairs = 0;
    for (KxIter<KxBaseData> it(mol->GetDataIter("kept")); it; ++it) ++kept;
    for (KxIter<KxSDDataPair> it(KxGetSDDataPairs(*mol)); it; ++it) ++pairs;
    EXPECT_EQ(kept, 1u) << "cycle " << cycle;
    EXPECT_EQ(pairs, 1u) << "cycle " << cycle;
    ASSERT_EQ(mol->NumGroups(), 1u) << "cycle " << cycle;
    KxIter<KxGroupBase> group(mol->GetGroups());
    KxIter<KxAtomBase> member((*group)->GetAtoms());
    ASSERT_TRUE(member);
    EXPECT_EQ((*member)->GetParent(), mol.get());
    EXPECT_EQ(*member, AtomsOf(*mol).front()) << "a group member is one of the new atoms";
  }
  ASSERT_TRUE(mol->Compress());
  // The image still says 7 and "hand made". UnCompress must let the molecule's own entries win
  // over those it decodes, so 8 and the new text are expected.
  mol->SetData<int>("kept", 8);
  KxSetSDData(*mol, "source", "changed while compact");
  ASSERT_TRUE(mol->UnCompress());
  EXPECT_EQ(mol->GetData<int>("kept"), 8);
  EXPECT_EQ(KxGetTagDataPair(*mol, KxSystem::KxGetTag("source"), KxGetSDDataTag()), "changed while compact");
}

// A compact molecule has no atoms to answer with: it says so and gives failure results.
TEST(KxDBMol, OperationsThatNeedTheExpandedFormAreRefusedWhileCompact) {
  // The op text is the name the warning must print, and failed returns true when the call gave its
  // failure value. Rows that take atoms pass null, as a compact molecule has none to offer.
  const struct {
    const char* op;
    std::function<bool(KxDBMol&)> failed;
  } cases[] = {
      {"KxMolBase::NumAtoms()", [](KxDBMol& m) { return m.NumAtoms() == 0; }},
      {"KxMolBase::NumBonds()", [](KxDBMol& m) { return m.NumBonds() == 0; }},
      {"KxMolBase::Count()", [](KxDBMol& m) { return m.Count(1) == 0; }},
      {"KxMolBase::HasAtoms()", [](KxDBMol& m) { return !m.HasAtoms(); }},
      {"KxMolBase::GetMaxAtomIdx()", [](KxDBMol& m) { return m.GetMaxAtomIdx() == 0; }},
      {"KxMolBase::GetTitle()", [](KxDBMol& m) { return *m.GetTitle() == 0; }},
      {"KxMolBase::SetTitle()", [](KxDBMol& m) { return !m.SetTitle("x"); }},
      {"KxMolBase::GetEnergy()", [](KxDBMol& m) { return m.GetEnergy() == 0.0; }},
      {"KxMolBase::SetCoords()",
       [](KxDBMol& m) {
         const float xyz[9] = {};
         return !m.SetCoords(xyz);
       }},
      {"KxMolBase::GetCoords()",
       [](KxDBMol& m) {
         float xyz[9] = {};
         return !m.GetCoords(xyz);
       }},
      {"KxMolBase::NewAtom()", [](KxDBMol& m) { return m.NewAtom(6) == nullptr; }},
      {"KxMolBase::NewBond()", [](KxDBMol& m) { return m.NewBond(nullptr, nullptr, 1) == nullptr; }},
      {"KxMolBase::DeleteAtom()", [](KxDBMol& m) { return !m.DeleteAtom(nullptr); }},
      {"KxMolBase::Sweep()", [](KxDBMol& m) { return !m.Sweep(); }},
      {"KxMolBase::GetAtoms()", [](KxDBMol& m) { return !KxIter<KxAtomBase>(m.GetAtoms()); }},
      {"KxMolBase::GetBonds()", [](KxDBMol& m) { return !KxIter<KxBondBase>(m.GetBonds()); }},
      {"KxMolBase::GetDimension()", [](KxDBMol& m) { return m.GetDimension() == 0; }},
      {"KxMolBase::IsPerceived()", [](KxDBMol& m) { return !m.IsPerceived(1); }},
      {"KxMolBase::Copy()", [](KxDBMol& m) { return !m.Copy(*Ethanol()); }},
  };
  for (const auto& c : cases) {
    // A new molecule for each row, so that no call can affect the next.
    std::unique_ptr<KxDBMol> mol = Ethanol();
    ASSERT_TRUE(mol->Compress());
    bool failed = false;
    const std::string messages = Captured([&] { failed = c.failed(*mol); });
    EXPECT_TRUE(failed) << c.op;
    // The whole output must be this one line, so a refused method that sets off a second warning
    // through another one fails too.
    EXPECT_EQ(messages, std::string("Warning: ") + c.op + " method is not allowed in compressed mode!\n") << c.op;
    EXPECT_FALSE(mol->GetPart().IsExpanded()) << c.op << ": not decoded on demand";
  }
  // These need nothing of the expanded form.
  std::unique_ptr<KxDBMol> mol = Ethanol();
  ASSERT_TRUE(mol->Compress());
  const std::string messages = Captured([&] {
    EXPECT_TRUE(mol->Compress());
    EXPECT_TRUE(mol->IsA(KxMolBase::KxClassId));
    // The copy is destroyed at once; what counts is that making it prints no warning.
    std::unique_ptr<KxMolBase>(mol->CreateMolCopy());
    mol->ClearData();
    EXPECT_NE(mol->GetChangeStamp(), 0u);
  });
  EXPECT_EQ(messages, "");
  EXPECT_FALSE(mol->HasData("kept"));
}

// Compress and UnCompress replace every atom: derived data kept before, such as a selection's
// arrays, must not answer for the atoms that come back.
TEST(KxDBMol, CompressAndUnCompressRenewTheChangeStamp) {
  std::unique_ptr<KxDBMol> mol = Ethanol();
  ASSERT_TRUE(mol->Compress() && mol->UnCompress());
  // An edit the image does not hold: the next Compress drops it.
  AtomsOf(*mol)[0]->SetName("CA");
  // Run for its side effect as well: the selection may leave arrays on the molecule that describe
  // the atom as CA, which must not be used after the round trip.
  EXPECT_EQ(KxSel::KxSelect(*mol, "name CA").SelectedIndices(), std::vector<uint32_t>{0});
  const uint64_t expanded = mol->GetChangeStamp();
  ASSERT_TRUE(mol->Compress());
  const uint64_t compact = mol->GetChangeStamp();
  EXPECT_NE(compact, expanded);
  ASSERT_TRUE(mol->UnCompress());
  EXPECT_NE(mol->GetChangeStamp(), compact);
  // Different from both earlier stamps: a return to the first value would make data derived from
  // the old atoms look current.
  EXPECT_NE(mol->GetChangeStamp(), expanded);

  // The reference answer comes from a newly made molecule of another type. The image restored the
  // name C1, so index 0 answers to that name again.
  std::unique_ptr<KxMolBase> fresh(KxCreateMol(*mol, 1));
  EXPECT_EQ(KxSel::KxSelect(*mol, "name CA").SelectedIndices(),
            KxSel::KxSelect(*fresh, "name CA").SelectedIndices());
  EXPECT_EQ(KxSel::KxSelect(*mol, "name C1").SelectedIndices(), std::vector<uint32_t>{0});
}

// The handlers outlive every static object: a molecule kept in one may still be put away and
// brought back from its destructor, after the handlers were first used.
TEST(KxDBMolDeathTest, HandlersServeStaticDestructors) {
  // The static is constructed before Compress first uses the handlers, and statics are destroyed
  // in reverse order. Handlers with static lifetime would thus be gone before the destructor of
  // held needs them. std::exit matters, since it runs static destructors.
  EXPECT_EXIT(
      {
        struct Held {
          std::unique_ptr<KxDBMol> mol = Ethanol();
          ~Held() {
            // The statements below add one atom and delete one, so 3 + 1 - 1 = 3 are expected.
            // Those edits set the modified flag, so this Compress has to use the writer, not just
            // the old image. NumAtoms comes last because a compact molecule answers 0.
            const bool back = mol->Compress() && mol->UnCompress() && mol->NumAtoms() == 3;
            // Written to stderr because EXPECT_EXIT matches its pattern against the child's
            // stderr; the exit code is 0 either way.
            std::fprintf(stderr, back ? "came back\n" : "lost\n");
          }
        };
        static Held held;
        held.mol->Compress();
        held.mol->UnCompress();
        held.mol->NewAtom(7);
        held.mol->DeleteAtom(AtomsOf(*held.mol).back());
        held.mol->Sweep();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "came back");
}

}  // namespace db_mol_test
}  // namespace KxChem

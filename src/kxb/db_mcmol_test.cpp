/*
 * Checks the multi-conformer database molecule as it moves between its expanded form, a graph with
 * conformers, and its compact form, a byte image. ThreeConformers supplies the usual subject;
 * Compress puts it away, UnCompress reads it back, and Differences compares the result with a
 * reference, an empty list meaning equal. The modified flag ties the steps together: edits through
 * the molecule set it and a successful round trip clears it, so several tests make one first to
 * start from a known state. Captured collects the warnings of operations called in the wrong form.
 * Table rows build a molecule each, so no row sees another's edits.
 */
#include "kxb/db_mcmol.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/group_base.h"
#include "chem/model/mol_factory.h"
#include "chem/model/mol_handles.h"
#include "kxb/db_mol_test_util.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"

namespace KxChem {
namespace db_mcmol_test {

using KxSystem::KxIter;
using namespace db_mol_test_util;

// Copies the conformer pointers in iteration order, so callers can index them and change the
// conformer list without a running iterator. The conformers stay the molecule's own. Rows below
// use index 1, which needs at least two of them.
std::vector<KxConfBase*> ConfsOf(const KxMCMolBase& mol) {
  std::vector<KxConfBase*> out;
  for (KxIter<KxConfBase> it(mol.GetConfs()); it; ++it) out.push_back(*it);
  return out;
}

// The tests below rely on what FillEthanol puts in: three atoms, an energy of -1.5, the integer 7
// under "kept", SD data and one group.
KxDefaultMol Ethanol() {
  KxDefaultMol mol;
  FillEthanol(mol);
  return mol;
}

// Three conformers of ethanol, each with an energy, the last one with a title of its own.
std::unique_ptr<KxDBMCMol> ThreeConformers() {
  auto mol = std::make_unique<KxDBMCMol>(Ethanol());
  for (int k = 1; k <= 2; ++k) {
    // Three atoms times x, y, z. Only z changes with k, so the conformers added to the first one
    // lie in the planes z = 1 and z = 2.
    const float xyz[9] = {0, 0, float(k), 1.5f, 0, float(k), 2, 1.2f, float(k)};
    KxConfBase* conf = mol->NewConf(xyz);
    // Gives -2.5 for k = 1 and -3.5 for k = 2; with the first conformer's -1.5, no two energies
    // agree.
    conf->SetEnergy(-1.5f - k);
    if (k == 2) conf->SetTitle("turned");
  }
  return mol;
}

TEST(KxDBMCMol, IsTheFactorysTypeFiveWithItsOwnClassId) {
  std::unique_ptr<KxMCMolBase> empty(KxCreateMCMol(5));
  ASSERT_TRUE(empty->IsA(KxDBMCMol::KxClassId));
  EXPECT_TRUE(empty->IsA(KxMCMolBase::KxClassId));
  EXPECT_TRUE(empty->IsA(KxMolBase::KxClassId));
  EXPECT_FALSE(empty->IsA(KxMCMolOf<float>::KxClassId));
  EXPECT_EQ(empty->GetClassId(), KxDBMCMol::KxClassId);
  EXPECT_NE(KxDBMCMol::KxClassId, KxMCMolOf<float>::KxClassId);
  auto& db = static_cast<KxDBMCMol&>(*empty);
  EXPECT_TRUE(db.IsExpanded());
  EXPECT_TRUE(db.IsModified()) << "a new empty molecule";
  EXPECT_EQ(db.NumConfs(), 1u);
  EXPECT_NE(db.GetActive(), nullptr);
  EXPECT_EQ(db.GetConfStorageType(), 1) << "float conformers";

  const KxDefaultMol src = Ethanol();
  std::unique_ptr<KxMCMolBase> copy(KxCreateMCMol(src, 5));
  ASSERT_TRUE(copy->IsA(KxDBMCMol::KxClassId));
  EXPECT_FALSE(static_cast<KxDBMCMol&>(*copy).IsModified()) << "a molecule made from a molecule";
  // Unmodified with an empty image means not encoded yet: Compress makes the image, the
  // constructor does not.
  EXPECT_TRUE(static_cast<KxDBMCMol&>(*copy).GetImage().empty());
  EXPECT_EQ(copy->NumConfs(), 1u);
  // As the float multi-conformer molecule makes it.
  std::unique_ptr<KxMCMolBase> plain(KxCreateMCMol(src, 1));
  EXPECT_EQ(Differences(*plain, *copy), std::vector<std::string>{});
  EXPECT_FLOAT_EQ(copy->GetEnergy(), -1.5f);

  KxMol handle(src, 5);
  EXPECT_TRUE(handle->IsA(KxDBMCMol::KxClassId));
}

TEST(KxDBMCMol, EdgeCasesOfTheCompactForm) {
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"three conformers: compact with an image, back the same, the image kept byte for byte",
       [] {
         std::unique_ptr<KxDBMCMol> mol = ThreeConformers();
         KxMCMolOf<float> reference;
         // Taken before Compress, because the compact form has no graph to compare with.
         ASSERT_TRUE(reference.CopyMolWithMaps(*mol, nullptr, nullptr));
         ASSERT_TRUE(mol->Compress());
         EXPECT_FALSE(mol->IsExpanded());
         EXPECT_FALSE(mol->GetImage().empty());
         EXPECT_FALSE(mol->IsModified());
         const std::string image = mol->GetImage();
         EXPECT_EQ(static_cast<unsigned char>(image[0]), 34u) << "the code of a \"zKxMCMolBase\" record";
         ASSERT_TRUE(mol->UnCompress());
         EXPECT_TRUE(mol->IsExpanded());
         EXPECT_FALSE(mol->IsModified());
         EXPECT_EQ(mol->GetImage(), image);
         EXPECT_EQ(mol->NumConfs(), 3u);
         EXPECT_EQ(Differences(reference, *mol), std::vector<std::string>{});
         ASSERT_TRUE(mol->Compress());
         EXPECT_EQ(mol->GetImage(), image) << "an unedited molecule is not encoded again";
         EXPECT_FALSE(mol->IsExpanded());
       }},
      {"HasAtoms is false while compact and answers from the graph alone when expanded",
       [] {
         std::unique_ptr<KxDBMCMol> mol = ThreeConformers();
         ASSERT_TRUE(mol->Compress());
         // Captured returns what was printed meanwhile. The empty string shows that HasAtoms may
         // be asked in either form, unlike NumAtoms, which warns while compact.
         EXPECT_EQ(Captured([&] { EXPECT_FALSE(mol->HasAtoms()); }), "");
         ASSERT_TRUE(mol->UnCompress());
         EXPECT_TRUE(mol->HasAtoms());
         mol->DeleteConfs();
         EXPECT_EQ(mol->NumConfs(), 0u);
         EXPECT_TRUE(mol->HasAtoms());
       }},
      {"GetEnergy without conformers is 0 and says nothing",
       [] {
         std::unique_ptr<KxDBMCMol> mol = ThreeConformers();
         mol->DeleteConfs();
         // SetEnergy in the same state warns that there is no active conformer; the getter answers
         // silently.
         EXPECT_EQ(Captured([&] { EXPECT_EQ(mol->GetEnergy(), 0.0); }), "");
       }},
      {"a compact copy is compact with the same image, and both expand to equal molecules",
       [] {
         std::unique_ptr<KxDBMCMol> mol = ThreeConformers();
         ASSERT_TRUE(mol->Compress());
         std::unique_ptr<KxMCMolBase> copy(mol->CreateCopy());
         ASSERT_TRUE(copy->IsA(KxDBMCMol::KxClassId));
         auto& db = static_cast<KxDBMCMol&>(*copy);
         EXPECT_FALSE(db.IsExpanded());
         EXPECT_EQ(db.GetImage(), mol->GetImage());
         ASSERT_TRUE(mol->UnCompress() && copy->UnCompress());
         EXPECT_EQ(Differences(*mol, *copy), std::vector<std::string>{});
         EXPECT_EQ(copy->NumConfs(), 3u);
       }},
      {"an expanded copy copies graph, conformers, image and flag",
       [] {
         std::unique_ptr<KxDBMCMol> mol = ThreeConformers();
         std::unique_ptr<KxMCMolBase> copy(mol->CreateCopy());
         auto& db = static_cast<KxDBMCMol&>(*copy);
         EXPECT_TRUE(db.IsExpanded());
         EXPECT_EQ(db.IsModified(), mol->IsModified());
         EXPECT_EQ(Differences(*mol, *copy), std::vector<std::string>{});
         // Atoms must name the copy as their parent; a parent still pointing at the source would
         // dangle once the source is destroyed.
         EXPECT_EQ(AtomsOf(*copy).front()->GetParent(), copy.get());
       }},
      {"made from a molecule without atoms and not edited: compact with an empty image",
       [] {
         // Braces are needed: with parentheses the line would declare a function named mol instead
         // of an object.
         KxDBMCMol mol{KxDefaultMol()};
         ASSERT_TRUE(mol.Compress());
         EXPECT_FALSE(mol.IsExpanded());
         // With no atoms, title, data or edits there is nothing to encode, so UnCompress has to
         // provide the one active conformer without a record to read.
         EXPECT_TRUE(mol.GetImage().empty());
         ASSERT_TRUE(mol.UnCompress());
         EXPECT_EQ(mol.NumConfs(), 1u);
         EXPECT_NE(mol.GetActive(), nullptr);
         EXPECT_EQ(mol.NumAtoms(), 0u);
         EXPECT_FALSE(KxIter<KxBaseData>(mol.GetDataIter()));
         EXPECT_FALSE(mol.IsModified());
       }},
      {"a molecule without atoms that holds a title and data keeps them",
       [] {
         KxDefaultMol src;
         src.SetTitle("no atoms");
         src.SetData<int>("kept", 7);
         // Also without atoms and unmodified, but here the title and the data must force an image;
         // handling this like the previous case would lose both.
         KxDBMCMol mol{src};
         ASSERT_FALSE(mol.IsModified());
         ASSERT_TRUE(mol.Compress());
         EXPECT_FALSE(mol.GetImage().empty());
         ASSERT_TRUE(mol.UnCompress());
         EXPECT_STREQ(mol.GetTitle(), "no atoms");
         EXPECT_EQ(mol.GetData<int>("kept"), 7);
       }},
      {"a compact molecule holds no generic data; it comes back with the image",
       [] {
         std::unique_ptr<KxDBMCMol> mol = ThreeConformers();
         ASSERT_TRUE(mol->Compress());
         // This differs from the graph molecule KxDBMol, whose generic data stays on it while
         // compact.
         EXPECT_FALSE(mol->HasData("kept"));
         ASSERT_TRUE(mol->UnCompress());
         EXPECT_EQ(mol->GetData<int>("kept"), 7);
       }},
      {"Clear of a compact molecule: expanded, one empty active conformer, no image, modified",
       [] {
         std::unique_ptr<KxDBMCMol> mol = ThreeConformers();
         ASSERT_TRUE(mol->Compress());
         mol->Clear();
         EXPECT_TRUE(mol->IsExpanded());
         EXPECT_TRUE(mol->IsModified());
         EXPECT_TRUE(mol->GetImage().empty());
         EXPECT_EQ(mol->NumConfs(), 1u);
         EXPECT_NE(mol->GetActive(), nullptr);
         EXPECT_EQ(mol->NumAtoms(), 0u);
       }},
      {"Copy and CopyMolWithMaps fill a compact molecule",
       [] {
         std::unique_ptr<KxDBMCMol> src = ThreeConformers();
         for (int how = 0; how < 2; ++how) {
           KxDBMCMol mol;
           ASSERT_TRUE(mol.Compress());
           if (how == 0) {
             ASSERT_TRUE(mol.CopyMolWithMaps(*src, nullptr, nullptr));
             EXPECT_EQ(mol.NumConfs(), 3u);
           } else {
             // Copy from a multi-conformer source is accepted while compact, whereas Copy from a
             // KxMolBase reference is refused, as the table of refused operations shows.
             ASSERT_TRUE(mol.Copy(static_cast<const KxMCMolBase&>(*src)));
             EXPECT_EQ(mol.NumConfs(), 1u);
           }
           EXPECT_TRUE(mol.IsExpanded());
           EXPECT_TRUE(mol.IsModified());
           EXPECT_EQ(mol.NumAtoms(), 3u);
         }
       }},
  };
  // A failing ASSERT inside a case returns from that case's lambda only, so the cases after it
  // still run. The trace adds the case's name to its failures.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.run();
  }
}

// Unlike the float multi-conformer molecule's, Copy leaves the SD pairs on the molecule as well
// as on the conformer; the groups travel on the conformer, where the group operations find
// them, and come back from the image.
TEST(KxDBMCMol, CopyKeepsSDDataOnBothAndTheGroupsOnTheConformer) {
  const KxDefaultMol src = Ethanol();
  KxDBMCMol mol;
  ASSERT_TRUE(mol.Copy(static_cast<const KxMolBase&>(src)));
  EXPECT_TRUE(mol.IsModified());
  ASSERT_EQ(mol.NumConfs(), 1u);
  EXPECT_TRUE(KxHasSDData(mol));
  EXPECT_TRUE(KxHasSDData(*mol.GetActive()));
  EXPECT_EQ(mol.NumGroups(), 1u);
  // Copy has set modified, so Compress encodes the molecule, and the group and SD data found
  // afterwards are those read back from the image.
  ASSERT_TRUE(mol.Compress() && mol.UnCompress());
  EXPECT_EQ(mol.NumGroups(), 1u);
  EXPECT_TRUE(KxHasSDData(*mol.GetActive()));

  std::unique_ptr<KxMCMolBase> plain(KxCreateMCMol(1));
  plain->Copy(static_cast<const KxMolBase&>(src));
  EXPECT_FALSE(KxHasSDData(*plain)) << "the float molecule moves them to the conformer";
}

// Every edit through the molecule's own operations sets modified; the group operations and the
// conformers' own operations do not.
TEST(KxDBMCMol, WhatSetsModified) {
  const struct {
    const char* edit;
    bool sets;
    std::function<void(KxDBMCMol&)> apply;
  } cases[] = {
      {"clear data", true, [](KxDBMCMol& m) { m.ClearData(); }},
      {"energy", true, [](KxDBMCMol& m) { m.SetEnergy(2.0); }},
      {"title", true, [](KxDBMCMol& m) { m.SetTitle("renamed"); }},
      {"coordinates", true,
       [](KxDBMCMol& m) {
         const double xyz[9] = {};
         m.SetCoords(xyz);
       }},
      {"atom coordinates", true,
       [](KxDBMCMol& m) {
         const float xyz[3] = {1, 2, 3};
         m.SetAtomCoords(AtomsOf(m)[0], xyz);
       }},
      {"clear coordinates", true, [](KxDBMCMol& m) { m.ClearCoords(); }},
      {"new atom", true, [](KxDBMCMol& m) { m.NewAtom(7); }},
      {"new bond", true, [](KxDBMCMol& m) { m.NewBond(AtomsOf(m)[0], AtomsOf(m)[2], 1); }},
      {"delete atom", true, [](KxDBMCMol& m) { m.DeleteAtom(AtomsOf(m)[2]); }},
      {"sweep", true, [](KxDBMCMol& m) { m.Sweep(); }},
      {"order atoms", true, [](KxDBMCMol& m) { m.OrderAtoms(AtomsOf(m)); }},
      {"dimension", true, [](KxDBMCMol& m) { m.SetDimension(2); }},
      {"perception", true, [](KxDBMCMol& m) { m.SetPerceived(1, true); }},
      {"reset perception", true, [](KxDBMCMol& m) { m.ResetPerceived(); }},
      {"set active", true, [](KxDBMCMol& m) { m.SetActive(ConfsOf(m)[1]); }},
      {"pop active", true, [](KxDBMCMol& m) { m.PopActive(); }},
      {"new conformer", true, [](KxDBMCMol& m) { m.NewConf(); }},
      {"exchange", true, [](KxDBMCMol& m) { m.ExchangeConf(ConfsOf(m)[0], ConfsOf(m)[1]); }},
      {"delete conformer", true, [](KxDBMCMol& m) { m.DeleteConf(ConfsOf(m)[1]); }},
      {"sweep conformers", true, [](KxDBMCMol& m) { m.SweepConfs(); }},
      {"reset conformers", true, [](KxDBMCMol& m) { m.ResetConfs(); }},
      {"clear graph", true, [](KxDBMCMol& m) { m.ClearGraph(); }},
      {"group", false, [](KxDBMCMol& m) { m.NewGroup(2, AtomsOf(m)); }},
      {"a conformer's own energy", false, [](KxDBMCMol& m) { ConfsOf(m)[1]->SetEnergy(3.0f); }},
      {"molecule data", false, [](KxDBMCMol& m) { m.SetData<int>("kept", 8); }},
  };
  for (const auto& c : cases) {
    std::unique_ptr<KxDBMCMol> mol = ThreeConformers();
    // The round trip clears the flag that NewConf set in ThreeConformers. Without it, rows that
    // expect true would pass even if their edit did nothing to the flag.
    ASSERT_TRUE(mol->Compress() && mol->UnCompress());
    ASSERT_FALSE(mol->IsModified());
    c.apply(*mol);
    EXPECT_EQ(mol->IsModified(), c.sets) << c.edit;
  }
}

TEST(KxDBMCMol, OperationsThatNeedTheExpandedFormAreRefusedWhileCompact) {
  // failed returns true when the operation gave its refusal value, such as 0, null, false or an
  // exhausted iterator. op must be spelled like the method, because the expected warning is built
  // from it.
  const struct {
    const char* op;
    std::function<bool(KxDBMCMol&)> failed;
  } cases[] = {
      {"NumAtoms", [](KxDBMCMol& m) { return m.NumAtoms() == 0; }},
      {"GetMaxAtomIdx", [](KxDBMCMol& m) { return m.GetMaxAtomIdx() == 0; }},
      {"GetTitle", [](KxDBMCMol& m) { return *m.GetTitle() == 0; }},
      {"SetTitle", [](KxDBMCMol& m) { return !m.SetTitle("x"); }},
      {"GetEnergy", [](KxDBMCMol& m) { return m.GetEnergy() == 0.0; }},
      {"SetEnergy", [](KxDBMCMol& m) { return !m.SetEnergy(1.0f); }},
      {"GetCoords",
       [](KxDBMCMol& m) {
         float xyz[9] = {};
         return !m.GetCoords(xyz);
       }},
      {"SetAtomCoords",
       [](KxDBMCMol& m) {
         const float xyz[3] = {};
         return !m.SetAtomCoords(nullptr, xyz);
       }},
      {"NewAtom", [](KxDBMCMol& m) { return m.NewAtom(6) == nullptr; }},
      {"DeleteBond", [](KxDBMCMol& m) { return !m.DeleteBond(nullptr); }},
      {"GetAtoms", [](KxDBMCMol& m) { return !KxIter<KxAtomBase>(m.GetAtoms()); }},
      {"NumConfs", [](KxDBMCMol& m) { return m.NumConfs() == 0; }},
      {"GetActive", [](KxDBMCMol& m) { return m.GetActive() == nullptr; }},
      {"GetConfs", [](KxDBMCMol& m) { return !KxIter<KxConfBase>(m.GetConfs()); }},
      {"NewConf", [](KxDBMCMol& m) { return m.NewConf() == nullptr; }},
      {"ResetConfs", [](KxDBMCMol& m) { return !m.ResetConfs(); }},
      {"SweepConfs", [](KxDBMCMol& m) { return !m.SweepConfs(); }},
      {"NumGroups", [](KxDBMCMol& m) { return m.NumGroups() == 0; }},
      {"GetDimension", [](KxDBMCMol& m) { return m.GetDimension() == 0; }},
      {"Copy", [](KxDBMCMol& m) { return !m.Copy(static_cast<const KxMolBase&>(Ethanol())); }},
      {"CreateMolCopy",
       [](KxDBMCMol& m) {
         // The refusal value here is not null but an empty default molecule, which the caller
         // owns.
         std::unique_ptr<KxMolBase> copy(m.CreateMolCopy());
         return copy && copy->IsA(KxDefaultMol::KxClassId) && copy->NumAtoms() == 0;
       }},
  };
  for (const auto& c : cases) {
    std::unique_ptr<KxDBMCMol> mol = ThreeConformers();
    ASSERT_TRUE(mol->Compress());
    bool failed = false;
    const std::string messages = Captured([&] { failed = c.failed(*mol); });
    EXPECT_TRUE(failed) << c.op;
    // The whole output is compared, so a second warning from a nested call would fail the row. For
    // NumAtoms it is "Warning: KxMol::NumAtoms() method is not allowed in compressed mode!" and a
    // newline.
    EXPECT_EQ(messages, std::string("Warning: KxMol::") + c.op + "() method is not allowed in compressed mode!\n")
        << c.op;
    EXPECT_FALSE(mol->IsExpanded()) << c.op << ": not decoded on demand";
  }
}

// Without an active conformer these warn as the float molecule's do, instead of reaching for
// a conformer that is not there.
TEST(KxDBMCMol, ConformerOperationsWithoutAnActiveConformerWarn) {
  const struct {
    const char* op;
    std::function<bool(KxDBMCMol&)> failed;
  } cases[] = {
      {"SetEnergy", [](KxDBMCMol& m) { return !m.SetEnergy(1.0); }},
      {"SetDimension", [](KxDBMCMol& m) { return !m.SetDimension(3); }},
      {"GetDimension", [](KxDBMCMol& m) { return m.GetDimension() == 0; }},
  };
  for (const auto& c : cases) {
    std::unique_ptr<KxDBMCMol> mol = ThreeConformers();
    // Only the conformers go; the molecule stays expanded with its atoms, so the expected warning
    // is about the active conformer and not about compressed mode.
    mol->DeleteConfs();
    bool failed = false;
    const std::string messages = Captured([&] { failed = c.failed(*mol); });
    EXPECT_TRUE(failed) << c.op;
    EXPECT_EQ(messages, std::string("Warning: KxMol::") + c.op + "() : no active conformer\n") << c.op;
  }
}

TEST(KxDBMCMol, AFailingWriterLeavesTheMoleculeExpanded) {
  std::unique_ptr<KxDBMCMol> mol = ThreeConformers();
  ASSERT_TRUE(mol->Compress() && mol->UnCompress());
  const std::string image = mol->GetImage();
  // This entry is what stops the writer: the molecule was encoded without it just before, and an
  // added atom alone can be encoded, as the death test shows.
  mol->SetData<int>("UnknownKXB200", 1);
  // SetData does not set modified, so an edit that does has to follow. Otherwise Compress would
  // keep the existing image and succeed without running the writer.
  mol->NewAtom(7);
  EXPECT_FALSE(mol->Compress());
  EXPECT_TRUE(mol->IsExpanded());
  EXPECT_TRUE(mol->IsModified());
  EXPECT_EQ(mol->GetImage(), image);
  EXPECT_EQ(mol->NumAtoms(), 4u);
  EXPECT_EQ(mol->NumConfs(), 3u);
}

TEST(KxDBMCMol, AnImageThatCannotBeReadFailsUnCompress) {
  std::unique_ptr<KxDBMCMol> mol = ThreeConformers();
  ASSERT_TRUE(mol->Compress());
  // The image stands for bytes damaged in memory: its compressed payload cut short.
  std::string& image = const_cast<std::string&>(mol->GetImage());
  // The reference reaches the molecule's own string, so this shortens the stored bytes while
  // modified stays clear.
  image.resize(image.size() - 8);
  // A copy, because image would follow any change UnCompress made and the check would compare the
  // string with itself.
  const std::string cut = image;
  Captured([&] { EXPECT_FALSE(mol->UnCompress()); });
  // Failure does not return the molecule to the compact form. It stays expanded with an active
  // conformer, so a caller has to check the return value.
  EXPECT_TRUE(mol->IsExpanded());
  EXPECT_EQ(mol->GetImage(), cut);
  EXPECT_FALSE(mol->IsModified()) << "unchanged";
  EXPECT_NE(mol->GetActive(), nullptr);
}

TEST(KxDBMCMol, CompressAndUnCompressRenewTheChangeStamp) {
  std::unique_ptr<KxDBMCMol> mol = ThreeConformers();
  const uint64_t expanded = mol->GetChangeStamp();
  ASSERT_TRUE(mol->Compress());
  const uint64_t compact = mol->GetChangeStamp();
  EXPECT_NE(compact, expanded);
  EXPECT_EQ(mol->GetChangeStamp(), compact);
  ASSERT_TRUE(mol->UnCompress());
  EXPECT_NE(mol->GetChangeStamp(), compact);
  // Coming back does not restore the old stamp: the graph is a new one, and anything remembered
  // under the earlier stamp must not match it.
  EXPECT_NE(mol->GetChangeStamp(), expanded);
  EXPECT_EQ(ConfsOf(*mol).front()->GetChangeStamp(), mol->GetChangeStamp()) << "a conformer answers for it";
}

// The gzip-compressed record too is written and read from a static object's destructor, after
// the handlers and the thread's own objects are gone.
TEST(KxDBMCMolDeathTest, HandlersServeStaticDestructors) {
  // The block runs in a child process. std::exit destroys static objects in reverse order of
  // construction, and held is complete before the first Compress, so static objects which that
  // call creates are destroyed before it. The DeathTest suffix makes googletest run this suite
  // ahead of the ordinary ones and their Compress calls.
  EXPECT_EXIT(
      {
        struct Held {
          std::unique_ptr<KxDBMCMol> mol = ThreeConformers();
          ~Held() {
            // Sets modified, so that Compress has to run the writer here instead of reusing the
            // image made before the exit.
            mol->NewAtom(7);
            const bool back = mol->Compress() && mol->UnCompress() && mol->NumAtoms() == 4 && mol->NumConfs() == 3;
            // The exit code is 0 either way; the text on stderr decides the test.
            std::fprintf(stderr, back ? "came back\n" : "lost\n");
          }
        };
        static Held held;
        held.mol->Compress();
        held.mol->UnCompress();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "came back");
}

}  // namespace db_mcmol_test
}  // namespace KxChem

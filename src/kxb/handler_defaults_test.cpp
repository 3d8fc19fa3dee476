/*
 * These tests fill handlers with the standard record set and check what ends up in them: which
 * functors, under which tags and types, in which order, and how the feature mask bits change that.
 * The helpers near the top build the expected lists from the same choices the masks make, so a
 * test names its choices and compares whole lists. A second group of helpers splits written bytes
 * back into records, which the round-trip tests use on a molecule built once and shared. The
 * remaining tests fill several handlers side by side, or one handler repeatedly, because the
 * standard set behind them is made once per mask pair and shared for the whole process.
 */
#include "kxb/handler_defaults.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/conf_base.h"
#include "chem/model/default_mol.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"
#include "chem/model/mol_handles.h"
#include "chem/model/query_mol.h"
#include "chem/search/screen.h"
#include "grid/grid.h"
#include "grid/multi_grid.h"
#include "kxb/binary_io_handler.h"
#include "kxb/expr_records.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_tag.h"
#include "kxb/kxb_test_util.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/mol_compare_test_util.h"
#include "kxb/object_write_fxns.h"
#include "kxb/record_dispatch.h"
#include "kxb/style_record_hook.h"
#include "kxb/torsion_conf_records.h"
#include "kxb/vell_grid_records.h"
#include "platform/buffer_compression.h"
#include "platform/memory_stream.h"
#include "system/annotation.h"
#include "system/bit_vector.h"
#include "system/container.h"
#include "system/tag_data.h"

namespace KxSystem {
namespace handler_defaults_test {

using KxChem::KxMCMolBase;
using KxChem::KxMolBase;
using kxb_test::KxFeatureMaskWith;
using kxb_test::KxListRegistered;
using kxb_test::Rec;

using Functor = kxb_test::KxRegistered;

// Pairs a record tag with the id of T, the form in which the expected lists are compared with a
// handler's registrations. Tag and type are both needed: "KxBase", for example, is registered for
// several types.
template <class T>
Functor F(const char* tag) {
  return {tag, KxTypeId<T>()};
}

// The readers of the standard set in lookup order; the molecule part (readers 1 to 56) only
// with read bit 1, each grid kind only with read bit 1 and its own bit.
std::vector<Functor> ExpectedReaders(bool molecules, bool grids) {
  // The parts are appended in registration order, so a reordering of the tables fails the
  // comparison even if no functor is missing.
  std::vector<Functor> out;
  if (molecules) {
    out = {F<KxMolBase>("KxMolBase"),
           F<KxMolBase>("KxMolTitle"),
           F<KxMolBase>("KxMolCT"),
           F<KxMolBase>("KxMolFloatCoord"),
           F<KxMolBase>("KxMolAtomNames"),
           F<KxMolBase>("KxMolAtomTypes"),
           F<KxMolBase>("KxMolAtomIntType"),
           F<KxMolBase>("KxMolBondIntType"),
           F<KxMolBase>("KxMolResidueV3"),
           F<KxMolBase>("KxMolResidueV2"),
           F<KxMolBase>("KxMolResidue"),
           F<KxMolBase>("KxMolPartialCharge"),
           F<KxMolBase>("KxMolEnergy"),
           F<KxMolBase>("KxMolRadii"),
           F<KxMolBase>("KxMolDimension"),
           F<KxMolBase>("KxMolRotor"),
           F<KxBase>("KxBasePOD"),
           F<KxMolBase>("KxBasePOD"),
           F<KxMolBase>("KxMolSDData"),
           F<KxMolBase>("KxMolPDBData"),
           F<KxMolBase>("KxMolCIFBlock"),
           F<KxMolBase>("KxAtomPOD"),
           F<KxMolBase>("KxBondPOD"),
           F<KxMolBase>("KxStyleList2"),
           F<KxMolBase>("KxGroup"),
           F<KxMolBase>("KxGroupPOD"),
           F<KxMolBase>("KxMolRxnComponent"),
           F<KxMolBase>("KxBase"),
           F<KxMolBase>("KxPrimarySubSearchScreen"),
           F<KxMCMolBase>("KxMCMolCartConf"),
           F<KxMCMolBase>("KxMCMolCartConfHalfFloat"),
           F<KxMCMolBase>("KxMCMolCartConfDouble"),
           F<KxMCMolBase>("KxMCMolBase"),
           F<KxMCMolBase>("zKxMCMolBase"),
           F<KxMCMolBase>("zstdKxMCMolBase"),
           F<KxMCMolBase>("KxConfPOD"),
           F<KxMCMolBase>("KxConfSDData"),
           F<KxMCMolBase>("KxConfPDBData"),
           F<KxMCMolBase>("KxConfCIFBlock"),
           F<KxMCMolBase>("KxConfEnergy"),
           F<KxMCMolBase>("KxConfDimension"),
           F<KxMCMolBase>("KxStyleList2"),
           F<KxMCMolBase>("KxGroup"),
           F<KxMCMolBase>("KxGroupPOD"),
           F<KxMCMolBase>("KxMolRxnComponent"),
           F<KxMCMolBase>("KxConfTorsionCompressed"),
           F<KxMCMolBase>("KxConfTorsionHalfFloatCompressed"),
           F<KxMCMolBase>("KxConfTorsionDoubleCompressed"),
           F<KxMCMolBase>("KxConfTorsion"),
           F<KxMCMolBase>("KxConfTorsionHalfFloat"),
           F<KxMCMolBase>("KxConfTorsionDouble"),
           F<KxMCMolBase>("KxMolBase"),
           F<KxContainer>("KxBase"),
           F<KxBase>("KxBase"),
           F<KxChem::KxExprBase*>("KxExprBase"),
           F<KxChem::KxQMolBase>("KxQMolExprs")};
  }
  // These eight readers need no feature bit. With the seven at the end they make the 15 readers
  // that remain under an empty mask.
  const std::vector<Functor> containers = {
      F<KxContainer>("KxContainer"),   F<KxContainer>("KxBasePOD"), F<KxBase>("KxBaseKxGraphMol"),
      F<KxBase>("KxBaseKxMol"),        F<KxBase>("KxBaseKxContainer"), F<KxHeader>("KxHeader"),
      F<KxHeader>("KxBasePOD"),        F<KxBase>("KxBaseKxHeader")};
  out.insert(out.end(), containers.begin(), containers.end());
  // Grid readers need read bit 1 as well as their own bits, hence both flags. The four kinds are
  // expected together or not at all, so a mask that sets only some grid bits can't be described
  // with this helper.
  if (molecules && grids) {
    const std::vector<Functor> gridReaders = {
        F<KxGrid<int>>("KxIntGrid"),          F<KxGrid<int>>("KxIntGridData"),
        F<KxGrid<int>>("KxGridBase"),         F<KxGrid<int>>("KxBase"),
        F<KxMultiGrid<int>>("KxIntMultiGrid"), F<KxMultiGrid<int>>("KxIntMultiGridData"),
        F<KxMultiGrid<int>>("KxGridBase"),    F<KxMultiGrid<int>>("KxBase"),
        F<KxGrid<float>>("KxFloatGrid"),      F<KxGrid<float>>("KxFloatGridData"),
        F<KxGrid<float>>("KxGridBase"),       F<KxGrid<float>>("KxBase"),
        F<KxMultiGrid<float>>("KxFloatMultiGrid"), F<KxMultiGrid<float>>("KxFloatMultiGridData"),
        F<KxMultiGrid<float>>("KxGridBase"),  F<KxMultiGrid<float>>("KxBase")};
    out.insert(out.end(), gridReaders.begin(), gridReaders.end());
  }
  const std::vector<Functor> rest = {F<KxBitVector>("KxBitVector"),
                                     F<KxBase>("KxBaseKxBitVector"),
                                     F<KxChem::KxSubSearchScreen>("KxSubSearchScreen"),
                                     F<KxBase>("KxBaseKxSubSearchScreen"),
                                     F<KxAnnotation>("KxAnnotation"),
                                     F<KxAnnotation>("KxBasePOD"),
                                     F<KxBase>("KxBaseKxAnnotation")};
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

// The writers: the "KxBase" writer with write bits 2 and 3, the molecule writers with bit 2,
// the grid writers with bit 2 and their own; mcmol is the multi-conformer record's tag.
std::vector<Functor> ExpectedWriters(bool base, bool molecules, bool grids, const char* mcmol = "KxMCMolBase") {
  // With every flag set this gives 1 + 2 + 4 + 5 + 3 = 15 writers; with none set, the five that
  // depend on no bit. The multi-conformer tag changes with the compression, but its place in the
  // list doesn't.
  std::vector<Functor> out;
  if (base) out.push_back(F<KxBase>("KxBase"));
  out.push_back(F<KxContainer>("KxContainer"));
  out.push_back(F<KxHeader>("KxHeader"));
  if (molecules) {
    const std::vector<Functor> mols = {F<KxMolBase>("KxMolBase"), F<KxMCMolBase>(mcmol),
                                       F<KxChem::KxQMolBase>("KxQMolBase"), F<KxChem::KxExprBase>("KxExprBase")};
    out.insert(out.end(), mols.begin(), mols.end());
  }
  if (grids) {
    // There are five grid writers against four kinds of grid reader: the fixed float multi-grid is
    // written under the same "KxFloatMultiGrid" tag as the ordinary one, so only the type tells
    // the last two entries apart.
    const std::vector<Functor> gridWriters = {F<KxGrid<int>>("KxIntGrid"), F<KxMultiGrid<int>>("KxIntMultiGrid"),
                                              F<KxGrid<float>>("KxFloatGrid"),
                                              F<KxMultiGrid<float>>("KxFloatMultiGrid"),
                                              F<KxFixedMultiGrid<float>>("KxFloatMultiGrid")};
    out.insert(out.end(), gridWriters.begin(), gridWriters.end());
  }
  const std::vector<Functor> rest = {F<KxBitVector>("KxBitVector"), F<KxChem::KxSubSearchScreen>("KxSubSearchScreen"),
                                     F<KxAnnotation>("KxAnnotation")};
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

// The typed writers, in registration order. They are the same under full and under empty masks, so
// the tests compare them without any flags. Each tag has a reader for KxBase in the reader list.
const std::vector<Functor> kTypedWriters = {
    F<KxChem::KxGraphMol>("KxBaseKxGraphMol"), F<KxChem::KxMol>("KxBaseKxMol"),
    F<KxContainer>("KxBaseKxContainer"),       F<KxHeader>("KxBaseKxHeader"),
    F<KxBitVector>("KxBaseKxBitVector"),       F<KxChem::KxSubSearchScreen>("KxBaseKxSubSearchScreen"),
    F<KxAnnotation>("KxBaseKxAnnotation")};

// Covers the three forms SetupDefaults can produce. Compression may only change the tag of the
// multi-conformer writer; the readers stay the same, so compressed records can be read whatever
// the handler itself writes.
TEST(HandlerDefaults, RegistrationOrderOfEachSetup) {
  struct Case {
    const char* what;
    bool compress, zstd;
    const char* mcmol;
  };
  // From the default 0xF87E, gzip sets bit 7 and gives 0xF8FE, and zstd sets bit 17 and gives
  // 0x2F87E. The pair false, true is not listed: without compress, SetupDefaults ignores zstd and
  // clears both bits.
  for (const Case& c : {Case{"plain", false, false, "KxMCMolBase"}, Case{"gzip", true, false, "zKxMCMolBase"},
                        Case{"zstd", true, true, "zstdKxMCMolBase"}}) {
    SCOPED_TRACE(c.what);
    KxBinaryIOHandler handler;
    EXPECT_TRUE(handler.SetupDefaults(c.compress, c.zstd));
    const std::vector<Functor> readers = KxListRegistered(handler.GetReaders());
    // 56 molecule readers, 8 container and header readers, 16 grid readers and 7 at the end. The
    // number has to change together with the tables, as do the other places below that use 87.
    EXPECT_EQ(readers.size(), 87u);
    EXPECT_EQ(readers, ExpectedReaders(true, true));
    const std::vector<Functor> writers = KxListRegistered(handler.GetWriters());
    EXPECT_EQ(writers.size(), 15u);
    EXPECT_EQ(writers, ExpectedWriters(true, true, true, c.mcmol));
    EXPECT_EQ(KxListRegistered(handler.GetTypedWriters()), kTypedWriters);
  }
}

TEST(HandlerDefaults, EmptyMasksRegisterNoMoleculeGridOrGenericDataFunctors) {
  KxBinaryIOHandler handler;
  // "0" clears every bit of both masks, so only rows that need no bit are entered, followed by the
  // annotation functors, which are registered without looking at the masks.
  EXPECT_TRUE(handler.RegisterDefaults("0", "0"));
  EXPECT_EQ(KxListRegistered(handler.GetReaders()), ExpectedReaders(false, false));
  EXPECT_EQ(KxListRegistered(handler.GetWriters()), ExpectedWriters(false, false, false));
  EXPECT_EQ(KxListRegistered(handler.GetTypedWriters()), kTypedWriters);
}

TEST(HandlerDefaults, TheDefaultInitializersEnterTheStandardSetAfterTheGridRecords) {
  // A handler holding only the grid records gives the offset at which the standard set should
  // begin in a handler filled by the default initializers.
  KxBinaryIOHandler grids;
  KxRegisterGridKXBFunctors(grids);
  const size_t before = KxListRegistered(grids.GetReaders()).size();
  KxBinaryIOHandler handler;
  KxBinaryIOHandler::RunDefaultInitializers(handler);
  const std::vector<Functor> readers = KxListRegistered(handler.GetReaders());
  const std::vector<Functor> standard = ExpectedReaders(true, true);
  // This must stop the test on failure: the next line forms iterators up to before +
  // standard.size(), which would run past the end of a shorter list.
  ASSERT_GT(readers.size(), before + standard.size()) << "the ring dictionary options come last";
  EXPECT_EQ(std::vector<Functor>(readers.begin() + before, readers.begin() + before + standard.size()), standard);
  // The initializer asks for no compression, so the writer found for a multi-conformer molecule
  // has the plain tag.
  EXPECT_STREQ(handler.FindWriter(KxTypeId<KxMCMolBase>())->GetTag(), "KxMCMolBase");
}

std::vector<std::string> Tags(const std::vector<Functor>& functors) {
  std::vector<std::string> out;
  for (const Functor& f : functors) out.push_back(f.tag);
  return out;
}

// The sub-writers of the handler's first writer for T, a collect writer.
template <class T>
std::vector<Functor> SubWriters(const KxBinaryIOHandler& handler) {
  // The cast gives null both when no writer is found and when the writer is of another class. The
  // result is then an empty list, which fails a comparison with the expected sub-writers instead
  // of dereferencing null.
  const auto* collect = dynamic_cast<const KxCollectWriteFxn<T>*>(handler.FindWriter(KxTypeId<T>()));
  std::vector<Functor> out;
  if (!collect) return out;
  for (size_t i = 0; i < collect->GetNumWriters(); ++i)
    out.push_back({collect->GetWriter(i).GetTag(), collect->GetWriter(i).GetTypeId()});
  return out;
}

// Collects the tags of the alternatives held by those sub-writers that choose one of several
// forms. Such a writer shows only its own tag in the sub-writer list, so bit 16, which adds an
// alternative, can be seen only by looking inside it.
std::vector<std::string> ConformerAlternatives(const KxCollectWriteFxn<KxMCMolBase>& writer) {
  std::vector<std::string> out;
  for (size_t i = 0; i < writer.GetNumWriters(); ++i) {
    const auto* choice = dynamic_cast<const KxWriteOneFxn<KxMCMolBase>*>(&writer.GetWriter(i));
    if (!choice) continue;
    for (size_t k = 0; k < choice->GetNumAlternatives(); ++k) out.push_back(choice->GetAlternative(k).GetTag());
  }
  return out;
}

// The expected sub-writers of the molecule writer in order: 24 without the integer type records,
// 26 with both. The optional two sit directly after "KxMolAtomTypes", the atom one first.
std::vector<std::string> MolSubWriterTags(bool atomIntTypes, bool bondIntTypes) {
  std::vector<std::string> out = {"", "KxMolTitle", "KxMolCT", "KxMolAtomNames", "KxMolAtomTypes"};
  if (atomIntTypes) out.push_back("KxMolAtomIntType");
  if (bondIntTypes) out.push_back("KxMolBondIntType");
  for (const char* tag : {"KxMolResidueV3", "KxMolResidueV2", "KxMolSDData", "KxMolPDBData", "KxMolCIFBlock",
                          "KxMolPartialCharge", "KxMolEnergy", "KxMolRadii", "KxAtomPOD", "KxBondPOD",
                          "KxMolFloatCoord", "KxMolDimension", "KxMolRotor", "KxStyleList2", "KxGroup", "KxGroupPOD",
                          "KxMolRxnComponent", "KxPrimarySubSearchScreen", ""})
    out.push_back(tag);
  return out;
}

// The expected conformer forms in order: eight, or nine when coded float torsions are allowed. The
// extra one goes directly before "KxConfTorsion", so the double and half-float forms keep their
// places.
std::vector<std::string> ConformerAlternativeTags(bool codedFloat) {
  std::vector<std::string> out = {"KxConfTorsionDoubleCompressed", "KxConfTorsionDouble",
                                  "KxConfTorsionHalfFloatCompressed", "KxConfTorsionHalfFloat"};
  if (codedFloat) out.push_back("KxConfTorsionCompressed");
  for (const char* tag : {"KxConfTorsion", "KxMCMolCartConfHalfFloat", "KxMCMolCartConfDouble", "KxMCMolCartConf"})
    out.push_back(tag);
  return out;
}

// Sets write bits 9, 10 and 16 on top of the default mask and checks that each changes only its
// own part: the first two the molecule writer, the last the conformer alternatives.
TEST(HandlerDefaults, WriteMaskBitsShapeTheMoleculeWriters) {
  struct Case {
    std::vector<unsigned> bits;
    bool atomIntTypes, bondIntTypes, codedFloat;
  };
  const Case cases[] = {{{}, false, false, false},
                        {{kKXBAtomIntTypes}, true, false, false},
                        {{kKXBBondIntTypes}, false, true, false},
                        {{kKXBAtomIntTypes, kKXBBondIntTypes}, true, true, false},
                        {{kKXBCodedFloatTorsions}, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bits));
    KxBinaryIOHandler handler;
    const std::string mask = KxFeatureMaskWith(c.bits);
    // The read mask stays at its default, since these bits are looked at in the write mask.
    handler.RegisterDefaults(kKXBDefaultFeatureMask, mask.c_str());
    EXPECT_EQ(Tags(SubWriters<KxMolBase>(handler)), MolSubWriterTags(c.atomIntTypes, c.bondIntTypes));
    const auto* mcmol =
        dynamic_cast<const KxCollectWriteFxn<KxMCMolBase>*>(handler.FindWriter(KxTypeId<KxMCMolBase>()));
    // The writer is dereferenced further down, so the test has to stop here if the cast failed.
    ASSERT_NE(mcmol, nullptr);
    // These 13 sub-writers are the same in every case, including the one with coded torsions: that
    // form is added among the alternatives of the conformer writer and not as a sub-writer of its
    // own.
    EXPECT_EQ(Tags(SubWriters<KxMCMolBase>(handler)),
              (std::vector<std::string>{"", "This tag should never end up in a file", "KxConfSDData", "KxConfPDBData",
                                        "KxConfCIFBlock", "KxConfPOD", "KxConfEnergy", "KxConfDimension",
                                        "KxStyleList2", "KxGroup", "KxGroupPOD", "KxMolRxnComponent", ""}));
    EXPECT_EQ(ConformerAlternatives(*mcmol), ConformerAlternativeTags(c.codedFloat));
    // No bit in the cases affects the query molecule writer. Types are compared here along with
    // the tags.
    EXPECT_EQ(SubWriters<KxChem::KxQMolBase>(handler),
              (std::vector<Functor>{F<KxChem::KxQMolBase>(""), F<KxChem::KxQMolBase>("KxQMolExprs"),
                                    F<KxChem::KxQMolBase>("")}));
  }
}

// Calls the maker directly, without a handler or a mask. Here zstd alone is enough to select zstd,
// unlike in SetupDefaults, where it counts only together with compress.
TEST(HandlerDefaults, MultiConformerWriterForms) {
  struct Case {
    bool gzip, zstd;
    const char* tag;
    bool compress;
    const char* method;
  };
  // In the last case both flags are set and zstd wins, as bit 17 wins over bit 7 in the write
  // mask.
  for (const Case& c : {Case{false, false, "KxMCMolBase", false, ""}, Case{true, false, "zKxMCMolBase", true, "gz"},
                        Case{false, true, "zstdKxMCMolBase", true, "zstd"},
                        Case{true, true, "zstdKxMCMolBase", true, "zstd"}}) {
    // Crossing the four forms with the torsion flag shows that the two choices are independent:
    // the alternatives depend on coded alone, and the tag and method on the compression alone.
    for (bool coded : {false, true}) {
      SCOPED_TRACE(std::string(c.tag) + (coded ? " coded" : ""));
      // The maker returns a new object that the caller owns, so it is held in a unique_ptr.
      const std::unique_ptr<KxCollectWriteFxn<KxMCMolBase>> writer(KxMakeMCMolWriter(c.gzip, c.zstd, coded));
      EXPECT_STREQ(writer->GetTag(), c.tag);
      EXPECT_EQ(writer->GetCompress(), c.compress);
      // The method is compared only for compressed forms; the empty method of the plain case is a
      // placeholder.
      if (c.compress) {
        EXPECT_EQ(writer->GetMethod(), c.method);
      }
      EXPECT_EQ(writer->GetNumWriters(), 13u);
      EXPECT_EQ(ConformerAlternatives(*writer), ConformerAlternativeTags(coded));
    }
  }
}

TEST(HandlerDefaults, MaskTextsAndBitsThatSelectNothing) {
  // The reference lists come from SetupDefaults, so this test also ties that path to
  // RegisterDefaults: both must give the same set for masks that differ only in bits without
  // meaning.
  KxBinaryIOHandler reference;
  reference.SetupDefaults(false, false);
  const std::vector<Functor> readers = KxListRegistered(reference.GetReaders());
  const std::vector<Functor> writers = KxListRegistered(reference.GetWriters());
  // Bits 0 and 4 to 6 and those above 17 change nothing; the last number is a bit beyond
  // anything the default text holds.
  for (const std::string& mask : {KxFeatureMaskWith({0}), std::string("0000F80E"), KxFeatureMaskWith({18, 31, 40})}) {
    // "0000F80E" is the default 0xF87E less 0x70, so it clears bits 4 to 6, while the other two
    // texts set extra bits. The masks differ as texts and so have separate standard sets, whose
    // contents must still be equal.
    SCOPED_TRACE(mask);
    KxBinaryIOHandler handler;
    handler.RegisterDefaults(mask.c_str(), mask.c_str());
    EXPECT_EQ(KxListRegistered(handler.GetReaders()), readers);
    EXPECT_EQ(KxListRegistered(handler.GetWriters()), writers);
  }

  struct Case {
    const char* read;
    const char* write;
    bool molecules, grids;                     // readers
    bool base, writesMolecules, gridWriters;  // writers
  };
  // A text shorter than the bits asked about leaves them clear: "7E" holds bits 1 to 6 only.
  const Case cases[] = {{"7E", "7E", true, false, true, true, false},
                        {"2", "8", true, false, false, false, false},  // bit 3 without bit 2: no "KxBase" writer
                        {"0000F87C", "0000F87A", false, false, false, false, false},
                        {"0000F87E", "4", true, true, false, true, false}};
  // Bit by bit: "2" is read bit 1 alone, so molecules without grids. "8" is write bit 3 alone.
  // 0xF87C lacks bit 1 and 0xF87A lacks bit 2, and in both the grid bits that are still set select
  // nothing. "4" is write bit 2 alone: molecule writers, but neither the "KxBase" writer nor
  // grids.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.read) + " " + c.write);
    KxBinaryIOHandler handler;
    handler.RegisterDefaults(c.read, c.write);
    EXPECT_EQ(KxListRegistered(handler.GetReaders()), ExpectedReaders(c.molecules, c.grids));
    EXPECT_EQ(KxListRegistered(handler.GetWriters()), ExpectedWriters(c.base, c.writesMolecules, c.gridWriters));
  }
}

TEST(HandlerDefaults, ReadBit8ChoosesTheTorsionReadersThatKeepRotorData) {
  // The three lists run in parallel: entry i of keeping and of stripping is the class expected for
  // tags[i]. A new torsion tag needs an entry in each.
  const std::vector<std::string> tags = {"KxConfTorsionCompressed", "KxConfTorsionHalfFloatCompressed",
                                         "KxConfTorsionDoubleCompressed", "KxConfTorsion",
                                         "KxConfTorsionHalfFloat", "KxConfTorsionDouble"};
  const std::vector<const std::type_info*> keeping = {
      &typeid(KxMCMolConfTorsionsCompressedReadFxn), &typeid(KxMCMolConfTorsionsHalfFloatCompressedReadFxn),
      &typeid(KxMCMolConfTorsionsDoubleCompressedReadFxn), &typeid(KxMCMolConfTorsionsReadFxn),
      &typeid(KxMCMolConfTorsionsHalfFloatReadFxn), &typeid(KxMCMolConfTorsionsDoubleReadFxn)};
  const std::vector<const std::type_info*> stripping = {
      &typeid(KxMCMolConfTorsionsDefaultCompressedReadFxn),
      &typeid(KxMCMolConfTorsionsHalfFloatDefaultCompressedReadFxn),
      &typeid(KxMCMolConfTorsionsDoubleDefaultCompressedReadFxn), &typeid(KxMCMolConfTorsionsDefaultReadFxn),
      &typeid(KxMCMolConfTorsionsHalfFloatDefaultReadFxn), &typeid(KxMCMolConfTorsionsDoubleDefaultReadFxn)};
  for (bool keep : {false, true}) {
    KxBinaryIOHandler handler;
    // Only read bit 8 differs between the two rounds. It is clear in the default mask, which
    // therefore gives the stripping readers.
    const std::string read = keep ? KxFeatureMaskWith({kKXBKeepRotorData}) : std::string(kKXBDefaultFeatureMask);
    handler.RegisterDefaults(read.c_str(), kKXBDefaultFeatureMask);
    for (size_t i = 0; i < tags.size(); ++i) {
      const KxReadFxnBase* reader = handler.FindReader(tags[i].c_str(), KxTypeId<KxMCMolBase>());
      // The typeid of a dereferenced null pointer throws, so a missing reader has to stop the test
      // here.
      ASSERT_NE(reader, nullptr) << tags[i];
      // The keeping and the stripping reader are registered under the same tag and type, so the
      // list comparisons of the other tests can't tell them apart. The dynamic class can.
      EXPECT_TRUE(typeid(*reader) == *(keep ? keeping : stripping)[i]) << tags[i] << " keep " << keep;
    }
  }
}

// A real molecule and three conformers of it with their own energies and SD pairs.
struct Fixture {
  // The single-conformer source; mcmol is built from it and owned separately.
  KxChem::KxDefaultMol mol;
  std::unique_ptr<KxMCMolBase> mcmol;
};

// Built on the first call and kept for the rest of the process, so the file is read once. Tests
// share the object and get it as const; one that needs a changed molecule must make its own.
const Fixture& EgfrFixture() {
  static const std::unique_ptr<Fixture> fixture = [] {
    auto f = std::make_unique<Fixture>();
    KxChem::kxmolistream in;
    // A failure here is reported but doesn't end the function: gtest's fatal assertions need a
    // function returning void, and this lambda returns the fixture.
    EXPECT_TRUE(in.open("/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf"));
    EXPECT_TRUE(KxChem::KxReadMolecule(in, f->mol));
    // Set before the multi-conformer molecule is made from mol, so that its first conformer
    // carries the value too. The "KxConfPOD" record expected in the round-trip test depends on
    // this order.
    f->mol.SetData<int>("rank", 3);
    f->mcmol.reset(KxChem::KxCreateMCMol(f->mol, 1));
    // Three coordinates per atom index, sized by the largest index and not by the number of atoms,
    // so gaps in the numbering still have room.
    std::vector<double> xyz(3 * size_t(f->mol.GetMaxAtomIdx()));
    f->mol.GetCoords(xyz.data());
    // Starts at 1 because the first conformer comes from mol. The shift adds up in xyz: conformer
    // 1 lies 0.25 along x from the original with energy -2, conformer 2 lies 0.5 away with energy
    // -4.
    for (int k = 1; k < 3; ++k) {
      for (size_t i = 0; i < xyz.size(); i += 3) xyz[i] += 0.25;
      KxChem::KxConfBase* conf = f->mcmol->NewConf(xyz.data());
      conf->SetEnergy(-2.0 * k);
      KxSetSDData(*conf, "pose", std::to_string(k));
    }
    return f;
  }();
  return *fixture;
}

// Returns the bytes of the one record the handler writes for the molecule. A failed write is
// reported, and whatever reached the stream is still returned.
std::string Written(const KxMolBase& mol, const KxBinaryIOHandler& handler) {
  KxPlatform::kxosstream out;
  EXPECT_TRUE(KxWriteKXBObject(out, mol, handler));
  return out.str();
}

std::string Written(const KxMCMolBase& mol, const KxBinaryIOHandler& handler) {
  KxPlatform::kxosstream out;
  EXPECT_TRUE(KxWriteKXBObject(out, mol, handler));
  return out.str();
}

// The tag and the payload of the one record in bytes.
std::pair<std::string, std::string> Split(const std::string& record) {
  // Reads in stream order: the tag, the length, then as many bytes as the length says. An
  // unreadable tag gives two empty strings, and bytes left over after the payload are reported as
  // a failure.
  KxPlatform::kxisstream in;
  in.open(record);
  char name[kKXBTagNameSize];
  if (!KXBReadTag(in, name)) return {};
  std::string payload;
  in.read(payload, static_cast<size_t>(KXBReadDataLength(in, UINT64_MAX)));
  EXPECT_LT(in.peek(), 0) << "one record";
  return {name, payload};
}

// The whole records one after another in a payload.
std::vector<std::string> Records(const std::string& payload) {
  std::vector<std::string> out;
  KxPlatform::kxisstream in;
  in.open(payload);
  char name[kKXBTagNameSize];
  while (in.peek() >= 0) {
    // The position is taken before the tag is read, so the piece cut out below spans tag, length
    // and payload and can be passed to Split or joined again unchanged.
    const std::int64_t start = in.tell();
    // A tag that can't be read ends the walk; the records found up to there are returned.
    if (!KXBReadTag(in, name)) break;
    in.skip(static_cast<size_t>(KXBReadDataLength(in, UINT64_MAX)));
    out.push_back(payload.substr(size_t(start), size_t(in.tell() - start)));
  }
  return out;
}

// The record's tag and the tags of the records in its payload, decompressed for the two
// compressed multi-conformer forms.
std::pair<std::string, std::vector<std::string>> Walked(const std::string& record) {
  auto [tag, payload] = Split(record);
  if (tag == "zKxMCMolBase" || tag == "zstdKxMCMolBase") {
    std::string plain;
    // The second letter tells the two forms apart: 's' in "zstdKxMCMolBase", 'K' in
    // "zKxMCMolBase". The output goes to a separate string because payload is still the input.
    EXPECT_TRUE(KxPlatform::KxDecompressData(plain, payload.data(), payload.size(), tag[1] == 's' ? "zstd" : "gz"));
    payload = plain;
  }
  std::vector<std::string> nested;
  // Looks one level deep: records nested inside these are not listed.
  for (const std::string& r : Records(payload)) nested.push_back(Split(r).first);
  return {tag, nested};
}

// For each compression form, writes the molecule and the multi-conformer molecule, checks the
// records inside, reads them back, compares the objects and writes them again. The second writing
// must give the same bytes as the first.
TEST(HandlerDefaults, MoleculesWrittenAndReadBackThroughEachSetup) {
  const Fixture& fixture = EgfrFixture();
  ASSERT_GT(fixture.mcmol->NumConfs(), 2u);
  kxb_test::KxMolCompareSkip skip;
  skip.intTypes = true;  // written only under bits 9 and 10
  struct Case {
    bool compress, zstd;
    const char* mcmol;
  };
  for (const Case& c : {Case{false, false, "KxMCMolBase"}, Case{true, false, "zKxMCMolBase"},
                        Case{true, true, "zstdKxMCMolBase"}}) {
    SCOPED_TRACE(c.mcmol);
    KxBinaryIOHandler handler;
    handler.SetupDefaults(c.compress, c.zstd);

    const std::string mol = Written(fixture.mol, handler);
    // The same in every round, since compression applies to multi-conformer records only. Fields
    // the molecule doesn't have leave no record: of the many sub-writers, five show up here.
    EXPECT_EQ(Walked(mol), (std::pair<std::string, std::vector<std::string>>{
                               "KxMolBase", {"KxBase", "KxMolTitle", "KxMolCT", "KxMolSDData", "KxMolFloatCoord"}}));
    KxChem::KxDefaultMol molBack;
    KxPlatform::kxisstream molIn;
    molIn.open(mol);
    ASSERT_EQ(KxBinaryReadRecord<KxMolBase>(molIn, molBack, handler), KXBSuccess);
    EXPECT_EQ(kxb_test::KxCompareMols(fixture.mol, molBack, skip, handler), std::vector<std::string>{});
    EXPECT_EQ(Written(molBack, handler), mol);

    const std::string mc = Written(*fixture.mcmol, handler);
    // The first conformer holds a copy of the molecule's SD pairs and generic data.
    EXPECT_EQ(Walked(mc), (std::pair<std::string, std::vector<std::string>>{
                              c.mcmol,
                              {"KxMolBase", "KxMCMolCartConf", "KxConfSDData", "KxConfSDData", "KxConfSDData",
                               "KxConfPOD", "KxConfEnergy"}}));
    // The target starts empty and is filled from the record, so whatever compares equal below came
    // from the bytes.
    std::unique_ptr<KxMCMolBase> mcBack(KxChem::KxCreateMCMol(1));
    KxPlatform::kxisstream mcIn;
    mcIn.open(mc);
    ASSERT_EQ(KxBinaryReadRecord<KxMCMolBase>(mcIn, *mcBack, handler), KXBSuccess);
    EXPECT_EQ(kxb_test::KxCompareMols(*fixture.mcmol, *mcBack, skip, handler), std::vector<std::string>{});
    // For the two compressed forms this also relies on the compressor giving the same output for
    // the same payload.
    EXPECT_EQ(Written(*mcBack, handler), mc);
  }
}

// A second fill appends another whole set and replaces nothing. Writer lookup takes the first
// match, so the compression chosen in the first call stays in force, tested in both orders.
TEST(HandlerDefaults, TheFirstFillOfAHandlerWins) {
  const Fixture& fixture = EgfrFixture();
  for (bool zstdFirst : {true, false}) {
    KxBinaryIOHandler handler;
    handler.SetupDefaults(zstdFirst, zstdFirst);
    handler.SetupDefaults(!zstdFirst, !zstdFirst);
    EXPECT_EQ(KxListRegistered(handler.GetReaders()).size(), 2 * 87u);
    EXPECT_EQ(KxListRegistered(handler.GetWriters()).size(), 2 * 15u);
    EXPECT_EQ(Walked(Written(*fixture.mcmol, handler)).first, zstdFirst ? "zstdKxMCMolBase" : "KxMCMolBase");
  }
}

// A functor of the record tag given, telling itself apart from the standard ones by its class.
template <class T>
class OtherReader : public KxReadFxn<T> {
 public:
  // Keeps the pointer and not a copy of the text, so the tag must outlive the reader and its
  // copies. The tests pass string literals.
  explicit OtherReader(const char* tag) : m_tag(tag) {}
  const char* GetTag() const override { return m_tag; }
  // The copy has the same class and tag, so a reader copied this way is still recognized by its
  // typeid.
  KxReadFxnBase* CreateCopy() const override { return new OtherReader(*this); }
  // Takes nothing from the stream and reports success: the tests look this reader up but never
  // read a record with it.
  KXBReturn Read(KxPlatform::kxistream&, T&, size_t, const KxBinaryIOHandler&) const override { return KXBSuccess; }

 private:
  const char* m_tag;
};

// A writer that writes nothing, added as an extra sub-writer to show that a change to one
// handler's molecule writer stays in that handler.
class OtherWriter : public KxWriteFxn<KxMolBase> {
 public:
  const char* GetTag() const override { return "Other"; }
  KxWriteFxnBase* CreateCopy() const override { return new OtherWriter(*this); }
  bool Write(KxPlatform::kxostream&, const KxMolBase&, const KxBinaryIOHandler&) const override { return true; }
};

// The functor at a zero-based position of the lookup order, or null beyond the end. Its address
// serves to check which of several equal registrations a lookup returned.
const KxReadFxnBase* Reader(const KxBinaryIOHandler& handler, size_t position) {
  std::unique_ptr<KxIterBase<KxReadFxnBase>> it(handler.GetReaders());
  for (size_t i = 0; i < position && it->IsValid(); ++i) it->Next();
  return it->IsValid() ? &**it : nullptr;
}

// The position of the first reader that matches both tag and type, or SIZE_MAX if there is none.
// The tag alone wouldn't do: "KxStyleList2", for example, is registered for molecules and for
// multi-conformer molecules.
size_t PositionOf(const KxBinaryIOHandler& handler, const char* tag, std::uint64_t typeId) {
  std::unique_ptr<KxIterBase<KxReadFxnBase>> it(handler.GetReaders());
  for (size_t i = 0; it->IsValid(); it->Next(), ++i)
    if ((*it)->GetTypeId() == typeId && std::string((*it)->GetTag()) == tag) return i;
  return SIZE_MAX;
}

// Every handler filled with the standard set starts from the same functors; a change made
// through one, to its lists or to a functor it handed out, shows in no other, nor in handlers
// filled afterwards.
TEST(HandlerDefaults, AChangeToOneFilledHandlerReachesNoOther) {
  using Change = void (*)(KxBinaryIOHandler&);
  // Four ways to change a filled handler: altering a functor reached through its iterator,
  // replacing a reader, adding one, and entering a further standard set.
  const Change changes[] = {
      [](KxBinaryIOHandler& h) {
        std::unique_ptr<KxIterBase<KxWriteFxnBase>> it(h.GetWriters());
        // This changes the writer object itself and not the handler's list, so it would show in
        // other handlers if they handed out the same object.
        for (; it->IsValid(); it->Next())
          if (auto* collect = dynamic_cast<KxCollectWriteFxn<KxMolBase>*>(&**it)) collect->AddWriter(OtherWriter());
      },
      [](KxBinaryIOHandler& h) { h.ReplaceReader(OtherReader<KxMolBase>("KxMolCT"), "KxMolTitle"); },
      [](KxBinaryIOHandler& h) { h.AddReader(OtherReader<KxMolBase>("KxMolTitle")); },
      [](KxBinaryIOHandler& h) { h.SetupDefaults(true, true); },
  };
  KxBinaryIOHandler before;
  before.SetupDefaults(false, false);
  const std::vector<Functor> readers = KxListRegistered(before.GetReaders());
  const std::vector<Functor> subWriters = SubWriters<KxMolBase>(before);
  for (size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(testing::Message() << "change " << i);
    KxBinaryIOHandler changed;
    changed.SetupDefaults(false, false);
    // Filled before the change, while after is filled once it has been made. Together with before
    // they cover handlers that already exist and those still to come.
    KxBinaryIOHandler beside;
    beside.SetupDefaults(false, false);
    changes[i](changed);
    // Makes sure the change took effect; otherwise the comparisons below would pass without
    // testing anything. The first change shows only in the sub-writers, the others in the reader
    // list.
    EXPECT_TRUE(KxListRegistered(changed.GetReaders()) != readers || SubWriters<KxMolBase>(changed) != subWriters);
    KxBinaryIOHandler after;
    after.SetupDefaults(false, false);
    for (const KxBinaryIOHandler* h : {&before, &beside, &after}) {
      EXPECT_EQ(KxListRegistered(h->GetReaders()), readers);
      EXPECT_EQ(SubWriters<KxMolBase>(*h), subWriters);
      const KxReadFxnBase* title = h->FindReader("KxMolTitle", KxTypeId<KxMolBase>());
      ASSERT_NE(title, nullptr);
      // A lookup by tag and type must still end at the standard class, and not at the OtherReader
      // that one of the changes registers for the same tag and type.
      EXPECT_EQ(typeid(*title), typeid(*Reader(before, PositionOf(before, "KxMolTitle", KxTypeId<KxMolBase>()))));
    }
  }
}

// A reader of the standard set replaced by one of another tag, then the set entered again: the
// lookup of the replaced tag finds the second copy.
TEST(HandlerDefaults, AReplacedStandardReaderIsFoundInTheSetEnteredAgain) {
  // Both orders must give the same result: replacing affects the first copy only, whether or not a
  // second copy is already there.
  for (bool replaceFirst : {true, false}) {
    SCOPED_TRACE(replaceFirst ? "replaced, then entered again" : "entered twice, then replaced");
    KxBinaryIOHandler handler;
    handler.SetupDefaults(false, false);
    // Taken before the replacement, while the tag is still in the first copy. It is the second
    // reader of the set, so position 1.
    const size_t title = PositionOf(handler, "KxMolTitle", KxTypeId<KxMolBase>());
    ASSERT_NE(title, SIZE_MAX);
    if (replaceFirst) {
      EXPECT_TRUE(handler.ReplaceReader(OtherReader<KxMolBase>("Other"), "KxMolTitle"));
    }
    handler.SetupDefaults(false, false);
    if (!replaceFirst) {
      EXPECT_TRUE(handler.ReplaceReader(OtherReader<KxMolBase>("Other"), "KxMolTitle"));
    }
    // A third copy, so that the lookup below has to choose: the title readers left are at 87 + 1 =
    // 88 and 174 + 1 = 175, and the first of them must be found.
    handler.SetupDefaults(false, false);
    EXPECT_EQ(handler.FindReader("KxMolTitle", KxTypeId<KxMolBase>()), Reader(handler, 87 + title));
    EXPECT_EQ(handler.FindReader("Other", KxTypeId<KxMolBase>()), Reader(handler, title));
    // A tag that wasn't replaced is still found in the first copy.
    EXPECT_EQ(handler.FindReader("KxMolCT", KxTypeId<KxMolBase>()),
              Reader(handler, PositionOf(handler, "KxMolCT", KxTypeId<KxMolBase>())));
  }
}

// Has the form of a style factory, so its address can be installed in place of the standard one.
std::unique_ptr<KxReadFxnBase> NewOtherStyleReader() { return std::make_unique<OtherReader<KxMolBase>>("KxStyleList2"); }

// The display-style functors a setup enters are those of the factories installed at the time.
TEST(HandlerDefaults, ASetupTakesTheStyleFactoriesInstalledThen) {
  const KxStyleKXBFunctors* installed = KxGetStyleKXBFunctors();
  ASSERT_NE(installed, nullptr) << "the display-style layer registers while the library loads";
  // Copied by value so the original factories can be installed again after others have been
  // registered.
  const KxStyleKXBFunctors styles = *installed;
  // Fills a new handler at each call and returns the class name of the style reader it finds, or
  // an empty string if there is none. The masks are the same each time, so only the installed
  // factories can change the answer.
  auto styleReader = [] {
    KxBinaryIOHandler handler;
    handler.SetupDefaults(false, false);
    const KxReadFxnBase* reader = handler.FindReader("KxStyleList2", KxTypeId<KxMolBase>());
    return reader ? std::string(typeid(*reader).name()) : std::string();
  };
  const std::string standard = styleReader();
  KxStyleKXBFunctors other = styles;
  // Only the molecule reader's factory changes. Its address is part of the key of a standard set,
  // so the next fill gets a set of its own and not the one made earlier.
  other.newMolReader = &NewOtherStyleReader;
  KxRegisterStyleKXBFunctors(other);
  const std::string replaced = styleReader();
  // The factories are shared by the whole process, so they are put back before anything is checked
  // and before another test fills a handler.
  KxRegisterStyleKXBFunctors(styles);
  EXPECT_EQ(replaced, typeid(OtherReader<KxMolBase>).name());
  EXPECT_NE(standard, replaced);
  // With the first factories back, the key equals the first one again and the fill gives the
  // standard reader.
  EXPECT_EQ(styleReader(), standard);
}

// Reads a record into object and returns the bytes of writing that object again. If they equal the
// input, nothing was lost on the way, including records that no reader took.
template <class T>
std::string ReadAndWrittenAgain(const std::string& record, T& object, const KxBinaryIOHandler& handler) {
  KxPlatform::kxisstream in;
  in.open(record);
  EXPECT_EQ(KxBinaryReadRecord<T>(in, object, handler), KXBSuccess);
  KxPlatform::kxosstream out;
  EXPECT_TRUE(KxWriteKXBObject<T>(out, object, handler));
  return out.str();
}

TEST(HandlerDefaults, GenericDataWritersKeepTheRecordsNoReaderTook) {
  KxBinaryIOHandler handler;
  handler.SetupDefaults(false, false);
  // A well-formed record whose tag no registered reader knows.
  const std::string future = Rec("FutureRecord", "abc");

  // After the generic data, as the molecule containers write theirs.
  KxContainer source;
  source.SetData<int>("count", 4);
  KxPlatform::kxosstream out;
  ASSERT_TRUE(KxWriteKXBObject<KxContainer>(out, source, handler));
  // The payload is taken out of its record and wrapped anew with the unknown record at its end, so
  // the outer length covers both.
  const std::string container = Rec("KxContainer", Split(out.str()).second + future);
  KxContainer containerBack;
  // Equal bytes show that the unknown record was kept, and that it is written after the generic
  // data. The value checked next shows that the known part was read as well.
  EXPECT_EQ(ReadAndWrittenAgain<KxContainer>(container, containerBack, handler), container);
  EXPECT_EQ(containerBack.GetData<int>("count"), 4);
  KxHeader header;
  // A header with no data of its own: the unknown record is its whole payload.
  EXPECT_EQ(ReadAndWrittenAgain<KxHeader>(Rec("KxHeader", future), header, handler), Rec("KxHeader", future));

  // Inside a molecule's "KxBase" record, its first.
  std::vector<std::string> records = Records(Split(Written(EgfrFixture().mol, handler)).second);
  // The next step puts the unknown record into the first nested record, so that one has to be
  // "KxBase".
  ASSERT_EQ(Split(records.front()).first, "KxBase");
  // Wrapped two levels deep: the unknown record sits inside "KxBase", which is rebuilt with a new
  // length, and the molecule record around it is rebuilt from the joined pieces below.
  records.front() = Rec("KxBase", Split(records.front()).second + future);
  std::string payload;
  for (const std::string& r : records) payload += r;
  KxChem::KxDefaultMol mol;
  EXPECT_EQ(ReadAndWrittenAgain<KxMolBase>(Rec("KxMolBase", payload), mol, handler), Rec("KxMolBase", payload));
}

}  // namespace handler_defaults_test
}  // namespace KxSystem

/*
 * Round-trips multi-conformer molecules through their container record and feeds the readers
 * records built byte by byte. Molecule makes the input, Written turns it into bytes through a
 * handler, and ReadInto reads one record back and checks that the stream is used up. The
 * round-trip tests look for the original's content in the copy, and several write the copy again
 * and expect the same bytes. The status test works from a table of sound and damaged records, each
 * with the status, warning and energy it must lead to; the counts inside its payloads rely on a
 * molecule of two conformers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/conf_base.h"
#include "chem/model/default_mol.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"
#include "kxb/kxb_test_util.h"
#include "kxb/mcmol_base_records.h"
#include "kxb/mcmol_conf_records.h"
#include "kxb/mcmol_records_test_util.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/mol_compare_test_util.h"
#include "kxb/record_dispatch.h"
#include "platform/buffer_compression.h"
#include "platform/memory_stream.h"
#include "system/tag_data.h"

namespace KxSystem {
namespace mcmol_base_records_test {

using KxChem::KxConfBase;
using KxChem::KxMCMolBase;
using kxb_test::Bytes;
using kxb_test::KxCapturedWarnings;
using kxb_test::KxMCMolRecordTestHandler;
using kxb_test::Len;
using kxb_test::Rec;
using kxb_test::Tag;

// The round-trip tests loop over these forms. A further form needs its own branch in the tag code
// check of the first test, whose last branch expects 55 for whatever is neither plain nor gzip.
constexpr KxMCMolCompression kForms[] = {KxMCMolCompression::kNone, KxMCMolCompression::kGzip,
                                         KxMCMolCompression::kZstd};

// Three conformers of a small molecule, with conformer data, energies and dimensions when asked.
std::unique_ptr<KxMCMolBase> Molecule(unsigned type, bool confData) {
  std::unique_ptr<KxMCMolBase> mol(KxChem::KxCreateMCMol(type));
  KxChem::KxAtomBase* c = mol->NewAtom(6);
  KxChem::KxAtomBase* o = mol->NewAtom(8);
  mol->NewBond(c, o, 2);
  mol->SetTitle("formaldehyde-ish");
  // Clears whatever conformers the new molecule holds, so that the three made below sit at
  // positions 0 to 2, in step with k.
  mol->DeleteConfs();
  for (int k = 0; k < 3; ++k) {
    // Two atoms with three coordinates each. The x values depend on k, so a mix-up of conformers
    // shows: the second atom's x is 1.2, 2.2 and 3.2.
    const double xyz[6] = {0.1 * k, 0, 0, 1.2 + k, 0.3, -0.7};
    KxConfBase* conf = mol->NewConf(xyz);
    if (!confData) continue;
    // Energies of 0, -1.5 and -3 fit a float exactly, so the energy record, which stores floats,
    // loses nothing. One nonzero value is enough for the record to be written for all three.
    conf->SetEnergy(-1.5 * k);
    // Only the middle conformer differs from 3, which already makes the writer store a dimension
    // for each conformer.
    conf->SetDimension(k == 1 ? 2 : 3);
    conf->SetData<int>("rank", k + 10);
  }
  return mol;
}

std::string Written(const KxMCMolBase& mol, const KxBinaryIOHandler& handler) {
  KxPlatform::kxosstream out;
  EXPECT_TRUE(KxWriteKXBObject(out, mol, handler));
  return out.str();
}

// Returns the status instead of asserting on it, so callers can expect a failure too. The peek
// check fails when the reader leaves bytes of the record behind.
unsigned ReadInto(const std::string& bytes, KxMCMolBase& mol, const KxBinaryIOHandler& handler) {
  KxPlatform::kxisstream in;
  in.open(bytes);
  const unsigned status = KxBinaryReadRecord<KxMCMolBase>(in, mol, handler);
  EXPECT_LT(in.peek(), 0);
  return status;
}

TEST(KxMCMolBaseRecords, EveryContainerFormReadsBackTheSameMolecule) {
  kxb_test::KxMolCompareSkip skip;
  for (unsigned type : {1u, 2u, 4u}) {
    std::unique_ptr<KxMCMolBase> mol = Molecule(type, true);
    // Makes the second conformer active; with the first one active, a reader that ignored the
    // stored choice could go unnoticed.
    KxIter<KxConfBase> second(mol->GetConfs());
    ++second;
    mol->SetActive(*second);
    std::string payload;
    for (KxMCMolCompression form : kForms) {
      const KxBinaryIOHandler& handler = KxMCMolRecordTestHandler(false, form);
      const std::string bytes = Written(*mol, handler);
      // A tag with a compact code takes one byte, so the first byte of the output identifies the
      // container form.
      const unsigned char code = bytes[0];
      EXPECT_EQ(code, form == KxMCMolCompression::kNone ? 11 : form == KxMCMolCompression::kGzip ? 34 : 55);
      std::unique_ptr<KxMCMolBase> back(KxChem::KxCreateMCMol(type));
      ASSERT_EQ(ReadInto(bytes, *back, handler), 0u);
      EXPECT_EQ(kxb_test::KxCompareMols(*mol, *back, skip, handler), std::vector<std::string>{}) << type;
      EXPECT_EQ(back->GetActive()->GetIdx(), 1);
      // Writing the copy again must give identical bytes, which also exposes a changed record
      // order.
      EXPECT_EQ(Written(*back, handler), bytes);
      // Nested names can be listed only from the plain form, as the other two hold their records
      // compressed. The coordinate record's name follows the molecule type, while generic data
      // takes one record per conformer, and energies and dimensions one record for all.
      if (form == KxMCMolCompression::kNone) {
        payload = bytes;
        EXPECT_EQ(kxb_test::KxNestedRecordNames(bytes), (std::vector<std::string>{"KxMolBase",
                                                                type == 1   ? "KxMCMolCartConf"
                                                                : type == 2 ? "KxMCMolCartConfDouble"
                                                                            : "KxMCMolCartConfHalfFloat",
                                                                "KxConfPOD", "KxConfPOD", "KxConfPOD",
                                                                "KxConfEnergy", "KxConfDimension"}));
      }
    }
  }
}

// What belongs to single conformers beside their coordinates, their SD and PDB pairs, their
// groups with their data, travels in its places in every container form and reads back onto
// the same conformers.
TEST(KxMCMolBaseRecords, ConformerPairsAndGroupsTravelInTheContainer) {
  std::unique_ptr<KxMCMolBase> mol = Molecule(1, true);
  std::vector<KxConfBase*> confs;
  for (KxIter<KxConfBase> c(mol->GetConfs()); c; ++c) confs.push_back(*c);
  // The SD pair goes to the second conformer and the PDB pair to the third, leaving the first
  // without either, so data that lands on a wrong conformer is caught below.
  KxAddSDData(*confs[1], "energy", "-12.5");
  KxAddPDBData(*confs[2], "REMARK", "model 3");
  std::vector<KxChem::KxAtomBase*> atoms;
  for (KxIter<KxChem::KxAtomBase> a(mol->GetAtoms()); a; ++a) atoms.push_back(*a);
  KxChem::KxGroupBase* group = confs[1]->NewGroup(3, atoms);
  ASSERT_TRUE(group);
  group->AddData<int>("group_rank", 7);

  // Flattens one container's pairs into lines such as "energy=-12.5", so a single comparison
  // covers names, values, order and number.
  const auto pairs = [](const KxBase& object, unsigned container) {
    std::string text;
    for (KxIter<KxChem::KxSDDataPair> p(KxChem::KxGetTagDataPairs(object, container)); p; ++p)
      text += p->name + "=" + p->value + "\n";
    return text;
  };
  for (KxMCMolCompression form : kForms) {
    const KxBinaryIOHandler& handler = KxMCMolRecordTestHandler(false, form);
    const std::string bytes = Written(*mol, handler);
    if (form == KxMCMolCompression::kNone) {
      // The group record has to come before the group data, which refers to groups by their place
      // in it.
      EXPECT_EQ(kxb_test::KxNestedRecordNames(bytes),
                (std::vector<std::string>{"KxMolBase", "KxMCMolCartConf", "KxConfSDData", "KxConfPDBData", "KxConfPOD",
                                          "KxConfPOD", "KxConfPOD", "KxConfEnergy", "KxConfDimension", "KxGroup",
                                          "KxGroupPOD"}));
    }
    std::unique_ptr<KxMCMolBase> back(KxChem::KxCreateMCMol(1));
    ASSERT_EQ(ReadInto(bytes, *back, handler), 0u);
    std::vector<KxConfBase*> read;
    for (KxIter<KxConfBase> c(back->GetConfs()); c; ++c) read.push_back(*c);
    // Has to stop the test on failure, because the checks below index up to read[2].
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(pairs(*read[1], KxChem::KxGetSDDataTag()), "energy=-12.5\n");
    EXPECT_EQ(pairs(*read[2], KxChem::KxGetPDBDataTag()), "REMARK=model 3\n");
    // The pair must be neither copied to the other conformers nor moved up to the molecule itself.
    EXPECT_FALSE(KxHasSDData(*read[0]) || KxHasSDData(*read[2]) || KxHasSDData(*back));
    // Stops the test when the group is absent, since the iterator below is dereferenced without a
    // check.
    ASSERT_EQ(read[1]->NumGroups(), 1u);
    EXPECT_EQ(read[0]->NumGroups() + read[2]->NumGroups(), 0u);
    KxIter<KxChem::KxGroupBase> g(read[1]->GetGroups());
    EXPECT_EQ((*g)->NumAtoms(), 2u);
    EXPECT_EQ((*g)->GetData<int>("group_rank"), 7);
    EXPECT_EQ(Written(*back, handler), bytes);
  }
}

TEST(KxMCMolBaseRecords, PlainConformersWriteNoEnergyOrDimension) {
  std::unique_ptr<KxMCMolBase> mol = Molecule(1, false);
  const KxBinaryIOHandler& handler = KxMCMolRecordTestHandler(false);
  const std::string bytes = Written(*mol, handler);
  // Without a nonzero energy or a dimension other than 3, both writers return success and write
  // nothing.
  EXPECT_EQ(kxb_test::KxNestedRecordNames(bytes), (std::vector<std::string>{"KxMolBase", "KxMCMolCartConf"}));
  std::unique_ptr<KxMCMolBase> back(KxChem::KxCreateMCMol(1));
  ASSERT_EQ(ReadInto(bytes, *back, handler), 0u);
  // Values that no record carried must come back as 3 and 0 on every conformer, not just on the
  // active one, whose dimension the container reader sets.
  for (KxIter<KxConfBase> conf(back->GetConfs()); conf; ++conf) {
    EXPECT_EQ(conf->GetDimension(), 3u);
    EXPECT_EQ(conf->GetEnergy(), 0.0);
  }
}

TEST(KxMCMolBaseRecords, MoleculeWithoutAtomsKeepsItsDimension) {
  // No atoms, so no conformer record: the dimension comes from the molecule part alone.
  std::unique_ptr<KxMCMolBase> mol(KxChem::KxCreateMCMol(1));
  mol->SetTitle("empty");
  mol->SetDimension(3);
  const KxBinaryIOHandler& handler = KxMCMolRecordTestHandler(false);
  const std::string bytes = Written(*mol, handler);
  std::unique_ptr<KxMCMolBase> back(KxChem::KxCreateMCMol(1));
  ASSERT_EQ(ReadInto(bytes, *back, handler), 0u);
  // Writers leave a dimension of 3 out of the bytes, so it is the readers' own preset that has to
  // bring it back.
  EXPECT_EQ(back->GetDimension(), 3u);
  EXPECT_EQ(Written(*back, handler), bytes);
}

TEST(KxMCMolBaseRecords, TopLevelMoleculeReadsIntoAMultiConformerMolecule) {
  KxChem::KxDefaultMol single;
  KxChem::KxAtomBase* n = single.NewAtom(7);
  const float xyz[3] = {1, 2, 3};
  single.SetCoords(xyz);
  single.SetTitle("ammonia");
  (void)n;
  const KxBinaryIOHandler& handler = KxMCMolRecordTestHandler(false);
  KxPlatform::kxosstream out;
  // The cast passes the object as a KxMolBase, the class whose record is to be written.
  ASSERT_TRUE(KxWriteKXBObject(out, static_cast<const KxChem::KxMolBase&>(single), handler));
  std::unique_ptr<KxMCMolBase> mol(KxChem::KxCreateMCMol(1));
  // The outermost record here is the molecule part itself, so the reader that normally handles it
  // inside a container is called directly from the top level.
  ASSERT_EQ(ReadInto(out.str(), *mol, handler), 0u);
  EXPECT_EQ(mol->NumAtoms(), 1u);
  EXPECT_EQ(mol->NumConfs(), 1u);
  EXPECT_STREQ(mol->GetTitle(), "ammonia");
  float back[3];
  mol->GetCoords(back);
  EXPECT_EQ(back[2], 3.0f);
}

// A molecule-level reader that removes every conformer, as damaged input might make one do.
class DropConformers : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "DropConformers"; }
  KxReadFxnBase* CreateCopy() const override { return new DropConformers; }
  KXBReturn Read(KxPlatform::kxistream&, KxChem::KxMolBase& mol, size_t, const KxBinaryIOHandler&) const override {
    // The downcast holds only while this reader is reached through a multi-conformer molecule
    // passed as its base, as the group reader does.
    static_cast<KxMCMolBase&>(mol).DeleteConfs();
    // As this answers success, the status 7 expected for its row comes from the group reader's own
    // check of the conformer count.
    return KXBSuccess;
  }
};

// Gives the bare compressed bytes; the caller wraps them with Rec under the tag that matches the
// method.
std::string Compressed(const std::string& bytes, const char* method) {
  std::string out;
  EXPECT_TRUE(KxPlatform::KxCompressData(out, bytes.data(), bytes.size(), method));
  return out;
}

TEST(KxMCMolBaseRecords, ReadStatuses) {
  // Works on a copy, so that the extra reader stays out of the handler the other tests use.
  KxBinaryIOHandler handler = KxMCMolRecordTestHandler(false);
  handler.AddReader(DropConformers());
  // Mark 1, count 2, mark 0x3F, then the floats 1.0 and 2.0 with their low bytes first: 4 * 2 + 6
  // = 14 bytes.
  const std::string energy2 = Bytes({1, 2, 0, 0, 0, 0x3F, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40});
  // Consistent in itself, with count 3 and 18 bytes, so only the comparison with the molecule's
  // two conformers can refuse it.
  const std::string energy3 = Bytes({1, 3, 0, 0, 0, 0x3F, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0, 0});
  // The same values as energy2 with the count and floats high byte first. Both marks differ from 1
  // and 0x3F, which makes the reader reverse the count and each float.
  const std::string reversed = Bytes({0, 0, 0, 0, 2, 0, 0x3F, 0x80, 0, 0, 0x40, 0, 0, 0});
  struct Case {
    const char* name;
    std::string bytes;
    unsigned status;
    std::string warning;
    double energy1;  // the second conformer's energy after the read
  };
  const std::string inner = Rec("KxConfEnergy", energy2);
  // In the data rows, 0x85 is position 5 with its end bit set, which no conformer has, giving 1;
  // 0x05 lacks that bit, so the position never ends, giving 4. Cutting energy2 to 10 bytes leaves
  // fewer than the 14 its count calls for.
  const Case cases[] = {
      {"energies", Rec("KxMCMolBase", inner), 0, "", 2.0},
      {"energies byte-reversed", Rec("KxMCMolBase", Rec("KxConfEnergy", reversed)), 0, "", 2.0},
      {"energies for 3 of 2", Rec("KxMCMolBase", Rec("KxConfEnergy", energy3)), 4, "", 0},
      {"energy length beyond the count", Rec("KxMCMolBase", Rec("KxConfEnergy", energy2 + "xxxx")), 4, "", 0},
      {"energies cut short", Rec("KxMCMolBase", Rec("KxConfEnergy", energy2.substr(0, 10))), 4, "", 0},
      {"dimensions for 3 of 2", Rec("KxMCMolBase", Rec("KxConfDimension", Bytes({2, 3, 3}))), 4, "", 0},
      {"data of conformer 5", Rec("KxMCMolBase", Rec("KxConfPOD", Bytes({0x85, 1, 0x3F}))), 1, "", 0},
      {"position cut off", Rec("KxMCMolBase", Rec("KxConfPOD", Bytes({0x05}))), 4, "", 0},
      {"gzip", Rec("zKxMCMolBase", Compressed(inner, "gz")), 0, "", 2.0},
      {"zstd", Rec("zstdKxMCMolBase", Compressed(inner, "zstd")), 0, "", 2.0},
      {"gzip of nothing", Rec("zKxMCMolBase", Compressed("", "gz")), 0, "", 0},
      {"corrupt gzip", Rec("zKxMCMolBase", Compressed(inner, "gz").substr(0, 12)), 4,
       "Corrupt compressed data in zKxMCMolBase record", 0},
      {"corrupt zstd", Rec("zstdKxMCMolBase", "not zstd at all"), 4, "Corrupt compressed data in zstdKxMCMolBase record",
       0},
      {"short container", Tag("KxMCMolBase") + Len(40) + inner, 4,
       "Missing data for KxMCMolBase record, " + std::to_string(inner.size()) + " bytes read, expected 40 bytes", 0},
      {"molecule part left without conformers",
       Rec("KxMCMolBase", Rec("KxMolBase", Rec("DropConformers", "x") + Rec("KxMolTitle", "t")) + inner), 7, "", 0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<KxMCMolBase> mol = Molecule(1, false);
    mol->DeleteConfs();
    // Two fresh conformers, matching the count in energy2, with no energy set, so an energy of 0
    // afterwards means that nothing was stored.
    mol->NewConf(), mol->NewConf();
    // No row expects 99, so a read that never assigns the status fails the comparison.
    unsigned status = 99;
    const std::string warnings = KxCapturedWarnings([&] {
      KxPlatform::kxisstream in;
      in.open(c.bytes);
      status = KxBinaryReadRecord<KxMCMolBase>(in, *mol, handler);
    });
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_NE(warnings.find(c.warning), std::string::npos) << c.name << ": " << warnings;
    ASSERT_GE(mol->NumConfs(), 1u) << c.name;
    // The reader dropped both conformers and one empty one was added. There is no second conformer
    // to look at, hence the early continue.
    if (c.status == 7) {
      EXPECT_EQ(mol->NumConfs(), 1u);
      EXPECT_STREQ(mol->GetTitle(), "formaldehyde-ish") << "records after the fault stay unread";
      continue;
    }
    KxIter<KxConfBase> conf(mol->GetConfs());
    ++conf;
    // The second value is the telling one: reaching 2.0 requires the reader to step over the first
    // float correctly.
    EXPECT_EQ(conf->GetEnergy(), c.energy1) << c.name;
  }
}

}  // namespace mcmol_base_records_test
}  // namespace KxSystem

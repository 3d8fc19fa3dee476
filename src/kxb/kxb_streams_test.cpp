// KXB and KXZ through the molecule streams: records written by an output stream and read back
// by an input stream, each with its own handler.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/conf_base.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"
#include "chem/model/mol_handles.h"
#include "chem/io/mol_database.h"
#include "chem/io/record_tokenizer.h"
#include "chem/model/atom_base.h"
#include "chem/model/default_mol.h"
#include "kxb/binary_io_handler.h"
#include "kxb/conf_records_test_util.h"
#include "kxb/default_initializers.h"
#include "kxb/conf_torsion.h"
#include "kxb/kxb_test_util.h"
#include "kxb/mcmol_records_test_util.h"
#include "kxb/mol_compare_test_util.h"
#include "kxb/ref_coords_converter.h"
#include "kxb/rotor_offset_tags.h"
#include "kxb/skip_data_fxn.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"
#include "system/type_id.h"

namespace KxSystem {
namespace kxb_streams_test {

using KxChem::KxFormat::KXB;
using KxChem::KxFormat::KXZ;
using KxChem::KxMCMolBase;
using KxChem::KxMolBase;
using KxChem::kxmolistream;
using KxChem::kxmolostream;
using kxb_test::Rec;

// Propanol with three conformers, each with its own coordinates and title.
std::unique_ptr<KxMCMolBase> ThreeConformers() {
  std::unique_ptr<KxMCMolBase> mol = conf_records_test::MCMolWithConfs("CCCO", 3);
  mol->SetTitle("propanol");
  std::vector<KxChem::KxConfBase*> confs = conf_records_test::ConfsOf(*mol);
  for (size_t k = 0; k < confs.size(); ++k) {
    std::vector<float> xyz;
    for (unsigned i = 0; i < 3 * mol->GetMaxAtomIdx(); ++i) xyz.push_back(float(k) + 0.25f * float(i));
    confs[k]->SetCoords(xyz.data());
    confs[k]->SetTitle("conformer " + std::to_string(k + 1));
  }
  return mol;
}

std::string Written(unsigned format, const std::vector<const KxMCMolBase*>& mols) {
  kxmolostream out;
  EXPECT_TRUE(out.SetFormat(format));
  EXPECT_TRUE(out.openstring());
  for (const KxMCMolBase* mol : mols) EXPECT_EQ(KxChem::KxWriteConstMolecule(out, *mol), 0u);
  return out.GetString();
}

TEST(KXBStreams, AMultiConformerRecordReadAsMoleculesGivesOnePerConformer) {
  std::unique_ptr<KxMCMolBase> three = ThreeConformers();
  std::unique_ptr<KxMCMolBase> ethane = conf_records_test::MCMolWithConfs("CC", 1);
  ethane->SetTitle("ethane");
  const std::string first = Written(KXB, {three.get()});
  const std::string bytes = Written(KXB, {three.get(), ethane.get()});
  ASSERT_EQ(bytes.compare(0, first.size(), first), 0);

  kxmolistream in;
  in.SetFormat(KXB);
  ASSERT_TRUE(in.openstring(bytes));
  struct Expected {
    int64_t tell;
    const char* title;
    float x0;
  };
  for (const Expected& e : {Expected{0, "conformer 1", 0.f}, Expected{0, "conformer 2", 1.f},
                            Expected{0, "conformer 3", 2.f}, Expected{int64_t(first.size()), "ethane", 0.f}}) {
    EXPECT_EQ(in.tell(), e.tell) << e.title;
    KxChem::KxGraphMol mol;
    ASSERT_TRUE(KxChem::KxReadMolecule(in, *mol)) << e.title;
    EXPECT_EQ(std::string(mol->GetTitle()), e.title);
    EXPECT_EQ(mol->NumAtoms(), std::string(e.title) == "ethane" ? 2u : 4u);
    float xyz[3];
    mol->GetAtomCoords(*KxIter<KxChem::KxAtomBase>(mol->GetAtoms()), xyz);
    EXPECT_EQ(xyz[0], e.x0) << e.title;
  }
  KxChem::KxGraphMol end;
  EXPECT_FALSE(KxChem::KxReadMolecule(in, *end));
}

// A record that gives nothing of its own (an empty molecule) is read past to the next one; when
// that is a multi-conformer record, read as multi-conformer molecules, its conformers wait in
// the read-ahead cache, where the stream tells their position. The reading went on calling the
// reader at the end of the input for ever; and the first conformer, offered to a conformer that
// takes no other graph, was lost.
TEST(KXBStreams, ConformersLeftWaitingBehindAnEmptyMoleculeAreAllRead) {
  std::unique_ptr<KxMCMolBase> three = ThreeConformers();
  kxmolostream out;
  ASSERT_TRUE(out.SetFormat(KXB));
  ASSERT_TRUE(out.openstring());
  KxChem::KxGraphMol empty;
  ASSERT_EQ(KxChem::KxWriteMoleculeByFormat(out, *empty), 0u);
  ASSERT_EQ(KxChem::KxWriteConstMolecule(out, *three), 0u);
  const std::string bytes = out.GetString();

  // A hang ends the test binary instead of the run.
  alarm(60);
  for (bool multiConformer : {true, false}) {
    kxmolistream in;
    in.SetFormat(KXB);
    ASSERT_TRUE(in.openstring(bytes));
    std::vector<std::string> titles;
    for (size_t n = 0; n < 5; ++n) {
      std::unique_ptr<KxMolBase> mol(multiConformer ? static_cast<KxMolBase*>(KxChem::KxCreateMCMol(1))
                                                    : KxChem::KxCreateMol(1));
      const bool read = multiConformer ? KxChem::KxReadMolecule(in, static_cast<KxMCMolBase&>(*mol))
                                       : KxChem::KxReadMolecule(in, *mol);
      if (!read) break;
      EXPECT_EQ(mol->NumAtoms(), 4u) << multiConformer;
      titles.push_back(mol->GetTitle());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"conformer 1", "conformer 2", "conformer 3"})) << multiConformer;
  }
  alarm(0);
}

// No reader takes coordinates that are not finite: a record holding one, a molecule record or
// a conformer of a multi-conformer record, is refused with its atom named, and the read goes on
// with the record after it.
TEST(KXBStreams, RecordsWithCoordinatesThatAreNotFiniteAreRefused) {
  std::unique_ptr<KxMCMolBase> three = ThreeConformers();
  std::unique_ptr<KxMCMolBase> bad = ThreeConformers();
  bad->SetTitle("bad");
  {
    std::vector<KxChem::KxConfBase*> confs = conf_records_test::ConfsOf(*bad);
    std::vector<float> xyz(3 * bad->GetMaxAtomIdx(), 1.0f);
    xyz[4] = std::numeric_limits<float>::quiet_NaN();
    confs[2]->SetCoords(xyz.data());
  }
  KxChem::KxGraphMol lone;
  lone->Copy(*three);
  lone->SetTitle("lone");
  std::vector<float> xyz(3 * lone->GetMaxAtomIdx(), 2.0f);
  xyz[9] = std::numeric_limits<float>::infinity();
  lone->SetCoords(xyz.data());
  for (unsigned format : {KXB, KXZ}) {
    kxmolostream out;
    ASSERT_TRUE(out.SetFormat(format));
    ASSERT_TRUE(out.openstring());
    ASSERT_EQ(KxChem::KxWriteMoleculeByFormat(out, *lone), 0u);
    ASSERT_EQ(KxChem::KxWriteConstMolecule(out, *bad), 0u);
    ASSERT_EQ(KxChem::KxWriteConstMolecule(out, *three), 0u);
    const std::string bytes = out.GetString();
    for (bool multiConformer : {true, false}) {
      kxmolistream in;
      in.SetFormat(format);
      ASSERT_TRUE(in.openstring(bytes));
      std::vector<std::string> titles;
      const std::string warnings = kxb_test::KxCapturedWarnings([&] {
        for (size_t n = 0; n < 6; ++n) {
          std::unique_ptr<KxMolBase> mol(multiConformer ? static_cast<KxMolBase*>(KxChem::KxCreateMCMol(1))
                                                        : KxChem::KxCreateMol(1));
          const bool read = multiConformer ? KxChem::KxReadMolecule(in, static_cast<KxMCMolBase&>(*mol))
                                           : KxChem::KxReadMolecule(in, *mol);
          if (!read) break;
          titles.push_back(mol->GetTitle());
        }
      });
      EXPECT_EQ(titles, (std::vector<std::string>{"conformer 1", "conformer 2", "conformer 3"}))
          << format << " " << multiConformer;
      EXPECT_NE(warnings.find("\"lone\": atom 4 (O) has coordinates that are not all finite"), std::string::npos)
          << warnings;
      EXPECT_NE(warnings.find("\"bad\": atom 2 (C) has coordinates that are not all finite"), std::string::npos)
          << warnings;
    }
  }
}

TEST(KXBStreams, StringConversionsKeepEveryConformer) {
  std::unique_ptr<KxMCMolBase> three = ThreeConformers();
  for (unsigned format : {KXB, KXZ}) {
    for (bool gzip : {false, true}) {
      std::string text;
      ASSERT_TRUE(KxChem::KxWriteMoleculeToString(text, format, KxChem::KxGetDefaultOFlavor(format), gzip, *three));
      KxChem::KxMol back;
      ASSERT_TRUE(KxChem::KxReadMoleculeFromString(*back, format, KxChem::KxGetDefaultIFlavor(format), gzip, text))
          << format << gzip;
      kxb_test::KxMolCompareSkip skip;
      skip.intTypes = true;  // written only under feature bits the default set leaves clear
      EXPECT_EQ(kxb_test::KxCompareMols(*three, *back, skip, KxBinaryIOHandler()), std::vector<std::string>())
          << format << " " << gzip;
    }
  }
}

// Unnamed multi-conformer molecules are titled by their first conformer; the molecule part of a
// graph record by its own title. Each conformer record form is counted.
TEST(KXBStreams, RecordTitlesThroughTheTokenizer) {
  std::vector<std::unique_ptr<KxMCMolBase>> mols;
  for (unsigned type : {1u, 2u, 4u}) {
    mols.push_back(ThreeConformers());
    std::unique_ptr<KxMCMolBase> copy(KxChem::KxCreateMCMol(type));
    copy->CopyMolWithMaps(*mols.back(), nullptr, nullptr);
    copy->SetTitle("");
    mols.push_back(std::move(copy));
  }
  std::unique_ptr<KxMCMolBase> offsets =
      kxb_test::KxRotorTestMol(2, 2, {KxConfTorsion(0, 1, std::vector<double>{0.125}.data()),
                                      KxConfTorsion(1, 1, std::vector<double>{-2.25}.data())});
  std::vector<KxChem::KxConfBase*> confs = conf_records_test::ConfsOf(*offsets);
  confs[0]->SetTitle("first offsets");
  confs[1]->SetTitle("second offsets");
  std::string bytes;
  for (const std::unique_ptr<KxMCMolBase>& mol : mols) bytes += Written(KXB, {mol.get()});
  bytes += Written(KXB, {offsets.get()});
  kxmolostream out;
  out.SetFormat(KXB);
  out.openstring();
  KxChem::KxDefaultMol ethane;
  ethane.SetTitle("ethane");
  ethane.NewBond(ethane.NewAtom(6), ethane.NewAtom(6), 1);
  EXPECT_EQ(KxChem::KxWriteMoleculeByFormat(out, ethane), 0u);
  bytes += out.GetString();

  std::unique_ptr<KxChem::KxTokenizerBase> tokenizer(KxChem::KxCreateTokenizer(KXB, 0));
  KxPlatform::kxisstream in;
  in.open(bytes);
  std::vector<std::string> titles;
  while (std::unique_ptr<std::string> record{tokenizer->NextRecord(in)}) titles.push_back(tokenizer->GetTitle(*record));
  EXPECT_EQ(titles, (std::vector<std::string>{"propanol", "conformer 1", "propanol", "conformer 1", "propanol",
                                              "conformer 1", "first offsets", "ethane"}));
}

// A stream fills its handler anew on a switch to KXB or KXZ only: a reader added to it by hand
// marks whether it was.
TEST(KXBStreams, OutputFormatSwitchesRefillTheHandler) {
  kxmolostream out;
  auto marked = [&] { return out.GetBinaryIOHandler().FindReader("KxTestMarker", KxTypeId<KxBase>()) != nullptr; };
  auto mark = [&] { out.GetBinaryIOHandler().AddReader(KxBSkipData<KxBase>("KxTestMarker")); };
  auto mcWriter = [&] {
    return std::string(out.GetBinaryIOHandler().FindWriter(KxTypeId<KxMCMolBase>())->GetTag());
  };
  ASSERT_TRUE(out.SetFormat(KXZ));
  EXPECT_EQ(mcWriter(), "zstdKxMCMolBase");
  mark();
  ASSERT_TRUE(out.SetFormat(KXZ));
  EXPECT_TRUE(marked()) << "the same format again refills nothing";
  ASSERT_TRUE(out.SetFormat(KXB));
  EXPECT_FALSE(marked());
  EXPECT_EQ(mcWriter(), "KxMCMolBase");
  mark();
  ASSERT_TRUE(out.SetFormat(KxChem::KxFormat::SDF));
  EXPECT_TRUE(marked()) << "other formats keep the handler";
  ASSERT_TRUE(out.SetFormat(KXZ));
  EXPECT_FALSE(marked());
  EXPECT_EQ(mcWriter(), "zstdKxMCMolBase");
  size_t writers = 0;
  for (KxIter<KxWriteFxnBase> w(out.GetBinaryIOHandler().GetWriters()); w; ++w) ++writers;
  kxmolostream fresh;
  fresh.SetFormat(KXZ);
  size_t freshWriters = 0;
  for (KxIter<KxWriteFxnBase> w(fresh.GetBinaryIOHandler().GetWriters()); w; ++w) ++freshWriters;
  EXPECT_EQ(writers, freshWriters) << "refilled, not filled on top";
}

// Streams get their handlers from one filled per process: a change one stream makes to its own
// reaches neither a stream made before it nor one made after, in any setup.
TEST(KXBStreams, AStreamsChangeToItsHandlerReachesNoOtherStream) {
  std::unique_ptr<KxMCMolBase> ethane = conf_records_test::MCMolWithConfs("CC", 1);
  std::unique_ptr<KxMolBase> graph(KxChem::KxCreateMol(*ethane, 1));
  kxmolostream write;
  ASSERT_TRUE(write.SetFormat(KXB) && write.openstring());
  ASSERT_EQ(KxChem::KxWriteMoleculeByFormat(write, *graph), 0u);
  const std::string bytes = write.GetString();
  auto atomsRead = [&](kxmolistream& in) {
    EXPECT_TRUE(in.openstring(bytes));
    KxChem::KxGraphMol back;
    return KxChem::KxReadMolecule(in, *back) ? back->NumAtoms() : 0u;
  };
  auto marked = [](KxBinaryIOHandler& h) { return h.FindReader("KxTestMarker", KxTypeId<KxBase>()) != nullptr; };
  auto mark = [](KxBinaryIOHandler& h) { h.AddReader(KxBSkipData<KxBase>("KxTestMarker")); };

  {
    kxmolistream before, changed;
    before.SetFormat(KXB);
    changed.SetFormat(KXB);
    ASSERT_FALSE(marked(before.GetBinaryIOHandler())) << "filled before the change";
    // Molecule records skipped by the changed stream alone: it reads none.
    ASSERT_TRUE(changed.GetBinaryIOHandler().ReplaceReader(KxBSkipData<KxMolBase>("KxMolBase"), ""));
    mark(changed.GetBinaryIOHandler());
    testing::internal::CaptureStderr();
    EXPECT_EQ(atomsRead(changed), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: Nothing in a string reads as KxBinary v2: no molecule read.\n");
    kxmolistream after;
    after.SetFormat(KXB);
    for (kxmolistream* in : {&before, &after}) {
      EXPECT_FALSE(marked(in->GetBinaryIOHandler()));
      EXPECT_EQ(atomsRead(*in), 2u);
    }
  }
  for (unsigned format : {KXB, KXZ}) {
    kxmolostream before, changed;
    ASSERT_TRUE(before.SetFormat(format) && changed.SetFormat(format));
    const std::string writer = before.GetBinaryIOHandler().FindWriter(KxTypeId<KxMCMolBase>())->GetTag();
    mark(changed.GetBinaryIOHandler());
    kxmolostream after;
    ASSERT_TRUE(after.SetFormat(format));
    EXPECT_TRUE(marked(changed.GetBinaryIOHandler()));
    for (kxmolostream* out : {&before, &after}) {
      EXPECT_FALSE(marked(out->GetBinaryIOHandler())) << format;
      EXPECT_EQ(out->GetBinaryIOHandler().FindWriter(KxTypeId<KxMCMolBase>())->GetTag(), writer) << format;
    }
  }
}

// Appends one reader to every handler: a tag no record bears, so that the other tests of this
// program, which may run after it, read and write as before.
bool AddsALateReader(KxBinaryIOHandler& handler) {
  return handler.AddReader(KxBSkipData<KxBase>("KxTestLateInitializer"));
}

// An initializer registered after a stream filled its handler reaches it on the update, and
// every stream made from then on.
TEST(KXBStreams, ALaterInitializerReachesStreamsOnUpdateAndNewStreams) {
  auto late = [](KxBinaryIOHandler& h) {
    return h.FindReader("KxTestLateInitializer", KxTypeId<KxBase>()) != nullptr;
  };
  kxmolostream out;
  kxmolistream in;
  ASSERT_TRUE(out.SetFormat(KXZ));
  in.SetFormat(KXB);
  // Both filled now: an input stream fills its handler when first asked for it.
  const bool outLate = late(out.GetBinaryIOHandler());
  const bool already = late(in.GetBinaryIOHandler()) && outLate;
  if (!already) {
    KxRegisterDefaultInitializer(&AddsALateReader);
    EXPECT_FALSE(late(out.GetBinaryIOHandler())) << "kept until updated";
    EXPECT_FALSE(late(in.GetBinaryIOHandler()));
  }
  EXPECT_TRUE(late(out.UpdateBinaryIOHandler().GetBinaryIOHandler()));
  EXPECT_TRUE(late(in.UpdateBinaryIOHandler().GetBinaryIOHandler()));
  kxmolostream next;
  ASSERT_TRUE(next.SetFormat(KXZ));
  EXPECT_TRUE(late(next.GetBinaryIOHandler()));
  EXPECT_STREQ(next.GetBinaryIOHandler().FindWriter(KxTypeId<KxMCMolBase>())->GetTag(), "zstdKxMCMolBase");
}

// KXZ reading applies the flavour's aromaticity, KXB reading none.
TEST(KXBStreams, OnlyKXZReadingPerceivesAromaticity) {
  KxChem::KxDefaultMol benzene;
  std::vector<KxChem::KxAtomBase*> ring;
  for (int i = 0; i < 6; ++i) ring.push_back(benzene.NewAtom(6));
  for (int i = 0; i < 6; ++i) benzene.NewBond(ring[i], ring[(i + 1) % 6], i % 2 ? 1 : 2);
  // Every conformer of a multi-conformer record too, those handed out from the read-ahead cache
  // as well as the first.
  std::unique_ptr<KxMCMolBase> three(KxChem::KxCreateMCMol(benzene, 1));
  while (three->NumConfs() < 3) three->NewConf();
  for (unsigned format : {KXB, KXZ}) {
    kxmolostream out;
    out.SetFormat(format);
    out.openstring();
    ASSERT_EQ(KxChem::KxWriteMoleculeByFormat(out, benzene), 0u);
    ASSERT_EQ(KxChem::KxWriteConstMolecule(out, *three), 0u);
    kxmolistream in;
    in.SetFormat(format);
    in.openstring(out.GetString());
    for (int n = 0; n < 4; ++n) {
      KxChem::KxGraphMol mol;
      ASSERT_TRUE(KxChem::KxReadMolecule(in, *mol)) << n;
      unsigned aromatic = 0;
      for (KxIter<KxChem::KxAtomBase> a(mol->GetAtoms()); a; ++a) aromatic += a->IsAromatic();
      EXPECT_EQ(aromatic, format == KXZ ? 6u : 0u) << format << " molecule " << n;
    }
  }
}

// Records read back by index, each record's first molecule.
TEST(KXBStreams, MolDatabaseOverAKXBFile) {
  const std::string path = testing::TempDir() + std::to_string(::getpid()) + "_kxb_streams.kxb";
  std::vector<std::unique_ptr<KxMCMolBase>> mols;
  for (const char* smiles : {"CCCO", "c1ccccc1", "CC(=O)O"}) {
    mols.push_back(conf_records_test::MCMolWithConfs(smiles, 2));
    mols.back()->SetTitle(smiles);
  }
  {
    kxmolostream out(path.c_str());
    ASSERT_EQ(out.GetFormat(), KXB);
    for (const auto& mol : mols) ASSERT_EQ(KxChem::KxWriteMolecule(out, *mol), 0u);
  }
  std::vector<uint64_t> offsets;
  uint64_t end = 0;
  {
    KxPlatform::kxifstream file;
    ASSERT_TRUE(file.open(path.c_str()));
    std::unique_ptr<KxChem::KxTokenizerBase> tokenizer(KxChem::KxCreateTokenizer(KXB, 0));
    while (std::unique_ptr<std::string> record{tokenizer->NextRecord(file)}) {
      offsets.push_back(end);
      end += record->size();
    }
  }
  ASSERT_EQ(offsets.size(), 3u);
  KxChem::KxMolDatabase db;
  ASSERT_TRUE(db.SetIndex(path, offsets, end, KXB, KxChem::KxGetDefaultIFlavor(KXB)));
  for (unsigned i : {2u, 0u, 1u}) {
    KxChem::KxGraphMol mol;
    ASSERT_TRUE(db.GetMolecule(*mol, i)) << i;
    EXPECT_EQ(std::string(mol->GetTitle()), mols[i]->GetTitle());
    EXPECT_EQ(mol->NumAtoms(), mols[i]->NumAtoms());
  }
  std::remove(path.c_str());
}

// Reference coordinates kept as floats for double conformers are written as doubles, as if they
// had been kept so, and put back as they were.
TEST(KXBStreams, RotorDataInAnotherPrecisionAreWrittenInTheConformersAndRestored) {
  auto make = [] {
    return kxb_test::KxRotorTestMol(2, 2, {KxConfTorsion(0, 1, std::vector<double>{0.125}.data()),
                                           KxConfTorsion(1, 1, std::vector<double>{-2.25}.data())});
  };
  std::unique_ptr<KxMCMolBase> asDoubles = make();
  ASSERT_TRUE(KxStoreRotorDataAs(*asDoubles, 2));
  const std::string expected = Written(KXB, {asDoubles.get()});
  EXPECT_EQ(kxb_test::KxNestedRecordNames(expected)[1], "KxConfTorsionDouble");

  std::unique_ptr<KxMCMolBase> asFloats = make();
  const std::vector<float> before(asFloats->GetData<float*>(KxGetRotorCartTag()),
                                  asFloats->GetData<float*>(KxGetRotorCartTag()) + 36);
  EXPECT_EQ(Written(KXB, {asFloats.get()}), expected) << "the const write, on a copy";
  kxmolostream out;
  out.SetFormat(KXB);
  out.openstring();
  ASSERT_EQ(KxChem::KxWriteMolecule(out, *asFloats), 0u);
  EXPECT_EQ(out.GetString(), expected);
  const KxBaseData* entry = asFloats->FindEntry(KxGetRotorCartTag());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetType(), KxTypeId<float*>());
  const float* after = asFloats->GetData<float*>(KxGetRotorCartTag());
  EXPECT_EQ(std::vector<float>(after, after + 36), before);

  kxmolistream in;
  in.SetFormat(KXB);
  in.openstring(expected);
  KxChem::KxMol back(2);
  ASSERT_TRUE(KxChem::KxReadMolecule(in, *back));
  EXPECT_EQ(back->NumConfs(), 2u);
  EXPECT_EQ(back->GetConfStorageType(), 2);
}

// The seeds of fuzz/kxb_read.cpp: a byte that picks the format (bit 0, KXZ) and the kind of read
// (bit 1, multi-conformer), then a small file of each record form. KX_WRITE_FUZZ_SEEDS=1 writes
// them to fuzz/corpus/kxb_read; each seed there must read as the molecules it was made of.
TEST(KXBStreams, FuzzSeedsReadAsTheirMolecules) {
  std::unique_ptr<KxMCMolBase> three = ThreeConformers();
  std::unique_ptr<KxMCMolBase> ethane = conf_records_test::MCMolWithConfs("CC", 1);
  std::unique_ptr<KxMCMolBase> halves(KxChem::KxCreateMCMol(4));
  halves->CopyMolWithMaps(*three, nullptr, nullptr);
  std::unique_ptr<KxMCMolBase> doubles(KxChem::KxCreateMCMol(2));
  doubles->CopyMolWithMaps(*three, nullptr, nullptr);
  std::unique_ptr<KxMCMolBase> offsets =
      kxb_test::KxRotorTestMol(2, 2, {KxConfTorsion(0, 1, std::vector<double>{0.125}.data()),
                                      KxConfTorsion(1, 1, std::vector<double>{-2.25}.data())});
  struct Seed {
    const char* name;
    unsigned format;
    bool multiConformer;
    std::vector<const KxMCMolBase*> mols;
    size_t molecules;
  };
  const Seed seeds[] = {
      {"float_and_single_graph", KXB, false, {three.get(), ethane.get()}, 4},
      {"float_and_single_mc", KXZ, true, {three.get(), ethane.get()}, 2},
      {"double_mc", KXB, true, {doubles.get()}, 1},
      {"half_graph", KXZ, false, {halves.get()}, 3},
      {"offsets_graph", KXB, false, {offsets.get()}, 2},
  };
  const std::string dir = std::string(KX_SOURCE_DIR) + "/fuzz/corpus/kxb_read/";
  const char* write = std::getenv("KX_WRITE_FUZZ_SEEDS");
  for (const Seed& seed : seeds) {
    const std::string path = dir + seed.name;
    if (write && std::string(write) == "1") {
      const std::string bytes = Written(seed.format, seed.mols);
      std::ofstream(path, std::ios::binary) << char((seed.format == KXZ ? 1 : 0) | (seed.multiConformer ? 2 : 0))
                                            << bytes;
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path << " is missing: run this test with KX_WRITE_FUZZ_SEEDS=1";
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << path;
    EXPECT_EQ(bytes.size() <= 4096, true) << path << ": the fuzz runs take inputs of 4096 bytes at most";
    kxmolistream in;
    in.SetFormat((bytes[0] & 1) ? KXZ : KXB);
    in.openstring(bytes.substr(1));
    size_t read = 0;
    testing::internal::CaptureStderr();
    for (;;) {
      KxChem::KxGraphMol graph;
      KxChem::KxMol mc;
      if (!((bytes[0] & 2) ? KxChem::KxReadMolecule(in, *mc) : KxChem::KxReadMolecule(in, *graph))) break;
      ++read;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << path;
    EXPECT_EQ(read, seed.molecules) << path;
  }
}

}  // namespace kxb_streams_test
}  // namespace KxSystem

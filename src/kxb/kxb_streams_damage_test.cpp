// Damaged KXB and KXZ files read through the molecule streams: failed records are reported and
// skipped, what came before them stays read, and nothing is taken from a failed record into the
// next.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_handles.h"
#include "kxb/binary_io_handler.h"
#include "kxb/conf_records_test_util.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_tag.h"
#include "kxb/kxb_test_util.h"
#include "platform/gzip_stream.h"
#include "platform/memory_stream.h"

namespace KxSystem {
namespace kxb_streams_damage_test {

using KxChem::KxFormat::KXB;
using KxChem::KxFormat::KXZ;
using KxChem::KxMCMolBase;
using KxChem::kxmolistream;
using kxb_test::Rec;

std::string Record(unsigned format, const std::string& smiles, const std::string& title, unsigned confs) {
  std::unique_ptr<KxMCMolBase> mol = conf_records_test::MCMolWithConfs(smiles, confs);
  mol->SetTitle(title);
  std::string text;
  EXPECT_TRUE(KxChem::KxWriteMoleculeToString(text, format, KxChem::KxGetDefaultOFlavor(format), false, *mol));
  return text;
}

// The records nested in a plain container record, each whole.
std::vector<std::string> Nested(const std::string& container) {
  KxPlatform::kxisstream in;
  in.open(container);
  char name[kKXBTagNameSize];
  KXBReadTag(in, name);
  KXBReadDataLength(in, UINT32_MAX);
  std::vector<std::string> records;
  while (in.peek() >= 0) {
    const int64_t start = in.tell();
    KXBReadTag(in, name);
    in.skip(int64_t(KXBReadDataLength(in, UINT32_MAX)));
    records.push_back(container.substr(size_t(start), size_t(in.tell() - start)));
  }
  return records;
}

struct Reads {
  std::vector<std::string> titles;
  unsigned errors = 0;
  std::string warnings;
};

Reads ReadAll(unsigned format, const std::string& bytes, bool multiConformer) {
  kxmolistream in;
  in.SetFormat(format);
  in.openstring(bytes);
  Reads reads;
  testing::internal::CaptureStderr();
  for (int guard = 0; guard < 100; ++guard) {
    if (multiConformer) {
      KxChem::KxMol mol;
      if (!KxChem::KxReadMolecule(in, *mol)) break;
      reads.titles.push_back(mol->GetTitle());
    } else {
      KxChem::KxGraphMol mol;
      if (!KxChem::KxReadMolecule(in, *mol)) break;
      reads.titles.push_back(mol->GetTitle());
    }
  }
  reads.warnings = testing::internal::GetCapturedStderr();
  reads.errors = in.GetErrorCount();
  return reads;
}

using Titles = std::vector<std::string>;

// A record that fails after its molecule part was read leaves the molecule filled; the next
// record is read into a cleared one, or its connection table would meet the failed one's.
TEST(KXBStreamDamage, ARecordAfterAFailedOneReadsWhole) {
  const std::string a = Record(KXB, "CCO", "a", 1);
  const std::string c = Record(KXB, "CCN", "c", 1);
  const std::string bad = Rec("KxMCMolBase", Nested(Record(KXB, "CCC", "b", 1))[0] + Rec("KxConfEnergy", "xx"));
  const Reads mc = ReadAll(KXB, a + bad + c, true);
  EXPECT_EQ(mc.titles, (Titles{"a", "c"}));
  EXPECT_EQ(mc.errors, 1u);
  EXPECT_EQ(mc.warnings,
            "Warning: Error reading multi-conformer mol \"b\" from KxBinary v2.\nReturn value was \"Incorrect Size\"\n");
  const Reads graph = ReadAll(KXB, a + bad + c, false);
  EXPECT_EQ(graph.titles, (Titles{"a", "c"}));
  EXPECT_EQ(graph.errors, 1u);
  EXPECT_NE(graph.warnings.find("Error reading from KxBinary v2, return value was \"Incorrect Size\""),
            std::string::npos)
      << graph.warnings;
}

// A reader that leaves the molecule without any conformer and reports success.
class DropConformers : public KxReadFxn<KxMCMolBase> {
 public:
  const char* GetTag() const override { return "KxTestDropConformers"; }
  KxReadFxnBase* CreateCopy() const override { return new DropConformers; }
  KXBReturn Read(KxPlatform::kxistream& in, KxMCMolBase& mol, size_t length, const KxBinaryIOHandler&) const override {
    in.skip(int64_t(length));
    mol.DeleteConfs();
    return KXBSuccess;
  }
};

// A reader whose record asks for more memory than there is.
class OutOfMemory : public KxReadFxn<KxMCMolBase> {
 public:
  const char* GetTag() const override { return "KxTestOutOfMemory"; }
  KxReadFxnBase* CreateCopy() const override { return new OutOfMemory; }
  KXBReturn Read(KxPlatform::kxistream& in, KxMCMolBase&, size_t length, const KxBinaryIOHandler&) const override {
    in.skip(int64_t(length));
    throw std::bad_alloc();
  }
};

// One read of a damaged record followed by a good one, through a stream whose handler also holds
// the test's reader: the read succeeds with the good record.
struct PastDamage {
  bool ok;
  std::string title;
  std::string warnings;
  unsigned errors;
};

PastDamage ReadPast(const std::string& bytes, const KxReadFxn<KxMCMolBase>& reader, bool multiConformer) {
  kxmolistream in;
  in.SetFormat(KXB);
  in.openstring(bytes);
  in.GetBinaryIOHandler().AddReader(reader);
  testing::internal::CaptureStderr();
  KxChem::KxGraphMol graph;
  KxChem::KxMol mc;
  const bool ok = multiConformer ? KxChem::KxReadMolecule(in, *mc) : KxChem::KxReadMolecule(in, *graph);
  const std::string warnings = testing::internal::GetCapturedStderr();
  return {ok, multiConformer ? mc->GetTitle() : graph->GetTitle(), warnings, in.GetErrorCount()};
}

TEST(KXBStreamDamage, AnAllocationFailureFailsItsRecordOnly) {
  const std::string bytes = Rec("KxMCMolBase", Rec("KxTestOutOfMemory", "x")) + Record(KXB, "CCN", "after", 1);
  for (bool multiConformer : {false, true}) {
    const PastDamage read = ReadPast(bytes, OutOfMemory(), multiConformer);
    EXPECT_TRUE(read.ok) << multiConformer;
    EXPECT_EQ(read.title, "after");
    EXPECT_NE(read.warnings.find("Warning: Reading KXB file failed due to insufficient memory\n"), std::string::npos)
        << read.warnings;
    EXPECT_NE(read.warnings.find("\"Incorrect Size\""), std::string::npos) << read.warnings;
    EXPECT_EQ(read.errors, 1u) << multiConformer;
  }
}

TEST(KXBStreamDamage, ASuccessfulReadWithoutConformersIsAFailedRecord) {
  const std::string bytes = Rec("KxTestDropConformers", "x") + Record(KXB, "CCN", "after", 1);
  for (bool multiConformer : {false, true}) {
    const PastDamage read = ReadPast(bytes, DropConformers(), multiConformer);
    EXPECT_TRUE(read.ok) << multiConformer;
    EXPECT_EQ(read.title, "after");
    if (!multiConformer) {
      EXPECT_NE(read.warnings.find("Error reading from KxBinary v2"), std::string::npos) << read.warnings;
    }
  }
}

// Cut and changed files: a status and a failed read for the damaged record, the records before
// it read whole.
TEST(KXBStreamDamage, DamagedFilesGiveFailedReadsOnly) {
  for (unsigned format : {KXB, KXZ}) {
    const std::string first = Record(format, "CCCO", "first", 3);
    const std::string second = Record(format, "c1ccccc1", "second", 2);
    const std::string whole = first + second;
    struct Case {
      std::string what, bytes;
      Titles graph, mc;
    };
    std::string flipped = whole;
    flipped[first.size() + second.size() / 2] ^= 0x5A;
    const std::vector<Case> cases = {
        {"whole", whole, {"first", "first", "first", "second", "second"}, {"first", "second"}},
        {"cut in the first tag", whole.substr(0, 1), {}, {}},
        {"cut in the first payload", whole.substr(0, first.size() / 2), {}, {}},
        {"the second cut by a byte", whole.substr(0, whole.size() - 1), {"first", "first", "first"}, {"first"}},
        {"the second's length above the input", first + second.substr(0, 1) + kxb_test::Len(1u << 30),
         {"first", "first", "first"}, {"first"}},
        {"a byte changed in the second", flipped, {}, {}},
        {"a record of zeros after", whole + std::string(64, '\0'), {"first", "first", "first", "second", "second"},
         {"first", "second"}},
    };
    for (const Case& c : cases) {
      const Reads graph = ReadAll(format, c.bytes, false);
      const Reads mc = ReadAll(format, c.bytes, true);
      if (c.what == "a byte changed in the second") {
        // Where the change lands decides what survives of the second; the first always does.
        ASSERT_GE(graph.titles.size(), 3u) << c.what;
        EXPECT_EQ(Titles(graph.titles.begin(), graph.titles.begin() + 3), (Titles{"first", "first", "first"}));
        ASSERT_GE(mc.titles.size(), 1u) << c.what;
        EXPECT_EQ(mc.titles[0], "first");
        continue;
      }
      EXPECT_EQ(graph.titles, c.graph) << format << " " << c.what << "\n" << graph.warnings;
      EXPECT_EQ(mc.titles, c.mc) << format << " " << c.what << "\n" << mc.warnings;
    }
  }
}

// A .kxb.gz file cut short: the molecules before the damage are read, the damage is said once.
TEST(KXBStreamDamage, ACutGzipFileEndsTheReadWithOneWarning) {
  std::string bytes;
  for (int i = 0; i < 40; ++i) bytes += Record(KXB, "CCCCCCO", "m" + std::to_string(i), 2);
  KxPlatform::kxosstream packed;
  {
    KxPlatform::kxogzstream gz(&packed, false);
    gz.write(bytes.data(), bytes.size());
  }
  const std::string cut = packed.str().substr(0, packed.str().size() * 3 / 4);
  for (bool multiConformer : {false, true}) {
    kxmolistream in;
    in.SetFormat(KXB);
    in.openstring(cut);
    in.SetGzip(true);
    testing::internal::CaptureStderr();
    size_t read = 0;
    for (;; ++read) {
      KxChem::KxGraphMol graph;
      KxChem::KxMol mc;
      if (!(multiConformer ? KxChem::KxReadMolecule(in, *mc) : KxChem::KxReadMolecule(in, *graph))) break;
    }
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_GT(read, 10u) << multiConformer;
    EXPECT_LT(read, multiConformer ? 40u : 80u) << multiConformer;
    EXPECT_NE(warnings.find("Damaged compressed data in a string"), std::string::npos) << warnings;
    EXPECT_EQ(in.GetErrorCount(), 1u) << multiConformer << warnings;
  }
}

}  // namespace kxb_streams_damage_test
}  // namespace KxSystem

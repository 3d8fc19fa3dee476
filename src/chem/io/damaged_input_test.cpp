// Damaged and unreadable sources: cut and corrupt gzip files, formats without a reader,
// directories. Each is reported once, naming the source, and fails the read it meets.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "chem/io/mol_reader_registry.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/mol_base.h"
#include "chem/model/mol_factory.h"
#include "platform/buffer_compression.h"
#include "system/error_handler.h"

namespace KxChem {
namespace damaged_input_test {

const std::string kThreeModels = "/usr/share/doc/python-biopython-doc/Tests/PDB/1LCD.pdb.gz";

std::string ReadBytes(const std::string& path) {
  std::string bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  char block[65536];
  for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) bytes.append(block, n);
  std::fclose(f);
  return bytes;
}

std::string TempFile(const std::string& name, const std::string& bytes) {
  const std::string path = testing::TempDir() + "kx_damaged_" + std::to_string(::getpid()) + "_" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

struct Reading {
  std::vector<unsigned> atoms;  // atom count of each molecule read
  unsigned errors = 0;
  std::string err;
};

Reading ReadAll(const std::string& path) {
  Reading r;
  kxmolistream in;
  testing::internal::CaptureStderr();
  in.SetFlavor(KxFormat::PDB, 0x16);  // the reader alone: perception is not what is tested
  if (in.open(path.c_str())) {
    std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
    for (int guard = 0; guard < 100 && KxReadMolecule(in, *mol); ++guard) r.atoms.push_back(mol->NumAtoms());
    // The stream stays ended.
    EXPECT_FALSE(KxReadMolecule(in, *mol)) << path;
  }
  r.err = testing::internal::GetCapturedStderr();
  r.errors = in.GetErrorCount();
  return r;
}

// A gzip file cut short, or with one byte changed, fails the read that meets the damage with
// one warning naming the file; the models read whole before it are the intact file's.
TEST(DamagedInput, CutOrCorruptGzipFailsTheReadThatMeetsIt) {
  const std::string good = ReadBytes(kThreeModels);
  ASSERT_GT(good.size(), 50000u);
  const Reading intact = ReadAll(kThreeModels);
  ASSERT_EQ(intact.atoms.size(), 3u);
  EXPECT_EQ(intact.err, "");

  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x10;
  const struct {
    const char* damage;
    std::string bytes;
    size_t atLeast;  // models that must stay
  } cases[] = {
      {"cut at a tenth", good.substr(0, good.size() / 10), 0},
      {"cut at half", good.substr(0, good.size() / 2), 0},
      {"cut at nine tenths", good.substr(0, good.size() * 9 / 10), 1},
      {"cut inside the trailer", good.substr(0, good.size() - 4), 2},
      {"one byte changed", flipped, 0},
  };
  for (const auto& c : cases) {
    const std::string path = TempFile("cut.pdb.gz", c.bytes);
    const Reading r = ReadAll(path);
    EXPECT_LT(r.atoms.size(), 3u) << c.damage;
    EXPECT_GE(r.atoms.size(), c.atLeast) << c.damage;
    for (size_t i = 0; i < r.atoms.size(); ++i) EXPECT_EQ(r.atoms[i], intact.atoms[i]) << c.damage;
    const std::string warning = "Warning: Damaged compressed data in \"" + path + "\" (";
    EXPECT_NE(r.err.find(warning), std::string::npos) << c.damage << ": " << r.err;
    EXPECT_EQ(r.err.find(warning), r.err.rfind(warning)) << c.damage << ": " << r.err;
    EXPECT_EQ(r.errors, 1u) << c.damage;
    std::remove(path.c_str());
  }
}

// A format without a reader says so once and reads nothing, however long the file.
TEST(DamagedInput, FormatWithoutReaderIsReportedOnce) {
  const KxLineParser kept = KxRegisterLineParser(KxFormat::SMI, nullptr);
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "ATOM  " + std::to_string(i) + "\n";
  // No known extension: the stream keeps its default format, which has no reader here.
  const std::string path = TempFile("entry", text);
  const Reading r = ReadAll(path);
  KxRegisterLineParser(KxFormat::SMI, kept);
  EXPECT_TRUE(r.atoms.empty());
  const std::string said = "Warning: No reader for the Canonical stereo SMILES format is built into this "
                           "library: nothing is read from \"" + path + "\".\n";
  EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(said), r.err.rfind(said));
  size_t lines = 0;
  for (char c : r.err) lines += c == '\n';
  EXPECT_LE(lines, 2u) << r.err;  // the refused extension and the missing reader
  std::remove(path.c_str());
}

// A line parser that refuses every line, with a warning of its own.
bool RefuseLine(KxMolBase&, const std::string&, unsigned) {
  KxSystem::KxWarning("parser: bad line");
  return false;
}

// A file in the wrong format for its reader is counted record by record, but only the first
// records are reported, the readers' own warnings included.
TEST(DamagedInput, UnreadableRecordsAreReportedUpToACap) {
  const KxLineParser kept = KxRegisterLineParser(KxFormat::SMI, RefuseLine);
  std::string text;
  for (int i = 0; i < 30; ++i) text += "not a record " + std::to_string(i) + "\n";
  const std::string path = TempFile("records", text);
  const Reading r = ReadAll(path);
  KxRegisterLineParser(KxFormat::SMI, kept);
  std::remove(path.c_str());
  EXPECT_TRUE(r.atoms.empty());
  EXPECT_EQ(r.errors, 30u);
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = r.err.find(what); at != std::string::npos; at = r.err.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("Warning: Error reading molecule"), kxmolistream::kReportedRecords) << r.err;
  EXPECT_EQ(count("Warning: parser: bad line"), kxmolistream::kReportedRecords + 1) << r.err;
  EXPECT_EQ(count("Warning: Further unreadable records of \"" + path + "\" are counted but not reported."), 1u);
}

TEST(DamagedInput, DirectoryIsRefused) {
  std::string dir = testing::TempDir();
  if (!dir.empty() && dir.back() == '/') dir.pop_back();
  kxmolistream in;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(in.open(dir.c_str()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: Unable to open \"" + dir + "\" for reading molecules: it is a directory.\n");
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(KxReadMolecule(in, *mol));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace damaged_input_test
}  // namespace KxChem

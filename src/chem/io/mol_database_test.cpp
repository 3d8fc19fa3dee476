/*
 * Tests KxMolDatabase on small files written to the test directory and on one real PDB entry.
 * Offset tables are written by hand or taken from the PDB tokenizer, passed to SetIndex, and the
 * molecules read back are checked by title, index tag and atom count, with several warnings
 * compared word for word. The CSV test replaces a reader in the process-wide registry and puts the
 * old one back. The 1LCD test needs python3 with gemmi and the Biopython example files installed.
 */
#include "chem/io/mol_database.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_reader_registry.h"
#include "chem/io/mol_stream.h"
#include "chem/io/record_tokenizer.h"
#include "chem/model/mol_handles.h"
#include "platform/file_stream.h"
#include "platform/gzip_stream.h"

namespace KxChem {
namespace mol_database_test {

// The same bit as kOffsetMark, which is local to the implementation and cannot be named here.
constexpr uint64_t kMark = uint64_t(1) << 63;

// A file in the test directory, named per test process (ctest runs the tests of this file side
// by side), removed with the object.
struct TempFile {
  std::string path;
  TempFile(const std::string& name, const std::string& text)
      : path(testing::TempDir() + std::to_string(::getpid()) + "_" + name) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before a
    // test opens the path.
    std::ofstream(path, std::ios::binary) << text;
  }
  ~TempFile() { std::remove(path.c_str()); }
};

unsigned IndexTag(const KxMolBase& mol) { return mol.GetData<unsigned>(KxTagMolDatabaseIndex); }

// Three SMILES records; the second line is a comment that no SMILES reader accepts.
struct SmilesFile {
  TempFile file{"kx_db_smiles.smi", "C one\n#x\nCC two\nCCC three\n"};
  // Refers to the member of this very object; a copied SmilesFile would still point at the first
  // one's path.
  const std::string& path = file.path;
  // Running sums of the line lengths with their newlines: 6, 3, 7 and 10 bytes give starts at 0,
  // 6, 9 and 16 and an end at 26.
  std::vector<uint64_t> offsets = {0, 6, 9, 16};
  uint64_t end = 26;
};

TEST(MolDatabase, EmptyDatabaseReadsNothing) {
  KxMolDatabase db;
  EXPECT_EQ(db.GetClassId(), 0xa59eb1aa0fcc9645ull);
  EXPECT_EQ(db.GetReadFormat(), KxFormat::KXB);
  EXPECT_EQ(db.GetReadFlavor(), 0x4000u);
  KxGraphMol mol;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(db.GetMolecule(*mol, 0));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: Molecule index out of range (0), should be less than (0)\n");
  // The range check fails before Parse is reached, so the molecule gets no index tag.
  EXPECT_FALSE(mol->HasData(KxTagMolDatabaseIndex));
}

TEST(MolDatabase, RecordsEndAtTheNextOffset) {
  SmilesFile file;
  KxMolDatabase db;
  ASSERT_TRUE(db.SetIndex(file.path, file.offsets, file.end, KxFormat::SMI, 0x4000));
  EXPECT_EQ(db.NumMolecules(), 4u);
  struct Case {
    unsigned index;
    bool ok;
    const char* title;
  };
  // Index 1 is left out because it is the comment line, tested separately below.
  for (const Case& c : {Case{0, true, "one"}, Case{2, true, "two"}, Case{3, true, "three"}}) {
    KxGraphMol mol;
    EXPECT_EQ(db.GetMolecule(*mol, c.index), c.ok) << c.index;
    EXPECT_EQ(std::string(mol->GetTitle()), c.title);
    EXPECT_EQ(IndexTag(*mol), c.index);
  }
  // The comment is a record of its own: it fails to read, and still carries its index.
  KxGraphMol comment;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(db.GetMolecule(*comment, 1));
  // Ends the capture, which must happen before the next one starts; the text is dropped because it
  // is not what this test is about.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(IndexTag(*comment), 1u);

  // A deleted molecule reads nothing and says nothing.
  db.MarkDeleted(3);
  EXPECT_TRUE(db.IsDeleted(3));
  // 7 lies past the four records: the query answers false instead of failing.
  EXPECT_FALSE(db.IsDeleted(7));
  KxGraphMol mol;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(db.GetMolecule(*mol, 3));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(MolDatabase, DamagedIndexes) {
  SmilesFile file;
  struct Case {
    const char* what;
    std::vector<uint64_t> offsets;
    uint64_t end;
    unsigned index;
    const char* message;
  };
  // Each case stops at a different check. Offsets 6 and 0 give record 0 a size of -6. An end of
  // 2^40 lies beyond the 26-byte file and is refused before a buffer of that size is made. Offsets
  // 6 and 6 give zero bytes, which openstring refuses, so nothing follows the colon in the
  // message.
  const Case cases[] = {
      {"offsets out of order", {6, 0}, 26, 0, "Warning: Molecule (0) size is corrupted (-6)\n"},
      {"a record past the file's end", {0}, uint64_t(1) << 40, 0,
       "Warning: KxMolDatabase failed to read all the data for index (0), stale file handle?\n"},
      {"an empty record", {6, 6}, 26, 0, "Warning: Unable to kxmolistream::openstring on: \n"},
  };
  for (const Case& c : cases) {
    KxMolDatabase db;
    // Succeeds for damaged offsets too, since SetIndex does not look at them.
    ASSERT_TRUE(db.SetIndex(file.path, c.offsets, c.end, KxFormat::SMI, 0x4000)) << c.what;
    KxGraphMol mol;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(db.GetMolecule(*mol, c.index)) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.what;
  }
}

TEST(MolDatabase, RefusedIndexLeavesTheDatabaseAsItWas) {
  SmilesFile file;
  KxMolDatabase db;
  ASSERT_TRUE(db.SetIndex(file.path, file.offsets, file.end, KxFormat::SMI, 0x4000));
  testing::internal::CaptureStderr();
  // The three calls are refused for different reasons: a file that does not exist, a format that
  // cannot be read, and a flavour that is not valid for SMILES.
  EXPECT_FALSE(db.SetIndex(file.path + ".missing", {0}, 1, KxFormat::SMI, 0x4000));
  EXPECT_FALSE(db.SetIndex(file.path, {0}, 1, KxFormat::MF, 0x4000));
  EXPECT_FALSE(db.SetIndex(file.path, {0}, 1, KxFormat::SMI, 0x4007));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(db.NumMolecules(), 4u);
  EXPECT_EQ(db.GetReadFormat(), KxFormat::SMI);
}

TEST(MolDatabase, ClearAndCopies) {
  SmilesFile file;
  std::unique_ptr<KxMolDatabase> db(new KxMolDatabase);
  ASSERT_TRUE(db->SetIndex(file.path, file.offsets, file.end, KxFormat::SMI, 0x4000));
  db->MarkDeleted(0);
  db->SetData<int>(1500, 7);
  std::unique_ptr<KxMolDatabase> copy(db->CreateCopy());
  // The source goes away before the copy's first read, so the copy has to live on its own
  // descriptor and index.
  db.reset();
  KxGraphMol mol;
  EXPECT_TRUE(copy->GetMolecule(*mol, 2)) << "the copy outlives its source";
  EXPECT_EQ(std::string(mol->GetTitle()), "two");
  EXPECT_TRUE(copy->IsDeleted(0));
  EXPECT_EQ(copy->GetData<int>(1500), 7);

  copy->Clear();
  EXPECT_EQ(copy->NumMolecules(), 0u);
  // Clear leaves format 0, not the KXB that a new database starts with.
  EXPECT_EQ(copy->GetReadFormat(), 0u);
  EXPECT_EQ(copy->GetReadFlavor(), 0u);
  EXPECT_FALSE(copy->IsDeleted(0));
  EXPECT_FALSE(copy->HasData(1500));
  std::ifstream still(file.path);
  EXPECT_TRUE(still.good()) << "clearing deletes no file";
}

// A CSV reader for the test: the stream's header, then every line left, in the title.
bool WholeRecordReader(kxmolistream& in, KxMolBase& mol, unsigned) {
  std::string text;
  for (const std::string& column : in.GetCSVHeader()) text += column + "|";
  std::string line;
  bool any = false;
  // Reads to the end of the stream, so bytes from beyond the record's end would show up in the
  // title.
  while (in.GetStream().getline(line)) {
    text += line + ";";
    any = true;
  }
  mol.SetTitle(text);
  mol.NewAtom(6);
  return any;
}

// A record runs to the next offset, whether that molecule is deleted or its offset marked.
TEST(MolDatabase, RecordBytesAndTheCSVHeader) {
  // The header line takes 12 bytes and the rows 10, 10 and 12, which gives the offsets 12, 22 and
  // 32 and the end 44 used below.
  const TempFile csv("kx_db.csv", "SMILES,Name\nC,methane\nCC,ethane\nCCC,propane\n");
  const std::string& path = csv.path;
  // The registry serves the whole process, so the former reader is kept and registered again once
  // the reads are done.
  KxMolReader old = KxRegisterMolReader(KxFormat::CSV, WholeRecordReader);
  KxMolDatabase db;
  ASSERT_TRUE(db.SetIndex(path, {12, 22 | kMark, 32}, 44, KxFormat::CSV, 0x4001));
  db.SetCSVHeader({"SMILES", "Name"});
  // Record 1 must still end at 32, where the deleted record starts; otherwise its title would also
  // contain the propane row.
  db.MarkDeleted(2);
  std::string titles;
  for (unsigned i = 0; i < 2; ++i) {
    KxGraphMol mol;
    EXPECT_TRUE(db.GetMolecule(*mol, i));
    titles += std::string(mol->GetTitle()) + " ";
  }
  KxRegisterMolReader(KxFormat::CSV, old);
  EXPECT_EQ(titles, "SMILES|Name|C,methane; SMILES|Name|CC,ethane; ");
}

// ---- a real entry from several threads ----

const char k1LCD[] = "/usr/share/doc/python-biopython-doc/Tests/PDB/1LCD.pdb.gz";

// Gives one atom count per model, as an independent reference. If python3 or gemmi is missing,
// nothing is printed that scans as a number and the list stays empty, which the caller's size
// check catches.
std::vector<size_t> GemmiModelAtoms(const std::string& path) {
  const std::string cmd = "/usr/bin/python3 -c \"import gemmi\nfor m in gemmi.read_structure('" + path +
                          "'):\n  print(m.count_atom_sites())\"";
  std::vector<size_t> counts;
  FILE* p = popen(cmd.c_str(), "r");
  for (size_t n; p && std::fscanf(p, "%zu", &n) == 1;) counts.push_back(n);
  if (p) pclose(p);
  return counts;
}

// Lines are joined with a newline each, so a last line without one gains it; the offsets are
// measured on the file written from this text.
std::string Gunzip(const char* path) {
  KxPlatform::kxifstream file;
  EXPECT_TRUE(file.open(path));
  KxPlatform::kxigzstream gz(&file, false);
  std::string text, line;
  while (gz.getline(line)) text += line + "\n";
  return text;
}

TEST(MolDatabase, ModelsOf1LCDFromEightThreads) {
  const std::vector<size_t> gemmi = GemmiModelAtoms(k1LCD);
  ASSERT_EQ(gemmi.size(), 3u) << "gemmi's models of 1LCD";
  const TempFile pdb("kx_db_1lcd.pdb", Gunzip(k1LCD));
  const std::string& path = pdb.path;

  // The index: where each model's record starts, as the PDB tokenizer cuts them at ENDMDL.
  std::vector<uint64_t> offsets;
  uint64_t end = 0;
  {
    KxPlatform::kxifstream in;
    ASSERT_TRUE(in.open(path.c_str()));
    std::unique_ptr<KxTokenizerBase> pdb(KxCreateTokenizer(KxFormat::PDB, 0x4));
    for (size_t i = 0; i < gemmi.size(); ++i) {
      // The position before each Skip is where a record starts; the one after the last Skip ends
      // the last record.
      offsets.push_back(uint64_t(in.tell()));
      ASSERT_TRUE(pdb->Skip(in));
    }
    end = uint64_t(in.tell());
  }
  KxMolDatabase db;
  // The reader's default bits without the perception after it.
  ASSERT_TRUE(db.SetIndex(path, offsets, end, KxFormat::PDB, 0x16));

  std::atomic<unsigned> wrong{0}, reads{0};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < 8; ++t) {
    // t is captured by value because the loop goes on changing it. The rest is captured by
    // reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      // Seeded with the thread number: the order differs between threads but repeats from run to
      // run.
      std::mt19937 random(t);
      std::vector<unsigned> order;
      for (unsigned round = 0; round < 2; ++round)
        for (unsigned i = 0; i < gemmi.size(); ++i) order.push_back(i);
      std::shuffle(order.begin(), order.end(), random);
      for (unsigned i : order) {
        KxGraphMol mol;
        const bool ok = db.GetMolecule(*mol, i);
        // Mismatches are only counted here and checked once the threads have been joined.
        if (!ok || mol->NumAtoms() != gemmi[i] || IndexTag(*mol) != i) ++wrong;
        ++reads;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Eight threads read three models in two rounds: 48 reads.
  EXPECT_EQ(reads.load(), 8u * 2 * gemmi.size());
  EXPECT_EQ(wrong.load(), 0u);
}

}  // namespace mol_database_test
}  // namespace KxChem

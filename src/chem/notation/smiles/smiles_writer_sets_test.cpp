// Canonical SMILES of real sets, read as the SMILES format reads them with aromaticity model 2:
// the text does not depend on the atom order, and writing what it reads back gives it again.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_reader_registry.h"
#include "chem/notation/canon/canon_test_util.h"
#include "chem/notation/smiles/smiles_writer.h"
#include "chem/perception/aromaticity.h"

namespace smiles_writer_sets_test {

using namespace KxCanonTest;

// Every molecule ten times in optimised builds; the sanitized build of the test command takes
// every 64th molecule twice.
#ifdef NDEBUG
constexpr int kCopies = 10;
constexpr size_t kStride = 1;
#else
constexpr int kCopies = 2;
// A set of 91 entries, the fewest the test accepts, still yields two molecules, at positions 0 and
// 64.
constexpr size_t kStride = 64;
#endif

// "smiles<blank>id" lines.
std::vector<Entry> SmiFile(const char* path) {
  std::vector<Entry> out;
  // A file that cannot be opened gives an empty list, which the size check in the test then
  // reports.
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const size_t blank = line.find_first_of(" \t");
    // Without a blank the first substr takes the whole line and the id stays empty.
    out.push_back({line.substr(0, blank), blank == std::string::npos ? "" : line.substr(blank + 1)});
  }
  return out;
}

// Input and rewritten text both pass through here, so aromaticity is assigned the same way before
// their texts are compared.
bool Read(KxMolBase& mol, const std::string& smiles) {
  static const KxLineParser parse = KxGetLineParser(KxFormat::SMI);
  if (!parse(mol, smiles, 0)) return false;
  KxAssignAromaticFlags(mol, KxAromaticityCorvane, true, 0, false);
  return true;
}

std::string Canonical(const KxMolBase& mol, unsigned flavor) {
  std::string text;
  KxCreateSmiString(text, mol, flavor);
  return text;
}

// Ids are kept in sets, so a molecule failing for several shuffled copies is listed once.
struct Failures {
  std::set<std::string> order, reread;
  size_t written = 0;
};

Failures RunSet(const std::vector<Entry>& set, unsigned flavor) {
  Failures f;
  // The fixed seed repeats the same shuffles on each run.
  std::mt19937 rng(26);
  for (size_t i = 0; i < set.size(); i += kStride) {
    KxDefaultMol mol;
    testing::internal::CaptureStderr();
    bool ok = Read(mol, set[i].smiles);
    testing::internal::GetCapturedStderr();
    // Entries that cannot be read are skipped, not failed; the count of written texts keeps this
    // from hiding a broad failure.
    if (!ok) continue;
    const std::string text = Canonical(mol, flavor);
    if (text.empty()) continue;
    ++f.written;
    for (int k = 0; k < kCopies; ++k)
      if (Canonical(*Shuffled(mol, rng), flavor) != text) f.order.insert(set[i].id);
    KxDefaultMol again;
    // A text that cannot be read back counts as a failure too, and the short circuit then avoids
    // writing a half-read molecule.
    if (!Read(again, text) || Canonical(again, flavor) != text) f.reread.insert(set[i].id);
  }
  return f;
}

std::string Join(const std::set<std::string>& ids) {
  std::ostringstream out;
  for (const std::string& id : ids) out << id << ' ';
  return out.str();
}

TEST(SmilesWriterSets, CanonicalTextsOfRealSets) {
  struct Set {
    const char* name;
    std::vector<Entry> entries;
    // 0x7D is the writer's Default; 0x107D adds EnhancedStereo, so the stereo group block is
    // compared as well.
    unsigned flavor;
  } sets[] = {
      {"WEHI", WehiMolecules(), 0x7D},
      {"NCI", SmiFile("/usr/share/RDKit/Data/NCI/first_5K.smi"), 0x7D},
      {"ChEMBL FreeWilson", SmiFile("/usr/share/RDKit/Contrib/FreeWilson/data/CHEMBL2321810.smi"), 0x7D},
      {"ChEMBL fraggle", SmiFile("/usr/share/RDKit/Contrib/fraggle/data/ChEMBL_11265_actives.smi"), 0x7D},
      {"NIBR", NibrMolecules(), 0x107D},
  };
  for (const Set& s : sets) {
    SCOPED_TRACE(s.name);
    ASSERT_GT(s.entries.size(), 90u);
    Failures f = RunSet(s.entries, s.flavor);
    // Tolerates about a tenth of unreadable or unwritten entries. In integer arithmetic, 5000
    // entries at stride 64 give 78, then 70, so at least 71 of the 79 molecules visited must be
    // written.
    EXPECT_GT(f.written, (s.entries.size() / kStride) * 9 / 10);
    EXPECT_TRUE(f.order.empty()) << "order-dependent texts: " << Join(f.order);
    EXPECT_TRUE(f.reread.empty()) << "texts that read back otherwise: " << Join(f.reread);
  }
}

}  // namespace smiles_writer_sets_test

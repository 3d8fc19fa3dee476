// Records and titles of real files cut by the tokenizers, against what RDKit (SD items and
// names), Open Babel (MOL2 titles) and gemmi (CIF block names, PDB models) find in them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/record_tokenizer.h"
#include "platform/file_stream.h"
#include "platform/gzip_stream.h"

namespace KxChem {
namespace record_tokenizer_peers_test {

const char kNCI[] = "/usr/share/RDKit/Data/NCI/first_200.props.sdf";
const char kBZR[] = "/usr/share/RDKit/Projects/DbCLI/testData/bzr.sdf";
const char kSmall03[] = "/usr/share/pymol/test/dat/small03.mol2";
const char k1LCD[] = "/usr/share/doc/python-biopython-doc/Tests/PDB/1LCD.pdb.gz";
const char kHashizume[] = "/usr/share/doc/python3-openbabel/examples/hashizume.cif";

// Prints, per record the peer finds, its fields separated by \x01 and ended by \x00; a field
// the peer has no answer for is \x02.
const char kPeerScript[] = R"(
import sys
out = sys.stdout.buffer
def emit(*fields):
    out.write(b'\x01'.join(f.encode() for f in fields) + b'\x00')
kind, path = sys.argv[1], sys.argv[2]
if kind == 'sdf':
    from rdkit import Chem, RDLogger
    RDLogger.DisableLog('rdApp.*')
    s = Chem.SDMolSupplier(path, sanitize=False)
    for i in range(len(s)):
        m = s[i]
        emit(s.GetItemText(i), m.GetProp('_Name') if m is not None else '\x02')
elif kind == 'mol2':
    from openbabel import pybel, openbabel
    openbabel.obErrorLog.SetOutputLevel(0)
    for m in pybel.readfile('mol2', path):
        emit(m.title)
elif kind == 'cif':
    import gemmi
    for b in gemmi.cif.read(path):
        emit(b.name)
elif kind == 'pdb':
    import gemmi
    for m in gemmi.read_structure(path):
        emit(m.name, str(m.count_atom_sites()))
)";

using Fields = std::vector<std::string>;

std::vector<Fields> Peer(const char* kind, const char* path) {
  // One script per process: the peer tests run side by side.
  const std::string script = testing::TempDir() + "kx_tokenizer_peers_" + std::to_string(getpid()) + ".py";
  std::ofstream(script) << kPeerScript;
  std::string output;
  FILE* p = popen(("/usr/bin/python3 " + script + " " + kind + " " + path + " 2>/dev/null").c_str(), "r");
  char buf[65536];
  for (size_t n; p && (n = std::fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
  if (p) pclose(p);
  std::remove(script.c_str());
  std::vector<Fields> records;
  for (size_t start = 0, end; (end = output.find('\0', start)) != std::string::npos; start = end + 1) {
    Fields fields;
    const std::string record = output.substr(start, end - start);
    for (size_t at = 0, next;; at = next + 1) {
      next = record.find('\x01', at);
      fields.push_back(record.substr(at, next == std::string::npos ? std::string::npos : next - at));
      if (next == std::string::npos) break;
    }
    records.push_back(fields);
  }
  return records;
}

struct Cut {
  std::vector<std::string> records, titles;
  std::string whole;  // the file's text, for the records to add up to
};

Cut Tokenize(unsigned format, const char* path, unsigned flags = 0) {
  Cut cut;
  KxPlatform::kxifstream file;
  EXPECT_TRUE(file.open(path)) << path;
  std::unique_ptr<KxPlatform::kxigzstream> gz;
  KxPlatform::kxistream* in = &file;
  if (std::string(path).size() > 3 && std::string(path).compare(std::string(path).size() - 3, 3, ".gz") == 0) {
    gz.reset(new KxPlatform::kxigzstream(&file, false));
    in = gz.get();
  }
  std::unique_ptr<KxTokenizerBase> tokenizer(KxCreateTokenizer(format, flags));
  while (std::unique_ptr<std::string> record{tokenizer->NextRecord(*in)}) {
    cut.titles.push_back(tokenizer->GetTitle(*record));
    cut.records.push_back(*record);
  }
  KxPlatform::kxifstream again;
  EXPECT_TRUE(again.open(path));
  std::unique_ptr<KxPlatform::kxigzstream> gzAgain;
  in = &again;
  if (gz) {
    gzAgain.reset(new KxPlatform::kxigzstream(&again, false));
    in = gzAgain.get();
  }
  char buf[65536];
  for (size_t n; (n = in->read(buf, sizeof buf)) > 0;) cut.whole.append(buf, n);
  return cut;
}

std::string Joined(const std::vector<std::string>& records) {
  std::string text;
  for (const std::string& record : records) text += record;
  return text;
}

// RDKit's item text is the record as the file holds it, and its name the first line; every
// record of both files has a name RDKit gives back, so nothing is listed as a difference.
TEST(RecordTokenizerPeers, SDRecordsAndNamesAsRDKitGivesThem) {
  for (const char* path : {kNCI, kBZR}) {
    const std::vector<Fields> rdkit = Peer("sdf", path);
    const Cut cut = Tokenize(KxFormat::SDF, path);
    ASSERT_GT(rdkit.size(), 100u) << path;
    ASSERT_EQ(cut.records.size(), rdkit.size()) << path;
    for (size_t i = 0; i < rdkit.size(); ++i) {
      EXPECT_EQ(cut.records[i], rdkit[i][0]) << path << " record " << i;
      EXPECT_EQ(cut.titles[i], rdkit[i][1]) << path << " record " << i;
    }
    EXPECT_EQ(Joined(cut.records), cut.whole) << path;
  }
}

TEST(RecordTokenizerPeers, MOL2TitlesAsOpenBabelReadsThem) {
  const std::vector<Fields> obabel = Peer("mol2", kSmall03);
  const Cut cut = Tokenize(KxFormat::MOL2, kSmall03);
  ASSERT_EQ(obabel.size(), 16u);
  ASSERT_EQ(cut.records.size(), 16u);
  for (size_t i = 0; i < obabel.size(); ++i) {
    EXPECT_EQ(cut.titles[i], obabel[i][0]) << i;
    EXPECT_EQ(cut.records[i].compare(0, 18, "@<TRIPOS>MOLECULE\n"), 0) << i;
  }
  EXPECT_EQ(Joined(cut.records), cut.whole);
}

// The comments before the first block are a record of their own (a CIF record is the first
// line whatever it holds and every line up to the next "data_"), with the empty title; the 21
// blocks after it are titled by the names gemmi gives them.
TEST(RecordTokenizerPeers, CIFBlocksByGemmisNames) {
  const std::vector<Fields> gemmi = Peer("cif", kHashizume);
  const Cut cut = Tokenize(KxFormat::CIF, kHashizume);
  ASSERT_EQ(gemmi.size(), 21u);
  ASSERT_EQ(cut.records.size(), 22u);
  EXPECT_EQ(cut.records[0][0], '#');
  EXPECT_EQ(cut.titles[0], "");
  for (size_t i = 0; i < gemmi.size(); ++i) {
    EXPECT_EQ(cut.titles[i + 1], gemmi[i][0]) << i;
    EXPECT_EQ(cut.records[i + 1].compare(0, 5, "data_"), 0) << i;
  }
  EXPECT_EQ(Joined(cut.records), cut.whole);
}

// With 0x4 an entry ends at ENDMDL: the header travels with the first model, and what follows
// the last model (CONECT, MASTER, END) is a record of its own.
TEST(RecordTokenizerPeers, PDBModelsOf1LCD) {
  const std::vector<Fields> gemmi = Peer("pdb", k1LCD);
  const Cut cut = Tokenize(KxFormat::PDB, k1LCD, 0x4);
  ASSERT_EQ(gemmi.size(), 3u);
  ASSERT_EQ(cut.records.size(), 4u);
  for (size_t i = 0; i < gemmi.size(); ++i) {
    const std::string& record = cut.records[i];
    EXPECT_NE(record.find("MODEL        " + gemmi[i][0] + "\n"), std::string::npos) << i;
    EXPECT_EQ(record.compare(record.size() - 7, 7, "ENDMDL\n"), 0) << i;
    size_t atoms = 0;
    for (size_t at = 0; at < record.size(); at = record.find('\n', at) + 1)
      atoms += record.compare(at, 6, "ATOM  ") == 0 || record.compare(at, 6, "HETATM") == 0;
    EXPECT_EQ(std::to_string(atoms), gemmi[i][1]) << i;
    EXPECT_EQ(cut.titles[i], i == 0 ? "DNA (5'-D(*AP*AP*TP*TP*GP*TP*GP*AP*GP*CP*G)-3')" : "") << i;
  }
  EXPECT_EQ(cut.records[3].compare(0, 6, "CONECT"), 0);
  EXPECT_EQ(Joined(cut.records), cut.whole);
}

}  // namespace record_tokenizer_peers_test
}  // namespace KxChem

// MOL2 records against Open Babel and RDKit: real MOL2 files read atom by atom, SD sets that
// Open Babel turned into MOL2 read back to what our SD reader gives, and our MOL2 of those sets
// read by both peers to the canonical SMILES each gives for the SD source. Every known
// difference is listed in mol2_peer_differences.tsv with its reason; an unlisted difference
// fails, and so does a listed one that no longer occurs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chem/formats/tripos/mol2_reader.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/io/write_status.h"
#include "chem/model/mol_handles.h"
#include "chem/model/model_test_util.h"

namespace KxChem {
namespace mol2_peers_test {

const char kSmall03[] = "/usr/share/pymol/test/dat/small03.mol2";
const char kDioxin[] = "/usr/share/doc/openbabel/examples/dioxin.mol2";
const char kCDK2[] = "/usr/share/RDKit/Contrib/Fastcluster/testdata/cdk2.sdf";
const char kEGFR[] = "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf";

// For every record the peer reads: "mol", then one line per atom ("atom Z q x y z charge
// totalH valence") and per bond ("bond begin end"), or "none" when the peer refuses it; with
// "smiles" the peer's canonical SMILES of each record instead.
const char kPeerScript[] = R"(
import sys
tool, what, fmt, path = sys.argv[1:5]
out = []
def blocks(text):
    return ['@<TRIPOS>MOLECULE' + b for b in text.split('@<TRIPOS>MOLECULE')[1:]]
if tool == 'obabel':
    from openbabel import pybel, openbabel
    openbabel.obErrorLog.SetOutputLevel(0)
    for m in pybel.readfile(fmt, path):
        if what == 'smiles':
            out.append(m.write('can').split('\t')[0].strip())
            continue
        out.append('mol')
        for a in openbabel.OBMolAtomIter(m.OBMol):
            valence = sum(b.GetBondOrder() for b in openbabel.OBAtomBondIter(a))
            out.append('atom %d %.4f %.4f %.4f %.4f %d %d %d' % (a.GetAtomicNum(), a.GetPartialCharge(), a.GetX(),
                       a.GetY(), a.GetZ(), a.GetFormalCharge(), a.ExplicitHydrogenCount() + a.GetImplicitHCount(), valence))
        for b in openbabel.OBMolBondIter(m.OBMol):
            out.append('bond %d %d' % (b.GetBeginAtomIdx() - 1, b.GetEndAtomIdx() - 1))
else:
    from rdkit import Chem, RDLogger
    RDLogger.DisableLog('rdApp.*')
    if fmt == 'sdf':
        mols = list(Chem.SDMolSupplier(path))
    else:
        mols = [Chem.MolFromMol2Block(b, removeHs=(what == 'smiles')) for b in blocks(open(path).read())]
    for m in mols:
        if m is None:
            out.append('none')
            continue
        if what == 'smiles':
            out.append(Chem.MolToSmiles(m))
            continue
        Chem.Kekulize(m, clearAromaticFlags=True)
        out.append('mol')
        conf = m.GetConformer()
        for a in m.GetAtoms():
            p = conf.GetAtomPosition(a.GetIdx())
            valence = sum(int(b.GetBondTypeAsDouble()) for b in a.GetBonds())
            out.append('atom %d %.4f %.4f %.4f %.4f %d %d %d' % (a.GetAtomicNum(), float(a.GetProp('_TriposPartialCharge')),
                       p.x, p.y, p.z, a.GetFormalCharge(), a.GetTotalNumHs(includeNeighbors=True), valence))
        for b in m.GetBonds():
            out.append('bond %d %d' % (b.GetBeginAtomIdx(), b.GetEndAtomIdx()))
print('\n'.join(out))
)";

std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* p = popen(command.c_str(), "r");
  char buf[65536];
  for (size_t n; p && (n = std::fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
  if (p) pclose(p);
  return output;
}

std::string TempPath(const std::string& name) {
  return testing::TempDir() + "kx_mol2_peers_" + std::to_string(getpid()) + "_" + name;
}

std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> pieces;
  std::string piece;
  std::istringstream in(text);
  while (std::getline(in, piece, at))
    if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

std::vector<std::string> Peer(const char* tool, const char* what, const char* format, const std::string& path) {
  // One script per process: the peer tests run side by side.
  const std::string script = TempPath("peer.py");
  std::ofstream(script) << kPeerScript;
  const std::string output =
      RunCommand("/usr/bin/python3 " + script + " " + tool + " " + what + " " + format + " " + path + " 2>/dev/null");
  std::remove(script.c_str());
  return Split(output, '\n');
}

struct Atom {
  unsigned z;
  double q, x, y, z3;
  int charge;
  unsigned hydrogens, valence;
};

// One record as a peer or we see it; none when the peer refused it.
struct Record {
  bool none = false;
  std::vector<Atom> atoms;
  std::set<std::pair<unsigned, unsigned>> bonds;  // smaller index first
};

std::vector<Record> ParsePeer(const std::vector<std::string>& lines) {
  std::vector<Record> records;
  for (const std::string& line : lines) {
    if (line == "none" || line == "mol") {
      records.emplace_back();
      records.back().none = line == "none";
      continue;
    }
    if (records.empty()) continue;
    Atom a{};
    unsigned b, e;
    if (std::sscanf(line.c_str(), "atom %u %lf %lf %lf %lf %d %u %u", &a.z, &a.q, &a.x, &a.y, &a.z3, &a.charge,
                    &a.hydrogens, &a.valence) == 8)
      records.back().atoms.push_back(a);
    else if (std::sscanf(line.c_str(), "bond %u %u", &b, &e) == 2)
      records.back().bonds.insert({std::min(b, e), std::max(b, e)});
  }
  return records;
}

Record Describe(const KxMolBase& mol) {
  Record r;
  for (KxAtomBase* atom : Atoms(mol)) {
    float xyz[3];
    mol.GetAtomCoords(atom, xyz);
    r.atoms.push_back({atom->GetAtomicNum(), atom->GetPartialCharge(), xyz[0], xyz[1], xyz[2], atom->GetFormalCharge(),
                       atom->GetTotalHCount(), atom->GetExplicitValence()});
  }
  for (KxBondBase* bond : Bonds(mol)) {
    const unsigned b = bond->GetBgn()->GetIdx(), e = bond->GetEnd()->GetIdx();
    r.bonds.insert({std::min(b, e), std::max(b, e)});
  }
  return r;
}

template <class Each>
void ReadAll(const std::string& path, unsigned format, Each each) {
  kxmolistream in;
  ASSERT_TRUE(in.open(path.c_str())) << path;
  ASSERT_TRUE(in.SetFormat(format));
  KxGraphMol mol;
  while (KxReadMolecule(in, *mol)) each(*mol);
}

std::vector<Record> Ours(const std::string& path, unsigned format) {
  std::vector<Record> records;
  ReadAll(path, format, [&](KxMolBase& mol) { records.push_back(Describe(mol)); });
  return records;
}

std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The first field in which two records differ: "atom 3 charge", "bonds", "" when none does.
std::string FirstDifference(const Record& ours, const Record& peer, bool charges, bool coordinates) {
  if (ours.atoms.size() != peer.atoms.size()) return "atoms";
  for (size_t i = 0; i < ours.atoms.size(); ++i) {
    const Atom &a = ours.atoms[i], &b = peer.atoms[i];
    const std::string at = "atom " + std::to_string(i + 1) + " ";
    if (a.z != b.z) return at + "element";
    if (charges && std::fabs(a.q - b.q) > 1e-4) return at + "partial charge";
    if (coordinates && (std::fabs(a.x - b.x) > 1e-4 || std::fabs(a.y - b.y) > 1e-4 || std::fabs(a.z3 - b.z3) > 1e-4))
      return at + "coordinates";
    if (a.charge != b.charge) return at + "formal charge";
    if (a.hydrogens != b.hydrogens) return at + "hydrogens";
    if (a.valence != b.valence) return at + "valence";
  }
  return ours.bonds == peer.bonds ? "" : "bonds";
}

// The checked-in differences: "check\tfile\trecord\tpeer\twhat differs\treason", '#' comments.
std::set<std::string> ListedDifferences() {
  std::set<std::string> listed;
  std::ifstream in(std::string(KX_SOURCE_DIR) + "/src/chem/formats/tripos/mol2_peer_differences.tsv");
  EXPECT_TRUE(in) << "the list of differences";
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = Split(line, '\t');
    EXPECT_GE(f.size(), 6u) << "a difference needs its reason: " << line;
    if (f.size() >= 5) listed.insert(f[0] + "\t" + f[1] + "\t" + f[2] + "\t" + f[3] + "\t" + f[4]);
  }
  return listed;
}

class Differences {
 public:
  void Note(const std::string& check, const std::string& path, size_t record, const std::string& peer,
            const std::string& what) {
    if (what.empty()) return;
    m_seen.insert(check + "\t" + FileName(path) + "\t" + std::to_string(record + 1) + "\t" + peer + "\t" + what);
  }
  // Every difference seen of the checks named must be listed, and every listed one seen.
  void Expect(const std::set<std::string>& checks) const {
    std::set<std::string> listed;
    for (const std::string& l : ListedDifferences())
      if (checks.count(l.substr(0, l.find('\t')))) listed.insert(l);
    for (const std::string& s : m_seen) EXPECT_TRUE(listed.count(s)) << "unlisted difference: " << s;
    for (const std::string& l : listed) EXPECT_TRUE(m_seen.count(l)) << "listed difference no longer seen: " << l;
  }

 private:
  std::set<std::string> m_seen;
};

TEST(MOL2Peers, MOL2FilesAtomByAtomAsOpenBabelAndRDKitReadThem) {
  Differences differences;
  for (const char* path : {kSmall03, kDioxin}) {
    const std::vector<Record> ours = Ours(path, KxFormat::MOL2);
    for (const char* tool : {"obabel", "rdkit"}) {
      const std::vector<Record> peer = ParsePeer(Peer(tool, "atoms", "mol2", path));
      ASSERT_EQ(peer.size(), ours.size()) << path << " " << tool;
      for (size_t i = 0; i < ours.size(); ++i)
        if (!peer[i].none) differences.Note("mol2", path, i, tool, FirstDifference(ours[i], peer[i], true, true));
    }
  }
  EXPECT_EQ(Ours(kSmall03, KxFormat::MOL2).size(), 16u);
  differences.Expect({"mol2"});
}

TEST(MOL2Peers, OpenBabelsMOL2OfSDSetsReadsAsOurSDReaderReadsTheSource) {
  Differences differences;
  for (const char* path : {kCDK2, kEGFR}) {
    const std::string mol2 = TempPath(FileName(path) + ".mol2");
    RunCommand(std::string("obabel -isdf ") + path + " -omol2 -O " + mol2 + " 2>/dev/null");
    const std::vector<Record> source = Ours(path, KxFormat::SDF);
    const std::vector<Record> read = Ours(mol2, KxFormat::MOL2);
    std::remove(mol2.c_str());
    ASSERT_GT(source.size(), 40u) << path;
    ASSERT_EQ(read.size(), source.size()) << path;
    for (size_t i = 0; i < source.size(); ++i)
      differences.Note("obabel-mol2", path, i, "ours", FirstDifference(read[i], source[i], false, true));
  }
  differences.Expect({"obabel-mol2"});
}

// Every molecule of the file written as MOL2 under the default flavour.
std::string OurMOL2(const std::string& path, unsigned format) {
  std::string written;
  ReadAll(path, format, [&](KxMolBase& mol) {
    kxmolostream out;
    ASSERT_TRUE(out.openstring());
    out.SetFormat(KxFormat::MOL2);
    ASSERT_EQ(KxWriteMoleculeByFormat(out, mol), KxWriteStatus::Written);
    written += out.GetString();
  });
  return written;
}

// Our MOL2 of the SD sets: read back by both peers to the SMILES each makes of the SD source,
// and written again from our own reading byte for byte.
TEST(MOL2Peers, OurMOL2OfSDSetsReadsToThePeersSMILESAndWritesAgainUnchanged) {
  Differences differences;
  for (const char* path : {kCDK2, kEGFR}) {
    const std::string written = OurMOL2(path, KxFormat::SDF);
    const std::string mol2 = TempPath(FileName(path) + ".ours.mol2");
    std::ofstream(mol2) << written;
    EXPECT_EQ(OurMOL2(mol2, KxFormat::MOL2), written) << path;
    const size_t record = Ours(mol2, KxFormat::MOL2).size();
    for (const char* tool : {"obabel", "rdkit"}) {
      const std::vector<std::string> expected = Peer(tool, "smiles", "sdf", path);
      const std::vector<std::string> got = Peer(tool, "smiles", "mol2", mol2);
      ASSERT_EQ(got.size(), expected.size()) << path << " " << tool;
      ASSERT_EQ(got.size(), record) << path << " " << tool;
      for (size_t i = 0; i < got.size(); ++i)
        differences.Note("smiles", path, i, tool, got[i] == expected[i] ? "" : "smiles " + got[i] + " " + expected[i]);
    }
    std::remove(mol2.c_str());
  }
  differences.Expect({"smiles"});
}

}  // namespace mol2_peers_test
}  // namespace KxChem

// The blocks of a real small-molecule CIF file (python3-openbabel's hashizume.cif: an acylurea
// at twenty temperatures, four of them with a disordered side chain) against Open Babel's
// reader through pybel and gemmi's small structures, and our written blocks read by both.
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

#include "chem/cif/small_cif_reader.h"
#include "chem/cif/small_cif_writer.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/model/default_mol.h"
#include "chem/model/elements.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace small_cif_peers_test {

const char kHashizume[] = "/usr/share/doc/python3-openbabel/examples/hashizume.cif";
constexpr unsigned kDefaultFlavor = 0x41FF;
constexpr double kPi = 3.141592653589793;

// Per data block of the file: pybel's atom and bond counts and element counts, gemmi's cell,
// space group and sites (label, fractional x, y, z, occupancy).
const char kPeerScript[] = R"(
import re, sys
from openbabel import pybel, openbabel
import gemmi
openbabel.obErrorLog.SetOutputLevel(0)
text = open(sys.argv[1]).read()
for block in re.split(r'(?m)^(?=data_)', text):
    if not block.startswith('data_'):
        continue
    print('BLOCK', block.split()[0][5:])
    small = gemmi.make_small_structure_from_block(gemmi.cif.read_string(block).sole_block())
    if small.sites:
        m = pybel.readstring('cif', block)
        counts = {}
        for a in m.atoms:
            counts[a.OBAtom.GetAtomicNum()] = counts.get(a.OBAtom.GetAtomicNum(), 0) + 1
        print('PYBEL', m.OBMol.NumAtoms(), m.OBMol.NumBonds(), ' '.join('%d:%d' % kv for kv in sorted(counts.items())))
        c = small.cell
        print('CELL', c.a, c.b, c.c, c.alpha, c.beta, c.gamma)
        print('SG', small.spacegroup_hm.replace(' ', '_') or '-')
    for s in small.sites:
        print('SITE', s.label, repr(s.fract.x), repr(s.fract.y), repr(s.fract.z), s.occ)
)";

struct PeerSite {
  std::string label;
  double frac[3];
  double occupancy;
};

struct PeerBlock {
  std::string name;
  unsigned atoms = 0, bonds = 0;
  std::map<unsigned, unsigned> elements;
  double cell[6] = {};
  std::string spaceGroup;
  std::vector<PeerSite> sites;
};

std::vector<PeerBlock> Peers(const std::string& path) {
  const std::string script = testing::TempDir() + "kx_small_cif_peers_" + std::to_string(getpid()) + ".py";
  std::ofstream(script) << kPeerScript;
  std::vector<PeerBlock> blocks;
  FILE* p = popen(("/usr/bin/python3 " + script + " " + path + " 2>/dev/null").c_str(), "r");
  char buf[512];
  while (p && std::fgets(buf, sizeof buf, p)) {
    std::istringstream line(buf);
    std::string kind;
    line >> kind;
    if (kind == "BLOCK") {
      blocks.emplace_back();
      line >> blocks.back().name;
    } else if (blocks.empty()) {
      continue;
    } else if (kind == "PYBEL") {
      line >> blocks.back().atoms >> blocks.back().bonds;
      for (std::string pair; line >> pair;)
        blocks.back().elements[std::stoul(pair.substr(0, pair.find(':')))] = std::stoul(pair.substr(pair.find(':') + 1));
    } else if (kind == "CELL") {
      for (double& v : blocks.back().cell) line >> v;
    } else if (kind == "SG") {
      line >> blocks.back().spaceGroup;
    } else if (kind == "SITE") {
      PeerSite s;
      line >> s.label >> s.frac[0] >> s.frac[1] >> s.frac[2] >> s.occupancy;
      blocks.back().sites.push_back(s);
    }
  }
  if (p) pclose(p);
  std::remove(script.c_str());
  return blocks;
}

// The data blocks of a CIF text: each from a line beginning "data_" to the next.
std::vector<std::pair<std::string, std::string>> Blocks(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t start = text.compare(0, 5, "data_") == 0 ? 0 : text.find("\ndata_");
  while (start != std::string::npos) {
    if (text[start] == '\n') ++start;
    const size_t next = text.find("\ndata_", start);
    const std::string block = text.substr(start, next == std::string::npos ? std::string::npos : next + 1 - start);
    out.emplace_back(block.substr(5, block.find_first_of(" \t\r\n") - 5), block);
    start = next;
  }
  return out;
}

std::string Slurp(const char* path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::map<unsigned, unsigned> Elements(const KxMolBase& mol) {
  std::map<unsigned, unsigned> out;
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) ++out[(*it)->GetAtomicNum()];
  return out;
}

// Each atom's fractional coordinates, by atom name.
std::map<std::string, std::vector<double>> Fractions(const KxMolBase& mol) {
  const KxUnitCellInfo cell(mol);
  std::vector<std::string> names;
  std::vector<double> cart, frac;
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    double p[3];
    mol.GetAtomCoords(*it, p);
    names.push_back((*it)->GetName());
    cart.insert(cart.end(), p, p + 3);
  }
  std::map<std::string, std::vector<double>> out;
  if (!cell.CartesianToFractional(cart, frac)) return out;
  for (size_t i = 0; i < names.size(); ++i) out[names[i]] = {frac[3 * i], frac[3 * i + 1], frac[3 * i + 2]};
  return out;
}

std::string Unquoted(std::string s) {
  if (s.size() >= 2 && s.front() == '\'' && s.back() == '\'') s = s.substr(1, s.size() - 2);
  for (char& c : s)
    if (c == ' ') c = '_';
  return s;
}

// Our molecule of a block against the peers' reading of the same block. Sites the reader drops
// (occupancy up to 0.55) are the only ones the peers have beyond ours; the atoms we keep lie
// where gemmi's sites are, up to whole lattice vectors.
void ExpectSameEntry(const KxMolBase& mol, const PeerBlock& peer, const std::string& what) {
  const KxUnitCellInfo cell(mol);
  ASSERT_TRUE(cell.valid) << what;
  for (int i = 0; i < 6; ++i)
    EXPECT_NEAR(i < 3 ? cell.cellParameters[i] : cell.cellParameters[i] * 180 / kPi, peer.cell[i], 1e-5) << what;
  EXPECT_EQ(Unquoted(cell.hermannMauguin), peer.spaceGroup) << what;
  const auto ours = Fractions(mol);
  std::set<std::string> matched;
  for (const PeerSite& s : peer.sites) {
    auto it = ours.find(s.label);
    if (it == ours.end()) {
      EXPECT_LE(s.occupancy, 0.55) << what << " " << s.label;
      continue;
    }
    matched.insert(s.label);
    for (int k = 0; k < 3; ++k) {
      const double shift = it->second[k] - s.frac[k];
      EXPECT_NEAR(shift, std::round(shift), 1e-5) << what << " " << s.label;
    }
  }
  EXPECT_EQ(matched.size(), ours.size()) << what;
}

TEST(SmallCifPeers, HashizumeBlocksAgainstPybelAndGemmi) {
  const std::string text = Slurp(kHashizume);
  const auto blocks = Blocks(text);
  const std::vector<PeerBlock> peers = Peers(kHashizume);
  ASSERT_EQ(blocks.size(), 21u);
  ASSERT_EQ(peers.size(), 21u);
  // The side chain of the 368 to 374 K blocks is disordered over two sites, one of occupancy
  // 0.874(6) and one of 0.126(6): pybel keeps both (47 atoms, their overlapping bonds), the
  // default flavour keeps the major one, the acylurea of all the other blocks.
  const std::set<std::string> disordered = {"ethyl368K", "ethyl370K", "ethyl372K", "ethyl374K"};
  kxmolistream in;
  ASSERT_TRUE(in.open(kHashizume));
  std::string written;
  for (size_t b = 0; b < blocks.size(); ++b) {
    const auto& [name, block] = blocks[b];
    const PeerBlock& peer = peers[b];
    ASSERT_EQ(peer.name, name);
    KxDefaultMol mol;
    testing::internal::CaptureStderr();
    const bool ok = KxReadSmallMoleculeCIF(in, mol, name, block, kDefaultFlavor);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ok) << name << err;
    EXPECT_EQ(err, "") << name;
    if (name == "global") {
      EXPECT_EQ(mol.NumAtoms(), 0u);
      EXPECT_TRUE(peer.sites.empty());
      continue;
    }
    EXPECT_STREQ(mol.GetTitle(), name.c_str());
    ExpectSameEntry(mol, peer, name);
    const bool propyl = name.compare(0, 6, "propyl") == 0;
    const std::map<unsigned, unsigned> formula =
        propyl ? std::map<unsigned, unsigned>{{1, 20}, {6, 10}, {7, 2}, {8, 2}}
               : std::map<unsigned, unsigned>{{1, 18}, {6, 9}, {7, 2}, {8, 2}};
    EXPECT_EQ(Elements(mol), formula) << name;
    EXPECT_EQ(mol.NumBonds(), mol.NumAtoms() - 1) << name;  // one molecule, no rings
    if (disordered.count(name)) {
      EXPECT_EQ(peer.atoms, 47u) << name;
      EXPECT_NE(peer.bonds, mol.NumBonds()) << name;
      std::map<unsigned, unsigned> minor = peer.elements;
      for (const auto& [z, n] : formula) minor[z] -= n;
      EXPECT_EQ(minor, (std::map<unsigned, unsigned>{{1, 11}, {6, 5}, {7, 0}, {8, 0}})) << name;
    } else {
      EXPECT_EQ(Elements(mol), peer.elements) << name;
      EXPECT_EQ(mol.NumBonds(), peer.bonds) << name;
    }

    // Written and read again: the same entry and atoms.
    kxmolostream out;
    out.SetFormat(KxFormat::CIF);
    ASSERT_TRUE(out.openstring());
    ASSERT_TRUE(KxWriteSmallMoleculeCIFFile(out, mol, 0)) << name;
    const std::string again = out.GetString();
    written += again;
    KxDefaultMol back;
    ASSERT_TRUE(KxReadSmallMoleculeCIF(in, back, name, again, kDefaultFlavor)) << again;
    const KxUnitCellInfo a(mol), c(back);
    EXPECT_EQ(c.name, a.name);
    EXPECT_EQ(c.cellSetting, a.cellSetting);
    EXPECT_EQ(c.hermannMauguin, a.hermannMauguin);
    EXPECT_EQ(c.hall, a.hall);
    EXPECT_EQ(c.spaceGroupNumber, a.spaceGroupNumber);
    EXPECT_EQ(c.symmetryOperators, a.symmetryOperators);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(c.cellParameters[i], a.cellParameters[i], 1e-4) << name;
    const auto before = Fractions(mol), after = Fractions(back);
    ASSERT_EQ(after.size(), before.size()) << name;
    for (const auto& [label, f] : before)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(after.at(label)[k], f[k], 1e-5) << name << " " << label;
    EXPECT_EQ(Elements(back), Elements(mol)) << name;
    EXPECT_EQ(back.NumBonds(), mol.NumBonds()) << name;
  }

  // The peers read our blocks with the same atoms and cell.
  const std::string path = testing::TempDir() + "kx_hashizume_written_" + std::to_string(getpid()) + ".cif";
  std::ofstream(path) << written;
  const std::vector<PeerBlock> reread = Peers(path);
  ASSERT_EQ(reread.size(), 20u);
  for (size_t b = 0; b < reread.size(); ++b) {
    const auto& [name, block] = blocks[b + 1];
    KxDefaultMol mol;
    ASSERT_TRUE(KxReadSmallMoleculeCIF(in, mol, name, block, kDefaultFlavor));
    EXPECT_EQ(reread[b].name, name);
    EXPECT_EQ(reread[b].atoms, mol.NumAtoms()) << name;
    EXPECT_EQ(reread[b].elements, Elements(mol)) << name;
    ExpectSameEntry(mol, reread[b], name + " written");
    EXPECT_EQ(reread[b].sites.size(), mol.NumAtoms()) << name;
  }
  std::remove(path.c_str());
}

}  // namespace small_cif_peers_test
}  // namespace KxChem

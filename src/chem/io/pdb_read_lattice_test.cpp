// Reading large structures with the default flavour: a lattice of translated copies of a real
// entry must perceive, copy by copy, what the entry alone perceives (the copies are too far
// apart to touch), and the perceived results stay what they were. Real entries read by the
// reader alone, with their HELIX, SHEET, LINK, CONECT and ANISOU records, stay what they were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/model_test_util.h"
#include "chem/model/anisou.h"
#include "chem/model/mol_factory.h"
#include "chem/perception/residue_atom.h"
#include "platform/file_stream.h"
#include "platform/gzip_stream.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace pdb_read_lattice_test {

using KxSystem::KxIter;

const char* const kPDBDir = "/usr/share/doc/python-biopython-doc/Tests/PDB/";
constexpr unsigned kDefaultFlavor = 0x7F16;

std::string ReadGz(const std::string& path) {
  KxPlatform::kxifstream file;
  if (!file.open(path.c_str())) return std::string();
  KxPlatform::kxigzstream gz(&file, false);
  std::string text, line;
  while (gz.getline(line)) text += line + "\n";
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return out;
}

bool IsAtomLine(const std::string& line) {
  return line.compare(0, 4, "ATOM") == 0 || line.compare(0, 6, "HETATM") == 0;
}

// The ATOM, HETATM and TER records of an entry, copied once per offset: coordinates shifted,
// each copy's chains renamed so that no residue of one copy equals a residue of another, and
// serials running on.
std::string Lattice(const std::string& text, const std::vector<double>& offsets) {
  static const char ids[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::vector<std::string> lines = Lines(text);
  std::string chains;
  for (const std::string& line : lines)
    if (IsAtomLine(line) && line.size() > 21 && chains.find(line[21]) == std::string::npos) chains += line[21];
  std::string out;
  unsigned serial = 0;
  for (size_t copy = 0; copy * 3 < offsets.size(); ++copy) {
    for (std::string line : lines) {
      const bool atom = IsAtomLine(line);
      if (!atom && line.compare(0, 3, "TER") != 0) continue;
      if (atom && line.size() >= 54) {
        char field[16];
        std::snprintf(field, sizeof field, "%5u", ++serial);
        line.replace(6, 5, field);
        line[21] = ids[(copy * chains.size() + chains.find(line[21])) % 62];
        for (int axis = 0; axis < 3; ++axis) {
          const double v = std::stod(line.substr(30 + 8 * axis, 8)) + offsets[copy * 3 + axis];
          std::snprintf(field, sizeof field, "%8.3f", v);
          line.replace(30 + 8 * axis, 8, field);
        }
      }
      out += line + "\n";
    }
  }
  return out + "END\n";
}

std::unique_ptr<KxMolBase> ReadText(const std::string& text) {
  kxmolistream in;
  EXPECT_TRUE(in.SetFormat(KxFormat::PDB));
  EXPECT_TRUE(in.SetFlavor(KxFormat::PDB, kDefaultFlavor));
  EXPECT_TRUE(in.openstring(text));
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  EXPECT_TRUE(KxReadMolecule(in, *mol));
  return mol;
}

// What perception decides about an atom that does not depend on where its copy lies: without
// chain id, serial, fragment, coordinates, secondary-structure serial, and the formal charge,
// which a tie between equivalent atoms (the two NH of arginine) may place on either.
std::string AtomFacts(const KxAtomBase& a) {
  const KxResidue& r = KxAtomGetResidue(a);
  const uint32_t ss = r.GetSecondaryStructure();
  char buf[160];
  std::snprintf(buf, sizeof buf, "%u %s %s %d%c%c implicit %u aromatic %d hyb %u degree %u ss %u/%u",
                a.GetAtomicNum(), a.GetName(), r.GetName().c_str(), r.GetResidueNumber(), r.GetInsertCode(),
                r.GetAlternateLocation(), a.GetImplicitHCount(), int(a.IsAromatic()), a.GetHyb(), a.GetDegree(),
                ss & 0xFFu, ss >> 24);
  return buf;
}

// 64-bit FNV-1a over every atom and bond field that the read decides, in the molecule's order.
uint64_t Fingerprint(const KxMolBase& mol) {
  uint64_t h = 1469598103934665603ull;
  auto add = [&h](const std::string& s) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  };
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxResidue& r = KxAtomGetResidue(**it);
    float xyz[3] = {0, 0, 0};
    mol.GetAtomCoords(*it, xyz);
    char buf[200];
    std::snprintf(buf, sizeof buf, "%u|%s|%d|%s|%d|%d|%d|%08x|%.3f %.3f %.3f;", (*it)->GetIdx(),
                  AtomFacts(**it).c_str(), (*it)->GetFormalCharge(),
                  r.GetChainID().c_str(), r.GetSerialNumber(), r.GetFragmentNumber(), r.GetModelNumber(),
                  r.GetSecondaryStructure(), xyz[0], xyz[1], xyz[2]);
    add(buf);
  }
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%u-%u:%u%d;", it->GetBgn()->GetIdx(), it->GetEnd()->GetIdx(), it->GetOrder(),
                  int(it->IsAromatic()));
    add(buf);
  }
  return h;
}

// Bonds as unordered pairs of positions in atom order, with their aromatic flag. Which bond of
// a tie (the two C-N of the arginine head, the Kekule form of a ring) gets order 2 follows the
// order in which the bonds were made, and so the cells of the spatial search; so orders are
// compared as the number of double bonds of each residue.
std::set<std::string> BondSet(const KxMolBase& mol, const std::vector<KxAtomBase*>& atoms, size_t first,
                              size_t count) {
  std::vector<unsigned> pos(mol.GetMaxAtomIdx() + 1, ~0u);
  for (size_t i = 0; i < atoms.size(); ++i) pos[atoms[i]->GetIdx()] = unsigned(i);
  std::set<std::string> out;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    unsigned b = pos[it->GetBgn()->GetIdx()], e = pos[it->GetEnd()->GetIdx()];
    if (b < first || b >= first + count) continue;
    if (b > e) std::swap(b, e);
    out.insert(std::to_string(b - first) + "-" + std::to_string(e - first) + (it->IsAromatic() ? "a" : ""));
  }
  return out;
}

// Per residue, in atom order: the sum of its formal charges and its number of double bonds
// (counted at the begin atom).
std::vector<std::pair<int, unsigned>> ResidueTotals(const std::vector<KxAtomBase*>& atoms, size_t first,
                                                   size_t count) {
  std::vector<std::pair<int, unsigned>> out;
  const KxResidue* last = nullptr;
  for (size_t i = first; i < first + count; ++i) {
    const KxResidue& r = KxAtomGetResidue(*atoms[i]);
    if (!last || !KxSameResidue(*last, r)) out.emplace_back(0, 0u);
    out.back().first += atoms[i]->GetFormalCharge();
    for (KxIter<KxBondBase> it(atoms[i]->GetBonds()); it; ++it)
      if (it->GetBgn() == atoms[i] && it->GetOrder() == 2) ++out.back().second;
    last = &r;
  }
  return out;
}

TEST(PDBReadLattice, CopiesPerceiveWhatTheEntryPerceives) {
  struct Case {
    const char* entry;
    unsigned copies;  // placed on a lattice 300 A apart
    size_t atoms;     // of the entry alone: gemmi's count less the sites of second alternate locations
    // Fingerprints of both reads, recorded when the spatial searches were rewritten for speed:
    // every field and order of the result is meant to stay as it is.
    uint64_t single, lattice;
  } cases[] = {
      {"2XHE", 15, 6315, 0x82f57706457995f3ull, 0x74f26f4d47a1e07full},
      {"7DDO", 4, 6461, 0x023c2195f24aa6adull, 0x7fb1f71f2c066ecaull},
      {"2BEG", 4, 1855, 0xde2b359c86a771f2ull, 0x8b9f9f299cc7a67cull},
  };
  for (const Case& c : cases) {
    const std::string text = ReadGz(std::string(kPDBDir) + c.entry + ".pdb.gz");
    ASSERT_FALSE(text.empty()) << c.entry;
    std::vector<double> offsets;
    for (unsigned i = 0; i < c.copies; ++i)
      for (unsigned axis : {i % 3, (i / 3) % 3, i / 9}) offsets.push_back(300.0 * axis);
    const std::vector<double> none = {0, 0, 0};
    std::unique_ptr<KxMolBase> single = ReadText(Lattice(text, none));
    std::unique_ptr<KxMolBase> lattice = ReadText(Lattice(text, offsets));
    const std::vector<KxAtomBase*> one = Atoms(*single), all = Atoms(*lattice);
    const size_t n = one.size();
    EXPECT_EQ(n, c.atoms) << c.entry;
    ASSERT_EQ(all.size(), n * c.copies) << c.entry;
    EXPECT_EQ(lattice->NumBonds(), single->NumBonds() * c.copies) << c.entry;
    const std::set<std::string> bonds = BondSet(*single, one, 0, n);
    const std::vector<std::pair<int, unsigned>> totals = ResidueTotals(one, 0, n);
    for (unsigned copy = 0; copy < c.copies; ++copy) {
      size_t differ = 0;
      for (size_t i = 0; i < n && differ < 5; ++i) {
        const std::string want = AtomFacts(*one[i]), got = AtomFacts(*all[copy * n + i]);
        if (want != got) {
          ++differ;
          ADD_FAILURE() << c.entry << " copy " << copy << " atom " << i << ": " << got << " instead of " << want;
        }
        float a[3], b[3];
        single->GetAtomCoords(one[i], a);
        lattice->GetAtomCoords(all[copy * n + i], b);
        for (int axis = 0; axis < 3; ++axis)
          EXPECT_NEAR(b[axis] - a[axis], offsets[copy * 3 + axis], 2e-3) << c.entry << " atom " << i;
      }
      EXPECT_EQ(BondSet(*lattice, all, copy * n, n), bonds) << c.entry << " copy " << copy;
      EXPECT_EQ(ResidueTotals(all, copy * n, n), totals) << c.entry << " copy " << copy;
    }
    EXPECT_EQ(Fingerprint(*single), c.single) << c.entry;
    EXPECT_EQ(Fingerprint(*lattice), c.lattice) << c.entry;
  }
}

TEST(PDBReadLattice, WholeEntriesPerceiveWhatTheyPerceived) {
  // Entries read whole, with their HELIX, SHEET, LINK and CONECT records, at the default
  // flavour: bonds with their orders, aromatic flags, charges and secondary structure, recorded
  // before the perception steps were rewritten for speed.
  struct Case {
    std::string path;
    uint64_t fingerprint;
  } cases[] = {
      {"/usr/lib/python3/dist-packages/pdbfixer/tests/data/4JSV.pdb", 0xca04bc608294e7efull},
      {std::string(kPDBDir) + "7DDO.pdb.gz", 0x39d80719fb75f3b4ull},
  };
  for (const Case& c : cases) {
    const std::string text = ReadGz(c.path);
    ASSERT_FALSE(text.empty()) << c.path;
    std::unique_ptr<KxMolBase> mol = ReadText(text);
    EXPECT_EQ(Fingerprint(*mol), c.fingerprint) << c.path << std::hex << " 0x" << Fingerprint(*mol);
  }
}

// 64-bit FNV-1a over every field the reader sets, of every molecule of the stream.
uint64_t RecordsFingerprint(const std::string& text, unsigned flavor) {
  uint64_t h = 1469598103934665603ull;
  auto add = [&h](const char* s) {
    for (; *s; ++s) h = (h ^ static_cast<unsigned char>(*s)) * 1099511628211ull;
  };
  kxmolistream in;
  EXPECT_TRUE(in.SetFormat(KxFormat::PDB));
  EXPECT_TRUE(in.SetFlavor(KxFormat::PDB, flavor));
  EXPECT_TRUE(in.openstring(text));
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  char buf[320];
  while (KxReadMolecule(in, *mol)) {
    std::snprintf(buf, sizeof buf, "%s|%u|%u;", mol->GetTitle(), mol->NumAtoms(), mol->NumBonds());
    add(buf);
    for (KxIter<KxAtomBase> it(mol->GetAtoms()); it; ++it) {
      const KxAtomBase& a = **it;
      const KxResidue& r = KxAtomGetResidue(a);
      float xyz[3] = {0, 0, 0};
      mol->GetAtomCoords(&a, xyz);
      int u[6] = {0, 0, 0, 0, 0, 0};
      KxGetAnisou(a, u[0], u[1], u[2], u[3], u[4], u[5]);
      std::snprintf(buf, sizeof buf,
                    "%u %u %u [%s] %d %.4f %.4f|%s %d%c%c [%s/%s] %d %d %d %08x %.3f %.3f %d|%.4f %.4f %.4f|%d %d %d "
                    "%d %d %d;",
                    a.GetIdx(), a.GetAtomicNum(), a.GetIsotope(), a.GetName(), a.GetFormalCharge(), a.GetPartialCharge(),
                    a.GetRadius(), r.GetName().c_str(), r.GetResidueNumber(), r.GetInsertCode(),
                    r.GetAlternateLocation(), r.GetChainID().c_str(), r.GetSubchainID().c_str(), r.GetSerialNumber(),
                    r.GetFragmentNumber(), r.GetModelNumber(), r.GetSecondaryStructure(), r.GetOccupancy(),
                    r.GetBFactor(), int(r.IsHetAtom()), xyz[0], xyz[1], xyz[2], u[0], u[1], u[2], u[3], u[4], u[5]);
      add(buf);
    }
    for (KxIter<KxBondBase> it(mol->GetBonds()); it; ++it) {
      std::snprintf(buf, sizeof buf, "%u-%u:%u;", it->GetBgn()->GetIdx(), it->GetEnd()->GetIdx(), it->GetOrder());
      add(buf);
    }
    mol->Clear();
  }
  return h;
}

TEST(PDBReadLattice, EntriesReadByTheReaderAloneStayAsTheyWere) {
  // Fingerprints recorded before the reader's record parsing, serial table and residue
  // indexes were rewritten for speed: every field and order of the result is meant to stay.
  struct Case {
    std::string path;
    unsigned flavor;
    uint64_t fingerprint;
  } cases[] = {
      {"/usr/lib/python3/dist-packages/pdbfixer/tests/data/4JSV.pdb", 0x16, 0x16ccaebf1b7582e6ull},
      {"/usr/lib/python3/dist-packages/pdbfixer/tests/data/4JSV.pdb", 0xFF, 0x1624de13dd2b74feull},
      {std::string(kPDBDir) + "1A8O.pdb.gz", 0x16, 0x7b02b341a627cf8cull},
      {std::string(kPDBDir) + "1LCD.pdb.gz", 0x16, 0xa13fe1d85baa0d9cull},
      {std::string(kPDBDir) + "1LCD.pdb.gz", 0x1B, 0xe65b2a953a2960d8ull},
      {std::string(kPDBDir) + "2XHE.pdb.gz", 0x16, 0xf762d52821662e84ull},
      {std::string(kPDBDir) + "2n0n_M1.pdb.gz", 0x16, 0xc16da8b8e61b3edull},
      {std::string(kPDBDir) + "7DDO.pdb.gz", 0x16, 0x327778b585ea45cdull},
      {std::string(kPDBDir) + "7DDO.pdb.gz", 0x9E, 0x83726aec8cadd1f6ull},
      {std::string(kPDBDir) + "2BEG.pdb.gz", 0x15, 0x30271b37417c9421ull},
      {std::string(kPDBDir) + "disordered.pdb", 0x1E, 0x57c299165fef1c90ull},
      {std::string(kPDBDir) + "occupancy.pdb", 0x76, 0x940bc5c515b7b043ull},
  };
  for (const Case& c : cases) {
    const std::string text = ReadGz(c.path);
    ASSERT_FALSE(text.empty()) << c.path;
    EXPECT_EQ(RecordsFingerprint(text, c.flavor), c.fingerprint)
        << c.path << " flavour " << c.flavor << std::hex << " 0x" << RecordsFingerprint(text, c.flavor);
  }
}

}  // namespace pdb_read_lattice_test
}  // namespace KxChem

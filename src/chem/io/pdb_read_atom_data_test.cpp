// What the reader leaves on each atom, as every accessor answers it: the atom's own fields, its
// generic data entry by entry (names, residue records, temperature factors), the selection
// columns, and the same through copies of the molecule. Recorded before the atoms' storage was
// made smaller: every answer is meant to stay as it was. Tilings of 4JSV, as the benchmarks
// make them, read copy for copy as the entry reads alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/mol_factory.h"
#include "chem/model/read_atom_fields.h"
#include "chem/perception/residue_atom.h"
#include "platform/file_stream.h"
#include "platform/gzip_stream.h"
#include "system/base_data.h"
#include "system/iter_handle.h"
#include "system/tag_registry.h"

namespace KxChem {
namespace pdb_read_atom_data_test {

using KxSystem::KxBaseData;
using KxSystem::KxIter;

const char* const kPDBDir = "/usr/share/doc/python-biopython-doc/Tests/PDB/";
const char* const k4JSV = "/usr/lib/python3/dist-packages/pdbfixer/tests/data/4JSV.pdb";

// Plain and .gz paths alike go through the gzip stream. A path that does not open gives an empty
// string, which the tests assert against, so a machine without these data files fails the tests
// and does not skip them.
std::string ReadFile(const std::string& path) {
  KxPlatform::kxifstream file;
  if (!file.open(path.c_str())) return std::string();
  KxPlatform::kxigzstream gz(&file, false);
  std::string text, line;
  while (gz.getline(line)) text += line + "\n";
  return text;
}

// Running hash by xor and then multiply over the bytes added. It marks no borders between strings:
// adding "ab" and "c" gives what "a" and "bc" give, so callers put separators such as ';' or
// brackets into the text.
class Hash {
 public:
  void Add(const std::string& s) {
    // Through unsigned char, a byte such as 0xb0 enters as 0xb0 on every platform; a signed char
    // would be sign-extended and set the upper bits too.
    for (unsigned char c : s) m_h = (m_h ^ c) * 1099511628211ull;
  }
  uint64_t Get() const { return m_h; }

 private:
  // The recorded fingerprints depend on this start value and on the multiplier; changing either
  // means recording them all again.
  uint64_t m_h = 1469598103934665603ull;
};

// Occupancy and B factor are written to four decimals, so a smaller change does not alter a
// fingerprint. The brackets keep an empty string apart from a blank one.
std::string ResidueText(const KxResidue& r) {
  char buf[200];
  // snprintf stops at the buffer's size, so a field added here needs a larger buf, or the last
  // fields drop out of the comparison.
  std::snprintf(buf, sizeof buf, "[%s] %.4f %.4f %d %d %d %d %08x %c %c %d %d [%s] [%s] [%s]", r.GetName().c_str(),
                r.GetOccupancy(), r.GetBFactor(), r.GetResidueNumber(), r.GetSerialNumber(), r.GetModelNumber(),
                r.GetFragmentNumber(), r.GetSecondaryStructure(), r.GetAlternateLocation(), r.GetInsertCode(),
                int(r.IsHetAtom()), r.GetLabelSeqNumber(), r.GetSubchainID().c_str(), r.GetChainID().c_str(),
                r.GetEntityID().c_str());
  return buf;
}

// Every entry in its order: tag name, type id, size and the value of the types the reader gives.
std::string DataText(const KxSystem::KxBase& object) {
  std::string out;
  for (KxIter<KxBaseData> it(object.GetDataIter()); it; ++it) {
    KxBaseData* entry = *it;
    char buf[96];
    std::snprintf(buf, sizeof buf, "{%s %016llx %u ", KxSystem::KxGetTagName(entry->GetTag()),
                  static_cast<unsigned long long>(entry->GetType()), entry->GetSize());
    out += buf;
    // The value types are tried in turn, and a null pointer passes the entry on to the next. An
    // entry of another type still counts through its tag, type id and size.
    if (const std::string* text = KxSystem::KxDataValue<std::string>(entry, false)) {
      out += "'" + *text + "'";
    } else if (const KxResidue* residue = KxSystem::KxDataValue<KxResidue>(entry, false)) {
      out += ResidueText(*residue);
    } else if (int* const* array = KxSystem::KxDataValue<int*>(entry, false)) {
      // The entry's size serves as the number of ints, and the stored value is the pointer to
      // them, hence the double indirection.
      for (unsigned k = 0; k < entry->GetSize(); ++k) out += std::to_string((*array)[k]) + " ";
    }
    out += "}";
  }
  return out;
}

// Every getter of the atom interface that a read decides, the residue lookups, and the data.
std::string AtomText(const KxAtomBase& a) {
  char buf[256];
  // The HasData calls ask by tag, while DataText walks the entries, so both ways to the generic
  // data enter the text.
  std::snprintf(buf, sizeof buf, "%u %u %u %u %u %d %.4f %.4f %u %u %u %d '%s' %d %d %d %u %u %d %d %d %d|",
                a.GetIdx(), a.GetMapIdx(), a.GetAtomicNum(), a.GetIsotope(), a.GetSymmetryClass(), a.GetFormalCharge(),
                a.GetPartialCharge(), a.GetRadius(), a.GetHyb(), a.GetImplicitHCount(), a.GetDegree(), a.GetIntType(),
                a.GetType(), int(a.IsAromatic()), int(a.IsInRing()), int(a.IsChiral()), a.GetValence(),
                a.GetExplicitValence(), int(KxHasResidue(a)), int(a.HasData(45)), int(a.HasData(35)),
                int(a.HasData(67)));
  // The name, residue and data are joined as strings, outside buf, so their length is not bound by
  // its 256 bytes.
  return std::string(buf) + "[" + a.GetName() + "] " + ResidueText(KxAtomGetResidue(a)) + " " + DataText(a) + ";";
}

// Hashes the molecule's own data, then atoms and bonds in iteration order, so a mere reordering
// changes the result. Bonds enter as the indices of their two atoms and the order; begin and end
// are not sorted, so a bond turned round counts as a difference.
uint64_t MolFingerprint(const KxMolBase& mol) {
  Hash h;
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s|%u|%u|%u|%u;", mol.GetTitle(), mol.NumAtoms(), mol.NumBonds(), mol.GetMaxAtomIdx(),
                mol.GetDimension());
  h.Add(buf);
  h.Add(DataText(mol));
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    // Zeros keep the text the same from run to run should the call leave the coordinates unset.
    float xyz[3] = {0, 0, 0};
    mol.GetAtomCoords(*it, xyz);
    std::snprintf(buf, sizeof buf, "%.3f %.3f %.3f ", xyz[0], xyz[1], xyz[2]);
    h.Add(buf + AtomText(**it));
  }
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    std::snprintf(buf, sizeof buf, "%u-%u:%u;", it->GetBgn()->GetIdx(), it->GetEnd()->GetIdx(), it->GetOrder());
    h.Add(buf);
  }
  return h.Get();
}

// Reads molecules until a read fails. The checks are EXPECT because gtest's ASSERT macros return
// without a value and cannot stand in a function that returns a vector.
std::vector<std::unique_ptr<KxMolBase>> ReadAll(const std::string& text, unsigned flavor) {
  kxmolistream in;
  EXPECT_TRUE(in.SetFormat(KxFormat::PDB));
  EXPECT_TRUE(in.SetFlavor(KxFormat::PDB, flavor));
  EXPECT_TRUE(in.openstring(text));
  std::vector<std::unique_ptr<KxMolBase>> mols;
  for (;;) {
    // Each read gets a molecule of its own, so those kept stay independent; the one whose read
    // fails is freed on leaving the loop.
    std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
    if (!KxReadMolecule(in, *mol)) break;
    mols.push_back(std::move(mol));
  }
  return mols;
}

// The selection columns the read kept agree with what the atoms answer.
void ExpectColumnsAgree(KxMolBase& mol, const std::string& label) {
  std::vector<KxAtomBase*> atoms;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) atoms.push_back(*it);
  // Taking removes the columns, so a second call for the same molecule would fail at the next
  // line. An ASSERT here leaves only this function, and the calling test goes on.
  std::shared_ptr<const KxAtomFieldColumns> c = KxTakeReadAtomFields(mol);
  ASSERT_TRUE(c) << label;
  ASSERT_EQ(c->order.size(), atoms.size()) << label;
  // The columns are indexed by atom index, not by position; order[k] gives the index of the k-th
  // atom in iteration order.
  EXPECT_EQ(c->size, mol.GetMaxAtomIdx()) << label;
  // At most five differing atoms are reported for a molecule, so that one systematic change does
  // not flood the log.
  size_t differ = 0;
  for (size_t k = 0; k < atoms.size() && differ < 5; ++k) {
    const KxAtomBase& a = *atoms[k];
    const unsigned i = c->order[k];
    const KxResidue& r = KxAtomGetResidue(a);
    std::string name = a.GetName();
    // The columns hold names without outer blanks: " CA " is compared as "CA". For a name all
    // blank the first erase empties it, and the second, with npos + 1 wrapping to 0, erases
    // nothing more.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    const std::string& chain = r.GetChainID();
    // The index is compared first, so a wrong one ends the test before it is used in the columns.
    // Names and residue names are ids into tables of strings; the chain column holds one
    // character, a blank for an empty chain id.
    const bool same = i == a.GetIdx() && c->atomicNum[i] == a.GetAtomicNum() && c->names[c->nameId[i]] == name &&
                      c->resNames[c->resnId[i]] == r.GetName() && c->resi[i] == r.GetResidueNumber() &&
                      c->serial[i] == r.GetSerialNumber() && c->fragment[i] == uint32_t(r.GetFragmentNumber()) &&
                      c->bFactor[i] == r.GetBFactor() && c->chain[i] == (chain.empty() ? ' ' : chain[0]) &&
                      c->alt[i] == r.GetAlternateLocation() && c->insertCode[i] == r.GetInsertCode();
    if (!same) {
      ++differ;
      ADD_FAILURE() << label << ": the columns of atom " << k << " differ from " << AtomText(a);
    }
  }
}

TEST(PDBReadAtomData, EveryAccessorAnswersAsItDid) {
  struct Case {
    std::string path;
    unsigned flavor;
    uint64_t fingerprint;
  } cases[] = {
      {k4JSV, 0x16, 0xcbdfa9c2fe431a2eull},
      {k4JSV, 0xFF, 0x57727a47ff4164ebull},
      {k4JSV, 0x7F16, 0x6447e5330b15ad44ull},
      {std::string(kPDBDir) + "1A8O.pdb.gz", 0x16, 0x72387e322200dfebull},
      {std::string(kPDBDir) + "1LCD.pdb.gz", 0x1B, 0xa4255f66d4cee5abull},
      {std::string(kPDBDir) + "2XHE.pdb.gz", 0x16, 0xc03db4afca12b868ull},
      {std::string(kPDBDir) + "2n0n_M1.pdb.gz", 0x16, 0xe56b8787fc451006ull},
      {std::string(kPDBDir) + "7DDO.pdb.gz", 0x9E, 0xe78e70778a13bd26ull},
      {std::string(kPDBDir) + "2BEG.pdb.gz", 0x15, 0x3c2b6b6a8ec697d1ull},
      {std::string(kPDBDir) + "disordered.pdb", 0x1E, 0x809d86e2b41e36fcull},
      {std::string(kPDBDir) + "occupancy.pdb", 0x76, 0x0892fbfda364fde6ull},
  };
  for (const Case& c : cases) {
    const std::string text = ReadFile(c.path);
    ASSERT_FALSE(text.empty()) << c.path;
    std::vector<std::unique_ptr<KxMolBase>> mols = ReadAll(text, c.flavor);
    ASSERT_FALSE(mols.empty()) << c.path;
    Hash all;
    // One text per molecule goes into the hash, so the number and order of the molecules count as
    // well as their contents.
    for (const std::unique_ptr<KxMolBase>& mol : mols) all.Add(std::to_string(MolFingerprint(*mol)) + ";");
    // A mismatch prints the flavour and the new fingerprint in hexadecimal, in the form the table
    // above uses; label below gives the flavour in decimal, 22 for 0x16.
    EXPECT_EQ(all.Get(), c.fingerprint) << c.path << " flavour " << std::hex << c.flavor << " 0x" << all.Get();
    const std::string label = c.path + " flavour " + std::to_string(c.flavor);
    // Copies through each copy path answer as the molecule read.
    for (const std::unique_ptr<KxMolBase>& mol : mols) {
      // Taken before the copies are made, as the value both copy paths must reproduce.
      const uint64_t read = MolFingerprint(*mol);
      std::unique_ptr<KxMolBase> copy(mol->CreateMolCopy());
      EXPECT_EQ(MolFingerprint(*copy), read) << label;
      std::unique_ptr<KxMolBase> assigned(KxCreateMol(1));
      ASSERT_TRUE(assigned->Copy(*mol)) << label;
      EXPECT_EQ(MolFingerprint(*assigned), read) << label;
      // Reads that keep the columns of the selection layer keep them in agreement (taking them
      // removes them from the molecule).
      if (KxHasReadAtomFields(*mol)) ExpectColumnsAgree(*mol, label);
    }
  }
}

// The tiling of bench/kxselect_vs_mdanalysis.py: each copy's ATOM and HETATM records with chain
// ids of its own (a round of 62 ids adds 3000 to the residue numbers), shifted by 200 A on a
// 4 x 4 grid of layers, serials running on modulo 100000; no TER records.
std::string Tiling(const std::string& text, unsigned copies) {
  static const char ids[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::vector<std::string> records;
  std::string chains;
  for (size_t pos = 0; pos < text.size();) {
    // The text must end in a newline, as ReadFile leaves it: without one, end would be npos and
    // pos would wrap to 0.
    size_t end = text.find('\n', pos);
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.compare(0, 6, "ATOM  ") != 0 && line.compare(0, 6, "HETATM") != 0) continue;
    if (chains.find(line[21]) == std::string::npos) chains += line[21];
    records.push_back(line);
  }
  // Sorted, so a chain's place follows its letter and not the order in which the entry lists its
  // chains.
  std::sort(chains.begin(), chains.end());
  std::string out;
  unsigned atoms = 0;
  for (unsigned copy = 0; copy < copies; ++copy) {
    // Copy 5 lies at (200, 200, 0), and copy 16 opens the second layer at (0, 0, 200).
    const double shift[3] = {200.0 * (copy % 4), 200.0 * (copy / 4 % 4), 200.0 * (copy / 16)};
    for (const std::string& line : records) {
      // Chains are numbered through all copies. With four chains in the entry, the first chain of
      // copy 16 is number 64: id C, and 3000 added to its residue numbers.
      const unsigned chain = copy * unsigned(chains.size()) + unsigned(chains.find(line[21]));
      const int resi = std::stoi(line.substr(22, 4)) + 3000 * int(chain / 62);
      char head[32], xyz[32];
      // The serial is kept to five columns: atom 99999 is followed by 0, then 1.
      std::snprintf(head, sizeof head, "%5u", ++atoms % 100000);
      // Columns 7 to 11 take the serial and column 22 the chain id. The serial is copied out here,
      // before head is used again for the residue number.
      std::string tiled = line.substr(0, 6) + head + line.substr(11, 10) + ids[chain % 62];
      // Four columns hold up to 9999; a larger sum would widen the field and push every later
      // column to the right.
      std::snprintf(head, sizeof head, "%4d", resi);
      tiled += head + line.substr(26, 4);
      for (int k = 0; k < 3; ++k) {
        // The coordinates are columns 31 to 38, 39 to 46 and 47 to 54, so each record must reach
        // that far. They are written back in the same width, and the rest of the line follows
        // unchanged.
        std::snprintf(xyz, sizeof xyz, "%8.3f", std::stod(line.substr(30 + 8 * k, 8)) + shift[k]);
        tiled += xyz;
      }
      out += tiled + line.substr(54) + "\n";
    }
  }
  return out + "END\n";
}

// An atom as its copy in a tiling must repeat it: all but its chain, residue number, serial,
// fragment and coordinates.
std::string CopyText(const KxAtomBase& a) {
  const KxResidue& r = KxAtomGetResidue(a);
  char buf[200];
  // Subchain and chain ids differ from copy to copy, so only whether they are equal is kept.
  std::snprintf(buf, sizeof buf, "%u %u [%s] [%s] %c%c %.4f %.4f %d %d %08x %d |", a.GetAtomicNum(), a.GetIsotope(),
                a.GetName(), r.GetName().c_str(), r.GetInsertCode(), r.GetAlternateLocation(), r.GetOccupancy(),
                r.GetBFactor(), int(r.IsHetAtom()), r.GetModelNumber(), r.GetSecondaryStructure(),
                int(r.GetSubchainID() == r.GetChainID()));
  std::string data;
  // Only the tags are listed, since the values include the residue record with its chain and
  // serial.
  for (KxIter<KxBaseData> it(a.GetDataIter()); it; ++it) data += std::to_string(it->GetTag()) + " ";
  return buf + data;
}

TEST(PDBReadAtomData, TilingsOf4JSVReadCopyForCopyAsTheEntry) {
  const std::string text = ReadFile(k4JSV);
  ASSERT_FALSE(text.empty());
  // The case of one copy must come first, because its atoms fill entry, the reference for the
  // larger tilings. Seventeen copies are the fewest that reach a second layer.
  struct Case {
    unsigned copies;
    uint64_t fingerprint;
  } cases[] = {{1, 0x3ecbad64fc951e1cull}, {4, 0xbddd1e911666f434ull}, {17, 0xab078f5691172d6aull}};
  std::vector<std::string> entry;
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<KxMolBase>> mols = ReadAll(Tiling(text, c.copies), 0x16);
    ASSERT_EQ(mols.size(), 1u) << c.copies;
    KxMolBase& mol = *mols[0];
    std::vector<KxAtomBase*> atoms;
    for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) atoms.push_back(*it);
    if (entry.empty())
      for (const KxAtomBase* a : atoms) entry.push_back(CopyText(*a));
    // This makes k % n and k / n below the atom of the entry and the number of the copy, as Tiling
    // writes whole copies one after another.
    ASSERT_EQ(atoms.size(), entry.size() * c.copies);
    const size_t n = entry.size();
    size_t differ = 0;
    for (size_t k = 0; k < atoms.size() && differ < 5; ++k) {
      const KxAtomBase& a = *atoms[k];
      const KxResidue& r = KxAtomGetResidue(a);
      const unsigned copy = unsigned(k / n);
      const std::string got = CopyText(a);
      float xyz[3];
      mol.GetAtomCoords(&a, xyz);
      // Serials follow Tiling's count from 1, modulo 100000, so the atom at k = 99999 has serial
      // 0. Without TER records, every atom is expected in fragment 1.
      const bool same = got == entry[k % n] && r.GetSerialNumber() == int((k + 1) % 100000) &&
                        r.GetFragmentNumber() == 1 && a.GetIdx() == k;
      if (!same) {
        ++differ;
        ADD_FAILURE() << c.copies << " copies, atom " << k << " (copy " << copy << "): " << got << " instead of "
                      << entry[k % n];
      }
    }
    EXPECT_EQ(MolFingerprint(mol), c.fingerprint) << c.copies << " copies" << std::hex << " 0x" << MolFingerprint(mol);
    // Comes last because it takes the columns out of the molecule.
    ExpectColumnsAgree(mol, std::to_string(c.copies) + " copies");
  }
}

}  // namespace pdb_read_atom_data_test
}  // namespace KxChem

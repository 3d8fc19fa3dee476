/*
 * Checks the PDB writer by its text: small molecules are built from tables of atoms, written to a
 * string stream, split into lines and compared with the exact records expected. Most tests call
 * the writer directly with its flag bits, while the last two go through the write dispatch, one of
 * them reading the text back and comparing both molecules entry by entry. The renaming tests also
 * capture stderr, since messages are part of what they check, and they look at the molecule after
 * the write because renaming changes it in place.
 */
#include "chem/io/pdb_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/mol_stream.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/anisou.h"
#include "chem/model/bond_base.h"
#include "chem/model/model_test_util.h"
#include "chem/model/mol_factory.h"
#include "chem/perception/residue_atom.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"

namespace KxChem {
namespace pdb_writer_test {

using KxSystem::KxIter;

// One atom of a test molecule. Tests fill it by position in brace lists, so a new field belongs at
// the end, with a default. The fields from residue to fragment count only when name is set; the
// coordinates count either way.
struct AtomSpec {
  unsigned element;
  const char* name;  // null: no residue record
  const char* residue = "ALA";
  const char* chain = "A";
  int resnum = 1;
  int serial = 1;
  bool het = false;
  int model = 0;
  int fragment = 1;
  float x = 0, y = 0, z = 0;
};

// Adds the atoms in the order of the specs, which the tests rely on when they pick an atom by its
// index or compare lists in atom order.
std::unique_ptr<KxMolBase> Build(const std::vector<AtomSpec>& specs) {
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  mol->SetDimension(3);
  for (const AtomSpec& s : specs) {
    KxAtomBase* atom = mol->NewAtom(s.element);
    const float xyz[3] = {s.x, s.y, s.z};
    mol->SetAtomCoords(atom, xyz);
    // The coordinates are set before this point, so an atom without a residue record still has a
    // position. Such atoms exercise the writer's fallback fields, for example residue UNL with
    // number 1 and zero occupancy.
    if (!s.name) continue;
    atom->SetName(s.name);
    KxResidue r;
    r.SetName(s.residue);
    r.SetChainID(s.chain);
    r.SetResidueNumber(s.resnum);
    r.SetSerialNumber(s.serial);
    r.SetHetAtom(s.het);
    r.SetModelNumber(s.model);
    r.SetFragmentNumber(s.fragment);
    KxAtomSetResidue(*atom, r);
  }
  return mol;
}

// A closing newline adds no empty last line, and empty text gives an empty vector, which is how
// the failure tests see that nothing was written.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The writer called directly with the writer flags; ok receives its result.
std::vector<std::string> Write(KxMolBase& mol, unsigned flavor, bool* ok = nullptr) {
  kxmolostream out;
  // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so compile
  // only in functions returning void.
  EXPECT_TRUE(out.openstring());
  const bool written = KxWritePDBFile(out, mol, flavor);
  if (ok) *ok = written;
  return Lines(out.GetString());
}

// The prefix is compared in full, so record names shorter than six characters need their blanks,
// as in "ATOM  ". A line shorter than the prefix, such as "END", simply does not match.
std::vector<std::string> Records(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
  return out;
}

std::vector<std::string> ResidueNames(const KxMolBase& mol) {
  std::vector<std::string> names;
  for (KxAtomBase* a : Atoms(mol)) names.push_back(KxAtomGetResidue(*a).GetName());
  return names;
}

// Atoms with a residue record keep their own serial (7 and 8), while those without one draw from a
// separate counter (1, then 2). A TER takes the serial before it plus one, so 8 stands both on the
// first TER and on the iron atom. ANISOU is written although no flag asks for it.
TEST(PDBWriter, AtomRecordColumns) {
  auto mol = Build({{6, nullptr, "", "", 0, 0, false, 0, 0, 1, 2, 3},
                    {8, " OXT", "ALA", "A", 12, 7, false, 0, 1, -1.5f, 22.25f, -0.125f},
                    {26, "FE", "HEM", "B", 300, 8, true, 0, 2, 10, 20, 30},
                    {7, nullptr, "", "", 0, 0, false, 0, 0, 12345.678f, -12345.678f, 4}});
  std::vector<KxAtomBase*> atoms = Atoms(*mol);
  atoms[2]->SetFormalCharge(2);
  // A charge of 10 does not fit the one digit and sign of columns 79-80: the nitrogen line ends
  // with its element, whereas the iron's charge of 2 gives "2+".
  atoms[3]->SetFormalCharge(10);
  KxSetAnisou(*atoms[1], 1, -2, 3, 4444, 5, 6);
  const std::vector<std::string> lines = Write(*mol, 0x080);
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[0], "ATOM      1  C   UNL     1       1.000   2.000   3.000  0.00  0.00           C");
  EXPECT_EQ(lines[1], "ATOM      7  OXT ALA A  12      -1.500  22.250  -0.125  1.00 20.00           O");
  EXPECT_EQ(lines[2], "ANISOU    7  OXT ALA A  12        1     -2      3   4444      5      6       O");
  EXPECT_EQ(lines[3], "TER       8      ALA A  12 ");
  EXPECT_EQ(lines[4], "HETATM    8 FE   HEM B 300      10.000  20.000  30.000  1.00 20.00          FE2+");
  EXPECT_EQ(lines[5], "TER       9      HEM B 300 ");
  // The next atom without residue data takes the next counter value; clamped coordinates.
  EXPECT_EQ(lines[6], "ATOM      2  N   UNL     1    9999.999-999.999   4.000  0.00  0.00           N");
  EXPECT_EQ(lines[7], "MASTER        0    0    0    0    0    0    0    0    4    2    0    0");
  EXPECT_EQ(lines[8], "END");
}

TEST(PDBWriter, OverflowingFieldsKeepTheirColumns) {
  auto mol = Build({{6, " CA ", "GLY", "A", 12345, 123456, false, 0, 1, -12345.678f, 12345.678f, 1}});
  // AtomSpec has no B factor, so the residue record is taken from the atom, changed and set again.
  KxAtomSetResidue(*Atoms(*mol)[0], [&] {
    KxResidue r = KxAtomGetResidue(*Atoms(*mol)[0]);
    r.SetBFactor(1234.5f);
    return r;
  }());
  const std::vector<std::string> lines = Write(*mol, 0x040);
  // Serial and residue number run into the three blanks before column 31; the B factor runs
  // into column 67 and the element field starts at 68 all the same.
  EXPECT_EQ(lines[0], "ATOM  123456  CA  GLY A12345  -999.9999999.999   1.000  1.001234.50          C");
  // The six-digit serial 123457 and the blanks after it put the chain id in column 23, so 27
  // characters reach only the first four digits of 12345. What follows is left unchecked.
  EXPECT_EQ(lines[1].substr(0, 27), "TER   123457      GLY A1234");
}

// The four atoms have models 1, 0, 0, 2 and fragments 1, 1, 2, 2, so each step between neighbours
// changes just one of the two. Model 0 means no model: its atoms stand outside any MODEL and
// ENDMDL pair. The last fragment's TER comes before the closing ENDMDL.
TEST(PDBWriter, ModelsAndFragments) {
  auto mol = Build({{6, " C1 ", "LIG", "A", 1, 1, true, 1, 1},
                    {6, " C2 ", "LIG", "A", 1, 2, true, 0, 1},
                    {6, " C3 ", "LIG", "A", 2, 3, true, 0, 2},
                    {6, " C4 ", "LIG", "A", 3, 4, true, 2, 2}});
  const std::vector<std::string> lines = Write(*mol, 0);
  std::vector<std::string> heads;
  for (const std::string& l : lines) heads.push_back(l.substr(0, 6));
  // Model 1 then model 0: ENDMDL, no MODEL line; a fragment change: TER; model 2 at the end.
  const std::vector<std::string> expected = {"MODEL ", "HETATM", "ENDMDL", "HETATM", "TER   ", "HETATM",
                                             "MODEL ", "HETATM", "TER   ", "ENDMDL", "MASTER", "END"};
  EXPECT_EQ(heads, expected);
  EXPECT_EQ(lines[0], "MODEL        1");
  EXPECT_EQ(lines[6], "MODEL        2");
}

TEST(PDBWriter, ConectRecords) {
  struct Case {
    unsigned flavor;
    std::vector<std::string> conect;
    unsigned count;
  };
  // Atom 1 bonded to 2 (double), 4 (triple) and 3, 5, 6, 7; 2 and 3 are HETATM, the rest ATOM.
  auto mol = Build({{6, " C1 ", "LIG", "A", 1, 1, false},
                    {6, " C2 ", "LIG", "A", 1, 2, true},
                    {6, " C3 ", "LIG", "A", 1, 3, true},
                    {6, " C4 ", "LIG", "A", 1, 4, false},
                    {6, " C5 ", "LIG", "A", 1, 5, false},
                    {6, " C6 ", "LIG", "A", 1, 6, false},
                    {6, " C7 ", "LIG", "A", 1, 7, false}});
  std::vector<KxAtomBase*> a = Atoms(*mol);
  // Index 1 is the atom with serial 2 and index 3 the one with serial 4, which get the double and
  // the triple bond; the other four bonds are single.
  for (int i = 1; i < 7; ++i) mol->NewBond(a[0], a[i], i == 1 ? 2 : i == 3 ? 3 : 1);
  // A bond between the two HETATM atoms. Without 0x004 it is listed once, under serial 2, which is
  // why atom 2 adds a record and raises the count.
  mol->NewBond(a[1], a[2], 1);
  const std::vector<Case> cases = {
      // An entry's repeats are never split: the triple bond starts a line of its own.
      {0x002 | 0x100, {"CONECT    1    2    2    3", "CONECT    1    4    4    4", "CONECT    2    3"}, 2},
      {0x002 | 0x100 | 0x004,
       {"CONECT    1    2    2    3", "CONECT    1    4    4    4", "CONECT    2    1    1    3",
        "CONECT    3    1    2", "CONECT    4    1    1    1"},
       4},
      // Six partner fields: four on the first line, two on the next; one count per atom.
      {0x001, {"CONECT    1    2    3    4    5", "CONECT    1    6    7", "CONECT    2    3"}, 2},
      {0x003,
       {"CONECT    1    2    2    3", "CONECT    1    4    4    4    5", "CONECT    1    6    7", "CONECT    2    3"},
       2},
      {0x040, {}, 0},
  };
  // One molecule serves all flavours: its names are short enough to need no renaming, so a write
  // leaves nothing behind that could alter the next case.
  for (const Case& c : cases) {
    const std::vector<std::string> lines = Write(*mol, c.flavor);
    EXPECT_EQ(Records(lines, "CONECT"), c.conect) << std::hex << c.flavor;
    const std::vector<std::string> master = Records(lines, "MASTER");
    ASSERT_EQ(master.size(), 1u);
    // MASTER holds five-character fields from column 11 on, so offset 60 is the start of the
    // eleventh, the CONECT count. It counts atoms, not lines: flavour 0x001 gives three lines but
    // a count of 2, as atom 1 fills two of them.
    EXPECT_EQ(std::stoi(master[0].substr(60, 5)), int(c.count)) << std::hex << c.flavor;
  }
}

TEST(PDBWriter, HeaderAndClosing) {
  auto mol = Build({{6, " C1 ", "LIG", "A", 1, 1, true}});
  mol->SetTitle("My ligand");
  EXPECT_EQ(Write(*mol, 0)[0], "COMPND    My ligand");
  mol->SetTitle("");
  EXPECT_EQ(Write(*mol, 0)[0].substr(0, 6), "HETATM");

  mol->SetTitle("My ligand");
  KxAddPDBData(*mol, "REMARK", "   1 FIRST");
  KxAddPDBData(*mol, "HELIX ", "   1   1 LIG A    1  LIG A    1  1");
  KxAddPDBData(*mol, "SCALE1", "      1.000000  0.000000  0.000000        0.00000");
  // This pair must not reach the output. The writer counts its own MASTER, here 1 REMARK, 1 HELIX,
  // 1 SCALE, 1 atom, 2 TER (the fragment's and the closing one) and 1 SEQRES.
  KxAddPDBData(*mol, "MASTER", "      999");
  KxAddPDBData(*mol, "SEQRES", "   1 A    1  LIG");
  std::vector<std::string> lines = Write(*mol, 0x020);
  // Records from stored header pairs are filled with blanks to 80 columns, unlike COMPND made from
  // the title. The argument must not exceed 80 characters, or the unsigned subtraction wraps
  // round.
  auto padded = [](std::string s) { return s + std::string(80 - s.size(), ' '); };
  const std::vector<std::string> expected = {
      "COMPND    My ligand",
      padded("REMARK   1 FIRST"),
      padded("HELIX    1   1 LIG A    1  LIG A    1  1"),
      padded("SCALE1      1.000000  0.000000  0.000000        0.00000"),
      padded("SEQRES   1 A    1  LIG"),
      "HETATM    1  C1  LIG A   1       0.000   0.000   0.000  1.00 20.00 ",
      "TER       2      LIG A   1 ",
      "TER",
      "MASTER        1    0    0    1    0    0    0    1    1    2    0    1",
  };
  EXPECT_EQ(lines, expected);

  // With a stored HEADER pair the entry starts with that record instead of the COMPND made from
  // the title.
  auto headed = Build({{6, " C1 ", "LIG", "A", 1, 1, true}});
  headed->SetTitle("My ligand");
  KxAddPDBData(*headed, "HEADER", "    LIGAND");
  EXPECT_EQ(Write(*headed, 0)[0], "HEADER    LIGAND" + std::string(64, ' '));
}

TEST(PDBWriter, RenamingLongNames) {
  // The mapping messages are checked through stderr, so the level is changed for this test and set
  // to 4 at its end. Only EXPECT checks stand between, so a failed one does not skip the reset.
  KxSystem::KxSetErrorLevel(1);
  struct Case {
    std::vector<const char*> residues;
    std::vector<const char*> chains;
    std::vector<std::string> names;
    std::vector<std::string> chainsAfter;
    std::vector<std::string> debug;
  };
  // A long residue name gets its first three characters if they are free, else a blank and a
  // two-digit number. Names already short are reserved even when they come later: in the second
  // case " 01" is in use, so LIGAND becomes " 02". Long chain ids take the next free letter in
  // atom order, AB getting C and AA getting D, though the message for AA comes first.
  const std::vector<Case> cases = {
      {{"LIGAND", "LIGXYZ", "ALA"},
       {"A", "A", "B"},
       {"LIG", " 01", "ALA"},
       {"A", "A", "B"},
       {"Mapped residue name LIGAND to LIG to be PDB format compliant",
        "Mapped residue name LIGXYZ to  01 to be PDB format compliant"}},
      {{"LIGXYZ", "LIGAND", " 01"}, {"A", "A", "A"}, {"LIG", " 02", " 01"}, {"A", "A", "A"}, {}},
      {{"ALA", "ALA", "GLY", "GLY"},
       {"AB", "A", "AA", "B"},
       {"ALA", "ALA", "GLY", "GLY"},
       {"C", "A", "D", "B"},
       {"Mapped chain ID AA to D to be PDB format compliant", "Mapped chain ID AB to C to be PDB format compliant"}},
  };
  for (const Case& c : cases) {
    std::vector<AtomSpec> specs;
    for (size_t i = 0; i < c.residues.size(); ++i)
      specs.push_back({6, " C  ", c.residues[i], c.chains[i], int(i + 1), int(i + 1), true});
    auto mol = Build(specs);
    testing::internal::CaptureStderr();
    bool ok = false;
    Write(*mol, 0x200, &ok);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ok);
    EXPECT_EQ(ResidueNames(*mol), c.names);
    std::vector<std::string> chains;
    for (KxAtomBase* a : Atoms(*mol)) chains.push_back(KxAtomGetResidue(*a).GetChainID());
    EXPECT_EQ(chains, c.chainsAfter);
    // Each search starts where the last message was found, so the messages must appear in the
    // listed order. After a miss the position is npos and the remaining searches fail too.
    size_t at = 0;
    for (const std::string& d : c.debug) {
      at = err.find(d, at);
      EXPECT_NE(at, std::string::npos) << d << "\n" << err;
    }
  }
  KxSystem::KxSetErrorLevel(4);
}

TEST(PDBWriter, RenamingLimitsAndFailures) {
  struct Case {
    size_t residues;  // long names sharing their first three characters
    size_t chains;    // long chain ids
    const char* warning;
  };
  // The first two cases lie on either side of the limit for residue names: 100 names use "XYZ" and
  // " 01" to " 99", and one more has nothing left. Likewise 62 long chain ids each get a single
  // character, and the 63rd gets none.
  const std::vector<Case> cases = {
      {100, 0, nullptr},  // "XYZ", then the 99th numbered name
      {101, 0, "Could not write PDB file for molecule. Residue naming failure."},
      {0, 62, nullptr},
      {0, 63, "Could not write PDB file for molecule. Chain ID naming failure."},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names, chains;
    for (size_t i = 0; i < c.residues; ++i) names.push_back("XYZ" + std::to_string(i));
    for (size_t i = 0; i < c.chains; ++i) chains.push_back("C" + std::to_string(i));
    std::vector<AtomSpec> specs;
    // The specs keep only pointers into these strings, so both vectors are filled before the first
    // pointer is taken; growing them later could move the characters. They must also outlive the
    // Build call.
    for (const std::string& n : names) specs.push_back({6, " C  ", n.c_str(), "A"});
    for (const std::string& ch : chains) specs.push_back({6, " C  ", "ALA", ch.c_str()});
    auto mol = Build(specs);
    testing::internal::CaptureStderr();
    bool ok = false;
    const std::vector<std::string> lines = Write(*mol, 0x200, &ok);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ok, c.warning == nullptr);
    if (c.warning) {
      EXPECT_NE(err.find(c.warning), std::string::npos) << err;
      EXPECT_TRUE(lines.empty());
      // Nothing was renamed.
      size_t i = 0;
      // Atoms with long residue names were added before those with long chain ids, so an index
      // beyond the names, less their number, picks the chain id.
      for (KxAtomBase* a : Atoms(*mol)) {
        const KxResidue& r = KxAtomGetResidue(*a);
        if (i < names.size())
          EXPECT_EQ(r.GetName(), names[i]);
        else
          EXPECT_EQ(r.GetChainID(), chains[i - names.size()]);
        ++i;
      }
    } else if (c.residues) {
      EXPECT_EQ(KxAtomGetResidue(*Atoms(*mol).front()).GetName(), "XYZ");
      EXPECT_EQ(KxAtomGetResidue(*Atoms(*mol).back()).GetName(), " 99");
    } else {
      EXPECT_EQ(KxAtomGetResidue(*Atoms(*mol).back()).GetChainID(), "9");
    }
  }

  // Without 0x200 the first long name in atom order is named and nothing is written.
  auto mol = Build({{6, " C  ", "ALA", "AB"}, {6, " C  ", "LIGAND", "A"}});
  testing::internal::CaptureStderr();
  bool ok = true;
  const std::vector<std::string> lines = Write(*mol, 0x040, &ok);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(ok);
  EXPECT_TRUE(lines.empty());
  EXPECT_NE(err.find("Could not write PDB file for molecule with chain ID AB"), std::string::npos) << err;
}

// Everything the reader gives back of one atom, but the fragment number: the writer closes
// every fragment with TER, so fragments come back numbered in file order.
std::string AtomFingerprint(const KxMolBase& mol, const KxAtomBase& a) {
  const KxResidue& r = KxAtomGetResidue(a);
  float xyz[3];
  mol.GetAtomCoords(&a, xyz);
  const KxAnisou u = KxGetAnisou(a);
  // The stream prints floats with six significant digits, so two values that differ only beyond
  // those count as equal.
  std::ostringstream out;
  out << a.GetAtomicNum() << '|' << a.GetName() << '|' << xyz[0] << ',' << xyz[1] << ',' << xyz[2] << '|'
      << r.GetName() << '|' << r.GetChainID() << '|' << r.GetResidueNumber() << r.GetInsertCode() << '|'
      << r.GetAlternateLocation() << '|' << r.GetSerialNumber() << '|' << r.IsHetAtom() << '|' << r.GetOccupancy()
      << '|' << r.GetBFactor() << '|' << r.GetModelNumber() << '|' << r.GetSecondaryStructure() << '|' << u[0] << ','
      << u[1] << ',' << u[2] << ',' << u[3] << ',' << u[4] << ',' << u[5];
  return out.str();
}

std::vector<std::string> Fingerprints(const KxMolBase& mol) {
  std::vector<std::string> out;
  for (KxAtomBase* a : Atoms(mol)) out.push_back(AtomFingerprint(mol, *a));
  // Bonds by their ends' serials: CONECT records make bonds in another order than LINK records.
  std::vector<std::string> bonds;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    int a = KxAtomGetResidue(*(*it)->GetBgn()).GetSerialNumber(), b = KxAtomGetResidue(*(*it)->GetEnd()).GetSerialNumber();
    // A bond may come back with its ends exchanged, so the lower serial goes first. This
    // identifies bonds only as long as serials are unique within the molecule.
    if (a > b) std::swap(a, b);
    bonds.push_back("bond " + std::to_string(a) + "-" + std::to_string(b) + " " + std::to_string((*it)->GetOrder()));
  }
  std::sort(bonds.begin(), bonds.end());
  out.insert(out.end(), bonds.begin(), bonds.end());
  // MASTER is left out because the writer computes it afresh, so its counts need not agree with
  // those that were read.
  for (KxIter<KxSDDataPair> it(KxGetPDBDataPairs(mol)); it; ++it)
    if (it->name != "MASTER") out.push_back(it->name + it->value);
  out.push_back(mol.GetTitle());
  return out;
}

TEST(PDBWriter, ReadWriteReadGivesTheRead) {
  // Ligands with CONECT records, LINK records, two chains, waters after them; read without
  // perception, so that the bonds are those of CONECT and LINK records.
  kxmolistream in("/usr/share/doc/python-biopython-doc/Tests/PDB/7DDO.pdb.gz");
  ASSERT_TRUE(in.SetFlavor(KxFormat::PDB, 0x16));
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  ASSERT_TRUE(KxReadMolecule(in, *mol));
  // The default output flavour with CONECT records for every bond (0x001): the disulfide
  // bonds too, which the input gives by CONECT records between ATOM records.
  kxmolostream out;
  ASSERT_TRUE(out.SetFormat(KxFormat::PDB));
  // Of these bits, 0x345 lies within the writer's range: CONECT for every bond and from both ends,
  // element columns, and renaming. Bit 0x002 is not set, so no partner is repeated for a higher
  // bond order.
  ASSERT_TRUE(out.SetFlavor(KxFormat::PDB, 0x2745));
  ASSERT_TRUE(out.openstring());
  ASSERT_EQ(KxWriteMoleculeByFormat(out, *mol), 0u);
  const std::string text = out.GetString();
  kxmolistream back;
  ASSERT_TRUE(back.SetFormat(KxFormat::PDB));
  ASSERT_TRUE(back.SetFlavor(KxFormat::PDB, 0x16));
  ASSERT_TRUE(back.openstring(text));
  std::unique_ptr<KxMolBase> again(KxCreateMol(1)), extra(KxCreateMol(1));
  ASSERT_TRUE(KxReadMolecule(back, *again));
  // The text must hold exactly one entry, so a second read finds no molecule.
  EXPECT_FALSE(KxReadMolecule(back, *extra));
  // The dispatch put the written molecule in residue order: it is the molecule written.
  const std::vector<std::string> expected = Fingerprints(*mol), got = Fingerprints(*again);
  // Equal sizes make the index below valid for both lists. The loop stops at the first difference,
  // since one shifted entry would make all later ones differ.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << i;
  EXPECT_EQ(mol->NumAtoms(), 6461u);  // seven atoms of alternate location B left out
  // Makes sure the comparison above covered a fair number of bonds; two molecules without bonds
  // would agree as well.
  EXPECT_GT(mol->NumBonds(), 50u);
}

// Goes through the dispatch with no flavour set, for a molecule whose atoms were given neither
// names nor residue records. Either atom record type is accepted, so only their sum is checked.
TEST(PDBWriter, DispatchWritesFormat3) {
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  KxAtomBase* c = mol->NewAtom(6u);
  KxAtomBase* o = mol->NewAtom(8u);
  mol->NewBond(c, o, 2);
  mol->SetDimension(3);
  const float xyz[3] = {1.2f, 0, 0};
  mol->SetAtomCoords(o, xyz);
  mol->SetTitle("carbon monoxide");
  kxmolostream out;
  ASSERT_TRUE(out.SetFormat(KxFormat::PDB));
  ASSERT_TRUE(out.openstring());
  EXPECT_EQ(KxWriteMoleculeByFormat(out, *mol), 0u);
  const std::vector<std::string> lines = Lines(out.GetString());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "COMPND    carbon monoxide");
  EXPECT_EQ(lines.back(), "END");
  EXPECT_EQ(Records(lines, "HETATM").size() + Records(lines, "ATOM  ").size(), 2u);
}

}  // namespace pdb_writer_test
}  // namespace KxChem

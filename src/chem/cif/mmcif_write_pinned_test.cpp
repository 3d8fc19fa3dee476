// The macromolecular and component CIF writers give what they gave when every atom site was a
// value of gemmi's document: every molecule of every PDB and mmCIF entry the tests use (as read
// from the file, as gemmi writes 2XHE, and 16 copies of 2XHE side by side), each residue kind of
// three entries cut out as a component, and small molecules at the corners of the atom-site
// values (names that need quotes, alternate locations, insertion codes, charges, anisotropic
// factors on one atom or several, numbers at the edges of their formats), under no options,
// the options of output flavour 0x1 and all options, and as the stored data made anew, byte
// for byte and message for message. The fingerprints were recorded with the document writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gemmi/mmcif.hpp>
#include <gemmi/to_cif.hpp>
#include <gemmi/to_mmcif.hpp>

#include "chem/cif/cif_block_data.h"
#include "chem/cif/cif_options.h"
#include "chem/cif/cif_test_entries.h"
#include "chem/cif/cif_test_messages.h"
#include "chem/cif/mmcif_residues.h"
#include "chem/cif/mmcif_write.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/anisou.h"
#include "chem/model/default_mol.h"
#include "chem/model/mol_factory.h"
#include "chem/model/subset_mol.h"
#include "chem/perception/residue_atom.h"
#include "system/iter_handle.h"
#include "system/string_edit.h"

namespace KxChem {
namespace mmcif_write_pinned_test {

using cif_test_entries::FileText;
using cif_test_entries::Fingerprint;
using cif_test_entries::kEntryDir;
using KxSystem::KxIter;

// The options of output flavour 0x1, and every option.
const std::vector<KxCIFOption> kFlavorOptions = {kKxCIFPerceiveEntity, kKxCIFPerceiveChemComp, kKxCIFPerceiveCell,
                                                 kKxCIFPerceiveSymmetry, kKxCIFPerceiveStruct};
const std::vector<KxCIFOption> kAllOptions = {kKxCIFPerceiveEntity,   kKxCIFPerceiveChemComp, kKxCIFPerceiveCell,
                                              kKxCIFPerceiveSymmetry, kKxCIFPerceiveStruct,   kKxCIFPerceiveExperiment,
                                              kKxCIFPerceiveOther};

// The texts of one molecule under no options, the flavour's and all options, with the results
// and messages; with stored, also the stored data made anew (on a copy).
void AddWrites(Fingerprint& f, const KxMolBase& mol, bool stored = true) {
  for (const std::vector<KxCIFOption>& on : {std::vector<KxCIFOption>(), kFlavorOptions, kAllOptions}) {
    KxCIFOptions options;
    for (KxCIFOption o : on) options.Set(o, true);
    std::string text;
    bool ok = false;
    const std::string messages = MessagesOf([&] { ok = KxMolToMMCIFString(mol, text, options); });
    f.Add("write %d %zu", int(ok), on.size());
    f.Add(text);
    f.Add(messages);
  }
  if (!stored) return;
  std::unique_ptr<KxMolBase> copy(mol.CreateCopy());
  bool ok = false;
  const std::string messages = MessagesOf([&] { ok = KxUpdateCIFMetadata(*copy, KxCIFOptions()); });
  f.Add("update %d", int(ok));
  f.Add(KxGetCIFBlockData(*copy));
  f.Add(messages);
}

// Every molecule a stream opened on the path reads at its default flavour, as the conversion
// program reads them, written.
uint64_t EntryWrites(const std::string& path, unsigned* molecules) {
  Fingerprint f;
  kxmolistream in;
  EXPECT_TRUE(in.open(path.c_str())) << path;
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  *molecules = 0;
  for (;;) {
    bool read = false;
    f.Add(MessagesOf([&] { read = KxReadMolecule(in, *mol); }));
    if (!read) break;
    AddWrites(f, *mol);
    ++*molecules;
    mol->Clear();
  }
  return f.Value();
}

uint64_t TextWrites(const std::string& text, bool stored, unsigned* atoms) {
  Fingerprint f;
  kxmolistream in;
  EXPECT_TRUE(in.SetFormat(KxFormat::MMCIF) && in.SetFlavor(KxFormat::MMCIF, KxGetDefaultIFlavor(KxFormat::MMCIF)) &&
              in.openstring(text));
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  *atoms = 0;
  while (KxReadMolecule(in, *mol)) {
    AddWrites(f, *mol, stored);
    *atoms += mol->NumAtoms();
    mol->Clear();
  }
  return f.Value();
}

TEST(MMCIFWritePinned, Entries) {
  const struct {
    const char* entry;
    unsigned molecules;
    uint64_t fingerprint;
  } cases[] = {
      {"1A7G.cif.gz", 1, 0xb3d58c2641225edcull},
      {"1A8O.cif.gz", 1, 0xe332a2b3d174aa60ull},
      {"1A8O.pdb.gz", 1, 0xd4ee90a436452460ull},
      {"1AS5.cif.gz", 14, 0x2e595910209367f7ull},
      {"1LCD.cif.gz", 3, 0x5c1499b1a8d6040cull},
      {"1LCD.pdb.gz", 3, 0xb9174a9da8e25ba8ull},
      {"1MOM_min.cif", 0, 0x89c38a00b68b450ull},
      {"1SSU_mod.cif", 2, 0xa1abe37dcbad3f24ull},
      {"1SSU_mod.pdb", 2, 0xff4e45cc35ab0bd0ull},
      {"2BEG.cif.gz", 10, 0x38141e92cb4d0d34ull},
      {"2BEG.pdb.gz", 1, 0x8c20d094659b0a15ull},
      {"2OFG.cif.gz", 3, 0x71cbc97bd47125dbull},
      {"2XHE.cif.gz", 1, 0x5968b686050d87e9ull},
      {"2XHE.pdb.gz", 1, 0xa1b77ed6d93e2263ull},
      {"2n0n_M1.pdb.gz", 1, 0x6f6baee80a8c4defull},
      {"3JQH.cif.gz", 1, 0xdef0581bd9dc43e3ull},
      {"4CUP.cif.gz", 1, 0x8fcf20f3857aef0full},
      {"4Q9R_min.cif", 0, 0xc176d3eaa47c3e3aull},
      {"4ZHL.cif.gz", 1, 0x73cd463ff289d857ull},
      {"6WQA.cif.gz", 1, 0x7191e13ac914f8a8ull},
      {"7CFN.cif.gz", 1, 0x9aa07927e5fb15efull},
      {"7CFN_aligned.cif.gz", 0, 0xa3876e6b9a683776ull},
      {"7DDO.pdb.gz", 1, 0x99138a62b29da430ull},
      {"a_structure.cif.gz", 0, 0xe98df2b2d85578e1ull},
      {"a_structure.pdb.gz", 2, 0xd266fae7b48fbbabull},
      {"d256ba_.ent", 0, 0xec2ecc753794af6bull},
      {"disordered.pdb", 1, 0xea554fa427889b08ull},
      {"header.pdb", 0, 0xd761bbfb2b5597aeull},
      {"ions.pdb", 1, 0xc5ef1ffbcbc194caull},
      {"occupancy.pdb", 1, 0xe01d48c5b9301464ull},
  };
  for (const auto& c : cases) {
    unsigned molecules = 0;
    const uint64_t got = EntryWrites(std::string(kEntryDir) + c.entry, &molecules);
    EXPECT_EQ(molecules, c.molecules) << c.entry;
    EXPECT_EQ(got, c.fingerprint) << c.entry << std::hex << " 0x" << got;
  }
}

// The entry as python3-gemmi writes it (what the benchmark reads): gemmi's structure of the
// block, its document, its text.
std::string GemmiWritten(const std::string& entry) {
  gemmi::cif::Document doc = KxReadCifText(entry);
  const gemmi::Structure st = gemmi::make_structure_from_block(doc.blocks.at(0));
  std::ostringstream os;
  gemmi::cif::write_cif_to_stream(os, gemmi::make_mmcif_document(st));
  return os.str();
}

TEST(MMCIFWritePinned, GemmiWrittenEntryAndTiling) {
  const std::string entry = FileText(std::string(kEntryDir) + "2XHE.cif.gz");
  ASSERT_FALSE(entry.empty());
  const struct {
    std::string name, text;
    bool stored;
    unsigned atoms;
    uint64_t fingerprint;
  } cases[] = {
      {"2XHE by gemmi", GemmiWritten(entry), true, 6315, 0xfe8ac20dbf997c5bull},
      {"2XHE x16", cif_test_entries::Tiling(entry, 16), false, 16 * 6315, 0x61cce09c30fe6aa9ull},
  };
  for (const auto& c : cases) {
    unsigned atoms = 0;
    const uint64_t got = TextWrites(c.text, c.stored, &atoms);
    EXPECT_EQ(atoms, c.atoms) << c.name;
    EXPECT_EQ(got, c.fingerprint) << c.name << std::hex << " 0x" << got;
  }
}

// The first residue of every residue name of the entry, each cut out with the entry's data, and
// the component files the tests read.
TEST(MMCIFWritePinned, Components) {
  const struct {
    std::string name;
    unsigned components;
    uint64_t fingerprint;
  } cases[] = {
      {std::string(kEntryDir) + "2XHE.pdb.gz", 21, 0x3763b01d88e3063full},
      {std::string(kEntryDir) + "1A7G.cif.gz", 22, 0xda328b8dd034d530ull},
      {std::string(kEntryDir) + "4ZHL.cif.gz", 21, 0x92b11f27f0c19e52ull},
      {std::string(KX_SOURCE_DIR) + "/fuzz/corpus/cif_read/chem_comps", 2, 0xa28df7e14091800aull},
      {std::string(KX_SOURCE_DIR) + "/src/chem/cif/testdata/6wqa_zma_cut_by_gemmi.cif", 1, 0x1bc7690dd3f5f997ull},
  };
  for (const auto& c : cases) {
    Fingerprint f;
    unsigned components = 0;
    kxmolistream in;
    const bool cif = c.name.find(".pdb") == std::string::npos;
    const std::string text = FileText(c.name);
    ASSERT_TRUE(in.SetFormat(cif ? KxFormat::MMCIF : KxFormat::PDB) && in.openstring(text)) << c.name;
    std::unique_ptr<KxMolBase> mol(KxCreateMol(1)), residue(KxCreateMol(1));
    while (KxReadMolecule(in, *mol)) {
      KxSubsetCopier copier(*mol);
      std::vector<std::string> seen;
      for (const KxResidueAtoms& group : KxGroupAtomsByResidue(*mol)) {
        const std::string name = group.record.GetName();
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        seen.push_back(name);
        std::vector<KxAtomBase*> atoms;
        for (const KxAtomBase* a : group.atoms) atoms.push_back(const_cast<KxAtomBase*>(a));
        ASSERT_TRUE(copier.Copy(*residue, atoms));
        AddWrites(f, *residue);
        ++components;
      }
      mol->Clear();
    }
    EXPECT_EQ(components, c.components) << c.name;
    EXPECT_EQ(f.Value(), c.fingerprint) << c.name << std::hex << " 0x" << f.Value();
  }
}

struct Site {
  const char* residue;
  int number;
  char icode;
  const char* chain;
  unsigned z;
  const char* name;
  char altloc;
  double x, y, zc;
  float occupancy, bfactor;
  int charge;
};

// A molecule of the sites, a residue record per site, with the given anisotropic factors on the
// sites listed.
std::unique_ptr<KxMolBase> SitesMolecule(const std::vector<Site>& sites,
                                         const std::vector<std::pair<size_t, KxAnisou>>& anisou = {}) {
  std::unique_ptr<KxMolBase> mol(new KxDefaultMol);
  mol->SetTitle("corners");
  std::vector<KxAtomBase*> atoms;
  for (const Site& s : sites) {
    KxAtomBase* atom = mol->NewAtom(s.z);
    atom->SetName(s.name);
    atom->SetFormalCharge(s.charge);
    const double xyz[3] = {s.x, s.y, s.zc};
    mol->SetAtomCoords(atom, xyz);
    KxResidue r;
    r.SetName(s.residue);
    r.SetResidueNumber(s.number);
    r.SetInsertCode(s.icode);
    r.SetChainID(s.chain);
    r.SetAlternateLocation(s.altloc);
    r.SetOccupancy(s.occupancy);
    r.SetBFactor(s.bfactor);
    r.SetSerialNumber(int(atoms.size()) + 1);
    KxAtomSetResidue(*atom, r);
    atoms.push_back(atom);
  }
  for (const auto& a : anisou) {
    const KxAnisou& u = a.second;
    KxSetAnisou(*atoms.at(a.first), u[0], u[1], u[2], u[3], u[4], u[5]);
  }
  return mol;
}

TEST(MMCIFWritePinned, CornersOfTheAtomSites) {
  const std::vector<Site> peptide = {
      {"GLY", 1, ' ', "A", 7, " N  ", ' ', 0, 0, 0, 1, 20, 0},
      {"GLY", 1, ' ', "A", 6, " CA ", ' ', 1.458, -0.001, 12.345, 1, 30.5, 0},
      {"GLY", 1, ' ', "A", 6, " C  ", ' ', 2.009, 1.42, -0.0, 0.5, 12.34, 0},
      {"GLY", 1, ' ', "A", 8, " O  ", ' ', -1234.567, 9999.999, 100000.125, 0.25, 99.99, -1},
      {"SER", 2, ' ', "A", 7, " N  ", 'A', 1e-5, 0.1234567891, 1e9, 0.333333f, 1e-3f, 1},
      {"SER", 2, ' ', "A", 7, " N  ", 'B', 123456.789, -0.000123, 3.14159265358979, 0.666667f, 123456.7f, 2},
      {"SER", 2, 'A', "A", 8, " OG ", ' ', 1.5, 2.5, 3.5, 1, 1e7f, -2},
  };
  const std::vector<Site> names = {
      {"  A", 1, ' ', "B", 8, " O5'", ' ', 1, 2, 3, 1, 20, 0},
      {"  A", 1, ' ', "B", 6, " C1'", ' ', 1.1, 2, 3, 1, 20, 0},
      {"  A", 1, ' ', "B", 1, "H5''", ' ', 1.2, 2, 3, 1, 20, 0},
      {"UNL", 2, ' ', "", 0, " X  ", ' ', 2, 2, 2, 1, 20, 0},
      {"A B", 3, ' ', " ", 6, "C 1 ", ' ', 3, 3, 3, 1, 20, 0},
      {"HOH", 4, ' ', "#1", 8, "_O", ' ', 4, 4, 4, 1, 20, 0},
      {"HOH", -5, 'z', "C", 8, "$O", ' ', 5, 5, 5, 1, 20, 0},
      {"HOH", 6, ' ', "C", 8, "'O\"", ' ', 6, 6, 6, 1, 20, 0},
      {"FE", 7, ' ', "C", 26, "FE", ' ', 7, 7, 7, 1, 20, 3},
  };
  const KxAnisou u1 = {123, 456, 789, -1, 0, 5}, u2 = {1, 0, 0, 0, 0, 0};
  const struct {
    const char* name;
    std::unique_ptr<KxMolBase> mol;
  } cases[] = {
      {"peptide", SitesMolecule(peptide)},
      {"names", SitesMolecule(names)},
      {"one anisotropic site", SitesMolecule(peptide, {{3, u1}})},
      {"anisotropic sites", SitesMolecule(peptide, {{0, u1}, {4, u2}, {6, u1}})},
  };
  const uint64_t expected[] = {0xe7ea387e36f74203ull, 0xaaf74deee6541a2bull, 0xf32d98f24521841bull, 0xe63a68c4f6114ab1ull};
  for (size_t i = 0; i < std::size(cases); ++i) {
    Fingerprint f;
    AddWrites(f, *cases[i].mol);
    EXPECT_EQ(f.Value(), expected[i]) << cases[i].name << std::hex << " 0x" << f.Value();
  }
}

}  // namespace mmcif_write_pinned_test
}  // namespace KxChem

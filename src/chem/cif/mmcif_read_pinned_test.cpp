// Macromolecular blocks read through a format-26 stream stay what they were when the reader
// stopped building gemmi's structure of the block: every molecule of every mmCIF entry the tests
// use, a 16-copy tiling of 2XHE, and small blocks at the corners of gemmi's grouping of atom
// sites (models and residues met again, quoted and null values, insertion codes, deuterium
// mixtures, connections by label, damage the reader refuses), field for field, message for
// message. The fingerprints were recorded with the structure-building reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chem/cif/cif_block_data.h"
#include "chem/cif/cif_items.h"
#include "chem/cif/cif_test_entries.h"
#include "chem/cif/cif_test_messages.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/anisou.h"
#include "chem/model/mol_factory.h"
#include "chem/perception/residue_atom.h"
#include "system/iter_handle.h"
#include "system/tag_registry.h"

namespace KxChem {
namespace mmcif_read_pinned_test {

using KxSystem::KxIter;

using cif_test_entries::FileText;
using cif_test_entries::Fingerprint;
using cif_test_entries::Tiling;
using cif_test_entries::kEntryDir;

// Every generic-data entry of an object: tag, type and size, and the value of the plain kinds.
void AddData(Fingerprint& f, const KxSystem::KxBase& object) {
  // An entry of another kind adds just its tag name, type and size, so a change in its value alone
  // doesn't show in the fingerprint.
  for (KxIter<KxSystem::KxBaseData> it(object.GetDataIter()); it; ++it) {
    KxSystem::KxBaseData* entry = *it;
    f.Add("data %s %llx %u", KxSystem::KxGetTagName(entry->GetTag()), (unsigned long long)entry->GetType(),
          entry->GetSize());
    if (const bool* b = KxSystem::KxDataValue<bool>(entry, false)) f.Add("bool %d", int(*b));
    if (const int* i = KxSystem::KxDataValue<int>(entry, false)) f.Add("int %d", *i);
    if (const std::string* s = KxSystem::KxDataValue<std::string>(entry, false)) f.Add("text " + *s);
  }
}

void AddResidue(Fingerprint& f, const KxResidue& r) {
  // %a writes a float in hexadecimal without rounding, so occupancies or B factors that differ in
  // the last bit give different fingerprints. The brackets make padding visible, as in " ZN".
  f.Add("res [%s] %d %c %c [%s/%s/%s] seq %d serial %d frag %d model %d occ %a b %a het %d ss %u", r.GetName().c_str(),
        r.GetResidueNumber(), r.GetInsertCode(), r.GetAlternateLocation(), r.GetChainID().c_str(),
        r.GetSubchainID().c_str(), r.GetEntityID().c_str(), r.GetLabelSeqNumber(), r.GetSerialNumber(),
        r.GetFragmentNumber(), r.GetModelNumber(), double(r.GetOccupancy()), double(r.GetBFactor()), int(r.IsHetAtom()),
        r.GetSecondaryStructure());
}

// Atoms and bonds go in as the molecule lists them and each bond with its begin atom first, so a
// changed order or swapped ends changes the fingerprint as much as a changed value does.
void AddMolecule(Fingerprint& f, const KxMolBase& mol) {
  f.Add("mol [%s] dim %u atoms %u bonds %u perceived %d%d%d%d", mol.GetTitle(), mol.GetDimension(), mol.NumAtoms(),
        mol.NumBonds(), int(mol.IsPerceived(1)), int(mol.IsPerceived(2)), int(mol.IsPerceived(4)),
        int(mol.IsPerceived(8)));
  // The whole stored block text takes part. For a block of several models the reader stores it on
  // the first molecule only.
  f.Add("cif " + KxGetCIFBlockData(mol));
  AddData(f, mol);
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxAtomBase& a = **it;
    // Set to zero so that the values printed are defined even if no coordinates were filled in.
    double xyz[3] = {0, 0, 0};
    mol.GetAtomCoords(&a, xyz);
    f.Add("atom %u z %u iso %u [%s] q %d pq %a h %u hyb %u ring %d arom %d xyz %a %a %a", a.GetIdx(), a.GetAtomicNum(),
          a.GetIsotope(), a.GetName(), a.GetFormalCharge(), a.GetPartialCharge(), a.GetImplicitHCount(), a.GetHyb(),
          int(a.IsInRing()), int(a.IsAromatic()), xyz[0], xyz[1], xyz[2]);
    // Asks for a residue that may be absent, so an atom without a record adds no line here.
    if (const KxResidue* r = KxFindAtomResidue(a)) AddResidue(f, *r);
    const KxAnisou u = KxGetAnisou(a);
    f.Add("u %d %d %d %d %d %d", u[0], u[1], u[2], u[3], u[4], u[5]);
    AddData(f, a);
  }
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    const KxBondBase& b = **it;
    f.Add("bond %u-%u order %u arom %d ring %d", b.GetBgn()->GetIdx(), b.GetEnd()->GetIdx(), b.GetOrder(),
          int(b.IsAromatic()), int(b.IsInRing()));
    AddData(f, b);
  }
}

// Every molecule a format-26 stream reads from the text at the flavour, as a caller reads them
// (unreadable blocks reported and passed over), with the messages.
uint64_t ReadFingerprint(const std::string& text, unsigned flavor, unsigned* molecules = nullptr,
                         unsigned* atoms = nullptr) {
  // Collects the molecules first and the messages after them. A text that yields no molecule is
  // therefore told apart by its messages alone, which is why such cases have the same fingerprint
  // at both flavours in the tables below.
  Fingerprint f;
  unsigned count = 0, atomCount = 0;
  const std::string messages = MessagesOf([&] {
    kxmolistream in;
    // If the stream refuses the format, flavour or text, the reading ends here and both counts
    // stay 0.
    if (!in.SetFormat(KxFormat::MMCIF) || !in.SetFlavor(KxFormat::MMCIF, flavor) || !in.openstring(text)) return;
    // One molecule is used for all reads and cleared after each, the way a caller would loop over
    // a stream.
    std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
    while (KxReadMolecule(in, *mol)) {
      AddMolecule(f, *mol);
      ++count;
      atomCount += mol->NumAtoms();
      mol->Clear();
    }
  });
  // Added once the lambda has returned, because MessagesOf gives the messages of the whole reading
  // in one string.
  f.Add("messages " + messages);
  if (molecules) *molecules = count;
  if (atoms) *atoms = atomCount;
  return f.Value();
}

// Used as the whole flavour and not added to another. Bit 0x40 is not in it, so the reader leaves
// out alternate locations such as B at this flavour.
constexpr unsigned kNoPerception = 0x4000;

// Reads each entry twice, since a difference in the bare column comes from the reading itself,
// while one in the second column alone points to what the default flavour does beyond it.
TEST(MMCIFReadPinned, EntriesAtTwoFlavours) {
  // Asked of the library and not written out, so changing the default flavour also changes the
  // second column of results.
  const unsigned defaultFlavor = KxGetDefaultIFlavor(KxFormat::MMCIF);
  const struct {
    const char* entry;
    unsigned molecules;
    uint64_t bare, perceived;  // flavour 0x4000, the default flavour
  } cases[] = {
      {"1A7G.cif.gz", 1, 0x1c4c73083d71ac8eull, 0xe4ade483ae50cc6ull},
      {"1A8O.cif.gz", 1, 0xc1d7e630b2d390ceull, 0x36e011e058349afdull},
      {"1AS5.cif.gz", 14, 0x1df8b0394d8fe7fcull, 0x10b5c09a1ccdbb75ull},
      {"1LCD.cif.gz", 3, 0xc644107b17b6356dull, 0xc88ba0778db9df4dull},
      {"1MOM_min.cif", 0, 0xa6b1e0682116e68cull, 0xa6b1e0682116e68cull},
      {"1SSU_mod.cif", 2, 0xaa58b6b1608025d1ull, 0x76a532ccdc8bf53dull},
      {"2BEG.cif.gz", 10, 0xb7484b8188374fecull, 0x5e27315b07524397ull},
      {"2OFG.cif.gz", 3, 0x3e9660870ddd0551ull, 0x93e12c98f402a6aaull},
      {"2XHE.cif.gz", 1, 0xeef30c119885932aull, 0xe463e5ed146c7709ull},
      {"3JQH.cif.gz", 1, 0xa767dc87e43ae79cull, 0xd0e784f3fd33e157ull},
      {"4CUP.cif.gz", 1, 0xd2a0167e0dd2bd07ull, 0x1fdfaeaddf9e1406ull},
      {"4Q9R_min.cif", 0, 0x520e270d3a79e698ull, 0x520e270d3a79e698ull},
      {"4ZHL.cif.gz", 1, 0x902b02d4764f1c92ull, 0x1088728d590835beull},
      {"6WQA.cif.gz", 1, 0xf120305fb7a39f69ull, 0xd4fa109860d89560ull},
      {"7CFN.cif.gz", 1, 0xd2ea3d8cf2925facull, 0xe6373a8a9409f02cull},
      {"7CFN_aligned.cif.gz", 0, 0xeadcdd83edc1a655ull, 0xeadcdd83edc1a655ull},
      {"a_structure.cif.gz", 0, 0x6a3cad1838482e28ull, 0x6a3cad1838482e28ull},
  };
  for (const auto& c : cases) {
    const std::string text = FileText(std::string(kEntryDir) + c.entry);
    // A file that can't be read would otherwise show up as a puzzling wrong fingerprint.
    ASSERT_FALSE(text.empty()) << c.entry;
    unsigned molecules = 0;
    // The molecule count is taken from this reading only; the second is compared by its
    // fingerprint.
    const uint64_t bare = ReadFingerprint(text, kNoPerception, &molecules);
    const uint64_t perceived = ReadFingerprint(text, defaultFlavor);
    EXPECT_EQ(molecules, c.molecules) << c.entry;
    // A mismatch also prints the value in hexadecimal, the form used in the table, after the
    // decimal one gtest shows.
    EXPECT_EQ(bare, c.bare) << c.entry << std::hex << " 0x" << bare;
    EXPECT_EQ(perceived, c.perceived) << c.entry << std::hex << " 0x" << perceived;
  }
}

// Reads at flavour 0x4000 only. mmcif_1ssu has the same fingerprint as 1SSU_mod.cif has at that
// flavour in the test above. The tiling has 16 * 6315 = 101040 atoms, which shows whether large
// blocks are grouped like small ones.
TEST(MMCIFReadPinned, CorpusAndTiling) {
  const struct {
    std::string name, text;
    unsigned atoms;  // of all molecules
    uint64_t fingerprint;
  } cases[] = {
      {"mmcif_1ssu", FileText(std::string(KX_SOURCE_DIR) + "/fuzz/corpus/cif_read/mmcif_1ssu"), 4, 0xaa58b6b1608025d1ull},
      {"mmcif_models", FileText(std::string(KX_SOURCE_DIR) + "/fuzz/corpus/cif_read/mmcif_models"), 9, 0x3a578455560fdd5dull},
      {"chem_comps", FileText(std::string(KX_SOURCE_DIR) + "/fuzz/corpus/cif_read/chem_comps"), 5, 0x6b31b6d52dedf017ull},
      {"6wqa_zma_cut_by_gemmi", FileText(std::string(KX_SOURCE_DIR) + "/src/chem/cif/testdata/6wqa_zma_cut_by_gemmi.cif"), 25,
       0x8a417de735638209ull},
      {"2XHE x16", Tiling(FileText(std::string(kEntryDir) + "2XHE.cif.gz"), 16), 16 * 6315, 0x1a8bf68d1e0ce319ull},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.text.empty()) << c.name;
    unsigned molecules = 0, atoms = 0;
    // The atom count is summed over the molecules, so it catches atoms lost or doubled even before
    // the fingerprints are compared.
    const uint64_t got = ReadFingerprint(c.text, kNoPerception, &molecules, &atoms);
    EXPECT_EQ(atoms, c.atoms) << c.name;
    EXPECT_EQ(got, c.fingerprint) << c.name << std::hex << " 0x" << got;
  }
}

// An atom-site loop of the given columns and rows (values separated by blanks), after head.
std::string Sites(const std::string& head, const std::vector<std::string>& columns,
                  const std::vector<std::string>& rows, const std::string& tail = "") {
  // head stands between the block name and the loop, tail after the last row. That lets a case put
  // the anisotropic factors before or after the sites. The tail has to begin with a tag or a loop_
  // of its own, or its values would be taken as further rows.
  std::string t = "data_corner\n" + head + "loop_\n";
  // The number of columns must equal the number of values in a row, so a case that adds a value to
  // its rows adds a column here as well.
  for (const std::string& c : columns) t += "_atom_site." + c + "\n";
  for (const std::string& r : rows) t += r + "\n";
  return t + tail;
}

// The cases below edit this list by position: 5 is the residue name, 12 the z coordinate and 17
// the author chain. The model number is last, which lets a case change it by replacing the last
// character of a row.
const std::vector<std::string> kColumns = {"group_PDB", "id", "type_symbol", "label_atom_id", "label_alt_id",
                                           "label_comp_id", "label_asym_id", "label_entity_id", "label_seq_id",
                                           "pdbx_PDB_ins_code", "Cartn_x", "Cartn_y", "Cartn_z", "occupancy",
                                           "B_iso_or_equiv", "pdbx_formal_charge", "auth_seq_id", "auth_asym_id",
                                           "pdbx_PDB_model_num"};

// The author number and chain default to the label ones. A row whose label number is "." must
// therefore give its author number, as the zinc and the water do with 101 and 201.
std::string Row(const std::string& group, int id, const std::string& element, const std::string& atom,
                const std::string& alt, const std::string& comp, const std::string& asym, const std::string& seq,
                const std::string& icode, double x, const std::string& occ = "1", const std::string& charge = "?",
                const std::string& model = "1", const std::string& authSeq = "", const std::string& chain = "") {
  char xyz[64];
  // The three coordinates follow from x: 1.45 gives "1.450 0.725 -1.450". All atoms thus lie on
  // one line, and the distance of two is 1.5 times their difference in x, so a gap of 1 in x
  // already reaches the 1.5 of the amide search.
  std::snprintf(xyz, sizeof xyz, "%.3f %.3f %.3f", x, x / 2, -x);
  // The entity is 1 and the B factor 30.5 in each row; the case of null values finds the B factor
  // by that text.
  return group + " " + std::to_string(id) + " " + element + " " + atom + " " + alt + " " + comp + " " + asym + " 1 " +
         seq + " " + icode + " " + xyz + " " + occ + " 30.5 " + charge + " " + (authSeq.empty() ? seq : authSeq) +
         " " + (chain.empty() ? asym : chain) + " " + model;
}

// A peptide of three residues with a ligand and a water: the rows the corner cases edit.
std::vector<std::string> Peptide() {
  // The ids run from 1 to 13 in order, so the row at index i has id i + 1, and the cases replace
  // rows by index. CA of residue 2 comes at locations A and B, of which flavour 0x4000 keeps only
  // A.
  return {
      Row("ATOM", 1, "N", "N", ".", "GLY", "A", "1", "?", 0.0),
      Row("ATOM", 2, "C", "CA", ".", "GLY", "A", "1", "?", 1.45),
      Row("ATOM", 3, "C", "C", ".", "GLY", "A", "1", "?", 2.0),
      Row("ATOM", 4, "O", "O", ".", "GLY", "A", "1", "?", 3.2),
      Row("ATOM", 5, "N", "N", ".", "CYS", "A", "2", "?", 3.33),
      Row("ATOM", 6, "C", "CA", "A", "CYS", "A", "2", "?", 4.7, "0.6"),
      Row("ATOM", 7, "C", "CA", "B", "CYS", "A", "2", "?", 4.8, "0.4"),
      Row("ATOM", 8, "S", "SG", ".", "CYS", "A", "2", "?", 5.5),
      Row("ATOM", 9, "C", "C", ".", "CYS", "A", "2", "?", 6.0),
      Row("ATOM", 10, "N", "N", ".", "CYS", "A", "3", "?", 7.3),
      Row("ATOM", 11, "S", "SG", ".", "CYS", "A", "3", "?", 7.4),
      Row("HETATM", 12, "ZN", "ZN", ".", "ZN", "B", ".", "?", 8.0, "1", "2", "1", "101"),
      Row("HETATM", 13, "O", "O", ".", "HOH", "C", ".", "?", 9.0, "1", "?", "1", "201"),
  };
}


// One record for each path through the reader's connections: a disulfide it can bond, a metal bond
// it reports and ignores, a bond to CA at location B, which finds its atom only if that location
// is kept, and a bond to a residue XXX 9 that doesn't exist, which is dropped without a message.
const char* const kConnections =
    "loop_\n_struct_conn.id\n_struct_conn.conn_type_id\n_struct_conn.ptnr1_auth_asym_id\n"
    "_struct_conn.ptnr1_label_comp_id\n_struct_conn.ptnr1_auth_seq_id\n_struct_conn.ptnr1_label_atom_id\n"
    "_struct_conn.pdbx_ptnr1_label_alt_id\n_struct_conn.ptnr2_auth_asym_id\n_struct_conn.ptnr2_label_comp_id\n"
    "_struct_conn.ptnr2_auth_seq_id\n_struct_conn.ptnr2_label_atom_id\n_struct_conn.pdbx_ptnr2_label_alt_id\n"
    "disulf1 disulf A CYS 2 SG . A CYS 3 SG .\nmetalc1 metalc A CYS 3 SG . B ZN 101 ZN .\n"
    "covale1 covale A CYS 2 CA B A CYS 3 N .\ncovale2 covale A GLY 1 C . A XXX 9 N .\n";

// Has no author chain or author number columns, so gemmi has to look the partners up in the
// models, and the reader must give it the skeleton models first.
const char* const kLabelConnections =
    "loop_\n_struct_conn.id\n_struct_conn.conn_type_id\n_struct_conn.ptnr1_label_asym_id\n"
    "_struct_conn.ptnr1_label_comp_id\n_struct_conn.ptnr1_label_seq_id\n_struct_conn.ptnr1_label_atom_id\n"
    "_struct_conn.ptnr2_label_asym_id\n_struct_conn.ptnr2_label_comp_id\n_struct_conn.ptnr2_label_seq_id\n"
    "_struct_conn.ptnr2_label_atom_id\n"
    "disulf1 disulf A CYS 2 SG A CYS 3 SG\ncovale1 covale A GLY 1 C A CYS 2 N\n";

// The header alone; each case adds its own rows of an atom id and six factors, in the order 11,
// 22, 33, 12, 13, 23.
const char* const kAniso =
    "loop_\n_atom_site_anisotrop.id\n_atom_site_anisotrop.U[1][1]\n_atom_site_anisotrop.U[2][2]\n"
    "_atom_site_anisotrop.U[3][3]\n_atom_site_anisotrop.U[1][2]\n_atom_site_anisotrop.U[1][3]\n"
    "_atom_site_anisotrop.U[2][3]\n";

TEST(MMCIFReadPinned, CornersOfTheAtomSites) {
  const std::vector<std::string> rows = Peptide();
  // Returns a copy of the peptide with the rows at the given indices replaced. at() throws for an
  // index outside the 13 rows, so a wrong index can't go unnoticed.
  auto with = [&rows](std::vector<std::pair<size_t, std::string>> changes) {
    std::vector<std::string> out = rows;
    for (auto& c : changes) out.at(c.first) = c.second;
    return out;
  };
  std::vector<std::string> models = rows;  // model 2, then model 1 again
  // Swaps the model number, the last character, for 2, so the second model repeats the atoms and
  // serial numbers of the first.
  for (const std::string& r : rows) models.push_back(r.substr(0, r.size() - 1) + "2");
  // This water belongs to model 1 although the rows of model 2 stand before it.
  models.push_back(Row("HETATM", 40, "O", "O", ".", "HOH", "C", ".", "?", 19.0, "1", "?", "1", "202"));
  std::vector<std::string> revisited = rows;  // residue 1 met again inside chain A, chain A again after C
  // Index 6 lies between the two CA locations of residue 2, so an atom of residue 1 interrupts
  // residue 2.
  revisited.insert(revisited.begin() + 6, Row("ATOM", 30, "H", "H", ".", "GLY", "A", "1", "?", 0.5));
  revisited.push_back(Row("ATOM", 31, "C", "CB", ".", "CYS", "A", "3", "?", 7.9));
  // The model number is '1' in quotes in each row, the same value written differently.
  std::vector<std::string> quotedModels;
  for (const std::string& r : rows) quotedModels.push_back(r.substr(0, r.size() - 1) + "'1'");
  // Mixes unquoted nulls ("?" and ".") with quoted values. A quoted '.' is text and not a null, so
  // row 2 asks what its alternate location becomes. Other rows have group names that are neither
  // ATOM nor HETATM, the elements D, "Se" in mixed case and the unknown "Xx", and charges with and
  // without a sign.
  std::vector<std::string> nulls = with({
      {1, Row("ATOM", 2, "C", "CA", "?", "GLY", "A", "1", "?", 1.45, "?", ".")},
      {2, Row("ATOM", 3, "'C'", "C", "'.'", "GLY", "A", "1", "?", 2.0, "1", "1")},
      {3, Row("ATOM", 4, "O", "'O'", ".", "GLY", "A", "1", "?", 3.2, "1", "-1")},
      {4, Row("A", 5, "N", "N", ".", "CYS", "A", "2", "?", 3.33)},
      {8, Row("?", 9, "C", "C", ".", "CYS", "A", "2", "?", 6.0)},
      {9, Row("'HETATM'", 10, "D", "N", ".", "CYS", "A", "3", "?", 7.3)},
      {10, Row("ATOM", 11, "Se", "SG", "'A'", "CYS", "A", "3", "?", 7.4)},
      {11, Row("HETATM", 12, "Xx", "ZN", ".", "ZN", "B", ".", "?", 8.0, "1", "+2", "1", "101")},
  });
  // Replaces the B factor of that row by a null as well; Row has no parameter for it.
  nulls[2].replace(nulls[2].find(" 30.5 "), 6, " . ");
  // Two atoms of residue 2 with insertion codes that differ only in case. ResidueFinder treats "A"
  // and "a" as one, while the atom records and PartnerIndex keep them apart.
  std::vector<std::string> icodes = with({
      {4, Row("ATOM", 5, "N", "N", ".", "CYS", "A", "2", "A", 3.33)},
      {5, Row("ATOM", 6, "C", "CA", "A", "CYS", "A", "2", "a", 4.7, "0.6")},
  });
  // The author number itself carries the insertion code here, "15B", while the column for the code
  // is null. The label number stays 3, so the two residue identities of these atoms differ.
  const std::vector<std::string> authNumbers = with({
      {9, Row("ATOM", 10, "N", "N", ".", "CYS", "A", "3", "?", 7.3, "1", "?", "1", "15B")},
      {10, Row("ATOM", 11, "S", "SG", ".", "CYS", "A", "3", "?", 7.4, "1", "?", "1", "15B")},
  });
  std::string aniso = kAniso;
  // The rows are not in atom order and id 3 comes twice. The values 0.00005 and 0.00015 lie at the
  // half after scaling by 10000, where the rounding in ScaledAnisou decides.
  aniso += "3 0.0123 0.0456 0.0789 0 0 0\n1 0.01 0.02 0.03 0.001 -0.002 0.00005\n3 0.5 0.5 0.5 0 0 0\n";
  // Id 8 has a zero trace with non-zero off-diagonal terms, id 9 is quoted, and id 12 has a null
  // among its diagonal terms.
  aniso += "8 0 0 0 0.1 0.1 0.1\n'9' 0.02 0.02 0.02 0 0 0\n12 ? 0.1 0.1 0 0 0\n13 -0.00005 0.00015 0 0 0 0\n";
  // One row for each atom in the same order as the sites, the plain counterpart of the shuffled
  // rows above. The first factor is 0.01 for id 1 and 0.013 for id 13, so a row given to the wrong
  // atom shows.
  std::string inOrder = kAniso;
  for (int id = 1; id <= 13; ++id) inOrder += std::to_string(id) + " 0.0" + std::to_string(id) + " 0.02 0.03 0 0 0\n";
  std::vector<std::string> hd;
  // The new column is the last one, so the existing rows get a null at their end.
  for (const std::string& r : rows) hd.push_back(r + " ?");
  // Five hydrogens go in after the four atoms of residue 1, with fractions 0.3, 0, 1, 0.5 and
  // 0.25: both ends of the range, the middle and a value on either side. Their alternate locations
  // vary too: none, A, B, E and B.
  hd.insert(hd.begin() + 4, Row("ATOM", 20, "H", "H1", ".", "GLY", "A", "1", "?", 0.5) + " 0.3");
  hd.insert(hd.begin() + 5, Row("ATOM", 21, "H", "H2", "A", "GLY", "A", "1", "?", 0.6) + " 0");
  hd.insert(hd.begin() + 6, Row("ATOM", 22, "H", "H3", "B", "GLY", "A", "1", "?", 0.7) + " 1");
  hd.insert(hd.begin() + 7, Row("ATOM", 23, "H", "H4", "E", "GLY", "A", "1", "?", 0.8) + " 0.5");
  hd.insert(hd.begin() + 8, Row("ATOM", 24, "H", "H5", "B", "GLY", "A", "1", "?", 0.9) + " 0.25");
  std::vector<std::string> hdColumns = kColumns;
  hdColumns.push_back("ccp4_hd_mixture");
  std::vector<std::string> labelOnly = kColumns;
  labelOnly.erase(labelOnly.begin() + 17);  // no auth_asym_id: chains by label_asym_id
  std::vector<std::string> labelRows;
  // Cuts the author chain out to match the shorter column list. The search starts at the chain
  // letter, two before the end, and stops at the blank before it, so "... 2 A 1" becomes "... 2
  // 1".
  for (const std::string& r : rows) labelRows.push_back(r.substr(0, r.rfind(' ', r.size() - 3)) + " 1");
  std::vector<std::string> authNames = kColumns;
  authNames.push_back("auth_atom_id");
  authNames.push_back("auth_comp_id");
  std::vector<std::string> authRows;
  // Names the atoms X0, X1 and so on, by the number of rows made so far, and each residue UNK, so
  // the result shows whether label or author names are used.
  for (const std::string& r : rows) authRows.push_back(r + " X" + std::to_string(authRows.size()) + " UNK");
  std::vector<std::string> inconsistent = authNumbers;
  // The column for the insertion code says C while the author number says 15B; the two contradict
  // each other and the block is refused.
  inconsistent[9] = Row("ATOM", 10, "N", "N", ".", "CYS", "A", "3", "C", 7.3, "1", "?", "1", "15B");
  std::vector<std::string> textFieldRows = rows;
  // The first " O " in the row is the element, which turns into a text field. A semicolon opens
  // and closes such a field only at the start of a line, hence the line breaks, and the atom name
  // follows on a new line.
  textFieldRows[3].replace(textFieldRows[3].find(" O "), 3, "\n;O\n;\n");
  // Without a loop each tag has a single value, so the category holds one atom. Author chain and
  // model number are left out, so the reader has to do without both columns.
  const std::string pairs =
      "data_one\n_atom_site.group_PDB HETATM\n_atom_site.id 1\n_atom_site.type_symbol NA\n"
      "_atom_site.label_atom_id NA\n_atom_site.label_alt_id .\n_atom_site.label_comp_id NA\n"
      "_atom_site.label_asym_id A\n_atom_site.label_seq_id .\n_atom_site.Cartn_x 1.5\n_atom_site.Cartn_y 2\n"
      "_atom_site.Cartn_z -3\n_atom_site.occupancy 0.5\n_atom_site.B_iso_or_equiv 12\n_atom_site.auth_seq_id 7\n";
  std::vector<std::string> noZ = kColumns;
  // Renaming the column instead of removing it keeps the number of values per row right, so only
  // the missing name can cause the refusal.
  noZ[12] = "Cartn_zz";
  std::vector<std::string> noComp = kColumns;
  // The same approach for the residue name column.
  noComp[5] = "label_compound";

  // Where both fingerprints of a case are equal, the block was refused and they cover only the
  // messages. The two cis peptide cases share the bad number "x2": it is refused in model 1, but
  // the block is read when the row names model 7, which doesn't exist.
  const struct {
    const char* name;
    std::string text;
    uint64_t bare, perceived;
  } cases[] = {
      {"peptide", Sites("", kColumns, rows), 0xeec0a6b6c5e2eaafull, 0xe6668f86e99ba0faull},
      {"connections", Sites("", kColumns, rows, kConnections), 0xf7ba819d67d6c11ull, 0xf54b5d4f8e66569ull},
      {"connections by label", Sites("", kColumns, rows, kLabelConnections), 0xc9efffc852e68769ull, 0xefb1f940545d30bdull},
      {"models met again", Sites("", kColumns, models, kConnections), 0x8846a456d1c0fbfaull, 0xe6547a11f25da6b7ull},
      {"residues and chains met again", Sites("", kColumns, revisited, kConnections), 0x572e77195e5ff286ull, 0xc145307a810ac408ull},
      {"quoted model numbers", Sites("", kColumns, quotedModels), 0xe3954c1634aba74dull, 0x7dda7fed108fbf34ull},
      {"nulls, quotes and elements", Sites("", kColumns, nulls), 0x76ff7c63e886c8c1ull, 0x503a5cf7080b2e6bull},
      {"insertion codes", Sites("", kColumns, icodes, kConnections), 0x3c49837081bad55bull, 0x6844bb9b0e2d98bbull},
      {"insertion codes in numbers", Sites("", kColumns, authNumbers, kConnections), 0x88dc37a0638edf74ull, 0xbf085dad2d909765ull},
      {"anisotropic factors", Sites("", kColumns, rows, aniso), 0x9c2204dd51254ea9ull, 0xacbf02393a05a2f0ull},
      {"anisotropic factors first", Sites(aniso, kColumns, rows), 0x949d9213275bc11dull, 0xa960cf6cb13475b4ull},
      {"anisotropic factors in order", Sites("", kColumns, rows, inOrder), 0x6d8e34466e306982ull, 0x610f7eed904d5cd6ull},
      {"deuterium mixtures", Sites("", hdColumns, hd), 0xbdc1e093a6b0a95bull, 0x31568ae18811af2eull},
      {"chains by label", Sites("", labelOnly, labelRows, kLabelConnections), 0xc2454ff30ed69d7eull, 0xa70e1cc7dbf46cb6ull},
      {"author names", Sites("", authNames, authRows), 0x1df1b5040537f1cfull, 0x91273f520687d583ull},
      {"text field", Sites("", kColumns, textFieldRows), 0xa8126bed75a10d17ull, 0x4afe14e26dfa8cf2ull},
      {"one atom as pairs", pairs, 0x313fa61af06694aeull, 0xf8b152df72f0410dull},
      {"a required column missing", Sites("", noZ, rows, kLabelConnections), 0xe1f7d3b418cfe1faull, 0xe1f7d3b418cfe1faull},
      {"no residue name column", Sites("", noComp, rows), 0x67b903682189cf0aull, 0x67b903682189cf0aull},
      {"bad charge", Sites("", kColumns, with({{2, Row("ATOM", 3, "C", "C", ".", "GLY", "A", "1", "?", 2.0, "1", "1+")}})), 0x6163813b0507daceull, 0x6163813b0507daceull},
      {"two-letter alternate location", Sites("", kColumns, with({{5, Row("ATOM", 6, "C", "CA", "AB", "CYS", "A", "2", "?", 4.7, "0.6")}})), 0xba1cb27f45ace2ull, 0xba1cb27f45ace2ull},
      {"bad residue number", Sites("", kColumns, with({{12, Row("HETATM", 13, "O", "O", ".", "HOH", "C", ".", "?", 9.0, "1", "?", "1", "2x1")}})), 0x51670c18def25a48ull, 0x51670c18def25a48ull},
      {"inconsistent insertion code", Sites("", kColumns, inconsistent),
       0x5422b9623b8b2444ull, 0x5422b9623b8b2444ull},
      {"bad label number", Sites("", kColumns, with({{4, Row("ATOM", 5, "N", "N", ".", "CYS", "A", "2b", "?", 3.33, "1", "?", "1", "2")}})), 0x6e98d0f3311d57d2ull, 0x6e98d0f3311d57d2ull},
      {"connection without address",
       Sites("", kColumns, rows, "loop_\n_struct_conn.id\n_struct_conn.conn_type_id\n"
                                 "_struct_conn.ptnr1_label_comp_id\n_struct_conn.ptnr2_label_comp_id\n"
                                 "_struct_conn.ptnr1_label_atom_id\n_struct_conn.ptnr2_label_atom_id\n"
                                 "c1 covale CYS CYS SG SG\n"),
       0xcd5062bc7d6562f1ull, 0xcd5062bc7d6562f1ull},
      {"bad number among the metadata", Sites("_refine.pdbx_refine_id X\n_refine.ls_number_reflns_obs 12.5\n", kColumns, rows),
       0x2c648099ee0a6febull, 0x2c648099ee0a6febull},
      {"reference to a missing sequence reference",
       Sites("loop_\n_struct_ref_seq.ref_id\n_struct_ref_seq.seq_align_beg\n_struct_ref_seq.seq_align_end\n"
             "_struct_ref_seq.db_align_beg\n_struct_ref_seq.db_align_end\n9 1 3 1 3\n",
             kColumns, rows),
       0x28a125f7f26cc3d2ull, 0x28a125f7f26cc3d2ull},
      {"bad cis peptide", Sites("", kColumns, rows,
                                "_struct_mon_prot_cis.pdbx_PDB_model_num 1\n_struct_mon_prot_cis.auth_asym_id A\n"
                                "_struct_mon_prot_cis.auth_seq_id x2\n_struct_mon_prot_cis.label_comp_id CYS\n"),
       0xcd5ad1d79397ebc8ull, 0xcd5ad1d79397ebc8ull},
      {"cis peptide of another model", Sites("", kColumns, rows,
                                "_struct_mon_prot_cis.pdbx_PDB_model_num 7\n_struct_mon_prot_cis.auth_asym_id A\n"
                                "_struct_mon_prot_cis.auth_seq_id x2\n_struct_mon_prot_cis.label_comp_id CYS\n"),
       0x788814b8cf767ef3ull, 0x7ecbf00baf0f246aull},
      {"wrong number of values", Sites("", kColumns, {rows[0], rows[1] + " extra"}), 0x87087a6e7ce1cccull, 0x87087a6e7ce1cccull},
  };
  const unsigned defaultFlavor = KxGetDefaultIFlavor(KxFormat::MMCIF);
  for (const auto& c : cases) {
    // The second reading adds bit 0x40 to the default flavour, so it keeps alternate locations
    // such as B, unlike the bare one. In the cases with connections, the one to CA at location B
    // can therefore find its atom there.
    const uint64_t bare = ReadFingerprint(c.text, kNoPerception), perceived = ReadFingerprint(c.text, defaultFlavor | 0x40);
    EXPECT_EQ(bare, c.bare) << c.name << std::hex << " 0x" << bare;
    EXPECT_EQ(perceived, c.perceived) << c.name << std::hex << " 0x" << perceived;
  }
}

}  // namespace mmcif_read_pinned_test
}  // namespace KxChem

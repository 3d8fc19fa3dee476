/*
 * Exercises the mmCIF entry reader and the chemical component reader on small CIF texts built in
 * memory, and the entry reader also on whole entries from disk. Block and ChemComp assemble the
 * text, ReadBlock and ReadChemComp run a reader while capturing its messages, and the tests
 * compare the resulting atoms, bonds and warnings with hand-worked values. Atoms and Order address
 * atoms by their position in the molecule, which follows the order of the rows that survive the
 * read. EntryFingerprint takes the other route, through the molecule stream, and folds what it
 * reads into one hash. The tests share the constant component table but no changeable state.
 */
#include "chem/cif/mmcif_read.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "chem/cif/cif_block_data.h"
#include "chem/cif/cif_items.h"
#include "chem/cif/cif_test_messages.h"
#include "chem/cif/mmcif_gemmi.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/anisou.h"
#include "chem/model/default_mol.h"
#include "chem/model/mol_factory.h"
#include "chem/perception/residue_atom.h"
#include "platform/file_stream.h"
#include "platform/gzip_stream.h"
#include "system/iter_handle.h"
#include "system/string_edit.h"

namespace KxChem {
namespace mmcif_read_test {

using KxSystem::KxIter;

// One _atom_site row: model, chain, entity, residue, number, atom, element, altloc, x, y, z.
struct Site {
  int model;
  // The chain is written as auth_asym_id, while label_asym_id becomes chain plus entity: chain A
  // with entity 2 gives A and A2.
  std::string chain, entity, comp;
  // Written as both label_seq_id and auth_seq_id, so a test cannot tell the two numberings apart.
  int seq;
  std::string atom, element, altloc = ".";
  double x = 0, y = 0, z = 0;
  std::string aniso{};  // "u11 u22 u33 u12 u13 u23" or empty
};

// Builds a one-block CIF text with a row for each site, in the given order. The extra text goes in
// before the atom loop, so it must consist of complete items or loops and end in a newline. The
// values in each row must stay in step with the 17 column names, because a CIF loop assigns them
// by position alone.
std::string Block(const std::vector<Site>& sites, const std::string& extra = "") {
  std::string t = "data_toy\n" + extra +
                  "loop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n"
                  "_atom_site.label_atom_id\n_atom_site.label_alt_id\n_atom_site.label_comp_id\n"
                  "_atom_site.label_asym_id\n_atom_site.label_entity_id\n_atom_site.label_seq_id\n"
                  "_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\n_atom_site.occupancy\n"
                  "_atom_site.B_iso_or_equiv\n_atom_site.auth_seq_id\n"
                  "_atom_site.auth_asym_id\n_atom_site.pdbx_PDB_model_num\n";
  // Counts on across models, so each id is unique in the text and an anisotropy row points to
  // exactly one atom.
  int id = 1;
  std::string aniso;
  for (const Site& s : sites) {
    t += "ATOM " + std::to_string(id) + " " + s.element + " " + s.atom + " " + s.altloc + " " + s.comp + " " +
         s.chain + s.entity + " " + s.entity + " " + std::to_string(s.seq) + " " + std::to_string(s.x) + " " +
         std::to_string(s.y) + " " + std::to_string(s.z) + " 1 20 " + std::to_string(s.seq) + " " + s.chain + " " +
         std::to_string(s.model) + "\n";
    // Anisotropy rows are collected aside, since they belong to a second loop that can only start
    // after the last atom row.
    if (!s.aniso.empty()) aniso += std::to_string(id) + " " + s.aniso + "\n";
    ++id;
  }
  // The second loop is written only when it has rows, so most texts here carry no anisotropy
  // category at all.
  if (!aniso.empty())
    t += "loop_\n_atom_site_anisotrop.id\n_atom_site_anisotrop.U[1][1]\n_atom_site_anisotrop.U[2][2]\n"
         "_atom_site_anisotrop.U[3][3]\n_atom_site_anisotrop.U[1][2]\n_atom_site_anisotrop.U[1][3]\n"
         "_atom_site_anisotrop.U[2][3]\n" + aniso;
  return t;
}

// Result of one entry read: mol takes the first model, more the following ones in order, and
// messages the text logged during the read.
struct Read {
  bool ok = false;
  KxDefaultMol mol;
  std::vector<KxDefaultMol> more;
  std::string messages;
};

// Runs the block reader and then empties the stream's cache, where the models after the first are
// left. The cache has to be drained before the local stream goes out of scope.
void ReadBlock(Read& r, const std::string& text, unsigned flavor = 0x4000) {
  kxmolistream in;
  // The success flag is set inside the lambda because MessagesOf returns the captured text, not
  // the reader's result.
  r.messages = MessagesOf([&] { r.ok = KxReadMMCIFDataBlock(in, r.mol, "toy", text, flavor); });
  while (KxMolBase* m = in.PopCachedMolecule()) {
    r.more.emplace_back();
    r.more.back().Copy(*m);
    // A popped molecule belongs to the caller, so it is deleted once its copy is stored.
    delete m;
  }
}

// Collects the atoms in iteration order so that tests can index them. The pointers still belong to
// the molecule, so the vector must not be used after it is cleared or destroyed.
std::vector<const KxAtomBase*> Atoms(const KxMolBase& mol) {
  std::vector<const KxAtomBase*> out;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) out.push_back(*it);
  return out;
}

// Bond order between the atoms at two positions, with 0 meaning that no bond exists. A position
// past the last atom throws out of at() instead of reading beyond the vector.
unsigned Order(const KxMolBase& mol, unsigned a, unsigned b) {
  const std::vector<const KxAtomBase*> atoms = Atoms(mol);
  const KxBondBase* bond = mol.GetBond(atoms.at(a), atoms.at(b));
  return bond ? bond->GetOrder() : 0;
}

// Checks that bond words match whatever their case, that unknown markers such as ? and . give
// Unspec, and that anything else throws with the offending word in the message.
TEST(MMCIFRead, ValueOrderWords) {
  const std::map<std::string, gemmi::BondType> words = {
      {"sing", gemmi::BondType::Single},   {"Single", gemmi::BondType::Single}, {"SING", gemmi::BondType::Single},
      {"doub", gemmi::BondType::Double},   {"TRIPLE", gemmi::BondType::Triple}, {"arom", gemmi::BondType::Aromatic},
      {"delo", gemmi::BondType::Deloc},    {"1.5", gemmi::BondType::Deloc},     {"metal", gemmi::BondType::Metal},
      {"covalent", gemmi::BondType::Unspec}, {"?", gemmi::BondType::Unspec},    {".", gemmi::BondType::Unspec}};
  for (const auto& w : words) EXPECT_EQ(KxCIFValueOrder(w.first), w.second) << w.first;
  // These are near misses: si is only a prefix of sing, and 1.50 equals 1.5 as a number but not as
  // text, so matching has to be on the whole word.
  for (const char* bad : {"XYZW", "si", "1.50", ""}) {
    try {
      KxCIFValueOrder(bad);
      // Reached only if the call returned without throwing; the failure is recorded and the loop
      // goes on to the next word.
      ADD_FAILURE() << bad;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Unexpected bond type: ") + bad);
    }
  }
}

// The LIG atoms are split by a HOH row on purpose, which makes two LIG runs. The C1-O1 row pairs
// the order doub with an aromatic flag of Y, so a test can tell whether order and flag are kept
// separately.
const char* const kComponentTable =
    "loop_\n_chem_comp_atom.comp_id\n_chem_comp_atom.atom_id\n_chem_comp_atom.type_symbol\n"
    "LIG C1 C\nLIG H1 H\nLIG O1 O\nHOH O O\nLIG C2 C\n"
    "loop_\n_chem_comp_bond.comp_id\n_chem_comp_bond.atom_id_1\n_chem_comp_bond.atom_id_2\n"
    "_chem_comp_bond.value_order\n_chem_comp_bond.pdbx_aromatic_flag\n_chem_comp_bond.pdbx_stereo_config\n"
    "LIG C1 H1 SING N N\nLIG C1 O1 doub Y N\n";

TEST(MMCIFRead, ComponentTable) {
  std::vector<gemmi::ChemComp> table;
  ASSERT_TRUE(KxReadMMCIFChemComps(KxReadCifText(std::string("data_t\n") + kComponentTable), table));
  // LIG, HOH, LIG: a run per comp_id, each LIG run with all bonds; C1-H1 also as C1-D1.
  ASSERT_EQ(table.size(), 3u);
  // The first run holds C1, H1 and O1. C2 comes after HOH and so starts the third entry.
  EXPECT_EQ(table[0].name, "LIG");
  EXPECT_EQ(table[1].name, "HOH");
  EXPECT_EQ(table[2].name, "LIG");
  EXPECT_EQ(table[0].atoms.size(), 3u);
  std::vector<std::string> bonds;
  // Renders a bond as its two atom names, with a star if aromatic, so that one comparison covers
  // names, order of bonds and flags.
  for (const auto& b : table[0].rt.bonds) bonds.push_back(b.id1.atom + "-" + b.id2.atom + (b.aromatic ? "*" : ""));
  EXPECT_EQ(bonds, (std::vector<std::string>{"C1-H1", "C1-D1", "C1-O1*"}));
  // This run has C2 as its only atom row, yet it lists all three bonds, so bonds are attached by
  // comp_id and not by the atoms present.
  EXPECT_EQ(table[2].rt.bonds.size(), 3u);

  // Without pdbx_stereo_config the bond category gives nothing.
  std::string noStereo = std::string("data_t\n") + kComponentTable;
  // 35 is the length of the column name with its newline. The rows must lose their last value too,
  // or the loop would no longer divide evenly into rows.
  noStereo.replace(noStereo.find("_chem_comp_bond.pdbx_stereo_config\n"), 35, "");
  for (const char* row : {"LIG C1 H1 SING N N\n", "LIG C1 O1 doub Y N\n"})
    noStereo.replace(noStereo.find(row), std::string(row).size(), std::string(row).substr(0, std::string(row).size() - 3) + "\n");
  // The same vector is passed again while it still holds the earlier components, so the next check
  // also shows that their bonds do not survive a second call.
  ASSERT_TRUE(KxReadMMCIFChemComps(KxReadCifText(noStereo), table));
  EXPECT_TRUE(table[0].rt.bonds.empty());
}

// Checks how names, chain, entity, model and fragment numbers reach the residue record, and that a
// second model becomes a separate molecule.
TEST(MMCIFRead, ResidueRecordsModelsAndAltLocs) {
  std::vector<Site> sites;
  for (int model : {1, 2}) {
    sites.push_back({model, "A", "1", "A", 1, "P", "P"});
    sites.push_back({model, "B", "1", "HOH", 2, "O", "O", "B", 5, 5, 5});
    sites.push_back({model, "A", "2", "HOH", 3, "O", "O", ".", 9, 9, 9, "0.0123 0.0456 0.0789 0 0 0"});
  }
  Read r;
  ReadBlock(r, Block(sites));
  ASSERT_TRUE(r.ok) << r.messages;
  // The altloc-B water is dropped at the default flavour.
  ASSERT_EQ(r.mol.NumAtoms(), 2u);
  ASSERT_EQ(r.more.size(), 1u);
  const std::vector<const KxAtomBase*> atoms = Atoms(r.mol);
  const KxResidue& a = KxAtomGetResidue(*atoms[0]);
  // The one-letter residue name is right-aligned to three characters, and the atom name P is
  // padded to four.
  EXPECT_EQ(a.GetName(), "  A");
  EXPECT_EQ(std::string(atoms[0]->GetName()), " P  ");
  EXPECT_EQ(a.GetChainID(), "A");
  EXPECT_EQ(a.GetEntityID(), "1");
  EXPECT_EQ(a.GetModelNumber(), 1);
  EXPECT_EQ(a.GetLabelSeqNumber(), 1);
  EXPECT_EQ(KxAtomGetResidue(*atoms[1]).GetName(), "HOH");
  // The fragment number is 3 although only two atoms are left: the dropped water in (B,1) still
  // uses up number 2.
  EXPECT_EQ(KxAtomGetResidue(*atoms[1]).GetFragmentNumber(), 3);
  // The U values are stored as integers scaled by 10,000, so 0.0123 becomes 123.
  EXPECT_EQ(KxGetAnisou(*atoms[1]), (KxAnisou{123, 456, 789, 0, 0, 0}));
  EXPECT_FALSE(KxHasAnisou()(*atoms[0]));
  // Only the first model carries the block's CIF data; the later one is expected to have none.
  EXPECT_TRUE(KxHasCIFBlockData(r.mol));
  EXPECT_FALSE(KxHasCIFBlockData(r.more[0]));
  // Fragments (A,1) (B,1) (A,2) are 1, 2, 3 in both models.
  std::vector<int> fragments;
  Read all;
  // Flavour 0x4040 adds the bit 0x40 to the default, and with it the altloc-B water stays, giving
  // three atoms per model.
  ReadBlock(all, Block(sites), 0x4040);
  for (const KxMolBase* m : {static_cast<const KxMolBase*>(&all.mol), static_cast<const KxMolBase*>(&all.more[0])})
    for (const KxAtomBase* atom : Atoms(*m)) fragments.push_back(KxAtomGetResidue(*atom).GetFragmentNumber());
  EXPECT_EQ(fragments, (std::vector<int>{1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(KxAtomGetResidue(*Atoms(all.mol)[1]).GetAlternateLocation(), 'B');
  EXPECT_EQ(KxAtomGetResidue(*Atoms(all.more[0])[0]).GetModelNumber(), 2);
}

// Checks the three sources of bonds in one read, then that bad input ends in a false result and a
// warning instead of an escaping exception.
TEST(MMCIFRead, BondsFromComponentsConnectionsAndPeptideLinks) {
  const std::vector<Site> sites = {
      {1, "A", "1", "LIG", 10, "C1", "C", ".", 0, 0, 0},     {1, "A", "1", "LIG", 10, "O1", "O", ".", 1.2, 0, 0},
      {1, "A", "1", "LIG", 10, "H1", "H", ".", -1, 0, 0},    {1, "A", "1", "GLY", 20, "C", "C", ".", 10, 0, 0},
      {1, "A", "1", "GLY", 21, "N", "N", ".", 11.33, 0, 0},  {1, "A", "1", "GLY", 30, "C", "C", ".", 20, 0, 0},
      {1, "A", "1", "GLY", 32, "N", "N", ".", 21.33, 0, 0},  {1, "A", "1", "CYS", 40, "SG", "S", ".", 30, 0, 0},
      {1, "A", "1", "CYS", 41, "SG", "S", ".", 32.05, 0, 0}, {1, "A", "1", "ZN", 50, "ZN", "Zn", ".", 40, 0, 0},
  };
  const std::string conn =
      "loop_\n_struct_conn.id\n_struct_conn.conn_type_id\n_struct_conn.ptnr1_auth_asym_id\n"
      "_struct_conn.ptnr1_label_comp_id\n_struct_conn.ptnr1_auth_seq_id\n_struct_conn.ptnr1_label_atom_id\n"
      "_struct_conn.ptnr2_auth_asym_id\n_struct_conn.ptnr2_label_comp_id\n_struct_conn.ptnr2_auth_seq_id\n"
      "_struct_conn.ptnr2_label_atom_id\n"
      "disulf1 disulf A CYS 40 SG A CYS 41 SG\nmetalc1 metalc A CYS 41 SG A ZN 50 ZN\n";
  std::string components = kComponentTable;
  Read r;
  ReadBlock(r, Block(sites, components + conn));
  ASSERT_TRUE(r.ok) << r.messages;
  EXPECT_EQ(Order(r.mol, 0, 1), 2u);  // C1=O1 from the table, aromatic by its flag
  EXPECT_TRUE(r.mol.GetBond(Atoms(r.mol)[0], Atoms(r.mol)[1])->IsAromatic());
  EXPECT_EQ(Order(r.mol, 0, 2), 1u);
  EXPECT_EQ(Order(r.mol, 3, 4), 1u);  // residues 20 and 21 at 1.33 A: peptide bond
  // These two are also 1.33 A apart, so distance alone is not enough: the residue numbers differ
  // by two.
  EXPECT_EQ(Order(r.mol, 5, 6), 0u);  // 30 and 32: none
  EXPECT_EQ(Order(r.mol, 7, 8), 1u);  // the disulfide
  // Two from the component table, one peptide and one disulfide. The SG-ZN row adds none, and
  // neither does the C1-D1 table entry, as there is no D1 atom.
  EXPECT_EQ(r.mol.NumBonds(), 4u);
  EXPECT_NE(r.messages.find("Ignoring metal bond link record"), std::string::npos);
  EXPECT_NE(r.messages.find("Generated 2 bonds from chem_comp_bond records"), std::string::npos);
  EXPECT_NE(r.messages.find("Generated 1 amide bonds"), std::string::npos);
  EXPECT_TRUE(r.mol.GetBond(Atoms(r.mol)[0], Atoms(r.mol)[1])->HasData("__MMCIF_SPEC_BOND_FLAG__"));

  std::string bad = components;
  // Puts an unknown word in a bond row, so the exception text checked in ValueOrderWords has to
  // reappear inside the reader's warning.
  bad.replace(bad.find("doub"), 4, "XYZW");
  Read failed;
  ReadBlock(failed, Block(sites, bad));
  EXPECT_FALSE(failed.ok);
  EXPECT_NE(failed.messages.find("Warning: Failed to parse MMCIF file, file is potentially incomplete or corrupted: "
                                 "Unexpected bond type: XYZW"),
            std::string::npos);
  Read syntax;
  // An unclosed quote breaks the CIF syntax itself, which is reported with a different message
  // from a bad value in well-formed text.
  ReadBlock(syntax, "data_x\nloop_\n_a.b\n'unclosed\n");
  EXPECT_FALSE(syntax.ok);
  EXPECT_NE(syntax.messages.find("Failed to parse MMCIF file, header data is potentially incomplete"), std::string::npos);
}

// Result of one component read. It has no list of further molecules, since a component gives a
// single one. The test suite below may share this name because gtest joins suite and test names
// into its class name.
struct ChemCompRead {
  bool ok = false;
  KxDefaultMol mol;
  std::string messages;
};

void ReadChemComp(ChemCompRead& r, const std::string& name, const std::string& text) {
  kxmolistream in;
  r.messages = MessagesOf([&] { r.ok = KxReadChemCompCIF(in, r.mol, name, text); });
}

// 3,000 disulfide rows over 6,000 cysteines: each connection looks for its two atoms among its
// own residues' atoms only, and finds the pairs a walk over all atoms in atom order would.
TEST(MMCIFRead, ManyConnectionsFindTheirAtoms) {
  std::vector<Site> sites;
  std::string conn =
      "loop_\n_struct_conn.id\n_struct_conn.conn_type_id\n_struct_conn.ptnr1_auth_asym_id\n"
      "_struct_conn.ptnr1_label_comp_id\n_struct_conn.ptnr1_auth_seq_id\n_struct_conn.ptnr1_label_atom_id\n"
      "_struct_conn.ptnr2_auth_asym_id\n_struct_conn.ptnr2_label_comp_id\n_struct_conn.ptnr2_auth_seq_id\n"
      "_struct_conn.ptnr2_label_atom_id\n";
  const int pairs = 3000;
  for (int i = 0; i < pairs; ++i) {
    // Lays the pairs on a grid of 50 per row with 10 A spacing: pair 51 sits at x 10, y 10. The
    // partners are 2.05 A apart, far closer than neighbouring pairs.
    const double x = 10.0 * (i % 50), y = 10.0 * (i / 50);
    sites.push_back({1, "A", "1", "CYS", 2 * i + 1, "SG", "S", ".", x, y, 0});
    sites.push_back({1, "A", "1", "CYS", 2 * i + 2, "SG", "S", ".", x + 2.05, y, 0});
    // Rows name the later residue first on odd pairs.
    const std::string a = std::to_string(2 * i + 1), b = std::to_string(2 * i + 2);
    // For i = 1 the residues are 3 and 4, and the row names 4 first.
    conn += "disulf" + std::to_string(i + 1) + " disulf A CYS " + (i % 2 ? b : a) + " SG A CYS " + (i % 2 ? a : b) +
            " SG\n";
  }
  Read r;
  ReadBlock(r, Block(sites, conn));
  ASSERT_TRUE(r.ok) << r.messages;
  ASSERT_EQ(r.mol.NumBonds(), unsigned(pairs));
  const std::vector<const KxAtomBase*> atoms = Atoms(r.mol);
  // Pair i was pushed as two consecutive sites, so its atoms are at 2i and 2i + 1.
  for (int i = 0; i < pairs; ++i) ASSERT_TRUE(r.mol.GetBond(atoms[2 * i], atoms[2 * i + 1])) << "pair " << i;
  EXPECT_NE(r.messages.find("Generated 3000 bonds from LINK records"), std::string::npos);

  // A residue with two atoms of one name: the walk keeps the last of them it met before it had
  // both partners, whichever partner the row names first.
  const std::vector<Site> repeated = {{1, "A", "1", "CYS", 1, "SG", "S", ".", 0, 0, 0},
                                      {1, "A", "1", "CYS", 1, "SG", "S", ".", 10, 0, 0},
                                      {1, "A", "1", "CYS", 2, "SG", "S", ".", 12.05, 0, 0}};
  for (const char* row : {"disulf1 disulf A CYS 1 SG A CYS 2 SG\n", "disulf1 disulf A CYS 2 SG A CYS 1 SG\n"}) {
    Read twice;
    // Keeps only the loop header by cutting at the first row's id, then adds the single row under
    // test.
    ReadBlock(twice, Block(repeated, conn.substr(0, conn.find("disulf1")) + row));
    ASSERT_TRUE(twice.ok) << twice.messages;
    const std::vector<const KxAtomBase*> a = Atoms(twice.mol);
    EXPECT_EQ(twice.mol.NumBonds(), 1u) << row;
    // The first SG is taken, the second replaces it, and residue 2 completes the pair, so the bond
    // joins atoms 1 and 2 and not 0 and 2.
    EXPECT_TRUE(twice.mol.GetBond(a[1], a[2])) << row;
  }
}

// Builds a component block with three fixed atoms and the given bond rows. The header follows
// data_ directly and may contain a newline with further items, which is how a test adds
// _chem_comp.id. The N1 row has nan and ? as coordinates to test values that are not numbers.
std::string ChemComp(const std::string& header, const std::string& bonds) {
  return "data_" + header +
         "\nloop_\n_chem_comp_atom.comp_id\n_chem_comp_atom.atom_id\n_chem_comp_atom.type_symbol\n"
         "_chem_comp_atom.charge\n_chem_comp_atom.model_Cartn_x\n_chem_comp_atom.model_Cartn_y\n"
         "_chem_comp_atom.model_Cartn_z\n"
         "X C1 C 0 1.0 2.0 3.0\nX O1 O -1 1.0 2.0 4.2\nX N1 N 1 nan 2.0 ?\n"
         "loop_\n_chem_comp_bond.comp_id\n_chem_comp_bond.atom_id_1\n_chem_comp_bond.atom_id_2\n"
         "_chem_comp_bond.value_order\n" + bonds;
}

TEST(ChemCompRead, ComponentBlocks) {
  ChemCompRead r;
  // Offset 5 is just past data_, so the block name comp_ is replaced and the text starts with
  // data_comp_ATP.
  ReadChemComp(r, "comp_ATP", ChemComp("comp_", "X C1 O1 doub\nX C1 N1 sing\n").replace(5, 5, "comp_ATP"));
  ASSERT_TRUE(r.ok) << r.messages;
  // The title is the block name without its comp_ prefix. The rows say X as comp_id, which does
  // not become the name.
  EXPECT_EQ(std::string(r.mol.GetTitle()), "ATP");
  ASSERT_EQ(r.mol.NumAtoms(), 3u);
  ASSERT_EQ(r.mol.NumBonds(), 2u);
  const std::vector<const KxAtomBase*> atoms = Atoms(r.mol);
  EXPECT_EQ(std::string(atoms[0]->GetName()), " C1 ");
  EXPECT_EQ(KxAtomGetResidue(*atoms[0]).GetName(), "ATP");
  EXPECT_EQ(atoms[1]->GetFormalCharge(), -1);  // a negative whole charge is a formal charge too
  EXPECT_DOUBLE_EQ(atoms[1]->GetPartialCharge(), -1);
  EXPECT_EQ(atoms[2]->GetFormalCharge(), 1);
  double xyz[3];
  r.mol.GetAtomCoords(atoms[2], xyz);
  EXPECT_EQ(xyz[0], 0);  // not finite
  // Each coordinate is handled by itself: the valid y is kept although x and z fall back to 0.
  EXPECT_EQ(xyz[1], 2);
  EXPECT_EQ(xyz[2], 0);
  // The component tables left the stored text.
  const std::string stored = KxGetCIFBlockData(r.mol);
  EXPECT_EQ(stored.find("_chem_comp_atom"), std::string::npos);

  // One _chem_comp.id names the component.
  ChemCompRead named;
  // An empty bond string leaves a loop header without rows, and the read is still expected to
  // succeed.
  ReadChemComp(named, "whatever", ChemComp("whatever\n_chem_comp.id NAD", ""));
  EXPECT_TRUE(named.ok);
  EXPECT_EQ(std::string(named.mol.GetTitle()), "NAD");

  // An aromatic bond is skipped and fails the read; the others are made. A missing atom warns.
  ChemCompRead aromatic;
  ReadChemComp(aromatic, "comp_X", ChemComp("comp_X", "X C1 O1 arom\nX C1 N1 sing\nX C1 Q9 sing\n"));
  EXPECT_FALSE(aromatic.ok);
  EXPECT_EQ(aromatic.mol.NumBonds(), 1u);
  // The whole text is compared, which also shows that the skipped aromatic bond fails the read
  // without a message of its own.
  EXPECT_EQ(aromatic.messages, "Debug: Reading datablock: comp_X\nWarning: Bond between C1 and Q9 is incorrect.\n");

  // Inputs that must fail, each with a part of the expected message: a foreign category beside the
  // atoms, two data blocks, an unclosed quote and an unknown bond word.
  const struct {
    std::string text, message;
  } refused[] = {
      {"data_a\n_chem_comp_atom.atom_id C1\n_cell.length_a 10\n", "Content does not follow the expected form"},
      {"data_a\n_chem_comp_atom.atom_id C1\ndata_b\n_chem_comp_atom.atom_id C1\n", "Content does not follow"},
      {"data_a\n_chem_comp_atom.atom_id 'C1\n", "Failed to parse Chem Comp file, header data is potentially"},
      {ChemComp("comp_X", "X C1 O1 XYZW\n"), "Failed to parse Chem Comp file"},
  };
  for (const auto& c : refused) {
    ChemCompRead f;
    ReadChemComp(f, "a", c.text);
    EXPECT_FALSE(f.ok) << c.text;
    EXPECT_NE(f.messages.find(c.message), std::string::npos) << f.messages;
  }
}

// 64-bit FNV-1a over every atom and bond field the read sets, of every molecule of the entry
// read through a format-26 stream, in the molecules' order.
uint64_t EntryFingerprint(const std::string& path, unsigned flavor) {
  KxPlatform::kxifstream file;
  EXPECT_TRUE(file.open(path.c_str())) << path;
  KxPlatform::kxigzstream gz(&file, false);
  std::string text, chunk;
  while (gz.read(chunk, 1 << 16) > 0) text += chunk;
  uint64_t h = 1469598103934665603ull;
  // The cast keeps bytes above 127 from being sign-extended where char is signed, which would make
  // the hash differ between platforms. Overflow in the unsigned multiplication simply wraps.
  auto add = [&h](const char* s) {
    for (; *s; ++s) h = (h ^ static_cast<unsigned char>(*s)) * 1099511628211ull;
  };
  kxmolistream in;
  // Evaluated left to right and stopped at the first failure, so the format and flavour are set
  // before the text is opened.
  EXPECT_TRUE(in.SetFormat(KxFormat::MMCIF) && in.SetFlavor(KxFormat::MMCIF, flavor) && in.openstring(text));
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  // snprintf cuts a longer record at this size, and what is cut is not hashed, so a field added to
  // a format below has to fit.
  char buf[320];
  while (KxReadMoleculeByFormat(in, *mol)) {
    // Only the length of the stored CIF data enters the hash, not its content.
    std::snprintf(buf, sizeof buf, "%s|%u|%u|%zu;", mol->GetTitle(), mol->NumAtoms(), mol->NumBonds(),
                  KxGetCIFBlockData(*mol).size());
    add(buf);
    for (KxIter<KxAtomBase> it(mol->GetAtoms()); it; ++it) {
      const KxAtomBase& a = **it;
      const KxResidue& r = KxAtomGetResidue(a);
      float xyz[3] = {0, 0, 0};
      mol->GetAtomCoords(&a, xyz);
      // Zeroed so that an atom without anisotropy has defined values to hash.
      int u[6] = {0, 0, 0, 0, 0, 0};
      KxGetAnisou(a, u[0], u[1], u[2], u[3], u[4], u[5]);
      // Coordinates are hashed as four-decimal text, so smaller differences vanish in rounding.
      // Any change to this format, even a separator, changes every recorded fingerprint.
      std::snprintf(buf, sizeof buf, "%u %u [%s] %d|%s %d%c%c [%s/%s/%s] %d %d %d %d %.3f %.3f %d|%.4f %.4f %.4f|%d %d %d %d %d %d;",
                    a.GetIdx(), a.GetAtomicNum(), a.GetName(), a.GetFormalCharge(), r.GetName().c_str(),
                    r.GetResidueNumber(), r.GetInsertCode(), r.GetAlternateLocation(), r.GetChainID().c_str(),
                    r.GetSubchainID().c_str(), r.GetEntityID().c_str(), r.GetLabelSeqNumber(), r.GetSerialNumber(),
                    r.GetFragmentNumber(), r.GetModelNumber(), r.GetOccupancy(), r.GetBFactor(), int(r.IsHetAtom()),
                    xyz[0], xyz[1], xyz[2], u[0], u[1], u[2], u[3], u[4], u[5]);
      add(buf);
    }
    for (KxIter<KxBondBase> it(mol->GetBonds()); it; ++it) {
      // Begin and end are kept as stored, so a bond with its ends swapped hashes differently. A
      // single, non-aromatic bond from atom 3 to atom 4 gives 3-4:10.
      std::snprintf(buf, sizeof buf, "%u-%u:%u%d;", it->GetBgn()->GetIdx(), it->GetEnd()->GetIdx(), it->GetOrder(),
                    int(it->IsAromatic()));
      add(buf);
    }
    // The same molecule object is reused, so it is emptied before the next read.
    mol->Clear();
  }
  return h;
}

// Real entries, every model, without perception: what the reader made before its block
// reading, atom naming and peptide-link search were rewritten for speed, field for field and
// in the same order.
TEST(MMCIFRead, EntriesStayAsTheyWere) {
  // The entries must be installed at this path; one that cannot be opened fails the test instead
  // of being skipped.
  const std::string dir = "/usr/share/doc/python-biopython-doc/Tests/PDB/";
  const struct {
    const char* entry;
    // The expected hash ties together the reader's output and the record formats in
    // EntryFingerprint, so a deliberate change to either needs new values here.
    uint64_t fingerprint;
  } cases[] = {
      {"1A8O.cif.gz", 0xabc5952eff82c9bcull},
      {"4ZHL.cif.gz", 0xbf59575b985f75daull},
      {"6WQA.cif.gz", 0xea3c23050ff62ebbull},
      {"1SSU_mod.cif", 0x9d00471c6726699dull},
  };
  for (const auto& c : cases) {
    // The flavour is the default of ReadBlock, at which the toy entry loses its altloc-B water, so
    // the hash covers the atoms kept at that setting.
    const uint64_t got = EntryFingerprint(dir + c.entry, 0x4000);
    // The hash is also printed in hexadecimal, to compare directly with the table, because gtest
    // shows the two integers in decimal.
    EXPECT_EQ(got, c.fingerprint) << c.entry << std::hex << " 0x" << got;
  }
}

}  // namespace mmcif_read_test
}  // namespace KxChem

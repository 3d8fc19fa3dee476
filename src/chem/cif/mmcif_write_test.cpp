/*
 * Checks the mmCIF writer by building or loading molecules, writing them to text, and parsing that
 * text again with gemmi and in several tests with this library's own readers. AddResidue, Alanine
 * and Write supply most of the inputs, and the expected counts follow from the atom and bond lists
 * in them. Two shapes of output matter: a molecule of one residue becomes a component block with
 * _chem_comp tables, while one of several residues becomes an entry with _atom_site rows. CIF text
 * stored on the molecule also steers the result, so some tests set it, keep it from a read entry
 * or have it regenerated.
 */
#include "chem/cif/mmcif_write.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "chem/cif/cif_block_data.h"
#include "chem/cif/cif_items.h"
#include "chem/cif/cif_options.h"
#include "chem/cif/cif_test_messages.h"
#include "chem/cif/mmcif_gemmi.h"
#include "chem/cif/mmcif_read.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/default_mol.h"
#include "chem/perception/residue_atom.h"
#include "system/iter_handle.h"
#include "system/string_edit.h"

namespace KxChem {
namespace mmcif_write_test {

using KxSystem::KxIter;
using KxSystem::KxTrim;

// The field z is the atomic number, which is why the third coordinate is called z3. Names are the
// four-character padded PDB form, such as " CA ".
struct AtomSpec {
  unsigned z;
  const char* name;
  double x, y, z3;
};

// Atoms of one residue with the given record fields; returns them in order.
std::vector<KxAtomBase*> AddResidue(KxMolBase& mol, const std::string& name, int number, const std::string& chain,
                                    const std::vector<AtomSpec>& atoms) {
  // One record is filled once and set on each atom, so calling this again with the same name,
  // number and chain adds atoms to the same residue even when others were created in between.
  KxResidue r;
  r.SetName(name);
  r.SetResidueNumber(number);
  r.SetChainID(chain);
  std::vector<KxAtomBase*> out;
  for (const AtomSpec& a : atoms) {
    KxAtomBase* atom = mol.NewAtom(a.z);
    atom->SetName(a.name);
    const double xyz[3] = {a.x, a.y, a.z3};
    mol.SetAtomCoords(atom, xyz);
    KxAtomSetResidue(*atom, r);
    out.push_back(atom);
  }
  return out;
}

// Alanine with its hydrogens: C3H7NO2.
std::vector<KxAtomBase*> Alanine(KxMolBase& mol, int number, double dx) {
  // dx shifts the whole residue along x without changing its inner distances. The position in this
  // list is the atom's index in the returned vector, which the bond table and the tests use: 0 is
  // N, 2 is C, 5 is OXT and 12 is HXT. Reordering the rows would break both.
  std::vector<KxAtomBase*> a = AddResidue(
      mol, "ALA", number, "A",
      {{7, " N  ", dx, 0, 0}, {6, " CA ", dx + 1.46, 0, 0}, {6, " C  ", dx + 2.0, 1.42, 0},
       {8, " O  ", dx + 1.3, 2.4, 0}, {6, " CB ", dx + 2.0, -0.8, 1.2}, {8, " OXT", dx + 3.2, 1.6, 0},
       {1, " H  ", dx - 0.5, 0.8, 0}, {1, " H2 ", dx - 0.5, -0.8, 0}, {1, " HA ", dx + 1.8, -0.5, -0.9},
       {1, " HB1", dx + 3.0, -0.5, 1.4}, {1, " HB2", dx + 1.5, -0.6, 2.1}, {1, " HB3", dx + 2.0, -1.9, 1.1},
       {1, " HXT", dx + 3.8, 0.9, 0}});
  // Each row is begin index, end index and bond order, so {2, 3, 2} is the double bond C=O. The
  // twelve rows join thirteen atoms without a ring.
  const int bonds[][3] = {{0, 1, 1}, {1, 2, 1}, {2, 3, 2}, {1, 4, 1}, {2, 5, 1}, {0, 6, 1}, {0, 7, 1},
                          {1, 8, 1}, {4, 9, 1}, {4, 10, 1}, {4, 11, 1}, {5, 12, 1}};
  for (const auto& b : bonds) mol.NewBond(a[b[0]], a[b[1]], b[2]);
  return a;
}

std::string Write(const KxMolBase& mol, const KxCIFOptions& options = KxCIFOptions()) {
  std::string text;
  // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand in a
  // function returning a string. After a failed write the test goes on with whatever text holds.
  EXPECT_TRUE(KxMolToMMCIFString(mol, text, options));
  return text;
}

// Gives null when the tag is not found, so a test must check before dereferencing if absence is
// possible. The pointer leads into the block and lives no longer than its document. Values are raw
// CIF tokens, quotes included, hence expectations such as "'C3 H7 N O2'".
const std::string* Value(const gemmi::cif::Block& block, const std::string& tag) { return block.find_value(tag); }

// A title has to become a single CIF token, since a data block's name ends at white space: "a b"
// loses its space and gives "ab". An empty title gives an empty name, not a placeholder.
TEST(MMCIFWrite, BlockNames) {
  KxDefaultMol mol;
  const struct {
    const char* title;
    const char* name;
  } cases[] = {{"Protein (A) > Ligand", "Protein_A__DU__Ligand"}, {"1abc", "1abc"}, {"a b", "ab"}, {"", ""}};
  for (const auto& c : cases) {
    mol.SetTitle(c.title);
    EXPECT_EQ(KxMMCIFBlockName(mol), c.name) << c.title;
  }
}

TEST(MMCIFWrite, OneResidueIsAComponentBlockThatReadsBack) {
  KxDefaultMol mol;
  mol.SetTitle("Ligand (A)");
  Alanine(mol, 1, 0);
  const std::string text = Write(mol);
  gemmi::cif::Document doc = KxReadCifText(text);
  ASSERT_EQ(doc.blocks.size(), 1u);
  gemmi::cif::Block& block = doc.blocks[0];
  // The brackets of "Ligand (A)" leave one underscore between the parts and none at the end.
  EXPECT_EQ(block.name, "Ligand_A");
  EXPECT_FALSE(block.has_tag("_atom_site.id"));
  EXPECT_EQ(block.items[0].pair[0], "_entry.id");
  ASSERT_NE(Value(block, "_chem_comp.formula"), nullptr);
  EXPECT_EQ(*Value(block, "_chem_comp.formula"), "'C3 H7 N O2'");
  EXPECT_EQ(*Value(block, "_chem_comp.type"), "'L-peptide linking'");
  EXPECT_EQ(*Value(block, "_chem_comp.mon_nstd_flag"), "y");
  EXPECT_TRUE(block.has_tag("_chem_comp_atom.model_Cartn_x"));

  // gemmi's component reader and ours agree on atoms and bonds.
  const gemmi::ChemComp cc = gemmi::make_chemcomp_from_block(block);
  EXPECT_EQ(cc.atoms.size(), 13u);
  EXPECT_EQ(cc.rt.bonds.size(), 12u);
  kxmolistream in;
  KxDefaultMol back;
  ASSERT_TRUE(KxReadChemCompCIF(in, back, block.name, text));
  // The title read back is the component's id, not the block name "Ligand_A" that was passed in.
  EXPECT_EQ(std::string(back.GetTitle()), "ALA");
  EXPECT_EQ(back.NumAtoms(), 13u);
  EXPECT_EQ(back.NumBonds(), 12u);

  // The charge of the formula is cut off.
  KxDefaultMol ion;
  std::vector<KxAtomBase*> atoms = Alanine(ion, 1, 0);
  // Removing HXT and charging OXT gives a carboxylate: seven hydrogens less one is H6, and the
  // formula must end at O2 with no charge term after it. The pointer atoms[12] is dead from here
  // on, while atoms[5] still stands.
  ion.DeleteAtom(atoms[12]);
  atoms[5]->SetFormalCharge(-1);
  gemmi::cif::Document charged = KxReadCifText(Write(ion));
  EXPECT_EQ(*Value(charged.blocks[0], "_chem_comp.formula"), "'C3 H6 N O2'");
}

TEST(MMCIFWrite, ResiduesAreAtomSitesThatReadBack) {
  KxDefaultMol mol;
  mol.SetTitle("pep");
  std::vector<KxAtomBase*> first = Alanine(mol, 1, 0);
  std::vector<KxAtomBase*> second = Alanine(mol, 2, 3.3);
  mol.NewBond(first[2], second[0], 1);
  // A residue whose atoms do not stand together is one residue with all of them.
  AddResidue(mol, "HOH", 5, "B", {{8, " O  ", 9, 9, 9}});
  // HX carries the same record as the first alanine but is created after the water, so in atom
  // order residue 1 is split in two.
  AddResidue(mol, "ALA", 1, "A", {{1, " HX ", -1, -1, -1}});
  const std::string text = Write(mol);
  gemmi::cif::Document doc = KxReadCifText(text);
  gemmi::cif::Block& block = doc.blocks[0];
  // Two alanines of 13 atoms, the water oxygen and HX make 28 rows. The component table below
  // counts names per residue type instead, so the second alanine adds nothing to it: 13 names plus
  // HX is 14.
  EXPECT_EQ(block.find_values("_atom_site.id").length(), 28u);
  EXPECT_TRUE(block.has_tag("_atom_site.auth_comp_id"));
  EXPECT_TRUE(block.has_tag("_entity.id"));
  EXPECT_EQ(block.find_values("_chem_comp_atom.comp_id").length(), 15u);  // ALA (14) and HOH
  EXPECT_FALSE(block.has_tag("_chem_comp_atom.model_Cartn_x"));
  EXPECT_EQ(block.find_values("_struct_conn.id").length(), 0u);  // the peptide bond is none

  kxmolistream in;
  KxDefaultMol back;
  ASSERT_TRUE(KxReadMMCIFDataBlock(in, back, block.name, text, 0x4000));
  ASSERT_EQ(back.NumAtoms(), 28u);
  std::vector<std::string> residues;
  for (KxIter<KxAtomBase> it(back.GetAtoms()); it; ++it) {
    const KxResidue& r = KxAtomGetResidue(**it);
    const std::string id = r.GetName() + std::to_string(r.GetResidueNumber()) + r.GetChainID();
    // Only neighbouring repeats are collapsed, so this list also tests the order. Had the writer
    // left HX behind the water, "ALA1A" would appear a second time at the end.
    if (residues.empty() || residues.back() != id) residues.push_back(id);
  }
  EXPECT_EQ(residues, (std::vector<std::string>{"ALA1A", "ALA2A", "HOH5B"}));
  // The component tables give the bonds back; the peptide bond, 1.9 A long, is no connection
  // and too long to be found again.
  EXPECT_EQ(back.NumBonds(), 12u * 2);
}

// The pairs are placed at bonding distance, 2.05 apart for sulfur and 1.5 for carbon, and far from
// each other. Bonds between two CYS SG atoms must become disulfides, and the LIG to NAG bond a
// plain covalent connection.
TEST(MMCIFWrite, ConnectionsFromBondsAndTheirNames) {
  KxDefaultMol mol;
  std::vector<KxAtomBase*> a = AddResidue(mol, "CYS", 1, "A", {{16, " SG ", 0, 0, 0}});
  std::vector<KxAtomBase*> b = AddResidue(mol, "CYS", 9, "A", {{16, " SG ", 2.05, 0, 0}});
  std::vector<KxAtomBase*> c = AddResidue(mol, "CYS", 20, "A", {{16, " SG ", 10, 0, 0}});
  std::vector<KxAtomBase*> d = AddResidue(mol, "CYS", 30, "A", {{16, " SG ", 12.05, 0, 0}});
  std::vector<KxAtomBase*> e = AddResidue(mol, "LIG", 40, "A", {{6, " C1 ", 20, 0, 0}});
  std::vector<KxAtomBase*> f = AddResidue(mol, "NAG", 41, "A", {{6, " C1 ", 21.5, 0, 0}});
  mol.NewBond(a[0], b[0], 1);
  mol.NewBond(c[0], d[0], 1);
  mol.NewBond(e[0], f[0], 1);
  gemmi::Structure st;
  // A connection already called covale1 forces the new covalent one to take covale2. Disulfides
  // count separately and start at disulf1.
  st.connections.emplace_back();
  st.connections.back().name = "covale1";
  KxAddStructConnFromBonds(st, mol);
  std::vector<std::string> names;
  for (const gemmi::Connection& conn : st.connections) names.push_back(conn.name);
  EXPECT_EQ(names, (std::vector<std::string>{"covale1", "disulf1", "disulf2", "covale2"}));
  EXPECT_EQ(st.connections[3].type, gemmi::Connection::Covale);
  EXPECT_EQ(st.connections[3].partner2.res_id.name, "NAG");
  // Written without stored data, the block holds them.
  gemmi::cif::Document doc = KxReadCifText(Write(mol));
  // The preset covale1 belonged to st and not to the molecule, so the three bonds alone give the
  // three rows.
  EXPECT_EQ(doc.blocks[0].find_values("_struct_conn.id").length(), 3u);
}

// Stored CIF text wins by default: the entity id stays 7 although the writer would number from 1.
// Setting kKxCIFPerceiveEntity makes the entities anew, and the id becomes 1.
TEST(MMCIFWrite, StoredDataDecideWhatIsRewritten) {
  KxDefaultMol mol;
  mol.SetTitle("pep");
  Alanine(mol, 1, 0);
  Alanine(mol, 2, 3.3);
  KxSetCIFBlockData(mol, "data_pep\n_entity.id 7\n_entity.type polymer\n_exptl.method 'X-RAY DIFFRACTION'\n");
  gemmi::cif::Document kept = KxReadCifText(Write(mol));
  EXPECT_EQ(*kept.blocks[0].find_value("_entity.id"), "7");
  EXPECT_NE(kept.blocks[0].find_value("_exptl.method"), nullptr);
  KxCIFOptions options;
  options.Set(kKxCIFPerceiveEntity, true);
  gemmi::cif::Document fresh = KxReadCifText(Write(mol, options));
  EXPECT_EQ(*fresh.blocks[0].find_value("_entity.id"), "1");

  // The quote is never closed, so the stored text does not parse. The write must then return false
  // and also warn, naming the molecule by its title.
  KxSetCIFBlockData(mol, "data_pep\n_x 'unclosed\n");
  std::string text;
  const std::string messages = MessagesOf([&] { EXPECT_FALSE(KxMolToMMCIFString(mol, text, KxCIFOptions())); });
  EXPECT_NE(messages.find("Warning: Failed to read stored MMCIF data for pep, header data is potentially incomplete"),
            std::string::npos);
}

TEST(MMCIFWrite, AResidueCutFromAnEntryIsAComponentWithoutTheEntrysAtomSites) {
  kxmolistream in;
  ASSERT_TRUE(in.open("/usr/share/doc/python-biopython-doc/Tests/PDB/6WQA.cif.gz"));
  ASSERT_TRUE(in.SetFormat(KxFormat::MMCIF) && in.SetFlavor(KxFormat::MMCIF, 0x4000));
  KxDefaultMol mol;
  ASSERT_TRUE(KxReadMolecule(in, mol));
  ASSERT_TRUE(KxHasCIFBlockData(mol));
  // Atoms are collected first and deleted afterwards, so that the iterator does not walk a list
  // that is changing under it.
  std::vector<KxAtomBase*> others;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if (KxAtomGetResidue(**it).GetName() != "ZMA") others.push_back(*it);
  for (KxAtomBase* a : others) mol.DeleteAtom(a);
  ASSERT_EQ(mol.NumAtoms(), 25u);

  gemmi::cif::Document doc = KxReadCifText(Write(mol));
  ASSERT_EQ(doc.blocks.size(), 1u);
  const gemmi::cif::Block& block = doc.blocks[0];
  EXPECT_FALSE(block.has_tag("_atom_site.id"));
  EXPECT_FALSE(block.has_tag("_atom_site.Cartn_x"));
  ASSERT_GE(block.items.size(), 3u);
  EXPECT_EQ(block.items[0].pair[0], "_entry.id");
  // The one row of _chem_comp is written as pairs, its id second.
  ASSERT_EQ(block.items[1].type, gemmi::cif::ItemType::Pair);
  EXPECT_EQ(block.items[1].pair[0], "_chem_comp.id");
  EXPECT_EQ(block.items[1].pair[1], "ZMA");
  EXPECT_EQ(gemmi::make_chemcomp_from_block(block).atoms.size(), 25u);
}

// Element, trimmed name, coordinates and charge of each atom in order; the bonds by their
// atoms' names; the residue names.
struct Content {
  // Atoms are a vector because their order must survive the round trip; bonds and residues are
  // sets because theirs need not. Bonds are known by atom names alone, so names must be unique in
  // the molecule, which holds for one residue but not for two alanines.
  std::vector<std::string> atoms;
  std::set<std::string> bonds;
  std::set<std::string> residues;
};

Content ContentOf(const KxMolBase& mol) {
  Content c;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    double xyz[3];
    mol.GetAtomCoords(*it, xyz);
    char line[160];
    std::snprintf(line, sizeof line, "%u %s %.3f %.3f %.3f %d", (*it)->GetAtomicNum(),
                  KxTrim((*it)->GetName()).c_str(), xyz[0], xyz[1], xyz[2], (*it)->GetFormalCharge());
    c.atoms.push_back(line);
    c.residues.insert(KxTrim(KxAtomGetResidue(**it).GetName()));
  }
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    std::string x = KxTrim((*it)->GetBgn()->GetName()), y = KxTrim((*it)->GetEnd()->GetName());
    // The smaller name goes first, so a bond stored as O to C and one stored as C to O both give
    // "C-O:2". An aromatic bond gets an "a" after its order.
    if (y < x) std::swap(x, y);
    c.bonds.insert(x + "-" + y + ":" + std::to_string((*it)->GetOrder()) + ((*it)->IsAromatic() ? "a" : ""));
  }
  return c;
}

// Whatever block a one-residue molecule was read from, it is written as a component document
// that gemmi's component reader and ours both take, ours giving back its atoms, bonds and
// residue: a cell, symmetry, entities, chains or atom types kept from the entry would make ours
// refuse it.
TEST(MMCIFWrite, AComponentDocumentReadsBackToItsAtomsBondsAndResidue) {
  const std::string entry = "/usr/share/doc/python-biopython-doc/Tests/PDB/6WQA.cif.gz";
  const std::string cutByGemmi = std::string(KX_SOURCE_DIR) + "/src/chem/cif/testdata/6wqa_zma_cut_by_gemmi.cif";
  const struct {
    const char* name;
    std::string path;     // empty: alanine made here
    const char* residue;  // the one residue kept of what is read
    size_t atoms, bonds;
  } cases[] = {
      {"ZMA cut out of 6WQA by gemmi", cutByGemmi, "ZMA", 25, 28},
      {"ZMA cut out of 6WQA here", entry, "ZMA", 25, 28},
      {"alanine without stored data", "", "ALA", 13, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KxDefaultMol mol;
    if (c.path.empty()) {
      Alanine(mol, 1, 0);
    } else {
      kxmolistream in;
      ASSERT_TRUE(in.open(c.path.c_str()));
      ASSERT_TRUE(in.SetFormat(KxFormat::MMCIF));
      ASSERT_TRUE(KxReadMolecule(in, mol));
      // Without stored data there would be nothing of the entry left to leak into the output, and
      // the check for foreign tags would prove little.
      ASSERT_TRUE(KxHasCIFBlockData(mol));
      std::vector<KxAtomBase*> others;
      for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
        if (KxTrim(KxAtomGetResidue(**it).GetName()) != c.residue) others.push_back(*it);
      for (KxAtomBase* a : others) mol.DeleteAtom(a);
    }
    ASSERT_EQ(mol.NumAtoms(), c.atoms);
    ASSERT_EQ(mol.NumBonds(), c.bonds);

    kxmolostream out;
    out.SetFormat(KxFormat::MMCIF);
    ASSERT_TRUE(out.openstring());
    ASSERT_TRUE(KxWriteMMCIFFile(out, mol, 0));
    const std::string text = out.GetString();
    gemmi::cif::Document doc = KxReadCifText(text);
    ASSERT_EQ(doc.blocks.size(), 1u);
    std::vector<std::string> foreign;
    for (const gemmi::cif::Item& item : doc.blocks[0].items) {
      // A loop is judged by its first tag, as the columns of an mmCIF loop share one category. The
      // prefix "_chem_comp" has no dot, so it also admits _chem_comp_atom and _chem_comp_bond.
      const std::string& tag = item.type == gemmi::cif::ItemType::Loop ? item.loop.tags.front() : item.pair[0];
      if (!gemmi::starts_with(tag, "_entry.") && !gemmi::starts_with(tag, "_chem_comp")) foreign.push_back(tag);
    }
    // Comparing with an empty vector rather than testing its size makes a failure print the
    // offending tags.
    EXPECT_EQ(foreign, std::vector<std::string>());
    EXPECT_EQ(doc.blocks[0].find_values("_chem_comp.id").length(), 1u);
    const gemmi::ChemComp cc = gemmi::make_chemcomp_from_block(doc.blocks[0]);
    EXPECT_EQ(cc.atoms.size(), c.atoms);
    EXPECT_EQ(cc.rt.bonds.size(), c.bonds);

    kxmolistream back;
    ASSERT_TRUE(back.SetFormat(KxFormat::MMCIF) && back.openstring(text));
    KxDefaultMol read;
    ASSERT_TRUE(KxReadMolecule(back, read)) << text;
    const Content a = ContentOf(mol), b = ContentOf(read);
    EXPECT_EQ(b.atoms, a.atoms);
    EXPECT_EQ(b.bonds, a.bonds);
    EXPECT_EQ(b.residues, a.residues);
  }
}

// The update turns the PDB header records into stored CIF text: afterwards the PDB data are gone
// and the block, named after the title, holds entity and atom site tables. The nine characters
// compared are "data_pep" and its line end.
TEST(MMCIFWrite, UpdateMetadata) {
  KxDefaultMol mol;
  mol.SetTitle("pep");
  Alanine(mol, 1, 0);
  Alanine(mol, 2, 3.3);
  KxAddPDBData(mol, "HEADER", "    HYDROLASE                               01-JAN-00   1ABC              ");
  ASSERT_TRUE(KxUpdateCIFMetadata(mol, KxCIFOptions()));
  EXPECT_FALSE(KxHasPDBData(mol));
  const std::string stored = KxGetCIFBlockData(mol);
  EXPECT_EQ(stored.compare(0, 9, "data_pep\n"), 0) << stored;
  EXPECT_NE(stored.find("_entity."), std::string::npos);
  EXPECT_NE(stored.find("_atom_site."), std::string::npos);
}

}  // namespace mmcif_write_test
}  // namespace KxChem

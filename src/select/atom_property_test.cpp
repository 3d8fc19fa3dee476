/*
 * Checks the selection language one atom at a time: wildcards, residue fields, chemical
 * categories, hydrogens judged by their neighbours, and secondary structure. Most tests build a
 * small molecule, then hand Check a table of selection texts with the answer expected for one
 * atom. The expectations record where matching is exact, where it ignores case, and which
 * categories overlap or leave an atom out.
 */
#include <gtest/gtest.h>

#include "select/select.h"
#include "select/select_test_fixtures.h"
#include "select/text_helpers.h"

using namespace KxSelTest;
using KxChem::KxDefaultMol;
using KxSel::KxSelect;

namespace {

struct Case {
  const char* text;
  bool expected;
};

// Builds a new selection from each text. EXPECT_EQ lets the remaining cases run after a mismatch,
// and the message names the atom and the text.
void Check(KxMolBase& mol, const KxAtomBase& atom, std::initializer_list<Case> cases,
           const char* what) {
  for (const Case& c : cases) EXPECT_EQ(KxSelect(mol, c.text)(atom), c.expected) << what << ": " << c.text;
}

}  // namespace

TEST(AtomProperties, WildcardMatch) {
  // `*` takes zero or more characters and `?` exactly one, with case respected. For "*A*B" on
  // "xAyAB" the second `*` must take "yA" to reach the final B; a trailing z leaves text unmatched
  // and fails.
  const struct {
    const char* pattern;
    const char* text;
    bool expected;
  } cases[] = {
      {"C*", "C", true},   {"C*", "CA", true},   {"C*", "C1'", true}, {"C?", "C", false},
      {"?", "N", true},    {"?", "CA", false},   {"*", "", true},     {"*", "*X", true},
      {"*A*B", "xAyAB", true}, {"*A*B", "xAyABz", false}, {"C*A", "CA", true},
      {"a*", "A", false},  {"", "", true},       {"", "A", false},    {"**", "AB", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KxSel::WildcardMatch(c.pattern, c.text), c.expected) << c.pattern << " " << c.text;
  // Only the space character is trimmed. The tab stops the trimming from the right, so the space
  // before it stays.
  EXPECT_EQ(KxSel::TrimSpaces("  CA \t "), "CA \t");
  EXPECT_EQ(KxSel::TrimSpaces("   "), "");
}

TEST(AtomProperties, NamesAndResidueFields) {
  KxDefaultMol mol;
  // The trailing space in the residue name is deliberate input: the cases below expect `resn ALA`
  // to fail and the quoted "ALA " to match, while the atom name " CA " is matched without its
  // spaces.
  KxResidue r = Residue("ALA ", 10, "AB", 'A');
  r.SetAlternateLocation('B');
  r.SetSerialNumber(42);
  r.SetBFactor(30.5f);
  r.SetFragmentNumber(3);
  KxAtomBase* ca = AddAtom(mol, 6, 0, 0, 0, " CA ", &r);
  // A reversed range such as 10-5 matches nothing, even though 10 is one of its ends, and 30.5
  // falls outside 20-30. Element symbols ignore case, whereas atom names and chains do not.
  Check(mol, *ca,
        {{"name CA", true},     {"name ca", false},  {"name \" CA\"", false}, {"name C*", true},
         {"name C?", true},     {"name ?", false},   {"name *", true},        {"name CB+CA", true},
         {"resn ALA", false},   {"resn \"ALA \"", true}, {"resn AL*", true},  {"resi 10", true},
         {"resi 5-10", true},   {"resi 10-5", false}, {"resi > 9", true},     {"resi < 10", false},
         {"chain A", true},     {"chain a", false},  {"alt B", true},         {"alt A", false},
         {"id 42", true},       {"serial >= 43", false}, {"b 30.5", true},    {"b > 30", true},
         {"bfactor 20-30", false}, {"frag 3", true}, {"frag < 3", false},     {"index 0", true},
         {"index > 0", false},  {"elem c", true},    {"elem N", false},       {"//A/10/CA", true},
         {"//A/11/CA", false}},
        "named atom");
  // An atom with neither residue nor element still answers every field through defaults, such as
  // residue number 1 and B-factor 20. It is neither heavy nor hydrogen.
  KxAtomBase* bare = mol.NewAtom(0);
  Check(mol, *bare,
        {{"resi 1", true}, {"resn UNL", true}, {"b 20", true}, {"id 0", true}, {"frag 0", true},
         {"loop", true}, {"name *", true}, {"name ?", false},
         {"elem Xx", true}, {"heavy", false}, {"hydrogen", false}, {"ligand", true}},
        "bare atom");
}

TEST(AtomProperties, CategoriesAndNeighbours) {
  KxDefaultMol mol;
  // The residues cover an amino acid, a cap, water, a nucleotide and one that is none of these,
  // which is the one expected to count as ligand.
  KxResidue ala = Residue("ALA", 1), ace = Residue("ACE", 0), hoh = Residue("HOH", 2),
            da = Residue(" DA", 3), lig = Residue("LIG", 4);
  KxAtomBase* n = AddAtom(mol, 7, 0, 0, 0, "N", &ala);
  KxAtomBase* ca = AddAtom(mol, 6, 0, 0, 0, "CA", &ala);
  KxAtomBase* cb = AddAtom(mol, 6, 0, 0, 0, "CB", &ala);
  KxAtomBase* oxt = AddAtom(mol, 8, 0, 0, 0, "OXT", &ala);
  KxAtomBase* hn = AddAtom(mol, 1, 0, 0, 0, "H", &ala);
  KxAtomBase* ha = AddAtom(mol, 1, 0, 0, 0, "HA", &ala);
  KxAtomBase* aceC = AddAtom(mol, 6, 0, 0, 0, "C", &ace);
  KxAtomBase* aceCh3 = AddAtom(mol, 6, 0, 0, 0, "CH3", &ace);
  KxAtomBase* ow = AddAtom(mol, 8, 0, 0, 0, "O", &hoh);
  KxAtomBase* hw = AddAtom(mol, 1, 0, 0, 0, "H1", &hoh);
  KxAtomBase* c1 = AddAtom(mol, 6, 0, 0, 0, "C1'", &da);
  KxAtomBase* lc = AddAtom(mol, 6, 0, 0, 0, "C1", &lig);
  KxAtomBase* lo = AddAtom(mol, 8, 0, 0, 0, "O1", &lig);
  // Bonded below to both a carbon and a nitrogen, so it is expected to be polar and nonpolar at
  // once. HY has no bond and is neither, so one category cannot be computed as the negation of the
  // other.
  KxAtomBase* both = AddAtom(mol, 1, 0, 0, 0, "HX", &lig);
  KxAtomBase* lone = AddAtom(mol, 1, 0, 0, 0, "HY", &lig);
  KxAtomBase* fe = AddAtom(mol, 26, 0, 0, 0, "FE", &lig);
  mol.NewBond(n, ca, 1);
  mol.NewBond(ca, cb, 1);
  mol.NewBond(n, hn, 1);
  mol.NewBond(ca, ha, 1);
  mol.NewBond(ow, hw, 1);
  mol.NewBond(lc, lo, 1);
  mol.NewBond(both, lc, 1);
  mol.NewBond(both, n, 1);
  Check(mol, *n, {{"backbone", true}, {"sidechain", false}, {"protein", true}, {"organic", false}}, "N");
  Check(mol, *cb, {{"backbone", false}, {"sidechain", true}}, "CB");
  // OXT is in neither group, so sidechain is not simply whatever is not backbone.
  Check(mol, *oxt, {{"backbone", false}, {"sidechain", false}}, "OXT");
  Check(mol, *hn, {{"sidechain", true}, {"polar_hydrogen", true}, {"nonpolar_hydrogen", false}}, "H");
  Check(mol, *ha, {{"polarh", false}, {"apolarh", true}, {"hydrogen", true}, {"heavy", false}}, "HA");
  // Cap atoms count as protein too, and are still split into backbone and sidechain.
  Check(mol, *aceC, {{"backbone", true}, {"capping", true}, {"protein", true}}, "ACE C");
  Check(mol, *aceCh3, {{"caps", true}, {"sidechain", true}}, "ACE CH3");
  Check(mol, *ow, {{"water", true}, {"solvent", true}, {"ligand", false}, {"organic", false}}, "HOH O");
  Check(mol, *hw, {{"polar_hydrogen", true}, {"water", true}}, "HOH H");
  Check(mol, *c1, {{"organic", false}, {"protein", false}, {"ligand", false}}, "DA C1'");
  Check(mol, *lc, {{"organic", true}, {"ligand", true}}, "LIG C1");
  Check(mol, *lo, {{"organic", true}, {"heavy", true}}, "LIG O1");
  Check(mol, *both, {{"polar_hydrogen", true}, {"nonpolar_hydrogen", true}}, "HX");
  Check(mol, *lone, {{"polar_hydrogen", false}, {"nonpolar_hydrogen", false}}, "HY");
  // Iron shares its residue with C1, which is organic, yet is not organic itself.
  Check(mol, *fe, {{"metal", true}, {"organic", false}}, "FE");

  // The expected set is narrower than the chemical one: beryllium (4), gallium (31), tin (50) and
  // lead (82) are not metals here, though aluminium (13) is. Zinc and gallium, 30 and 31, mark an
  // edge.
  const struct {
    unsigned z;
    bool metal;
  } metals[] = {{3, true},  {4, false},  {11, true}, {13, true}, {14, false}, {19, true},
                {26, true}, {30, true},  {31, false}, {37, true}, {48, true}, {50, false},
                {55, true}, {80, true},  {82, false}, {0, false}};
  for (const auto& m : metals) {
    KxDefaultMol one;
    KxAtomBase* atom = one.NewAtom(m.z);
    EXPECT_EQ(KxSelect(one, "metal")(*atom), m.metal) << m.z;
  }
}

TEST(AtomProperties, SecondaryStructureBits) {
  // Bits 8, 16 and 32 stand for helix, turn and sheet; the other bits used here must not matter. 8
  // | 4 = 12 is still helix, and 7 | (3 << 8) = 775 has none of the three, so it is loop, as 0 is.
  const struct {
    uint32_t word;
    bool helix, sheet, turn, loop;
  } cases[] = {{0, false, false, false, true},      {8, true, false, false, false},
               {8 | 1, true, false, false, false},  {8 | 4, true, false, false, false},
               {16, false, false, true, false},     {32, false, true, false, false},
               {32 | (5u << 24), false, true, false, false}, {7 | (3u << 8), false, false, false, true}};
  for (const auto& c : cases) {
    KxDefaultMol mol;
    KxResidue r;
    r.SetSecondaryStructure(c.word);
    KxAtomBase* atom = AddAtom(mol, 6, 0, 0, 0, "CA", &r);
    Check(mol, *atom,
          {{"helix", c.helix}, {"sheet", c.sheet}, {"turn", c.turn}, {"loop", c.loop}}, "word");
  }
}

/*
 * Checks residue selectors as text, in order and in sets, then the name predicates and the atom
 * and bond sets built from selections. Most tests build a few atoms by hand, so the expected
 * residues and bonds can be read off the setup. The last one reads a PDB entry and compares atom
 * counts. Selectors are compared whole, and parse errors in FromString by their exact message, so
 * a change of wording there breaks these tests.
 */
#include <gtest/gtest.h>

#include "select/atom_bond_set_from_selection.h"
#include "select/name_match_predicates.h"
#include "select/residue_selector.h"
#include "select/select.h"
#include "select/select_test_fixtures.h"
#include "select/selection_error.h"

using namespace KxSelTest;
using KxChem::KxDefaultMol;
using KxSel::Selector;
using KxSel::SelectorSet;

namespace {

// When nothing is thrown the returned text equals none of the expected messages, so the comparison
// fails. Only SelectionError is caught; another exception type fails the test by itself.
std::string ErrorOf(const std::string& text) {
  try {
    Selector::FromString(text);
  } catch (const KxSel::SelectionError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(ResidueSelector, TextForms) {
  // The columns follow the text, insert code before chain, and the constructor call below swaps
  // them. In the row with tabs the number field trims to "7", while the insert code, being only a
  // tab, is kept.
  const struct {
    const char* text;
    const char* name;
    int number;
    const char* icode;
    const char* chain;
  } good[] = {
      {"ALA:10: :A", "ALA", 10, " ", "A"},
      {" ALA : 10 : : A ", "ALA", 10, " ", "A"},
      {"ALA:10: :A:", "ALA", 10, " ", "A"},
      {"ALA:-2147483648: :A", "ALA", -2147483648, " ", "A"},
      {"ALA:-5: :A", "ALA", -5, " ", "A"},
      {"ALA:+5: :A", "ALA", 5, " ", "A"},
      {"ALA:\t7\t:\t:B", "ALA", 7, "\t", "B"},
      {":1:B:C", "", 1, "B", "C"},
  };
  for (const auto& g : good) {
    Selector s = Selector::FromString(g.text);
    EXPECT_EQ(s, Selector(g.name, g.number, g.chain, g.icode)) << g.text;
  }
  EXPECT_EQ(Selector::FromString("ALA:10: :A").ToString(), "ALA:10: :A");
  EXPECT_EQ(Selector().ToString(), ":0: :");
  EXPECT_EQ(ErrorOf("ALA:10:A"), "Invalid selector format: ALA:10:A (expected NAME:NUMBER:ICODE:CHAIN)");
  // The default selector's own text ends in a colon, which opens no fourth field, so it cannot be
  // read back.
  EXPECT_EQ(ErrorOf(":0: :"), "Invalid selector format: :0: : (expected NAME:NUMBER:ICODE:CHAIN)");
  EXPECT_EQ(ErrorOf("A:1: :B:C"), "Invalid selector format: A:1: :B:C (expected NAME:NUMBER:ICODE:CHAIN)");
  // The two numbers just outside the range fail at different places: "-2147483649" inside the
  // digit loop, "2147483648" after it. The row of nines is refused at its tenth digit, long before
  // 64 bits could overflow.
  for (const char* number : {"1x", "2147483648", "-2147483649", "", "+", "99999999999999999999"})
    EXPECT_EQ(ErrorOf(std::string("ALA:") + number + ": :A"),
              std::string("Invalid residue number in selector: ") + number) << number;
}

TEST(ResidueSelector, OrderAndSets) {
  // Each pair differs in an earlier key and has a later key pointing the other way: here chain A
  // wins although 9 is above 5, and next the blank insert code wins although GLY sorts after ALA.
  EXPECT_LT(Selector("GLY", 9, "A"), Selector("ALA", 5, "B"));
  EXPECT_LT(Selector("GLY", 5, "A", " "), Selector("ALA", 5, "A", "A"));
  EXPECT_LT(Selector("ALA", 5, "A"), Selector("GLY", 5, "A"));
  EXPECT_LT(Selector("ALA", -1, "A"), Selector("ALA", 1, "A"));
  // 0xC3 is 195 as an unsigned byte but -61 as a signed one, which would sort before "Z" at 90.
  EXPECT_LT(Selector("ALA", 1, "Z"), Selector("ALA", 1, "\xC3"));
  EXPECT_TRUE(Selector("A", 1, "A") <= Selector("A", 1, "A"));
  EXPECT_FALSE(Selector("A", 1, "A") != Selector("A", 1, "A"));

  SelectorSet set = KxSel::parse_selector_set("ALA:1: :A, GLY:2: :A;;\n");
  EXPECT_EQ(set, (SelectorSet{Selector("ALA", 1, "A"), Selector("GLY", 2, "A")}));
  EXPECT_TRUE(KxSel::parse_selector_set("").empty());
  EXPECT_TRUE(KxSel::parse_selector_set(",;&").empty());
  // The "\r" between tab and line feed forms a piece of its own, which trims to nothing and is
  // skipped. The repeated ALA merges, leaving two.
  EXPECT_EQ(KxSel::parse_selector_set("ALA:1: :A&ALA:1: :A\t\r\nGLY:2: :B ").size(), 2u);
  EXPECT_THROW(KxSel::parse_selector_set("ALA:1: :A,GLY:2"), KxSel::SelectionError);
  // A long run of separators is split without recursion.
  EXPECT_EQ(KxSel::parse_selector_set("ALA:1: :A" + std::string(200000, ',') + "GLY:2: :A").size(), 2u);
}

TEST(ResidueSelector, FromMoleculesAndSelections) {
  KxDefaultMol mol;
  // The two-letter chain "AB" is read as "A" and the empty chain of the water as a blank, as the
  // selector strings below show.
  KxResidue ala = Residue("ALA", 1, "AB"), gly = Residue("GLY", 2, "A", 'C'), hoh = Residue("HOH", 3, "");
  KxAtomBase* n = AddAtom(mol, 7, 0, 0, 0, "N", &ala);
  KxAtomBase* ca = AddAtom(mol, 6, 1.5f, 0, 0, "CA", &ala);
  AddAtom(mol, 6, 3, 0, 0, "CA", &gly);
  KxAtomBase* o = AddAtom(mol, 8, 9, 0, 0, "O", &hoh);
  KxAtomBase* bare = AddAtom(mol, 6, 20, 0, 0);
  mol.NewBond(n, ca, 1);
  mol.NewBond(ca, Atoms(mol)[2], 1);
  EXPECT_EQ(KxSel::get_selector_string(*bare), "UNL:1: : ");
  EXPECT_EQ(KxSel::get_selector_string(*n), "ALA:1: :A");
  EXPECT_EQ(KxSel::get_selector_string(*o), "HOH:3: : ");
  // Five atoms give four selectors, since the first two share a residue.
  EXPECT_EQ(KxSel::mol_to_selector_set(mol).size(), 4u);
  EXPECT_EQ(KxSel::selector_set(mol, "name CA"),
            (SelectorSet{Selector("ALA", 1, "A"), Selector("GLY", 2, "A", "C")}));
  EXPECT_EQ(KxSel::selector_set(mol, "").size(), 4u);
  EXPECT_EQ(KxSel::selector_set(KxSel::KxSelect(mol, "water")), (SelectorSet{Selector("HOH", 3, " ")}));
  EXPECT_EQ(KxSel::str_selector_set(mol, "protein"),
            (std::set<std::string>{"ALA:1: :A", "GLY:2:C:A"}));
  EXPECT_THROW(KxSel::selector_set(mol, "name"), KxSel::SelectionError);

  // A list piece is trimmed, so a blank chain at its end is lost: "UNL:1: : " reads only alone.
  EXPECT_THROW(KxSel::parse_selector_set("UNL:1: : "), KxSel::SelectionError);
  // Goes through FromString and the set constructor, because the list constructor would trim the
  // blank chain away.
  KxSel::KxResidueSelector pick(SelectorSet{Selector::FromString("UNL:1: : ")});
  KxSel::KxResidueSelector glycine("GLY:2:C:A;");
  std::unique_ptr<KxSel::KxResidueSelector> copy(pick.CreateCopy());
  std::vector<bool> picked;
  // The copy accepts the bare atom and glycine the third one, so only these two are true.
  for (KxAtomBase* atom : Atoms(mol)) picked.push_back((*copy)(*atom) || glycine(*atom));
  EXPECT_EQ(picked, (std::vector<bool>{false, false, true, false, true}));
}

TEST(NameMatching, SwitchesAndDefaults) {
  KxDefaultMol mol;
  KxResidue ala = Residue("ALA", 1);
  KxAtomBase* padded = AddAtom(mol, 6, 0, 0, 0, " CA ", &ala);
  KxAtomBase* star = AddAtom(mol, 6, 0, 0, 0, " c* ", &ala);
  KxAtomBase* blank = AddAtom(mol, 6, 0, 0, 0, "  ");
  KxAtomBase* cr = AddAtom(mol, 6, 0, 0, 0, "CA\r");
  using KxSel::KxHasAtomNameAdvanced;
  using KxSel::KxHasResidueName;
  EXPECT_TRUE(KxHasResidueName("ala")(*padded));
  EXPECT_FALSE(KxHasResidueName("ala", true)(*padded));
  // The second argument makes case count and the third makes blanks count: trimmed, " ALA\t"
  // matches, but with the third argument set " ALA" does not match "ALA".
  EXPECT_TRUE(KxHasResidueName(" ALA\t", true)(*padded));
  EXPECT_FALSE(KxHasResidueName(" ALA", true, true)(*padded));
  EXPECT_TRUE(KxHasResidueName("unl")(*blank));
  EXPECT_TRUE(KxHasAtomNameAdvanced("CA")(*padded));
  EXPECT_FALSE(KxHasAtomNameAdvanced("CA", false, true)(*padded));
  EXPECT_TRUE(KxHasAtomNameAdvanced(" CA ", false, true)(*padded));
  // The star is an ordinary character in this predicate: "C*" does not match "CA", but does match
  // the atom named " c* ".
  EXPECT_FALSE(KxHasAtomNameAdvanced("C*")(*padded));
  EXPECT_TRUE(KxHasAtomNameAdvanced("C*")(*star));
  EXPECT_FALSE(KxHasAtomNameAdvanced("C*", true)(*star));
  EXPECT_TRUE(KxHasAtomNameAdvanced("   ")(*blank));
  // Only the carriage return differs, so it is not trimmed from the atom's name.
  EXPECT_FALSE(KxHasAtomNameAdvanced("CA")(*cr));
  // The temporary is gone after this line, so the copy must hold the pattern and both switches
  // itself.
  std::unique_ptr<KxHasAtomNameAdvanced> copy(KxHasAtomNameAdvanced(" CA ", false, true).CreateCopy());
  EXPECT_TRUE((*copy)(*padded));
}

TEST(AtomBondSetFromSelection, MatchedAtomsAndTheBondsBetweenThem) {
  KxDefaultMol mol;
  KxAtomBase* a = AddAtom(mol, 6, 0, 0, 0, "CA");
  KxAtomBase* b = AddAtom(mol, 6, 0, 0, 0, "CB");
  KxAtomBase* c = AddAtom(mol, 8, 0, 0, 0, "OG");
  mol.NewBond(a, b, 1);
  mol.NewBond(b, c, 1);
  std::unique_ptr<KxChem::KxAtomBondSet> set(KxSel::AtomBondSetFromString(mol, "elem C"));
  EXPECT_EQ(set->NumAtoms(), 2u);
  // Of the two bonds only a-b counts; b-c has an end outside the selection.
  EXPECT_EQ(set->NumBonds(), 1u);
  EXPECT_TRUE(set->HasAtom(a) && set->HasAtom(b) && !set->HasAtom(c));
  // Matching no atom still gives a set object, an empty one, rather than a null pointer.
  std::unique_ptr<KxChem::KxAtomBondSet> none(KxSel::AtomBondSetFromSelection(mol, KxSel::KxSelection::Parse("none")));
  EXPECT_EQ(none->NumAtoms() + none->NumBonds(), 0u);
  EXPECT_THROW(KxSel::AtomBondSetFromString(mol, "elem"), KxSel::SelectionError);
}

// The first model of a real entry: protein, DNA and water, against counts from its records.
TEST(AtomBondSetFromSelection, RealEntryComponents) {
  KxDefaultMol mol;
  ASSERT_TRUE(ReadPdb(std::string(PdbDir()) + "1LCD.pdb.gz", mol));
  ASSERT_EQ(mol.NumAtoms(), 1137u);
  KxSel::KxSelect water(mol, "water");
  std::unique_ptr<KxChem::KxAtomBondSet> set(KxSel::AtomBondSetFromSelect(water));
  EXPECT_EQ(set->NumAtoms(), 147u);
  std::unique_ptr<KxChem::KxAtomBondSet> ca(KxSel::AtomBondSetFromString(mol, "protein and name CA"));
  EXPECT_EQ(ca->NumAtoms(), 51u);
  // The quotes keep the blank in front of the D as part of the pattern. Here the star does stand
  // for any ending, unlike in KxHasAtomNameAdvanced.
  std::unique_ptr<KxChem::KxAtomBondSet> dna(KxSel::AtomBondSetFromString(mol, "resn \" D*\""));
  EXPECT_EQ(dna->NumAtoms(), 492u);
  // 1137 - 492 leaves 645 atoms in the three named groups, 147 of them water. The remainder is as
  // large as the DNA selected by name above, so nucleic residues must not count as ligand.
  std::unique_ptr<KxChem::KxAtomBondSet> rest(KxSel::AtomBondSetFromString(mol, "not (protein or water or ligand)"));
  EXPECT_EQ(rest->NumAtoms(), 492u);
}

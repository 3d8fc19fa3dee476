// The Tripos type table, atom and bond typing, atom names and the residue order.
#include "chem/formats/tripos/tripos_typing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/formats/tripos/tripos_atom_names.h"
#include "chem/formats/tripos/tripos_residue_order.h"
#include "chem/formats/tripos/tripos_types.h"
#include "chem/model/default_mol.h"
#include "chem/model/mol_handles.h"
#include "chem/model/model_test_util.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/perception/aromaticity.h"
#include "chem/perception/residue_atom.h"

namespace KxChem {
namespace {

// ASSERT macros return void and so cannot be used in a function with a result; a parse failure is
// therefore reported with its SMILES and the test goes on. The Tripos aromaticity pass must come
// before any typing, since the "C.ar", "N.ar" and "ar" results rest on the flags it sets.
KxGraphMol Smiles(const std::string& smiles) {
  KxGraphMol mol;
  EXPECT_TRUE(KxParseSmiles(*mol, smiles, false, false)) << smiles;
  KxAssignAromaticFlags(*mol, KxAromaticityTripos, true, 0, false);
  return mol;
}

// An atom without a Tripos type has index 0 and so reads as "Du" here, as the lone titanium does
// below.
std::string TypeOf(const KxAtomBase& atom) { return KxTriposTypeNames[KxTriposAtomType(atom)]; }

// Index 0 is both the answer for "Du" and the answer for a text that is not found, so "Du" is
// checked apart and the loop starts at 1.
TEST(TriposTypes, EveryTypeTextFindsItsIndexInEitherCase) {
  // These two pin positions in the table. The loop below only compares the table with the lookup
  // and would still pass if entries moved.
  ASSERT_STREQ(KxTriposTypeNames[0], "Du");
  ASSERT_STREQ(KxTriposTypeNames[43], "Zn");
  EXPECT_EQ(KxTriposTypeIndex("Du"), 0u);
  for (unsigned i = 1; i < KxTriposTypeCount; ++i) {
    const std::string name = KxTriposTypeNames[i];
    EXPECT_EQ(KxTriposTypeIndex(name.c_str()), i) << name;
    std::string upper = name, lower = name;
    // The cast is needed because toupper and tolower are undefined for negative char values other
    // than EOF.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(KxTriposTypeIndex(upper.c_str()), i) << upper;
    EXPECT_EQ(KxTriposTypeIndex(lower.c_str()), i) << lower;
    // A match has to cover the whole text: "C.3x" must not be found by its first three characters.
    EXPECT_EQ(KxTriposTypeIndex((name + "x").c_str()), 0u) << name << " with a character more";
  }
  // Near misses give 0: cut short ("C."), without the dot ("C3"), or running past a type
  // ("Dummy"). "LP" is found because the lookup ignores case, while atom typing takes only "Lp" as
  // a lone pair.
  const struct {
    const char* text;
    unsigned index;
  } cases[] = {{"c.AR", 6}, {"CL", 9}, {"cl", 9}, {"N.PL3", 22}, {"O.CO2", 26}, {"H.spc", 0}, {"D", 0},
               {"Dummy", 0}, {"C.", 0}, {"C3", 0}, {"", 0}, {"Any", 0}, {"LP", 15}};
  for (const auto& c : cases) EXPECT_EQ(KxTriposTypeIndex(c.text), c.index) << c.text;
  EXPECT_EQ(KxTriposTypeIndex(nullptr), 0u);
}

// Each case: a SMILES and the Tripos type of its atoms in order.
TEST(TriposTyping, AtomTypesFromStructure) {
  // Types follow the atom order of the SMILES, and implicit hydrogens have no entry. Several rows
  // form contrasts: nitrogen is "N.am" beside a carbonyl, "N.pl3" beside a ring and "N.3" between
  // plain carbons; both acetate oxygens are "O.co2" whichever holds the double bond; chromium has
  // a type with four neighbours but none with five, and cobalt with six but not with four.
  const struct {
    const char* smiles;
    std::vector<std::string> types;
  } cases[] = {
      {"[CH2+]c1ccccc1", {"C.cat", "C.ar", "C.ar", "C.ar", "C.ar", "C.ar", "C.ar"}},
      {"NC(N)=[NH2+]", {"N.pl3", "C.cat", "N.pl3", "N.pl3"}},
      {"C=C=C", {"C.2", "C.1", "C.2"}},
      {"CC#N", {"C.3", "C.1", "N.1"}},
      {"CC(=O)N(C)C", {"C.3", "C.2", "O.2", "N.am", "C.3", "C.3"}},
      {"CN(C)c1ccccc1", {"C.3", "N.pl3", "C.3", "C.ar", "C.ar", "C.ar", "C.ar", "C.ar", "C.ar"}},
      {"CN(C)C", {"C.3", "N.3", "C.3", "C.3"}},
      {"C[NH3+]", {"C.3", "N.4"}},
      {"[N]", {"N.4"}},
      {"CC(=O)[O-]", {"C.3", "C.2", "O.co2", "O.co2"}},
      {"CO", {"C.3", "O.3"}},
      {"C[O-]", {"C.3", "O.3"}},
      {"CC=O", {"C.3", "C.2", "O.2"}},
      {"CS(=O)(=O)C", {"C.3", "S.o2", "O.2", "O.2", "C.3"}},
      {"CS(=O)C", {"C.3", "S.o", "O.2", "C.3"}},
      {"CC(=S)C", {"C.3", "C.2", "S.2", "C.3"}},
      {"C[S-]", {"C.3", "S.3"}},
      {"CSC", {"C.3", "S.3", "C.3"}},
      {"c1ccncc1", {"C.ar", "C.ar", "C.ar", "N.ar", "C.ar", "C.ar"}},
      {"C=NC", {"C.2", "N.2", "C.3"}},
      {"C=[N+]=[N-]", {"C.2", "N.1", "N.1"}},
      {"[Ti]", {"Du"}},
      {"[Cr](Cl)(Cl)(Cl)(Cl)Cl", {"Du", "Cl", "Cl", "Cl", "Cl", "Cl"}},
      {"[Cr](Cl)(Cl)(Cl)Cl", {"Cr.th", "Cl", "Cl", "Cl", "Cl"}},
      {"[Co](Cl)(Cl)(Cl)Cl", {"Du", "Cl", "Cl", "Cl", "Cl"}},
      {"[Co](F)(F)(F)(F)(F)F", {"Co.oh", "F", "F", "F", "F", "F", "F"}},
      {"[Na+].[Cl-].[Zn].[Br-].[I-].[Se].P", {"Na", "Cl", "Zn", "Br", "I", "Se", "P.3"}},
      {"[H][H]", {"H", "H"}},
  };
  for (const auto& c : cases) {
    KxGraphMol mol = Smiles(c.smiles);
    std::vector<std::string> types;
    for (KxAtomBase* atom : Atoms(*mol)) {
      types.push_back(TypeOf(*atom));
      // The yes-or-no function must give the same answer as the one that picks the type, so a rule
      // changed in one has to change in the other.
      EXPECT_EQ(KxHasTriposAtomType(*atom), KxTriposAtomType(*atom) != 0) << c.smiles << " " << types.back();
    }
    EXPECT_EQ(types, c.types) << c.smiles;
  }
  // Whether a type fits, without picking it, for every element alone and for a lone pair.
  KxGraphMol all;
  // One unbonded atom per atomic number, 0 included. That atom 0 has no "Lp" text, so with the
  // lone pair added next both outcomes for atomic number 0 are compared.
  for (unsigned z = 0; z <= 118; ++z) all->NewAtom(z);
  all->NewAtom(0u)->SetType("Lp");
  for (KxAtomBase* atom : Atoms(*all))
    EXPECT_EQ(KxHasTriposAtomType(*atom), KxTriposAtomType(*atom) != 0) << atom->GetAtomicNum();
}

// The flags are set by hand because the parsed molecule has no ring. The charge has to be tested
// before aromaticity: the flagged CH2+ stays "C.cat", while the same flag on its neutral neighbour
// gives "C.ar".
TEST(TriposTyping, APositiveCarbonIsCationicEvenWhenAromatic) {
  KxGraphMol mol = Smiles("C[CH2+]");
  Atoms(*mol)[1]->SetAromatic(true);
  EXPECT_EQ(TypeOf(*Atoms(*mol)[1]), "C.cat");
  Atoms(*mol)[0]->SetAromatic(true);
  EXPECT_EQ(TypeOf(*Atoms(*mol)[0]), "C.ar");
}

TEST(TriposTyping, CationicCarbonNeedsOneDoubleBondToCationicNitrogenAndASingleToNeutral) {
  // Each false row breaks one condition: no singly bonded nitrogen in "CC(C)=[NH2+]", a double
  // bond to oxygen in "NC(=O)N", a neutral double-bonded nitrogen in "NC(N)=N", and two double
  // bonds in "C=C(N)=[NH2+]". "[CH3+]" passes by its charge alone.
  const struct {
    const char* smiles;
    bool cationic;
  } cases[] = {
      {"NC(N)=[NH2+]", true}, {"CC(N)=[NH2+]", true}, {"CC(C)=[NH2+]", false}, {"NC(=O)N", false},
      {"NC(N)=N", false},     {"[CH3+]", true},       {"C=C(N)=[NH2+]", false}, {"CC(N(C)C)=[N+](C)C", true},
  };
  for (const auto& c : cases) {
    KxGraphMol mol = Smiles(c.smiles);
    // The carbon under test is atom 1, or atom 0 when the SMILES starts with a bracket, as the
    // single-atom "[CH3+]" does. A new row has to keep to that.
    EXPECT_EQ(KxIsTriposCationicCarbon(*Atoms(*mol)[1 - (c.smiles[0] == '[')]), c.cationic) << c.smiles;
  }
}

TEST(TriposTyping, LonePairsAndTheTypesPassOverAMolecule) {
  KxGraphMol mol = Smiles("CC");
  KxAtomBase* lp = mol->NewAtom(0u);
  lp->SetType("Lp");
  KxAtomBase* du = mol->NewAtom(0u);
  du->SetType("lp");  // only "Lp" exactly is a lone pair
  KxAtomBase* lp2 = mol->NewAtom(0u);
  lp2->SetType("Lp");
  // The dummy with the text "lp" is what makes this false. The result does not undo the pass: the
  // carbons still get "C.3" and that dummy gets "Du".
  EXPECT_FALSE(KxTriposAtomTypes(*mol));
  std::vector<std::string> types, names;
  KxTriposAtomNames(*mol);
  for (KxAtomBase* atom : Atoms(*mol)) {
    types.push_back(atom->GetType());
    names.push_back(atom->GetName());
  }
  // The typing pass set "Du" on the second dummy, and the lone pairs kept "Lp".
  EXPECT_EQ(types, (std::vector<std::string>{"C.3", "C.3", "Lp", "Du", "Lp"}));
  // Lone pairs and dummies share atomic number 0 but are counted apart, so the last atom is "Lp2"
  // and not "Lp3" or "Du2".
  EXPECT_EQ(names, (std::vector<std::string>{"C1", "C2", "Lp1", "Du1", "Lp2"}));
  // The contrast to the false above: every atom of ethanol has a type.
  KxGraphMol typed = Smiles("CCO");
  EXPECT_TRUE(KxTriposAtomTypes(*typed));
}

TEST(TriposTyping, AtomNamesCountPerElementOverTheMolecule) {
  KxGraphMol mol = Smiles("[H]C([H])([H])C([H])([H])O[H]");
  std::vector<KxAtomBase*> atoms = Atoms(*mol);
  // Carbon, carbon, oxygen, then the hydrogens, as the order of the names asks.
  std::vector<KxAtomBase*> order;
  // One pass per element keeps the atoms of an element in their former order. An element not in
  // this list would be left out of the new order.
  for (unsigned z : {6u, 8u, 1u})
    for (KxAtomBase* a : atoms)
      if (a->GetAtomicNum() == z) order.push_back(a);
  ASSERT_TRUE(mol->OrderAtoms(order));
  KxTriposAtomNames(*mol);
  std::vector<std::string> names;
  for (KxAtomBase* atom : Atoms(*mol)) names.push_back(atom->GetName());
  // Each element has its own count starting at 1: the oxygen is "O1" after two carbons, and the
  // six hydrogens run from "H1" to "H6".
  EXPECT_EQ(names, (std::vector<std::string>{"C1", "C2", "O1", "H1", "H2", "H3", "H4", "H5", "H6"}));
}

TEST(TriposTyping, BondTypes) {
  // Types follow the bond order of the SMILES, with the ring closure last. Degree includes
  // implicit hydrogens: the nitrogen of "CC(=O)NC" has two carbons and one hydrogen, so its bond
  // is "am", while that of "CC(=O)[NH3+]" has degree 4 and gets "1".
  const struct {
    const char* smiles;
    std::vector<std::string> types;
  } cases[] = {
      {"CC(=O)NC", {"1", "2", "am", "1"}},
      {"CC(=O)N(C)C", {"1", "2", "am", "1", "1"}},
      {"C(=O)N", {"2", "am"}},  // the carbon has degree 3 with its hydrogen
      {"C(=O)N(C)(C)C", {"2", "1", "1", "1", "1"}},  // not with a four-connected nitrogen
      {"CC(=O)[NH3+]", {"1", "2", "1"}},
      {"N#Cc1ccccc1", {"3", "1", "ar", "ar", "ar", "ar", "ar", "ar"}},
  };
  for (const auto& c : cases) {
    KxGraphMol mol = Smiles(c.smiles);
    KxTriposBondTypes(*mol);
    std::vector<std::string> types;
    for (KxBondBase* bond : Bonds(*mol)) types.push_back(bond->GetType());
    EXPECT_EQ(types, c.types) << c.smiles;
  }
  KxGraphMol mol = Smiles("CC=C");
  std::vector<KxBondBase*> bonds = Bonds(*mol);
  // Both states are forced by hand. The second bond is still a double bond, so its "ar" shows that
  // the aromatic flag is looked at before the order.
  bonds[0]->SetOrder(0);
  bonds[1]->SetAromatic(true);
  EXPECT_EQ(KxTriposBondType(*bonds[0]), "du");
  EXPECT_EQ(KxTriposBondType(*bonds[1]), "ar");
}

TEST(TriposResidueOrder, ModelChainNumberAndInsertCodeWithBlankChainAndNoResidueLast) {
  // One row per atom; without a residue, only the label is used.
  struct Spec {
    const char* label;  // the atom's name
    bool residue;
    int model;
    const char* chain;
    int number;
    char icode;
    const char* name;
  };
  // The rows are shuffled so that each sort key decides somewhere. Numbers compare as signed
  // values (-3, 9, 10), not as text; chains compare as text ("A", "AA", "B") with the blank one
  // after them; a blank insert code comes before 'B'. Model -1 comes after model 1, so models do
  // not follow signed order.
  const Spec atoms[] = {
      {"none1", false, 0, "", 0, ' ', ""},     {"blank", true, 0, " ", 1, ' ', "GLY"},
      {"B9", true, 0, "B", 9, ' ', "ALA"},     {"A10", true, 0, "A", 10, ' ', "ALA"},
      {"A9", true, 0, "A", 9, ' ', "ZZZ"},     {"A9b", true, 0, "A", 9, ' ', "AAA"},
      {"A9icB", true, 0, "A", 9, 'B', "ALA"},  {"AA1", true, 0, "AA", 1, ' ', "ALA"},
      {"m1", true, 1, "A", 1, ' ', "ALA"},     {"none2", false, 0, "", 0, ' ', ""},
      {"mneg", true, -1, "A", 1, ' ', "ALA"},  {"A-3", true, 0, "A", -3, ' ', "ALA"},
  };
  KxGraphMol mol;
  for (const Spec& s : atoms) {
    KxAtomBase* atom = mol->NewAtom(6u);
    atom->SetName(s.label);
    // Skipping the residue is what makes the "none" atoms, which must end up last in their former
    // order.
    if (!s.residue) continue;
    KxResidue r;
    r.SetModelNumber(s.model);
    r.SetChainID(s.chain);
    r.SetResidueNumber(s.number);
    r.SetInsertCode(s.icode);
    r.SetName(s.name);
    KxAtomSetResidue(*atom, r);
  }
  KxTriposOrderAtomsByResidue(*mol);
  std::vector<std::string> names;
  for (KxAtomBase* atom : Atoms(*mol)) names.push_back(atom->GetName());
  // Names are not compared: A9 and A9b keep their order whatever their residue names.
  EXPECT_EQ(names, (std::vector<std::string>{"A-3", "A9", "A9b", "A9icB", "A10", "AA1", "B9", "blank", "m1", "mneg",
                                             "none1", "none2"}));
}

}  // namespace
}  // namespace KxChem

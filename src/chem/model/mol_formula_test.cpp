/*
 * Checks formula text and molecular weights on small molecules built from tables of atoms. Build
 * turns each row into an atom with its implicit hydrogens, charge and isotope; no bonds are made,
 * as neither calculation looks at them. The last test compares the overloads that take an atom
 * list with the result for a real subset molecule.
 */
#include "chem/model/mol_formula.h"

#include <gtest/gtest.h>

#include <vector>

#include "chem/model/chem_predicates.h"
#include "chem/model/default_mol.h"
#include "chem/model/subset_mol.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

// The rows rely on this field order: {8, 2} is an oxygen with two implicit hydrogens, and {1, 0,
// 0, 2} is an explicit deuterium atom.
struct Atom {
  unsigned z;
  unsigned implicitH = 0;
  int charge = 0;
  unsigned isotope = 0;
};

void Build(KxMolBase& mol, const std::vector<Atom>& atoms) {
  for (const Atom& a : atoms) {
    KxAtomBase* atom = mol.NewAtom(a.z);
    atom->SetImplicitHCount(a.implicitH);
    atom->SetFormalCharge(a.charge);
    atom->SetIsotope(a.isotope);
  }
}

TEST(MolFormula, HillOrderAndCharges) {
  const struct {
    std::vector<Atom> atoms;
    const char* formula;
  } cases[] = {
      {{{8, 2}}, "H2O"},
      {{{6, 3}, {6, 2}, {8, 1}}, "C2H6O"},
      {{{11}, {17}}, "ClNa"},
      {{{7, 4, 1}}, "H4N+"},
      {{{16, 0, 2}, {8}, {8}, {8, 0, -1}, {8, 0, -1}}, "O4S"},  // charges cancel
      {{{16}, {8}, {8}, {8, 0, -1}, {8, 0, -1}}, "O4S-2"},
      {{{17, 0, -1}}, "Cl-"},
      {{{26, 0, 3}}, "Fe+3"},
      {{{0}}, "X"},
      {{}, ""},
      {{{113}, {10}, {28}}, "NeNhNi"},
      {{{113}, {6, 4}, {1}}, "CH5Nh"},  // with carbon, H still comes second
      {{{1}, {1}}, "H2"},
      {{{200}, {54}}, "XXe"},  // numbers beyond the table count as X
  };
  for (const auto& c : cases) {
    KxDefaultMol mol;
    Build(mol, c.atoms);
    EXPECT_EQ(KxGetMolecularFormula(mol, false), c.formula) << c.formula;
  }
}

TEST(MolFormula, IsotopesWriteDeuteriumAndTritium) {
  KxDefaultMol mol;
  // Three implicit hydrogens and one deuterium atom make four in slot 1: "CH4" without isotopes,
  // and 4 - 1 = 3 beside one D with them.
  Build(mol, {{6, 3}, {1, 0, 0, 2}});
  EXPECT_EQ(KxGetMolecularFormula(mol, false), "CH4");
  EXPECT_EQ(KxGetMolecularFormula(mol, true), "CH3D");
  KxDefaultMol heavy;
  Build(heavy, {{8}, {1, 0, 0, 2}, {1, 0, 0, 2}});
  EXPECT_EQ(KxGetMolecularFormula(heavy, true), "D2O");
  KxDefaultMol mixed;
  // One implicit hydrogen and one explicit tritium, so both symbols appear, without numbers, ahead
  // of the oxygen.
  Build(mixed, {{8, 1}, {1, 0, 0, 3}});
  EXPECT_EQ(KxGetMolecularFormula(mixed, true), "HTO");
}

TEST(MolFormula, MolecularWeight) {
  KxDefaultMol water;
  Build(water, {{8, 2}});
  // Two hydrogens at 1.00794 make 2.01588, which leaves 15.9994 for the oxygen. With isotopic set
  // the weight is the same, because no isotope is given.
  EXPECT_DOUBLE_EQ(KxCalculateMolecularWeight(water, false), 18.01528);
  EXPECT_DOUBLE_EQ(KxCalculateMolecularWeight(water, true), 18.01528);

  KxDefaultMol empty;
  EXPECT_EQ(KxCalculateMolecularWeight(empty, false), 0.0);

  KxDefaultMol ch3d;
  Build(ch3d, {{6, 3}, {1, 0, 0, 2}});
  EXPECT_DOUBLE_EQ(KxCalculateMolecularWeight(ch3d, false), 12.0107 + 4 * 1.00794);
  // The three implicit hydrogens keep the average mass; just the explicit atom of isotope 2 weighs
  // as its nuclide.
  EXPECT_DOUBLE_EQ(KxCalculateMolecularWeight(ch3d, true), 12.0107 + 3 * 1.00794 + 2.014101778);

  KxDefaultMol unknownIsotope;  // carbon 7 is not a known nuclide: the average mass is used
  // The last atom has no element and adds nothing to either sum, despite its isotope number.
  Build(unknownIsotope, {{6, 0, 0, 7}, {6, 0, 0, 13}, {0, 0, 0, 5}});
  EXPECT_DOUBLE_EQ(KxCalculateMolecularWeight(unknownIsotope, true), 12.0107 + 13.003354838);
  EXPECT_DOUBLE_EQ(KxCalculateMolecularWeight(unknownIsotope, false), 2 * 12.0107);
}

// Listed atoms count as the molecule made of just them would: the writer of component tables
// takes each residue's atoms so instead of copying them out.
TEST(MolFormula, ListedAtomsAsTheirOwnMolecule) {
  KxDefaultMol mol;
  // By index: CH3, CH2, OH, Na+, Cl-, deuterium, NH4+ and an atom without an element.
  Build(mol, {{6, 3}, {6, 2}, {8, 1}, {11, 0, 1}, {17, 0, -1}, {1, 0, 0, 2}, {7, 4, 1}, {0}});
  std::vector<KxAtomBase*> all;
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) all.push_back(*it);
  // The picks cover ethanol, a salt whose charges cancel, a mix with carbon, deuterium, a charge
  // and an X, and the empty list.
  for (const std::vector<size_t>& picked : std::vector<std::vector<size_t>>{{0, 1, 2}, {3, 4}, {0, 5, 6, 7}, {}}) {
    std::vector<const KxAtomBase*> listed;
    KxIsMemberPtr<KxAtomBase> members;
    for (size_t i : picked) {
      listed.push_back(all[i]);
      // The predicate selects by pointer, so the subset is made from the very atoms in the list.
      members.Members().insert(all[i]);
    }
    KxDefaultMol part;
    ASSERT_TRUE(KxSubsetMol(part, mol, members));
    for (bool isotopes : {false, true}) {
      EXPECT_EQ(KxGetMolecularFormula(listed, isotopes), KxGetMolecularFormula(part, isotopes));
      // The weights are compared exactly. Floating-point sums can depend on the order of adding,
      // and the ascending picks keep the list in the order of the molecule.
      EXPECT_EQ(KxCalculateMolecularWeight(listed, isotopes), KxCalculateMolecularWeight(part, isotopes));
    }
  }
  EXPECT_EQ(KxGetMolecularFormula(std::vector<const KxAtomBase*>{all[3], all[4]}, false), "ClNa");
}

}  // namespace
}  // namespace KxChem

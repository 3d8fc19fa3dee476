#include "chem/perception/residue_bond_predicates.h"

#include "chem/model/default_mol.h"
#include "chem/perception/residue_atom.h"

#include <gtest/gtest.h>

#include <memory>

namespace KxChem {
namespace {

KxAtomBase* Atom(KxDefaultMol& mol, unsigned element, const char* name, const char* residue,
                 int number) {
  KxAtomBase* a = mol.NewAtom(element);
  a->SetName(name);
  KxResidue r;
  r.SetName(residue);
  r.SetResidueNumber(number);
  KxAtomSetResidue(*a, r);
  return a;
}

TEST(KxIsAmideBond, PeptideBondEitherDirectionCapsOnlyWhenAsked) {
  struct Case { const char *res1, *name1, *res2, *name2; bool plain, withCaps; };
  const Case cases[] = {
      {"ALA", " C  ", "GLY", " N  ", true, true},
      {"GLY", " N  ", "ALA", " C  ", true, true},    // the other bond direction
      {"ACE", " C  ", "ALA", " N  ", false, true},   // N-terminal cap
      {"ALA", " C  ", "NME", " N  ", false, true},   // C-terminal cap
      {"ALA", " CA ", "GLY", " N  ", false, false},  // not the backbone carbon
      {"ALA", " C  ", "HOH", " N  ", false, false},  // not an amino acid
      {"ALA", " C  ", "GLY", " C  ", false, false},
  };
  for (const Case& c : cases) {
    KxDefaultMol mol;
    KxAtomBase* a = Atom(mol, c.name1[1] == 'N' ? 7 : 6, c.name1, c.res1, 1);
    KxAtomBase* b = Atom(mol, c.name2[1] == 'N' ? 7 : 6, c.name2, c.res2, 2);
    KxBondBase* bond = mol.NewBond(a, b, 1);
    EXPECT_EQ(KxIsAmideBond()(*bond), c.plain) << c.res1 << c.name1 << c.res2 << c.name2;
    EXPECT_EQ(KxIsAmideBond(true)(*bond), c.withCaps) << c.res1 << c.name1 << c.res2 << c.name2;
    std::unique_ptr<KxUnaryPredicate<KxBondBase>> copy(KxIsAmideBond(true).CreateCopy());
    EXPECT_EQ((*copy)(*bond), c.withCaps);
  }
}

TEST(KxIsAmideBond, AtomsWithoutResiduesAreNotPeptideBonds) {
  KxDefaultMol mol;
  KxAtomBase* c = mol.NewAtom(6);
  KxAtomBase* n = mol.NewAtom(7);
  c->SetName(" C  ");
  n->SetName(" N  ");
  EXPECT_FALSE(KxIsAmideBond(true)(*mol.NewBond(c, n, 1)));
}

TEST(KxIsDisulfideBridgeBond, NeedsTwoCysteineSG) {
  struct Case { const char *res1, *name1, *res2, *name2; unsigned element; bool bridge; };
  const Case cases[] = {
      {"CYS", " SG ", "CYS", " SG ", 16, true},
      {"CYS", " SG ", "CYX", " SG ", 16, false},  // the variant has its own index
      {"CYS", " SG ", "MET", " SD ", 16, false},
      {"CYS", " SG ", "CYS", " SG ", 6, false},   // named SG but not sulfur
  };
  for (const Case& c : cases) {
    KxDefaultMol mol;
    KxAtomBase* a = Atom(mol, 16, c.name1, c.res1, 1);
    KxAtomBase* b = Atom(mol, c.element, c.name2, c.res2, 2);
    EXPECT_EQ(KxIsDisulfideBridgeBond()(*mol.NewBond(a, b, 1)), c.bridge) << c.res2 << c.name2;
  }
}

}  // namespace
}  // namespace KxChem

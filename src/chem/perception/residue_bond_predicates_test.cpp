/*
 * Checks the residue predicates on tiny molecules, mostly a single bond whose atoms get their
 * names, elements and records from a table row. Rows tend to differ from an accepted bond in one
 * respect, so a failure points at the condition concerned. Copies made with CreateCopy are tested
 * along with the originals, in two tests after the original has been destroyed.
 */
#include "chem/perception/residue_bond_predicates.h"

#include "chem/model/default_mol.h"
#include "chem/perception/residue_atom.h"
#include "system/predicates.h"

#include <gtest/gtest.h>

#include <memory>

namespace KxChem {
namespace {

KxResidue Residue(const char* name, int number, char chain = 'A') {
  KxResidue r;
  r.SetName(name);
  r.SetResidueNumber(number);
  r.SetChainID(std::string(1, chain));
  return r;
}

// Creates an atom with a stored record inside the molecule; the pointer returned is for building
// bonds and is not the caller's to delete.
KxAtomBase* Atom(KxDefaultMol& mol, unsigned element, const char* name, const char* residue,
                 int number, char chain = 'A') {
  KxAtomBase* a = mol.NewAtom(element);
  a->SetName(name);
  KxAtomSetResidue(*a, Residue(residue, number, chain));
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
      {"LIG", " C  ", "GLY", " N  ", false, false},  // a ligand
      {"ALA", " C  ", "GLY", " C  ", false, false},
  };
  for (const Case& c : cases) {
    KxDefaultMol mol;
    // The element follows from the second character of the name: " N  " gives nitrogen, while " C
    // " and " CA " give carbon. Name and element therefore agree in every row, and the element
    // test is never the reason for a rejection here.
    KxAtomBase* a = Atom(mol, c.name1[1] == 'N' ? 7 : 6, c.name1, c.res1, 1);
    KxAtomBase* b = Atom(mol, c.name2[1] == 'N' ? 7 : 6, c.name2, c.res2, 2);
    KxBondBase* bond = mol.NewBond(a, b, 1);
    EXPECT_EQ(KxIsAmideBond()(*bond), c.plain) << c.res1 << c.name1 << c.res2 << c.name2;
    EXPECT_EQ(KxIsAmideBond(true)(*bond), c.withCaps) << c.res1 << c.name1 << c.res2 << c.name2;
    // The copy has to carry the caps switch along. The ACE and NME rows would show its loss, since
    // they are accepted only with the switch on.
    std::unique_ptr<KxUnaryPredicate<KxBondBase>> copy(KxIsAmideBond(true).CreateCopy());
    EXPECT_EQ((*copy)(*bond), c.withCaps);
  }
}

// Names and elements are those of a real peptide bond and caps are allowed, so the missing records
// alone must lead to the rejection.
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
      {"CYS", " SG ", "CYS", " S  ", 16, false},  // a cysteine sulfur not named SG
      {"LIG", " SG ", "LIG", " SG ", 16, false},  // a ligand's S-S bond
  };
  for (const Case& c : cases) {
    KxDefaultMol mol;
    // The first atom is sulfur in every row; the element column varies only the second, as in the
    // row with an SG that is carbon.
    KxAtomBase* a = Atom(mol, 16, c.name1, c.res1, 1);
    KxAtomBase* b = Atom(mol, c.element, c.name2, c.res2, 2);
    EXPECT_EQ(KxIsDisulfideBridgeBond()(*mol.NewBond(a, b, 1)), c.bridge) << c.res2 << c.name2;
  }
}

TEST(KxAtomIsInResidue, OneResidueOfOneChain) {
  KxDefaultMol mol;
  KxAtomBase* ca = Atom(mol, 6, " CA ", "ALA", 10);
  KxAtomBase* cb = Atom(mol, 6, " CB ", "ALA", 10);
  KxAtomBase* otherChain = Atom(mol, 6, " CA ", "ALA", 10, 'B');
  KxAtomBase* next = Atom(mol, 7, " N  ", "GLY", 11);
  KxAtomBase* bare = mol.NewAtom(6);
  std::unique_ptr<KxUnaryPredicate<KxAtomBase>> copy;
  {
    // The predicate and the temporary residue it was built from are gone by the time the copy is
    // used, so the copy must hold a residue of its own.
    KxAtomIsInResidue inResidue(Residue("ALA", 10));
    copy.reset(inResidue.CreateCopy());
  }
  EXPECT_TRUE((*copy)(*ca));
  EXPECT_TRUE((*copy)(*cb));
  // Chain B has the same name and number, so only the chain tells this atom apart.
  EXPECT_FALSE((*copy)(*otherChain));
  EXPECT_FALSE((*copy)(*next));
  EXPECT_FALSE((*copy)(*bare));
  // The default record does not make an atom without one a member of a default residue.
  EXPECT_FALSE(KxAtomIsInResidue(KxResidue())(*bare));
}

TEST(KxIsIntraResidueBond, BondsInsideAndBetweenResidues) {
  KxDefaultMol mol;
  KxAtomBase* ca = Atom(mol, 6, " CA ", "ALA", 10);
  KxAtomBase* cb = Atom(mol, 6, " CB ", "ALA", 10);
  KxAtomBase* c = Atom(mol, 6, " C  ", "ALA", 10);
  KxAtomBase* n = Atom(mol, 7, " N  ", "GLY", 11);
  KxBondBase* inside = mol.NewBond(ca, cb, 1);
  KxBondBase* peptide = mol.NewBond(c, n, 1);
  // Neither atom gets a record, so both read the default one and the bond counts as inside a
  // residue.
  KxBondBase* bare = mol.NewBond(mol.NewAtom(6), mol.NewAtom(8), 1);
  EXPECT_TRUE(KxIsIntraResidueBond()(*inside));
  EXPECT_FALSE(KxIsIntraResidueBond()(*peptide));
  EXPECT_TRUE(KxIsIntraResidueBond()(*bare));

  // Its negation accepts exactly the bonds between residues; a copy stands on its own.
  std::unique_ptr<KxUnaryPredicate<KxBondBase>> copy;
  {
    KxSystem::KxNot<KxBondBase> between(new KxIsIntraResidueBond);
    EXPECT_FALSE(between(*inside));
    EXPECT_TRUE(between(*peptide));
    // Copied while the negation is alive and called after its end, so the copy must not depend on
    // the original or on the predicate inside it.
    copy.reset(between.CreateCopy());
  }
  EXPECT_FALSE((*copy)(*inside));
  EXPECT_TRUE((*copy)(*peptide));
  EXPECT_FALSE((*copy)(*bare));
}

}  // namespace
}  // namespace KxChem

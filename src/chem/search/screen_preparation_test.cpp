/*
 * Checks the preparation of molecules for screening and the tests that a query must pass before it
 * is screened. Small molecules and queries are built by helpers, one property is then changed by
 * hand (flags cleared, a mark or parity set), and the state is read back after the call.
 * Assertions ahead of several calls prove that the starting state is the intended one.
 */
#include "chem/search/screen_preparation.h"

#include <gtest/gtest.h>

#include "chem/model/mdl_parity.h"
#include "chem/model/model_tags.h"
#include "chem/perception/aromaticity.h"
#include "chem/perception/hydrogen_suppression.h"
#include "chem/search/recurs_expr.h"
#include "chem/search/search_test_util.h"
#include "chem/search/screen_query_checks.h"

namespace KxChemTest {
namespace {

unsigned CountAtoms(const KxMolBase& mol, unsigned atomicNum) {
  unsigned n = 0;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) n += a->GetAtomicNum() == atomicNum;
  return n;
}

TEST(ScreenSuppressHydrogens, FoldsEveryHydrogenKeptOrNot) {
  // The charged hydrogen and the deuterium are kept by plain suppression, the last two are not.
  auto plain = Smiles("[H+][CH2][2H].[H]O[H]");
  KxSuppressHydrogens(*plain, false, false, false);
  // If plain suppression already removed these hydrogens, the zero expected below would say
  // nothing about the screen version.
  ASSERT_GT(CountAtoms(*plain, 1), 0u);
  auto mol = Smiles("[H+][CH2][2H].[H]O[H]");
  KxScreenSuppressHydrogens(*mol);
  EXPECT_EQ(CountAtoms(*mol, 1), 0u);
  ASSERT_EQ(mol->NumAtoms(), 2u);
  unsigned carbonH = 0, oxygenH = 0;
  for (KxIter<KxAtomBase> a(mol->GetAtoms()); a; ++a)
    (a->GetAtomicNum() == 6 ? carbonH : oxygenH) = a->GetImplicitHCount();
  // Two from CH2 plus the folded proton and deuterium: 2 + 1 + 1 = 4.
  EXPECT_EQ(carbonH, 4u);
  EXPECT_EQ(oxygenH, 2u);
}

TEST(ScreenPrepareMolecule, AromaticityUnderModelTwoUnlessAlreadyThere) {
  auto mol = Smiles("c1ccccc1");
  KxAssignAromaticFlags(*mol, KxAromaticityDaylight, true, 0, false);
  ASSERT_EQ(KxGetAromaticityModel(*mol), KxAromaticityDaylight);
  KxScreenPrepareMolecule(*mol);
  EXPECT_EQ(KxGetAromaticityModel(*mol), KxAromaticityCorvane);
  EXPECT_TRUE(mol->IsPerceived(1 | 4 | 8 | 128));

  // Flags perceived under model 2 are taken as they stand.
  auto kept = Smiles("C1=CC=CC=C1");
  KxAssignAromaticFlags(*kept, KxAromaticityCorvane, true, 0, false);
  // Clearing the flags by hand makes a second perception visible: benzene perceived afresh would
  // get its aromatic atoms back, so flags that are still false after preparation show that none
  // was run.
  for (KxIter<KxAtomBase> a(kept->GetAtoms()); a; ++a) a->SetAromatic(false);
  kept->SetData<unsigned>(58, KxAromaticityCorvane);
  KxScreenPrepareMolecule(*kept);
  for (KxIter<KxAtomBase> a(kept->GetAtoms()); a; ++a) EXPECT_FALSE(a->IsAromatic());
}

// CC(F)Cl drawn flat around atom 1.
std::unique_ptr<KxDefaultMol> FlatCentre() {
  auto mol = Smiles("CC(F)Cl");
  // Rows follow the SMILES atom order (methyl carbon, centre, fluorine, chlorine), which the loop
  // below relies on; the three neighbours lie about 120 degrees apart.
  const double xyz[4][3] = {{-0.87, -0.5, 0}, {0, 0, 0}, {0, 1, 0}, {0.87, -0.5, 0}};
  unsigned i = 0;
  for (KxIter<KxAtomBase> a(mol->GetAtoms()); a; ++a) mol->SetAtomCoords(*a, xyz[i++]);
  mol->SetDimension(2);
  // Must be cleared, or the stereo could count as already perceived and preparation would leave it
  // alone, as the last case of the stereo test expects.
  mol->SetPerceived(4 | 8, false);
  return mol;
}

bool CentreHasStereo(const KxMolBase& mol) {
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a)
    if (a->GetIdx() == 1) return a->HasStereoSpecified(KxStereoTetra);
  return false;
}

TEST(ScreenPrepareMolecule, AtomStereoFromMarksElseParitiesElseNone) {
  auto wedged = FlatCentre();
  // The mark goes on the bond that begins at the centre, because a wedge by convention has its
  // narrow end at the begin atom.
  for (KxIter<KxBondBase> b(wedged->GetBonds()); b; ++b)
    if (b->GetBgn()->GetIdx() == 1 && b->GetEnd()->GetAtomicNum() == 9) b->SetData<unsigned>(KxTagBondMark, KxBondMarkWedge);
  KxScreenPrepareMolecule(*wedged);
  EXPECT_TRUE(CentreHasStereo(*wedged));

  auto parity = Smiles("CC(F)Cl");
  parity->SetPerceived(4 | 8, false);  // as a reader leaves it
  EXPECT_FALSE(KxScreenHasMDLAtomParity(*parity));
  for (KxIter<KxAtomBase> a(parity->GetAtoms()); a; ++a)
    if (a->GetIdx() == 1) KxSetAtomMDLParity(**a, 1);
  EXPECT_TRUE(KxScreenHasMDLAtomParity(*parity));
  KxScreenPrepareMolecule(*parity);
  EXPECT_TRUE(CentreHasStereo(*parity));

  // Parity 3 (either) assigns nothing; a flat molecule without marks only gets the flags.
  for (auto* mol : {Smiles("CC(F)Cl").release(), FlatCentre().release()}) {
    // The list holds released pointers because unique_ptr elements could not be moved out of an
    // initializer list; each pass takes its molecule back and frees it at the end.
    std::unique_ptr<KxMolBase> owned(mol);
    mol->SetPerceived(4 | 8, false);
    if (mol->GetDimension() == 0)
      for (KxIter<KxAtomBase> a(mol->GetAtoms()); a; ++a)
        if (a->GetIdx() == 1) KxSetAtomMDLParity(**a, 3);
    EXPECT_FALSE(KxScreenHasMDLAtomParity(*mol));
    KxScreenPrepareMolecule(*mol);
    EXPECT_FALSE(CentreHasStereo(*mol));
    EXPECT_TRUE(mol->IsPerceived(4 | 8));
  }

  // Stereo already perceived stays as it is, though marks say otherwise.
  auto given = Smiles("C[C@@H](F)Cl");
  // The helper delivers SMILES stereo as perceived, which is why the cases above clear 4 | 8
  // first.
  ASSERT_TRUE(given->IsPerceived(4));
  ASSERT_TRUE(CentreHasStereo(*given));
  KxScreenPrepareMolecule(*given);
  EXPECT_TRUE(CentreHasStereo(*given));
}

TEST(ScreenQueryChecks, ExpressionsAndKinds) {
  const std::set<int32_t> noAnd = {KxExprKind::Element, KxExprKind::Aromatic, KxExprKind::BondOrder};
  const std::set<int32_t> withAnd = {KxExprKind::And, KxExprKind::Element, KxExprKind::Aromatic,
                                     KxExprKind::BondOrder, KxExprKind::Recurs};
  KxDefaultQMol empty;
  // No atoms fails both atom-based tests, while no bonds and no bond kinds agree with each other
  // and pass.
  EXPECT_FALSE(KxQueryHasAllExpressions(empty));
  EXPECT_FALSE(KxQueryUsesOnlyAtomExprKinds(empty, withAnd));
  EXPECT_TRUE(KxQueryUsesOnlyBondExprKinds(empty, {}));

  auto plain = Query("CO", 0x200, 0x00100000);
  EXPECT_TRUE(KxQueryHasAllExpressions(*plain));
  auto arom = Query("CO", 0x01000200, 0x00100000);  // element and aromatic flag: an And
  // And is itself a kind, so allowing its two operands is not enough.
  EXPECT_FALSE(KxQueryUsesOnlyAtomExprKinds(*arom, noAnd));
  EXPECT_TRUE(KxQueryUsesOnlyAtomExprKinds(*arom, withAnd));
  EXPECT_TRUE(KxQueryUsesOnlyBondExprKinds(*arom, withAnd));
  EXPECT_FALSE(KxQueryUsesOnlyBondExprKinds(*arom, {KxExprKind::Element}));

  // A lone atom passes the bond test whatever is allowed.
  auto lone = Query("C", 0x200, 0);
  EXPECT_TRUE(KxQueryUsesOnlyBondExprKinds(*lone, {}));

  // A recursive node passes only with kind 21 and its pattern's atom kinds allowed.
  KxDefaultQMol recursive;
  auto inner = Query("CO", 0x01000200, 0x00100000);
  Tree node(new KxRecursExpr(new KxSubSearch(*inner)));
  static_cast<KxQAtomBase*>(recursive.NewAtom(0))->SetExpr(*node);
  EXPECT_TRUE(KxQueryUsesOnlyAtomExprKinds(recursive, withAnd));
  // The pattern's own And, Element and Aromatic are collected along with the recursive node, so
  // allowing Recurs alone fails.
  EXPECT_FALSE(KxQueryUsesOnlyAtomExprKinds(recursive, {KxExprKind::Recurs}));
  EXPECT_FALSE(KxQueryUsesOnlyAtomExprKinds(recursive, noAnd));

  // An atom without an expression.
  KxDefaultQMol bare;
  // The atom has an atomic number, but the checks read expressions only.
  bare.NewAtom(6);
  EXPECT_FALSE(KxQueryHasAllExpressions(bare));
  EXPECT_FALSE(KxQueryUsesOnlyAtomExprKinds(bare, withAnd));
}

}  // namespace
}  // namespace KxChemTest

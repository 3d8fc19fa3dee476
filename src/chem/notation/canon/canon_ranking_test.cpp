// The ranking engine and its invariants on small molecules read from SMILES.
#include <gtest/gtest.h>

#include <numeric>

#include "chem/notation/canon/canon_test_util.h"
#include "chem/notation/smiles/smiles_writer.h"
#include "chem/perception/canonical_order.h"

using namespace KxCanonTest;

namespace {

std::vector<int> SymmetryRanks(const std::string& smiles, void (KxCanonRanker::*sequence)(), bool plainHydrogens = true) {
  auto mol = Parse(smiles);
  KxCanonRanker r(*mol, 0);
  if (plainHydrogens) {
    r.InitHCounts();
  } else {
    r.MarkImplicitHydrogens(true, false, false);
  }
  std::vector<KxAtomBase*> ranked;
  for (KxAtomBase* a : Atoms(*mol))
    if (r.AtomRecord(*a).mark != KxCanonFoldedHydrogen) ranked.push_back(a);
  r.SetRankedAtoms(ranked);
  (r.*sequence)();
  r.FreeRingShells();
  std::vector<int> ranks = Ranks(r);
  for (KxAtomBase* a : Atoms(*mol))
    if (r.AtomRecord(*a).mark == KxCanonFoldedHydrogen) ranks[a->GetIdx()] = -1;
  return ranks;
}

std::vector<unsigned> CanonicalOrder(const std::string& smiles) {
  auto mol = Parse(smiles);
  KxCanonicalOrderAtoms(*mol);
  std::vector<unsigned> out;
  for (KxAtomBase* a : Atoms(*mol)) out.push_back(a->GetIdx());
  return out;
}

}  // namespace

TEST(CanonRanking, SequencesAndInvariants) {
  struct Case {
    const char* smiles;
    void (KxCanonRanker::*sequence)();
    std::vector<int> ranks;  // by atom index
  };
  auto initRanks = &KxCanonRanker::InitRanks;
  auto initRefine = &KxCanonRanker::InitRanksAndRefine;
  auto refineRanks = &KxCanonRanker::RefineRanks;
  const Case cases[] = {
      // Ethanol: methyl (one ranked bond) before methylene, carbons before oxygen.
      {"CCO", initRefine, {0, 1, 2}},
      // Propene: equal terminal degrees; three hydrogens before two.
      {"CC=C", initRefine, {0, 2, 1}},
      // An isotope splits two otherwise equal atoms only with isotopes counted.
      {"[13CH3]CC", initRanks, {1, 2, 0}},
      {"[13CH3]CC", initRefine, {0, 2, 0}},
      {"[13CH3]CC", refineRanks, {0, 2, 0}},
      // Benzene: one class of six.
      {"c1ccccc1", initRefine, {0, 0, 0, 0, 0, 0}},
      // Cyclohexane and cyclopentane tie on every scalar and neighbour invariant; the ring
      // shells (6,2,2,1 against 5,2,2) put the shorter list, the five-ring, first.
      {"C1CCCCC1.C1CCCC1", initRefine, {5, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0}},
      {"C1CCCCC1.C1CCCC1", refineRanks, {5, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0}},
      // Cyclopropane against cyclobutane: told apart by the list lengths (3,2 and 4,2,1).
      {"C1CCC1.C1CC1", initRefine, {3, 3, 3, 3, 0, 0, 0}},
      // The graph invariants ignore charges and hydrogen counts; the full ones do not.
      {"[NH3+]CC[NH2]", initRefine, {2, 0, 1, 3}},
      {"[NH3+]CC[NH2]", refineRanks, {2, 0, 0, 2}},
      // Aromatic-form codes: the exocyclic double bond and the single one weigh the same.
      {"C=C1CCC1C", refineRanks, {0, 4, 2, 2, 4, 0}},
      {"C=C1CCC1C", initRefine, {1, 5, 3, 2, 4, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(SymmetryRanks(c.smiles, c.sequence), c.ranks) << c.smiles;
}

TEST(CanonRanking, BreakTiesOnBenzeneSplitsTheLastAtomFirst) {
  // Atom 5 leaves the class of six first and ranks last; refinement and further splits order
  // the rest from it.
  EXPECT_EQ(CanonicalOrder("c1ccccc1"), (std::vector<unsigned>{2, 1, 3, 0, 4, 5}));
  // Read in other atom orders, the canonical order differs only by a symmetry of the ring:
  // canonical positions are bonded exactly as in the first.
  auto bondedPositions = [](KxMolBase& mol) {
    KxCanonicalOrderAtoms(mol);
    std::vector<KxAtomBase*> atoms = Atoms(mol);
    std::vector<std::pair<size_t, size_t>> out;
    for (size_t i = 0; i < atoms.size(); ++i)
      for (size_t j = i + 1; j < atoms.size(); ++j)
        if (atoms[i]->IsConnected(atoms[j])) out.push_back({i, j});
    return out;
  };
  auto benzene = Parse("c1ccccc1");
  auto expected = bondedPositions(*benzene);
  std::mt19937 rng(3);
  for (int k = 0; k < 5; ++k) {
    auto copy = Shuffled(*Parse("c1ccccc1"), rng);
    EXPECT_EQ(bondedPositions(*copy), expected);
  }
}

TEST(CanonRanking, OneAtomIsLeftAlone) {
  auto mol = Parse("[Na+]");
  KxAtomBase* only = Atoms(*mol)[0];
  KxCanonicalOrderAtoms(*mol);
  EXPECT_EQ(Atoms(*mol)[0], only);
}

TEST(CanonRanking, RingShellCounts) {
  struct Case {
    const char* smiles;
    unsigned atom;
    std::vector<int32_t> shells;
  };
  const Case cases[] = {
      {"C1CCCCC1", 0, {6, 2, 2, 1}},
      {"C1CCCC1", 0, {5, 2, 2}},
      {"C1CC1", 0, {3, 2}},
      {"C1CCC1", 0, {4, 2, 1}},
      // Naphthalene's fusion atom sees both rings: three ring neighbours, then the rest.
      {"c1ccc2ccccc2c1", 3, {6, 3, 4, 2}},
      // A chain atom next to the ring is labelled but not walked through.
      {"CC1CC1", 1, {3, 2}},
  };
  for (const Case& c : cases) {
    auto mol = Parse(c.smiles);
    std::vector<int32_t> shells;
    unsigned length = KxRingShellCounts(*Atoms(*mol)[c.atom], shells, 99);
    EXPECT_EQ(shells, c.shells) << c.smiles;
    EXPECT_EQ(length, shells.size());
  }
}

// Every atom of a ring that stands alone shares one ring-shell list, found by one walk; rings
// joined to others by a bond or an atom have lists of their own. The texts are those written
// when every atom walked its own list, a 20,000-atom ring included.
TEST(CanonRanking, LoneRingsShareTheirShellsAndKeepTheirText) {
  const std::string bigRing = "C1" + std::string(19999, 'C') + "1";
  const struct {
    std::string smiles, text;
  } cases[] = {
      {bigRing, bigRing},
      {"C1" + std::string(499, 'C') + "(O)" + std::string(500, 'C') + "1",
       "C1" + std::string(500, 'C') + "(" + std::string(499, 'C') + "1)O"},
      {"C1CCCCC1C1CCCCC1.C1CCCCC1", "C1CCCCC1.C1CCC(CC1)C2CCCCC2"},
      {"C1CCCC12CCCC2.C1CCCC1", "C1CCCC1.C1CCC2(C1)CCCC2"},
      {"C1CCCCCCC1.C1CCCC1C1CCC1", "C1CCCCCCC1.C1CCC(C1)C2CCC2"},
  };
  for (const auto& c : cases) {
    auto mol = Parse(c.smiles);
    std::string text;
    KxCreateSmiString(text, *mol, 0x7D);
    EXPECT_EQ(text, c.text) << c.smiles.substr(0, 40);
  }
}

TEST(CanonRanking, ComparePairsByRankThenHigherCode) {
  int32_t a[2] = {1, 2}, b[2] = {1, 4}, c[2] = {0, 6};
  EXPECT_GT(KxComparePairs(a, b), 0);
  EXPECT_LT(KxComparePairs(b, a), 0);
  EXPECT_LT(KxComparePairs(c, a), 0);
  EXPECT_EQ(KxComparePairs(a, a), 0);
}

TEST(CanonRanking, ComparatorsOnChosenPairs) {
  // Methanol's carbon (single bond to the oxygen) and formaldehyde's (double bond): with both
  // oxygens of one rank, the double bond's code 4 puts formaldehyde's carbon first, but not in
  // the aromatic form where both codes are 2.
  auto mol = Parse("CO.C=O");
  KxCanonRanker r(*mol, 0);
  r.InitHCounts();
  r.SetRankedAtoms(Atoms(*mol));
  r.StoreRankedDegrees();
  r.ResetClasses();
  std::vector<KxAtomBase*> atoms = Atoms(*mol);
  EXPECT_GT(r.CompareNeighbours(*atoms[0], *atoms[2]), 0);
  EXPECT_EQ(r.CompareNeighboursAromatic(*atoms[0], *atoms[2]), 0);
  EXPECT_EQ(r.RankedDegree(*atoms[0]), 1u);

  // Wild cards: the map index orders them with flavour 0 or bit 0x4 only.
  auto wild = Parse("[*:2]C.[*:1]C");
  std::vector<KxAtomBase*> w = Atoms(*wild);
  for (unsigned flavour : {0u, 0x4u, 0x8u}) {
    KxCanonRanker rw(*wild, flavour);
    rw.InitHCounts();
    rw.SetRankedAtoms(w);
    rw.StoreRankedDegrees();
    int expected = flavour == 0x8 ? 0 : 1;
    EXPECT_EQ(rw.CompareAtoms(*w[0], *w[2]) > 0 ? 1 : 0, expected) << flavour;
  }

  // Atom names, with bit 0x100: the name that compares greater first.
  auto named = Parse("CC");
  std::vector<KxAtomBase*> n = Atoms(*named);
  n[0]->SetName("C1");
  n[1]->SetName("C2");
  KxCanonRanker rn(*named, 0x100);
  rn.InitHCounts();
  rn.SetRankedAtoms(n);
  rn.StoreRankedDegrees();
  EXPECT_GT(rn.CompareAtoms(*n[0], *n[1]), 0);
  KxCanonRanker rn0(*named, 0);
  rn0.InitHCounts();
  rn0.SetRankedAtoms(n);
  rn0.StoreRankedDegrees();
  EXPECT_EQ(rn0.CompareAtoms(*n[0], *n[1]), 0);
}

TEST(CanonRanking, ReactionRolesComeBeforeElements) {
  // Reactant O, agent C, product C; a catalyst before the product whatever the element.
  auto mol = Parse("O>C>C");
  std::vector<KxAtomBase*> atoms = Atoms(*mol);
  ASSERT_TRUE(mol->IsRxn());
  EXPECT_EQ(SymmetryRanks("O>C>C", &KxCanonRanker::InitRanksAndRefine), (std::vector<int>{0, 1, 2}));
  atoms[1]->SetRxnRole(4);
  KxCanonRanker r(*mol, 0);
  r.InitHCounts();
  r.SetRankedAtoms(atoms);
  r.InitRanksAndRefine();
  EXPECT_EQ(Ranks(r), (std::vector<int>{0, 1, 2}));
  atoms[0]->SetRxnRole(3);  // a product oxygen now ranks after the catalyst carbon
  KxCanonRanker r2(*mol, 0);
  r2.InitHCounts();
  r2.SetRankedAtoms(atoms);
  r2.InitRanksAndRefine();
  EXPECT_EQ(Ranks(r2), (std::vector<int>{2, 0, 1}));
}

TEST(CanonRanking, HydrogenFolding) {
  struct Case {
    const char* smiles;
    bool isotopes, atomStereo, bondStereo;
    std::vector<int> marks;      // by atom index
    std::vector<int> hydrogens;  // by atom index
  };
  const Case cases[] = {
      // A hydrogen molecule: one folds into the other, which stays with count 1.
      {"[H][H]", false, false, false, {2, 0}, {0, 1}},
      // Deuterium on a methyl carbon: kept when isotopes count, folded otherwise.
      {"[2H]C", true, false, false, {0, 0}, {0, 3}},
      {"[2H]C", false, false, false, {2, 0}, {0, 4}},
      // Charged hydrogens and hydrogens on hydrogens-only bridges stay.
      {"[H+].[H]C", false, false, false, {0, 2, 0}, {0, 0, 4}},
      // The plain and the deuterium hydrogen of a centre with stereo from its isotopes stay
      // when atom stereo is asked for.
      {"[H][C@]([2H])(F)Cl", false, true, false, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
      {"[H][C@]([2H])(F)Cl", false, false, false, {2, 0, 2, 0, 0}, {0, 2, 0, 0, 0}},
      // A hydrogen that carries the cis/trans reference of its carbon stays when bond stereo
      // is asked for; with a heavy single-bond partner on that carbon it folds.
      {"[H]/C=C/F", false, false, true, {0, 0, 0, 0}, {0, 1, 1, 0}},
      {"[H]/C=C/F", false, false, false, {2, 0, 0, 0}, {0, 2, 1, 0}},
      {"C/C(/[H])=C/F", false, false, true, {0, 0, 2, 0, 0}, {3, 1, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    auto mol = Parse(c.smiles);
    KxCanonRanker r(*mol, 0);
    r.MarkImplicitHydrogens(c.isotopes, c.atomStereo, c.bondStereo);
    std::vector<int> marks, hydrogens;
    for (KxAtomBase* a : Atoms(*mol)) {
      marks.push_back(r.AtomRecord(*a).mark);
      hydrogens.push_back(r.AtomRecord(*a).hydrogens);
    }
    EXPECT_EQ(marks, c.marks) << c.smiles;
    EXPECT_EQ(hydrogens, c.hydrogens) << c.smiles;
    // Folding does not depend on whether a hydrogen comes before or after its partner.
    std::mt19937 rng(7);
    auto copy = Shuffled(*mol, rng);
    KxCanonRanker rc(*copy, 0);
    rc.MarkImplicitHydrogens(c.isotopes, c.atomStereo, c.bondStereo);
    unsigned folded = 0, total = 0;
    for (KxAtomBase* a : Atoms(*copy)) {
      folded += rc.AtomRecord(*a).mark == KxCanonFoldedHydrogen;
      total += rc.AtomRecord(*a).hydrogens;
    }
    EXPECT_EQ(folded, static_cast<unsigned>(std::count(c.marks.begin(), c.marks.end(), 2))) << c.smiles;
    EXPECT_EQ(total, static_cast<unsigned>(std::accumulate(c.hydrogens.begin(), c.hydrogens.end(), 0)))
        << c.smiles;
  }
}

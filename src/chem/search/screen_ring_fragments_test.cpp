// Ring fragments read off the kept rings against the fragment search, on fused, spiro, bridged,
// cage, macrocyclic, charged, explicit-hydrogen and symmetric molecules, for fragments read off
// the molecules' own cycles (exact, loosened, altered) and those of the screens, inside the ring
// marks, all atoms and a set that leaves an atom out; and when the rings cannot answer.
#include "chem/search/screen_ring_fragments.h"

#include <gtest/gtest.h>

#include "chem/model/atom_bond_set.h"
#include "chem/search/screen_fragment_tests.h"
#include "chem/search/screen_ring_search.h"
#include "chem/search/screen_ring_test_util.h"
#include "chem/search/screen_test_util.h"

namespace KxChemTest {
namespace {

using Fragment = std::vector<int>;

// Fragments from each n-cycle of mol read from its first atom: its elements with its bond orders
// (aromatic bonds as stored), with every code 0, with the first code alone 0 (the aromatic
// allowance), with one element and with one code changed.
std::vector<Fragment> OwnFragments(const KxMolBase& mol, int n) {
  std::vector<Fragment> out;
  for (KxIter<KxAtomBondSet> r(KxScreenRingIterator(mol, n)); r; ++r) {
    const auto& atoms = r->GetAtomVector();
    Fragment exact;
    for (size_t i = 0; i < atoms.size(); ++i) {
      const KxBondBase* bond = atoms[i]->GetBond(atoms[(i + 1) % atoms.size()]);
      exact.push_back(int(atoms[i]->GetAtomicNum()));
      exact.push_back(bond ? int(bond->GetOrder()) : 1);
    }
    Fragment loose = exact, allowance = exact, element = exact, code = exact;
    for (size_t i = 1; i < loose.size(); i += 2) loose[i] = 0;
    allowance[1] = 0;
    element[2] = element[2] == 6 ? 7 : 6;
    code[3] = code[3] == 1 ? 2 : 1;
    for (const Fragment& f : {exact, loose, allowance, element, code}) out.push_back(f);
  }
  return out;
}

// The screens' own ring fragments of n atoms.
std::vector<Fragment> ScreenFragments(int n) {
  const std::vector<Fragment> all = {
      {6, 0, 6, 0, 6, 0},
      {8, 0, 6, 0, 6, 0},
      {7, 0, 6, 0, 6, 0},
      {6, 0, 6, 0, 6, 0, 6, 0},
      {8, 0, 6, 0, 6, 0, 6, 0},
      {7, 0, 6, 0, 6, 0, 6, 0},
      {6, 1, 6, 1, 6, 1, 6, 1, 6, 1},
      {7, 1, 6, 2, 6, 1, 6, 2, 6, 1},
      {7, 0, 6, 0, 7, 0, 6, 0, 6, 0},
      {16, 0, 6, 0, 7, 0, 6, 0, 6, 0},
      {6, 2, 6, 1, 6, 2, 6, 1, 6, 2, 6, 1},
      {7, 1, 6, 1, 6, 1, 6, 1, 6, 1, 6, 1},
      {7, 0, 6, 0, 7, 0, 6, 0, 6, 0, 6, 0},
      {7, 0, 6, 0, 6, 0, 7, 0, 6, 0, 6, 0},
      {8, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0},
  };
  std::vector<Fragment> out;
  for (const Fragment& f : all)
    if (f.size() == 2 * size_t(n)) out.push_back(f);
  return out;
}

// Answers both ways for every fragment of n atoms inside each atom set; counts the fragments found.
unsigned ExpectAgreement(const KxMolBase& mol, int n, const std::string& name) {
  std::vector<bool> marks;
  KxScreenMarkRingsOfSize(mol, n, marks);
  std::vector<bool> lessOne = marks;
  for (size_t i = 0; i < lessOne.size(); ++i)
    if (lessOne[i]) {
      lessOne[i] = false;
      break;
    }
  const std::vector<bool> all(mol.GetMaxAtomIdx(), true);
  std::vector<Fragment> fragments = OwnFragments(mol, n);
  for (const Fragment& f : ScreenFragments(n)) fragments.push_back(f);
  unsigned found = 0;
  const std::vector<bool>* const sets[] = {&marks, &lessOne, &all};
  for (const std::vector<bool>* set : sets) {
    const KxScreenRingFragments rings(mol, n, *set);
    for (const Fragment& f : fragments) {
      const bool want = KxScreenHasRingFragmentInAtomSet(mol, f, *set);
      EXPECT_EQ(rings.Has(f), want) << name << " n=" << n << " fragment at " << (&f - fragments.data());
      found += want ? 1 : 0;
    }
  }
  return found;
}

TEST(ScreenRingFragments, AgreeWithTheFragmentSearch) {
  const char* const smiles[] = {
      "c1ccc2ccccc2c1", "c1ccc2cc3ccccc3cc2c1", "c1ccc2[nH]ccc2c1", "O=c1[nH]cnc2[nH]cnc12",  // fused
      "C1CCC2(CC1)CCCCC2", "C1CC12CCOC2",                                                    // spiro
      "C1CC2CCC1CC2", "C1CC2CCC1C2", "C1CC2CCC12", "C1CC2CC2C1", "C1CC2C=CC1O2",             // bridged
      "C12C3C4C1C5C2C3C45", "C1C2CC3CC1CC(C2)C3", "C12C3C1C4C2C34", "N12C3C1C4N3C24",  // cages
      "C1CCCCCCC2CCCC(CCC1)C2", "O=C1CCCCCCN1", "c1ccc2c(c1)CCCCCCC2",                       // macrocycles
      "C[n+]1ccc(cc1)[O-]", "[O-][n+]1ccccc1", "Cc1cc([NH3+])c(Cl)cc1C(=O)[O-]",             // charged
      "c1ccccc1", "C1CCCCC1", "c1cc2ccc3ccc4ccc5ccc6ccc1c7c2c3c4c5c67",                      // symmetric
      "c1ccncc1", "c1cocc1", "c1ccsc1", "C1=CN=CN1", "C1CC1", "C1CO1", "C1CNC1", "C1CCC1", "C1=CC=C1",
  };
  std::vector<std::unique_ptr<KxDefaultMol>> mols;
  for (const char* text : smiles) mols.push_back(Prepared(text));
  // Explicit hydrogens stay atoms of the graph.
  mols.push_back(Smiles("[H]c1c([H])c([NH3+])c([H])c([H])c1C"));
  KxPerceiveRings(*mols.back());
  unsigned found = 0;
  for (size_t m = 0; m < mols.size(); ++m)
    for (int n = 3; n <= 8; ++n) {
      const std::string name = m < std::size(smiles) ? smiles[m] : "explicit hydrogens";
      found += ExpectAgreement(*mols[m], n, name);
      // Under a ring scope the rings are the kept ones and the bonds come from the flat view.
      const KxScreenRingScope scope(*mols[m]);
      found += ExpectAgreement(*mols[m], n, name + " (scope)");
    }
  EXPECT_GT(found, 500u);
}

TEST(ScreenRingFragments, WhereTheRingsAnswer) {
  struct Case {
    const char* smiles;
    int n;
    bool fromRings;
  };
  const Case cases[] = {
      {"c1ccc2ccccc2c1", 6, true},
      {"C1CC2CCC1C2", 5, true},
      {"C12C3C4C1C5C2C3C45", 4, true},  // a cube's faces have no diagonal
      {"C1CC2CCC12", 4, true},
      {"C1CC2CCC12", 6, false},  // the fused bond is a chord of the six-cycle
      {"C1CC2CC2C1", 6, false},
      {"c1ccccc1", 5, true},  // no five-cycle: nothing to read, nothing to miss
  };
  for (const Case& c : cases) {
    auto mol = Prepared(c.smiles);
    const std::vector<bool> all(mol->GetMaxAtomIdx(), true);
    EXPECT_EQ(KxScreenRingFragments(*mol, c.n, all).FromRings(), c.fromRings) << c.smiles << " n=" << c.n;
  }
  // A cut ring list leaves the fragments to the search, which still finds them.
  auto hubs = BridgedHubs(92);
  std::vector<bool> marks;
  ASSERT_TRUE(KxScreenMarkRingsOfSize(*hubs, 4, marks));
  const KxScreenRingFragments rings(*hubs, 4, marks);
  EXPECT_FALSE(rings.FromRings());
  EXPECT_TRUE(rings.Has({6, 1, 6, 1, 6, 1, 6, 1}));
  EXPECT_FALSE(rings.Has({6, 2, 6, 1, 6, 1, 6, 1}));
}

}  // namespace
}  // namespace KxChemTest

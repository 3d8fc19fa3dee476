// Ring distances and substitution tests on labelled ring groups: ortho, meta and para pairs,
// the para rule across a shorter way, ring-element, hetero and element-pair tests with their
// query twins, the grid exception, and the kept distances against shortest paths asked afresh.
#include "chem/search/screen_ring_substitution.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "chem/model/bond_side.h"
#include "chem/model/has_idx.h"
#include "chem/search/match_target.h"
#include "chem/search/screen_ring_groups.h"
#include "chem/search/screen_ring_test_util.h"
#include "chem/search/screen_test_util.h"

namespace KxChemTest {
namespace {

// A structure with its ring groups of size n.
struct Labelled {
  Labelled(const KxMolBase& m, int size) : mol(m), n(size) { groups = KxScreenLabelRingGroups(mol, n, atoms, bonds); }
  const KxMolBase& mol;
  int n;
  unsigned groups;
  std::vector<unsigned> atoms, bonds;
};

TEST(ScreenRingSubstitution, PairsAtEachDistance) {
  struct Case {
    const char* smiles;
    int n;
    unsigned ortho, meta, para;
  };
  const Case cases[] = {
      {"Cc1ccc(C)cc1", 6, 0, 0, 1},     {"Cc1ccc(C)cc1C", 6, 1, 1, 1},  // 1,4 and 1,2,4
      {"Cc1cccc(C)c1", 6, 0, 1, 0},     {"c1ccccc1", 6, 0, 0, 0},
      {"c1ccc2ccccc2c1", 6, 1, 0, 0},   // the fusion atoms
      {"Cc1ccc(C)[nH]1", 5, 0, 1, 0},   {"Cc1cccn1C", 5, 1, 0, 0},
      {"CC1CCC(C)CCC1", 7, 0, 0, 1},    {"Cc1ccccc1.Cc1ccccc1C", 6, 1, 0, 0},  // groups summed
  };
  for (const Case& c : cases) {
    auto mol = Prepared(c.smiles);
    const Labelled l(*mol, c.n);
    const unsigned want[] = {c.ortho, c.meta, c.para};
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(KxScreenCountRingSubstitutionPairs(*mol, k, c.n, l.groups, l.atoms, l.bonds), want[k - 1])
          << c.smiles << " k=" << k;
      EXPECT_EQ(KxScreenHasRingSubstitutionPair(*mol, k, c.n, l.groups, l.atoms, l.bonds), want[k - 1] != 0)
          << c.smiles << " k=" << k;
    }
  }
  // No groups: nothing to count, whatever the labels hold.
  auto benzene = Prepared("Cc1ccc(C)cc1");
  const Labelled l(*benzene, 6);
  EXPECT_EQ(KxScreenCountRingSubstitutionPairs(*benzene, 3, 6, 0, l.atoms, l.bonds), 0u);
}

TEST(ScreenRingSubstitution, ParaAcrossAShorterWay) {
  // Bicyclo[2.2.0]hexane: the bridgeheads are bonded, and three bonds apart round the six-ring.
  auto mol = Prepared("C1CC2CCC12");
  const Labelled l(*mol, 6);
  ASSERT_EQ(l.groups, 1u);
  const KxAtomBase* a = mol->GetAtom(KxHasIdx<KxAtomBase>(2));
  const KxAtomBase* b = mol->GetAtom(KxHasIdx<KxAtomBase>(5));
  EXPECT_TRUE(KxScreenIsAtRingDistance(*a, *b, 1, 6, 1, l.bonds));
  EXPECT_FALSE(KxScreenIsAtRingDistance(*a, *b, 1, 6, 2, l.bonds));
  EXPECT_TRUE(KxScreenIsAtRingDistance(*a, *b, 1, 6, 3, l.bonds));
  EXPECT_FALSE(KxScreenIsAtRingDistance(*a, *b, 1, 5, 3, l.bonds));  // the rule is for six-rings and up
  EXPECT_FALSE(KxScreenIsAtRingDistance(*a, *b, 2, 6, 1, l.bonds));  // not through another group's bonds
}

// The bonds outside a group, and those of a path found before.
class OutsideGroup : public KxUnaryPredicate<KxBondBase> {
 public:
  OutsideGroup(const std::vector<unsigned>& labels, unsigned group, std::set<const KxBondBase*> path = {})
      : m_labels(labels), m_group(group), m_path(std::move(path)) {}
  bool operator()(const KxBondBase& b) const override {
    return b.GetIdx() >= m_labels.size() || m_labels[b.GetIdx()] != m_group || m_path.count(&b) != 0;
  }
  KxUnaryPredicate<KxBondBase>* CreateCopy() const override { return new OutsideGroup(*this); }

 private:
  const std::vector<unsigned>& m_labels;
  unsigned m_group;
  std::set<const KxBondBase*> m_path;
};

std::vector<const KxAtomBase*> Path(const KxAtomBase& a, const KxAtomBase& b, const OutsideGroup& blocked) {
  std::vector<const KxAtomBase*> path;
  for (KxIter<KxAtomBase> p(KxGetShortestPath(&a, &b, blocked)); p; ++p) path.push_back(*p);
  return path;
}

// The ring distance rule from the molecule's own shortest paths, each pair walked afresh.
bool ReferenceDistance(const KxAtomBase& a, const KxAtomBase& b, unsigned g, int n, int k, const Labelled& l) {
  const auto path = Path(a, b, OutsideGroup(l.bonds, g));
  const size_t want = size_t(k) + 1;
  if (path.size() == want) return true;
  if (path.empty() || path.size() > want || k < 3 || n < 6) return false;
  std::set<const KxBondBase*> taken;
  for (size_t i = 0; i + 1 < path.size(); ++i) taken.insert(path[i]->GetBond(path[i + 1]));
  return Path(a, b, OutsideGroup(l.bonds, g, taken)).size() == want;
}

// Kept distances answer as fresh shortest paths for every ordered pair of group atoms, asked
// from short to long and from long to short (the para rule's second way is found on the first
// ask that needs it), and the pair counts follow them.
TEST(ScreenRingSubstitution, KeptDistancesAnswerAsFreshShortestPaths) {
  const char* const smiles[] = {
      "c1ccc2ccccc2c1", "c1ccc2cc3ccccc3cc2c1", "c1ccc2c(c1)ccc1ccccc12",  // fused
      "C1CCC2(CC1)CCCCC2", "C1CC2CCC1CC2", "C1CC2CCC1C2", "C1CC2CCC12",    // spiro, bridged
      "C12C3C4C1C5C2C3C45", "C1CCCCCC2CCCC(CCC1)C2", "O=C1CCCCCCN1",       // cage, macrocycles
      "c1ccc2c(c1)CCCCCCC2", "CC12CCC3c4ccc(O)cc4CCC3C1CCC2O",
      "C[n+]1ccc(cc1)[O-]", "Cc1cc([NH3+])c(Cl)cc1C(=O)[O-]",               // charged
  };
  std::vector<std::unique_ptr<KxDefaultMol>> mols;
  for (const char* text : smiles) mols.push_back(Prepared(text));
  // Explicit hydrogens stay neighbours, though not heavy ones.
  mols.push_back(Smiles("[H]c1c([H])c([NH3+])c([H])c([H])c1C"));
  KxPerceiveRings(*mols.back());
  for (size_t m = 0; m < mols.size(); ++m)
    for (int n = 5; n <= 8; ++n) {
      const KxMolBase* mol = mols[m].get();
      const Labelled l(*mol, n);
      KxScreenRingSubstitution upward(*mol, n, l.groups, l.atoms, l.bonds);
      KxScreenRingSubstitution downward(*mol, n, l.groups, l.atoms, l.bonds);
      unsigned pairs[4] = {0, 0, 0, 0};
      for (KxIter<KxAtomBase> a(mol->GetAtoms()); a; ++a)
        for (KxIter<KxAtomBase> b(mol->GetAtoms()); b; ++b) {
          const unsigned g = l.atoms[a->GetIdx()];
          if (*a == *b || g == 0) continue;
          for (int k = 1; k <= 3; ++k) {
            const bool want = ReferenceDistance(**a, **b, g, n, k, l);
            EXPECT_EQ(upward.IsAtRingDistance(**a, **b, g, k), want) << m << " n=" << n << " k=" << k;
            EXPECT_EQ(downward.IsAtRingDistance(**a, **b, g, 4 - k),
                      ReferenceDistance(**a, **b, g, n, 4 - k, l));
            const auto heavy = [](const KxAtomBase& x) { return KxHasHvyDegree(2)(x) ? 0 : 1; };
            if (want && heavy(**a) && heavy(**b) && a->GetIdx() < b->GetIdx() && l.atoms[b->GetIdx()] == g)
              ++pairs[k];
          }
        }
      for (int k = 1; k <= 3; ++k) EXPECT_EQ(upward.CountPairs(k), pairs[k]) << m << " n=" << n << " k=" << k;
    }
}

// Labels and every test read from the flat view answer as read from the molecule's iterators,
// also where two bonds join the same two atoms (the atom's bond to a neighbour is its first).
TEST(ScreenRingSubstitution, FlatViewAnswersAsTheIterators) {
  const char* const smiles[] = {
      "c1ccc2ccccc2c1", "Cc1ccc2cc3cc(N)ccc3cc2c1O", "Oc1ccc2c(c1)ccc1cc(Cl)ccc12",  // fused
      "CC1CCC2(CC1)CCC(O)CC2", "NC1CC2CCC1CC2", "OC1CC2CCC12", "C1CC2CC1C=C2",       // spiro, bridged
      "C12C3C4C1C5C2C3C45", "N12C3C1C4N3C24", "CC1CCCCCC2CCCC(CCC1)C2",             // cages, macrocycle
      "O=C1CCCC(=O)CCN1", "C[n+]1cc(C)c(cc1)[O-]", "Nc1cc([NH3+])c(Cl)cc1C(=O)[O-]", // charged
      "Cc1cc(C)cc(C)c1", "Cc1c(C)c(C)c(C)c(C)c1C", "COc1cc(OC)c2ccccc2c1",         // symmetric
  };
  std::vector<std::unique_ptr<KxDefaultMol>> mols;
  for (const char* text : smiles) mols.push_back(Prepared(text));
  mols.push_back(Smiles("[H]c1c([H])c(N([H])[H])c([H])c(O[H])c1C"));  // hydrogens kept
  KxPerceiveRings(*mols.back());
  // A second bond beside a ring bond, and beside the bond between bicyclohexane's bridgeheads,
  // which the para rule blocks.
  for (const auto& [text, a, b] : {std::tuple{"Cc1ccc(O)cc1N", 1u, 2u}, std::tuple{"C1CC2CCC12", 2u, 5u}}) {
    auto doubled = Prepared(text);
    doubled->NewBond(doubled->GetAtom(KxHasIdx<KxAtomBase>(a)), doubled->GetAtom(KxHasIdx<KxAtomBase>(b)), 1);
    KxPerceiveRings(*doubled);
    mols.push_back(std::move(doubled));
  }
  const std::pair<int, int> pairs[] = {{6, 6}, {6, 7}, {6, 8}, {7, 7}, {8, 8}, {7, 8}, {6, 17}};
  for (size_t m = 0; m < mols.size(); ++m)
    for (int n = 5; n <= 7; ++n) {
      const KxMolBase& mol = *mols[m];
      const Labelled plain(mol, n);
      KxScreenRingSubstitution fromIterators(mol, n, plain.groups, plain.atoms, plain.bonds);
      const KxMatchTargetScope scope(mol);
      const Labelled viewed(mol, n);
      ASSERT_EQ(viewed.groups, plain.groups) << m << " n=" << n;
      EXPECT_EQ(viewed.atoms, plain.atoms) << m << " n=" << n;
      EXPECT_EQ(viewed.bonds, plain.bonds) << m << " n=" << n;
      KxScreenRingSubstitution fromView(mol, n, viewed.groups, viewed.atoms, viewed.bonds);
      for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(fromView.CountPairs(k), fromIterators.CountPairs(k)) << m << " n=" << n << " k=" << k;
        EXPECT_EQ(fromView.HasHetero(k), fromIterators.HasHetero(k)) << m << " n=" << n << " k=" << k;
        for (const auto& [c, d] : pairs) {
          EXPECT_EQ(fromView.HasSubstituentElement(k, c, d), fromIterators.HasSubstituentElement(k, c, d))
              << m << " n=" << n << " k=" << k << " " << c << "," << d;
          EXPECT_EQ(fromView.HasElement(k, c, d), fromIterators.HasElement(k, c, d))
              << m << " n=" << n << " k=" << k << " " << c << "," << d;
        }
        for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a)
          for (KxIter<KxAtomBase> b(mol.GetAtoms()); b; ++b)
            if (const unsigned g = plain.atoms[a->GetIdx()]) {
              EXPECT_EQ(fromView.IsAtRingDistance(**a, **b, g, k), fromIterators.IsAtRingDistance(**a, **b, g, k))
                  << m << " n=" << n << " k=" << k;
            }
      }
    }
}

TEST(ScreenRingSubstitution, ElementTests) {
  struct Case {
    const char* smiles;
    int k, n;
    bool ringN_C, hetero, pairNO, pairCO;
  };
  const Case cases[] = {
      // Pyridine with an ortho methyl.
      {"Cc1ccccn1", 1, 6, true, false, false, false},
      {"Cc1ccccn1", 2, 6, false, false, false, false},
      {"Cc1cccnc1", 2, 6, true, false, false, false},
      // In a single ring the ring atoms are no substituents; in a fused group they are.
      {"c1ccncc1", 1, 6, false, false, false, false},
      {"c1ccc2ncccc2c1", 1, 6, true, false, false, false},
      // 1,2-dimethoxybenzene, 1-methoxy-2-methylbenzene.
      {"COc1ccccc1OC", 1, 6, false, true, false, false},
      {"COc1ccccc1OC", 2, 6, false, false, false, false},
      {"COc1ccccc1C", 1, 6, false, false, false, true},
      {"Nc1ccc(O)cc1", 3, 6, false, true, true, false},
      {"Nc1ccc(O)cc1", 1, 6, false, false, false, false},
      {"Cc1ccc(O)o1", 2, 5, false, false, false, true},
  };
  for (const Case& c : cases) {
    auto mol = Prepared(c.smiles);
    const Labelled l(*mol, c.n);
    EXPECT_EQ(KxScreenHasRingSubstitutionElement(*mol, c.k, c.n, 7, 6, l.groups, l.atoms, l.bonds), c.ringN_C)
        << c.smiles << " k=" << c.k;
    EXPECT_EQ(KxScreenHasRingSubstitutionHetero(*mol, c.k, c.n, l.groups, l.atoms, l.bonds), c.hetero)
        << c.smiles << " k=" << c.k;
    EXPECT_EQ(KxScreenHasRingSubstituentElement(*mol, c.k, c.n, 7, 8, l.groups, l.atoms, l.bonds), c.pairNO)
        << c.smiles << " k=" << c.k;
    EXPECT_EQ(KxScreenHasRingSubstituentElement(*mol, c.k, c.n, 8, 6, l.groups, l.atoms, l.bonds), c.pairCO)
        << c.smiles << " k=" << c.k;
  }
  // The ring nitrogen is a neighbour of the fusion atom in the fused group, not of the methyl
  // carbon in the single ring.
  auto quinoline = Prepared("c1ccc2ncccc2c1");
  const Labelled q(*quinoline, 6);
  EXPECT_TRUE(KxScreenHasRingSubstitutionElement(*quinoline, 1, 6, 7, 7, q.groups, q.atoms, q.bonds));
  auto picoline = Prepared("Cc1ccccn1");
  const Labelled p(*picoline, 6);
  EXPECT_FALSE(KxScreenHasRingSubstitutionElement(*picoline, 1, 6, 7, 7, p.groups, p.atoms, p.bonds));
}

TEST(ScreenRingSubstitution, GridShapedMoleculesFailTheElementPairTest) {
  for (unsigned side : {10u, 11u}) {
    auto grid = SquareGrid(side, side);
    const Labelled l(*grid, 4);
    // Adjacent substituted atoms with carbon neighbours exist in both; only 11 x 11 is a grid.
    EXPECT_TRUE(KxScreenHasRingSubstitutionPair(*grid, 1, 4, l.groups, l.atoms, l.bonds)) << side;
    EXPECT_EQ(KxScreenHasRingSubstituentElement(*grid, 1, 4, 6, 6, l.groups, l.atoms, l.bonds), side == 10) << side;
  }
}

TEST(ScreenRingSubstitution, QueryTwins) {
  struct Case {
    const char* smarts;
    int k, n;
    bool ringN_C, hetero, pairNO;
  };
  const Case cases[] = {
      {"[CH3]c1ccccn1", 1, 6, true, false, false},
      {"*c1ccccn1", 1, 6, false, false, false},  // the substituent's element is open
      {"Cc1cccc[c,n]1", 1, 6, false, false, false},
      // Or of N and O: hetero, but no element fixed.
      {"[N,O]c1ccccc1[N,O]", 1, 6, false, true, false},
      {"Nc1ccccc1O", 1, 6, false, true, true},
      {"Nc1ccccc1O", 2, 6, false, false, false},
      {"[$(N)]c1ccccc1[$(O)]", 1, 6, false, true, false},  // recursive patterns are looked into
  };
  for (const Case& c : cases) {
    auto query = PreparedSmarts(c.smarts);
    const Labelled l(*query, c.n);
    EXPECT_EQ(KxScreenQueryHasRingSubstitutionElement(*query, c.k, c.n, 7, 6, l.groups, l.atoms, l.bonds), c.ringN_C)
        << c.smarts;
    EXPECT_EQ(KxScreenQueryHasRingSubstitutionHetero(*query, c.k, c.n, l.groups, l.atoms, l.bonds), c.hetero)
        << c.smarts;
    EXPECT_EQ(KxScreenQueryHasRingSubstituentElement(*query, c.k, c.n, 7, 8, l.groups, l.atoms, l.bonds), c.pairNO)
        << c.smarts;
  }
}

}  // namespace
}  // namespace KxChemTest

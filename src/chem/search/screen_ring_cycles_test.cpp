// The cycle walk against the cycle searches it stands in for: the same rings with their atoms and
// bonds in the same order, the same cut flag at the match limit, a placement bound that holds,
// and no answer where the search reads the target otherwise or may reach its cap.
#include "chem/search/screen_ring_cycles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "chem/model/atom_bond_set.h"
#include "chem/search/match_target.h"
#include "chem/search/screen_ring_search.h"
#include "chem/search/screen_ring_test_util.h"
#include "chem/search/screen_test_util.h"

namespace KxChemTest {
namespace {

using Rings = std::vector<std::vector<unsigned>>;

// Each ring as its atom indices then its bond indices (bond index + 1000), in match order, and
// the cut flag last.
void AddRing(Rings& out, const std::vector<KxAtomBase*>& atoms, const std::vector<KxBondBase*>& bonds) {
  out.emplace_back();
  for (const KxAtomBase* a : atoms) out.back().push_back(a->GetIdx());
  for (const KxBondBase* b : bonds) out.back().push_back(b->GetIdx() + 1000);
}

Rings Searched(const KxMolBase& mol, int n) {
  Rings out;
  bool cut = false;
  for (KxIter<KxMatchBase> m(KxScreenGetRingSearch(n)->Match(mol, true, &cut)); m; ++m)
    AddRing(out, Items(m->GetTargetAtoms()), Items(m->GetTargetBonds()));
  out.push_back({cut || out.size() >= KxScreenMaxRings ? 1u : 0u});
  return out;
}

Rings Walked(const KxScreenCycleWalk& walk, int n) {
  Rings out;
  std::vector<std::unique_ptr<KxAtomBondSet>> rings;
  bool cut = true;
  walk.Collect(n, KxScreenMaxRings, rings, cut);
  for (const auto& r : rings) AddRing(out, r->GetAtomVector(), r->GetBondVector());
  out.push_back({cut ? 1u : 0u});
  return out;
}

// The walk over mol's view with the ring searches' own tests.
class Walk {
 public:
  explicit Walk(const KxMolBase& mol) : m_view(mol), m_walk(m_view, Tests().first, Tests().second) {}
  const KxScreenCycleWalk& operator*() const { return m_walk; }
  const KxScreenCycleWalk* operator->() const { return &m_walk; }

 private:
  static std::pair<const KxExprBase*, const KxExprBase*> Tests() {
    std::pair<const KxExprBase*, const KxExprBase*> tests;
    KxScreenRingSearchTests(tests.first, tests.second);
    return tests;
  }
  KxMatchTargetView m_view;
  KxScreenCycleWalk m_walk;
};

// A graph of carbons with the bonds given, added in that order.
std::unique_ptr<KxDefaultMol> Graph(unsigned atoms, const std::vector<std::pair<unsigned, unsigned>>& bonds) {
  auto mol = std::make_unique<KxDefaultMol>();
  std::vector<KxAtomBase*> at(atoms);
  for (auto& a : at) a = mol->NewAtom(6);
  for (const auto& [a, b] : bonds) mol->NewBond(at[a], at[b], 1);
  KxPerceiveRings(*mol);
  return mol;
}

std::unique_ptr<KxDefaultMol> Complete(unsigned atoms) {
  std::vector<std::pair<unsigned, unsigned>> bonds;
  for (unsigned a = 0; a < atoms; ++a)
    for (unsigned b = a + 1; b < atoms; ++b) bonds.emplace_back(a, b);
  return Graph(atoms, bonds);
}

// The bonds of mol in a shuffled order and with shuffled ends, on atoms made in a shuffled order:
// the walk must follow the molecule's own atom and bond orders, not its indices.
std::unique_ptr<KxDefaultMol> Shuffled(const KxMolBase& mol, unsigned seed) {
  std::vector<std::pair<unsigned, unsigned>> bonds;
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b) bonds.emplace_back(b->GetBgnIdx(), b->GetEndIdx());
  std::mt19937 random(seed);
  std::shuffle(bonds.begin(), bonds.end(), random);
  std::vector<unsigned> relabel(mol.GetMaxAtomIdx());
  for (unsigned i = 0; i < relabel.size(); ++i) relabel[i] = i;
  std::shuffle(relabel.begin(), relabel.end(), random);
  for (auto& [a, b] : bonds) {
    a = relabel[a];
    b = relabel[b];
    if (random() % 2) std::swap(a, b);
  }
  return Graph(mol.GetMaxAtomIdx(), bonds);
}

// Directed simple paths of exactly j atoms, counted one by one.
double SimplePaths(const KxMolBase& mol, int j) {
  std::vector<bool> on(mol.GetMaxAtomIdx(), false);
  std::function<double(const KxAtomBase&, int)> from = [&](const KxAtomBase& a, int left) -> double {
    if (left == 0) return 1;
    on[a.GetIdx()] = true;
    double sum = 0;
    for (KxIter<KxAtomBase> n(a.GetAtoms()); n; ++n)
      if (!on[n->GetIdx()]) sum += from(**n, left - 1);
    on[a.GetIdx()] = false;
    return sum;
  };
  double total = 0;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) total += from(**a, j - 1);
  return total;
}

std::vector<std::unique_ptr<KxDefaultMol>> Shapes() {
  std::vector<std::unique_ptr<KxDefaultMol>> mols;
  for (const char* smiles : {
           "C1CC1", "C1CCC1", "c1ccccc1", "c1ccc2ccccc2c1", "c1ccc2cc3ccccc3cc2c1",  // small, fused
           "C1CCC2(CC1)CCCC2", "C1CC11CC1",                                         // spiro
           "C1CC2CCC1C2", "C1CC2CC1C1CCC21", "C12C3C4C1C5C2C3C45",                   // bridged, cubane
           "C1C2CC3CC1CC(C2)C3", "C12C3C4C5C1C6C2C3C4C56",                          // adamantane, prismane
           "C1CCCCCCCCCCCCCCCCCCCCCCCCCCCC1", "C1CCCCCCC2CCCC(CCC1)C2",             // macrocycles
           "C[N+]1(C)CCCCCC1", "[O-][n+]1ccccc1", "O=C1CCCCCCN1", "c1ccc2c(c1)CCCCCCC2",  // charged
           "C1CC2CC3CC4CC5CC6CC1C23C456", "CCO", "C"})
    mols.push_back(Prepared(smiles));
  mols.push_back(Smiles("[H]C1([H])C([H])([H])C1([H])[H]"));  // explicit hydrogens kept
  KxPerceiveRings(*mols.back());
  for (unsigned k : {4u, 5u, 6u}) mols.push_back(Complete(k));  // atom sets with several cycles
  mols.push_back(BridgedHubs(6));
  mols.push_back(Honeycomb(6, 4));
  const size_t plain = mols.size();
  for (size_t i = 0; i < plain; ++i)
    if (mols[i]->NumBonds() > 2) mols.push_back(Shuffled(*mols[i], unsigned(i)));
  return mols;
}

TEST(ScreenRingCycles, RingsAsTheSearchKeepsThem) {
  for (const auto& mol : Shapes()) {
    const Walk walk(*mol);
    const int last = mol->NumAtoms() >= 30 ? 30 : 12;
    for (int n = 3; n <= last; ++n) {
      ASSERT_TRUE(walk->Answers(n)) << mol->NumAtoms() << " atoms, n=" << n;
      const Rings searched = Searched(*mol, n);
      EXPECT_EQ(Walked(*walk, n), searched) << mol->NumAtoms() << " atoms, n=" << n;
      EXPECT_EQ(walk->HasCycle(n), searched.size() > 1) << mol->NumAtoms() << " atoms, n=" << n;
      // The search through the target's view, as a scope would give it, answers the same.
      const KxMatchTargetScope scope(*mol);
      EXPECT_EQ(Searched(*mol, n), searched);
    }
  }
}

TEST(ScreenRingCycles, TheMatchLimitCutsAsInTheSearch) {
  // Every pair of 92 two-bond bridges is a four-ring: 4186, more than a list keeps.
  auto hubs = BridgedHubs(92);
  const Walk walk(*hubs);
  ASSERT_TRUE(walk->Answers(4));
  const Rings walked = Walked(*walk, 4);
  EXPECT_EQ(walked.size(), KxScreenMaxRings + 1);
  EXPECT_EQ(walked.back(), std::vector<unsigned>{1});
  EXPECT_EQ(walked, Searched(*hubs, 4));
}

TEST(ScreenRingCycles, TheBoundHoldsTheSearchsPlacements) {
  // The search of n atoms places each simple path of up to n atoms once; a tree's paths are its
  // non-backtracking walks.
  for (const auto& mol : Shapes()) {
    if (mol->NumAtoms() > 12) continue;
    const KxMatchTargetView view(*mol);
    const KxScreenCycleWalk walk(view, nullptr, nullptr);
    double paths = 0;
    for (int n = 1; n <= 8; ++n) {
      paths += SimplePaths(*mol, n);
      if (n >= 3) {
        EXPECT_GE(walk.PlacementBound(n), paths) << mol->NumAtoms() << " atoms, n=" << n;
      }
    }
  }
  // The atoms and bonds the search's tests refuse are never placed: only a ring's count.
  auto tree = Prepared("CC(C)(C)CC(CC)C(C)(C)C");
  const KxMatchTargetView view(*tree);
  const KxScreenCycleWalk walk(view, nullptr, nullptr);
  double paths = 0;
  for (int n = 1; n <= 9; ++n) paths += SimplePaths(*tree, n);
  EXPECT_EQ(walk.PlacementBound(9), paths);
  EXPECT_EQ(Walk(*tree)->PlacementBound(9), 0.0);
  auto ring = Prepared("C1CCCCC1CCCCCC");
  EXPECT_EQ(Walk(*ring)->PlacementBound(6), 6 + 6 * (2 + 2 + 2 + 2 + 2));
}

TEST(ScreenRingCycles, NoAnswerWhereTheSearchMayDiffer) {
  // A sheet whose odd-cycle searches reach the cap, and a grid whose ring searches are skipped.
  auto sheet = Honeycomb(12, 8);
  const Walk sheetWalk(*sheet);
  EXPECT_TRUE(sheetWalk->Answers(6));
  EXPECT_FALSE(sheetWalk->Answers(25));
  EXPECT_GT(sheetWalk->PlacementBound(25), double(KxScreenRingPlacementCap));
  EXPECT_FALSE(sheetWalk->Answers(2));
  EXPECT_FALSE(sheetWalk->Answers(31));
  EXPECT_FALSE(Walk(*SquareGrid(11, 11))->Answers(4));
}

// Whether two atoms are joined by three simple paths with inner atoms that share only the two,
// by trying every triple of paths.
bool ThreePathsBruteForce(const KxMolBase& mol) {
  std::vector<KxAtomBase*> atoms = Items(mol.GetAtoms());
  for (KxAtomBase* u : atoms)
    for (KxAtomBase* v : atoms) {
      if (u->GetIdx() >= v->GetIdx()) continue;
      std::vector<std::vector<unsigned>> paths;  // inner atoms of each path
      std::vector<unsigned> inner;
      std::vector<bool> on(mol.GetMaxAtomIdx(), false);
      std::function<void(const KxAtomBase&)> walk = [&](const KxAtomBase& at) {
        on[at.GetIdx()] = true;
        for (KxIter<KxAtomBase> n(at.GetAtoms()); n; ++n) {
          if (*n == v) {
            if (!inner.empty()) paths.push_back(inner);
          } else if (!on[n->GetIdx()]) {
            inner.push_back(n->GetIdx());
            walk(**n);
            inner.pop_back();
          }
        }
        on[at.GetIdx()] = false;
      };
      walk(*u);
      auto apart = [](const std::vector<unsigned>& a, const std::vector<unsigned>& b) {
        return std::none_of(a.begin(), a.end(), [&](unsigned x) { return std::count(b.begin(), b.end(), x) != 0; });
      };
      for (size_t i = 0; i < paths.size(); ++i)
        for (size_t j = i + 1; j < paths.size(); ++j)
          for (size_t k = j + 1; k < paths.size(); ++k)
            if (apart(paths[i], paths[j]) && apart(paths[i], paths[k]) && apart(paths[j], paths[k])) return true;
    }
  return false;
}

TEST(ScreenRingCycles, ThreePathPairsAsByBruteForce) {
  unsigned found = 0, absent = 0;
  for (const auto& mol : Shapes()) {
    if (mol->NumAtoms() > 14) continue;
    const KxMatchTargetView view(*mol);
    const bool three = KxScreenCycleWalk(view, nullptr, nullptr).HasThreePathPair();
    EXPECT_EQ(three, ThreePathsBruteForce(*mol)) << mol->NumAtoms() << " atoms";
    ++(three ? found : absent);
  }
  EXPECT_GT(found, 5u);
  EXPECT_GT(absent, 5u);
}

TEST(ScreenRingCycles, TargetsReadAsTheSearchReadsThem) {
  // A bond without a far atom and a bond from an atom to itself lead nowhere, for the search and
  // the walk alike; the ring flags count as they stand (a bond left unflagged closes no ring); two
  // bonds between one pair of atoms are left to the search.
  for (const int odd : {0, 1, 2, 3, 4}) {
    auto mol = std::make_unique<KxDefaultMol>();
    std::vector<KxAtomBase*> at(6);
    for (auto& a : at) a = mol->NewAtom(6);
    std::vector<KxBondBase*> ring;
    for (unsigned i = 0; i < 5; ++i) ring.push_back(mol->NewBond(at[i], at[(i + 1) % 5], 1));
    mol->NewBond(at[4], at[5], 1);
    if (odd == 0) mol->NewBond(at[2], nullptr, 1);
    if (odd == 1) mol->NewBond(at[3], at[3], 1);
    if (odd == 3) mol->NewBond(at[1], at[2], 2);
    for (unsigned i = 0; i < 5; ++i) {
      at[i]->SetInRing(odd != 4 || i != 4);
      ring[i]->SetInRing(odd != 2 || i != 3);
    }
    const Walk walk(*mol);
    EXPECT_EQ(walk->Answers(5), odd != 3) << odd;
    // An atom left unflagged on flagged bonds: the walk's graph is not the flagged one.
    EXPECT_EQ(walk->WalksFlaggedRingBonds(), odd != 3 && odd != 4) << odd;
    if (!walk->Answers(5)) continue;
    const Rings searched = Searched(*mol, 5);
    EXPECT_EQ(searched.size(), odd == 2 || odd == 4 ? 1u : 2u) << odd;
    EXPECT_EQ(Walked(*walk, 5), searched) << odd;
    if (odd < 2) continue;
    // The ring sizes kept under a scope answer as the ring perception does, flags as they stand.
    const KxScreenRingScope scope(*mol);
    for (KxAtomBase* a : at)
      for (unsigned size = 3; size <= 6; ++size)
        EXPECT_EQ(KxScreenAtomIsInRingSize(*a, size), KxAtomIsInRingSize(*a, size)) << odd << " " << size;
  }
}

// The walk stands in for every size with one atom test and one bond test.
TEST(ScreenRingCycles, TheRingSearchesTestAlike) {
  const std::vector<std::string> atoms = AtomDumps(KxScreenGetRingSearch(KxScreenMinRingSize)->GetPattern());
  const std::vector<std::string> bonds = BondDumps(KxScreenGetRingSearch(KxScreenMinRingSize)->GetPattern());
  ASSERT_FALSE(atoms.empty());
  ASSERT_FALSE(bonds.empty());
  for (int n = KxScreenMinRingSize; n <= KxScreenMaxRingSize; ++n) {
    const KxQMolBase& pattern = KxScreenGetRingSearch(n)->GetPattern();
    EXPECT_EQ(AtomDumps(pattern), std::vector<std::string>(size_t(n), atoms.front())) << n;
    EXPECT_EQ(BondDumps(pattern), std::vector<std::string>(size_t(n), bonds.front())) << n;
  }
}

}  // namespace
}  // namespace KxChemTest

// Ring-of-size searches: every simple cycle once, rings aromatic per screen type on molecules and
// on query trees, ring marks, the ring-system size test, and cut searches on cages and sheets.
#include "chem/search/screen_ring_search.h"

#include <gtest/gtest.h>

#include "chem/model/atom_bond_set.h"
#include "chem/perception/components.h"
#include "chem/search/screen_ring_test_util.h"
#include "chem/search/screen_test_util.h"

namespace KxChemTest {
namespace {

unsigned Count(KxIterBase<KxAtomBondSet>* rings) {
  unsigned n = 0;
  for (KxIter<KxAtomBondSet> r(rings); r; ++r) ++n;
  return n;
}

TEST(ScreenRingSearch, EveryCycleOnceInCycleOrder) {
  struct Case {
    const char* smiles;
    int n;
    unsigned rings;
  };
  const Case cases[] = {
      {"c1ccccc1", 6, 1},         {"c1ccc2ccccc2c1", 6, 2},  {"c1ccc2ccccc2c1", 10, 1},
      {"c1ccc2ccccc2c1", 5, 0},   {"C1CC2CCC1C2", 5, 2},     {"C1CC2CCC1C2", 6, 1},
      {"C12C3C4C1C5C2C3C45", 4, 6}, {"CCCC", 3, 0},          {"C1CC1", 3, 1},
      {"c1ccccc1-c1ccccc1", 6, 2}, {"C1CCCCCCCCCCCCCCCCCCCCCCCCCCCCC1", 30, 1},
  };
  for (const Case& c : cases) {
    auto mol = Prepared(c.smiles);
    unsigned found = 0;
    bool cut = true;
    for (KxIter<KxAtomBondSet> r(KxScreenRingIterator(*mol, c.n, &cut)); r; ++r, ++found) {
      const auto& atoms = r->GetAtomVector();
      const auto& bonds = r->GetBondVector();
      ASSERT_EQ(atoms.size(), size_t(c.n));
      ASSERT_EQ(bonds.size(), size_t(c.n));
      // The bonds go round the cycle: each joins two members and shares an atom with the next.
      for (int i = 0; i < c.n; ++i) {
        const KxBondBase* b = bonds[i];
        const KxBondBase* next = bonds[(i + 1) % c.n];
        EXPECT_TRUE(r->HasAtom(b->GetBgn()) && r->HasAtom(b->GetEnd())) << c.smiles;
        EXPECT_TRUE(next->GetNbr(b->GetBgn()) || next->GetNbr(b->GetEnd())) << c.smiles << " bond " << i;
      }
    }
    EXPECT_EQ(found, c.rings) << c.smiles << " n=" << c.n;
    EXPECT_FALSE(cut) << c.smiles;
  }
  EXPECT_EQ(KxScreenGetRingSearch(2), nullptr);
  EXPECT_EQ(KxScreenGetRingSearch(31), nullptr);
  ASSERT_NE(KxScreenGetRingSearch(30), nullptr);
  EXPECT_EQ(Count(KxScreenRingIterator(*Prepared("C1CC1"), 31)), 0u);
}

TEST(ScreenRingSearch, QueryGraphsAreSearchedLikeMolecules) {
  auto query = PreparedSmarts("[#6]1~[#6]~[#6]~[#6]2~[#6]~[#6]~[#6]~[#6]~[#6]~2~[#6]~1");
  EXPECT_EQ(Count(KxScreenRingIterator(*query, 6)), 2u);
  EXPECT_EQ(Count(KxScreenRingIterator(*query, 10)), 1u);
}

TEST(ScreenRingSearch, AromaticRingsPerScreenType) {
  struct Case {
    const char* smiles;
    bool prepared;  // aromaticity perceived, or the Kekulé bonds alone
    int n;
    unsigned type1, type2, type3;
  };
  const Case cases[] = {
      {"c1ccccc1", true, 6, 1, 1, 1},
      // Alternating orders without aromatic flags: aromatic for the MDL type only.
      {"C1=CC=CC=C1", false, 6, 0, 1, 0},
      {"C1=CCC=CC1", false, 6, 0, 0, 0},
      {"c1ccc2ccccc2c1", true, 10, 1, 1, 1},
      {"C1CCCCC1", true, 6, 0, 0, 0},
      {"c1cc[nH]c1", true, 5, 1, 1, 1},
      // A saturated six-ring sharing one aromatic bond counts for MDL: an aromatic bond, and
      // at least three that are aromatic or single.
      {"c1ccc2c(c1)CCCC2", true, 6, 1, 2, 1},
  };
  for (const Case& c : cases) {
    auto mol = c.prepared ? Prepared(c.smiles) : Smiles(c.smiles);
    if (!c.prepared) KxPerceiveRings(*mol);
    EXPECT_EQ(Count(KxScreenAromaticRingIterator(*mol, c.n, 1)), c.type1) << c.smiles;
    EXPECT_EQ(Count(KxScreenAromaticRingIterator(*mol, c.n, 2)), c.type2) << c.smiles;
    EXPECT_EQ(Count(KxScreenAromaticRingIterator(*mol, c.n, 3)), c.type3) << c.smiles;
  }
  // Ring bonds aromatic, ring atoms not: only the MDL six-ring counts look at bonds.
  auto mol = Smiles("C1=CC=CC=C1");
  KxPerceiveRings(*mol);
  for (KxIter<KxBondBase> b(mol->GetBonds()); b; ++b) b->SetAromatic(true);
  EXPECT_EQ(Count(KxScreenAromaticRingIterator(*mol, 6, 2)), 1u);
  EXPECT_EQ(Count(KxScreenAromaticRingIterator(*mol, 6, 1)), 0u);
}

TEST(ScreenRingSearch, QueryAromaticRingsPerScreenType) {
  struct Case {
    const char* smarts;
    int n;
    unsigned type1, type2;
  };
  // Parsed without the ring pass, which puts ring bonds under a ring test that hides an open
  // aromatic alternative ("@,:" alone is open with aromatic possible).
  const Case cases[] = {
      {"c1:c:c:c:c:c:1", 6, 1, 1},
      {"c1ccccc1", 6, 1, 0},  // default bonds fix nothing
      {"C1CCCCC1", 6, 0, 0},
      {"[#6]1:[#6]:[#6]:[#6]:[#6]:[#6]@,:1", 6, 0, 1},  // five forced, one open
      {"[#6]1:[#6]:[#6]:[#6]:[#6]:[#6]-1", 6, 0, 1},    // five forced, one single
      {"[#6]1:[#6]:[#6]:[#6]:[#6]@,:[#6]@,:1", 6, 0, 1},  // four forced, both others open
      {"[#6]1:[#6]:[#6]:[#6]:[#6]@,:[#6]-1", 6, 0, 0},   // four forced, one open, one single
      {"[#6]1:[#6]:[#6]:[#6]:[#6]-,:[#6]-,:1", 6, 0, 0},  // single or aromatic fixes no aromaticity
      {"[#6]1:[#6]:[#6]:[#6]:[#6]-[#6]-1", 6, 0, 0},
      {"[#6]1:[#6]:[#6]:[#6]@,:[#6]@,:1", 5, 0, 0},      // open bonds count for six-rings only
      {"[#6]1:[#6]:[#6]:[#6]:[#6]-1", 5, 0, 1},
      {"c1:c:c:c:c:1", 5, 1, 1},
  };
  for (const Case& c : cases) {
    auto query = PreparedSmarts(c.smarts, 0);
    EXPECT_EQ(Count(KxScreenQueryAromaticRingIterator(*query, c.n, 1)), c.type1) << c.smarts;
    EXPECT_EQ(Count(KxScreenQueryAromaticRingIterator(*query, c.n, 3)), c.type1) << c.smarts;
    EXPECT_EQ(Count(KxScreenQueryAromaticRingIterator(*query, c.n, 2)), c.type2) << c.smarts;
    EXPECT_EQ(Count(KxScreenQueryAromaticRingIterator(*query, c.n, 4)), 0u) << c.smarts;
  }
}

TEST(ScreenRingSearch, RingMarks) {
  std::vector<bool> atoms(3, true), bonds;
  auto chain = Prepared("CCCCO");
  EXPECT_FALSE(KxScreenCollectRingsOfSize(*chain, 6, atoms, bonds));
  EXPECT_EQ(atoms, std::vector<bool>(chain->GetMaxAtomIdx(), false));
  EXPECT_EQ(bonds, std::vector<bool>(chain->GetMaxBondIdx(), false));

  // One ring per unmarked atom: every ring atom is marked, some bonds of the second ring may not be.
  auto naphthalene = Prepared("c1ccc2ccccc2c1");
  ASSERT_TRUE(KxScreenCollectRingsOfSize(*naphthalene, 6, atoms, bonds));
  EXPECT_EQ(atoms, std::vector<bool>(10, true));
  unsigned markedBonds = 0;
  for (bool b : bonds) markedBonds += b;
  EXPECT_GE(markedBonds, 10u);
  EXPECT_TRUE(KxScreenMarkRingsOfSize(*naphthalene, 10, atoms));
  EXPECT_EQ(atoms, std::vector<bool>(10, true));
  EXPECT_FALSE(KxScreenMarkRingsOfSize(*naphthalene, 5, atoms));

  // Only the atoms of five-rings, not those of the six-ring beside them.
  auto mixed = Prepared("C1CCCC1CC1CCCCC1");
  ASSERT_TRUE(KxScreenMarkRingsOfSize(*mixed, 5, atoms));
  for (unsigned i = 0; i < mixed->GetMaxAtomIdx(); ++i) EXPECT_EQ(atoms[i], i < 5) << i;
}

TEST(ScreenRingSearch, RingSystemSizes) {
  struct Case {
    const char* smiles;
    std::vector<int> sizes;
    bool has;
  };
  const Case cases[] = {
      {"c1ccc2ccccc2c1", {10, 11, 12}, true},  // the perimeter of the one ten-atom system
      {"c1ccccc1", {10, 11, 12}, false},
      {"c1ccccc1-c1ccccc1", {10, 11, 12}, false},  // twelve ring atoms, but in two systems
      {"CCCC", {3}, false},
      {"C1CCCCCCCCCCC1", {10, 11, 12}, true},
      {"C1CCCCCCCCCCC1", {13, 14, 15}, false},
      {"c1ccc2cc3ccccc3cc2c1", {13, 14, 15}, true},  // anthracene's 14-atom perimeter
      {"c1ccc2cc3ccccc3cc2c1", {16, 17, 18, 19}, false},
  };
  for (const Case& c : cases) {
    auto mol = Prepared(c.smiles);
    std::vector<unsigned> systems(mol->GetMaxAtomIdx(), 0);
    const unsigned m = KxLabelRingSystems(*mol, systems.data());
    EXPECT_EQ(KxScreenHasRingSystemSizes(*mol, m, systems, c.sizes), c.has) << c.smiles;
  }
}

TEST(ScreenRingSearch, RingListsStopAtTheLimitAndSayCut) {
  // Two hubs joined by 92 two-bond bridges: every pair of bridges is a four-ring, 4186 in all.
  auto hubs = BridgedHubs(92);
  bool cut = false;
  EXPECT_EQ(Count(KxScreenRingIterator(*hubs, 4, &cut)), KxScreenMaxRings);
  EXPECT_TRUE(cut);
  EXPECT_EQ(Count(KxScreenRingIterator(*hubs, 3, &cut)), 0u);
  EXPECT_FALSE(cut);
}

TEST(ScreenRingSearch, PlacementCapCutsOddCyclesOnASheet) {
  // A bipartite honeycomb of 96 carbons has no odd cycle, but looking for one of 25 atoms walks
  // ~10^9 paths: the cap stops it. A molecule then answers true for that size, a query graph
  // (each capped question costs a second under the sanitizers, so two of them only).
  auto sheet = Honeycomb(12, 8);
  ASSERT_EQ(sheet->NumAtoms(), 96u);
  std::vector<unsigned> systems(sheet->GetMaxAtomIdx(), 0);
  const unsigned m = KxLabelRingSystems(*sheet, systems.data());
  const unsigned warnings = CountWarnings("cap of 1000000 candidate placements", [&] {
    EXPECT_TRUE(KxScreenHasRingSystemSizes(*sheet, m, systems, {25}));
  });
  EXPECT_LE(warnings, 1u);
  KxDefaultQMol query(*sheet);
  ASSERT_TRUE(query.BuildQueryExprs(0x200, 0x01100000));
  KxPerceiveRings(query);
  EXPECT_FALSE(KxScreenHasRingSystemSizes(query, m, systems, {25}));
}

// Each ring as its atom indices, in search order, and the cut flag last.
std::vector<std::vector<unsigned>> RingAtoms(KxIterBase<KxAtomBondSet>* rings, bool cut) {
  std::vector<std::vector<unsigned>> out;
  for (KxIter<KxAtomBondSet> r(rings); r; ++r) {
    out.emplace_back();
    for (const KxAtomBase* a : r->GetAtomVector()) out.back().push_back(a->GetIdx());
  }
  out.push_back({cut ? 1u : 0u});
  return out;
}

// What every search of this file answers on mol for sizes 3 to last, in one order.
std::vector<std::vector<unsigned>> Answers(const KxMolBase& mol, int last = 12) {
  std::vector<std::vector<unsigned>> out;
  std::vector<unsigned> systems(mol.GetMaxAtomIdx() + 1, 0);
  const unsigned m = KxLabelRingSystems(mol, systems.data());
  for (int n = 3; n <= last; ++n) {
    bool cut = false;
    for (const auto& ring : RingAtoms(KxScreenRingIterator(mol, n, &cut), cut)) out.push_back(ring);
    for (int type = 1; type <= 2; ++type) {
      KxIterBase<KxAtomBondSet>* aromatic = KxScreenAromaticRingIterator(mol, n, type, &cut);
      for (const auto& ring : RingAtoms(aromatic, cut)) out.push_back(ring);
    }
    // The atom marks alone first: asked before the bonds, a scope finds them without rings.
    std::vector<bool> atoms, bonds;
    out.push_back({KxScreenMarkRingsOfSize(mol, n, atoms) ? 1u : 0u});
    out.emplace_back(atoms.begin(), atoms.end());
    out.push_back({KxScreenCollectRingsOfSize(mol, n, atoms, bonds) ? 1u : 0u});
    for (const std::vector<bool>* marks : {&atoms, &bonds}) out.emplace_back(marks->begin(), marks->end());
    out.push_back({KxScreenHasRingSystemSizes(mol, m, systems, {n}) ? 1u : 0u});
    std::vector<unsigned> inRing;
    for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) inRing.push_back(KxScreenAtomIsInRingSize(**a, unsigned(n)));
    out.push_back(inRing);
  }
  return out;
}

TEST(ScreenRingSearch, AScopeAnswersAsTheSearchesDo) {
  std::vector<std::unique_ptr<KxDefaultMol>> mols;
  for (const char* smiles : {"c1ccc2ccccc2c1", "C1CC2CCC1C2", "C12C3C4C1C5C2C3C45", "c1ccc2c(c1)CCCC2", "CCO",
                             "C1CCC2(CC1)CCCC2", "C1CCCCCC2CCCC(CCC1)C2", "C12C3C4C5C1C6C2C3C4C56",
                             "O=C1CCCCCCN1", "C[N+]1(C)CCCCCC1", "C1CCCCCCCCCCCCC1", "c1ccc2c(c1)CCCCCCC2"})
    mols.push_back(Prepared(smiles));
  // Only even cycles: the odd sizes up to ten are answered without searching.
  mols.push_back(Honeycomb(12, 8));
  mols.push_back(BridgedHubs(92));  // a cut four-ring list; longer cycles are slow to rule out
  const auto naphthalene = Answers(*mols[0]);
  for (const auto& mol : mols) {
    const int last = mol == mols.back() ? 4 : mol == mols[mols.size() - 2] ? 10 : 12;
    const auto fresh = Answers(*mol, last);
    {
      const KxScreenRingScope scope(*mol);
      EXPECT_EQ(Answers(*mol, last), fresh);
      {
        // An inner scope on another molecule answers for that one and leaves the outer intact.
        const KxScreenRingScope inner(*mols[0]);
        EXPECT_EQ(Answers(*mols[0]), naphthalene);
        EXPECT_EQ(Answers(*mol, last), fresh);
      }
      EXPECT_EQ(Answers(*mol, last), fresh);
    }
    EXPECT_EQ(Answers(*mol, last), fresh);
  }
}

// Kept answers: each key answered once under a scope, keys that are prefixes of one another or
// differ only in length kept apart, an answer that asks others (and its own key) inside it, and
// thousands of keys; without a scope every ask is answered afresh.
TEST(ScreenRingSearch, ScopeAnswersKeepEachKeyOnce) {
  auto mol = Prepared("c1ccccc1CC");
  std::vector<std::vector<unsigned>> keys{{}, {0}, {0, 0}, {1, 2}, {1, 2, 0}, {12}, {2, 1}};
  for (unsigned i = 0; i < 3000; ++i) keys.push_back({i % 7, i, i * 2654435761u});
  // The answer of key k: a fixed function of its contents.
  auto truth = [](const std::vector<unsigned>& k) {
    unsigned sum = unsigned(k.size());
    for (unsigned v : k) sum = sum * 31 + v;
    return sum % 3 == 0;
  };
  unsigned calls = 0;
  auto ask = [&](const std::vector<unsigned>& k) {
    return KxScreenRingScopeAnswer(*mol, k, [&] {
      ++calls;
      return truth(k);
    });
  };
  {
    const KxScreenRingScope scope(*mol);
    for (int round = 0; round < 2; ++round)
      for (const auto& k : keys) EXPECT_EQ(ask(k), truth(k));
    EXPECT_EQ(calls, keys.size());
    // Asked inside another's answer: both kept, the inner first.
    const std::vector<unsigned> outer{77, 1}, inner{77, 2};
    const bool answered = KxScreenRingScopeAnswer(*mol, outer, [&] {
      ++calls;
      EXPECT_EQ(ask(inner), truth(inner));
      EXPECT_EQ(KxScreenRingScopeAnswer(*mol, outer, [&] { ++calls; return true; }), true);
      return false;
    });
    EXPECT_FALSE(answered);
    calls = 0;
    EXPECT_EQ(ask(inner), truth(inner));
    EXPECT_TRUE(ask(outer));  // the inner ask of the outer key was kept first
    EXPECT_EQ(calls, 0u);
  }
  calls = 0;
  for (int round = 0; round < 2; ++round) ask(keys[3]);
  EXPECT_EQ(calls, 2u);
}

}  // namespace
}  // namespace KxChemTest

// Pattern walks: which compiled patterns take one, the label tables against the expressions'
// own answers (and lone atoms' tables against their searches), the graph's cycles against a
// plain count, the walks' matches and unique counts against the plain search's on known, random
// and dense molecules, in two question orders over one memo, at small caps and at the search's
// own, and which patterns contain others (known pairs, and matches of the contained ones
// wherever the larger match).
#include "chem/search/screen_walk_pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "chem/model/query_mol_handle.h"
#include "chem/search/expr_walks.h"
#include "chem/search/screen_plain_graph.h"
#include "chem/search/screen_test_util.h"
#include "chem/search/screen_walk_memo.h"

namespace KxChemTest {
namespace screen_walk_pattern_test {

constexpr unsigned kCap = 16384;

// The pattern as a screen pattern compiles it.
std::unique_ptr<KxSubSearch> Compile(const char* text) {
  KxNewQMol query(1);
  EXPECT_TRUE(KxParseRegisteredSmarts(*query, text, 3)) << text;
  KxQMolClearSmallestRingFlags(*query);
  auto search = std::make_unique<KxSubSearch>(*query);
  search->SetMaxMatches(kCap);
  return search;
}

TEST(ScreenWalkPattern, WhichPatternsWalk) {
  const struct {
    const char* text;
    bool walks;
  } cases[] = {
      {"*1~*~*~*~*~*~1", true},
      {"*1~*~*(~[#6])~*(~[#6])~*~*~1", true},
      {"*~1*~[#7]~*~*~*~1~[#6]", true},  // a default bond in the ring
      {"*1~*~*~*~*~1-C", true},          // a single bond to an aliphatic carbon
      {"*1~*~*~*~*~*~1:c", true},
      {"A1=A-A-A-A-A-1", true},
      {"*1~*~*~*2~*~1~*~*~*~2", true},   // fused
      {"*1~*2~*~*(~*~2)~*~*1", true},    // bridged
      {"[!r0](~[!r0])(~[!r0])~[#9,#17,#35,#53]", true},
      {"[!#6;!#7;!#8]~*", true},
      {"[#6]~[#7]", true},
      {"*1~*~*~*~*~*~*~*~*~*~*~*~1", true},       // a 12-cycle
      {"*1~*~*~*~*~*~*~*~*~*~*~*~*~1", false},    // a 13-cycle is longer than the memo keeps
      {"[#6]", false},                            // one atom
      {"[#6]~[#6].[#8]", false},                  // two parts
      {"[#6+]~[#6]", false},                      // a charge
      {"[#6;H1]~[#6]", false},                    // hydrogens
      {"[r5]~*", false},                          // a ring size
      {"[$([#6]~[#7])]~*", false},                // recursive
      {"[#6;D3]~*", false},                       // an exact degree
      {"[#6;X4]~*", false},                       // connectivity
      {"*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*", true},
      {"*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*~*", false},  // more than 16 atoms
  };
  for (const auto& c : cases) {
    auto search = Compile(c.text);
    EXPECT_EQ(KxScreenWalkPattern::Make(search->GetPattern()) != nullptr, c.walks) << c.text;
  }
}

// The molecules of the walks' tests, each prepared as the creators prepare them and as parsed
// (explicit hydrogens, Kekulé bonds without aromatic flags).
struct Molecules {
  std::vector<std::unique_ptr<KxDefaultMol>> mols;
  std::vector<std::string> names;

  void Add(const std::string& smiles) {
    mols.push_back(Prepared(smiles));
    mols.push_back(Smiles(smiles));
    names.insert(names.end(), {smiles + " prepared", smiles + " as parsed"});
  }
};

// A molecule of random elements and bond orders: a random tree over the atoms with a few more
// bonds, its rings perceived.
std::unique_ptr<KxDefaultMol> RandomMolecule(std::mt19937& rng, unsigned atoms, unsigned extraBonds) {
  static const unsigned kElements[] = {6, 6, 6, 6, 7, 7, 8, 16, 9};
  auto mol = std::make_unique<KxDefaultMol>();
  std::vector<KxAtomBase*> made;
  for (unsigned i = 0; i < atoms; ++i) {
    made.push_back(mol->NewAtom(kElements[rng() % std::size(kElements)]));
    if (i > 0) mol->NewBond(made[i], made[rng() % i], 1 + rng() % 3 / 2);
  }
  for (unsigned i = 0; i < extraBonds; ++i) {
    KxAtomBase* a = made[rng() % atoms];
    KxAtomBase* b = made[rng() % atoms];
    if (a != b && !mol->GetBond(a, b)) mol->NewBond(a, b, 1);
  }
  KxPerceiveRings(*mol);
  return mol;
}

// Every atom pair of n carbons bonded.
std::unique_ptr<KxDefaultMol> CompleteGraph(unsigned n) {
  auto mol = std::make_unique<KxDefaultMol>();
  std::vector<KxAtomBase*> made;
  for (unsigned i = 0; i < n; ++i) made.push_back(mol->NewAtom(6));
  for (unsigned i = 0; i < n; ++i)
    for (unsigned j = 0; j < i; ++j) mol->NewBond(made[i], made[j], 1);
  KxPerceiveRings(*mol);
  return mol;
}

Molecules TestMolecules() {
  Molecules m;
  for (const char* smiles : {
           "c1ccc2ccccc2c1",                  // fused
           "c1ccc2c(c1)ccc1ccccc12",          // three fused rings
           "c1ccc2cc3ccccc3cc2c1",            // anthracene
           "C12(CCCC1)CCCCC2",                // spiro
           "C1CC2CCC1CC2",                    // bridged
           "C1C2CC3CC1CC(C2)C3",              // adamantane
           "C12C3C4C1C5C2C3C45",              // cubane
           "C1CCCCCCCCCCCCCCC1",              // macrocycle
           "C1CCCCCCCCCCC1",                  // a 12-ring
           "C[N+](C)(C)CC(=O)[O-]",           // charged
           "[H]C([H])([H])C([H])([H])O[H]",   // explicit hydrogens
           "[H]c1c([H])c([H])c(Cl)c([H])c1[H]",
           "CC(C)(C)C1CCC(CC1)C(C)(C)C",      // symmetric
           "Cc1c(C)c(C)c(C)c(C)c1C",          // hexamethylbenzene
           "C1=CC=CC=C1",                     // Kekulé bonds
           "O=C1C=CC(=O)C=C1",
           "c1ccncc1", "c1cc[nH]c1", "c1ccoc1", "c1ccsc1", "n1cnc2[nH]cnc2c1",
           "C1CC1C1CCC1",                     // three- and four-membered rings
           "OC(=O)c1ccccc1C(=O)O", "Oc1cccc(N)c1", "Nc1ccc(O)cc1", "Clc1ccc(Br)cc1F",
           "CC1=CC(=O)CCC1", "C1CCNCC1", "C1COCCN1", "O=C1CCCC(=O)N1",
           "FC(F)(F)C(F)(F)S(=O)(=O)N", "C[Si](C)(C)(N(C)C)OC(=O)O", "C", "CC",
           "c1ccccc1.C1CCCCC1",               // two components
       })
    m.Add(smiles);
  std::mt19937 rng(59);
  for (unsigned i = 0; i < 40; ++i) {
    m.mols.push_back(RandomMolecule(rng, 5 + i % 18, 1 + i % 6));
    m.names.push_back("random " + std::to_string(i));
  }
  m.mols.push_back(CompleteGraph(7));
  m.names.push_back("K7");
  return m;
}

// Whether an expression passes an atom or a bond, as the search asks it.
bool Passes(const KxExprBase* expr, const KxAtomBase* atom) {
  return expr && expr->IsEquivalent(atom) != KxExprTriState::False;
}
bool Passes(const KxExprBase* expr, const KxBondBase* bond) {
  return expr && expr->IsEquivalent(bond) != KxExprTriState::False;
}

const char* const kPatterns[] = {
    // one cycle, bare and with branches
    "*1~*~*~1", "*1~*~*~*~1", "*1~*~*~*~*~1", "*1~*~*~*~*~*~1", "*1~*~*~*~*~*~*~*~*~*~*~*~1",
    "[#6]1~[#6]~[#6]~[#6]~[#6]~[#6]~1", "[#7]1~[#6]~[#6]~[#6]~[#6]~1", "a1:a:a:a:a:a:1", "c1:c:c:c:c:c:1",
    "n1:c:c:c:c:1", "*1-*-*-*-*-*-1", "A1=A-A-A-A-A-1", "A1=A-A=A-A-A-1", "[#6]1-[#6]-[#6]-[#7]-[#6]-[#6]-1",
    "*1~*~*(~*)~*(~*)~*~*~1", "*1~*~*(~*)~*~*(~*)~*~1", "*1~*(~*)~*~*~*(~*)~*~1", "*1~*~*(~*)~*(~*)~*~1",
    "*1~*~*(~[#6])~*(~[#6])~*~*~1", "*1~*~*(~[#8])~*~*(~[#6])~*~1", "*1~*(~[#6])~*~*~*(~[#17])~*~1",
    "*1~*(~[#8])~*~*(~[#7])~*~1", "*~1*~[#7]~*~*~*~1~[#6]", "*~1*~*~[#7]~*~1~[#6]", "*~1*~[#7]~*~*(~[#6])~1",
    "*1~*~*~*~*~1-C", "*1~*~*~*~*~*~1:c", "*1~*~*~*~*~1=O", "*1~*~*~*~*~*~1=[#6]", "*1~*~*~*~*~1-[#7]",
    "*1~*~*~*~*~1~*~*~*~*~[#7]", "*1~*~*~*~*~*~1~*~*~[#8]", "*1~*~*~*~*~1~[#6]", "*1~*~*~*~*~*~1-*1~*~*~*~*~*~1",
    // more than one cycle
    "*1~*~*~*2~*~1~*~*~*~2", "*1~*~*~*~*2~*~1~*~*~*~*~2", "*1~*~*~*2~*~1~*~*~*~*~*~2", "*1~*2~*~*(~*~2)~*~*1",
    "*12~*~*~*~*~1~*~*~*~2", "*1~*~*~2~*~*~*~1~*~2", "*1~*~*~2~*~*~*(~*~1)~*~2", "*1~*~*~*~~2*~*~*~*(~*~1)~*~2",
    "*1~*2~*~*~1~*~2", "c1ccc2ccccc2c1",
    // trees the tree walk does not take
    "[!r0](~[!r0])(~[!r0])~[#9,#17,#35,#53]", "[!r0](~[!r0])(~[!r0])~*~*~[!#6;!#7;!#8;!#9;!#16;!#17;!#35;!#53]",
    "[#6]-[#7]", "[#6]=[#8]", "[#6][#7]", "C~N", "c:n", "[C]~[#7]", "[#6;R]~*", "[#6,#7]~*~[#8]", "[!#6]~[!#6]",
    "[#6;!R](~[#8])=[#8]", "[c,n]:[c,n]:[c,n]", "*(~*)(~*)~*", "[#6](-[#6])(-[#6])-[#6]", "*~*~*~*~*~*~*",
    "[!r0]~[!r0]~[!r0]~[!r0]~[!r0]~[!r0]~[!r0]", "[#6]~[#6]~[#6]~[#6]", "[#8]~*~*~[#8]",
};

TEST(ScreenWalkPattern, TablesAnswerAsTheExpressions) {
  const Molecules m = TestMolecules();
  unsigned atomsAsked = 0, bondsAsked = 0;
  for (const char* text : kPatterns) {
    auto search = Compile(text);
    if (!KxScreenWalkPattern::Make(search->GetPattern())) continue;
    const KxQMolBase& pattern = search->GetPattern();
    for (size_t k = 0; k < m.mols.size(); ++k) {
      const KxMolBase& mol = *m.mols[k];
      const KxScreenPlainGraph graph(mol);
      ASSERT_TRUE(graph.IsPlain() && graph.LabelsFit()) << m.names[k];
      for (KxIter<KxQAtomBase> q(pattern.GetQAtoms()); q; ++q) {
        unsigned bonds = 0;
        for (KxIter<KxBondBase> b(q->GetBonds()); b; ++b) ++bonds;
        uint32_t u = 0;
        for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a, ++u) {
          // A table holds the atom's place in the pattern: its images have as many bonds.
          if (graph.Degree(u) < bonds) continue;
          bool passes = false;
          ASSERT_TRUE(KxScreenWalkPattern::AtomTablePasses(q->GetExpr(), bonds, graph.AtomLabel(u), passes)) << text;
          EXPECT_EQ(passes, Passes(q->GetExpr(), *a)) << text << " in " << m.names[k] << ", atom " << u;
          ++atomsAsked;
        }
      }
      for (KxIter<KxQBondBase> q(pattern.GetQBonds()); q; ++q)
        for (uint32_t u = 0; u < graph.NumAtoms(); ++u)
          for (uint32_t i = 0; i < graph.Degree(u); ++i) {
            const uint32_t b = graph.ArcBondsBegin(u)[i];
            bool passes = false;
            ASSERT_TRUE(KxScreenWalkPattern::BondTablePasses(q->GetExpr(), graph.BondLabel(b), passes)) << text;
            const KxAtomBase& a = AtomAt(mol, graph.Idx(u));
            const KxBondBase* bond = mol.GetBond(&a, &AtomAt(mol, graph.Idx(graph.NbrsBegin(u)[i])));
            EXPECT_EQ(passes, Passes(q->GetExpr(), bond)) << text << " in " << m.names[k] << ", bond " << b;
            ++bondsAsked;
          }
    }
  }
  EXPECT_GT(atomsAsked, 10000u);
  EXPECT_GT(bondsAsked, 10000u);
}

// Bond tables over every one of the 32 labels, not only those the test molecules hold: one bond of
// each order 0 to 7, aromatic or not, in a ring or not, against the expression's own answer. The
// table answers the orders an expression does not name from one of them.
TEST(ScreenWalkPattern, BondTablesAnswerAsTheExpressionsOnEveryLabel) {
  KxDefaultMol mol;
  for (uint32_t label = 0; label < KxScreenPlainGraph::kBondLabels; ++label) {
    KxBondBase* bond = mol.NewBond(mol.NewAtom(6), mol.NewAtom(6), 1);
    ASSERT_TRUE(bond->SetOrder(label >> 2)) << label;
    bond->SetAromatic((label & 2u) != 0);
    bond->SetInRing((label & 1u) != 0);
  }
  const KxScreenPlainGraph graph(mol);
  ASSERT_TRUE(graph.IsPlain() && graph.LabelsFit());
  std::vector<const KxBondBase*> bonds(KxScreenPlainGraph::kBondLabels, nullptr);
  for (uint32_t u = 0; u < graph.NumAtoms(); ++u)
    for (uint32_t i = 0; i < graph.Degree(u); ++i) {
      const KxAtomBase& a = AtomAt(mol, graph.Idx(u));
      bonds[graph.BondLabel(graph.ArcBondsBegin(u)[i])] =
          mol.GetBond(&a, &AtomAt(mol, graph.Idx(graph.NbrsBegin(u)[i])));
    }
  for (uint32_t label = 0; label < bonds.size(); ++label) ASSERT_NE(bonds[label], nullptr) << label;
  unsigned tables = 0;
  for (const char* bond : {"~", "", "-", "=", "#", "$", ":", "@", "!@", "-@", "=@", ":@", "-!@", "!-", "!=",
                           "!:", "-,=", "=,#", ":,=", "-,:", "-;!@", "=;@", "!-;!=", "!-;!:;!@", "@;!:", "-,=;@",
                           "!~", "!-,!="}) {
    const std::string text = std::string("[#6]") + bond + "[#6]";
    auto search = Compile(text.c_str());
    for (KxIter<KxQBondBase> q(search->GetPattern().GetQBonds()); q; ++q)
      for (uint32_t label = 0; label < bonds.size(); ++label) {
        bool passes = false;
        if (!KxScreenWalkPattern::BondTablePasses(q->GetExpr(), label, passes)) break;
        EXPECT_EQ(passes, Passes(q->GetExpr(), bonds[label])) << text << ", label " << label;
        tables += label == 0;
      }
  }
  EXPECT_GT(tables, 20u);
}

// A lone atom's table, as screen patterns' atom tests use it: some atom's label is in it exactly
// where the one-atom search matches.
TEST(ScreenWalkPattern, LoneAtomTablesAnswerAsTheSearch) {
  const Molecules m = TestMolecules();
  const char* const atoms[] = {"C",      "c",       "A",    "a",     "N",     "n",      "o",   "s",
                               "[#6]",   "[#1]",    "[#7]", "[#16]", "[!r0]", "[R]",    "[Si]", "[!#6]",
                               "[#6;R]", "[#6;!R]", "[c,n]", "[#6;a]", "[#9,#17,#35,#53]",
                               "[!#6;!#7;!#8;!#9;!#16;!#17;!#35;!#53]"};
  unsigned asked = 0, found = 0;
  for (const char* text : atoms) {
    auto search = Compile(text);
    KxIter<KxQAtomBase> atom(search->GetPattern().GetQAtoms());
    uint64_t table[KxScreenWalkPattern::kAtomWords];
    ASSERT_TRUE(KxScreenWalkPattern::MakeAtomTable(atom->GetExpr(), 0, table)) << text;
    for (size_t k = 0; k < m.mols.size(); ++k) {
      const KxScreenPlainGraph graph(*m.mols[k]);
      const bool match = search->SingleMatch(*m.mols[k]);
      EXPECT_EQ(graph.HasAtomLabelIn(table), match) << text << " in " << m.names[k];
      ++asked;
      found += match;
    }
  }
  EXPECT_GT(found, asked / 4);
  EXPECT_LT(found, asked - asked / 4);
}

// The simple cycles of k atoms the plain way: every closed way of k distinct atoms, each cycle
// met 2k times. Depth is bounded by k.
uint64_t ClosedWays(const KxScreenPlainGraph& g, std::vector<uint32_t>& path, uint32_t k) {
  const uint32_t at = path.back();
  if (path.size() == k)
    return std::find(g.NbrsBegin(at), g.NbrsEnd(at), path.front()) != g.NbrsEnd(at) ? 1 : 0;
  uint64_t ways = 0;
  for (const uint32_t* w = g.NbrsBegin(at); w != g.NbrsEnd(at); ++w)
    if (std::find(path.begin(), path.end(), *w) == path.end()) {
      path.push_back(*w);
      ways += ClosedWays(g, path, k);
      path.pop_back();
    }
  return ways;
}

TEST(ScreenWalkPattern, CyclesOfTheGraph) {
  const Molecules m = TestMolecules();
  for (size_t k = 0; k < m.mols.size(); ++k) {
    const KxScreenPlainGraph graph(*m.mols[k]);
    KxScreenWalkMemo memo;
    for (uint32_t size = KxScreenWalkMemo::kMinCycle; size <= KxScreenWalkMemo::kMaxCycle; ++size) {
      const std::vector<uint32_t>* cycles = memo.Cycles(graph, size);
      uint64_t ways = 0;
      for (uint32_t s = 0; s < graph.NumAtoms(); ++s) {
        std::vector<uint32_t> path = {s};
        ways += ClosedWays(graph, path, size);
      }
      ASSERT_NE(cycles, nullptr) << m.names[k];
      EXPECT_EQ(cycles->size() / (2 * size), ways / (2 * size)) << m.names[k] << ", size " << size;
      // Each kept once, its atoms bonded round by the bonds kept beside them.
      std::set<std::vector<uint32_t>> seen;
      for (size_t c = 0; c < cycles->size(); c += 2 * size) {
        const uint32_t* atoms = cycles->data() + c;
        std::vector<uint32_t> set(atoms, atoms + size);
        std::sort(set.begin(), set.end());
        EXPECT_EQ(atoms[0], set[0]);
        EXPECT_LT(atoms[1], atoms[size - 1]);
        for (uint32_t i = 0; i < size; ++i) {
          const uint32_t a = atoms[i], b = atoms[(i + 1) % size];
          const uint32_t* at = std::find(graph.NbrsBegin(a), graph.NbrsEnd(a), b);
          ASSERT_NE(at, graph.NbrsEnd(a));
          EXPECT_EQ(graph.ArcBondsBegin(a)[at - graph.NbrsBegin(a)], atoms[size + i]);
        }
        std::vector<uint32_t> ordered(atoms, atoms + size);
        EXPECT_TRUE(seen.insert(ordered).second);
      }
    }
    EXPECT_EQ(memo.Cycles(graph, 2), nullptr);
    EXPECT_EQ(memo.Cycles(graph, KxScreenWalkMemo::kMaxCycle + 1), nullptr);
  }
}

// The patterns that take a walk, each with its search and text.
struct WalkedPatterns {
  std::vector<std::unique_ptr<KxSubSearch>> searches;
  std::vector<std::unique_ptr<KxScreenWalkPattern>> walks;
  std::vector<const char*> texts;
};

WalkedPatterns WalkedPatternsOf() {
  WalkedPatterns out;
  for (const char* text : kPatterns) {
    auto search = Compile(text);
    auto walk = KxScreenWalkPattern::Make(search->GetPattern());
    if (!walk) continue;
    out.searches.push_back(std::move(search));
    out.walks.push_back(std::move(walk));
    out.texts.push_back(text);
  }
  return out;
}

// Every walk against every molecule: the walk's match and counts are the search's, with the
// patterns asked in one order and then the other over one memo per molecule.
TEST(ScreenWalkPattern, AnswersAsTheSearch) {
  const Molecules m = TestMolecules();
  const WalkedPatterns walked = WalkedPatternsOf();
  const auto& [searches, walks, texts] = walked;
  ASSERT_GT(walks.size(), 60u);
  unsigned found = 0, counted = 0;
  for (size_t k = 0; k < m.mols.size(); ++k) {
    const KxMolBase& mol = *m.mols[k];
    const KxScreenPlainGraph graph(mol);
    KxScreenWalkMemo memo;
    for (const bool reversed : {false, true})
      for (size_t j = 0; j < walks.size(); ++j) {
        const size_t p = reversed ? walks.size() - 1 - j : j;
        const KxSubSearch& search = *searches[p];
        bool match = false;
        ASSERT_TRUE(walks[p]->HasMatch(graph, memo, match)) << texts[p];
        EXPECT_EQ(match, search.SingleMatch(mol)) << texts[p] << " in " << m.names[k];
        found += match;
        for (const unsigned cap : {1u, 2u, 3u, 7u, 100u, kCap}) {
          unsigned n = 0;
          ASSERT_TRUE(walks[p]->CountUnique(graph, memo, cap, n)) << texts[p];
          EXPECT_EQ(n, search.CountMatches(mol, true, cap == kCap ? 0 : cap))
              << texts[p] << " in " << m.names[k] << ", cap " << cap;
          counted += n > 1;
        }
      }
  }
  EXPECT_GT(found, 2500u);
  EXPECT_GT(counted, 8000u);
}

// Containment of known pairs: each match of the first pattern holds one of the second exactly
// when the second lies in the first with tables at least as wide.
TEST(ScreenWalkPattern, ContainsKnownPairs) {
  const struct {
    const char* larger;
    const char* smaller;
    bool contains;
  } cases[] = {
      {"[#6]~[#6]~[#6]", "*~*", true},
      {"*~*", "[#6]~[#6]~[#6]", false},
      {"[#6]~[#6]~[#6]", "[#6]~[#6]~[#6]", true},
      {"[#6](~[#8])(~[#8])~[#6]", "[#8]~[#6]~[#8]", true},
      {"[#6](~[#8])(~[#8])~[#6]", "[#8]~[#8]", false},
      {"[#8]~[#6]~[#6]~[#6]", "[#8]~[#6]~[#8]", false},  // each atom has a place, not both oxygens
      {"[#8]~[#6](~[#6])~[#8]", "[#8]~[#6]~[#8]", true},
      {"[#6](~[#8])(~[#8])~[#6]", "*(~*)(~*)~*", true},
      {"[#6](~[#8])(~[#8])~[#6]", "*(~*)(~*)(~*)~*", false},
      {"*~*~*~*", "*(~*)(~*)~*", false},  // a path has no branched atom
      {"*1~*~*~*~*~*~1", "*~*~*~*~*~*", true},
      {"*1~*~*~*~*~*~1", "*~*~*~*~*~*~*", false},
      {"*1~*~*~*~*~*~1", "*1~*~*~*~*~1", false},
      {"*1~*~*~*~*~*~1-C", "*~*~*~*~*~*~*", true},
      {"*1~*~*~*~*~*~1-C", "*~C", true},
      {"*1~*~*~*~*~*~1-C", "*-[#6]", true},
      {"*1~*~*~*~*~*~1-C", "*=[#6]", false},
      {"c1ccccc1", "c~c", true},
      {"c1ccccc1", "c:c", false},  // the ring's bonds are single or aromatic
      {"c1:c:c:c:c:c:1", "c:c", true},
      {"c1ccccc1", "[#6]~[#6]~[#6]", true},
      {"c1ccccc1", "C~C", false},  // aliphatic carbons
      {"c1ccccc1", "[#6;R]~[#6;R]", false},  // to the tables an aromatic atom may lie in no ring
      {"[#6;R]1~[#6;R]~[#6;R]~1", "[#6;R]~[#6;R]", true},
      {"[#6]~[#6]", "[#6;R]~[#6]", false},
      {"[#6;R]~[#7]", "[#6]~*", true},
      {"[#6]=[#8]", "[#6]~[#8]", true},
      {"[#6]~[#8]", "[#6]=[#8]", false},
      {"[#6]-[#7]", "[#6][#7]", true},  // a single bond passes the default bond
      {"[#6][#7]", "[#6]-[#7]", false},
      {"[#9]~*~*", "[#9,#17]~*", true},
      {"[#9,#17]~*~*", "[#9]~*", false},
      {"[!#6;!#7]~*", "[!#6]~*", true},
      {"[!#6]~*", "[!#6;!#7]~*", false},
      {"*1~*~*~*2~*~1~*~*~*~2", "*1~*~*~*~*~1", true},  // two fused five-rings
      {"*1~*~*~*2~*~1~*~*~*~2", "*1~*~*~*~*~*~1", false},
      {"*1~*~*~*2~*~1~*~*~*~2", "*1~*~*~*~*~*~*~*~1", true},  // their outer ring
      {"*1~*~*~*2~*~1~*~*~*~2", "*(~*)(~*)~*", true},
      {"*1~*2~*~*(~*~2)~*~*~1", "*1~*~*~*~1", true},  // bicyclo[3.1.1]: rings of 4, 6 and 6
      {"*1~*2~*~*(~*~2)~*~*~1", "*1~*~*~*~*~*~1", true},
      {"*1~*2~*~*(~*~2)~*~*~1", "*1~*~*~*~*~1", false},
      {"*1~*2~*~*(~*~2)~*~*1", "*1~*~*~*~*~*~1", false},  // a default bond closes its six-rings
  };
  for (const auto& c : cases) {
    auto larger = Compile(c.larger), smaller = Compile(c.smaller);
    auto a = KxScreenWalkPattern::Make(larger->GetPattern()), b = KxScreenWalkPattern::Make(smaller->GetPattern());
    ASSERT_TRUE(a && b) << c.larger << " " << c.smaller;
    EXPECT_EQ(a->Contains(*b), c.contains) << c.larger << " holds " << c.smaller;
    if (!a->MayContain(*b)) {
      EXPECT_FALSE(c.contains) << c.larger << " holds " << c.smaller;
    }
  }
}

// Every pair of the walks' patterns where one contains the other: on every molecule a match of
// the larger comes with one of the smaller.
TEST(ScreenWalkPattern, ContainedPatternsMatchWhereTheLargerDoes) {
  const Molecules m = TestMolecules();
  const WalkedPatterns walked = WalkedPatternsOf();
  const auto& [searches, walks, texts] = walked;
  std::vector<std::pair<size_t, size_t>> pairs;
  for (size_t a = 0; a < walks.size(); ++a)
    for (size_t b = 0; b < walks.size(); ++b)
      if (a != b && walks[a]->Contains(*walks[b])) pairs.emplace_back(a, b);
  ASSERT_GT(pairs.size(), 120u);
  unsigned both = 0;
  for (size_t k = 0; k < m.mols.size(); ++k) {
    std::vector<int> match(walks.size(), -1);
    // C++17 lets no lambda capture a structured binding itself, only a reference made from it.
    auto matches = [&, &searches = searches](size_t p) {
      if (match[p] < 0) match[p] = searches[p]->SingleMatch(*m.mols[k]);
      return match[p] == 1;
    };
    for (const auto& [a, b] : pairs) {
      if (!matches(a)) continue;
      EXPECT_TRUE(matches(b)) << texts[a] << " holds " << texts[b] << " in " << m.names[k];
      ++both;
    }
  }
  EXPECT_GT(both, 1200u);
}

// A ring of six carbons, each bonded to a hub carbon of `leaves` leaf carbons: many atom sets
// of a cycle with branches.
std::unique_ptr<KxDefaultMol> FannedRing(unsigned leaves) {
  auto mol = std::make_unique<KxDefaultMol>();
  std::vector<KxAtomBase*> ring;
  for (unsigned i = 0; i < 6; ++i) ring.push_back(mol->NewAtom(6));
  for (unsigned i = 0; i < 6; ++i) {
    mol->NewBond(ring[i], ring[(i + 1) % 6], 1);
    KxAtomBase* hub = mol->NewAtom(6);
    mol->NewBond(ring[i], hub, 1);
    for (unsigned j = 0; j < leaves; ++j) mol->NewBond(hub, mol->NewAtom(j % 2 ? 6 : 8), 1);
  }
  KxPerceiveRings(*mol);
  return mol;
}

// Counts that run past the cap: a cycle with branches and a tree in a fanned ring, and all the
// six-cycles and paths of a dense graph, whose sets each hold many matches.
TEST(ScreenWalkPattern, CountsAtTheCap) {
  auto fanned = FannedRing(30);
  auto dense = CompleteGraph(10);
  const struct {
    const KxMolBase* mol;
    const char* text;
    unsigned whole;  // below the cap, the exact count
  } cases[] = {
      {fanned.get(), "*1~*(~*~*)~*(~*~*)~*(~*~*)~*~*~1", kCap},      // 6 C(30, 1)^3
      {fanned.get(), "*1~*~*(~*~*)~*(~*~*)~*~*~1", 5400},            // 6 * 30 * 30
      {fanned.get(), "*1~*~*(~*~[#8])~*~*(~*~[#8])~*~1", 1350},      // 6 * 15 * 15
      {fanned.get(), "[!r0]~*(~*)(~*)~*", kCap},                     // 6 C(30, 3)
      {fanned.get(), "[!r0]~*(~[#8])(~[#8])~[#6]", 6 * 105 * 15},    // 6 C(15, 2) 15
      {dense.get(), "*1~*~*~*~*~*~1", 210},                           // C(10, 6)
      {dense.get(), "*1~*~*~*~*~*~1~*", 120},                         // C(10, 7)
      {dense.get(), "[#6]-[#6]-[#6]-[#6]-[#6]-[#6]-[#6]", 120},
      {dense.get(), "*1~*2~*~*~1~*~2", 252},                          // C(10, 5)
  };
  for (const auto& c : cases) {
    auto search = Compile(c.text);
    auto walk = KxScreenWalkPattern::Make(search->GetPattern());
    ASSERT_NE(walk, nullptr) << c.text;
    const KxScreenPlainGraph graph(*c.mol);
    KxScreenWalkMemo memo;
    for (const unsigned cap : {1u, 100u, 5000u, kCap}) {
      unsigned n = 0;
      ASSERT_TRUE(walk->CountUnique(graph, memo, cap, n)) << c.text;
      EXPECT_EQ(n, search->CountMatches(*c.mol, true, cap == kCap ? 0 : cap)) << c.text << ", cap " << cap;
      if (cap == kCap) {
        EXPECT_EQ(n, c.whole) << c.text;
      }
    }
  }
}

// A graph of more six-cycles than the memo keeps: the walk declines, and the pattern searches.
TEST(ScreenWalkPattern, TooManyCycles) {
  auto dense = CompleteGraph(11);  // 27720 six-cycles
  const KxScreenPlainGraph graph(*dense);
  KxScreenWalkMemo memo;
  EXPECT_EQ(memo.Cycles(graph, 6), nullptr);
  EXPECT_NE(memo.Cycles(graph, 3), nullptr);
  auto search = Compile("*1~*~*~*~*~*~1");
  auto walk = KxScreenWalkPattern::Make(search->GetPattern());
  bool found = false;
  unsigned n = 0;
  EXPECT_FALSE(walk->HasMatch(graph, memo, found));
  EXPECT_FALSE(walk->CountUnique(graph, memo, kCap, n));
}

}  // namespace screen_walk_pattern_test
}  // namespace KxChemTest

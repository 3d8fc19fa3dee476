// The search handle: benzene, limits and their warning, copies, empty and refused queries,
// component and role constraints, the unique test, AtomMatch.
#include "chem/search/sub_search.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "chem/search/match_target.h"
#include "chem/search/search_test_util.h"

namespace KxChemTest {
namespace {

const char* const kLimitWarning = "default number of matches limit reached in substructure search";

TEST(SubSearch, BenzeneUniqueOnceAllTwelve) {
  auto query = Query("c1ccccc1");
  auto target = Smiles("c1ccccc1");
  KxSubSearch search(*query);
  EXPECT_EQ(CountMatches(search, *target, true), 1u);
  EXPECT_EQ(CountMatches(search, *target, false), 12u);
  EXPECT_TRUE(search.SingleMatch(*target));
  // Every match is a ring walk of the target: neighbours in the pattern stay neighbours.
  for (const auto& m : TargetIndices(search, *target, false)) {
    ASSERT_EQ(m.size(), 6u);
    for (unsigned i = 0; i < 6; ++i) EXPECT_EQ((m[i] + 6 - m[(i + 1) % 6]) % 6 % 4 % 2, 1u);
  }
  // A Kekulé cyclohexatriene without aromatic flags is no match for aromatic atoms.
  KxDefaultMol flat;
  std::vector<KxAtomBase*> ring;
  for (int i = 0; i < 6; ++i) ring.push_back(flat.NewAtom(6));
  for (int i = 0; i < 6; ++i) flat.NewBond(ring[i], ring[(i + 1) % 6], i % 2 ? 1 : 2);
  EXPECT_FALSE(search.SingleMatch(flat));
}

TEST(SubSearch, MatchLimitAndItsWarning) {
  auto query = Query("C", KxQueryExprOptions::AtomicNumber, 0);
  struct Case {
    unsigned carbons, limit, matches, warnings;
  } cases[] = {
      {1023, 1024, 1023, 0}, {1024, 1024, 1024, 1}, {1025, 1024, 1024, 1},
      {1025, 0, 1025, 0},    {30, 5, 5, 0},         {4096, 4096, 4096, 0},
  };
  for (const Case& c : cases) {
    KxDefaultMol target;
    for (unsigned i = 0; i < c.carbons; ++i) target.NewAtom(6);
    KxSubSearch search(*query);
    if (c.limit != 1024) {
      EXPECT_TRUE(search.SetMaxMatches(c.limit));
    }
    unsigned matches = 0;
    EXPECT_EQ(CountWarnings(kLimitWarning, [&] { matches = CountMatches(search, target, false); }), c.warnings)
        << c.carbons << " carbons, limit " << c.limit;
    EXPECT_EQ(matches, c.matches);
    // Counting without making the matches stops and warns alike.
    size_t counted = 0;
    EXPECT_EQ(CountWarnings(kLimitWarning, [&] { counted = search.CountMatches(target, false); }), c.warnings);
    EXPECT_EQ(counted, c.matches);
    EXPECT_EQ(search.CountMatches(target, true), c.matches);
    // A count capped lower stops at the cap without the limit's warning; a higher cap is no cap.
    EXPECT_EQ(CountWarnings(kLimitWarning, [&] { counted = search.CountMatches(target, true, 3); }), 0u);
    EXPECT_EQ(counted, std::min(3u, c.matches));
    EXPECT_EQ(search.CountMatches(target, false, c.matches + 7), c.matches);
  }
  // Set explicitly to 1024 it is the default, warning included.
  KxDefaultMol target;
  for (unsigned i = 0; i < 1024; ++i) target.NewAtom(6);
  KxSubSearch search(*query);
  search.SetMaxMatches(1024);
  EXPECT_EQ(CountWarnings(kLimitWarning, [&] { CountMatches(search, target, false); }), 1u);
}

TEST(SubSearch, CopyKeepsItsOwnLimit) {
  auto query = Query("c1ccccc1");
  auto target = Smiles("c1ccccc1");
  KxSubSearch search(*query);
  search.SetMaxMatches(5);
  KxSubSearch copy(search);
  search.SetMaxMatches(0);
  EXPECT_EQ(CountMatches(copy, *target, false), 5u);
  EXPECT_EQ(CountMatches(search, *target, false), 12u);
  EXPECT_EQ(CountMatches(KxSubSearch(copy), *target, true), 1u);
  // With a limit of 1 the first match of the enumeration is kept: the root on the first atom.
  search.SetMaxMatches(1);
  EXPECT_EQ(TargetIndices(search, *target, false), (std::vector<std::vector<unsigned>>{{0, 1, 2, 3, 4, 5}}));
}

TEST(SubSearch, EmptyQueryMatchesOnceEmptily) {
  KxDefaultQMol empty;
  KxSubSearch search(empty);
  auto target = Smiles("CCO");
  KxIter<KxMatchBase> m(search.Match(*target, false));
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->IsValid());
  EXPECT_EQ(m->NumAtoms(), 0u);
  EXPECT_FALSE(++m);
  EXPECT_TRUE(search.SingleMatch(*target));
  EXPECT_FALSE(search.AtomMatch(*Items(target->GetAtoms())[0]));
  // A target without atoms has no match at all.
  KxDefaultMol none;
  EXPECT_EQ(CountMatches(search, none, false), 0u);
  EXPECT_FALSE(search.SingleMatch(none));
  EXPECT_EQ(CountMatches(KxSubSearch(search), *target, true), 1u);
}

TEST(SubSearch, RefusedQueryMatchesNothing) {
  auto mol = Smiles("CO");
  for (bool atoms : {true, false}) {
    KxDefaultQMol query(*mol);
    query.BuildQueryExprs(kAtoms, kBonds);
    if (atoms) Items(query.GetQAtoms())[1]->SetExpr(nullptr);
    else Items(query.GetQBonds())[0]->SetExpr(nullptr);
    const std::string text = atoms ? "KxSubSearch : try to initialize substructure search with missing query atom "
                                     "expression!"
                                   : "KxSubSearch : try to initialize substructure search with missing query bond "
                                     "expression!";
    std::unique_ptr<KxSubSearch> search;
    EXPECT_EQ(CountWarnings(text, [&] { search = std::make_unique<KxSubSearch>(query); }), 1u);
    EXPECT_FALSE(search->GetPattern().HasAtoms());
    EXPECT_EQ(CountMatches(*search, *mol, false), 0u);
    EXPECT_FALSE(search->SingleMatch(*mol));
    EXPECT_FALSE(search->AtomMatch(*Items(mol->GetAtoms())[0]));
    KxSubSearch copy(*search);
    EXPECT_FALSE(copy.SingleMatch(*mol));
  }
}

TEST(SubSearch, UniqueKeepsTheFirstOverEachAtomSet) {
  auto query = Query("C1CC1", KxQueryExprOptions::AtomicNumber, KxQueryExprOptions::BondOrder);
  auto target = Smiles("C1CC1CC");
  KxSubSearch search(*query);
  EXPECT_EQ(CountMatches(search, *target, false), 6u);
  const auto unique = TargetIndices(search, *target, true);
  EXPECT_EQ(unique, (std::vector<std::vector<unsigned>>{TargetIndices(search, *target, false)[0]}));
  // Propane's chain: the two directions cover one atom set.
  auto chain = Query("CCC", KxQueryExprOptions::AtomicNumber, KxQueryExprOptions::BondOrder);
  KxSubSearch chains(*chain);
  EXPECT_EQ(CountMatches(chains, *Smiles("CCCC"), false), 4u);
  EXPECT_EQ(CountMatches(chains, *Smiles("CCCC"), true), 2u);
}

TEST(SubSearch, ComponentGroups) {
  auto target = Smiles("CC.C");
  struct Case {
    unsigned first, second, matches;
  } cases[] = {{0, 0, 6}, {1, 2, 4}, {1, 1, 2}, {1, 0, 6}};
  for (const Case& c : cases) {
    auto query = Query("C.C", KxQueryExprOptions::AtomicNumber, 0);
    auto atoms = Items(query->GetQAtoms());
    if (c.first) atoms[0]->SetData<unsigned>(KxTagComponentGroup, c.first);
    if (c.second) atoms[1]->SetData<unsigned>(KxTagComponentGroup, c.second);
    KxSubSearch search(*query);
    EXPECT_EQ(CountMatches(search, *target, false), c.matches) << c.first << " " << c.second;
    EXPECT_EQ(search.SingleMatch(*target), c.matches > 0);
  }
}

TEST(SubSearch, ReactionRolesAtRoots) {
  auto query = Query("N", KxQueryExprOptions::AtomicNumber, 0);
  query->SetRxn(true);
  Items(query->GetQAtoms())[0]->SetRxnRole(1);
  KxSubSearch search(*query);
  for (unsigned role : {0u, 1u, 2u}) {
    auto target = Smiles("CN");
    Items(target->GetAtoms())[1]->SetRxnRole(role);
    EXPECT_EQ(search.SingleMatch(*target), role != 2) << role;
  }
}

TEST(SubSearch, AtomMatchAnchorsTheFirstPatternAtom) {
  auto target = Smiles("OCC(=O)N");
  const auto atoms = Items(target->GetAtoms());
  // The pattern's first atom is the carbonyl carbon's oxygen neighbour side: C=O with N.
  KxSubSearch amide(*Query("C(=O)N"));
  std::vector<bool> anchored;
  for (KxAtomBase* a : atoms) anchored.push_back(amide.AtomMatch(*a));
  EXPECT_EQ(anchored, (std::vector<bool>{false, false, true, false, false}));
  // One atom: the expression alone answers, and Unknown counts as a match.
  KxDefaultQMol lone;
  KxQAtomBase* q = static_cast<KxQAtomBase*>(lone.NewAtom(6));
  KxStereoExpr stereo(3);
  q->SetExpr(stereo);
  KxSubSearch unknown(lone);
  for (KxAtomBase* a : atoms) EXPECT_TRUE(unknown.AtomMatch(*a));
}

// A 14 x 14 all-carbon sheet with its rings perceived: large and grid-shaped enough that ring
// patterns are not searched there.
void CarbonSheet(KxDefaultMol& sheet) {
  const int w = 14, h = 14;
  std::vector<KxAtomBase*> grid;
  for (int i = 0; i < w * h; ++i) grid.push_back(sheet.NewAtom(6));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (x + 1 < w) sheet.NewBond(grid[y * w + x], grid[y * w + x + 1], 1);
      if (y + 1 < h) sheet.NewBond(grid[y * w + x], grid[(y + 1) * w + x], 1);
    }
  KxPerceiveRings(sheet);
}

TEST(SubSearch, GridShapedTargetsAreSkipped) {
  // A large all-carbon sheet: a ring pattern is not searched there (the skip warns), also under
  // a target scope, whose view tells the sheet's shape.
  KxDefaultMol sheet;
  CarbonSheet(sheet);
  auto ring = Query("C1CCC1", KxQueryExprOptions::AtomicNumber, 0);
  KxPerceiveRings(*ring);
  KxSubSearch search(*ring);
  for (bool scoped : {false, true}) {
    std::unique_ptr<KxMatchTargetScope> scope(scoped ? new KxMatchTargetScope(sheet) : nullptr);
    bool found = true;
    size_t count = 1;
    EXPECT_EQ(CountWarnings("Skipping subsearch for ring in 2D grid shaped molecule",
                            [&] {
                              found = search.SingleMatch(sheet);
                              count = search.CountMatches(sheet, true);
                            }),
              2u);
    EXPECT_FALSE(found);
    EXPECT_EQ(count, 0u);
  }
}

// A one-atom pattern of recursive alternatives answers SingleMatch by asking the alternatives
// whole; the answer must stay that of anchoring it at every atom, on a grid-shaped sheet too,
// where a ring alternative asked whole would be skipped.
TEST(SubSearch, RecursiveAlternativesAnswerAsAnchored) {
  KxDefaultMol sheet;
  CarbonSheet(sheet);
  std::vector<std::unique_ptr<KxDefaultMol>> targets;
  for (const char* smiles : {"CCO", "c1ccccc1N", "OCC(=O)N", "ClC(Cl)Cl", "C1CC1O"}) {
    targets.push_back(Smiles(smiles));
    KxPerceiveRings(*targets.back());
  }
  const char* const patterns[] = {
      "[$([#6]~[#8]),$([#7]~[#6]=[#8])]", "[$([#7]~[#6]=[#8]),$([#6]~[#17])]", "[$([#9]),$([#35]~[#6])]",
      "[$([#6]~[#6]~[#8]),$([#8]~[#6]~[#6])]", "[$(C1CCC1),$(N)]", "[$(C1CC1),$([#8])]", "[!$([#6]~[#8])]",
      "[$([#6]~[#8]);R]",
  };
  for (const char* p : patterns) {
    const KxSubSearch search(p);
    std::vector<const KxMolBase*> all{&sheet};
    for (const auto& t : targets) all.push_back(t.get());
    for (const KxMolBase* t : all) {
      bool anchored = false;
      for (KxIter<KxAtomBase> a(t->GetAtoms()); a && !anchored; ++a) anchored = search.AtomMatch(**a);
      EXPECT_EQ(search.SingleMatch(*t), anchored) << p << " on a target of " << t->NumAtoms() << " atoms";
    }
  }
}

}  // namespace
}  // namespace KxChemTest

// Screen patterns: compiling with ring sizes meaning some ring, single bits and ladders of bits,
// defined matches on query graphs, residual bits, the bridged-ring test, the naming operations
// of the creator base, and the decomposition of parsed recursive queries.
#include "chem/search/screen_pattern.h"

#include <gtest/gtest.h>

#include "chem/model/query_mol_handle.h"
#include "chem/search/screen_bridged_rings.h"
#include "chem/search/screen_creator_base.h"
#include "chem/search/screen_query_counts.h"
#include "chem/search/screen_query_parts.h"
#include "chem/search/screen_soundness_util.h"
#include "chem/search/screen_test_util.h"
#include "chem/search/screen_type.h"

namespace KxChemTest {
namespace screen_pattern_test {

std::unique_ptr<KxQMolBase> Smarts(const std::string& text) {
  auto query = std::make_unique<KxDefaultQMol>();
  EXPECT_TRUE(KxParseRegisteredSmarts(*query, text.c_str(), 3)) << text;
  KxScreenSoundness::PrepareQuery(*query);
  return query;
}

TEST(ScreenPattern, RingSizesMeanSomeRing) {
  auto naphthalene = Prepared("c1ccc2ccccc2c1");
  const KxScreenPattern ten("[r10]");
  EXPECT_EQ(ten.CountUniqueMatches(*naphthalene), 10u);
  // Parsed plainly, the size asks for the smallest ring.
  KxSubSearch plain(*Smarts("[r10]"));
  EXPECT_FALSE(plain.SingleMatch(*naphthalene));
  EXPECT_TRUE(ten.HasMatch(*naphthalene));
  EXPECT_EQ(ten.GetText(), "[r10]");
}

TEST(ScreenPattern, SingleBitsAndLadders) {
  auto threeO = Prepared("OCC(O)CO");
  auto none = Prepared("CCN");
  const KxMultiScreenPattern ladder("[#8]", {{10, 1}, {11, 2}, {12, 4}});
  KxSubSearchScreen screen;
  EXPECT_TRUE(ladder.SetBits(screen, *threeO));
  EXPECT_EQ(OnBits(screen), (std::vector<unsigned>{10, 11}));
  KxSubSearchScreen empty;
  EXPECT_FALSE(ladder.SetBits(empty, *none));
  EXPECT_TRUE(OnBits(empty).empty());
  const KxScreenPattern single("[#8]~[#6]", 40);
  KxSubSearchScreen s1;
  EXPECT_TRUE(single.SetBits(s1, *threeO));
  EXPECT_EQ(OnBits(s1), (std::vector<unsigned>{40}));
  EXPECT_FALSE(single.SetBits(s1, *none));
  EXPECT_EQ(OnBits(s1), (std::vector<unsigned>{40}));
  // Without a bit: the match result only, and a screen of the size it had.
  const KxScreenPattern bitless("[#8]");
  KxSubSearchScreen s2;
  EXPECT_TRUE(bitless.SetBits(s2, *threeO));
  EXPECT_EQ(s2.GetSize(), 32u);
  EXPECT_TRUE(OnBits(s2).empty());
  // Unique matches: the same atoms count once; the cap is 16384.
  EXPECT_EQ(KxScreenPattern("[#6]~[#6]").CountUniqueMatches(*Prepared("C1CCCCC1")), 6u);
  std::string chain(20000, 'C');
  EXPECT_EQ(KxScreenPattern("[#6]").CountUniqueMatches(*Prepared(chain)), 16384u);
}

TEST(ScreenPattern, DefinedMatchesOnQueryGraphs) {
  // [#6]~[#8] on C-*-O: no match through fixed elements only; the wildcard match still counts.
  auto query = Smarts("C*O");
  const KxScreenPattern pattern("[#6]~*");
  EXPECT_EQ(pattern.CountUniqueMatches(*query), 1u);
  EXPECT_FALSE(pattern.HasDefinedMatch(*query));
  EXPECT_EQ(pattern.CountDefinedMatches(*query), 0u);
  auto defined = Smarts("CCO");
  EXPECT_TRUE(pattern.HasDefinedMatch(*defined));
  EXPECT_EQ(pattern.CountDefinedMatches(*defined), 2u);
}

KxScreenPatternList Patterns(const std::vector<std::string>& texts) {
  KxScreenPatternList out;
  KxScreenAppendPatterns(out, texts);
  return out;
}

TEST(ScreenPattern, ResidualBits) {
  // One chlorine, two bromines, three sulfurs, four oxygens, five nitrogens.
  auto mol = Prepared("Cl.Br.Br.S.S.S.O.O.O.O.N.N.N.N.N");
  const KxScreenPattern oxygen("[#8]");
  struct Row {
    std::vector<std::string> first, second;
    std::vector<unsigned> bits;
  };
  const std::vector<Row> rows = {
      {{"[#17]", "[#16]"}, {"[#35]"}, {}},  // the first list reaches the total: no bit
      {{"[#17]"}, {"[#35]"}, {1, 2}},       // both lists fall short
      {{"[#17]"}, {"[#16]"}, {1}},          // the second list makes up the rest
      {{"[#7]"}, {}, {}},                   // an overshoot sets neither
      {{"[#17]"}, {"[#7]", "[#35]"}, {1}},  // the second list overshoots
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    KxSubSearchScreen screen;
    screen.SetResidualBits(*mol, oxygen, 1, Patterns(rows[i].first), 2, Patterns(rows[i].second));
    EXPECT_EQ(OnBits(screen), rows[i].bits) << "row " << i;
  }
  KxSubSearchScreen none;
  none.SetResidualBits(*mol, KxScreenPattern("[#9]"), 1, Patterns({"[#17]"}), 2, {});
  EXPECT_TRUE(OnBits(none).empty());
  // On a query graph only matches through atoms that fix their element count: the total is 3
  // there (the [O,N] atom left out), and the two lists make it up exactly.
  auto query = Smarts("O.O.[O,N].Cl");
  const KxScreenPattern any("*");
  KxSubSearchScreen q;
  q.SetQueryResidualBits(*query, any, 1, Patterns({"[#8]"}), 2, Patterns({"[#17]"}));
  EXPECT_EQ(OnBits(q), (std::vector<unsigned>{1}));
  KxSubSearchScreen m;
  m.SetResidualBits(*Prepared("O.O.N.Cl"), any, 1, Patterns({"[#8]"}), 2, Patterns({"[#17]"}));
  EXPECT_EQ(OnBits(m), (std::vector<unsigned>{1, 2}));
}

TEST(ScreenPattern, BridgedRings) {
  struct Row {
    const char* what;
    const char* smiles;
    bool bridged;
  };
  for (const Row& r : std::vector<Row>{{"norbornane", "C1CC2CCC1C2", true},
                                       {"bicyclo[2.2.2]octane", "C1CC2CCC1CC2", true},
                                       {"bicyclo[3.2.1]octane", "C1CC2CCC(C1)C2", true},
                                       {"decalin", "C1CCC2CCCCC2C1", false},
                                       {"spiro[4.5]decane", "C1CCC2(CC1)CCCC2", false},
                                       {"biphenyl", "c1ccccc1-c1ccccc1", false},
                                       {"spiro silicon", "[Si]12(CCC1)CCC2", false},
                                       {"five heavy neighbours", "C[Si]12(CCC1)CCC2", true}}) {
    EXPECT_EQ(KxScreenBuildBridgedRingPatterns(*Prepared(r.smiles)), r.bridged) << r.what;
  }
  // The query's own graph.
  EXPECT_TRUE(KxScreenBuildBridgedRingPatterns(*ElementQuery("C1CC2CCC1C2")));
  EXPECT_FALSE(KxScreenBuildBridgedRingPatterns(*ElementQuery("C1CCC2CCCCC2C1")));
}

TEST(ScreenPattern, ListsAndAlternatives) {
  KxScreenPatternList list;
  KxScreenAppendPatterns(list, {"[#6]", "[#8]"});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]->GetText(), "[#8]");
  EXPECT_EQ(static_cast<const KxScreenPattern&>(*list[0]).GetBit(), -1);
  EXPECT_EQ(KxScreenRecursiveOrSmarts({"#7", "#8"}), "[$(#7),$(#8)]");
  EXPECT_EQ(KxScreenRecursiveOrSmarts({"N#N"}), "[$(N#N)]");
  // The alternatives text matches as one atom rooting either chain.
  const KxScreenPattern either(KxScreenRecursiveOrSmarts({"[#6]~[#7]", "[#6]~[#8]"}));
  EXPECT_EQ(either.CountUniqueMatches(*Prepared("NCCO")), 2u);
  EXPECT_DEATH(KxScreenRecursiveOrSmarts({}), "no alternatives");
}

TEST(ScreenPattern, ElementPrimitiveNames) {
  struct Row {
    const char* text;
    const char* name;
  };
  for (const Row& r : std::vector<Row>{{"[#6][#8]", "CO"},
                                       {"[#9,#17,#35,#53]", "[F,Cl,Br,I]"},
                                       {"[#8;R]", "[#8;R]"},
                                       {"[#6]~[#6](~[#7])~[#15]~[#16]", "C~C(~N)~P~S"},
                                       {"[!r0](~[!r0])(~[!r0])~[#9,#17,#35,#53]", "[!r0](~[!r0])(~[!r0])~[F,Cl,Br,I]"},
                                       {"[$([#6]~[#6]~[#7]~[#6]),$([#6]~[#6]~[#6]~[#7])]", "[$(C~C~N~C),$(C~C~C~N)]"},
                                       {"*1~*~*~*2~*~1~*~*~*~2", "*1~*~*~*2~*~1~*~*~*~2"},
                                       {"[#14]", "[#14]"}}) {
    EXPECT_EQ(KxScreenElementPrimitiveName(r.text), r.name) << r.text;
  }
}

class TestCreator : public KxSubSearchScreenCreatorBase {
 public:
  TestCreator(uint32_t bitCount, const int32_t* table)
      : KxSubSearchScreenCreatorBase(3, bitCount, 0, 0, table, "SMARTS SubSearch Screen", "0.9.0") {}
  bool CheckQuery(const KxQMolBase&, const char*) const override { return true; }
  bool PrepareQuery(KxQMolBase&) const override { return true; }
  bool PrepareMolecule(KxMolBase&) const override { return true; }
  bool SetQueryScreen(KxSubSearchScreen& s, const KxQMolBase&) const override {
    s.SetScreenType(GetScreenType());
    return s.HasScreenType();
  }
  bool SetMoleculeScreen(KxSubSearchScreen& s, const KxMolBase&) const override {
    s.SetScreenType(GetScreenType());
    return s.HasScreenType();
  }
};

struct EntryView {
  int bit, threshold;
  std::string name;
  bool operator==(const EntryView& o) const { return bit == o.bit && threshold == o.threshold && name == o.name; }
};

std::vector<EntryView> View(const std::vector<KxScreenBitEntry>& entries) {
  std::vector<EntryView> out;
  for (const auto& e : entries) out.push_back({e.bit, e.threshold, e.name});
  return out;
}

TEST(ScreenCreatorBase, TypeAndFeatureNames) {
  const int32_t table[] = {7, 6, 5, 4, 3, 2, 1, 0, 9, 8};
  TestCreator creator(10, table);
  const KxSubSearchScreenType* type = creator.GetScreenType();
  EXPECT_EQ(type->GetTypeID(), 3);
  EXPECT_EQ(type->GetBitCount(), 10u);
  EXPECT_EQ(type->GetVersion(), 144);
  EXPECT_EQ(type->GetName(), "SMARTS SubSearch Screen");
  EXPECT_EQ(View(creator.AddFeatureBits("a", {1})), (std::vector<EntryView>{{7, 1, "a"}}));
  EXPECT_EQ(View(creator.AddFeatureBits("b", {1, 2})), (std::vector<EntryView>{{6, 1, "b (1X)"}, {5, 2, "b (2X)"}}));
  EXPECT_EQ(View(creator.AddFeatureBits("c", {3, 1})), (std::vector<EntryView>{{4, 3, "c (3X)"}, {3, 1, "c (1X)"}}));
  EXPECT_EQ(View(creator.AddFeatureBits("d", {2})), (std::vector<EntryView>{{2, 2, "d (2X)"}}));
  EXPECT_TRUE(creator.AddFeatureBits("e", {}).empty());
  // The same name again takes no new position.
  EXPECT_EQ(View(creator.AddFeatureBits("b", {2})), (std::vector<EntryView>{{5, 2, "b (2X)"}}));
  KxScreenPatternList patterns;
  creator.AddElementMultiPattern(patterns, "[#8]", "multi ", {1});  // "multi O (1X)" on bit 1
  creator.AddElementPatterns(patterns, "single ", {"[#6]~[#8]", "[#7]"});
  ASSERT_EQ(patterns.size(), 3u);
  auto mol = Prepared("OCCO");
  KxSubSearchScreen screen;
  creator.SetMoleculeScreen(screen, *mol);
  for (const auto& p : patterns) p->SetBits(screen, *mol);
  EXPECT_EQ(OnBits(screen), (std::vector<unsigned>{0, 1}));  // "single C~O" on bit 0; no nitrogen
  EXPECT_EQ(static_cast<const KxScreenPattern&>(*patterns[2]).GetBit(), 9);
}

TEST(ScreenCreatorBase, ElementMultiPatternSlotIsReplaced) {
  TestCreator creator(0, nullptr);
  std::unique_ptr<KxScreenPatternBase> slot;
  creator.SetElementMultiPattern(slot, "*1~*~*~*2~*~1~*~*~*~*~2", "fused ring ", {1, 2});
  EXPECT_EQ(slot->GetText(), "*1~*~*~*2~*~1~*~*~*~*~2");
  creator.SetElementMultiPattern(slot, "[#7]", "count ", {1, 3});
  EXPECT_EQ(slot->GetText(), "[#7]");
  KxSubSearchScreen screen;
  EXPECT_TRUE(slot->SetBits(screen, *Prepared("NCN")));
  // Without a table the counter is the bit: the fused names took 0 and 1, "count N (1X)" 2.
  EXPECT_EQ(OnBits(screen), (std::vector<unsigned>{2}));
}

// Recursive atoms answer from their anchored pattern, and a hydrogen range fixes no exact count:
// no bound of these queries exceeds the count of the molecule they match.
TEST(ScreenPattern, BoundsOfParsedQueries) {
  const auto checks = KxScreenSoundness::AllChecks();
  struct Row {
    const char* smarts;
    const char* smiles;
  };
  for (const Row& r : std::vector<Row>{{"[$(CO)][$(OC)]", "CO"},
                                       {"[#7;H{1,}]", "CN"},
                                       {"[#7;H1,H2]C", "CN"},
                                       {"[$(C=O),$(C#N)]", "CC#N"},
                                       {"[$(C(=O)O);!$(CN)]", "CC(=O)O"},
                                       {"[C;R0]~[#8;X1]", "CC(=O)O"},
                                       {"c1ccccc1[N+](=O)[O-]", "c1ccccc1[N+](=O)[O-]"}}) {
    auto query = Smarts(r.smarts);
    auto mol = Prepared(r.smiles);
    ASSERT_TRUE(KxSubSearch(*query).SingleMatch(*mol)) << r.smarts;
    for (const auto& c : checks) EXPECT_LE(c.query(*query), c.molecule(*mol)) << r.smarts << ": " << c.name;
  }
  // The exact hydrogen count of an open range is no count; [NH2] is one.
  EXPECT_EQ(KxScreenQueryCountElementHCount(*Smarts("[#7;H{1,}]"), 7, 1), 0u);
  EXPECT_EQ(KxScreenQueryCountElementHCount(*Smarts("[NH2]"), 7, 2), 1u);
  EXPECT_EQ(KxScreenQueryCountElementHCount(*Smarts("[NH]"), 7, 1), 1u);
  // [$(CO)][$(OC)]: element sets look into each pattern's first atom, a carbon and an oxygen.
  auto pair = Smarts("[$(CO)][$(OC)]");
  KxBitVector carbon(118), co(118);
  carbon.SetBitOn(6);
  co.SetBitOn(6);
  co.SetBitOn(8);
  EXPECT_EQ(KxScreenQueryCountElementSet(*pair, carbon), 1u);
  EXPECT_EQ(KxScreenQueryCountElementSet(*pair, co), 2u);
  EXPECT_EQ(KxScreenQueryCountAdjacentElementPairs(*pair, co, co), 1u);
}

TEST(ScreenQueryParts, ParsedRecursiveQueries) {
  struct Row {
    const char* text;
    int conjuncts, alternatives;
  };
  for (const Row& r : std::vector<Row>{{"[$(CO);$(CN);!$(CS)]", 2, 0},
                                       {"[$(CO),$(CN)]", 0, 2},
                                       {"[$(CO)]", 0, 1},
                                       {"[$(CO),N]", 0, 0},
                                       {"[$(CO)][$(CN)]", 0, 0}}) {
    auto query = Smarts(r.text);
    std::vector<const KxQMolBase*> out;
    EXPECT_EQ(KxSplitQueryRecursiveAnd(out, *query), r.conjuncts) << r.text;
    EXPECT_EQ(KxSplitQueryRecursiveOr(out, *query), r.alternatives) << r.text;
  }
}

}  // namespace screen_pattern_test
}  // namespace KxChemTest

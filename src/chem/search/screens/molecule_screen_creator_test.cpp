/*
 * Pins the stored 768-bit layout of the molecule screen and checks which bits sample molecules and
 * queries receive. A single creator is shared: the layout tests compare its type, bit order table,
 * feature names, patterns and setters with fixed values, while the screen tests turn SMILES or
 * SMARTS into a prepared structure, fill a screen and translate the set bits back into feature
 * names. Expectations can therefore be written as names instead of bit numbers. Preparation has to
 * precede filling, and the query check, where it is run, precedes preparation. The closing test
 * covers refused queries and the exact text of their warnings.
 */
#include "chem/search/screens/molecule_screen_creator.h"

#include <gtest/gtest.h>

#include <set>

#include "chem/notation/smarts/smarts_parser.h"
#include "chem/search/screen.h"
#include "chem/search/screen_bit_registry.h"
#include "chem/search/screen_type.h"
#include "chem/search/search_test_util.h"
#include "chem/search/screens/molecule_screen_bit_order.h"

namespace KxChemTest {
namespace {

// Built on the first call and kept until the program ends, so the 768 registrations happen once
// for the whole test run. The long lifetime also matters to the screens filled below, because they
// point at this creator's type.
const KxMoleculeSubSearchScreenCreator& Creator() {
  static const KxMoleculeSubSearchScreenCreator creator;
  return creator;
}

TEST(MoleculeScreenCreator, TypeAndBitOrder) {
  const KxSubSearchScreenType* type = Creator().GetScreenType();
  EXPECT_EQ(type->GetTypeID(), 1);
  EXPECT_EQ(type->GetBitCount(), 768u);
  EXPECT_EQ(type->GetName(), "Molecule SubSearch Screen");
  EXPECT_EQ(type->GetVersion(), 144);
  // Together the three set checks prove a permutation: 768 distinct values with minimum 0 and
  // maximum 767 must be each number from 0 to 767 exactly once. A repeated bit would shrink the
  // set and leave two features sharing a position.
  std::set<int32_t> bits(KxMoleculeScreenBitOrder, KxMoleculeScreenBitOrder + KxMoleculeScreenBitCount);
  EXPECT_EQ(bits.size(), 768u);
  EXPECT_EQ(*bits.begin(), 0);
  EXPECT_EQ(*bits.rbegin(), 767);
  // A table with two entries swapped would still be a permutation, so actual values are pinned
  // too. Registration 0 must land on bit 300, registration 1 on bit 233, and so on; a changed
  // value would give stored screens a different meaning.
  const int32_t first[] = {300, 233, 118, 245, 372, 318, 19, 265, 549, 679};
  for (unsigned i = 0; i < 10; ++i) EXPECT_EQ(KxMoleculeScreenBitOrder[i], first[i]);
  // Spot checks in the middle and at the very end of the table, given as registration number and
  // expected bit; registration 767 is the last one and maps to bit 727.
  for (auto [registration, bit] : {std::pair<unsigned, int32_t>{49, 666}, {50, 695}, {348, 538}, {767, 727}})
    EXPECT_EQ(KxMoleculeScreenBitOrder[registration], bit) << registration;
}

// The registration order is the stored layout: names checked at the places where a slip in
// the table or the templates would shift every later bit.
TEST(MoleculeScreenCreator, RegistrationDump) {
  // The cast is there for the GetBit calls at the end of this test, which go through a non-const
  // reference. They ask only for names the registry already holds.
  KxScreenBitRegistry& registry = const_cast<KxScreenBitRegistry&>(Creator().GetBitRegistry());
  // The index into this list is the registration number, not the screen bit: names[49] is "bridge
  // head atom", whose bit is 666 according to the order table.
  const std::vector<std::string> names = registry.GetNames();
  ASSERT_EQ(names.size(), 768u);
  // Names serve as lookup keys, so two equal ones would make a feature unreachable by name; the
  // set has 768 members only if no name repeats.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 768u);
  // Names are compared character for character, including trailing blanks, double spaces and
  // spellings such as "orto" or "rate". The screen tests below use the same strings as keys, so a
  // changed spelling has to be changed there as well.
  const std::pair<unsigned, const char*> expected[] = {
      {0, "carbon fragment 8"},
      {11, "saturated carbon fragment 16"},
      {24, "4 min neighbors (radius 1) (1X)"},
      {41, "9 min neighbors (radius 2) (2X)"},
      {48, "fused ring atoms (5X)"},
      {49, "bridge head atom"},
      {50, "fused ring *1~*~*~*2~*~1~*~*~*~2"},
      {54, "fused ring *1~*~*~*2~*~1~*~*~*~*~2 (2X)"},
      {71, "3-membered ring "},
      {73, "4-membered ring "},
      {78, "5-membered ring N1~C~C~C~C~1"},
      {98, "5-membered aromatic ring n1:c:c:c:c:1"},
      {137, "6-membered aromatic ring c1:c:c:c:c:c:1 (1X)"},
      {154, "6-membered aliphatic A1=A-A-A-A-A-1"},
      {163, "20-30-membered ring"},
      {171, "5-membered orto rate"},
      {221, "6-membered meta rare"},
      {227, "6-membered para *1~*(~*)~*~*~*(~*)~*~1 (1X)"},
      {231, "6-membered para: *1~*(~C)~*~*~*(~C)~*~1"},
      {238, "6-membered para rate"},
      {245, "ring exo *1~*~*~*~*~1-C (2X)"},
      {247, "ring exo *1~*~*~*~*~1=C (1X)"},
      {298, "ring exo [!r0](~[!r0])(~[!r0])~[!#6;!#7;!#8;!F;!#16;!Cl;!Br;!I] (1X)"},  // "#6" alone stays
      {300, "ring exo *1~*~*~*~*~1~*~N (1X)"},
      {323, "ring exo *1~*~*~*~*~*~1~*~*~*~*~S (1X)"},
      {324, "ring exo [r3,r4,r7,r8](~[!r0])(~[!r0])~*~N (1X)"},
      {335, "ring exo [r3,r4,r7,r8](~[!r0])(~[!r0])~*~*~*~*~S (1X)"},
      {336, "ring exo [!r0](~[!r0])(~[!r0])~*~[F,Cl,Br,I] (1X)"},
      {348, "triple (1X)"},
      {352, "aliphatic double (3X)"},
      {353, "aliphatic N~*"},
      {363, "aliphatic S=*"},
      {364, "charge (+)"},
      {367, "[O-]"},
      {370, "halide (3X)"},
      {373, "F "},
      {374, "I "},
      {375, "B "},
      {377, "![H,B,C,N,O,F,P,S,Cl,Br,I] (1X)"},
      {382, "metal and ![Na,Mg,Zn,Fe]"},
      {384, "C pattern C(~C)(~C)(C)~C (in ring)"},
      {526, "S pattern  C(-C)(-C)-S"},
      {634, "PO pattern P(~O)(~O)~O"},
      {670, "tertiary pattern: C(~*)(~*)~*~N"},
      {681, "tertiary pattern: N(~*)(~*)~*~*~*~O"},
      {684, "quertenary_patterns: *(~*)(~*)(~*)~*~N"},
      {689, "quertenary_patterns: *(~*)(~*)(~*)~*~*~*~O"},
      {693, "'ethane' rare"},
      {694, "'propane' C~C~C"},
      {721, "'propane' rare"},
      {722, "'butane' [$(C~C~N~C),$(C~C~C~N)]"},
  };
  for (const auto& [registration, name] : expected) EXPECT_EQ(names[registration], name) << registration;
  // Searching backwards from position 0 can only match at the start, so this is a prefix test; the
  // rest of the last name is left open.
  EXPECT_EQ(names[767].rfind("'butane' ", 0), 0u);
  // Each name holds the bit of its registration.
  for (unsigned r = 0; r < 768; ++r) ASSERT_EQ(registry.GetBit(names[r]), KxMoleculeScreenBitOrder[r]) << r;
  // Confirms that the 768 lookups above added no entry to the registry.
  EXPECT_EQ(registry.GetCount(), 768u);
}

// Accounts for each bit by the kind of row that holds it: 140 table features, 448 single-bit
// patterns, 145 thresholds of multi-bit patterns and 35 setter entries. These add up to 768, so
// when the collected set also has 768 members, no bit is held by two rows. Adding or moving a
// feature means adjusting these counts together.
TEST(MoleculeScreenCreator, RowKinds) {
  std::set<int> bits;
  for (unsigned p = 0; p < 140; ++p) bits.insert(Creator().GetFeatureBit(p));
  EXPECT_EQ(bits.size(), 140u);  // 140 table features
  unsigned single = 0, unset = 0, multi = 0, thresholds = 0;
  for (const KxScreenPatternBase* p : Creator().GetPatterns()) {
    // A pattern that is not a multi pattern is cast to KxScreenPattern without a further check, so
    // a third pattern class in the creator's list would need its own branch here.
    if (auto* m = dynamic_cast<const KxMultiScreenPattern*>(p)) {
      ++multi;
      thresholds += static_cast<unsigned>(m->GetBitThresholds().size());
      // Each threshold of a multi pattern owns its own bit, held in the first half of the pair;
      // this is how 89 patterns account for 145 bits.
      for (const auto& bt : m->GetBitThresholds()) bits.insert(bt.first);
    } else if (static_cast<const KxScreenPattern*>(p)->GetBit() >= 0) {
      ++single;
      bits.insert(static_cast<const KxScreenPattern*>(p)->GetBit());
    } else {
      // A negative bit marks a pattern that holds no screen bit of its own. It is counted but adds
      // nothing to the set.
      ++unset;
    }
  }
  EXPECT_EQ(single, 448u);
  EXPECT_EQ(multi, 89u);
  EXPECT_EQ(thresholds, 145u);
  EXPECT_EQ(unset, 152u);
  unsigned setters = 0, entries = 0;
  for (const KxScreenSetterBase* s : Creator().GetSetters()) {
    ++setters;
    // A setter may hold several entries, which is why 29 setters yield 35 bits.
    entries += static_cast<unsigned>(s->GetEntries().size());
    for (const KxScreenBitEntry& e : s->GetEntries()) bits.insert(e.bit);
  }
  EXPECT_EQ(setters, 29u);
  EXPECT_EQ(entries, 35u);
  EXPECT_EQ(bits.size(), 768u);  // every bit held once by a row
}

// The names of the bits set in a screen of the creator.
std::set<std::string> BitNames(const KxSubSearchScreen& screen) {
  // Inverts the registry once, giving a table from bit to name. FindBit supplies the index
  // directly, so the table relies on each registered name having a bit below 768, as the layout
  // tests establish.
  static const std::vector<std::string> byBit = [] {
    std::vector<std::string> out(768);
    for (const std::string& name : Creator().GetBitRegistry().GetNames())
      out[Creator().GetBitRegistry().FindBit(name)] = name;
    return out;
  }();
  std::set<std::string> out;
  // A bit past the table is reported as "bit N" rather than read out of range, so an oversized
  // screen shows up as an odd name in the result.
  for (unsigned b = 0; b < screen.GetSize(); ++b)
    if (screen.IsBitOn(b)) out.insert(b < byBit.size() ? byBit[b] : "bit " + std::to_string(b));
  return out;
}

// Requires the 25 table features at positions 17 to 41 to stay off. Both helpers below call it, so
// each molecule and query they screen is checked for this in addition to its own expectations.
void ExpectClearNeverSetBits(const KxSubSearchScreen& screen) {
  for (unsigned p = 17; p <= 41; ++p) EXPECT_FALSE(screen.IsBitOn(Creator().GetFeatureBit(p))) << p;
}

// PrepareMolecule changes the molecule in place and must run first, since the ring and aromaticity
// features are read from what it computes.
std::set<std::string> MoleculeBits(const std::string& smiles) {
  auto mol = Smiles(smiles);
  Creator().PrepareMolecule(*mol);
  KxSubSearchScreen screen;
  EXPECT_TRUE(Creator().SetMoleculeScreen(screen, *mol));
  EXPECT_EQ(screen.GetSize(), 768u);
  ExpectClearNeverSetBits(screen);
  return BitNames(screen);
}

// A failed parse is reported with its SMARTS text, but the query is still returned, so the calling
// test goes on. The caller owns the result and may let QueryBits rewrite it.
std::unique_ptr<KxDefaultQMol> SmartsQuery(const std::string& smarts) {
  auto query = std::make_unique<KxDefaultQMol>();
  EXPECT_TRUE(KxParseSmarts(*query, smarts.c_str(), 3)) << smarts;
  return query;
}

// The query is taken non-const because PrepareQuery rewrites its expressions; the check therefore
// sees them as parsed. Pass false for check only with a query that CheckQuery is known to refuse.
std::set<std::string> QueryBits(KxQMolBase& query, bool check = true) {
  if (check) { EXPECT_TRUE(Creator().CheckQuery(query, nullptr)); }
  Creator().PrepareQuery(query);
  KxSubSearchScreen screen;
  EXPECT_TRUE(Creator().SetQueryScreen(screen, query));
  ExpectClearNeverSetBits(screen);
  return BitNames(screen);
}

// Each case: a molecule, names its screen must hold, names it must not.
struct BitCase {
  const char* smiles;
  // A name in neither list is not checked, so a case need not describe the whole screen.
  std::vector<const char*> set;
  std::vector<const char*> clear;
};

// Many cases sit on either side of a threshold. Biphenylene has 12 ring atoms, which reaches "min
// 12" but not "min 14", and four atoms with three ring bonds, which reach (1X) and (3X) but not
// (5X). Likewise ClCBr has two halogens, so (1X) and (2X) are on and (3X) is off.
TEST(MoleculeScreenBits, FeaturesByName) {
  const BitCase cases[] = {
      {"CCCCCCCC", {"carbon fragment 8", "saturated carbon fragment 8"}, {"carbon fragment 10", "bridge head atom"}},
      {"O", {}, {"carbon fragment 8", "saturated carbon fragment 4", "5-membered ring *1~*~*~*~*~1 (1X)"}},
      // Biphenylene: one ring system of 12 atoms, four of them with three ring bonds.
      {"c1ccc2c(c1)-c1ccccc1-2",
       {"min 10 atoms ring system", "min 12 atoms ring system", "fused ring atoms (1X)", "fused ring atoms (3X)",
        "4-membered ring "},
       {"min 14 atoms ring system", "fused ring atoms (5X)", "bridge head atom"}},
      {"C1CC1", {"3-membered ring ", "tertiary uncommon", "tertiary rare", "quaternary uncommon", "quaternary rare",
                 "'propane' uncommon", "'propane' rare"},
       {"3-membered ring min 1 hetero"}},
      {"C1CO1", {"3-membered ring ", "3-membered ring min 1 hetero"}, {}},
      {"c1ccccc1",
       {"6-membered ring *1~*~*~*~*~*~1 (1X)", "6-membered ring C1~C~C~C~C~C~1", "6-membered aromatic ring a1:a:a:a:a:a:1 (1X)",
        "6-membered aromatic ring c1:c:c:c:c:c:1 (1X)"},
       {"6-membered ring uncommon", "6-membered aromatic ring uncommon", "6-membered saturated ring (1X)",
        "6-membered ring *1~*~*~*~*~*~1 (2X)", "carbon ring fragment 8",
        "6-membered orto *1~*~*(~*)~*(~*)~*~*~1 (1X)"}},
      {"C1COCCO1", {"6-membered saturated ring uncommon", "6-membered ring min 2 hetero (1X)"},
       {"6-membered saturated ring rare", "6-membered ring rare"}},
      {"Cc1ccccc1C",
       {"6-membered orto *1~*~*(~*)~*(~*)~*~*~1 (1X)", "6-membered orto *1~*~*(~C)~*(~C)~*~*~1"},
       {"6-membered orto uncommon", "6-membered orto rate"}},
      {"Fc1ccccc1F", {"6-membered orto uncommon", "6-membered orto rate"}, {}},
      {"CC(C)C", {"'propane' C~C~C"}, {"tertiary uncommon", "tertiary rare"}},
      {"CC(N)=O", {"NO pattern N-C=O", "NO pattern C(-C)(=O)-N"}, {"NO pattern N-C-O", "NO pattern C(-N)(-N)=O"}},
      {"NC(N)=O", {"NO pattern C(-N)(-N)=O", "NO pattern N-C=O"}, {}},
      {"C1CCCCCC1", {"7-membered ring"}, {"8-membered ring", "10-12-membered ring"}},
      {"C1CCCCCCCCCCC1", {"10-12-membered ring"}, {"7-membered ring", "13-15-membered ring"}},
      {"CC#N", {"triple (1X)", "aliphatic N~*"}, {"triple (2X)"}},
      {"C[N+](C)(C)C.[O-]C", {"charge (+)", "charge (-)", "[N+]", "[O-]"}, {"halide (1X)"}},
      {"ClCBr", {"halide (1X)", "halide (2X)", "Cl", "Br"}, {"halide (3X)", "F ", "I "}},
      {"C[Si](C)(C)C", {"Si", "![H,B,C,N,O,F,P,S,Cl,Br,I] (1X)"}, {"B "}},
      {"c1cc[nH]c1", {"5-membered ring *1~*~*~*~*~1 (1X)", "5-membered ring min 1 hetero (1X)", "5-membered ring min 1 N",
                      "5-membered aromatic ring n1:c:c:c:c:1"},
       {"5-membered ring uncommon", "5-membered ring min 1 O"}},
  };
  for (const BitCase& c : cases) {
    const std::set<std::string> names = MoleculeBits(c.smiles);
    for (const char* n : c.set) EXPECT_TRUE(names.count(n)) << c.smiles << ": " << n;
    for (const char* n : c.clear) EXPECT_FALSE(names.count(n)) << c.smiles << ": " << n;
  }
}

TEST(MoleculeScreenBits, QueriesSetNoResidualOfThreeRingsOrBridges) {
  // Bonds are written out so that each has a fixed order, which the check inside QueryBits demands
  // of non-aromatic bonds. The cyclopropane molecule above does set these six residual bits; a
  // query setting them as well could wrongly exclude molecules it matches.
  auto query = SmartsQuery("C1-C-C-1");
  const std::set<std::string> names = QueryBits(*query);
  EXPECT_TRUE(names.count("3-membered ring "));
  for (const char* n : {"tertiary uncommon", "tertiary rare", "quaternary uncommon", "quaternary rare",
                        "'propane' uncommon", "'propane' rare"})
    EXPECT_FALSE(names.count(n)) << n;
  // Norbornane is bridged: the molecule gets every substitution residual, the query none.
  const std::set<std::string> molecule = MoleculeBits("C1CC2CCC1C2");
  auto bridged = SmartsQuery("C1-C-C2-C-C-C-1-C-2");
  const std::set<std::string> fromQuery = QueryBits(*bridged);
  for (const char* n : {"5-membered orto uncommon", "6-membered para rate", "6-membered meta rare"}) {
    EXPECT_TRUE(molecule.count(n)) << n;
    EXPECT_FALSE(fromQuery.count(n)) << n;
  }
}

// A query claims only what it fixes: without aromaticity terms a ring pattern that tests
// aromaticity cannot be claimed, while the element ring still is.
TEST(MoleculeScreenBits, QueryPatternsOnFixedFieldsOnly) {
  auto elementsOnly = Query("C1CCCCC1", 0x200, 0x00100000);
  const std::set<std::string> open = QueryBits(*elementsOnly);
  EXPECT_FALSE(open.count("6-membered saturated ring *1-*-*-*-*-*-1 (1X)"));
  EXPECT_FALSE(open.count("6-membered aliphatic A1=A-A-A-A-A-1"));
  // An uppercase C in SMARTS means an aliphatic carbon, so this query does fix aromaticity and may
  // claim the saturated ring pattern that the previous one could not.
  auto aliphatic = SmartsQuery("C1-C-C-C-C-C-1");
  const std::set<std::string> fixed = QueryBits(*aliphatic);
  EXPECT_TRUE(fixed.count("6-membered saturated ring *1-*-*-*-*-*-1 (1X)"));
  EXPECT_TRUE(fixed.count("6-membered ring C1~C~C~C~C~C~1"));
  // Every query bit is a bit of the molecule the query was drawn from.
  const std::set<std::string> molecule = MoleculeBits("C1CCCCC1");
  // Screening depends on this subset rule: one query bit missing from the molecule would discard a
  // molecule that really matches.
  for (const std::set<std::string>* q : {&open, &fixed})
    for (const std::string& n : *q) EXPECT_TRUE(molecule.count(n)) << n;
}

// The halogen setters run only after the halide count: a query whose first atom is a recursive
// SMARTS counts halides in that pattern alone. (The check refuses such queries, as a recursive
// atom fixes no element; the screen operation is still defined for them.)
TEST(MoleculeScreenBits, HalogenSettersBehindTheHalideCount) {
  // Although the query contains a chlorine, both the halide count bit and the Cl bit must stay
  // off. The second query replaces the recursive atom with plain C-O, and both bits appear.
  auto gated = SmartsQuery("Cl.[$(CO)]");
  const std::set<std::string> names = QueryBits(*gated, false);
  EXPECT_FALSE(names.count("halide (1X)"));
  EXPECT_FALSE(names.count("Cl"));
  auto open = SmartsQuery("Cl.C-O");
  const std::set<std::string> opened = QueryBits(*open);
  EXPECT_TRUE(opened.count("halide (1X)"));
  EXPECT_TRUE(opened.count("Cl"));
}

TEST(MoleculeScreenBits, ScreenTakesTypeAndRepeats) {
  auto mol = Smiles("CC(=O)Nc1ccc(O)cc1");
  Creator().PrepareMolecule(*mol);
  KxSubSearchScreen screen;
  // Index 800 lies beyond the 768 bits of this type, so the screen starts out with foreign
  // content. Filling must replace it, not add to it, for the final size to be 768.
  screen.SetBit(800, 1, 1);
  Creator().SetMoleculeScreen(screen, *mol);
  // Compares pointers: the screen must refer to the creator's own type object, not to an equal
  // copy.
  EXPECT_EQ(screen.GetScreenType(), Creator().GetScreenType());
  std::string first, second;
  screen.ToText(first);
  // Fills the same screen again without clearing it; equal text shows that nothing from the first
  // pass carries over.
  Creator().SetMoleculeScreen(screen, *mol);
  screen.ToText(second);
  EXPECT_EQ(second, first);
  EXPECT_EQ(screen.GetSize(), 768u);
}

// The refusals put the screen name first and the caller in quotes, while the one for an empty
// query puts the caller first and the screen name in quotes. Both orders are part of the expected
// text.
TEST(MoleculeScreenCheckQuery, FiveRefusalsWithTheirArgumentOrders) {
  const struct {
    const char* smarts;
    const char* message;
  } cases[] = {
      {"[#1]-C", "can not be generated for a query with explicit hydrogen!"},
      {"C-[#7,#8]", "can not be generated for a query with undefined atomic number!"},
      {"*-C", "can not be generated for a query with undefined atomic number!"},
      {"C!@C", "can not be generated for a query with undefined bond order!"},
      {"[CD3]", "can not be generated for a query!"},
  };
  for (const auto& c : cases) {
    auto query = SmartsQuery(c.smarts);
    EXPECT_EQ(CountWarnings(std::string("Molecule SubSearch Screen : 'caller' ") + c.message,
                            [&] { EXPECT_FALSE(Creator().CheckQuery(*query, "caller")); }),
              1u)
        << c.smarts;
    // CheckQuery takes the query as const, so the same object can be tried again; without a caller
    // it must still be refused, only silently.
    EXPECT_EQ(CountWarnings("Molecule SubSearch Screen", [&] { EXPECT_FALSE(Creator().CheckQuery(*query, nullptr)); }),
              0u);
  }
  KxDefaultQMol empty;
  EXPECT_EQ(CountWarnings("caller : 'Molecule SubSearch Screen' invalid query molecule!",
                          [&] { EXPECT_FALSE(Creator().CheckQuery(empty, "caller")); }),
            1u);
  // An aromatic bond of no fixed order is accepted.
  auto aromatic = SmartsQuery("c1:c:c:c:c:c:1");
  EXPECT_TRUE(Creator().CheckQuery(*aromatic, "caller"));
}

}  // namespace
}  // namespace KxChemTest

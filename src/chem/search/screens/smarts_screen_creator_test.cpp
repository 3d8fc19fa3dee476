// The SMARTS screen creator: its bit layout (names in registration order, the telling rows of
// the bit order, the slot table), the query check's kinds and warnings, how PrepareQuery reads
// the trees, and the screens of molecules and queries step by step.
#include "chem/search/screens/smarts_screen_creator.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "chem/model/default_mol.h"
#include "chem/notation/smarts/smarts_parser.h"
#include "chem/search/screen.h"
#include "chem/search/screen_bit_registry.h"
#include "chem/search/screen_test_util.h"
#include "chem/search/screen_type.h"
#include "chem/search/screens/smarts_screen_tables.h"
#include "chem/search/search_test_util.h"
#include "system/iter_handle.h"

namespace smarts_screen_creator_test {

using namespace KxChem;
using KxChemTest::CountWarnings;

// The creator is built on the first call and then shared by the tests through a const reference.
// This works because its operations only read it: parsing the patterns happens once, and no test
// can change what the next one sees.
const KxSMARTSSubSearchScreenCreator& Creator() {
  static const KxSMARTSSubSearchScreenCreator creator;
  return creator;
}

// A parse failure is recorded with the SMARTS text but does not stop the test, because EXPECT_TRUE
// is non-fatal; the query is returned all the same and the caller owns it.
std::unique_ptr<KxDefaultQMol> Smarts(const char* text) {
  auto query = std::make_unique<KxDefaultQMol>();
  EXPECT_TRUE(KxParseSmarts(*query, text, 3)) << text;
  return query;
}

// Pins the row-to-bit table itself. Stored screens depend on this layout, so a changed row would
// make old screens disagree with new ones even if every feature were still computed correctly.
TEST(SMARTSScreenCreator, TypeAndBitOrder) {
  const KxSubSearchScreenType* type = Creator().GetScreenType();
  EXPECT_EQ(type->GetTypeID(), 3);
  EXPECT_EQ(type->GetBitCount(), 896u);
  EXPECT_EQ(type->GetName(), "SMARTS SubSearch Screen");
  EXPECT_EQ(type->GetVersion(), 144);
  // Duplicates collapse in the set, so a size of 896 means no two rows share a bit. With 895 as
  // the largest value and no negative entry, the rows are then a permutation of 0 to 895.
  const std::set<int32_t> bits(kSMARTSScreenBitOrder, kSMARTSScreenBitOrder + kSMARTSScreenBitCount);
  EXPECT_EQ(bits.size(), 896u);
  EXPECT_EQ(*bits.rbegin(), 895);
  // Keys are rows, which is the order of registration, and values are the bits they receive. Row 0
  // goes to bit 441, for example, so a row number must not be used as a bit number.
  const std::map<size_t, int32_t> rows = {{0, 441}, {1, 19}, {46, 773}, {47, 834},
                                          {68, 814}, {829, 703}, {875, 823}};
  for (const auto& [row, bit] : rows) EXPECT_EQ(kSMARTSScreenBitOrder[row], bit) << row;
  // The rows no name reaches hold the bits that stay clear.
  std::vector<int32_t> never;
  // The 21 numbers from 873 to 893 without 885 leave 20, as many as the rows 876 to 895. The
  // vectors are compared element by element, so those rows must also list the bits in ascending
  // order.
  for (int32_t b = 873; b <= 893; ++b)
    if (b != 885) never.push_back(b);
  EXPECT_EQ(std::vector<int32_t>(kSMARTSScreenBitOrder + 876, kSMARTSScreenBitOrder + 896), never);
}

TEST(SMARTSScreenCreator, RegistersTheFeatureNamesInOrder) {
  const std::vector<std::string> names = Creator().GetBitRegistry().GetNames();
  // Fatal on purpose: the loop below indexes names up to 875, which would run past the end of a
  // shorter list.
  ASSERT_EQ(names.size(), 876u);
  // Names must be unique because other tests look a bit up by its name and compare screens as sets
  // of names; two features with one name could not be told apart there.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 876u);
  const std::map<size_t, std::string> expected = {
      {0, "carbon fragment 8"},
      {1, "carbon fragment 10"},
      {24, "4 min neighbors (radius 1) (1X)"},
      {46, "bridge head atom"},
      {47, "fused ring *1~*~*~*2~*~1~*~*~*~2"},
      {51, "fused ring *1~*~*~*2~*~1~*~*~*~*~2 (2X)"},
      {54, "ring framework *1~*~*~*~*~1~*2~*~*~*~*~2"},
      {68, "3-membered ring"},
      {153, "25-30-membered ring"},
      {154, "5-membered orto *1~*~*(~*)~*(~*)~*~1 (1X)"},
      {157, "5-membered orto *1~*~*(~C)~*(~C)~*~1"},
      {160, "5-membered orto uncommon"},
      {161, "5-membered orto rate"},
      {162, "5-membered orto atom *~1*~*~N~*~1~C"},
      // The para pairs take a colon, the para count pattern does not.
      {217, "6-membered para *1~*(~*)~*~*~*(~*)~*~1 (1X)"},
      {221, "6-membered para: *1~*(~C)~*~*~*(~C)~*~1"},
      {234, "ring exo *1~*~*~*~*~1-C (1X)"},
      {268, "ring exo [!r0](~[!r0])(~[!r0])~[F,Cl,Br,I] (1X)"},
      {315, "triple (1X)"},
      {320, "aliphatic N~*"},
      {523, "N-C-C"},
      {652, "S pattern S~C~S"},
      {828, "'propane' uncommon"},
      {829, "'propane' rare"},
      {830, "'butane' [$(C~C~N~C),$(C~C~C~N)]"},
      {832, "'butane' N~C~C~O"},
      {875, "'butane' [$(C~C~P~C),$(C~C~C~P),$(C~O~P~S)]"},
  };
  for (const auto& [row, name] : expected) EXPECT_EQ(names[row], name) << row;
  // From here on only the presence of a name matters, not its row. The match is exact, so doubled
  // and trailing blanks count: "nitrogen  (4X)" has two blanks before the bracket and "I " ends in
  // one.
  const std::set<std::string> all(names.begin(), names.end());
  // Setter names: no suffix for the single threshold 1, and the stored blanks.
  for (const char* name : {"aliphatic double (3X)", "chain N~!@*", "bond C= (3X)", "bond -N-  (2X)",
                           "charge (+)", "[O-]", "carbon [CH3]", "nitrogen  (4X)", "nitrogen [NX3] (2X)",
                           "oxygen [OD2]", "sulphate  (3X)", "sulphate  aromatic", "sulphate  min val 6",
                           "phosphate [PX4]", "I ", "F  (2X)", "metal and ![Na,Mg,Zn,Fe]", "[N,O] ~ [N,O]  (2X)",
                           "[O,S] - exo", "[N,O,S] - exo (2X)", "[N,O,S]  (4X)"})
    EXPECT_EQ(all.count(name), 1u) << name;
  // Near misses that must not exist. A setter with the single threshold 1 has no suffix, so "[O,S]
  // - exo (1X)" is absent, while the triple bond feature is registered with its suffix as "triple
  // (1X)" and therefore not as plain "triple".
  for (const char* name : {"[O,S] - exo (1X)", "triple", "nitrogen  (5X)"}) EXPECT_EQ(all.count(name), 0u) << name;
}

TEST(SMARTSScreenCreator, SlotTableHoldsTheFixedFeatures) {
  const KxScreenBitRegistry& registry = Creator().GetBitRegistry();
  // Slots number only the fixed features, so they drift away from the rows: slot 46 still matches
  // row 46 with bit 773, but the last slot, 182, holds bit 703, which belongs to row 829.
  EXPECT_EQ(Creator().SlotBit(0), 441);
  EXPECT_EQ(Creator().SlotBit(182), 703);
  EXPECT_EQ(Creator().SlotBit(46), 773);
  // Ties slots to names through the registry. The filling steps address a feature by slot number
  // alone, so a slot shifted by one would set a neighbouring feature's bit, for example "rare"
  // instead of "uncommon" at slots 139 and 140.
  const std::map<unsigned, std::string> names = {
      {85, "5-membered S~C~C~C~C"},   {133, "5-membered orto uncommon"}, {139, "6-membered meta uncommon"},
      {140, "6-membered meta rare"},  {142, "6-membered para rate"},     {170, "S pattern  C(-C)(-C)-S"},
      {182, "'propane' rare"},
  };
  for (const auto& [slot, name] : names) EXPECT_EQ(Creator().SlotBit(slot), registry.FindBit(name)) << slot;
  // Two slots with the same bit would merge here and make the set smaller than the slot count.
  std::set<int> slots;
  for (unsigned s = 0; s < kSMARTSScreenSlotCount; ++s) slots.insert(Creator().SlotBit(s));
  EXPECT_EQ(slots.size(), kSMARTSScreenSlotCount);
}

// The layout must come from the constructor alone. Anything carried over from building the shared
// instance would show up as a different name order or slot here.
TEST(SMARTSScreenCreator, SecondCreatorHasTheSameBits) {
  const KxSMARTSSubSearchScreenCreator second;
  EXPECT_EQ(second.GetBitRegistry().GetNames(), Creator().GetBitRegistry().GetNames());
  for (unsigned s = 0; s < kSMARTSScreenSlotCount; ++s) EXPECT_EQ(second.SlotBit(s), Creator().SlotBit(s)) << s;
}

TEST(SMARTSScreenCreator, CheckQueryAcceptsTheKindsItCanBound) {
  struct Case {
    const char* smarts;
    bool accepted;
  };
  // The refused cases differ from accepted ones by a single primitive: the total hydrogen count in
  // [C,N;H1;+0] can be bounded, the implicit count in [#6;h1] cannot. Open elements, as in [*]~*,
  // are no reason to refuse.
  const Case cases[] = {
      {"c1ccccc1", true},          {"[#6]-[#7]", true},       {"[#6][#7]", true},        {"[#6;r6]", true},
      {"[$([#6]=[#8])]", true},    {"[#6;v4;X3]", true},      {"[C,N;H1;+0]", true},     {"[!#6;R2]@[#8]", true},
      {"[*]~*", true},             {"[13#6]", false},         {"[#6;h1]", false},        {"[#6;^2]", false},
  };
  for (const Case& c : cases) {
    auto query = Smarts(c.smarts);
    EXPECT_EQ(Creator().CheckQuery(*query, nullptr), c.accepted) << c.smarts;
  }
}

TEST(SMARTSScreenCreator, CheckQueryWarnsWithItsArgumentOrders) {
  KxDefaultQMol empty;
  auto hydrogen = Smarts("[#1]-[#6]");
  auto isotope = Smarts("[13#6]");
  // The label comes first in two of the messages and the type name first in the third, so the
  // texts cannot share one format. A query without atoms is refused as invalid.
  const struct {
    const KxQMolBase* query;
    const char* warning;
  } cases[] = {
      {&empty, "check : 'SMARTS SubSearch Screen' invalid query molecule!"},
      {hydrogen.get(), "check : 'SMARTS SubSearch Screen' can not be generated for a query with explicit hydrogen!"},
      {isotope.get(), "SMARTS SubSearch Screen : 'check' can not be generated for a query!"},
  };
  for (const auto& c : cases) {
    // Each query is checked twice: with a label the expected warning must appear exactly once,
    // with a null label the refusal stays the same but nothing is reported. The type name occurs
    // in all three texts, so one search string serves the silent run.
    EXPECT_EQ(CountWarnings(c.warning, [&] { EXPECT_FALSE(Creator().CheckQuery(*c.query, "check")); }), 1u)
        << c.warning;
    EXPECT_EQ(CountWarnings("SMARTS SubSearch Screen", [&] { EXPECT_FALSE(Creator().CheckQuery(*c.query, nullptr)); }),
              0u);
  }
}

TEST(SMARTSScreenCreator, PrepareQueryFixesOnlyWhatTheTreesFix) {
  // Atoms 0, 1 and 3 have one element each and bonds 0 and 1 one order each. Atom 2 and bond 2 are
  // open, so the checks below leave them out.
  auto query = Smarts("[#7]=[#6]-[C,N]~[#8]");
  EXPECT_TRUE(Creator().PrepareQuery(*query));
  std::vector<unsigned> elements, orders;
  for (KxSystem::KxIter<KxQAtomBase> a(query->GetQAtoms()); a; ++a) elements.push_back(a->GetAtomicNum());
  for (KxSystem::KxIter<KxQBondBase> b(query->GetQBonds()); b; ++b) orders.push_back(b->GetOrder());
  EXPECT_EQ(elements[0], 7u);
  EXPECT_EQ(elements[1], 6u);
  EXPECT_EQ(elements[3], 8u);
  EXPECT_EQ(orders[0], 2u);
  EXPECT_EQ(orders[1], 1u);
  // [C,N] and ~ fix nothing: they keep what the parser gave them.
  auto open = Smarts("[C,N]~[#8]");
  // Read before preparation and compared afterwards, so the test does not depend on which number
  // the parser gives an open atom.
  const unsigned parsed = open->GetAtom(KxHasIdx<KxAtomBase>(0))->GetAtomicNum();
  Creator().PrepareQuery(*open);
  EXPECT_EQ(open->GetAtom(KxHasIdx<KxAtomBase>(0))->GetAtomicNum(), parsed);
}

// Built once from the bit order and the registered names, so that the tests below can state
// expectations as feature names instead of bit numbers.
const std::map<int, std::string>& NamesByBit() {
  static const std::map<int, std::string> byBit = KxChemTest::FeatureNamesByBit(Creator(), kSMARTSScreenBitOrder);
  return byBit;
}

std::set<std::string> OnNames(const KxSubSearchScreen& screen) {
  return KxChemTest::OnFeatureNames(screen, NamesByBit());
}

std::set<std::string> MoleculeNames(const std::string& smiles) {
  return KxChemTest::MoleculeFeatureNames(Creator(), NamesByBit(), smiles);
}

// Keeps the order a caller needs: check, prepare, then screen. Without PrepareQuery the atomic
// numbers, bond orders and rings that the features read would not be set.
std::set<std::string> QueryNames(const char* smarts) {
  auto query = Smarts(smarts);
  EXPECT_TRUE(Creator().CheckQuery(*query, nullptr)) << smarts;
  Creator().PrepareQuery(*query);
  KxSubSearchScreen screen;
  EXPECT_TRUE(Creator().SetQueryScreen(screen, *query));
  return OnNames(screen);
}

TEST(SMARTSScreenCreator, MoleculeFeaturesByName) {
  struct Case {
    const char* smiles;
    std::vector<const char*> set;
    std::vector<const char*> clear;
  };
  // The lists are samples, so a feature in neither is not tested. Counts can be traced by hand:
  // ClCC(Br)CI has three halogens but one chlorine, giving "halide (3X)" and "Cl (1X)" without "Cl
  // (2X)". In the fused bicycle both smallest rings have six atoms, and its ten-atom outline is
  // the only cycle that fits "10-12-membered ring".
  const Case cases[] = {
      // No ring: the ring-system, fused-ring and seven- to nine-membered features stay clear.
      {"CCCCCCCCN",
       {"carbon fragment 8", "saturated fragment 8", "nitrogen  (1X)", "nitrogen aliphatic (1X)", "nitrogen [NH2]",
        "'propane' C~C~C", "'butane' [$(C~C~N~C),$(C~C~C~N)]", "chain single"},
       {"min 10 atoms ring system", "fused ring atoms (1X)", "bridge head atom", "7-membered ring",
        "fused ring *1~*~*~*2~*~1~*~*~*~2", "nitrogen ring (1X)", "oxygen (1X)", "unregistered"}},
      {"c1ccc2ccccc2c1",
       {"min 10 atoms ring system", "fused ring atoms (1X)", "6-membered ring (2X)", "6-membered aromatic ring (2X)",
        "fused ring *1~*~*~*~*2~*~1~*~*~*~*~2 (1X)", "10-12-membered ring", "6-membered C~C~C~C~C~C"},
       {"6-membered uncommon", "nitrogen  (1X)", "bridge head atom"}},
      {"C1CCNCCC1",
       {"7-membered ring", "7-membered ring min 1 hetero", "7-membered saturated ring", "nitrogen ring (1X)"},
       {"7-membered aromatic ring", "7-membered ring min 2 hetero", "8-membered ring"}},
      {"C1CC1", {"3-membered ring", "3-membered C~C~C", "'propane' uncommon", "'propane' rare"},
       {"3-membered uncommon"}},
      // N, O and S in one 5-ring: no common ring explains it.
      {"C1NOSC1", {"5-membered ring (1X)", "5-membered ring min 3 hetero", "5-membered uncommon"},
       {"5-membered aromatic ring"}},
      {"Cc1ccccc1C", {"6-membered orto *1~*~*(~*)~*(~*)~*~*~1 (1X)", "6-membered orto *1~*~*(~C)~*(~C)~*~*~1"},
       {"6-membered orto uncommon", "6-membered orto rate"}},
      {"Fc1ccccc1F", {"6-membered orto uncommon", "6-membered orto rate"}, {}},
      {"CS(=O)(=O)O",
       {"sulphate  (1X)", "sulphate  min val 6", "sulphate  [SX4]", "OS pattern S(~O)(~O)~O", "oxygen [OH1] (1X)"},
       {"sulphate  aromatic", "sulphate  ring"}},
      {"C[N+](C)(C)C.[O-]C", {"any charge (2X)", "charge (+)", "[N+]", "[O-]", "nitrogen [NX4]"}, {"nitrogen [NH1]"}},
      {"ClCC(Br)CI", {"halide (3X)", "Cl (1X)", "Br (1X)", "I "}, {"F  (1X)", "Cl (2X)"}},
  };
  for (const Case& c : cases) {
    const std::set<std::string> on = MoleculeNames(c.smiles);
    for (const char* name : c.set) EXPECT_EQ(on.count(name), 1u) << c.smiles << ": " << name;
    for (const char* name : c.clear) EXPECT_EQ(on.count(name), 0u) << c.smiles << ": " << name;
  }
}

TEST(SMARTSScreenCreator, ASecondScreeningLeavesOnlyItsOwnBits) {
  auto first = KxChemTest::Smiles("c1ccncc1CCCCl");
  auto second = KxChemTest::Smiles("CCO");
  Creator().PrepareMolecule(*first);
  Creator().PrepareMolecule(*second);
  // The first molecule has a ring, a nitrogen and a chlorine that CCO lacks, so bits left over in
  // the reused screen would differ from the fresh one. They vanish because setting a screen clears
  // it before filling.
  KxSubSearchScreen reused, fresh;
  Creator().SetMoleculeScreen(reused, *first);
  Creator().SetMoleculeScreen(reused, *second);
  Creator().SetMoleculeScreen(fresh, *second);
  EXPECT_EQ(KxChemTest::OnBits(reused), KxChemTest::OnBits(fresh));
}

TEST(SMARTSScreenCreator, NitrogenFollowersRunBehindTheirGate) {
  // One nitrogen makes the gate's count 1, so the followers run and add the detailed bits such as
  // [NH2]; the threshold of two stays unmet. CCO gives a count of 0 and the followers are skipped.
  const std::set<std::string> amine = MoleculeNames("CN");
  for (const char* name : {"nitrogen  (1X)", "nitrogen aliphatic (1X)", "nitrogen [NH2]", "nitrogen [ND1]"})
    EXPECT_EQ(amine.count(name), 1u) << name;
  EXPECT_EQ(amine.count("nitrogen  (2X)"), 0u);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  for (const std::string& name : MoleculeNames("CCO")) EXPECT_NE(name.rfind("nitrogen", 0), 0u) << name;
}

TEST(SMARTSScreenCreator, QueryFeaturesByName) {
  struct Case {
    const char* smarts;
    std::vector<const char*> set;
    std::vector<const char*> clear;
  };
  // A query bit is a demand on every match, so it may be set only when the query fixes it. With *
  // in place of the nitrogen, a ring with carbon there would match too, hence neither the nitrogen
  // bit nor the uncommon ring bit may be set, although the ring size still is.
  const Case cases[] = {
      {"[#7]1~[#6]~[#8]~[#16]~[#6]~1", {"5-membered ring (1X)", "5-membered uncommon", "nitrogen  (1X)"}, {}},
      // An open element leaves every uncommon ring feature clear.
      {"*1~[#6]~[#8]~[#16]~[#6]~1", {"5-membered ring (1X)"}, {"5-membered uncommon", "nitrogen  (1X)"}},
      // A three-membered ring gives a query neither propane residual.
      {"C1CC1", {"3-membered ring", "'propane' C~C~C"}, {"'propane' uncommon", "'propane' rare"}},
      // Open elements and recursive atoms fix nothing that a pattern needs.
      {"[$(C=O)]~[C,N]", {}, {"'propane' C~C~O", "oxygen (1X)", "carbon [CH0]"}},
      {"[#6]-[#7;H2]", {"nitrogen  (1X)", "nitrogen [NH2]"}, {"nitrogen  (2X)"}},
  };
  for (const Case& c : cases) {
    const std::set<std::string> on = QueryNames(c.smarts);
    for (const char* name : c.set) EXPECT_EQ(on.count(name), 1u) << c.smarts << ": " << name;
    for (const char* name : c.clear) EXPECT_EQ(on.count(name), 0u) << c.smarts << ": " << name;
  }
}

// Queries CheckQuery refuses may still reach SetQueryScreen: an atom without expression fixes
// nothing and is never read.
TEST(SMARTSScreenCreator, RefusedQueriesScreenSafely) {
  // Built by hand because parsed atoms would carry expressions; these two atoms and their bond
  // have none.
  KxDefaultQMol query;
  query.NewAtom(0u);
  query.NewAtom(0u);
  query.NewBond(query.GetAtom(KxHasIdx<KxAtomBase>(0)), query.GetAtom(KxHasIdx<KxAtomBase>(1)), 1);
  EXPECT_FALSE(Creator().CheckQuery(query, nullptr));
  Creator().PrepareQuery(query);
  KxSubSearchScreen screen;
  EXPECT_TRUE(Creator().SetQueryScreen(screen, query));
  // No bit at all is the harmless outcome: a query screen without bits demands nothing, so it
  // rules out no molecule.
  EXPECT_EQ(OnNames(screen), std::set<std::string>{});
}

}  // namespace smarts_screen_creator_test

// The MDL screen creator's layout: every feature name in registration order with its bit, the
// group features' bits, the pattern lists and their names, and the query check's refusals.
#include "chem/search/screens/mdl_screen_creator.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "chem/notation/smarts/smarts_parser.h"
#include "chem/search/screen.h"
#include "chem/search/screen_bit_registry.h"
#include "chem/search/screen_type.h"
#include "chem/search/screens/mdl_screen_tables.h"
#include "chem/search/screen_test_util.h"
#include "chem/search/search_test_util.h"

namespace KxChem {
namespace {

using KxChemTest::CountWarnings;

// Shared by the tests because construction registers 893 names and parses every pattern. Callers
// get a const reference, so one test does not alter the layout another one sees.
const KxMDLSubSearchScreenCreator& Creator() {
  static const KxMDLSubSearchScreenCreator creator;
  return creator;
}

// The registered names by bit.
std::map<int, std::string> NamesByBit() { return KxChemTest::FeatureNamesByBit(Creator(), kMDLScreenBitOrder); }

TEST(MDLScreenCreator, TypeRecord) {
  const KxSubSearchScreenType* type = Creator().GetScreenType();
  EXPECT_EQ(type->GetTypeID(), 2);
  EXPECT_EQ(type->GetBitCount(), 896u);
  EXPECT_EQ(type->GetName(), "MDL SubSearch Screen");
  // The constructor passes the text "0.9.0"; 144 is hexadecimal 0x090, which is the three digits
  // in four bits each.
  EXPECT_EQ(type->GetVersion(), 144);
}

// 896 distinct values with 0 as the smallest and 895 as the largest can only be each bit exactly
// once. That alone would also hold for a reshuffled table, so the first ten and the last three
// entries are pinned by value.
TEST(MDLScreenCreator, BitOrderIsAFixedPermutation) {
  std::set<int32_t> bits(kMDLScreenBitOrder, kMDLScreenBitOrder + kMDLScreenBitCount);
  EXPECT_EQ(bits.size(), 896u);
  EXPECT_EQ(*bits.begin(), 0);
  EXPECT_EQ(*bits.rbegin(), 895);
  EXPECT_EQ(std::vector<int32_t>(kMDLScreenBitOrder, kMDLScreenBitOrder + 10),
            (std::vector<int32_t>{289, 28, 221, 378, 513, 352, 100, 397, 694, 827}));
  // Positions 893 to 895 have no name, which is why bits 889, 888 and 890 stay clear in screens of
  // this type.
  EXPECT_EQ(std::vector<int32_t>(kMDLScreenBitOrder + 893, kMDLScreenBitOrder + 896),
            (std::vector<int32_t>{889, 888, 890}));
}

TEST(MDLScreenCreator, RegistersTheFeatureNamesInOrder) {
  const std::vector<std::string> names = Creator().GetBitRegistry().GetNames();
  // The total is made up of 413 group features, 423 patterns with a bit, two names for each of the
  // two multi patterns and 53 setter names at positions 393 to 445.
  ASSERT_EQ(names.size(), 893u);
  // Many samples sit where one block of the constructor ends and the next begins, so one added or
  // lost name shifts the samples behind it and shows where the layout broke. For example, 27 ring
  // substituents from 226 end at 252, which puts "C- exo (1X)" at 253; 140 group features later
  // "halide (1X)" stands at 393.
  const std::map<size_t, std::string> expected = {
      {0, "carbon fragment 8"},
      {5, "saturated carbon fragment 4"},
      {12, "carbon ring fragment 6"},
      {24, "4 min neighbors (radius 1) (1X)"},
      {39, "9 min neighbors (radius 2) (2X)"},
      {43, "fused ring atoms (1X)"},
      {46, "bridge head atom"},
      {47, "fused ring *1~*~*~*2~*~1~*~*~*~2"},
      {50, "fused ring *1~*~*~*2~*~1~*~*~*~*~2 (1X)"},
      {53, "fused ring *1~*~*~*~*2~*~1~*~*~*~*~2 (2X)"},
      {54, "ring framework *1~*~*~*~*~1~*2~*~*~*~*~2"},
      {68, "3-membered ring"},
      {226, "ring pattern: [R](~[R])(~[R])~[*]~N"},
      {250, "ring pattern: [R](~[R])(~[R])~N(~[*])~[*]"},
      {253, "C- exo (1X)"},
      {393, "halide (1X)"},
      {400, "F  (1X)"},
      {402, "I "},
      {403, "B "},
      {405, "![H,B,C,N,O,F,P,S,Cl,Br,I] (1X)"},
      {412, "metal and ![Na,Mg,Zn,Fe]"},
      {413, "[N,O]  (1X)"},
      {415, "[N,O] min val 2 (1X)"},
      {417, "[N,O] ~ [N,O]  (1X)"},
      {421, "[N,O] - exo"},
      {425, "[O,S]  (3X)"},
      {437, "[N,O,S]  (4X)"},
      {445, "[N,O,S] = exo"},
      {446, "min 2 hetero neighs (radius 1) (1X)"},
      {470, "carbon pattern: C~C(~C)~C"},
      {649, "sulphate pattern: S(~C)~C"},
      {756, "nitrogen - sulphate pattern: N~S"},
      {806, "phosphate - oxygen pattern: O~P"},
      {869, "tertiary pattern: C(~*)(~*)~*~N"},
      {880, "tertiary pattern: N(~*)(~*)~*~*~*~O"},
      {881, "tertiary uncommon"},
      {883, "quertenary_patterns: *(~*)(~*)(~*)~*~N"},
      {888, "quertenary_patterns: *(~*)(~*)(~*)~*~*~*~O"},
      {891, "path uncommon"},
      {892, "path rare"},
  };
  // The fatal size check above keeps these positions within the vector.
  for (const auto& [position, name] : expected) EXPECT_EQ(names[position], name) << "position " << position;
}

// Rebuilds the path from name to position to bit out of the registry and compares it with what
// AddGroupFeatures stored. A range left out of the constructor or a name registered under another
// position would show up here.
TEST(MDLScreenCreator, GroupFeaturesHoldTheirNamesBits) {
  const std::vector<std::string> names = Creator().GetBitRegistry().GetNames();
  std::map<std::string, int> bitOfName;
  for (size_t p = 0; p < names.size(); ++p) bitOfName[names[p]] = kMDLScreenBitOrder[p];
  std::set<int> bits;
  for (int f = 0; f < 413; ++f) {
    // This check is fatal because operator[] on the next line would quietly insert 0 for a name
    // that is absent.
    ASSERT_EQ(bitOfName.count(kMDLScreenGroupFeatureNames[f]), 1u) << f;
    EXPECT_EQ(Creator().FeatureBit(f), bitOfName[kMDLScreenGroupFeatureNames[f]]) << f;
    bits.insert(Creator().FeatureBit(f));
  }
  // Distinct bits for all 413 features mean that no two of them share a name or overwrite each
  // other in a screen.
  EXPECT_EQ(bits.size(), 413u);
  // Entries past the group features keep the zero the constructor gave them, so they are no usable
  // bits.
  for (int f = 413; f < 896; ++f) EXPECT_EQ(Creator().FeatureBit(f), 0) << f;
  // SetPathBits addresses this feature by its number, so the number has to stay tied to this name.
  EXPECT_EQ(NamesByBit().at(Creator().FeatureBit(411)), "path uncommon");
}

// Balances texts against parsed patterns. 521 texts less 17 templates leave 504, and the templates
// expand to 27 + 12 + 6 = 45, which makes 549 single patterns; the loop below must find them as
// 423 with a bit and 126 without.
TEST(MDLScreenCreator, PatternListsAndTheirTexts) {
  const KxMDLScreenPatternTexts& texts = KxGetMDLScreenPatternTexts();
  // The ring substituents come from two template lists but end up in one pattern list, hence 26
  // entries here against 25 from GetPatternLists. The two multi texts are not among them and are
  // checked separately.
  const std::vector<const std::vector<std::string>*> lists = {
      &texts.fusedRing,        &texts.ringFramework,       &texts.threeRing,
      &texts.fourRing,         &texts.fiveRing,            &texts.sixRing,
      &texts.ringSubstituentTemplates, &texts.ringSubstituentTemplates2, &texts.carbon,
      &texts.nitrogen,         &texts.oxygen,              &texts.sulphur,
      &texts.nitrogenOxygen,   &texts.nitrogenSulphur,     &texts.oxygenSulphur,
      &texts.phosphorusOxygen, &texts.nitrogenOxygenSulphur, &texts.halide,
      &texts.threeBranchTemplates, &texts.threeBranchCommon, &texts.threeBranchUncommon,
      &texts.fourBranchTemplates, &texts.fourBranchCommon,  &texts.fourBranchUncommon,
      &texts.pathCommon,       &texts.pathUncommon};
  size_t count = 0, templates = 0;
  for (const auto* list : lists)
    for (const std::string& text : *list) {
      ++count;
      // All placeholder forms, [?], [?1] and [?2], begin this way; a text with two of them still
      // counts as one template.
      if (text.find("[?") != std::string::npos) ++templates;
    }
  EXPECT_EQ(lists.size(), 26u);
  EXPECT_EQ(count, 521u);
  EXPECT_EQ(templates, 17u);
  EXPECT_EQ(texts.fusedRingMulti.size(), 2u);

  const std::map<int, std::string> byBit = NamesByBit();
  size_t withBit = 0, withoutBit = 0, multi = 0;
  for (const KxScreenPatternList* list : Creator().GetPatternLists())
    for (const auto& pattern : *list) {
      // A question mark in a parsed text would be a placeholder that the constructor did not fill.
      EXPECT_EQ(pattern->GetText().find('?'), std::string::npos) << pattern->GetText();
      // The multi patterns are of another type and fail this cast, which separates them from the
      // single ones.
      if (auto* single = dynamic_cast<const KxScreenPattern*>(pattern.get())) {
        // A negative bit marks a pattern from KxScreenAppendPatterns. It has no name to compare,
        // and byBit.at would throw for it.
        if (single->GetBit() < 0) {
          ++withoutBit;
          continue;
        }
        ++withBit;
        const std::string& name = byBit.at(single->GetBit());
        // Only the tail of the name is compared, since the prefix differs from list to list. The
        // text has its element numbers turned into symbols first: [R](~[R])(~[R])~[*]~[#7] is
        // registered as "ring pattern: [R](~[R])(~[R])~[*]~N".
        EXPECT_EQ(name.substr(name.size() - KxScreenElementPrimitiveName(pattern->GetText()).size()),
                  KxScreenElementPrimitiveName(pattern->GetText()));
      } else {
        ++multi;
      }
    }
  EXPECT_EQ(withBit, 423u);
  EXPECT_EQ(withoutBit, 126u);
  EXPECT_EQ(multi, 2u);
}

TEST(MDLScreenCreator, TemplatesAreFilledAtTheirPlaceholders) {
  const auto lists = Creator().GetPatternLists();
  // Eight templates times N, O and S plus three for N alone make 27. Entry 8 is therefore the
  // first with oxygen, 23 the last with sulphur and 24 the first of the second template set.
  const KxScreenPatternList& substituents = *lists[6];
  ASSERT_EQ(substituents.size(), 27u);
  EXPECT_EQ(substituents[0]->GetText(), "[R](~[R])(~[R])~[*]~[#7]");
  EXPECT_EQ(substituents[8]->GetText(), "[R](~[R])(~[R])~[*]~[#8]");
  EXPECT_EQ(substituents[23]->GetText(), "[R](~[R])(~[R])~[*]~[*]~[*]~[*](~[*])~[#16]");
  EXPECT_EQ(substituents[24]->GetText(), "[R](~[R])(~[R])~[#7](~[*])~[*]");
  // Two first elements by two second elements by three templates make 12, with the templates
  // running fastest. Entry 3 is thus the first with carbon and oxygen, and entry 11 the last with
  // nitrogen and oxygen.
  const KxScreenPatternList& threeBranch = *lists[17];
  ASSERT_EQ(threeBranch.size(), 12u);
  EXPECT_EQ(threeBranch[0]->GetText(), "[#6](~*)(~*)~*~[#7]");
  EXPECT_EQ(threeBranch[3]->GetText(), "[#6](~*)(~*)~*~[#8]");
  EXPECT_EQ(threeBranch[11]->GetText(), "[#7](~*)(~*)~*~*~*~[#8]");
  // Two elements by three templates make six, so entry 5 is the third template with oxygen.
  const KxScreenPatternList& fourBranch = *lists[20];
  ASSERT_EQ(fourBranch.size(), 6u);
  EXPECT_EQ(fourBranch[5]->GetText(), "*(~*)(~*)(~*)~*~*~*~[#8]");
  // Pins index 12 to the nitrogen with sulphur list, which is built from plain texts without
  // placeholders.
  EXPECT_EQ(lists[12]->front()->GetText(), "[#7]~[#16]");
}

// Uses EXPECT because the ASSERT macros need a function that returns void. After a failed parse
// the query is still returned, and the calling test goes on with it.
std::unique_ptr<KxDefaultQMol> Smarts(const char* text) {
  auto query = std::make_unique<KxDefaultQMol>();
  EXPECT_TRUE(KxParseSmarts(*query, text, 3)) << text;
  return query;
}

TEST(MDLScreenCreator, CheckQueryAcceptsWhatTheTypeDescribes) {
  struct Case {
    const char* smarts;
    bool accepted;
  };
  // Degree (D), ring membership (R), ring bonds (x), hydrogen count, charge and mass pass. Ring
  // size (r6), valence (v4), total connections (X3), aromatic atoms (a) and recursive SMARTS are
  // refused. A bond left out in SMARTS means single or aromatic, and it is refused like the
  // written single bond; ~ and @ pass.
  const Case cases[] = {
      {"[#6]~[#7]", true},           {"[#6]@[#8]", true},         {"[#6;R]:[#6;D3]", true},
      {"[#7;+1;H1]", true},          {"[#6;!R;D2]~[#8]", true},   {"[13#6]~[#6;x2]", true},
      {"[#8,#16;-1]", true},         {"c1ccccc1", false},         {"[#6]-[#7]", false},
      {"[#6][#7]", false},           {"[#6;r6]", false},          {"[$([#6]=[#8])]", false},
      {"[#6;v4]", false},            {"[#6;X3]", false},          {"[#6;a]", false},
  };
  for (const Case& c : cases) {
    // The null caller in the check below keeps the expected refusals from printing warnings.
    auto query = Smarts(c.smarts);
    EXPECT_EQ(Creator().CheckQuery(*query, nullptr), c.accepted) << c.smarts;
  }
  // Fragments drawn from molecules with element and charge, bond order and aromaticity tests.
  for (const char* smiles : {"CC(=O)N", "c1ccncc1O", "[NH3+]CC([O-])=O"})
    EXPECT_TRUE(Creator().CheckQuery(*KxChemTest::Query(smiles, 0x208, 0x01100000), nullptr)) << smiles;
}

// The three queries each stop at a different check of CheckQuery, and the wording of the warning
// tells which one it was.
TEST(MDLScreenCreator, CheckQueryWarnsWithItsArgumentOrders) {
  KxDefaultQMol empty;
  EXPECT_EQ(CountWarnings("check : 'MDL SubSearch Screen' invalid query molecule!",
                          [&] { EXPECT_FALSE(Creator().CheckQuery(empty, "check")); }),
            1u);
  // This query also has a written single bond, which the check of kinds refuses. Getting the
  // hydrogen message shows that the hydrogen check runs before that one.
  auto hydrogen = Smarts("[#1]-[#6]");
  EXPECT_EQ(CountWarnings("check : 'MDL SubSearch Screen' can not be generated for a query with explicit hydrogen!",
                          [&] { EXPECT_FALSE(Creator().CheckQuery(*hydrogen, "check")); }),
            1u);
  // Has all its expressions and no hydrogen atoms, so it gets as far as the check of kinds.
  auto aromatic = Smarts("c1ccccc1");
  EXPECT_EQ(CountWarnings("MDL SubSearch Screen : 'check' can not be generated for a query!",
                          [&] { EXPECT_FALSE(Creator().CheckQuery(*aromatic, "check")); }),
            1u);
  // The same three refusals with a null caller must still return false but stay silent.
  EXPECT_EQ(CountWarnings("MDL SubSearch Screen", [&] {
              EXPECT_FALSE(Creator().CheckQuery(empty, nullptr));
              EXPECT_FALSE(Creator().CheckQuery(*hydrogen, nullptr));
              EXPECT_FALSE(Creator().CheckQuery(*aromatic, nullptr));
            }),
            0u);
}

// Translates set bits into registered names, so that expectations read as features and do not
// depend on the bit permutation.
std::set<std::string> OnNames(const KxSubSearchScreen& screen) {
  return KxChemTest::OnFeatureNames(screen, NamesByBit());
}

std::set<std::string> MoleculeNames(const std::string& smiles) {
  return KxChemTest::MoleculeFeatureNames(Creator(), NamesByBit(), smiles);
}

TEST(MDLScreenCreator, HalogenSettersRunBehindTheirGate) {
  // One chlorine reaches the first threshold of the halide gate and of the Cl setter, and the
  // second threshold of neither. Names such as "F  (1X)" have two blanks, one from the registered
  // name and one from the suffix.
  const std::set<std::string> chloro = MoleculeNames("CCCl");
  for (const char* name : {"halide (1X)", "Cl (1X)"}) EXPECT_EQ(chloro.count(name), 1u) << name;
  for (const char* name : {"halide (2X)", "Cl (2X)", "F  (1X)", "B "}) EXPECT_EQ(chloro.count(name), 0u) << name;
  // Without a halogen the gate stays shut, yet boron is found, because m_elementSetters run
  // outside the gate.
  const std::set<std::string> borane = MoleculeNames("CB(C)C");
  EXPECT_EQ(borane.count("B "), 1u);
  EXPECT_EQ(borane.count("halide (1X)"), 0u);
  EXPECT_EQ(borane.count("unregistered"), 0u);
}

// Molecules with the features they must and must not set.
TEST(MDLScreenCreator, MoleculeFeaturesByName) {
  // The lists hold only the features a case is about; others the molecule sets go unchecked. A
  // clear entry is often the next threshold up, which pins the count from above as well as from
  // below.
  struct Case {
    const char* smiles;
    std::vector<const char*> set;
    std::vector<const char*> clear;
  };
  // Octane has eight carbons, so it reaches "carbon fragment 8" but not 10. Naphthalene,
  // c1ccc2ccccc2c1, has ten ring atoms, which sets the ring system feature for 10 and not for 12,
  // and its two shared atoms stay below "fused ring atoms (3X)". In CC(F)(F)F three fluorines give
  // "halide (3X)", while F ends at (2X), the highest threshold registered for it.
  const Case cases[] = {
      {"CCCCCCCC",
       {"carbon fragment 8", "saturated carbon fragment 8", "saturated fragment 6", "saturated fragment 8"},
       {"carbon fragment 10", "saturated fragment 10", "carbon ring fragment 6", "nitrogen (1X)"}},
      {"c1ccccc1", {"carbon ring fragment 6", "[CH>=1] (4X)"}, {"saturated fragment 6", "saturated carbon fragment 4"}},
      {"CCC", {}, {"6 min neighbors (radius 2) (5X)", "7 min neighbors (radius 2) (1X)"}},
      // The middle carbon sees all eight others within two bonds.
      {"CC(C)(C)CC(C)(C)C",
       {"7 min neighbors (radius 2) (1X)", "8 min neighbors (radius 2) (1X)"},
       {"7 min neighbors (radius 2) (2X)", "9 min neighbors (radius 2) (1X)", "4 min neighbors (radius 1) (1X)"}},
      {"c1ccncc1",
       {"nitrogen (1X)", "nitrogen aromatic (1X)", "nitrogen in ring (1X)", "[NX2]", "[NH0]",
        "N ring neighs (radius 1) (1X)"},
       {"nitrogen aliphatic (1X)", "nitrogen (2X)", "[NH1]"}},
      {"O", {"oxygen (1X)", "oxygen aliphatic (1X)", "[OX2]", "[OH>=1] (1X)"}, {"[OH1]", "oxygen (2X)"}},
      {"CS(=O)(=O)C", {"sulphate min val 6 (1X)", "S= (1X)", "[SX4]", "O= (2X)"}, {"S= (2X)", "[SX2]"}},
      {"CCO", {}, {"phosphate (1X)", "[PX4]", "sulphate (1X)"}},
      {"OP(=O)(O)O", {"phosphate (1X)", "[PX4]", "phosphate min val 4 (1X)"}, {"phosphate (2X)"}},
      {"CC(F)(F)F",
       {"min 2 hetero neighs (radius 1) (1X)", "min 3 hetero neighs (radius 1) (1X)", "halide (3X)", "F  (2X)"},
       {"min 4 hetero neighs (radius 1) (1X)", "min 2 hetero neighs (radius 1) (2X)"}},
      {"C#CC=C", {"triple bond", "#[CH]", "=[CH2]", "[CH>=2] (1X)"}, {"(+) charge", "[CH>=3] (1X)"}},
      {"C[N+](C)(C)C.[O-]C", {"(+) charge", "(-) charge", "nitrogen min val 4 (1X)", "[NX4]"}, {"[NH1]"}},
      // Rings and ring systems.
      {"CCCCCC", {}, {"min 10 atoms ring system", "fused ring atoms (1X)", "bridge head atom", "3-membered ring"}},
      {"c1ccc2ccccc2c1",
       {"min 10 atoms ring system", "fused ring atoms (1X)", "6-membered ring (2X)", "6-membered aromatic ring (2X)",
        "6-membered carbon ring (2X)", "10-12-membered ring"},
       {"min 12 atoms ring system", "fused ring atoms (3X)", "bridge head atom", "6-membered ring (3X)"}},
      {"C1CCCCCCC1", {"8-membered ring"}, {"7-membered ring", "7-membered saturated ring", "8-membered ring min 1 hetero"}},
      {"C1CCNCCC1",
       {"7-membered ring", "7-membered ring min 1 hetero", "7-membered saturated ring"},
       {"7-membered ring min 2 hetero", "7-membered aromatic ring", "8-membered ring"}},
      {"C1CCCCCCCC1", {"9-membered ring"}, {"10-12-membered ring", "8-membered ring"}},
      {"C1CC1", {"3-membered ring", "3-membered C~C~C", "path uncommon", "path rare"}, {"3-membered uncommon"}},
      {"C1CO1", {"3-membered ring min 1 hetero", "3-membered O~C~C"}, {"3-membered N~C~C", "3-membered uncommon"}},
      {"c1cc[nH]c1",
       {"5-membered ring (1X)", "5-membered ring min 1 hetero (1X)", "5-membered ring min 4 carbons",
        "5-membered ring min 1 N", "5-membered aromatic ring", "5-membered aromatic ring exactly 1 N",
        "5-membered N~C~C~C~C"},
       {"5-membered uncommon", "5-membered ring (2X)", "5-membered ring min 2 N", "5-membered saturated ring"}},
      {"C1NOSC1", {"5-membered uncommon", "5-membered ring min 3 hetero"}, {"5-membered ring min 4 carbons"}},
      {"C1CNCNC1", {"6-membered ring min 5 carbons", "6-membered ring min 2 N", "6-membered saturated ring min 1 N"}, {}},
      {"CCCC", {}, {"path uncommon", "path rare"}},
      // Fragment paths and branch centres.
      {"CC(N)=O", {"N-C=O", "C(-C)(=O)-N"}, {"N-C-O", "C(-N)(-N)=O"}},
      {"NC(N)=O", {"C(-N)(-N)=O", "N-C=O"}, {}},
      {"NC=O", {"N-C=O"}, {"C(-N)(-N)=O"}},
      {"CC(C)=C", {"C(=C)(-C)-C"}, {}},
      {"CC=C", {}, {"C(=C)(-C)-C"}},
      {"C1CCC2(CC1)CCCC2", {"C(~C)(~C)(C)~C (in ring)"}, {}},
      {"CC(C)(C)C", {}, {"C(~C)(~C)(C)~C (in ring)", "quaternary uncommon"}},
      {"CC(C)C", {}, {"tertiary uncommon", "tertiary rare"}},
      {"CC(F)(F)F", {"tertiary uncommon"}, {"tertiary rare", "quaternary uncommon"}},
      {"CC1CC1", {"tertiary uncommon", "tertiary rare", "quaternary uncommon", "quaternary rare"}, {}},
      {"C[Si](C)C", {"path uncommon"}, {"path rare"}},
      {"C[Se]C", {"path uncommon", "path rare"}, {}},
      // Ring substitution and exocyclic atoms.
      {"Cc1ccccc1",
       {"C- exo (1X)", "C- exo 6-membered"},
       {"6-membered orto (1X)", "6-membered meta (1X)", "6-membered para (1X)", "N- exo (1X)", "O- exo (1X)"}},
      {"Cc1ccccc1C", {"6-membered orto (1X)", "6-membered orto C-C"}, {"6-membered orto (2X)", "6-membered orto O-N"}},
      {"Oc1ccccc1O", {"6-membered orto O-N", "6-membered orto (hetero)"}, {"6-membered orto N-O"}},
      {"Cc1ccccn1", {"6-membered N orto C"}, {"6-membered N orto N", "6-membered N orto O"}},
      {"O=C1CCCCC1", {"O= exo (1X)", "O= exo 6-membered"}, {"O- exo (1X)", "O= exo 5-membered"}},
      {"CC1CCCC1N", {"C- exo 5-membered", "N- exo 5-membered", "5-membered orto (1X)"}, {"C- exo 6-membered"}},
  };
  for (const Case& c : cases) {
    // The screen is computed once per case, and the SMILES is added to each message because one
    // loop serves the whole table.
    const std::set<std::string> names = MoleculeNames(c.smiles);
    for (const char* name : c.set) EXPECT_EQ(names.count(name), 1u) << c.smiles << ": " << name;
    for (const char* name : c.clear) EXPECT_EQ(names.count(name), 0u) << c.smiles << ": " << name;
  }
}

// Queries set only what every molecule they match has.
TEST(MDLScreenCreator, QueryFeaturesByName) {
  // The case owns its query, and PrepareQuery takes it by non-const reference, so neither the
  // array nor the loop variable below can be const.
  struct Case {
    std::unique_ptr<KxDefaultQMol> query;
    std::vector<const char*> set;
    std::vector<const char*> clear;
  };
  // Some cases mirror the molecule table: C1CC1 sets both path features as a molecule and neither
  // as a query, and CC1CC1 does the same with the four centre features. The ring of five wildcards
  // fixes no element, so it may claim the ring but nothing about hetero atoms. [#6]~*~[#6] also
  // matches within CCCC, which sets no path feature, so it has to leave both clear.
  Case cases[] = {
      {KxChemTest::Query("C1CC1", 0x208, 0x01100000), {"3-membered ring", "3-membered C~C~C"},
       {"path uncommon", "path rare", "3-membered uncommon"}},
      {KxChemTest::Query("C1NOSC1", 0x208, 0x01100000), {"5-membered uncommon", "5-membered ring min 3 hetero"}, {}},
      {Smarts("*1~*~*~*~*~1"), {"5-membered ring (1X)"}, {"5-membered uncommon", "5-membered ring min 1 hetero (1X)"}},
      {KxChemTest::Query("Cc1ccccc1C", 0x208, 0x01100000),
       {"6-membered orto (1X)", "6-membered orto C-C", "C- exo 6-membered", "6-membered carbon ring (1X)"},
       {"6-membered orto (2X)", "6-membered meta (1X)"}},
      {KxChemTest::Query("C[Se]C", 0x208, 0x01100000), {"path uncommon", "path rare"}, {}},
      {Smarts("[#6]~*~[#6]"), {}, {"path uncommon", "path rare"}},
      {KxChemTest::Query("CC1CC1", 0x208, 0x01100000), {"3-membered ring"},
       {"tertiary uncommon", "tertiary rare", "quaternary uncommon", "quaternary rare"}},
      {KxChemTest::Query("CC(N)=O", 0x208, 0x01100000), {"N-C=O", "C(-C)(=O)-N"}, {"N-C-O"}},
  };
  for (Case& c : cases) {
    // Rings have to be perceived before the screen is filled, since the ring features depend on
    // them. The fatal checks stop the test if either step fails, before a list of missing names
    // can hide the cause.
    ASSERT_TRUE(Creator().PrepareQuery(*c.query));
    // A new screen for each case keeps bits of the previous query out of this one.
    KxSubSearchScreen screen;
    ASSERT_TRUE(Creator().SetQueryScreen(screen, *c.query));
    const std::set<std::string> names = OnNames(screen);
    for (const char* name : c.set) EXPECT_EQ(names.count(name), 1u) << name;
    for (const char* name : c.clear) EXPECT_EQ(names.count(name), 0u) << name;
  }
}

// With O and N matching each other, the query's oxygens stand for nitrogens too: a sulphur
// pattern with oxygen must not claim them, or the query's screen would exclude the sulfonimidamide
// the query matches.
TEST(MDLScreenCreator, QueryPatternsSeeOnlyTheElementsTreesFix) {
  auto query = KxChemTest::Query("CS(=O)(=O)O", 0x1208, 0x01100000);
  ASSERT_TRUE(Creator().CheckQuery(*query, nullptr));
  ASSERT_TRUE(Creator().PrepareQuery(*query));
  // The same skeleton with nitrogen in place of each oxygen; the query can match it only where O
  // and N are interchangeable.
  auto mol = KxChemTest::Smiles("CS(=N)(=N)N");
  // Preparation changes the molecule, so it comes before both the match and the screen, which then
  // work on the same graph.
  Creator().PrepareMolecule(*mol);
  // The match has to exist, because the comparison of bits below says something about the screens
  // only for a molecule that the query really matches.
  ASSERT_EQ(KxChemTest::CountMatches(KxSubSearch(*query), *mol, true), 1u);
  KxSubSearchScreen queryScreen, molScreen;
  ASSERT_TRUE(Creator().SetQueryScreen(queryScreen, *query));
  ASSERT_TRUE(Creator().SetMoleculeScreen(molScreen, *mol));
  const std::set<std::string> queryNames = OnNames(queryScreen), molNames = OnNames(molScreen);
  // This is the rule that screening rests on: a molecule lacking one of the query's bits is
  // dismissed without matching. A single surplus query bit would therefore lose a true hit.
  for (const std::string& name : queryNames) EXPECT_EQ(molNames.count(name), 1u) << name;
  // Checked by name as well, so that a failure points at its cause: O~S is a feature this molecule
  // cannot have, as it contains no oxygen.
  EXPECT_EQ(queryNames.count("oxygen - sulphate pattern: O~S"), 0u);
  // Fixed elements still count on the query's graph.
  auto sulfone = KxChemTest::Query("CS(=O)(=O)C", 0x208, 0x01100000);
  // The counterpart, with oxygen that stands for oxygen alone. It shows that the pattern bit
  // missing above is due to the interchangeable atoms and that queries can set bits of this list.
  Creator().PrepareQuery(*sulfone);
  KxSubSearchScreen sulfoneScreen;
  Creator().SetQueryScreen(sulfoneScreen, *sulfone);
  // Dimethyl sulfone has the sulphur with two carbons and an oxygen that this pattern asks for,
  // and the query fixes all of these elements.
  EXPECT_EQ(OnNames(sulfoneScreen).count("oxygen - sulphate pattern: S(~C)(~C)~O"), 1u);
}

}  // namespace
}  // namespace KxChem

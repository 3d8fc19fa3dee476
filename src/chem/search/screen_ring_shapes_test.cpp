// Ring patterns with hanging atoms and fused ring pairs counted over the kept rings against the
// pattern search, for the ring-substitution kinds' and fused-ring patterns and others of other
// sizes, on fused, spiro, bridged, cage, macrocyclic, charged, explicit-hydrogen and symmetric
// molecules, with and without the scopes the screens open; which patterns the counter
// describes, and where it leaves the count to the search.
#include "chem/search/screen_ring_shapes.h"

#include <gtest/gtest.h>

#include "chem/model/atom_bond_set.h"
#include "chem/search/screen_pattern.h"
#include "chem/search/screen_ring_search.h"
#include "chem/search/screen_ring_test_util.h"
#include "chem/search/screen_test_util.h"
#include "chem/search/screens/mdl_screen_tables.h"
#include "chem/search/screens/molecule_screen_texts.h"

namespace KxChemTest {
namespace {

// The generic, pair, uncommon and atom texts of the five ring-substitution kinds, and patterns
// of other sizes and shapes: on a three-, four-, seven-, eight- and twelve-ring, two atoms on one
// ring atom, elements on the ring, every ring atom carrying one; the fused-ring patterns of the
// screens (five and five, five and seven, six and seven, five and six, six and six) and pairs of
// three-, four- and eight-rings, some with elements.
std::vector<std::string> PatternTexts() {
  namespace Texts = KxMolScreenTexts;
  std::vector<std::string> texts = {
      "*1~*~*(~*)~*(~*)~*~1", "*1~*(~*)~*~*(~*)~*~1", "*1~*~*(~*)~*(~*)~*~*~1", "*1~*~*(~*)~*~*(~*)~*~1",
      "*1~*(~*)~*~*~*(~*)~*~1", "*1~*~*1~*", "*1~*(~*)~*~*1", "*1~*(~[#8])~*~*~*~*~*~1",
      "*1~*~*~*~*~*~*~*~1~[#6]", "*1~*~*~*~*~*~*~*~*~*~*~*~1~*", "*1(~*)(~*)~*~*~*~*~1",
      "[#6]1~[#7]~*(~[#8])~*~*~*~1", "*1(~*)~*(~*)~*(~*)~*(~*)~*(~*)~*~1~*",
      "*1~*~*~*2~*~1~*~*~*~2", "*1~*~*~*2~*~1~*~*~*~*~*~2", "*1~*~*~*~*2~*~1~*~*~*~*~*~2",
      "*1~*~*~*2~*~1~*~*~*~*~2", "*1~*~*~*~*2~*~1~*~*~*~*~2", "*1~*2~*~1~*~2", "*1~*~*2~*~1~*~*~2",
      "*1~*2~*~1~*~*~*~2", "*1~*~*~*~*~*~*2~*~1~*~*~*~2", "[#7]1~*~*~*2~*~1~*~*~*~*~2",
      "*1~*~*~*~*2~[#6]~1~*~*~[#8]~*~2", "*1~*~*~*~*~1", "a1:a:a:a:a:1", "*1-*-*-*-*-1", "*1~*~*~*~*~*~1",
      "a1:a:a:a:a:a:1", "*1-*-*-*-*-*-1", "c1ccccc1", "n1ccccc1", "c1cc2ccccc2cc1", "c1ccc(~[#8])cc1", "*1=*-*=*-*=*-1",
      "*1~*~*~*~*~*~*~*~1", "c1ccoc1", "C1CCCCC1Cl", "C1CCNCC1Br", "A1AAAAA1", "c1ccccc1F", "C1CC1",
      // Rings with chains.
      "*1~*~*~1~*~*", "[#7]1~*~*~*~*~1~*~*~[#8]", "c1ccccc1CCN", "C1CCCCC1C=C", "*1~*~*~*~*~1-*=*-*",
      "*1~*~*~*~*~*~1~*~*~*~*~*~*~*~*~*~*", "*1~*~*~*~1~*~*~*~[#6]", "n1ccccc1~*~*", "*1~*~*~*~*~*~*~1~*~*~[#7]",
      "[#7]1~[#8]~*~*~*~1~*~*", "*1(~*~*)~[#7]~[#8]~*~*~1", "[#8]1~[#7]~*~*~*~1~*~*", "*1-*-*-*-*=1~*~*",
      "*1(~*~*)=*-*-*-*-1", "*1(~*~*)-*=*-*-*-1",
      // Rings of elements read one way round only, and their mirror images.
      "[#7]1~[#8]~*~[#16]~*~1", "[#7]1~*~[#16]~*~[#8]~1", "[#7]1~[#8]~*~[#16]~*~*~1", "[#7]1~*~*~[#16]~*~[#8]~1",
      "[#8]1-*=*-*-*-1", "[#8]1-*-*-*=*-1", "[#7]1-*=*-*-*-*-1", "[#7]1-*-*-*-*=*-1",
  };
  for (const KxScreenTexts* list :
       {&Texts::FiveOrtho, &Texts::FiveOrthoUncommon, &Texts::FiveOrthoAtom, &Texts::FiveMeta,
        &Texts::FiveMetaUncommon, &Texts::FiveMetaAtom, &Texts::SixOrtho, &Texts::SixOrthoUncommon,
        &Texts::SixOrthoAtom, &Texts::SixMeta, &Texts::SixMetaUncommon, &Texts::SixMetaAtom, &Texts::SixPara,
        &Texts::SixParaUncommon, &Texts::SixParaAtom, &Texts::FusedRing, &Texts::FiveRing, &Texts::FiveRingUncommon,
        &Texts::AromaticFiveRing, &Texts::AromaticFiveRingUncommon, &Texts::SaturatedFiveRing,
        &Texts::SaturatedFiveRingUncommon, &Texts::SixRing, &Texts::SixRingUncommon, &Texts::AromaticSixRing,
        &Texts::AromaticSixRingUncommon, &Texts::SaturatedSixRing, &Texts::SaturatedSixRingUncommon,
        &Texts::AliphaticSixRing})
    for (const std::string& text : KxScreenTextStrings(*list)) texts.push_back(text);
  for (size_t i = 0; i < Texts::RingExo.count; ++i) texts.push_back(Texts::RingExo.entries[i].text);
  for (const char* element : {"[#7]", "[#8]", "[#16]"})
    for (const std::string& text : KxScreenFillTemplates(Texts::FiveSixRingExoTemplates, element))
      texts.push_back(text);
  const KxMDLScreenPatternTexts& mdl = KxGetMDLScreenPatternTexts();
  for (const auto* list : {&mdl.fusedRing, &mdl.fusedRingMulti, &mdl.threeRing, &mdl.fourRing, &mdl.fiveRing,
                           &mdl.sixRing})
    texts.insert(texts.end(), list->begin(), list->end());
  return texts;
}

std::vector<std::unique_ptr<KxDefaultMol>> Molecules() {
  const char* const smiles[] = {
      "Cc1ccc2cc3cc(N)ccc3cc2c1O", "Oc1ccc2c(c1)ccc1cc(Cl)ccc12", "O=c1[nH]c(N)nc2n(C)cnc12",  // fused
      "CC1CCC2(CC1)CCC(O)CC2", "OC1CC12CCOC2",                                                // spiro
      "NC1CC2CCC1CC2", "OC1CC2CCC1C2", "OC1CC2CCC12", "C1CC2CC2C1", "CC1CC2C=CC1O2",          // bridged
      "CC12C3C4C1C5C2C3C45", "OC1C2CC3CC1CC(C2)C3", "N12C3C1C4N3C24",                         // cages
      "CC1CCCCCC2CCCC(CCC1)C2", "O=C1CCCC(=O)CCN1", "Nc1ccc2c(c1)CCCCCCC2",                   // macrocycles
      "C[n+]1cc(C)c(cc1)[O-]", "Nc1cc([NH3+])c(Cl)cc1C(=O)[O-]", "C[N+]1(C)CCC(S)CC1",       // charged
      "Cc1cc(C)cc(C)c1", "Cc1c(C)c(C)c(C)c(C)c1C", "COc1cc(OC)c2ccccc2c1", "C1CCCCC1",        // symmetric
      "c1cc2ccc3ccc4ccc5ccc6ccc1c7c2c3c4c5c67", "Cc1cc(F)c(Br)s1", "Oc1c(N)oc(C)c1S",
      "FC(F)(F)c1ccc(cc1)C1CC1", "CC1(C)OC(=O)C(C)(C)C1=O",
      "c1ccc2cccc2cc1", "Oc1ccc2c(c1)CCCCC2", "NC1CCC2CC2C1", "C1CC2CCCC2N1", "C1CC2C3CCC3C2C1",  // fused
      "C1=CCC=CC1", "O=C1C=CC(=O)C=C1", "C1=CC2=CCC=C2C1", "c1ccncc1", "C#CC1CCC=C1",  // bond orders
      "C1SCON1", "C1CSCON1", "C1COC=C1", "C1CNC=CC1",
      "CCc1ccon1", "CCc1cc(C)on1", "NCCc1ccno1", "OCCC1CCOCN1", "CCC1=CCCC1", "CCC1CC=CC1", "OCC1=CCC(CC)C1",
  };
  std::vector<std::unique_ptr<KxDefaultMol>> mols;
  for (const char* text : smiles) mols.push_back(Prepared(text));
  // Explicit hydrogens stay atoms of the graph and hang off their rings.
  for (const char* text : {"[H]c1c([H])c(N([H])[H])c([H])c(O[H])c1C", "[H]N1C([H])([H])C([H])([H])OC1([H])[H]"}) {
    mols.push_back(Smiles(text));
    KxPerceiveRings(*mols.back());
  }
  return mols;
}

TEST(ScreenRingShapes, CountsAsTheSearch) {
  std::vector<std::unique_ptr<KxScreenPattern>> patterns;
  std::vector<KxScreenRingShape> shapes;
  // A few texts of the lists (rings with chains or bridges, atoms with ring tests) are not ring
  // shapes: they keep searching and are left out here.
  const std::vector<std::string> texts = PatternTexts();
  for (const std::string& text : texts) {
    auto pattern = std::make_unique<KxScreenPattern>(text);
    KxScreenRingShape shape;
    if (!shape.Describe(text, pattern->GetPattern())) continue;
    patterns.push_back(std::move(pattern));
    shapes.push_back(shape);
  }
  EXPECT_GT(shapes.size(), 220u);
  const auto mols = Molecules();
  unsigned answered = 0, matched = 0;
  for (size_t m = 0; m < mols.size(); ++m) {
    const KxDefaultMol* const mol = mols[m].get();
    // Without a scope every question searches.
    std::vector<unsigned> want;
    for (const auto& pattern : patterns) want.push_back(pattern->CountUniqueMatches(*mol));
    for (const bool scoped : {false, true}) {
      std::unique_ptr<KxScreenRingScope> ringScope;
      std::unique_ptr<KxScreenTargetScope> targetScope;
      if (scoped) {
        ringScope = std::make_unique<KxScreenRingScope>(*mol);
        targetScope = std::make_unique<KxScreenTargetScope>(*mol);
      }
      KxScreenRingShapeCounter counter(*mol);
      for (size_t p = 0; p < shapes.size(); ++p) {
        unsigned count = 0;
        if (!counter.Count(shapes[p], count)) continue;
        EXPECT_EQ(count, want[p]) << "molecule " << m << " " << patterns[p]->GetText() << " scoped=" << scoped;
        ++answered;
        matched += count > 0 ? 1 : 0;
      }
      if (!scoped) continue;
      // Under the scope the patterns count over the rings themselves, whichever question comes
      // first, and keep what they found.
      for (size_t p = 0; p < shapes.size(); ++p) {
        if (p % 2 == 0) {
          EXPECT_EQ(patterns[p]->HasMatch(*mol), want[p] > 0);
        }
        EXPECT_EQ(patterns[p]->CountUniqueMatches(*mol, 2), std::min(want[p], 2u));
        EXPECT_EQ(patterns[p]->CountUniqueMatches(*mol), want[p]) << "molecule " << m << " " << patterns[p]->GetText();
        EXPECT_EQ(patterns[p]->HasMatch(*mol), want[p] > 0);
      }
    }
  }
  EXPECT_GT(answered, 2000u);
  EXPECT_GT(matched, 300u);
}

TEST(ScreenRingShapes, DescribesRingsWithSingleAtomsOnThemAndFusedPairs) {
  const std::pair<const char*, bool> cases[] = {
      {"*1~*~*(~*)~*(~*)~*~1", true},
      {"[#6]1~*~*~*~*~1~[#8]", true},
      {"*1~*~*~1", true},                         // a bare ring
      {"*1~*~*2~*~1~*~*~2", true},                // fused
      {"*1~*2~*~1~*~2~*", false},                 // fused, with an atom on it
      {"*1~*~*2~*~*~1~*~2", false},               // bridged
      {"*1~*~*~12~*~*~2", false},                 // spiro
      {"*1~*~*~*~*~1~*~*", true},                 // a chain off the ring
      {"*1~*~*~*~*~1~*(~*)~*", false},            // a branched chain
      {"*1~*(~*)~*~*~*~1~*~*", false},            // a chain and an atom
      {"*1~*~*~*~*~1(~*~*)~*~*", false},          // two chains
      {"*1~*~*2~*~*~*~2~*~1", true},              // a four- and a five-ring fused
      {"*1~*~*2~*~*~*~2~*~1~*", false},           // the same with an atom on it
      {"*1~*~*~*~*~*~1~*1~*~*~*~*~*~1", false},  // two rings apart
      {"*~*(~*)~*", false},                       // no ring
      {"*1~*~*~*~*~*~1.*", false},                // an atom on no ring
      {"c1ccccc1C", true},                        // an aliphatic atom by its symbol
      {"C1CCCCC1Cl", true},                       // a two-letter symbol
      {"C1CCCCC1[Cl]", false},                    // a symbol in brackets
      {"C1CCCCC1Cc", true},                       // a chain of symbols
      {"*1-*=*-*=*-*=1", true},                   // bond orders
      {"c1ccoc1", true},                          // aromatic atoms by their symbols
      {"*1~*~*~*~*~*~1~[#6;R]", false},
      {"*1~*~*~*~*~*~1~[$(*~[#8])]", false},
      {"*1(~*)(~*)~*(~*)(~*)~*(~*)(~*)~*(~*)(~*)~*(~*)(~*)~*~1~*", false},  // 17 atoms
  };
  for (const auto& [text, describes] : cases) {
    const KxScreenPattern pattern(text);
    KxScreenRingShape shape;
    EXPECT_EQ(shape.Describe(text, pattern.GetPattern()), describes) << text;
  }
}

TEST(ScreenRingShapes, LeavesToTheSearch) {
  KxScreenPattern six("*1~*~*(~*)~*~*~*~1"), four("*1~*(~*)~*~*~1");
  KxScreenRingShape sixRing, fourRing;
  ASSERT_TRUE(sixRing.Describe(six.GetText(), six.GetPattern()));
  ASSERT_TRUE(fourRing.Describe(four.GetText(), four.GetPattern()));
  unsigned count = 0;
  // The bond the two rings share is a chord of the six-cycle round both.
  auto fused = Prepared("CC1CC2CCC12");
  EXPECT_FALSE(KxScreenRingShapeCounter(*fused).Count(sixRing, count));
  EXPECT_TRUE(KxScreenRingShapeCounter(*fused).Count(fourRing, count));
  EXPECT_EQ(count, four.CountUniqueMatches(*fused));
  KxScreenPattern fourFour("*1~*~*2~*~1~*~*~2"), fourSix("*1~*~*2~*~1~*~*~*~*~2");
  KxScreenRingShape fourFourRings, fourSixRings;
  ASSERT_TRUE(fourFourRings.Describe(fourFour.GetText(), fourFour.GetPattern()));
  ASSERT_TRUE(fourSixRings.Describe(fourSix.GetText(), fourSix.GetPattern()));
  EXPECT_TRUE(KxScreenRingShapeCounter(*fused).Count(fourFourRings, count));
  EXPECT_EQ(count, fourFour.CountUniqueMatches(*fused));
  EXPECT_FALSE(KxScreenRingShapeCounter(*fused).Count(fourSixRings, count));
  // A cut ring list.
  auto hubs = BridgedHubs(92);
  bool cut = false;
  { KxIter<KxAtomBondSet> rings(KxScreenRingIterator(*hubs, 4, &cut)); }
  ASSERT_TRUE(cut);
  EXPECT_FALSE(KxScreenRingShapeCounter(*hubs).Count(fourRing, count));
  // Two bonds on one pair of atoms.
  auto doubled = Prepared("Cc1ccc(O)cc1N");
  doubled->NewBond(doubled->GetAtom(KxHasIdx<KxAtomBase>(1)), doubled->GetAtom(KxHasIdx<KxAtomBase>(2)), 1);
  KxPerceiveRings(*doubled);
  EXPECT_FALSE(KxScreenRingShapeCounter(*doubled).Count(sixRing, count));
  // More placements than the bound: six ring atoms with seven atoms on each, one hanging atom
  // per ring atom.
  auto crowded = std::make_unique<KxDefaultMol>();
  std::vector<KxAtomBase*> ring;
  for (int i = 0; i < 6; ++i) ring.push_back(crowded->NewAtom(6));
  for (int i = 0; i < 6; ++i) {
    crowded->NewBond(ring[size_t(i)], ring[size_t((i + 1) % 6)], 1);
    for (int j = 0; j < 7; ++j) crowded->NewBond(ring[size_t(i)], crowded->NewAtom(6), 1);
  }
  KxPerceiveRings(*crowded);
  KxScreenPattern all("*1(~*)~*(~*)~*(~*)~*(~*)~*(~*)~*~1~*");
  KxScreenRingShape allRing;
  ASSERT_TRUE(allRing.Describe(all.GetText(), all.GetPattern()));
  EXPECT_FALSE(KxScreenRingShapeCounter(*crowded).Count(allRing, count));
  EXPECT_TRUE(KxScreenRingShapeCounter(*crowded).Count(sixRing, count));
  EXPECT_EQ(count, six.CountUniqueMatches(*crowded));
}

}  // namespace
}  // namespace KxChemTest

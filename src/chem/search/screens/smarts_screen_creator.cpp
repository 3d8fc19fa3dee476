/*
 * Lays out the SMARTS screen and prepares its input. The constructor resolves named slots to bits,
 * adds the ring, fragment and path patterns, and calls AddSetters for the counted features of
 * bonds, charges and elements. Feature names tie all of this together: a bit is reached through
 * its name, so a changed letter or blank means another feature. CheckQuery decides whether a query
 * may be screened at all, and PrepareQuery and PrepareMolecule bring the two kinds of input into
 * the form the counters and patterns read.
 */
#include "chem/search/screens/smarts_screen_creator.h"

#include <set>
#include <string>
#include <tuple>

#include "chem/model/query_mol.h"
#include "chem/perception/rings.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/screen_element_sets.h"
#include "chem/search/screen_neighbour_tests.h"
#include "chem/search/screen_preparation.h"
#include "chem/search/screen_query_checks.h"
#include "chem/search/screen_setters.h"
#include "chem/search/screen_type.h"
#include "chem/search/screens/mdl_screen_tables.h"
#include "chem/search/screens/molecule_screen_texts.h"
#include "chem/search/screens/ring_substitution_kinds.h"
#include "chem/search/screens/smarts_screen_tables.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// KxScreenTypeRegistry files the type under this id, and stored screens are looked up by it, so it
// has to stay as it is and differ from the other creators' ids.
constexpr int32_t kSMARTSScreenTypeId = 3;
const char* const kSMARTSScreenTypeName = "SMARTS SubSearch Screen";

// "[#e]" + tail with the element written as its symbol: "[#7]~*" gives "N~*".
std::string ElementBondName(int element, const char* tail) {
  // The tail goes in after the closing bracket, so the text is a complete SMARTS before the
  // element is rewritten as its symbol.
  return KxScreenElementPrimitiveName("[#" + std::to_string(element) + "]" + tail);
}

}  // namespace

// Adds features in a fixed sequence, with slots and patterns interleaved. The slot ranges are
// inclusive and join without gaps: 0 to 132 for the ring part, 133 to 142 for the substitution
// kinds, 143 to 182 for fragments and paths. m_slots starts out as zeros and must be long enough
// for slot 182.
KxSMARTSSubSearchScreenCreator::KxSMARTSSubSearchScreenCreator()
    : KxSubSearchScreenCreatorBase(kSMARTSScreenTypeId, kSMARTSScreenBitCount, 0, 0, kSMARTSScreenBitOrder,
                                   kSMARTSScreenTypeName, "0.9.0"),
      m_slots(kSMARTSScreenBitCount, 0) {
  namespace MolTexts = KxMolScreenTexts;
  // The ring pattern texts come from the MDL screen's tables, so a change to those tables changes
  // this screen as well.
  const KxMDLScreenPatternTexts& rings = KxGetMDLScreenPatternTexts();

  AddSlots(0, 46);
  AddElementPatterns(m_fusedRing, "fused ring ", rings.fusedRing);
  // Each of these patterns has two thresholds, so a second match adds a bit that a single match
  // does not.
  for (const std::string& text : rings.fusedRingMulti) AddElementMultiPattern(m_fusedRing, text, "fused ring ", {1, 2});
  AddElementPatterns(m_ringFramework, "ring framework ", rings.ringFramework);
  AddSlots(47, 52);
  // Appended without a feature name, unlike the "fused ring " patterns above. The same holds for
  // the four-, five- and six-ring lists.
  KxScreenAppendPatterns(m_threeRing, rings.threeRing);
  AddSlots(53, 58);
  KxScreenAppendPatterns(m_fourRing, rings.fourRing);
  AddSlots(59, 87);
  KxScreenAppendPatterns(m_fiveRing, rings.fiveRing);
  AddSlots(88, 116);
  KxScreenAppendPatterns(m_sixRing, rings.sixRing);
  AddSlots(117, 132);

  // Stores the two bits of each kind side by side: k = 0 fills slots 133 and 134, k = 4 fills 141
  // and 142. AddSlots therefore skips this range and goes on at 143.
  for (unsigned k = 0; k < 5; ++k)
    std::tie(m_slots[133 + 2 * k], m_slots[134 + 2 * k]) = KxScreenAddSubstitutionKind(*this, m_substitution[k], k);

  for (size_t i = 0; i < kSMARTSScreenRingExo.count; ++i)
    AddElementMultiPattern(m_ringExo, kSMARTSScreenRingExo.entries[i].text, "ring exo ",
                           KxScreenThresholds(kSMARTSScreenRingExo.entries[i]));
  // The element in the outer loop, the template in the inner.
  for (const KxScreenTexts* templates : {&MolTexts::FiveSixRingExoTemplates, &MolTexts::OddRingExoTemplates})
    for (const char* element : {"[#7]", "[#8]", "[#16]"})
      for (const std::string& text : KxScreenFillTemplates(*templates, element))
        AddElementMultiPattern(m_ringExo, text, "ring exo ", {1});
  // The chain entries follow the filled templates and share their prefix and list, so the order
  // within m_ringExo is table, templates, chains.
  for (size_t i = 0; i < kSMARTSScreenRingExoChain.count; ++i)
    AddElementMultiPattern(m_ringExo, kSMARTSScreenRingExoChain.entries[i].text, "ring exo ",
                           KxScreenThresholds(kSMARTSScreenRingExoChain.entries[i]));

  AddSetters();

  AddSlots(143, 155);
  AddElementPatterns(m_nitrogenPatterns, "N pattern ", KxScreenTextStrings(MolTexts::NitrogenFragment));
  AddSlots(156, 168);
  AddElementPatterns(m_oxygenPatterns, "O pattern ", KxScreenTextStrings(MolTexts::OxygenFragment));
  AddSlots(169, 170);
  AddElementPatterns(m_sulphurPatterns, "S pattern ", KxScreenTextStrings(MolTexts::SulfurFragment));
  AddSlots(171, 180);
  AddElementPatterns(m_nitrogenOxygenPatterns, "NO pattern ", KxScreenTextStrings(MolTexts::NitrogenOxygenFragment));
  // From here to the halides the pattern lists have no slots of their own; their features are
  // reached through the names made from the prefix and the pattern.
  AddElementPatterns(m_nitrogenSulphurPatterns, "NS pattern ", KxScreenTextStrings(MolTexts::NitrogenSulfurFragment));
  AddElementPatterns(m_oxygenSulphurPatterns, "OS pattern ", KxScreenTextStrings(MolTexts::OxygenSulfurFragment));
  AddElementPatterns(m_phosphorusOxygenPatterns, "PO pattern ",
                     KxScreenTextStrings(MolTexts::PhosphorusOxygenFragment));
  AddElementPatterns(m_nitrogenOxygenSulphurPatterns, "NOS pattern ",
                     KxScreenTextStrings(MolTexts::NitrogenOxygenSulfurFragment));
  AddElementPatterns(m_halidePatterns, "halide pattern ", KxScreenTextStrings(MolTexts::HalideFragment));

  AddElementPatterns(m_propane, "'propane' ", KxScreenTextStrings(MolTexts::ThreeAtomPath));
  KxScreenAppendPatterns(m_propaneCommon, KxScreenTextStrings(MolTexts::ThreeAtomUncommonPath));
  AddSlots(181, 182);
  std::vector<std::string> butane;
  // Each table row gives exactly one pattern, so a pattern's place in the list is its row. Unused
  // places in chains are null and skipped. One chain is taken as it stands; several are joined
  // into a single SMARTS with alternatives, so that the row still sets one feature, whichever
  // chain matches.
  for (size_t i = 0; i < kSMARTSScreenButaneCount; ++i) {
    std::vector<std::string> chains;
    for (const char* chain : kSMARTSScreenButane[i].chains)
      if (chain) chains.emplace_back(chain);
    butane.push_back(chains.size() == 1 ? chains[0] : KxScreenRecursiveOrSmarts(chains));
  }
  AddElementPatterns(m_butane, "'butane' ", butane);
}

// Defined here, where the setter classes are complete, as deleting the owned setters requires.
KxSMARTSSubSearchScreenCreator::~KxSMARTSSubSearchScreenCreator() = default;

// Both ends are included. The index into kSMARTSScreenSlotNames is also the index into m_slots, so
// moving a name within that table redirects the code that reads the slot.
void KxSMARTSSubSearchScreenCreator::AddSlots(unsigned from, unsigned to) {
  for (unsigned s = from; s <= to; ++s) m_slots[s] = GetBit(kSMARTSScreenSlotNames[s]);
}

// The list takes over ownership, and setters stay in the order in which they were added.
void KxSMARTSSubSearchScreenCreator::AddSetter(KxScreenSetterList& list, std::unique_ptr<KxScreenSetterBase> setter) {
  list.push_back(std::move(setter));
}

// Fills one group for a set of elements: a gate that counts the set's atoms, and followers that
// count narrower features of the same atoms. The name carries a trailing blank, which the pieces
// rely on: "[N,O] " gives "[N,O] min val 2" and "[N,O] ~ [N,O] ", the latter with a blank at its
// end.
void KxSMARTSSubSearchScreenCreator::AddElementSetGroup(GatedSetters& group, const KxBitVector& set,
                                                        const std::string& name, const std::vector<unsigned>& gate,
                                                        const std::vector<unsigned>& singleExo) {
  group.gate = std::make_unique<KxScreenElementSetSetter>(set, AddFeatureBits(name, gate));
  KxScreenSetterList& f = group.followers;
  AddSetter(
      f, std::make_unique<KxScreenMinHvyValenceElementSetSetter>(set, 2, AddFeatureBits(name + "min val 2", {1, 2})));
  // The same set stands on both sides of the bond, so for [N,O] this covers N next to N, N next to
  // O and O next to O.
  AddSetter(f, std::make_unique<KxScreenAdjacentElementSetter>(set, set, AddFeatureBits(name + "~ " + name, {1, 2})));
  AddSetter(f, std::make_unique<KxScreenBondOrderElementSetSetter>(set, 2, 1, AddFeatureBits(name + "double", {1, 2})));
  // The thresholds for single exocyclic bonds come from the caller because they differ by group:
  // [O,S] has 1 alone, the other two have 1 and 2. Those for double bonds are the same for all
  // groups.
  AddSetter(f, std::make_unique<KxScreenExoElementSetSetter>(set, 1, AddFeatureBits(name + "- exo", singleExo)));
  AddSetter(f, std::make_unique<KxScreenExoElementSetSetter>(set, 2, AddFeatureBits(name + "= exo", {1, 2})));
}

// Builds the setters by theme. The numbers in braces are the counts at which a feature gets its
// bits: with {1, 2, 3}, a count of 2 sets the first two. The gate of an element group counts the
// atoms of that element, and its followers look at the same atoms, so where the gate finds none
// the followers have nothing to count.
void KxSMARTSSubSearchScreenCreator::AddSetters() {
  using std::make_unique;
  KxScreenSetterList& bonds = m_bondSetters;
  AddSetter(bonds, make_unique<KxScreenTripleBondSetter>(AddFeatureBits("triple", {1, 2})));
  // The first argument is the bond order and the second the element, and 0 leaves either open: (2,
  // 0) is any double bond, while (0, 7) below is a nitrogen with any bond, named "aliphatic N~*".
  AddSetter(bonds, make_unique<KxScreenAliphaticBondSetter>(2, 0, 0, AddFeatureBits("aliphatic double", {1, 2, 3})));
  for (const int e : {7, 8, 16, 15})
    AddSetter(bonds, make_unique<KxScreenAliphaticBondSetter>(
                         0, e, 0, AddFeatureBits("aliphatic " + ElementBondName(e, "~*"), {1})));
  for (const int e : {7, 8, 16})
    AddSetter(bonds, make_unique<KxScreenAliphaticBondSetter>(
                         1, e, 0, AddFeatureBits("aliphatic " + ElementBondName(e, "-*"), {1})));
  // Carbon appears for double bonds but not in the two loops above, so there is no "aliphatic C~*"
  // or "aliphatic C-*" feature.
  for (const int e : {6, 7, 8, 16})
    AddSetter(bonds, make_unique<KxScreenAliphaticBondSetter>(
                         2, e, 0, AddFeatureBits("aliphatic " + ElementBondName(e, "=*"), {1})));
  AddSetter(bonds, make_unique<KxScreenChainBondSetter>(1, 0, 0, AddFeatureBits("chain single", {1})));
  AddSetter(bonds, make_unique<KxScreenChainBondSetter>(2, 0, 0, AddFeatureBits("chain double", {1})));
  // In SMARTS "!@" means a bond outside rings, which is what the chain setters count; "chain
  // N~!@*" is a nitrogen with such a bond of any order.
  for (const int e : {7, 8, 16, 15})
    AddSetter(bonds, make_unique<KxScreenChainBondSetter>(0, e, 0,
                                                          AddFeatureBits("chain " + ElementBondName(e, "~!@*"), {1})));
  for (const int e : {7, 8, 16})
    AddSetter(bonds, make_unique<KxScreenChainBondSetter>(1, e, 0,
                                                          AddFeatureBits("chain " + ElementBondName(e, "-!@*"), {1})));
  for (const int e : {7, 8, 16})
    AddSetter(bonds, make_unique<KxScreenChainBondSetter>(2, e, 0,
                                                          AddFeatureBits("chain " + ElementBondName(e, "=!@*"), {1})));
  // Atoms of an element with at least n bonds of an order.
  static const struct {
    // The names are part of the feature names, trailing blanks included. In the row for "=C=", n =
    // 2 asks for two double bonds on one carbon, as in the middle of an allene; such a carbon also
    // counts for "C=", where n is 1.
    int element, order, n;
    const char* name;
    std::vector<unsigned> thresholds;
  } kBondOrders[] = {
      {6, 2, 1, "C=", {1, 2, 3}}, {6, 2, 2, "=C=", {1}},     {6, 3, 1, "C#", {1, 2}},    {7, 1, 1, "N- ", {1, 2}},
      {7, 1, 2, "-N- ", {1, 2}},  {7, 2, 1, "N= ", {1, 2}},  {7, 2, 2, "=N= ", {1}},     {7, 3, 1, "N# ", {1}},
      {8, 1, 1, "O- ", {1, 2}},   {8, 1, 2, "-O- ", {1, 2}}, {8, 2, 1, "O= ", {1, 2, 3}}, {16, 1, 1, "S- ", {1, 2}},
      {16, 1, 2, "-S- ", {1, 2}}, {16, 2, 1, "S= ", {1, 2}},
  };
  for (const auto& b : kBondOrders)
    AddSetter(bonds, make_unique<KxScreenBondOrderElementSetter>(
                         b.element, b.order, b.n, AddFeatureBits(std::string("bond ") + b.name, b.thresholds)));

  AddSetter(m_chargeSetters, make_unique<KxScreenAnyChargeSetter>(AddFeatureBits("any charge", {1, 2})));
  // The second argument is the element, with 0 for any: a charged nitrogen counts for "charge (+)"
  // as well as for "[N+]".
  AddSetter(m_chargeSetters, make_unique<KxScreenChargeSetter>(1, 0, AddFeatureBits("charge (+)", {1})));
  AddSetter(m_chargeSetters, make_unique<KxScreenChargeSetter>(-1, 0, AddFeatureBits("charge (-)", {1})));
  AddSetter(m_chargeSetters, make_unique<KxScreenChargeSetter>(1, 7, AddFeatureBits("[N+]", {1})));
  AddSetter(m_chargeSetters, make_unique<KxScreenChargeSetter>(-1, 8, AddFeatureBits("[O-]", {1})));

  // H, X and D are the SMARTS counts of hydrogens, of all connections with hydrogens included, and
  // of explicit neighbours. A methyl carbon at the end of a chain, its hydrogens suppressed,
  // counts for [CH3], [CX4] and [CD1]. A carbon with four heavy neighbours has no [CD4] feature
  // and shows up as [CX4] and [CH0].
  for (int h = 0; h <= 3; ++h)
    AddSetter(m_carbonSetters, make_unique<KxScreenHCountElementSetter>(
                                   6, h, AddFeatureBits("carbon [CH" + std::to_string(h) + "]", {1})));
  for (int x = 1; x <= 4; ++x)
    AddSetter(m_carbonSetters, make_unique<KxScreenConnectionElementSetter>(
                                   6, x, AddFeatureBits("carbon [CX" + std::to_string(x) + "]", {1})));
  for (int d = 1; d <= 3; ++d)
    AddSetter(m_carbonSetters, make_unique<KxScreenDegreeElementSetter>(
                                   6, d, AddFeatureBits("carbon [CD" + std::to_string(d) + "]", {1})));

  m_nitrogen.gate = make_unique<KxScreenElementSetter>(7, AddFeatureBits("nitrogen ", {1, 2, 3, 4}));
  KxScreenSetterList& n = m_nitrogen.followers;
  AddSetter(n, make_unique<KxScreenAromaticElementSetter>(7, AddFeatureBits("nitrogen aromatic", {1, 2, 3, 4})));
  AddSetter(n, make_unique<KxScreenAliphaticElementSetter>(7, AddFeatureBits("nitrogen aliphatic", {1, 2, 3})));
  AddSetter(n, make_unique<KxScreenRingElementSetter>(7, AddFeatureBits("nitrogen ring", {1, 2, 3, 4})));
  // The minima nest: a nitrogen that reaches 3 also counts for 2, so a higher bit does not appear
  // without the lower one of the same count.
  AddSetter(n, make_unique<KxScreenMinHvyValenceElementSetter>(7, 2, AddFeatureBits("nitrogen min val 2", {1, 2, 3})));
  AddSetter(n, make_unique<KxScreenMinHvyValenceElementSetter>(7, 3, AddFeatureBits("nitrogen min val 3", {1, 2, 3})));
  AddSetter(n, make_unique<KxScreenMinHvyValenceElementSetter>(7, 4, AddFeatureBits("nitrogen min val 4", {1})));
  AddSetter(n, make_unique<KxScreenConnectionElementSetter>(7, 1, AddFeatureBits("nitrogen [NX1]", {1})));
  AddSetter(n, make_unique<KxScreenConnectionElementSetter>(7, 2, AddFeatureBits("nitrogen [NX2]", {1})));
  AddSetter(n, make_unique<KxScreenConnectionElementSetter>(7, 3, AddFeatureBits("nitrogen [NX3]", {1, 2})));
  AddSetter(n, make_unique<KxScreenConnectionElementSetter>(7, 4, AddFeatureBits("nitrogen [NX4]", {1})));
  for (int h = 0; h <= 2; ++h)
    AddSetter(n, make_unique<KxScreenHCountElementSetter>(
                     7, h, AddFeatureBits("nitrogen [NH" + std::to_string(h) + "]", {1})));
  for (int d = 1; d <= 3; ++d)
    AddSetter(n, make_unique<KxScreenDegreeElementSetter>(
                     7, d, AddFeatureBits("nitrogen [ND" + std::to_string(d) + "]", {1})));

  m_oxygen.gate = make_unique<KxScreenElementSetter>(8, AddFeatureBits("oxygen", {1, 2, 3, 4}));
  KxScreenSetterList& o = m_oxygen.followers;
  AddSetter(o, make_unique<KxScreenAromaticElementSetter>(8, AddFeatureBits("oxygen aromatic", {1})));
  AddSetter(o, make_unique<KxScreenAliphaticElementSetter>(8, AddFeatureBits("oxygen aliphatic", {1, 2})));
  AddSetter(o, make_unique<KxScreenRingElementSetter>(8, AddFeatureBits("oxygen ring", {1, 2})));
  AddSetter(o, make_unique<KxScreenConnectionElementSetter>(8, 1, AddFeatureBits("oxygen [OX1]", {1, 2})));
  AddSetter(o, make_unique<KxScreenConnectionElementSetter>(8, 2, AddFeatureBits("oxygen [OX2]", {1, 2})));
  // The oxygen of an alcohol counts for [OH1], [OX2] and [OD1], that of an ether for [OH0], [OX2]
  // and [OD2]. The three kinds of test together separate what one of them leaves mixed.
  AddSetter(o, make_unique<KxScreenHCountElementSetter>(8, 0, AddFeatureBits("oxygen [OH0]", {1, 2})));
  AddSetter(o, make_unique<KxScreenHCountElementSetter>(8, 1, AddFeatureBits("oxygen [OH1]", {1, 2})));
  AddSetter(o, make_unique<KxScreenDegreeElementSetter>(8, 1, AddFeatureBits("oxygen [OD1]", {1})));
  AddSetter(o, make_unique<KxScreenDegreeElementSetter>(8, 2, AddFeatureBits("oxygen [OD2]", {1})));

  // "sulphate " + " aromatic": two blanks, as stored.
  m_sulphur.gate = make_unique<KxScreenElementSetter>(16, AddFeatureBits("sulphate ", {1, 2, 3}));
  KxScreenSetterList& s = m_sulphur.followers;
  AddSetter(s, make_unique<KxScreenAromaticElementSetter>(16, AddFeatureBits("sulphate  aromatic", {1})));
  AddSetter(s, make_unique<KxScreenAliphaticElementSetter>(16, AddFeatureBits("sulphate  aliphatic", {1, 2})));
  AddSetter(s, make_unique<KxScreenRingElementSetter>(16, AddFeatureBits("sulphate  ring", {1})));
  AddSetter(s, make_unique<KxScreenMinHvyValenceElementSetter>(16, 2, AddFeatureBits("sulphate  min val 2", {1, 2})));
  // 5 is left out, so a sulphur at 5 sets the same bits as one at 4: those for 2, 3 and 4.
  for (const int v : {3, 4, 6})
    AddSetter(s, make_unique<KxScreenMinHvyValenceElementSetter>(
                     16, v, AddFeatureBits("sulphate  min val " + std::to_string(v), {1})));
  for (const int x : {1, 2, 4})
    AddSetter(s, make_unique<KxScreenConnectionElementSetter>(
                     16, x, AddFeatureBits("sulphate  [SX" + std::to_string(x) + "]", {1})));
  AddSetter(s, make_unique<KxScreenHCountElementSetter>(16, 1, AddFeatureBits("sulphate  [SH1]", {1})));

  m_phosphorus.gate = make_unique<KxScreenElementSetter>(15, AddFeatureBits("phosphate", {1, 2}));
  KxScreenSetterList& p = m_phosphorus.followers;
  AddSetter(p, make_unique<KxScreenAromaticElementSetter>(15, AddFeatureBits("phosphate aromatic", {1})));
  AddSetter(p, make_unique<KxScreenAliphaticElementSetter>(15, AddFeatureBits("phosphate aliphatic", {1})));
  AddSetter(p, make_unique<KxScreenRingElementSetter>(15, AddFeatureBits("phosphate ring", {1})));
  for (const int v : {2, 3, 4})
    AddSetter(p, make_unique<KxScreenMinHvyValenceElementSetter>(
                     15, v, AddFeatureBits("phosphate min val " + std::to_string(v), {1})));
  for (const int x : {3, 4})
    AddSetter(p, make_unique<KxScreenConnectionElementSetter>(
                     15, x, AddFeatureBits("phosphate [PX" + std::to_string(x) + "]", {1})));

  // "F " and "I " end in a blank, as stored.
  m_halogen.gate = make_unique<KxScreenHalideSetter>(AddFeatureBits("halide", {1, 2, 3}));
  // The gate counts the halogens together and each follower one of them, so one chlorine and one
  // bromine reach the gate's second threshold but only the first of "Cl" and of "Br".
  AddSetter(m_halogen.followers, make_unique<KxScreenElementSetter>(17, AddFeatureBits("Cl", {1, 2})));
  AddSetter(m_halogen.followers, make_unique<KxScreenElementSetter>(35, AddFeatureBits("Br", {1, 2})));
  AddSetter(m_halogen.followers, make_unique<KxScreenElementSetter>(9, AddFeatureBits("F ", {1, 2})));
  AddSetter(m_halogen.followers, make_unique<KxScreenElementSetter>(53, AddFeatureBits("I ", {1})));

  // These setters have no gate, since they look for different elements.
  KxScreenSetterList& other = m_otherElementSetters;
  AddSetter(other, make_unique<KxScreenElementSetter>(5, AddFeatureBits("B ", {1})));
  AddSetter(other, make_unique<KxScreenElementSetter>(14, AddFeatureBits("Si", {1})));
  // The three exclusion sets grow from here on: selenium is in all of them, phosphorus in the last
  // two, sulphur in the last alone.
  AddSetter(other, make_unique<KxScreenElementSetSetter>(KxMakeElementSetNotHBCNOFPSClBrI(),
                                                         AddFeatureBits("![H,B,C,N,O,F,P,S,Cl,Br,I]", {1, 2})));
  AddSetter(other, make_unique<KxScreenElementSetSetter>(KxMakeElementSetNotHCNOS(),
                                                         AddFeatureBits("![H,C,N,O,S]", {1, 2})));
  AddSetter(other,
            make_unique<KxScreenElementSetSetter>(KxMakeElementSetNotHCNO(), AddFeatureBits("![H,C,N,O]", {1, 2})));
  // The metals are split into two features without overlap: iron counts here, copper in the next.
  AddSetter(other, make_unique<KxScreenElementSetSetter>(KxMakeElementSetNaMgFeZn(),
                                                         AddFeatureBits("[Na,Mg,Zn,Fe]", {1})));
  AddSetter(other, make_unique<KxScreenElementSetSetter>(KxMakeElementSetMetalsMinusNaMgFeZn(),
                                                         AddFeatureBits("metal and ![Na,Mg,Zn,Fe]", {1})));

  // The groups overlap on purpose of their sets: an oxygen counts in all three, a nitrogen in
  // [N,O] and [N,O,S], a sulphur in [O,S] and [N,O,S].
  AddElementSetGroup(m_no, KxMakeElementSetNO(), "[N,O] ", {1, 2}, {1, 2});
  AddElementSetGroup(m_os, KxMakeElementSetOS(), "[O,S] ", {1, 2, 3}, {1});
  AddElementSetGroup(m_nos, KxMakeElementSetNOS(), "[N,O,S] ", {1, 2, 3, 4}, {1, 2});
}

// The expression kinds a query's atom and bond trees may use: those whose every match the
// screen's counts can bound from below.
bool KxSMARTSSubSearchScreenCreator::CheckQuery(const KxQMolBase& query, const char* label) const {
  // These are lists of what is allowed, so a kind that is absent, such as 8 or 15 for atoms, makes
  // the whole query unfit. A new expression kind is refused until it is added here, which should
  // happen once the query counters can bound it.
  static const std::set<int32_t> kAtomKinds = {1,  2,  3,  4,  5,  6,  7,  9,  10, 11, 12, 13, 14,
                                               16, 17, 18, 19, 21, 22, 40, 41, 42, 43, 44, 45};
  static const std::set<int32_t> kBondKinds = {1, 2, 3, 4, 7, 16, 22, 23, 24, 50, 51, 53};
  const std::string name = GetScreenType()->GetName();
  // The tests run from the most basic on, and the first that fails gives the warning. A null label
  // asks the same question silently; the answer does not depend on it.
  if (!KxQueryHasAllExpressions(query)) {
    if (label) KxSystem::KxWarning("%s : '%s' invalid query molecule!", label, name.c_str());
    return false;
  }
  // PrepareMolecule suppresses hydrogens, so a hydrogen atom in the query would have no
  // counterpart in the molecule's graph and its counts could exceed the molecule's.
  if (KxQueryHasExplicitHydrogen(query)) {
    if (label)
      KxSystem::KxWarning("%s : '%s' can not be generated for a query with explicit hydrogen!", label, name.c_str());
    return false;
  }
  if (KxQueryUsesOnlyAtomExprKinds(query, kAtomKinds) && KxQueryUsesOnlyBondExprKinds(query, kBondKinds))
    return true;
  if (label) KxSystem::KxWarning("%s : '%s' can not be generated for a query!", name.c_str(), label);
  return false;
}

// Changes the query it is given: elements and bond orders that the trees settle are written onto
// the atoms and bonds, and rings are perceived at the end. It reports success in all cases, so a
// query has to be judged by CheckQuery instead.
bool KxSMARTSSubSearchScreenCreator::PrepareQuery(KxQMolBase& query) const {
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) {
    int32_t z = 0;
    // True means the tree settles the element. With any other answer the atom keeps the number it
    // had, so z is not used unless it has been decided.
    if (const KxExprBase* expr = a->GetExpr())
      if (KxExprAnalyzeElement(expr, z) == KxExprTriState::True) a->SetAtomicNum(static_cast<unsigned>(z));
  }
  for (KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b) {
    int32_t order = 0;
    // The same rule for bonds: a bond that may be single or double keeps its order as it was.
    if (const KxExprBase* expr = b->GetExpr())
      if (KxExprAnalyzeBondOrder(expr, order) == KxExprTriState::True) b->SetOrder(static_cast<unsigned>(order));
  }
  // Ring counters read the ring flags of the graph, so these must be set before the query is
  // counted.
  KxPerceiveRings(query);
  return true;
}

bool KxSMARTSSubSearchScreenCreator::PrepareMolecule(KxMolBase& mol) const {
  // Hydrogens go first, so that the preparation after it works on the graph that will be counted.
  KxScreenSuppressHydrogens(mol);
  KxScreenPrepareMolecule(mol);
  return true;
}

}  // namespace KxChem

/*
 * Builds the feature layout of the type 1 screen and decides which queries it accepts. The
 * constructor registers names in a fixed sequence; the resulting bits are kept by position in
 * m_features for features tested by code, or belong to pattern and setter objects. Patterns
 * without a name go into common and uncommon lists that accompany table features called uncommon
 * and rare. GetPatterns and GetSetters hand out plain pointers to the objects built this way.
 * CheckQuery refuses queries whose atoms or bonds are too loosely defined, and the two Prepare
 * methods ready queries and molecules for screening.
 */
#include "chem/search/screens/molecule_screen_creator.h"

#include <tuple>

#include "chem/model/query_mol.h"
#include "chem/perception/rings.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/expr_kinds.h"
#include "chem/search/query_rewrite.h"
#include "chem/search/screen.h"
#include "chem/search/screen_element_sets.h"
#include "chem/search/screen_preparation.h"
#include "chem/search/screen_query_checks.h"
#include "chem/search/screen_setters.h"
#include "chem/search/screen_type.h"
#include "chem/search/screens/molecule_screen_bit_order.h"
#include "chem/search/screens/molecule_screen_texts.h"
#include "chem/search/screens/ring_substitution_kinds.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;
namespace Texts = KxMolScreenTexts;

namespace {

const char* const kTypeName = "Molecule SubSearch Screen";

// Makes one name per number, in list order: prefix, decimal number, suffix. Numbered("min ", {10,
// 12, 14, 16}, " atoms ring system") starts with "min 10 atoms ring system" and gives four names.
// The result feeds AddTableFeatures, so the count of numbers is also the count of table positions
// taken.
std::vector<std::string> Numbered(const std::string& prefix, std::initializer_list<unsigned> numbers,
                                  const std::string& suffix = std::string()) {
  std::vector<std::string> names;
  for (unsigned n : numbers) names.push_back(prefix + std::to_string(n) + suffix);
  return names;
}

// Varies only the third argument of KxScreenFeatureName, with both ends of the range included. The
// call (6, 2, 5, 8) gives 8 - 5 + 1 = 4 names, which fill positions 26 to 29. If from is greater
// than to, the result is empty.
std::vector<std::string> NeighbourhoodNames(unsigned a, unsigned b, unsigned from, unsigned to) {
  std::vector<std::string> names;
  for (unsigned c = from; c <= to; ++c) names.push_back(KxScreenFeatureName(a, b, c));
  return names;
}

}  // namespace

// The order of calls is part of the layout: names become bits through the base class, which is
// given the KxMoleculeScreenBitOrder table, so do not regroup statements even where positions look
// out of order. Table blocks are written by absolute position and together cover 0 to 139 without
// gap or overlap. m_features is larger than that, with one entry per screen bit, and starts out as
// zeros.
KxMoleculeSubSearchScreenCreator::KxMoleculeSubSearchScreenCreator()
    : KxSubSearchScreenCreatorBase(1, KxMoleculeScreenBitCount, 0, 0, KxMoleculeScreenBitOrder, kTypeName, "0.9.0"),
      m_features(KxMoleculeScreenBitCount, 0) {
  // Fragment sizes and neighbourhoods (17 to 41 are registered, never set).
  AddTableFeatures(0, Numbered("carbon fragment ", {8, 10, 12, 14, 16}));
  // Seven names from position 5 end at 11, so the next block has to start at 12. The same sum
  // holds between neighbouring blocks throughout the table; a name added to one block would
  // overwrite the first entry of the next.
  AddTableFeatures(5, Numbered("saturated carbon fragment ", {4, 6, 8, 10, 12, 14, 16}));
  AddTableFeatures(12, Numbered("carbon ring fragment ", {8, 10, 12, 14, 16}));
  AddTableFeatures(17, Numbered("saturated fragment ", {8, 10, 12, 14, 16, 18, 20}));
  AddTableFeatures(24, NeighbourhoodNames(4, 1, 1, 2));
  AddTableFeatures(26, NeighbourhoodNames(6, 2, 5, 8));
  AddTableFeatures(30, NeighbourhoodNames(7, 2, 1, 6));
  AddTableFeatures(36, NeighbourhoodNames(8, 2, 1, 4));
  AddTableFeatures(40, NeighbourhoodNames(9, 2, 1, 2));
  // Ring systems.
  AddTableFeatures(42, Numbered("min ", {10, 12, 14, 16}, " atoms ring system"));
  // The numbers 1, 3 and 5 are counts inside the names, not positions: the three names take 46 to
  // 48 and leave 49 for the single name that follows.
  AddTableFeatures(46, Numbered("fused ring atoms (", {1, 3, 5}, "X)"));
  SetTableFeature(49, "bridge head atom");
  AddElementPatterns(m_fusedRing, "fused ring ", KxScreenTextStrings(Texts::FusedRing));
  // Ring closure 1 joins the fifth atom to the first and closure 2 joins the ninth to the fourth.
  // The text therefore describes a five- and a six-membered ring sharing the bond between atoms
  // four and five, nine atoms in all, registered for one and for two occurrences.
  AddElementMultiPattern(m_fusedRing, "*1~*~*~*2~*~1~*~*~*~*~2", "fused ring ", {1, 2});
  // The same construction with one more atom in the first ring: closure 1 spans atoms one to six,
  // closure 2 spans five to ten, giving two six-membered rings with a shared bond and ten atoms.
  AddElementMultiPattern(m_fusedRing, "*1~*~*~*~*2~*~1~*~*~*~*~2", "fused ring ", {1, 2});
  AddElementPatterns(m_ringFramework, "ring framework ", KxScreenTextStrings(Texts::RingFramework));
  // "3-membered ring " and "4-membered ring " end in a blank. GetBit receives the text exactly as
  // written here, so trimming the blank would ask for a different name.
  AddTableFeatures(50, {"3-membered ring ", "3-membered ring min 1 hetero", "4-membered ring ",
                        "4-membered ring min 1 hetero"});
  // Five-membered rings.
  AddPatternKind(m_fiveRing, "*1~*~*~*~*~1", "5-membered ring ", {1, 2, 3}, Texts::FiveRing, Texts::FiveRingUncommon);
  // AddPatternKind gives a kind's uncommon patterns no names, so this pair of table features is
  // registered for the kind separately. Each of the ring kinds below is followed by such a pair as
  // well.
  AddTableFeatures(54, {"5-membered ring uncommon", "5-membered ring rare"});
  // Eight names take positions 60 to 67, yet they are registered before 56 to 59. Position and
  // order of registration are independent here, and both have to be kept.
  AddTableFeatures(60, {"5-membered ring min 1 hetero (1X)", "5-membered ring min 1 hetero (2X)",
                        "5-membered ring min 2 hetero", "5-membered ring min 3 hetero", "5-membered ring min 1 N",
                        "5-membered ring min 2 N", "5-membered ring min 1 O", "5-membered ring min 1 S"});
  // In the SMARTS text "a" is an aromatic atom and ":" an aromatic bond, so the generic pattern
  // needs a ring that is aromatic throughout. The saturated kind after it uses "*" and "-"
  // instead: it accepts any elements but only single bonds.
  AddPatternKind(m_aromaticFiveRing, "a1:a:a:a:a:1", "5-membered aromatic ring ", {1, 2}, Texts::AromaticFiveRing,
                 Texts::AromaticFiveRingUncommon);
  AddTableFeatures(56, {"5-membered aromatic ring uncommon", "5-membered aromatic ring rare"});
  AddPatternKind(m_saturatedFiveRing, "*1-*-*-*-*-1", "5-membered saturated ring ", {1, 2}, Texts::SaturatedFiveRing,
                 Texts::SaturatedFiveRingUncommon);
  AddTableFeatures(58, {"5-membered saturated ring uncommon", "5-membered saturated ring rare"});
  // Six-membered rings.
  AddPatternKind(m_sixRing, "*1~*~*~*~*~*~1", "6-membered ring ", {1, 2, 3, 4}, Texts::SixRing,
                 Texts::SixRingUncommon);
  AddTableFeatures(68, {"6-membered ring uncommon", "6-membered ring rare"});
  // Positions 74 to 81. The uncommon and rare pairs at 70 to 73 belong to the aromatic and
  // saturated kinds and are registered only after those kinds.
  AddTableFeatures(74, {"6-membered ring min 1 hetero (1X)", "6-membered ring min 1 hetero (2X)",
                        "6-membered ring min 2 hetero (1X)", "6-membered ring min 3 hetero (1X)",
                        "6-membered ring min 1 N", "6-membered ring min 2 N", "6-membered ring min 1 O",
                        "6-membered ring min 1 S"});
  // The benzene ladder leads the aromatic six-rings' common kinds.
  SetElementMultiPattern(m_aromaticSixRing.generic, "a1:a:a:a:a:a:1", "6-membered aromatic ring ", {1, 2, 3});
  // This kind is put together by hand because AddPatternKind gives several thresholds to the
  // generic pattern only. Here a common pattern needs them too, and it has to come before the
  // single texts of the same list.
  AddElementMultiPattern(m_aromaticSixRing.common, "c1:c:c:c:c:c:1", "6-membered aromatic ring ", {1, 2, 3});
  AddElementPatterns(m_aromaticSixRing.common, "6-membered aromatic ring ", KxScreenTextStrings(Texts::AromaticSixRing));
  // From here the kind ends as AddPatternKind would end it: unnamed uncommon patterns, then the
  // uncommon and rare pair, at positions 70 and 71.
  KxScreenAppendPatterns(m_aromaticSixRing.uncommon, KxScreenTextStrings(Texts::AromaticSixRingUncommon));
  AddTableFeatures(70, {"6-membered aromatic ring uncommon", "6-membered aromatic ring rare"});
  AddPatternKind(m_saturatedSixRing, "*1-*-*-*-*-*-1", "6-membered saturated ring ", {1, 2}, Texts::SaturatedSixRing,
                 Texts::SaturatedSixRingUncommon);
  AddTableFeatures(72, {"6-membered saturated ring uncommon", "6-membered saturated ring rare"});
  // A plain list rather than a kind: it has no generic pattern and no uncommon and rare pair.
  // GetPatterns therefore lists it apart from the ring kinds.
  AddElementPatterns(m_aliphaticSixRing, "6-membered aliphatic ", KxScreenTextStrings(Texts::AliphaticSixRing));
  // Seven names for positions 82 to 88. From "10-12-membered ring" on, the names cover ranges that
  // meet without overlapping: 10 to 12, 13 to 15, 16 to 19 and 20 to 30.
  AddTableFeatures(82, {"7-membered ring", "8-membered ring", "9-membered ring", "10-12-membered ring",
                        "13-15-membered ring", "16-19-membered ring", "20-30-membered ring"});
  // The helper returns two bits for each kind, so std::tie writes them straight into the table
  // without going through SetTableFeature. k = 0 fills positions 89 and 90 and k = 4 fills 97 and
  // 98, which is why the fragment features start at 99.
  for (unsigned k = 0; k < 5; ++k)
    std::tie(m_features[89 + 2 * k], m_features[90 + 2 * k]) = KxScreenAddSubstitutionKind(*this, m_substitution[k], k);
  // Exocyclic neighbours of rings.
  for (size_t i = 0; i < Texts::RingExo.count; ++i)
    AddElementMultiPattern(m_ringExo, Texts::RingExo.entries[i].text, "ring exo ",
                           KxScreenThresholds(Texts::RingExo.entries[i]));
  // Goes through nitrogen, oxygen and sulphur for the first template group before it starts the
  // second; within one element the texts keep their list order. Swapping the loops would register
  // the same patterns in another sequence. Each filled text has the single threshold 1.
  for (const KxScreenTexts* templates : {&Texts::FiveSixRingExoTemplates, &Texts::OddRingExoTemplates})
    for (const char* element : {"[#7]", "[#8]", "[#16]"})
      for (const std::string& text : KxScreenFillTemplates(*templates, element))
        AddElementMultiPattern(m_ringExo, text, "ring exo ", {1});
  // These texts join the same list under the same prefix, but each entry brings its own thresholds
  // instead of the fixed {1} used for the filled templates.
  for (size_t i = 0; i < Texts::RingExoChain.count; ++i)
    AddElementMultiPattern(m_ringExo, Texts::RingExoChain.entries[i].text, "ring exo ",
                           KxScreenThresholds(Texts::RingExoChain.entries[i]));
  // AddSetters registers names as well, so the place of this call matters: its names come after
  // the exocyclic patterns and before the chain fragments.
  AddSetters();
  // Chain fragments: features tested by code, then the patterns of the same theme.
  AddTableFeatures(99, {"C pattern C(=C)(-C)-C", "C pattern C(~C)(~C)(C)~C (in ring)"});
  AddElementPatterns(m_carbonFragment, "C pattern ", KxScreenTextStrings(Texts::CarbonFragment));
  // Eleven names, positions 101 to 111. The oxygen block after it has thirteen and runs from 112
  // to 124, and the two sulphur names take 125 and 126.
  AddTableFeatures(101, {"N pattern N-C=C", "N pattern N-C-N", "N pattern N-C=N", "N pattern C-N-N",
                         "N pattern C-N=N", "N pattern C(-C)(-C)-N", "N pattern C(=C)(-C)-N",
                         "N pattern C(~C)(~C)=N", "N pattern C(~C)(~C)~N (in ring)",
                         "N pattern C(~C)(~N)~N (in ring)", "N pattern N(~C)(~C)~C (in ring)"});
  AddElementPatterns(m_nitrogenFragment, "N pattern ", KxScreenTextStrings(Texts::NitrogenFragment));
  AddTableFeatures(112, {"O pattern O-C-C", "O pattern O-C=C", "O pattern O-C-O", "O pattern O-C=O",
                         "O pattern O=C-C=C", "O pattern O-C-C-O", "O pattern O=C-C=O", "O pattern O=C~C~C~C=O",
                         "O pattern C(-C)(-C)-O", "O pattern C(-C)(-C)=O", "O pattern C(=C)(-C)-O",
                         "O pattern C(-C)(=O)-O", "O pattern C(~C)(~C)~O (in ring)"});
  AddElementPatterns(m_oxygenFragment, "O pattern ", KxScreenTextStrings(Texts::OxygenFragment));
  AddTableFeatures(125, {"S pattern S~C~S", "S pattern  C(-C)(-C)-S"});  // two blanks, as stored
  AddElementPatterns(m_sulfurFragment, "S pattern ", KxScreenTextStrings(Texts::SulfurFragment));
  // Five names, positions 127 to 131. The NS, OS, PO, NOS and halide lists that follow have no
  // table features and consist of named patterns alone.
  AddTableFeatures(127, {"NO pattern N-C-O", "NO pattern N-C=O", "NO pattern O-N-C", "NO pattern C(-C)(=O)-N",
                         "NO pattern C(-N)(-N)=O"});
  AddElementPatterns(m_nitrogenOxygenFragment, "NO pattern ", KxScreenTextStrings(Texts::NitrogenOxygenFragment));
  AddElementPatterns(m_nitrogenSulfurFragment, "NS pattern ", KxScreenTextStrings(Texts::NitrogenSulfurFragment));
  AddElementPatterns(m_oxygenSulfurFragment, "OS pattern ", KxScreenTextStrings(Texts::OxygenSulfurFragment));
  AddElementPatterns(m_phosphorusOxygenFragment, "PO pattern ",
                     KxScreenTextStrings(Texts::PhosphorusOxygenFragment));
  AddElementPatterns(m_nitrogenOxygenSulfurFragment, "NOS pattern ",
                     KxScreenTextStrings(Texts::NitrogenOxygenSulfurFragment));
  AddElementPatterns(m_halideFragment, "halide pattern ", KxScreenTextStrings(Texts::HalideFragment));
  // Branch centres: elements outside, templates inside.
  for (const char* centre : {"[#6]", "[#7]"})
    for (const char* end : {"[#7]", "[#8]"})
      for (const std::string& text : KxScreenTextStrings(Texts::ThreeBranchTemplates))
        AddElementPatterns(m_threeBranch, "tertiary pattern: ",
                           {KxScreenFillTemplate(KxScreenFillTemplate(text, "[?1]", centre), "[?2]", end)});
  // The two lists appended next get no name prefix, unlike the filled templates in m_threeBranch.
  // Positions 132 and 133 are the names registered to go with them.
  AddTableFeatures(132, {"tertiary uncommon", "tertiary rare"});
  KxScreenAppendPatterns(m_threeBranchCommon, KxScreenTextStrings(Texts::ThreeBranchCommon));
  KxScreenAppendPatterns(m_threeBranchUncommon, KxScreenTextStrings(Texts::ThreeBranchUncommon));
  // These templates have a single placeholder, filled with nitrogen for the whole list and then
  // with oxygen. The prefix goes into the registered names, so its spelling has to stay as it is.
  for (const char* end : {"[#7]", "[#8]"})
    AddElementPatterns(m_fourBranch, "quertenary_patterns: ", KxScreenFillTemplates(Texts::FourBranchTemplates, end));
  AddTableFeatures(134, {"quaternary uncommon", "quaternary rare"});
  KxScreenAppendPatterns(m_fourBranchCommon, KxScreenTextStrings(Texts::FourBranchCommon));
  KxScreenAppendPatterns(m_fourBranchUncommon, KxScreenTextStrings(Texts::FourBranchUncommon));
  // Paths of two, three and four atoms.
  KxScreenAppendPatterns(m_twoAtomCommon, KxScreenTextStrings(Texts::TwoAtomCommon));
  // Two-atom paths have no named patterns: both of their lists are appended without a prefix, and
  // only positions 136 and 137 are registered for them.
  KxScreenAppendPatterns(m_twoAtomUncommon, KxScreenTextStrings(Texts::TwoAtomUncommon));
  AddTableFeatures(136, {"'ethane' uncommon", "'ethane' rare"});
  AddElementPatterns(m_threeAtomPath, "'propane' ", KxScreenTextStrings(Texts::ThreeAtomPath));
  // Three-atom paths have no unnamed common list, because the patterns in m_threeAtomPath are all
  // named. The pair that follows, 138 and 139, closes the table.
  KxScreenAppendPatterns(m_threeAtomUncommonPath, KxScreenTextStrings(Texts::ThreeAtomUncommonPath));
  AddTableFeatures(138, {"'propane' uncommon", "'propane' rare"});
  // Four-atom paths are named throughout, so they need neither an uncommon list nor a table pair.
  AddElementPatterns(m_fourAtomPath, "'butane' ", KxScreenTextStrings(Texts::FourAtomPath));
  // Runs last, once the pattern lists are complete. Keep any new pattern above this call.
  CollectCyclePatterns();
}

// Defined here, where the setter types are complete through screen_setters.h; std::unique_ptr
// needs the complete type to destroy the objects it owns.
KxMoleculeSubSearchScreenCreator::~KxMoleculeSubSearchScreenCreator() = default;

// Looks the name up in the base class and keeps its bit under a position of this class's own, so
// later code can go from a fixed number to a bit without handling strings. The position is not
// checked and must be below 768. An entry that was never written keeps its initial 0, which gives
// no sign that it is unset.
void KxMoleculeSubSearchScreenCreator::SetTableFeature(unsigned position, const std::string& name) {
  m_features[position] = GetBit(name);
}

// Gives consecutive positions to the names: starting at 50, four names fill 50 to 53. An empty
// list changes nothing. Entries written earlier are replaced without notice, so callers have to
// keep their blocks apart.
void KxMoleculeSubSearchScreenCreator::AddTableFeatures(unsigned position, const std::vector<std::string>& names) {
  for (const std::string& name : names) SetTableFeature(position++, name);
}

// Fills one kind in the order generic, common, uncommon. The thresholds apply to the generic
// pattern alone: "*1~*~*~*~*~1" with {1, 2, 3} is registered for one, two and three occurrences,
// while the common texts are passed on without counts.
void KxMoleculeSubSearchScreenCreator::AddPatternKind(KxScreenPatternKind& kind, const char* generic,
                                                      const std::string& prefix,
                                                      const std::vector<unsigned>& thresholds,
                                                      const KxScreenTexts& common, const KxScreenTexts& uncommon,
                                                      const std::string& commonPrefix) {
  SetElementMultiPattern(kind.generic, generic, prefix, thresholds);
  // An empty commonPrefix means that the common patterns share the prefix of the generic one.
  AddElementPatterns(kind.common, commonPrefix.empty() ? prefix : commonPrefix, KxScreenTextStrings(common));
  // No prefix is passed for these, so they get no names here. The caller registers the uncommon
  // and rare features that go with them.
  KxScreenAppendPatterns(kind.uncommon, KxScreenTextStrings(uncommon));
}

// Creates the setters, the objects that stand for features described by bond, charge or element
// rather than by a pattern text. Each one receives its bits from AddFeatureBits at construction,
// one name with a list of thresholds, so the statements register names in the order they are
// written. The setters are owned by the member lists and by m_halideSetter; GetSetters relies on
// all of them having been created.
void KxMoleculeSubSearchScreenCreator::AddSetters() {
  m_bondSetters.push_back(std::make_unique<KxScreenTripleBondSetter>(AddFeatureBits("triple", {1, 2})));
  // The element argument is 0 because this feature names no element. It is registered for one, two
  // and three double bonds, whereas the bonds with a named element in the table below have the
  // threshold 1 only.
  m_bondSetters.push_back(
      std::make_unique<KxScreenAliphaticBondSetter>(2, 0, 0, AddFeatureBits("aliphatic double", {1, 2, 3})));
  // Each row is a bond order and an atomic number; order 0 stands for any bond. The rows are in
  // registration order, so new ones cannot be slipped in between without moving the names behind
  // them.
  static const struct {
    int order;
    int element;
  } kAliphaticBonds[] = {{0, 7}, {0, 8}, {0, 16}, {0, 15}, {1, 7}, {1, 8}, {1, 16}, {2, 6}, {2, 7}, {2, 8}, {2, 16}};
  for (const auto& b : kAliphaticBonds) {
    // Any order other than 0 and 1 is written as "=", which fits the table since its highest order
    // is 2. The row {2, 8} becomes "[#8]=*" before KxScreenElementPrimitiveName turns it into the
    // readable part of the name.
    const char* symbol = b.order == 0 ? "~" : b.order == 1 ? "-" : "=";
    const std::string name =
        "aliphatic " + KxScreenElementPrimitiveName("[#" + std::to_string(b.element) + "]" + symbol + "*");
    m_bondSetters.push_back(std::make_unique<KxScreenAliphaticBondSetter>(b.order, b.element, 0,
                                                                          AddFeatureBits(name, {1})));
  }
  // The first argument is the sign of the charge, the second an atomic number, or 0 where the name
  // gives no element. "[N+]" with 7 and "[O-]" with 8 are thus narrower forms of the two general
  // charge features, with names of their own.
  m_chargeSetters.push_back(std::make_unique<KxScreenChargeSetter>(1, 0, AddFeatureBits("charge (+)", {1})));
  m_chargeSetters.push_back(std::make_unique<KxScreenChargeSetter>(-1, 0, AddFeatureBits("charge (-)", {1})));
  m_chargeSetters.push_back(std::make_unique<KxScreenChargeSetter>(1, 7, AddFeatureBits("[N+]", {1})));
  m_chargeSetters.push_back(std::make_unique<KxScreenChargeSetter>(-1, 8, AddFeatureBits("[O-]", {1})));
  // This single setter has thresholds up to 3 under the common name "halide". The loop after it
  // adds one setter each for chlorine, bromine, fluorine and iodine, with the threshold 1 only.
  m_halideSetter = std::make_unique<KxScreenHalideSetter>(AddFeatureBits("halide", {1, 2, 3}));
  // "F ", "I " and "B " end in a blank, as stored.
  for (const auto& [element, name] : {std::pair<int, const char*>{17, "Cl"}, {35, "Br"}, {9, "F "}, {53, "I "}})
    m_halogenSetters.push_back(std::make_unique<KxScreenElementSetter>(element, AddFeatureBits(name, {1})));
  m_elementSetters.push_back(std::make_unique<KxScreenElementSetter>(5, AddFeatureBits("B ", {1})));
  m_elementSetters.push_back(std::make_unique<KxScreenElementSetter>(14, AddFeatureBits("Si", {1})));
  // Going by their names, this set and the two after it widen step by step: each excludes fewer
  // elements than the one before. Sulphur, for instance, is excluded by the first two but not by
  // "![H,C,N,O]", while silicon falls into all three besides having its own "Si" feature.
  m_elementSetters.push_back(std::make_unique<KxScreenElementSetSetter>(
      KxMakeElementSetNotHBCNOFPSClBrI(), AddFeatureBits("![H,B,C,N,O,F,P,S,Cl,Br,I]", {1, 2})));
  m_elementSetters.push_back(
      std::make_unique<KxScreenElementSetSetter>(KxMakeElementSetNotHCNOS(), AddFeatureBits("![H,C,N,O,S]", {1})));
  m_elementSetters.push_back(
      std::make_unique<KxScreenElementSetSetter>(KxMakeElementSetNotHCNO(), AddFeatureBits("![H,C,N,O]", {1})));
  // The metals are split in two by name, with sodium, magnesium, zinc and iron here and the others
  // in the last setter, so that the common four do not count towards the rarer group.
  m_elementSetters.push_back(
      std::make_unique<KxScreenElementSetSetter>(KxMakeElementSetNaMgFeZn(), AddFeatureBits("[Na,Mg,Zn,Fe]", {1})));
  m_elementSetters.push_back(std::make_unique<KxScreenElementSetSetter>(
      KxMakeElementSetMetalsMinusNaMgFeZn(), AddFeatureBits("metal and ![Na,Mg,Zn,Fe]", {1})));
}

// Lists the expression kinds a query atom may be built from; CheckQuery refuses a query that uses
// any other. And is the only logical connective in the list, so expressions that need a different
// one do not pass. The set is built on the first call and the returned reference stays valid
// afterwards.
const std::set<int32_t>& KxMoleculeSubSearchScreenCreator::AllowedAtomKinds() {
  using namespace KxExprKind;
  static const std::set<int32_t> kinds = {And,  Element,      AromElem,      Aromatic,         Charge,
                                          MinDegree, Ring, AromRingElem, ElemMinDegree, AromElemMinDegree};
  return kinds;
}

// The counterpart for bonds, again with And as the only connective. The combined kinds are listed
// beside the simple ones because the check goes by kind: RingBondOrder would be refused if only
// Ring and BondOrder were present.
const std::set<int32_t>& KxMoleculeSubSearchScreenCreator::AllowedBondKinds() {
  using namespace KxExprKind;
  static const std::set<int32_t> kinds = {And, Aromatic, Ring, BondOrder, RingBondOrder, AromBondOrder,
                                          AromRingBondOrder};
  return kinds;
}

// Tells whether a screen can be made for the query, going from basic to specific: expressions
// present, no explicit hydrogen, a definite element on every atom, an aromatic or definite order
// on every bond, then only permitted expression kinds. The first failure ends the check. The query
// is not changed. A null caller makes the check silent; otherwise a refusal is also reported as a
// warning.
bool KxMoleculeSubSearchScreenCreator::CheckQuery(const KxQMolBase& query, const char* caller) const {
  const std::string type = GetScreenType()->GetName();
  // Has to come first, because the loops below pass each atom's and bond's expression to the
  // analysis functions.
  if (!KxQueryHasAllExpressions(query)) {
    if (caller) KxSystem::KxWarning("%s : '%s' invalid query molecule!", caller, type.c_str());
    return false;
  }
  // Reports the reason if there is a caller to name and returns false, so that each refusal below
  // is a single return statement. The text passed in continues the sentence and therefore starts
  // with a blank.
  auto refuse = [&](const char* what) {
    if (caller) KxSystem::KxWarning("%s : '%s' can not be generated for a query%s!", type.c_str(), caller, what);
    return false;
  };
  if (KxQueryHasExplicitHydrogen(query)) return refuse(" with explicit hydrogen");
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) {
    // Both conditions are needed: the analysis has to be certain, and the element it finds has to
    // be a real one. An atom for which the answer is anything but True, or whose element is 0,
    // ends the check.
    int32_t element = 0;
    if (KxExprAnalyzeElement(a->GetExpr(), element) != KxExprTriState::True || element == 0)
      return refuse(" with undefined atomic number");
  }
  for (KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b) {
    // A bond that is certainly aromatic is accepted without looking at its order. One that is not
    // aromatic, or not certainly so, goes on to the order test.
    bool aromatic = false;
    if (KxExprAnalyzeAromatic(b->GetExpr(), aromatic) == KxExprTriState::True && aromatic) continue;
    int32_t order = 0;
    // A non-aromatic bond needs a certain order other than 0, so a bond that matches anything is
    // refused here.
    if (KxExprAnalyzeBondOrder(b->GetExpr(), order) != KxExprTriState::True || order == 0)
      return refuse(" with undefined bond order");
  }
  // Catches what the tests above let through: an atom can have a definite element and still carry
  // a further condition of a kind outside the list. The empty text leaves the warning without a
  // specific reason.
  if (!KxQueryUsesOnlyAtomExprKinds(query, AllowedAtomKinds()) ||
      !KxQueryUsesOnlyBondExprKinds(query, AllowedBondKinds()))
    return refuse("");
  return true;
}

// Changes the query in place and returns true in every case, so the result says nothing about
// whether the query is suitable; that is decided by CheckQuery.
bool KxMoleculeSubSearchScreenCreator::PrepareQuery(KxQMolBase& query) const {
  KxPrepareScreenQuery(query);
  // Ring perception comes after the preparation, so that the ring data describes the query in its
  // final form.
  KxPerceiveRings(query);
  return true;
}

// Changes the molecule in place, so a caller that still needs the original has to pass a copy.
// Like PrepareQuery it returns true in every case.
bool KxMoleculeSubSearchScreenCreator::PrepareMolecule(KxMolBase& mol) const {
  // Hydrogens are suppressed before the rest of the preparation, so that the later step works on
  // the reduced molecule. CheckQuery correspondingly refuses queries with explicit hydrogen.
  KxScreenSuppressHydrogens(mol);
  KxScreenPrepareMolecule(mol);
  return true;
}

// Flattens the pattern members into one list, broadly in the order in which the constructor fills
// them. The pointers are borrowed: the creator keeps ownership, so they must not be deleted or
// used after it is gone. A pattern list added to the class has to be added here as well, or its
// patterns will be absent from the result.
std::vector<const KxScreenPatternBase*> KxMoleculeSubSearchScreenCreator::GetPatterns() const {
  std::vector<const KxScreenPatternBase*> out;
  auto list = [&](const KxScreenPatternList& patterns) {
    for (const auto& p : patterns) out.push_back(p.get());
  };
  // A kind gives its generic pattern first, then the common and the uncommon ones. The generic
  // pattern is pushed without a test for null, so each kind must have been set up by then; the
  // constructor sees to that.
  auto kind = [&](const KxScreenPatternKind& k) {
    out.push_back(k.generic.get());
    list(k.common);
    list(k.uncommon);
  };
  list(m_fusedRing);
  list(m_ringFramework);
  for (const auto* k : {&m_fiveRing, &m_aromaticFiveRing, &m_saturatedFiveRing, &m_sixRing, &m_aromaticSixRing,
                        &m_saturatedSixRing})
    kind(*k);
  list(m_aliphaticSixRing);
  // A substitution entry holds a kind and, beyond that, a list of atom patterns, which the lambda
  // for kinds does not cover.
  for (const auto& s : m_substitution) {
    kind(s.kind);
    list(s.atoms);
  }
  // Only plain lists remain from here on. Named and unnamed lists are treated alike, so the result
  // also contains patterns that have no name of their own.
  for (const auto* l :
       {&m_ringExo, &m_carbonFragment, &m_nitrogenFragment, &m_oxygenFragment, &m_sulfurFragment,
        &m_nitrogenOxygenFragment, &m_nitrogenSulfurFragment, &m_oxygenSulfurFragment, &m_phosphorusOxygenFragment,
        &m_nitrogenOxygenSulfurFragment, &m_halideFragment, &m_threeBranch, &m_threeBranchCommon,
        &m_threeBranchUncommon, &m_fourBranch, &m_fourBranchCommon, &m_fourBranchUncommon, &m_twoAtomCommon,
        &m_twoAtomUncommon, &m_threeAtomPath, &m_threeAtomUncommonPath, &m_fourAtomPath})
    list(*l);
  return out;
}

// Returns borrowed pointers in the order in which AddSetters creates the objects: bonds, charges,
// the halide setter, single halogens, other elements. They stay valid as long as the creator and
// its lists are unchanged.
std::vector<const KxScreenSetterBase*> KxMoleculeSubSearchScreenCreator::GetSetters() const {
  std::vector<const KxScreenSetterBase*> out;
  for (const auto* l : {&m_bondSetters, &m_chargeSetters})
    for (const auto& s : *l) out.push_back(s.get());
  // The halide setter is a single object rather than a list, so it is inserted by hand between the
  // two loops to keep that order.
  out.push_back(m_halideSetter.get());
  for (const auto* l : {&m_halogenSetters, &m_elementSetters})
    for (const auto& s : *l) out.push_back(s.get());
  return out;
}

}  // namespace KxChem

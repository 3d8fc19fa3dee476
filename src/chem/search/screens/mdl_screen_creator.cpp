/*
 * Turns a molecule or a query into an 896-bit fingerprint for substructure search, where a bit set
 * for a query must also be set for the molecules it matches. The constructor fixes the layout: it
 * registers names and parses patterns in one order, and keeps the bits of the numbered group
 * features in a table. CheckQuery decides whether a query can have such a screen, the Prepare
 * methods ready the input, and the two Set methods then run the same FillScreen over a side
 * object. The side supplies counts and applies patterns, so molecules and queries differ there and
 * not in the feature numbers.
 */
#include "chem/search/screens/mdl_screen_creator.h"

#include <set>
#include <string>

#include "chem/model/query_mol.h"
#include "chem/perception/rings.h"
#include "chem/search/screen.h"
#include "chem/search/screen_counts.h"
#include "chem/search/screen_element_sets.h"
#include "chem/search/screen_graph_shape.h"
#include "chem/search/screen_neighbour_tests.h"
#include "chem/search/screen_preparation.h"
#include "chem/search/screen_query_checks.h"
#include "chem/search/screen_query_counts.h"
#include "chem/search/screen_ring_search.h"
#include "chem/search/screen_type.h"
#include "chem/search/screens/mdl_screen_tables.h"
#include "chem/search/screens/ring_size_groups.h"
#include "chem/search/screens/screen_sides.h"
#include "chem/search/screens/screen_texts.h"
#include "chem/search/expr_analysis.h"
#include "system/error_handler.h"

namespace KxChem {
namespace {

constexpr int32_t kMDLScreenTypeId = 2;
const char* const kMDLScreenTypeName = "MDL SubSearch Screen";

// Kinds 30, 31 and 32 name no node class; they are accepted as the stored type allows them.
const std::set<int32_t>& AtomKinds() {
  // Built on the first call; C++ guarantees that a local static is initialised once even when
  // several threads enter CheckQuery together.
  static const std::set<int32_t> kinds = {1, 2, 3, 4, 31, 11, 43, 13, 5, 9, 10, 42, 14, 44, 8, 30, 16, 40, 18, 32, 22};
  return kinds;
}

// Kind 52 is the aromatic-or-order bond test.
const std::set<int32_t>& BondKinds() {
  static const std::set<int32_t> kinds = {1, 2, 4, 7, 52, 24, 16, 50, 22};
  return kinds;
}

}  // namespace

// Registration order is the stored layout: a name's position picks its bit from
// kMDLScreenBitOrder, so moving, adding or dropping a call shifts the names behind it onto other
// bits. That is why group features, patterns and setters are interleaved here. m_featureBits
// starts as zeros, and the calls to AddGroupFeatures fill entries 0 to 412.
KxMDLSubSearchScreenCreator::KxMDLSubSearchScreenCreator()
    : KxSubSearchScreenCreatorBase(kMDLScreenTypeId, kMDLScreenBitCount, 0, 0, kMDLScreenBitOrder,
                                   kMDLScreenTypeName, "0.9.0"),
      m_featureBits(kMDLScreenBitCount, 0) {
  const KxMDLScreenPatternTexts& texts = KxGetMDLScreenPatternTexts();
  const char* const N = "[#7]";
  const char* const O = "[#8]";
  const char* const S = "[#16]";

  AddGroupFeatures(0, 47);
  AddElementPatterns(m_fusedRingPatterns, "fused ring ", texts.fusedRing);
  // Each of these texts gets two names, (1X) and (2X), so the two of them fill positions 50 to 53
  // and the ring frameworks start at 54.
  for (const std::string& text : texts.fusedRingMulti)
    AddElementMultiPattern(m_fusedRingPatterns, text, "fused ring ", {1, 2});
  AddElementPatterns(m_ringFrameworkPatterns, "ring framework ", texts.ringFramework);
  AddGroupFeatures(47, 53);
  // Patterns added by KxScreenAppendPatterns have no name and no bit of their own; they are handed
  // as lists to the ring, centre and path steps. They take no position either: group features 47
  // to 204 run without a gap from 68 to 225.
  KxScreenAppendPatterns(m_threeRingPatterns, texts.threeRing);
  AddGroupFeatures(53, 59);
  KxScreenAppendPatterns(m_fourRingPatterns, texts.fourRing);
  AddGroupFeatures(59, 91);
  KxScreenAppendPatterns(m_fiveRingPatterns, texts.fiveRing);
  AddGroupFeatures(91, 125);
  KxScreenAppendPatterns(m_sixRingPatterns, texts.sixRing);
  AddGroupFeatures(125, 205);

  std::vector<std::string> substituents;
  // The element is the outer loop: eight templates with N, then O, then S give entries 0 to 23.
  // The second template set is filled with N alone and adds entries 24 to 26.
  for (const char* element : {N, O, S})
    for (const std::string& t : texts.ringSubstituentTemplates)
      substituents.push_back(KxScreenFillTemplate(t, "[?]", element));
  for (const std::string& t : texts.ringSubstituentTemplates2) substituents.push_back(KxScreenFillTemplate(t, "[?]", N));
  AddElementPatterns(m_ringSubstituentPatterns, "ring pattern: ", substituents);
  AddGroupFeatures(205, 345);

  // The numbers in braces are count thresholds, each with its own bit and an (nX) suffix on the
  // name; a single threshold gets no suffix. The trailing blanks in "F ", "I " and "B " are part
  // of the registered names.
  m_halideSetter = std::make_unique<KxScreenHalideSetter>(AddFeatureBits("halide", {1, 2, 3}));
  m_halogenSetters.push_back(std::make_unique<KxScreenElementSetter>(17, AddFeatureBits("Cl", {1, 2})));
  m_halogenSetters.push_back(std::make_unique<KxScreenElementSetter>(35, AddFeatureBits("Br", {1, 2})));
  m_halogenSetters.push_back(std::make_unique<KxScreenElementSetter>(9, AddFeatureBits("F ", {1, 2})));
  m_halogenSetters.push_back(std::make_unique<KxScreenElementSetter>(53, AddFeatureBits("I ", {1})));
  // SetSetterBits runs these unconditionally, while the halogen setters above wait for
  // m_halideSetter.
  m_elementSetters.push_back(std::make_unique<KxScreenElementSetter>(5, AddFeatureBits("B ", {1})));
  m_elementSetters.push_back(std::make_unique<KxScreenElementSetter>(14, AddFeatureBits("Si", {1})));
  m_elementSetters.push_back(std::make_unique<KxScreenElementSetSetter>(
      KxMakeElementSetNotHBCNOFPSClBrI(), AddFeatureBits("![H,B,C,N,O,F,P,S,Cl,Br,I]", {1, 2})));
  m_elementSetters.push_back(
      std::make_unique<KxScreenElementSetSetter>(KxMakeElementSetNotHCNOS(), AddFeatureBits("![H,C,N,O,S]", {1, 2})));
  m_elementSetters.push_back(
      std::make_unique<KxScreenElementSetSetter>(KxMakeElementSetNotHCNO(), AddFeatureBits("![H,C,N,O]", {1, 2})));
  m_elementSetters.push_back(
      std::make_unique<KxScreenElementSetSetter>(KxMakeElementSetNaMgFeZn(), AddFeatureBits("[Na,Mg,Zn,Fe]", {1})));
  m_elementSetters.push_back(std::make_unique<KxScreenElementSetSetter>(
      KxMakeElementSetMetalsMinusNaMgFeZn(), AddFeatureBits("metal and ![Na,Mg,Zn,Fe]", {1})));
  // A call takes the gate's positions plus eight more: [N,O] fills 413 to 422, [O,S] 423 to 433
  // and [N,O,S] 434 to 445.
  AddElementSetGroup(KxMakeElementSetNO(), "[N,O] ", {1, 2}, m_noSetter, m_noSetters);
  AddElementSetGroup(KxMakeElementSetOS(), "[O,S] ", {1, 2, 3}, m_osSetter, m_osSetters);
  AddElementSetGroup(KxMakeElementSetNOS(), "[N,O,S] ", {1, 2, 3, 4}, m_nosSetter, m_nosSetters);

  AddGroupFeatures(345, 369);
  AddElementPatterns(m_carbonPatterns, "carbon pattern: ", texts.carbon);
  AddGroupFeatures(369, 382);
  AddElementPatterns(m_nitrogenPatterns, "nitrogen pattern: ", texts.nitrogen);
  AddGroupFeatures(382, 395);
  AddElementPatterns(m_oxygenPatterns, "oxygen pattern: ", texts.oxygen);
  AddGroupFeatures(395, 397);
  AddElementPatterns(m_sulphurPatterns, "sulphate pattern: ", texts.sulphur);
  AddGroupFeatures(397, 407);
  AddElementPatterns(m_nitrogenOxygenPatterns, "nitrogen - oxygen pattern: ", texts.nitrogenOxygen);
  AddElementPatterns(m_nitrogenSulphurPatterns, "nitrogen - sulphate pattern: ", texts.nitrogenSulphur);
  AddElementPatterns(m_oxygenSulphurPatterns, "oxygen - sulphate pattern: ", texts.oxygenSulphur);
  AddElementPatterns(m_phosphorusOxygenPatterns, "phosphate - oxygen pattern: ", texts.phosphorusOxygen);
  AddElementPatterns(m_nitrogenOxygenSulphurPatterns, "nitrogen - oxygen - sulphate pattern: ",
                     texts.nitrogenOxygenSulphur);
  AddElementPatterns(m_halidePatterns, "halide pattern: ", texts.halide);

  std::vector<std::string> threeBranch;
  // Two placeholders make four element pairs in the order C-N, C-O, N-N, N-O; with three templates
  // each that is 12 patterns. The inner fill replaces [?1], the outer one [?2] in its result.
  for (const char* first : {"[#6]", N})
    for (const char* second : {N, O})
      for (const std::string& t : texts.threeBranchTemplates)
        threeBranch.push_back(KxScreenFillTemplate(KxScreenFillTemplate(t, "[?1]", first), "[?2]", second));
  AddElementPatterns(m_threeBranchPatterns, "tertiary pattern: ", threeBranch);
  AddGroupFeatures(407, 409);
  KxScreenAppendPatterns(m_threeBranchCommon, texts.threeBranchCommon);
  KxScreenAppendPatterns(m_threeBranchUncommon, texts.threeBranchUncommon);

  std::vector<std::string> fourBranch;
  // N before O over three templates gives six patterns, at positions 883 to 888.
  for (const char* element : {N, O})
    for (const std::string& t : texts.fourBranchTemplates)
      fourBranch.push_back(KxScreenFillTemplate(t, "[?]", element));
  AddElementPatterns(m_fourBranchPatterns, "quertenary_patterns: ", fourBranch);
  AddGroupFeatures(409, 411);
  KxScreenAppendPatterns(m_fourBranchCommon, texts.fourBranchCommon);
  KxScreenAppendPatterns(m_fourBranchUncommon, texts.fourBranchUncommon);

  // These two names end the registration at positions 891 and 892, so the final three entries of
  // kMDLScreenBitOrder have no name.
  AddGroupFeatures(411, 413);
  KxScreenAppendPatterns(m_pathCommon, texts.pathCommon);
  KxScreenAppendPatterns(m_pathUncommon, texts.pathUncommon);
}

KxMDLSubSearchScreenCreator::~KxMDLSubSearchScreenCreator() = default;

// The range excludes to. The constructor's ranges join end to end over 0 to 412; a gap would leave
// an entry at 0, and SetFeature would then address bit 0 for that feature.
void KxMDLSubSearchScreenCreator::AddGroupFeatures(int from, int to) {
  for (int f = from; f < to; ++f) m_featureBits[f] = GetBit(kMDLScreenGroupFeatureNames[f]);
}

// Registers the gate's thresholds first, then two each for minimum valence 2, neighbours within
// the set and double bonds, and one each for single and double exocyclic bonds. The suffixes are
// joined on directly, so name has to end in a blank: "[N,O] " becomes "[N,O] min val 2".
void KxMDLSubSearchScreenCreator::AddElementSetGroup(const KxBitVector& set, const std::string& name,
                                                     const std::vector<unsigned>& gate,
                                                     std::unique_ptr<KxScreenElementSetSetter>& gateSetter,
                                                     SetterList& setters) {
  gateSetter = std::make_unique<KxScreenElementSetSetter>(set, AddFeatureBits(name, gate));
  setters.push_back(
      std::make_unique<KxScreenMinHvyValenceElementSetSetter>(set, 2, AddFeatureBits(name + "min val 2", {1, 2})));
  setters.push_back(
      std::make_unique<KxScreenAdjacentElementSetter>(set, set, AddFeatureBits(name + "~ " + name, {1, 2})));
  setters.push_back(
      std::make_unique<KxScreenBondOrderElementSetSetter>(set, 2, 1, AddFeatureBits(name + "double", {1, 2})));
  setters.push_back(std::make_unique<KxScreenExoElementSetSetter>(set, 1, AddFeatureBits(name + "- exo", {1})));
  setters.push_back(std::make_unique<KxScreenExoElementSetSetter>(set, 2, AddFeatureBits(name + "= exo", {1})));
}

// Callers pick lists by index, so the order matters: 6 holds the ring substituents, 12 nitrogen
// with sulphur, 17 the three-branch and 20 the four-branch patterns. The pointers refer to members
// and are valid only while the creator lives.
std::vector<const KxScreenPatternList*> KxMDLSubSearchScreenCreator::GetPatternLists() const {
  return {&m_fusedRingPatterns,      &m_ringFrameworkPatterns,   &m_threeRingPatterns,
          &m_fourRingPatterns,       &m_fiveRingPatterns,        &m_sixRingPatterns,
          &m_ringSubstituentPatterns, &m_carbonPatterns,         &m_nitrogenPatterns,
          &m_oxygenPatterns,         &m_sulphurPatterns,         &m_nitrogenOxygenPatterns,
          &m_nitrogenSulphurPatterns, &m_oxygenSulphurPatterns,  &m_phosphorusOxygenPatterns,
          &m_nitrogenOxygenSulphurPatterns, &m_halidePatterns,   &m_threeBranchPatterns,
          &m_threeBranchCommon,      &m_threeBranchUncommon,     &m_fourBranchPatterns,
          &m_fourBranchCommon,       &m_fourBranchUncommon,      &m_pathCommon,
          &m_pathUncommon};
}

// Runs three checks and reports the first that fails: missing expressions, explicit hydrogen, then
// an atom or bond test outside the allowed kinds. An empty query already fails the first one. The
// query is not changed, so this can run before PrepareQuery.
bool KxMDLSubSearchScreenCreator::CheckQuery(const KxQMolBase& query, const char* caller) const {
  const std::string name = GetScreenType()->GetName();
  if (!KxQueryHasAllExpressions(query)) {
    if (caller) KxSystem::KxWarning("%s : '%s' invalid query molecule!", caller, name.c_str());
    return false;
  }
  // Molecules pass through KxScreenSuppressHydrogens before their features are counted, so
  // hydrogen atoms in a query would have no counterpart there.
  if (KxQueryHasExplicitHydrogen(query)) {
    if (caller)
      KxSystem::KxWarning("%s : '%s' can not be generated for a query with explicit hydrogen!", caller, name.c_str());
    return false;
  }
  // Both lists must hold; one test of an unlisted kind refuses the whole query instead of giving a
  // screen with fewer bits.
  if (KxQueryUsesOnlyAtomExprKinds(query, AtomKinds()) && KxQueryUsesOnlyBondExprKinds(query, BondKinds()))
    return true;
  if (caller) KxSystem::KxWarning("%s : '%s' can not be generated for a query!", name.c_str(), caller);
  return false;
}

// Has to run before SetQueryScreen, because many steps of FillScreen work on rings and their
// sizes.
bool KxMDLSubSearchScreenCreator::PrepareQuery(KxQMolBase& query) const {
  KxPerceiveRings(query);
  return true;
}

// Changes the caller's molecule. Hydrogens are dealt with first, so that KxScreenPrepareMolecule
// works on the graph whose features are counted later.
bool KxMDLSubSearchScreenCreator::PrepareMolecule(KxMolBase& mol) const {
  KxScreenSuppressHydrogens(mol);
  KxScreenPrepareMolecule(mol);
  return true;
}

bool KxMDLSubSearchScreenCreator::SetMoleculeScreen(KxSubSearchScreen& screen, const KxMolBase& mol) const {
  // The two scope objects are not used by name, but they must be named locals: they then live
  // until FillScreen has finished, whereas temporaries would be destroyed at once.
  const KxScreenRingScope rings(mol);
  const KxScreenTargetScope facts(mol);
  FillScreen(screen, KxScreenMoleculeSide(mol));
  // Reports that the screen has a type, which FillScreen sets as its first step; it does not tell
  // whether any bit is on.
  return screen.HasScreenType();
}

bool KxMDLSubSearchScreenCreator::SetQueryScreen(KxSubSearchScreen& screen, const KxQMolBase& query) const {
  const KxScreenRingScope rings(query);
  FillScreen(screen, KxScreenQuerySide(query));
  return screen.HasScreenType();
}

// Here f is a feature number, which m_featureBits translates into a bit. Keep it at 412 or below:
// later entries hold 0 and would address bit 0.
void KxMDLSubSearchScreenCreator::SetFeature(KxSubSearchScreen& screen, int f, unsigned count,
                                             unsigned threshold) const {
  screen.SetBit(static_cast<unsigned>(m_featureBits[f]), count, threshold);
}

// Unlike in AddGroupFeatures, to is included. With from 0, to 4, first 8 and step 2 the thresholds
// are 8, 10, 12, 14 and 16, so a count of 13 sets features 0, 1 and 2.
void KxMDLSubSearchScreenCreator::SetFeatureRun(KxSubSearchScreen& screen, int from, int to, unsigned count,
                                                unsigned first, unsigned step) const {
  for (int f = from; f <= to; ++f) SetFeature(screen, f, count, first + step * static_cast<unsigned>(f - from));
}

template <class Side>
void KxMDLSubSearchScreenCreator::FillScreen(KxSubSearchScreen& screen, const Side& side) const {
  screen.SetScreenType(GetScreenType());
  // A larger fragment sets the bits of the smaller thresholds too. A query with a fragment of 8
  // therefore stays compatible with a molecule whose fragment is 12 and which has the bits for 8,
  // 10 and 12.
  SetFeatureRun(screen, 0, 4, side.CarbonFragmentSize(), 8, 2);
  SetFeatureRun(screen, 5, 11, side.SaturatedCarbonFragmentSize(), 4, 2);
  SetFeatureRun(screen, 12, 16, side.CarbonRingFragmentSize(), 6, 2);
  const int type = GetScreenType()->GetTypeID();
  KxScreenSetSaturatedFragmentGroup(screen, side, m_featureBits);
  KxScreenSetRingSystemGroup(screen, side, m_featureBits, m_fusedRingPatterns, m_ringFrameworkPatterns);
  KxScreenSetSmallRingGroup(screen, side, 3, m_featureBits, m_threeRingPatterns);
  KxScreenSetSmallRingGroup(screen, side, 4, m_featureBits, m_fourRingPatterns);
  KxScreenSetFiveRingGroup(screen, side, KxScreenColumnMDL, m_featureBits, m_fiveRingPatterns, type);
  KxScreenSetSixRingGroup(screen, side, KxScreenColumnMDL, m_featureBits, m_sixRingPatterns, type);
  KxScreenSetMediumRingGroup(screen, side, KxScreenColumnMDL, m_featureBits, type);
  KxScreenSetLargeRingGroup(screen, side.Graph(), KxScreenColumnMDL, m_featureBits);
  SetRingSubstitutionBits(screen, side);
  SetExocyclicElementBits(screen, side);

  SetFeature(screen, 230, side.TripleBonds(), 1);
  SetFeature(screen, 231, side.ChargedElement(1, 0), 1);
  SetFeature(screen, 232, side.ChargedElement(-1, 0), 1);
  // Element 6 is carbon and the second argument a minimum hydrogen count. Octane has eight carbons
  // with two or more hydrogens and sets 237 to 239; its two methyl groups set 240 and 241 but not
  // 242.
  SetFeatureRun(screen, 233, 236, side.RingElementMinHCount(6, 1), 1, 1);
  SetFeatureRun(screen, 237, 239, side.ElementMinHCount(6, 2), 1, 1);
  SetFeatureRun(screen, 240, 242, side.ElementMinHCount(6, 3), 1, 1);
  SetFeature(screen, 243, side.ElementWithBondOrder(6, 2, 2), 1);
  SetFeature(screen, 244, side.ElementWithBondOrder(6, 3, 1), 1);
  SetNitrogenEnvironmentBits(screen, side);
  SetOxygenEnvironmentBits(screen, side);
  SetSulfurEnvironmentBits(screen, side);
  SetPhosphorusEnvironmentBits(screen, side);

  SetSetterBits(screen, side);
  SetHeteroNeighbourhoodBits(screen, side);
  KxScreenSetFragmentGroups(screen, side, KxScreenColumnMDL, m_featureBits,
                            {&m_carbonPatterns, &m_nitrogenPatterns, &m_oxygenPatterns, &m_sulphurPatterns,
                             &m_nitrogenOxygenPatterns});

  // Each pattern in these lists owns its bit, so no feature numbers are involved. On a query, an
  // oxygen that may also match nitrogen must not count as oxygen here, or the query would claim a
  // bit that a matching molecule lacks.
  for (const KxScreenPatternList* list : {&m_nitrogenSulphurPatterns, &m_oxygenSulphurPatterns,
                                          &m_phosphorusOxygenPatterns, &m_nitrogenOxygenSulphurPatterns,
                                          &m_halidePatterns})
    for (const auto& pattern : *list) pattern->SetBits(screen, side.PatternTarget());

  // The last two arguments are the bits for "uncommon" and "rare", in that order; exchanging them
  // would swap the meaning of two stored bits.
  side.SetCentreGroupBits(screen, m_threeBranchPatterns, KxScreenThreeBranchCentrePattern(), m_threeBranchCommon,
                          m_threeBranchUncommon, FeatureBit(407), FeatureBit(408));
  side.SetCentreGroupBits(screen, m_fourBranchPatterns, KxScreenFourBranchCentrePattern(), m_fourBranchCommon,
                          m_fourBranchUncommon, FeatureBit(409), FeatureBit(410));
  SetPathBits(screen, side);
}

// A three-membered ring bends paths back on themselves: a molecule with one gets both path
// features, a query neither.
template <class Side>
void KxMDLSubSearchScreenCreator::SetPathBits(KxSubSearchScreen& screen, const Side& side) const {
  const unsigned uncommon = static_cast<unsigned>(FeatureBit(411)), rare = static_cast<unsigned>(FeatureBit(412));
  // The molecule claims as much as it can and the query as little, so query bits remain a subset
  // of molecule bits. Returning here also skips the residual search below.
  if (side.Rings(3)) {
    if (Side::kMolecule) {
      screen.SetBitOn(uncommon);
      screen.SetBitOn(rare);
    }
    return;
  }
  // For example, CCCC sets neither bit, C[Si](C)C only the first and C[Se]C both.
  side.SetResidualBits(screen, KxScreenThreeAtomPathPattern(), uncommon, m_pathCommon, rare, m_pathUncommon);
}

template <class Side>
void KxMDLSubSearchScreenCreator::SetSetterBits(KxSubSearchScreen& screen, const Side& side) const {
  // The gate counts the halogens together; when it reports none, the four element setters have
  // nothing to add and are skipped.
  if (side.SetterBits(*m_halideSetter, screen))
    for (const auto& setter : m_halogenSetters) side.SetterBits(*setter, screen);
  for (const auto& setter : m_elementSetters) side.SetterBits(*setter, screen);
  // A gate covers the same element set as its five setters, so a side without such atoms skips all
  // five. Sulphur as the only hetero atom opens the second and third gates but not the first.
  const std::pair<const KxScreenElementSetSetter*, const SetterList*> groups[] = {
      {m_noSetter.get(), &m_noSetters}, {m_osSetter.get(), &m_osSetters}, {m_nosSetter.get(), &m_nosSetters}};
  for (const auto& [gate, setters] : groups)
    if (side.SetterBits(*gate, screen))
      for (const auto& setter : *setters) side.SetterBits(*setter, screen);
}

}  // namespace KxChem

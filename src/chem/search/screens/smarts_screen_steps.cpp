// The screen operations of the SMARTS creator and its groups: most are shared with the MDL
// creator (ring_size_groups.h) or the Molecule creator (ring substitution, fragment paths, the
// three-atom path), run over this creator's slot table.
#include "chem/search/screen.h"
#include "chem/search/screen_fragment_sizes.h"
#include "chem/search/screen_graph_shape.h"
#include "chem/search/screen_ring_search.h"
#include "chem/search/screen_type.h"
#include "chem/search/screens/ring_size_groups.h"
#include "chem/search/screens/screen_sides.h"
#include "chem/search/screens/smarts_screen_creator.h"

namespace KxChem {

// The Side parameter is either the molecule side or the query side, so one body fills both kinds
// of screen from the same slots and the two can't drift apart. The template members are defined in
// this source file and instantiated by SetMoleculeScreen and SetQueryScreen below; a caller in
// another source file would need an explicit instantiation here.
template <class Side>
void KxSMARTSSubSearchScreenCreator::SetFragmentNeighbourBits(KxSubSearchScreen& screen, const Side& side) const {
  KxScreenSetSaturatedFragmentGroup(screen, side, m_slots);
}

template <class Side>
void KxSMARTSSubSearchScreenCreator::SetRing3Bits(KxSubSearchScreen& screen, const Side& side) const {
  KxScreenSetSmallRingGroup(screen, side, 3, m_slots, m_threeRing);
}

template <class Side>
void KxSMARTSSubSearchScreenCreator::SetRing4Bits(KxSubSearchScreen& screen, const Side& side) const {
  KxScreenSetSmallRingGroup(screen, side, 4, m_slots, m_fourRing);
}

// Unlike the three- and four-membered groups, which get the ring size as an argument, the five-
// and six-membered groups have their own shared functions and also take this creator's column and
// type id. GetScreenType() is dereferenced here, so the creator must have its type before any
// screen is filled.
template <class Side>
void KxSMARTSSubSearchScreenCreator::SetRing5Bits(KxSubSearchScreen& screen, const Side& side) const {
  KxScreenSetFiveRingGroup(screen, side, KxScreenColumnSMARTS, m_slots, m_fiveRing, GetScreenType()->GetTypeID());
}

template <class Side>
void KxSMARTSSubSearchScreenCreator::SetRing6Bits(KxSubSearchScreen& screen, const Side& side) const {
  KxScreenSetSixRingGroup(screen, side, KxScreenColumnSMARTS, m_slots, m_sixRing, GetScreenType()->GetTypeID());
}

// This step needs only the graph, not a side, so it is no template; FillScreen passes side.Graph()
// for molecules and queries alike.
void KxSMARTSSubSearchScreenCreator::SetLargeRingBits(KxSubSearchScreen& screen, const KxMolBase& graph) const {
  KxScreenSetLargeRingGroup(screen, graph, KxScreenColumnSMARTS, m_slots);
}

template <class Side>
void KxSMARTSSubSearchScreenCreator::SetRingSubstitutionBits(KxSubSearchScreen& screen, const Side& side) const {
  unsigned bits[10];
  // Copies slots 133 to 142 into a list indexed by kind: k = 0 reads slot 133 and k = 9 reads slot
  // 142. The order must stay that of the ring-substitution kinds, since the position in bits is
  // all that ties a kind to its bit.
  for (unsigned k = 0; k < 10; ++k) bits[k] = static_cast<unsigned>(m_slots[133 + k]);
  KxScreenSetRingSubstitutionKinds(screen, side, m_substitution, bits);
}

// Works in two stages on the same screen: the side sets the bits of the shared fragment tests
// through the slot table, then this creator's own pattern list runs against the side's pattern
// target. The oxygen, sulphur and nitrogen-oxygen steps below follow the same form with their own
// tests and patterns.
template <class Side>
void KxSMARTSSubSearchScreenCreator::SetNitrogenPathBits(KxSubSearchScreen& screen, const Side& side) const {
  side.SetFragmentGroupBits(screen, KxScreenNitrogenFragmentTests, KxScreenColumnSMARTS, m_slots);
  KxScreenRunPatterns(screen, side.PatternTarget(), m_nitrogenPatterns);
}

template <class Side>
void KxSMARTSSubSearchScreenCreator::SetOxygenPathBits(KxSubSearchScreen& screen, const Side& side) const {
  side.SetFragmentGroupBits(screen, KxScreenOxygenFragmentTests, KxScreenColumnSMARTS, m_slots);
  KxScreenRunPatterns(screen, side.PatternTarget(), m_oxygenPatterns);
}

template <class Side>
void KxSMARTSSubSearchScreenCreator::SetSulphurPathBits(KxSubSearchScreen& screen, const Side& side) const {
  side.SetFragmentGroupBits(screen, KxScreenSulfurFragmentTests, KxScreenColumnSMARTS, m_slots);
  KxScreenRunPatterns(screen, side.PatternTarget(), m_sulphurPatterns);
}

template <class Side>
void KxSMARTSSubSearchScreenCreator::SetNitrogenOxygenPathBits(KxSubSearchScreen& screen, const Side& side) const {
  side.SetFragmentGroupBits(screen, KxScreenNitrogenOxygenFragmentTests, KxScreenColumnSMARTS, m_slots);
  KxScreenRunPatterns(screen, side.PatternTarget(), m_nitrogenOxygenPatterns);
}

// The propane patterns, then the residual of all three-atom paths against them and the common
// list; a three-membered ring gives a molecule both residual bits and a query neither.
template <class Side>
void KxSMARTSSubSearchScreenCreator::SetPropaneBits(KxSubSearchScreen& screen, const Side& side) const {
  // The slots go in as uncommon (181) first and rare (182) second; swapping them would exchange
  // the meaning of two stored bits without any compile error, as both are plain unsigned values.
  side.SetCentreGroupBits(screen, m_propane, KxScreenThreeAtomPathPattern(), m_propane, m_propaneCommon,
                          static_cast<unsigned>(m_slots[181]), static_cast<unsigned>(m_slots[182]));
}

template <class Side>
void KxSMARTSSubSearchScreenCreator::SetGatedBits(KxSubSearchScreen& screen, const Side& side,
                                                  const GatedSetters& group) const {
  // The gate setter runs first and also receives the screen. If it returns 0, the followers are
  // skipped and add no bits, so a setter belongs in a group only if it can't apply when the gate
  // finds nothing.
  if (side.SetterBits(*group.gate, screen) == 0) return;
  for (const auto& setter : group.followers) side.SetterBits(*setter, screen);
}

// Runs every step for one molecule or query. The type is attached first; the callers report it
// through HasScreenType() at the end.
template <class Side>
void KxSMARTSSubSearchScreenCreator::FillScreen(KxSubSearchScreen& screen, const Side& side) const {
  screen.SetScreenType(GetScreenType());
  auto slot = [this](unsigned s) { return static_cast<unsigned>(m_slots[s]); };
  const unsigned carbon = side.CarbonFragmentSize();
  // The third argument is the size in the slot's name: slots 0 to 4 give 8, 10, 12, 14 and 16. The
  // fragment size is measured once, before the loop, and reused for each slot.
  for (unsigned s = 0; s <= 4; ++s) screen.SetBit(slot(s), carbon, 2 * s + 8);
  const unsigned saturated = side.SaturatedCarbonFragmentSize();
  // Here the sizes start lower: slot 5 gives 2 * 5 - 6 = 4 and slot 11 gives 16.
  for (unsigned s = 5; s <= 11; ++s) screen.SetBit(slot(s), saturated, 2 * s - 6);
  const unsigned ringCarbon = side.CarbonRingFragmentSize();
  // Slot 12 gives 2 * 12 - 16 = 8 and slot 16 gives 16.
  for (unsigned s = 12; s <= 16; ++s) screen.SetBit(slot(s), ringCarbon, 2 * s - 16);
  SetFragmentNeighbourBits(screen, side);
  KxScreenSetRingSystemGroup(screen, side, m_slots, m_fusedRing, m_ringFramework);
  SetRing3Bits(screen, side);
  SetRing4Bits(screen, side);
  SetRing5Bits(screen, side);
  SetRing6Bits(screen, side);
  KxScreenSetMediumRingGroup(screen, side, KxScreenColumnSMARTS, m_slots, GetScreenType()->GetTypeID());
  SetLargeRingBits(screen, side.Graph());
  SetRingSubstitutionBits(screen, side);
  KxScreenRunPatterns(screen, side.PatternTarget(), m_ringExo);
  for (const KxScreenSetterList* list : {&m_bondSetters, &m_chargeSetters, &m_carbonSetters})
    for (const auto& setter : *list) side.SetterBits(*setter, screen);
  for (const GatedSetters* group : {&m_nitrogen, &m_oxygen, &m_sulphur, &m_phosphorus, &m_halogen})
    SetGatedBits(screen, side, *group);
  // These setters have no gate, so each one runs whatever the element groups before it found.
  for (const auto& setter : m_otherElementSetters) side.SetterBits(*setter, screen);
  for (const GatedSetters* group : {&m_no, &m_os, &m_nos}) SetGatedBits(screen, side, *group);
  SetNitrogenPathBits(screen, side);
  SetOxygenPathBits(screen, side);
  SetSulphurPathBits(screen, side);
  SetNitrogenOxygenPathBits(screen, side);
  for (const KxScreenPatternList* list : {&m_nitrogenSulphurPatterns, &m_oxygenSulphurPatterns,
                                          &m_phosphorusOxygenPatterns, &m_nitrogenOxygenSulphurPatterns,
                                          &m_halidePatterns})
    KxScreenRunPatterns(screen, side.PatternTarget(), *list);
  SetPropaneBits(screen, side);
  KxScreenRunPatterns(screen, side.PatternTarget(), m_butane);
}

bool KxSMARTSSubSearchScreenCreator::SetMoleculeScreen(KxSubSearchScreen& screen, const KxMolBase& mol) const {
  // Both scope objects are named locals so that they live until the function returns and cover the
  // whole of FillScreen. Nothing refers to them again, but removing them, or making them unnamed
  // temporaries, would end their scope before the filling starts.
  const KxScreenRingScope rings(mol);
  const KxScreenTargetScope facts(mol);
  FillScreen(screen, KxScreenMoleculeSide(mol));
  return screen.HasScreenType();
}

bool KxSMARTSSubSearchScreenCreator::SetQueryScreen(KxSubSearchScreen& screen, const KxQMolBase& query) const {
  // A query gets the ring scope only; the target scope above is set up just for molecules.
  const KxScreenRingScope rings(query);
  FillScreen(screen, KxScreenQuerySide(query));
  return screen.HasScreenType();
}

}  // namespace KxChem

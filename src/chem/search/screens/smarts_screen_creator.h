// KxSMARTSSubSearchScreenCreator: the creator of type-3 screens, "SMARTS SubSearch Screen" (896
// bits, version "0.9.0"), the screen of SMARTS queries. Its bits record carbon fragments, ring
// systems and rings by size and content, ring substitution, exocyclic ring neighbours, bond,
// charge and element counts, element-set neighbourhoods and some five hundred small SMARTS
// patterns; a query's screen holds only bits that every molecule the query matches has as well.
//
// The constructor registers the 876 feature names in a fixed order, which is the layout of
// stored type-3 screens (bits 873 to 884 and 886 to 893 stay clear), and parses every pattern
// once. Afterwards the creator is read-only: its operations may run on several threads at once,
// each on its own screen and molecule. The screen-type registry builds the one instance.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "chem/search/screen_creator_base.h"
#include "chem/search/screen_element_sets.h"
#include "chem/search/screen_pattern.h"
#include "chem/search/screens/screen_group_steps.h"

namespace KxChem {

class KxSMARTSSubSearchScreenCreator : public KxSubSearchScreenCreatorBase {
 public:
  KxSMARTSSubSearchScreenCreator();
  ~KxSMARTSSubSearchScreenCreator() override;

  // Refuses, with a warning only when label is given, a query with an atom or bond without
  // expression, a query that requires or allows hydrogen, and one whose trees use a kind this
  // screen cannot bound (isotopes, implicit hydrogen counts, hybridisation, shorthands, ...). A
  // query whose atoms leave the element open is accepted; the features that need one stay clear.
  bool CheckQuery(const KxQMolBase& query, const char* label) const override;
  // Fixes the atomic numbers and bond orders that the trees fix, then perceives rings.
  bool PrepareQuery(KxQMolBase& query) const override;
  // Hydrogens folded in, then the screens' perception (screen_preparation.h).
  bool PrepareMolecule(KxMolBase& mol) const override;
  // Both give the screen this type, clearing every bit, then set the features.
  bool SetQueryScreen(KxSubSearchScreen& screen, const KxQMolBase& query) const override;
  bool SetMoleculeScreen(KxSubSearchScreen& screen, const KxMolBase& mol) const override;

  // The bit of fixed feature s (0 to 182).
  int SlotBit(unsigned s) const { return m_slots[s]; }

 private:
  struct GatedSetters {
    std::unique_ptr<KxScreenSetterBase> gate;
    KxScreenSetterList followers;
  };

  void AddSlots(unsigned from, unsigned to);
  void AddSetters();
  void AddSetter(KxScreenSetterList& list, std::unique_ptr<KxScreenSetterBase> setter);
  // The gate and the five followers of an element set.
  void AddElementSetGroup(GatedSetters& group, const KxBitVector& set, const std::string& name,
                          const std::vector<unsigned>& gate, const std::vector<unsigned>& singleExo);

  // The nineteen steps of both operations, over a molecule or a query side (screen_sides.h).
  template <class Side>
  void FillScreen(KxSubSearchScreen& screen, const Side& side) const;
  template <class Side>
  void SetFragmentNeighbourBits(KxSubSearchScreen& screen, const Side& side) const;
  template <class Side>
  void SetRing3Bits(KxSubSearchScreen& screen, const Side& side) const;
  template <class Side>
  void SetRing4Bits(KxSubSearchScreen& screen, const Side& side) const;
  template <class Side>
  void SetRing5Bits(KxSubSearchScreen& screen, const Side& side) const;
  template <class Side>
  void SetRing6Bits(KxSubSearchScreen& screen, const Side& side) const;
  void SetLargeRingBits(KxSubSearchScreen& screen, const KxMolBase& graph) const;
  template <class Side>
  void SetRingSubstitutionBits(KxSubSearchScreen& screen, const Side& side) const;
  template <class Side>
  void SetNitrogenPathBits(KxSubSearchScreen& screen, const Side& side) const;
  template <class Side>
  void SetOxygenPathBits(KxSubSearchScreen& screen, const Side& side) const;
  template <class Side>
  void SetSulphurPathBits(KxSubSearchScreen& screen, const Side& side) const;
  template <class Side>
  void SetNitrogenOxygenPathBits(KxSubSearchScreen& screen, const Side& side) const;
  template <class Side>
  void SetPropaneBits(KxSubSearchScreen& screen, const Side& side) const;
  // The gate's bits, then, when its count is not 0, the followers'.
  template <class Side>
  void SetGatedBits(KxSubSearchScreen& screen, const Side& side, const GatedSetters& group) const;

  // Members in construction order; destroyed in reverse.
  std::vector<int32_t> m_slots;
  KxScreenPatternList m_fusedRing;
  KxScreenPatternList m_ringFramework;
  KxScreenPatternList m_threeRing;
  KxScreenPatternList m_fourRing;
  KxScreenPatternList m_fiveRing;
  KxScreenPatternList m_sixRing;
  // Five-ring ortho and meta, six-ring ortho, meta and para: count pattern, pairs, counted
  // pairs and ring atoms.
  KxScreenSubstitutionKind m_substitution[5];
  KxScreenPatternList m_ringExo;
  KxScreenSetterList m_bondSetters;
  KxScreenSetterList m_chargeSetters;
  KxScreenSetterList m_carbonSetters;
  GatedSetters m_nitrogen;
  GatedSetters m_oxygen;
  GatedSetters m_sulphur;
  GatedSetters m_phosphorus;
  GatedSetters m_halogen;
  KxScreenSetterList m_otherElementSetters;
  KxScreenPatternList m_nitrogenPatterns;
  KxScreenPatternList m_oxygenPatterns;
  KxScreenPatternList m_sulphurPatterns;
  GatedSetters m_no;
  GatedSetters m_os;
  GatedSetters m_nos;
  KxScreenPatternList m_nitrogenOxygenPatterns;
  KxScreenPatternList m_nitrogenSulphurPatterns;
  KxScreenPatternList m_oxygenSulphurPatterns;
  KxScreenPatternList m_phosphorusOxygenPatterns;
  KxScreenPatternList m_nitrogenOxygenSulphurPatterns;
  KxScreenPatternList m_halidePatterns;
  KxScreenPatternList m_propane;
  KxScreenPatternList m_propaneCommon;
  KxScreenPatternList m_butane;
};

}  // namespace KxChem

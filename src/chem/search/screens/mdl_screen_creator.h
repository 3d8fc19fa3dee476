// KxMDLSubSearchScreenCreator: the creator of type-2 screens, "MDL SubSearch Screen" (896 bits,
// version "0.9.0"). Its bits record carbon fragments, ring systems and rings by size, ring
// substitution, exocyclic atoms, element environments and element-set neighbourhoods, and some
// five hundred small SMARTS patterns; a query's screen holds only bits that every molecule the
// query matches has as well.
//
// The constructor registers the 893 feature names in a fixed order, which is the layout of
// stored type-2 screens (bits 888, 889 and 890 stay clear), and parses every pattern once.
// Afterwards the creator is read-only: its slots may run on several threads at once, each on
// its own screen and molecule. The screen-type registry builds the one instance.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "chem/search/screen_creator_base.h"
#include "chem/search/screen_pattern.h"
#include "chem/search/screen_setters.h"

namespace KxChem {

class KxMDLSubSearchScreenCreator : public KxSubSearchScreenCreatorBase {
 public:
  KxMDLSubSearchScreenCreator();
  ~KxMDLSubSearchScreenCreator() override;

  // Accepts queries whose atom trees test elements, charges, masses, hydrogen counts, degrees,
  // ring membership, ring bond counts and stereo, and whose bond trees test orders,
  // aromaticity, ring membership and stereo; refusals warn only when caller is given.
  bool CheckQuery(const KxQMolBase& query, const char* caller) const override;
  // Perceives the query's rings; the query is not rewritten.
  bool PrepareQuery(KxQMolBase& query) const override;
  bool PrepareMolecule(KxMolBase& mol) const override;
  bool SetQueryScreen(KxSubSearchScreen& screen, const KxQMolBase& query) const override;
  bool SetMoleculeScreen(KxSubSearchScreen& screen, const KxMolBase& mol) const override;

  // The bit of group feature f (0 to 412).
  int FeatureBit(int f) const { return m_featureBits[f]; }

  // The 25 pattern lists in declaration order, for inspection.
  std::vector<const KxScreenPatternList*> GetPatternLists() const;

 private:
  using SetterList = std::vector<std::unique_ptr<KxScreenSetterBase>>;

  // The nineteen steps of both slots, over a molecule or a query side (screen_sides.h).
  template <class Side>
  void FillScreen(KxSubSearchScreen& screen, const Side& side) const;
  template <class Side>
  void SetSetterBits(KxSubSearchScreen& screen, const Side& side) const;
  template <class Side>
  void SetPathBits(KxSubSearchScreen& screen, const Side& side) const;
  // Groups over atoms and their surroundings (mdl_screen_atom_groups.cpp).
  template <class Side>
  void SetNitrogenEnvironmentBits(KxSubSearchScreen& screen, const Side& side) const;
  template <class Side>
  void SetOxygenEnvironmentBits(KxSubSearchScreen& screen, const Side& side) const;
  template <class Side>
  void SetSulfurEnvironmentBits(KxSubSearchScreen& screen, const Side& side) const;
  template <class Side>
  void SetPhosphorusEnvironmentBits(KxSubSearchScreen& screen, const Side& side) const;
  template <class Side>
  void SetHeteroNeighbourhoodBits(KxSubSearchScreen& screen, const Side& side) const;
  template <class Side>
  void SetExocyclicElementBits(KxSubSearchScreen& screen, const Side& side) const;
  // How rings are substituted (mdl_screen_ring_groups.cpp).
  template <class Side>
  void SetRingSubstitutionBits(KxSubSearchScreen& screen, const Side& side) const;

  // Sets group feature f when count reaches threshold.
  void SetFeature(KxSubSearchScreen& screen, int f, unsigned count, unsigned threshold) const;
  // Sets group features from, from + 1, ... at thresholds first, first + step, ... from count.
  void SetFeatureRun(KxSubSearchScreen& screen, int from, int to, unsigned count, unsigned first,
                     unsigned step) const;

  // Registers group features [from, to) and stores their bits.
  void AddGroupFeatures(int from, int to);
  // The gate setter and its five setters of one element set.
  void AddElementSetGroup(const KxBitVector& set, const std::string& name, const std::vector<unsigned>& gate,
                          std::unique_ptr<KxScreenElementSetSetter>& gateSetter, SetterList& setters);

  std::vector<int32_t> m_featureBits;
  KxScreenPatternList m_fusedRingPatterns;
  KxScreenPatternList m_ringFrameworkPatterns;
  KxScreenPatternList m_threeRingPatterns;
  KxScreenPatternList m_fourRingPatterns;
  KxScreenPatternList m_fiveRingPatterns;
  KxScreenPatternList m_sixRingPatterns;
  KxScreenPatternList m_ringSubstituentPatterns;
  std::unique_ptr<KxScreenHalideSetter> m_halideSetter;
  SetterList m_halogenSetters;
  SetterList m_elementSetters;
  KxScreenPatternList m_carbonPatterns;
  KxScreenPatternList m_nitrogenPatterns;
  KxScreenPatternList m_oxygenPatterns;
  KxScreenPatternList m_sulphurPatterns;
  std::unique_ptr<KxScreenElementSetSetter> m_noSetter;
  SetterList m_noSetters;
  std::unique_ptr<KxScreenElementSetSetter> m_osSetter;
  SetterList m_osSetters;
  std::unique_ptr<KxScreenElementSetSetter> m_nosSetter;
  SetterList m_nosSetters;
  KxScreenPatternList m_nitrogenOxygenPatterns;
  KxScreenPatternList m_nitrogenSulphurPatterns;
  KxScreenPatternList m_oxygenSulphurPatterns;
  KxScreenPatternList m_phosphorusOxygenPatterns;
  KxScreenPatternList m_nitrogenOxygenSulphurPatterns;
  KxScreenPatternList m_halidePatterns;
  KxScreenPatternList m_threeBranchPatterns;
  KxScreenPatternList m_threeBranchCommon;
  KxScreenPatternList m_threeBranchUncommon;
  KxScreenPatternList m_fourBranchPatterns;
  KxScreenPatternList m_fourBranchCommon;
  KxScreenPatternList m_fourBranchUncommon;
  KxScreenPatternList m_pathCommon;
  KxScreenPatternList m_pathUncommon;
};

}  // namespace KxChem

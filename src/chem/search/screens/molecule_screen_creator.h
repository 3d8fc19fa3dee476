// KxMoleculeSubSearchScreenCreator: the creator of screen type 1, "Molecule SubSearch Screen"
// (768 bits, version "0.9.0"). It turns a prepared molecule, or a prepared query, into a screen
// whose bits stand for fragment sizes, rings, SMARTS patterns, elements and counts; a query's
// screen sets only bits that every molecule it matches sets too.
//
// Built once, by the screen-type registry, and read-only afterwards: any number of threads may
// fill screens with it at once. Its constructor registers all 768 feature names in the fixed
// order that makes the stored screen layout; screens pointing at its type must not outlive it.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "chem/search/screen_creator_base.h"
#include "chem/search/screen_cycle_patterns.h"
#include "chem/search/screens/screen_group_steps.h"
#include "chem/search/screens/screen_texts.h"

namespace KxChem {

class KxMoleculeSubSearchScreenCreator : public KxSubSearchScreenCreatorBase {
 public:
  KxMoleculeSubSearchScreenCreator();
  ~KxMoleculeSubSearchScreenCreator() override;

  // Refuses, with a warning naming caller (none when caller is null), a query with an atom or
  // bond without expression, an explicit hydrogen, an atom that fixes no element, a bond that
  // fixes no order unless it is aromatic, or an expression kind this screen cannot describe.
  bool CheckQuery(const KxQMolBase& query, const char* caller) const override;
  // The screen rewriting of the query's expressions, then its rings.
  bool PrepareQuery(KxQMolBase& query) const override;
  // Hydrogens folded in, rings, aromaticity, hybridisation and stereo (screen_preparation.h).
  bool PrepareMolecule(KxMolBase& mol) const override;
  bool SetQueryScreen(KxSubSearchScreen& screen, const KxQMolBase& query) const override;
  bool SetMoleculeScreen(KxSubSearchScreen& screen, const KxMolBase& mol) const override;

  // The screen bit of feature-table position p (0 to 139): the features set by code rather than
  // by a pattern or setter of their own.
  int GetFeatureBit(unsigned position) const { return m_features[position]; }
  // Every pattern and every setter the creator holds, in the order it built them (for dumps).
  std::vector<const KxScreenPatternBase*> GetPatterns() const;
  std::vector<const KxScreenSetterBase*> GetSetters() const;

  // The allowed expression kinds of query atoms and bonds.
  static const std::set<int32_t>& AllowedAtomKinds();
  static const std::set<int32_t>& AllowedBondKinds();

 private:
  void AddTableFeatures(unsigned position, const std::vector<std::string>& names);
  void SetTableFeature(unsigned position, const std::string& name);
  void AddPatternKind(KxScreenPatternKind& kind, const char* generic, const std::string& prefix,
                      const std::vector<unsigned>& thresholds, const KxScreenTexts& common,
                      const KxScreenTexts& uncommon, const std::string& commonPrefix = std::string());
  void AddSetters();
  unsigned Bit(unsigned position) const { return static_cast<unsigned>(m_features[position]); }

  // The eighteen steps of both slots, over a molecule or a query side (screen_sides.h).
  template <class Side>
  void FillScreen(KxSubSearchScreen& screen, const Side& side) const;
  template <class Side>
  void SetFiveRingBits(KxSubSearchScreen& screen, const Side& side) const;
  template <class Side>
  void SetSixRingBits(KxSubSearchScreen& screen, const Side& side) const;
  template <class Side>
  void SetLargeRingBits(KxSubSearchScreen& screen, const Side& side) const;
  template <class Side>
  void SetRingSubstitutionBits(KxSubSearchScreen& screen, const Side& side) const;
  void SetRingHeteroBits(KxSubSearchScreen& screen, unsigned position, const unsigned counts[7]) const;
  // The one-cycle patterns of the five- and six-ring kinds and lists, counted from a molecule's
  // rings before the steps ask them.
  void CollectCyclePatterns();

  std::vector<int> m_features;
  KxScreenPatternList m_fusedRing;
  KxScreenPatternList m_ringFramework;
  KxScreenPatternKind m_fiveRing;
  KxScreenPatternKind m_aromaticFiveRing;
  KxScreenPatternKind m_saturatedFiveRing;
  KxScreenPatternKind m_sixRing;
  KxScreenPatternKind m_aromaticSixRing;
  KxScreenPatternKind m_saturatedSixRing;
  KxScreenPatternList m_aliphaticSixRing;
  KxScreenCyclePatterns m_fiveRingCycles[3];  // all, aromatic, saturated
  KxScreenCyclePatterns m_sixRingCycles[4];   // all, aromatic, saturated, aliphatic
  // Five-ring ortho and meta, six-ring ortho, meta and para.
  KxScreenSubstitutionKind m_substitution[5];
  KxScreenPatternList m_ringExo;
  KxScreenSetterList m_bondSetters;
  KxScreenSetterList m_chargeSetters;
  std::unique_ptr<KxScreenSetterBase> m_halideSetter;
  KxScreenSetterList m_halogenSetters;
  KxScreenSetterList m_elementSetters;
  KxScreenPatternList m_carbonFragment;
  KxScreenPatternList m_nitrogenFragment;
  KxScreenPatternList m_oxygenFragment;
  KxScreenPatternList m_sulfurFragment;
  KxScreenPatternList m_nitrogenOxygenFragment;
  KxScreenPatternList m_nitrogenSulfurFragment;
  KxScreenPatternList m_oxygenSulfurFragment;
  KxScreenPatternList m_phosphorusOxygenFragment;
  KxScreenPatternList m_nitrogenOxygenSulfurFragment;
  KxScreenPatternList m_halideFragment;
  KxScreenPatternList m_threeBranch;
  KxScreenPatternList m_threeBranchCommon;
  KxScreenPatternList m_threeBranchUncommon;
  KxScreenPatternList m_fourBranch;
  KxScreenPatternList m_fourBranchCommon;
  KxScreenPatternList m_fourBranchUncommon;
  KxScreenPatternList m_twoAtomCommon;
  KxScreenPatternList m_twoAtomUncommon;
  KxScreenPatternList m_threeAtomPath;
  KxScreenPatternList m_threeAtomUncommonPath;
  KxScreenPatternList m_fourAtomPath;
};

}  // namespace KxChem

// Conformer tests: whether consecutive records are conformers of one molecule, and merging.
#pragma once

#include "chem/model/mdl_parity.h"

namespace KxChem {

class KxMCMolBase;
class KxMolBase;

class KxConfTestBase {
public:
  // Whether mol belongs to the multi-conformer molecule being read.
  virtual bool CompareMols(const KxMCMolBase& target, const KxMolBase& mol) = 0;
  // Whether the test groups records at all.
  virtual bool IsGrouping() const = 0;
  // Merges mol into target.
  virtual bool CombineMols(KxMCMolBase& target, const KxMolBase& mol) = 0;
  virtual KxConfTestBase* CreateCopy() const = 0;
  virtual ~KxConfTestBase() = default;
};

// Never groups records: a record becomes the molecule, or a further conformer of a target
// that already has atoms.
class KxDefaultConfTest : public KxConfTestBase {
public:
  bool CompareMols(const KxMCMolBase& target, const KxMolBase& mol) override;
  bool IsGrouping() const override;
  // Empty source: false. Target with atoms: a new conformer from the source's coordinates.
  // Otherwise the target becomes a copy of the source with an empty title, keeping of its
  // generic data only the last "MDLParity" entry and the last group list.
  bool CombineMols(KxMCMolBase& target, const KxMolBase& mol) override;
  KxConfTestBase* CreateCopy() const override;
};

}  // namespace KxChem

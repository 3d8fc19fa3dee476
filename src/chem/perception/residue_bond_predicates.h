// Bond predicates that read the residue records of both ends: peptide and disulfide bonds.
#pragma once

#include "chem/model/bond_base.h"
#include "system/unary_function.h"

namespace KxChem {

// The peptide bond between the backbone C of one amino-acid residue and the backbone N of the
// next, in either bond direction; ACE and NME caps count only with includeCaps.
class KxIsAmideBond : public KxUnaryPredicate<KxBondBase> {
 public:
  explicit KxIsAmideBond(bool includeCaps = false) : m_includeCaps(includeCaps) {}
  bool operator()(const KxBondBase& bond) const override;
  KxIsAmideBond* CreateCopy() const override { return new KxIsAmideBond(m_includeCaps); }

 private:
  bool m_includeCaps;
};

// An SG-SG bond between two CYS residues (the CYX variant is not CYS).
class KxIsDisulfideBridgeBond : public KxUnaryPredicate<KxBondBase> {
 public:
  bool operator()(const KxBondBase& bond) const override;
  KxIsDisulfideBridgeBond* CreateCopy() const override { return new KxIsDisulfideBridgeBond; }
};

}  // namespace KxChem

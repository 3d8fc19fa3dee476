// Atom and bond predicates that read residue records: membership in one residue, bonds inside
// a residue, peptide and disulfide bonds.
#pragma once

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/perception/residue.h"
#include "system/unary_function.h"

namespace KxChem {

// An atom that carries a residue record denoting the same residue as the one held.
class KxAtomIsInResidue : public KxUnaryPredicate<KxAtomBase> {
 public:
  explicit KxAtomIsInResidue(const KxResidue& residue) : m_residue(residue) {}
  bool operator()(const KxAtomBase& atom) const override;
  KxAtomIsInResidue* CreateCopy() const override { return new KxAtomIsInResidue(m_residue); }

 private:
  KxResidue m_residue;
};

// Both ends in the same residue; an atom without a record counts with the default record, so
// a bond between two such atoms is inside one residue.
class KxIsIntraResidueBond : public KxUnaryPredicate<KxBondBase> {
 public:
  bool operator()(const KxBondBase& bond) const override;
  KxIsIntraResidueBond* CreateCopy() const override { return new KxIsIntraResidueBond; }
};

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

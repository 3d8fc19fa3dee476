// Implicit hydrogen counts from a valence model of the usual protonation states of biomolecules.
#pragma once

#include "system/unary_function.h"

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// Atomic number 1.
class KxIsHydrogen : public KxSystem::KxUnaryPredicate<KxAtomBase> {
 public:
  bool operator()(const KxAtomBase& atom) const override;
  KxIsHydrogen* CreateCopy() const override { return new KxIsHydrogen; }
};

// The count the valence model gives; formal charges are not consulted (saturated amines get
// four bonds, carboxylate and phosphate oxygens none), 0 once the atom has an explicit hydrogen.
unsigned KxCalcImplicitHCount(const KxAtomBase& atom);

// Stores the model's count on every atom; true when some count changed.
bool KxAssignImplicitHydrogens(KxMolBase& mol);

// Some atom is a hydrogen / has a non-zero implicit count.
bool KxHasExplicitHydrogens(const KxMolBase& mol);
bool KxHasImplicitHydrogens(const KxMolBase& mol);

}  // namespace KxChem

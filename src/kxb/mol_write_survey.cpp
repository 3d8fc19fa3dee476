#include "kxb/mol_write_survey.h"

#include "chem/model/atom_base.h"
#include "chem/model/mol_base.h"
#include "chem/perception/residue_atom.h"
#include "system/iter_handle.h"

namespace KxSystem {

using KxChem::KxAtomBase;
using KxChem::KxMolBase;

namespace {

thread_local KxMolWriteSurveyScope* t_innermostSurvey = nullptr;

constexpr unsigned kAllAtomAttributes = kKxAtomNames | kKxAtomTypes | kKxAtomIntTypes | kKxAtomPartialCharges |
                                        kKxAtomRadii | kKxAtomResidues;

// NaN compares unequal to nothing here, so it counts as unset.
bool SurveyValueSet(double v) { return v < 0 || v > 0; }
bool SurveyTextSet(const char* text) { return text && *text; }

// The attributes wanted that some atom holds; the walk ends once all of them are found.
unsigned SurveyAtoms(const KxMolBase& mol, unsigned wanted) {
  unsigned found = 0;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it && found != wanted; ++it) {
    const KxAtomBase& a = **it;
    const unsigned open = wanted & ~found;
    if ((open & kKxAtomNames) && SurveyTextSet(a.GetName())) found |= kKxAtomNames;
    if ((open & kKxAtomTypes) && SurveyTextSet(a.GetType())) found |= kKxAtomTypes;
    if ((open & kKxAtomIntTypes) && a.GetIntType() != 0) found |= kKxAtomIntTypes;
    if ((open & kKxAtomPartialCharges) && SurveyValueSet(a.GetPartialCharge())) found |= kKxAtomPartialCharges;
    if ((open & kKxAtomRadii) && SurveyValueSet(a.GetRadius())) found |= kKxAtomRadii;
    if ((open & kKxAtomResidues) && KxChem::KxHasResidue(a)) found |= kKxAtomResidues;
  }
  return found;
}

}  // namespace

struct KxMolWriteSurveyAccess {
  static KxMolWriteSurveyScope* For(const KxMolBase& mol) {
    KxMolWriteSurveyScope* scope = t_innermostSurvey;
    return scope && scope->m_mol == &mol ? scope : nullptr;
  }
  static unsigned Atoms(KxMolWriteSurveyScope& scope, const KxMolBase& mol) {
    if (!scope.m_surveyed) {
      scope.m_atoms = SurveyAtoms(mol, kAllAtomAttributes);
      scope.m_surveyed = true;
    }
    return scope.m_atoms;
  }
};

KxMolWriteSurveyScope::KxMolWriteSurveyScope(const KxMolBase& mol) : m_mol(&mol), m_outer(t_innermostSurvey) {
  t_innermostSurvey = this;
}

KxMolWriteSurveyScope::~KxMolWriteSurveyScope() { t_innermostSurvey = m_outer; }

bool KxMolAtomsHold(const KxMolBase& mol, KxAtomAttribute attribute) {
  if (KxMolWriteSurveyScope* scope = KxMolWriteSurveyAccess::For(mol))
    return (KxMolWriteSurveyAccess::Atoms(*scope, mol) & attribute) != 0;
  return SurveyAtoms(mol, attribute) != 0;
}

}  // namespace KxSystem

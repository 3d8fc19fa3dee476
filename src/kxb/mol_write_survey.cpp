#include "kxb/mol_write_survey.h"

#include "chem/model/atom_base.h"
#include "chem/model/member_walk.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/perception/residue_atom.h"
#include "system/base_impl.h"
#include "system/iter_handle.h"

namespace KxSystem {

using KxChem::KxAtomBase;
using KxChem::KxMolBase;
using KxSystem::KxBaseData;

namespace {

thread_local KxMolWriteSurveyScope* t_innermostSurvey = nullptr;

constexpr unsigned kAllAtomAttributes = kKxAtomNames | kKxAtomTypes | kKxAtomIntTypes | kKxAtomPartialCharges |
                                        kKxAtomRadii | kKxAtomResidues;

// NaN compares unequal to nothing here, so it counts as unset.
bool SurveyValueSet(double v) { return v < 0 || v > 0; }
bool SurveyTextSet(const char* text) { return text && *text; }

// The attributes whose tag has an entry on a default atom, whose getters of them read its
// generic data (the first entry of the tag): an attribute without an entry is unset, and most
// atoms hold none of them.
unsigned TaggedAttributes(const KxAtomBase& a) {
  unsigned tagged = 0;
  for (const KxBaseData* entry : a.Entries()) {
    switch (entry->GetTag()) {
      case KxChem::KxTagAtomName: tagged |= kKxAtomNames; break;
      case KxChem::KxTagAtomType: tagged |= kKxAtomTypes; break;
      case KxChem::KxTagIntType: tagged |= kKxAtomIntTypes; break;
      case KxChem::KxTagPartialCharge: tagged |= kKxAtomPartialCharges; break;
      case KxChem::KxTagRadius: tagged |= kKxAtomRadii; break;
      case KxChem::KxTagResidue: tagged |= kKxAtomResidues; break;
      default: break;
    }
  }
  return tagged;
}

unsigned SurveyAtom(const KxAtomBase& a, unsigned open) {
  unsigned found = 0;
  if ((open & kKxAtomNames) && SurveyTextSet(a.GetName())) found |= kKxAtomNames;
  if ((open & kKxAtomTypes) && SurveyTextSet(a.GetType())) found |= kKxAtomTypes;
  if ((open & kKxAtomIntTypes) && a.GetIntType() != 0) found |= kKxAtomIntTypes;
  if ((open & kKxAtomPartialCharges) && SurveyValueSet(a.GetPartialCharge())) found |= kKxAtomPartialCharges;
  if ((open & kKxAtomRadii) && SurveyValueSet(a.GetRadius())) found |= kKxAtomRadii;
  if ((open & kKxAtomResidues) && KxChem::KxHasResidue(a)) found |= kKxAtomResidues;
  return found;
}

// The attributes wanted that some atom holds; the walk ends once all of them are found.
unsigned SurveyAtoms(const KxMolBase& mol, unsigned wanted) {
  unsigned found = 0;
  KxAtomBase* const* atoms = nullptr;
  size_t count = 0;
  if (KxChem::KxFindAtomArray(mol, atoms, count)) {
    for (size_t i = 0; i < count && found != wanted; ++i)
      if (const unsigned open = wanted & ~found & TaggedAttributes(*atoms[i])) found |= SurveyAtom(*atoms[i], open);
    return found;
  }
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it && found != wanted; ++it) found |= SurveyAtom(**it, wanted & ~found);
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

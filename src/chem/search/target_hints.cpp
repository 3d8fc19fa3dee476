#include "chem/search/target_hints.h"

#include <cmath>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/conf_geometry.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/perception/hybridisation.h"
#include "chem/perception/implicit_hydrogens.h"
#include "chem/perception/rings.h"
#include "chem/search/stereo_match.h"
#include "chem/search/sub_search_impl.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;
using KxSystem::KxWarning;

namespace {

constexpr unsigned kPerceivedAtomStereo = 4;
constexpr unsigned kPerceivedBondStereo = 8;
constexpr unsigned kPerceivedHyb = 128;

}  // namespace

void KxWarnTargetAtomStereo(const KxMolBase& target, const char* caller) {
  if (target.IsPerceived(kPerceivedAtomStereo)) return;
  for (KxIter<KxAtomBase> a(target.GetAtoms()); a; ++a)
    if (a->HasStereoSpecified(KxStereoTetra)) return;
  for (KxIter<KxAtomBase> a(target.GetAtoms()); a; ++a) {
    if (a->GetAtomicNum() == 1 || a->IsAromatic() || KxGetHybridization(**a) != KxHybSP3) continue;
    KxWarning("%s is unable to match atom stereo in the target (%s) for patterns with atom stereo, call "
              "KxPrepareSearch on the target first",
              caller, target.GetTitle());
    return;
  }
}

void KxWarnTargetBondStereo(const KxMolBase& target, const char* caller) {
  if (target.IsPerceived(kPerceivedBondStereo) || target.GetDimension() >= 2) return;
  for (KxIter<KxBondBase> b(target.GetBonds()); b; ++b)
    if (b->HasStereoSpecified(KxStereoAny)) return;
  for (KxIter<KxBondBase> b(target.GetBonds()); b; ++b) {
    if (b->GetOrder() != 2 || b->IsAromatic()) continue;
    if (b->IsInRing() && KxBondSmallestRingAtMost(**b, 7)) continue;
    if (!KxBondStereoUndefined(target, **b)) continue;
    KxWarning("%s is unable to match bond stereo in the target (%s) for patterns with bond stereo, call "
              "KxPrepareSearch on the target first",
              caller, target.GetTitle());
    return;
  }
}

bool KxBondStereoUndefined(const KxMolBase& mol, const KxBondBase& bond) {
  const KxAtomBase* r1 = KxBondReferenceAtom(*bond.GetBgn(), bond.GetEnd());
  const KxAtomBase* r2 = KxBondReferenceAtom(*bond.GetEnd(), bond.GetBgn());
  if (!r1 || !r2) return false;
  if (mol.GetDimension() == 0) return true;
  float p[4][3];
  mol.GetAtomCoords(r1, p[0]);
  mol.GetAtomCoords(bond.GetBgn(), p[1]);
  mol.GetAtomCoords(bond.GetEnd(), p[2]);
  mol.GetAtomCoords(r2, p[3]);
  const double x = KxGetAbsPointTorsion(p[0], p[1], p[2], p[3]);
  return x >= M_PI / 6 && x <= 5 * M_PI / 6;
}

void KxSubSearchImpl::CheckTargetHints(const KxMolBase& target, const char* caller) const {
  if (!m_stereoAtoms.empty()) KxWarnTargetAtomStereo(target, caller);
  if (!m_stereoBonds.empty()) KxWarnTargetBondStereo(target, caller);
  if (m_testsHyb && !target.IsPerceived(kPerceivedHyb))
    KxWarning("%s is unable to match unset hybridization in the target (%s) for patterns with set hybridization, "
              "call KxPrepareSearch on the target first",
              caller, target.GetTitle());
  // A pattern that both can match hydrogen atoms and demands hydrogen counts gets no hint.
  if (!m_hydrogenHints || m_canMatchH == m_demandsH) return;
  const bool explicitH = KxHasExplicitHydrogens(target);
  const bool implicitH = KxHasImplicitHydrogens(target);
  if (!explicitH && !implicitH) return;
  if (m_canMatchH && !explicitH)
    KxWarning("%s is unable to match implicit hydrogen(s) in the target (%s) for patterns with explicit "
              "hydrogen(s), suppress the hydrogens of the query or call KxAddExplicitHydrogens on the target first",
              caller, target.GetTitle());
  if (m_demandsH && !implicitH)
    KxWarning("%s is unable to match explicit hydrogen(s) in the target (%s) for patterns with implicit "
              "hydrogen(s), add explicit hydrogens to the query or call KxSuppressHydrogens on the target first",
              caller, target.GetTitle());
}

}  // namespace KxChem

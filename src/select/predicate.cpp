#include "select/predicate.h"

#include "chem/model/atom_base.h"
#include "chem/model/mol_base.h"
#include "select/atom_mask.h"
#include "select/evaluation_context.h"
#include "system/iter_handle.h"

namespace KxSel {

void Predicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                            AtomMask& out) const {
  for (KxSystem::KxIter<KxChem::KxAtomBase> it(context.GetMol().GetAtoms()); it; ++it)
    if (candidates.Test(it->GetIdx()) && Evaluate(context, **it)) out.Set(it->GetIdx());
}

AtomMask SelectAtoms(EvaluationContext& context, const Predicate& predicate,
                     const AtomMask& candidates) {
  return context.Select(predicate, candidates);
}

bool Predicate::Contains(PredicateType type) const {
  // Trees built by the parser are shallow (their nesting is bounded), so a recursive walk
  // cannot exhaust the stack on parsed input.
  if (GetType() == type) return true;
  for (const PredicatePtr& child : GetChildren()) {
    if (child && child->Contains(type)) return true;
  }
  return false;
}

}  // namespace KxSel

// Leaf, distance and expansion predicates are evaluated against the atom interface, the
// residue record and the evaluation context's caches, none of which this build has yet.
// Until then evaluating one of them is a programming error, reported as such.
#include <stdexcept>
#include <string>

#include "select/distance_predicates.h"
#include "select/expansion_predicates.h"
#include "select/keyword_predicates.h"
#include "select/numeric_predicates.h"
#include "select/text_predicates.h"

namespace KxSel {

#define KX_SEL_PENDING_EVALUATION(Class)                                                  \
  bool Class::Evaluate(EvaluationContext&, const KxChem::KxAtomBase&) const {             \
    throw std::logic_error("Selection predicate \"" + ToString() + "\" cannot be evaluated " \
                           "in this build");                                              \
  }

KX_SEL_PENDING_EVALUATION(NamePredicate)
KX_SEL_PENDING_EVALUATION(ResnPredicate)
KX_SEL_PENDING_EVALUATION(ChainPredicate)
KX_SEL_PENDING_EVALUATION(AltPredicate)
KX_SEL_PENDING_EVALUATION(ElemPredicate)
KX_SEL_PENDING_EVALUATION(ResiPredicate)
KX_SEL_PENDING_EVALUATION(IndexPredicate)
KX_SEL_PENDING_EVALUATION(IdPredicate)
KX_SEL_PENDING_EVALUATION(BFactorPredicate)
KX_SEL_PENDING_EVALUATION(FragmentPredicate)
KX_SEL_PENDING_EVALUATION(ProteinPredicate)
KX_SEL_PENDING_EVALUATION(LigandPredicate)
KX_SEL_PENDING_EVALUATION(WaterPredicate)
KX_SEL_PENDING_EVALUATION(SolventPredicate)
KX_SEL_PENDING_EVALUATION(OrganicPredicate)
KX_SEL_PENDING_EVALUATION(BackbonePredicate)
KX_SEL_PENDING_EVALUATION(SidechainPredicate)
KX_SEL_PENDING_EVALUATION(MetalPredicate)
KX_SEL_PENDING_EVALUATION(CappingPredicate)
KX_SEL_PENDING_EVALUATION(HeavyPredicate)
KX_SEL_PENDING_EVALUATION(HydrogenPredicate)
KX_SEL_PENDING_EVALUATION(PolarHydrogenPredicate)
KX_SEL_PENDING_EVALUATION(NonpolarHydrogenPredicate)
KX_SEL_PENDING_EVALUATION(HelixPredicate)
KX_SEL_PENDING_EVALUATION(SheetPredicate)
KX_SEL_PENDING_EVALUATION(TurnPredicate)
KX_SEL_PENDING_EVALUATION(LoopPredicate)
KX_SEL_PENDING_EVALUATION(ByResPredicate)
KX_SEL_PENDING_EVALUATION(ByChainPredicate)
KX_SEL_PENDING_EVALUATION(AroundPredicate)
KX_SEL_PENDING_EVALUATION(ExpandPredicate)
KX_SEL_PENDING_EVALUATION(BeyondPredicate)

#undef KX_SEL_PENDING_EVALUATION

}  // namespace KxSel

#include "select/distance_predicates.h"

#include <cmath>
#include <utility>

#include "chem/model/atom_base.h"
#include "select/evaluation_context.h"
#include "select/format_radius.h"
#include "select/selection_error.h"

namespace KxSel {

void CheckRadius(float radius) {
  if (!std::isfinite(radius) || radius < 0.0f) {
    throw SelectionError("Distance radius must be non-negative and finite");
  }
}

AroundPredicate::AroundPredicate(float radius, PredicatePtr child)
    : m_radius(radius), m_child(std::move(child)) {
  CheckRadius(m_radius);
}
// The child's own atoms are excluded without consulting the neighbour set.
bool AroundPredicate::Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const {
  if (m_child->Evaluate(context, atom)) return false;
  return context.GetNeighbourBits(m_radius, *m_child).IsBitOn(atom.GetIdx());
}

std::string AroundPredicate::ToString() const {
  return m_child->ToString() + " around " + FormatRadius(m_radius);
}

ExpandPredicate::ExpandPredicate(float radius, PredicatePtr child)
    : m_radius(radius), m_child(std::move(child)) {
  CheckRadius(m_radius);
}
bool ExpandPredicate::Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const {
  return context.GetNeighbourBits(m_radius, *m_child).IsBitOn(atom.GetIdx());
}

std::string ExpandPredicate::ToString() const {
  return m_child->ToString() + " expand " + FormatRadius(m_radius);
}

BeyondPredicate::BeyondPredicate(float radius, PredicatePtr child)
    : m_radius(radius), m_child(std::move(child)) {
  CheckRadius(m_radius);
}
// An index beyond the set is beyond every atom.
bool BeyondPredicate::Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const {
  return !context.GetNeighbourBits(m_radius, *m_child).IsBitOn(atom.GetIdx());
}

std::string BeyondPredicate::ToString() const {
  return m_child->ToString() + " beyond " + FormatRadius(m_radius);
}

}  // namespace KxSel

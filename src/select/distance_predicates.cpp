#include "select/distance_predicates.h"

#include <cmath>
#include <utility>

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
std::string AroundPredicate::ToString() const {
  return m_child->ToString() + " around " + FormatRadius(m_radius);
}

ExpandPredicate::ExpandPredicate(float radius, PredicatePtr child)
    : m_radius(radius), m_child(std::move(child)) {
  CheckRadius(m_radius);
}
std::string ExpandPredicate::ToString() const {
  return m_child->ToString() + " expand " + FormatRadius(m_radius);
}

BeyondPredicate::BeyondPredicate(float radius, PredicatePtr child)
    : m_radius(radius), m_child(std::move(child)) {
  CheckRadius(m_radius);
}
std::string BeyondPredicate::ToString() const {
  return m_child->ToString() + " beyond " + FormatRadius(m_radius);
}

}  // namespace KxSel

#include "select/distance_predicates.h"

#include <cmath>
#include <utility>

#include "chem/model/atom_base.h"
#include "select/atom_mask.h"
#include "select/evaluation_context.h"
#include "select/format_radius.h"
#include "select/selection_error.h"
#include "system/bit_vector.h"

namespace KxSel {
namespace {

// The neighbour set of `node`, found by the node's address after its first lookup.
const KxSystem::KxBitVector& NeighbourBits(EvaluationContext& context, const Predicate& node,
                                           const std::string& key, float radius,
                                           const Predicate& child) {
  if (const KxSystem::KxBitVector* bits = context.FindNodeAround(node, key)) return *bits;
  const KxSystem::KxBitVector& bits = context.GetNeighbourBits(key, radius, child);
  context.RememberNode(node, key, bits);
  return bits;
}

// The set as a mask of `size` bits, so that a whole-molecule pass combines it a word at a time:
// a call per atom to test its bit cost more than the rest of the pass.
AtomMask AsMask(const KxSystem::KxBitVector& bits, uint32_t size) {
  AtomMask mask(size);
  for (int i = bits.FirstBit(); i >= 0; i = bits.NextBit(static_cast<unsigned>(i))) mask.Set(static_cast<uint32_t>(i));
  return mask;
}

}  // namespace

void CheckRadius(float radius) {
  if (!std::isfinite(radius) || radius < 0.0f) {
    throw SelectionError("Distance radius must be non-negative and finite");
  }
}

AroundPredicate::AroundPredicate(float radius, PredicatePtr child)
    : m_radius(radius), m_child(std::move(child)) {
  CheckRadius(m_radius);
  m_key = MakeAroundKey(m_radius, *m_child);
}
// The child's own atoms are excluded without consulting the neighbour set.
bool AroundPredicate::Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const {
  if (m_child->Evaluate(context, atom)) return false;
  return NeighbourBits(context, *this, m_key, m_radius, *m_child).IsBitOn(atom.GetIdx());
}

// As atom by atom: the neighbour set is fetched only when some candidate is outside the child.
void AroundPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                  AtomMask& out) const {
  AtomMask outside = candidates;
  outside.AndNot(SelectAtoms(context, *m_child, candidates));
  if (!outside.Any()) return;
  AtomMask near = AsMask(NeighbourBits(context, *this, m_key, m_radius, *m_child), outside.Size());
  near.And(outside);
  out.Or(near);
}

std::string AroundPredicate::ToString() const {
  return m_child->ToString() + " around " + FormatRadius(m_radius);
}

ExpandPredicate::ExpandPredicate(float radius, PredicatePtr child)
    : m_radius(radius), m_child(std::move(child)) {
  CheckRadius(m_radius);
  m_key = MakeAroundKey(m_radius, *m_child);
}
bool ExpandPredicate::Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const {
  return NeighbourBits(context, *this, m_key, m_radius, *m_child).IsBitOn(atom.GetIdx());
}

void ExpandPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                  AtomMask& out) const {
  AtomMask near = AsMask(NeighbourBits(context, *this, m_key, m_radius, *m_child), candidates.Size());
  near.And(candidates);
  out.Or(near);
}

std::string ExpandPredicate::ToString() const {
  return m_child->ToString() + " expand " + FormatRadius(m_radius);
}

BeyondPredicate::BeyondPredicate(float radius, PredicatePtr child)
    : m_radius(radius), m_child(std::move(child)) {
  CheckRadius(m_radius);
  m_key = MakeAroundKey(m_radius, *m_child);
}
// An index beyond the set is beyond every atom.
bool BeyondPredicate::Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const {
  return !NeighbourBits(context, *this, m_key, m_radius, *m_child).IsBitOn(atom.GetIdx());
}

void BeyondPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                  AtomMask& out) const {
  AtomMask far = candidates;
  far.AndNot(AsMask(NeighbourBits(context, *this, m_key, m_radius, *m_child), candidates.Size()));
  out.Or(far);
}

std::string BeyondPredicate::ToString() const {
  return m_child->ToString() + " beyond " + FormatRadius(m_radius);
}

}  // namespace KxSel

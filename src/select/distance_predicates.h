// "around", "expand" and "beyond": atoms by their distance to the atoms of a child selection.
#pragma once

#include <string>

#include "select/predicate.h"

namespace KxSel {

// Refuses (SelectionError) a radius that is NaN, infinite or below zero; -0 passes.
void CheckRadius(float radius);

// Each distance node makes the key of its neighbour set (MakeAroundKey) once, with the node:
// the tree never changes, and rebuilding the key per atom cost more than the lookup itself.

// Atoms within the radius of the child's atoms, the child's own atoms excluded.
class AroundPredicate : public Predicate {
 public:
  AroundPredicate(float radius, PredicatePtr child);
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                   AtomMask& out) const override;
  std::string ToString() const override;
  PredicateType GetType() const override { return PredicateType_AROUND; }
  PredicateList GetChildren() const override { return {m_child}; }

  float GetRadius() const { return m_radius; }

 private:
  float m_radius;
  PredicatePtr m_child;
  std::string m_key;
};

// Atoms within the radius of the child's atoms, the child's own atoms included.
class ExpandPredicate : public Predicate {
 public:
  ExpandPredicate(float radius, PredicatePtr child);
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                   AtomMask& out) const override;
  std::string ToString() const override;
  PredicateType GetType() const override { return PredicateType_EXPAND; }
  PredicateList GetChildren() const override { return {m_child}; }

  float GetRadius() const { return m_radius; }

 private:
  float m_radius;
  PredicatePtr m_child;
  std::string m_key;
};

// Atoms within the radius of none of the child's atoms.
class BeyondPredicate : public Predicate {
 public:
  BeyondPredicate(float radius, PredicatePtr child);
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                   AtomMask& out) const override;
  std::string ToString() const override;
  PredicateType GetType() const override { return PredicateType_BEYOND; }
  PredicateList GetChildren() const override { return {m_child}; }

  float GetRadius() const { return m_radius; }

 private:
  float m_radius;
  PredicatePtr m_child;
  std::string m_key;
};

}  // namespace KxSel

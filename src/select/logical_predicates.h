// Logical nodes of a selection tree: and, or, not, match-all and match-nothing.
#pragma once

#include "select/predicate.h"

namespace KxSel {

// Conjunction of any number of operands, evaluated in stored (text) order.
class AndPredicate : public Predicate {
 public:
  // An empty list is allowed and accepts every atom. The pointers in the list must not be null,
  // because evaluation and printing dereference them unchecked.
  explicit AndPredicate(PredicateList children);
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  // Adds the matching candidates to the output and leaves the bits already there alone.
  void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                   AtomMask& out) const override;
  std::string ToString() const override;
  // Stays AND even with no operand or one, although the text is then "all" or the child's own
  // text.
  PredicateType GetType() const override { return PredicateType_AND; }
  // Returned by value, so adding or removing entries in the result does not alter this node.
  PredicateList GetChildren() const override { return m_children; }

 private:
  // The order decides which operand runs first and thereby how many atoms the later ones see; the
  // printed text does not depend on it.
  PredicateList m_children;
};

// Disjunction of any number of operands, evaluated in stored (text) order.
class OrPredicate : public Predicate {
 public:
  // An empty list is allowed and rejects every atom, the reverse of the conjunction.
  explicit OrPredicate(PredicateList children);
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                   AtomMask& out) const override;
  std::string ToString() const override;
  PredicateType GetType() const override { return PredicateType_OR; }
  PredicateList GetChildren() const override { return m_children; }

 private:
  PredicateList m_children;
};

// Negation of exactly one operand. Over a set it yields the candidates that the operand did not
// select.
class NotPredicate : public Predicate {
 public:
  // The child must not be null: evaluation and printing dereference it without a check.
  explicit NotPredicate(PredicatePtr child);
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                   AtomMask& out) const override;
  std::string ToString() const override;
  PredicateType GetType() const override { return PredicateType_NOT; }
  // Wraps the single child in a list, so that code walking a tree can treat this node like the
  // others.
  PredicateList GetChildren() const override { return {m_child}; }

 private:
  PredicatePtr m_child;
};

// The root of an empty text and of a default selection.
class TruePredicate : public Predicate {
 public:
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                   AtomMask& out) const override;
  std::string ToString() const override;
  // TruePredicateImpl reports the same type and prints the same text, so neither tells the two
  // classes apart.
  PredicateType GetType() const override { return PredicateType_ALL_MATCH; }
  PredicateList GetChildren() const override { return {}; }
};

// "all" and a path selector without parts; behaves exactly as TruePredicate.
class TruePredicateImpl : public Predicate {
 public:
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                   AtomMask& out) const override;
  std::string ToString() const override;
  PredicateType GetType() const override { return PredicateType_ALL_MATCH; }
  PredicateList GetChildren() const override { return {}; }
};

// "none".
class FalsePredicateImpl : public Predicate {
 public:
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  // Leaves the output as it is, whatever the candidates.
  void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                   AtomMask& out) const override;
  std::string ToString() const override;
  PredicateType GetType() const override { return PredicateType_NO_MATCH; }
  PredicateList GetChildren() const override { return {}; }
};

}  // namespace KxSel

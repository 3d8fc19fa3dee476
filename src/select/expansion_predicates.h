// "byres" and "bychain": widen the child's atoms to whole residues or whole chains.
#pragma once

#include "select/predicate.h"

namespace KxSel {

class ByResPredicate : public Predicate {
 public:
  explicit ByResPredicate(PredicatePtr child);
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  std::string ToString() const override;
  PredicateType GetType() const override { return PredicateType_BY_RES; }
  PredicateList GetChildren() const override { return {m_child}; }

 private:
  PredicatePtr m_child;
};

class ByChainPredicate : public Predicate {
 public:
  explicit ByChainPredicate(PredicatePtr child);
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  std::string ToString() const override;
  PredicateType GetType() const override { return PredicateType_BY_CHAIN; }
  PredicateList GetChildren() const override { return {m_child}; }

 private:
  PredicatePtr m_child;
};

}  // namespace KxSel

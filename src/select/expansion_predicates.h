// "byres" and "bychain": widen the child's atoms to whole residues or whole chains.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "select/evaluation_context.h"
#include "select/predicate.h"

namespace KxChem {
class KxAtomBase;
}

namespace KxSel {

// What "byres" counts as one residue: chain character, residue number and insert code. Name,
// model, fragment and alternate location take no part.
struct ResidueKey {
  char chain;
  int32_t number;
  char insertCode;

  static ResidueKey FromAtom(const KxChem::KxAtomBase& atom);
  bool operator==(const ResidueKey& other) const {
    return chain == other.chain && number == other.number && insertCode == other.insertCode;
  }
};

struct ResidueKeyHash {
  size_t operator()(const ResidueKey& key) const;
};

class ByResPredicate : public Predicate {
 public:
  explicit ByResPredicate(PredicatePtr child);
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                   AtomMask& out) const override;
  std::string ToString() const override;
  PredicateType GetType() const override { return PredicateType_BY_RES; }
  PredicateList GetChildren() const override { return {m_child}; }

  // Indices of every atom whose residue (or chain) holds an atom the child selects; computed
  // once per context.
  const AtomIndexSet& GetBits(EvaluationContext& context) const;

 private:
  PredicatePtr m_child;
  std::string m_key;  // made once with the node, as the distance nodes do
};

class ByChainPredicate : public Predicate {
 public:
  explicit ByChainPredicate(PredicatePtr child);
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                   AtomMask& out) const override;
  std::string ToString() const override;
  PredicateType GetType() const override { return PredicateType_BY_CHAIN; }
  PredicateList GetChildren() const override { return {m_child}; }

  // Indices of every atom whose residue (or chain) holds an atom the child selects; computed
  // once per context.
  const AtomIndexSet& GetBits(EvaluationContext& context) const;

 private:
  PredicatePtr m_child;
  std::string m_key;  // made once with the node, as the distance nodes do
};

}  // namespace KxSel

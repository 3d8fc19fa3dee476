// Abstract node of a parsed selection: an immutable tree of predicates over atoms.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "select/predicate_type.h"

namespace KxChem {
class KxAtomBase;
}

namespace KxSel {

class AtomMask;
class EvaluationContext;
class Predicate;

using PredicatePtr = std::shared_ptr<Predicate>;
using PredicateList = std::vector<PredicatePtr>;

// Nodes have no setters: once built, a tree may be shared by any number of selections,
// functors and parents, also across threads.
class Predicate {
 public:
  virtual ~Predicate() = default;

  // Whether the atom is selected. Set-based predicates fill the context's caches, so the
  // context is mutable even though the tree is not.
  virtual bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const = 0;
  // The whole-molecule form of Evaluate: sets in `out` (a mask of the context molecule's size;
  // its other bits stay) the atoms of `candidates` that are selected, with Evaluate's answers.
  // Callers pass candidates with at least one atom, so that a node labels the molecule or
  // fills a cache exactly when atom-by-atom evaluation would have: when some atom reaches it.
  // By default Evaluate on each candidate; nodes override it with a pass over the context's
  // selection arrays.
  virtual void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                           AtomMask& out) const;
  // The canonical text of the sub-tree rooted here.
  virtual std::string ToString() const = 0;
  virtual PredicateType GetType() const = 0;
  // The direct operands in stored order; empty for a leaf.
  virtual PredicateList GetChildren() const = 0;

  // Whether this node or any node below it reports `type`.
  bool Contains(PredicateType type) const;

 protected:
  Predicate() = default;
  Predicate(const Predicate&) = default;
  Predicate& operator=(const Predicate&) = default;
};

// The atoms of `candidates` that `predicate` selects; none, with nothing evaluated, when there
// are no candidates.
AtomMask SelectAtoms(EvaluationContext& context, const Predicate& predicate,
                     const AtomMask& candidates);

}  // namespace KxSel

/*
 * Combines selection operands by boolean logic, one atom at a time or over a whole candidate mask.
 * The mask paths call SelectAtoms on an operand with a narrowed set of atoms and merge the result
 * into the caller's output by OR, so bits already set there survive. Sorting affects the text
 * alone: evaluation follows the stored operand order. The texts for empty operand lists agree with
 * what evaluation yields for them.
 */
#include "select/logical_predicates.h"

#include <algorithm>
#include <utility>

#include "select/atom_mask.h"

namespace KxSel {
namespace {

// Operands print sorted so that trees differing only in operand order share one text (and so
// one cached atom set). Bytes compare as unsigned values; a prefix sorts first.
std::string JoinSorted(const PredicateList& children, const char* empty, const char* separator) {
  // The text given for no operands must match what the node evaluates to: an empty conjunction
  // accepts, an empty disjunction rejects.
  if (children.empty()) return empty;
  // A lone operand prints without parentheses, so a node wrapping one child has the same text as
  // that child.
  if (children.size() == 1) return children.front()->ToString();
  std::vector<std::string> texts;
  texts.reserve(children.size());
  for (const PredicatePtr& child : children) texts.push_back(child->ToString());
  // The cast to unsigned char matters because plain char may be signed, which would order bytes
  // above 127 differently from platform to platform.
  std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
  });
  // Operands "water" and "protein" joined by " and " give "(protein and water)". The parentheses
  // keep the group whole inside a larger text.
  std::string out = "(";
  out += texts.front();
  for (size_t i = 1; i < texts.size(); ++i) {
    out += separator;
    out += texts[i];
  }
  out += ')';
  return out;
}

}  // namespace

AndPredicate::AndPredicate(PredicateList children) : m_children(std::move(children)) {}

bool AndPredicate::Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const {
  for (const PredicatePtr& child : m_children) {
    if (!child->Evaluate(context, atom)) return false;
  }
  return true;
}

// Each operand sees only the atoms that passed those before it, as one atom would.
void AndPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                               AtomMask& out) const {
  // Starts from the full candidate set, so with no operands all candidates reach the output, as
  // Evaluate returns true for an empty list.
  AtomMask passed = candidates;
  for (const PredicatePtr& child : m_children) {
    // Once no atom is left, the later operands are not evaluated and the output stays as it was.
    if (!passed.Any()) return;
    passed = SelectAtoms(context, *child, passed);
  }
  out.Or(passed);
}

std::string AndPredicate::ToString() const { return JoinSorted(m_children, "all", " and "); }

OrPredicate::OrPredicate(PredicateList children) : m_children(std::move(children)) {}

bool OrPredicate::Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const {
  for (const PredicatePtr& child : m_children) {
    if (child->Evaluate(context, atom)) return true;
  }
  return false;
}

// Each operand sees only the atoms that those before it rejected.
void OrPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                              AtomMask& out) const {
  // Holds the candidates not accepted so far; when it runs empty, further operands could add
  // nothing.
  AtomMask open = candidates;
  for (const PredicatePtr& child : m_children) {
    if (!open.Any()) return;
    const AtomMask hit = SelectAtoms(context, *child, open);
    out.Or(hit);
    open.AndNot(hit);
  }
}

std::string OrPredicate::ToString() const { return JoinSorted(m_children, "none", " or "); }

NotPredicate::NotPredicate(PredicatePtr child) : m_child(std::move(child)) {}

bool NotPredicate::Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const {
  return !m_child->Evaluate(context, atom);
}

void NotPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                               AtomMask& out) const {
  AtomMask rejected = candidates;
  // The complement is taken within the candidates, not the whole molecule, so an atom outside them
  // is never reported.
  rejected.AndNot(SelectAtoms(context, *m_child, candidates));
  out.Or(rejected);
}

std::string NotPredicate::ToString() const { return "not " + m_child->ToString(); }

bool TruePredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase&) const { return true; }
void TruePredicate::EvaluateSet(EvaluationContext&, const AtomMask& candidates,
                                AtomMask& out) const {
  out.Or(candidates);
}
std::string TruePredicate::ToString() const { return "all"; }

bool TruePredicateImpl::Evaluate(EvaluationContext&, const KxChem::KxAtomBase&) const {
  return true;
}
void TruePredicateImpl::EvaluateSet(EvaluationContext&, const AtomMask& candidates,
                                    AtomMask& out) const {
  out.Or(candidates);
}
std::string TruePredicateImpl::ToString() const { return "all"; }

bool FalsePredicateImpl::Evaluate(EvaluationContext&, const KxChem::KxAtomBase&) const {
  return false;
}
// Matching nothing means leaving the output untouched, not clearing it, since it may already hold
// atoms from the caller.
void FalsePredicateImpl::EvaluateSet(EvaluationContext&, const AtomMask&, AtomMask&) const {}
std::string FalsePredicateImpl::ToString() const { return "none"; }

}  // namespace KxSel

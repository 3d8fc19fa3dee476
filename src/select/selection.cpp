/*
 * Wraps a predicate tree in a record owned by one selection, while the tree itself is shared:
 * copying makes a new record around the same root. Queries go straight to that root.
 */
#include "select/selection.h"

#include <utility>

#include "select/logical_predicates.h"
#include "select/selection_parser.h"

namespace KxSel {

struct KxSelection::Record {
  PredicatePtr root;
};

KxSelection::KxSelection() : KxSelection(std::make_shared<TruePredicate>()) {}

KxSelection::KxSelection(PredicatePtr root) : m_record(new Record{std::move(root)}) {}

KxSelection::KxSelection(const KxSelection& other) : m_record(new Record{other.GetRoot()}) {}

KxSelection::KxSelection(KxSelection&& other) noexcept = default;

KxSelection& KxSelection::operator=(const KxSelection& other) {
  // The new record is built before the old one is released, so a failed allocation leaves this
  // selection unchanged.
  if (this != &other) m_record.reset(new Record{other.GetRoot()});
  return *this;
}

KxSelection& KxSelection::operator=(KxSelection&& other) noexcept = default;

KxSelection::~KxSelection() = default;

KxSelection KxSelection::Parse(const std::string& text) {
  // Only a text of length zero skips the parser; blanks alone still go to it.
  if (text.empty()) return KxSelection();
  return KxSelection(ParseSelection(text));
}

std::string KxSelection::ToCanonical() const { return m_record->root->ToString(); }

bool KxSelection::ContainsPredicate(PredicateType type) const {
  return m_record->root->Contains(type);
}

bool KxSelection::IsEmpty() const {
  return m_record->root->GetType() == PredicateType_ALL_MATCH;
}

const PredicatePtr& KxSelection::GetRoot() const { return m_record->root; }

}  // namespace KxSel

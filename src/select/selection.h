// A parsed selection: a cheap-to-copy handle on the root of one immutable predicate tree.
#pragma once

#include <memory>
#include <string>

#include "select/predicate.h"

namespace KxSel {

class KxSelection {
 public:
  // Selects every atom (root: TruePredicate).
  KxSelection();
  explicit KxSelection(PredicatePtr root);
  KxSelection(const KxSelection& other);
  KxSelection(KxSelection&& other) noexcept;
  KxSelection& operator=(const KxSelection& other);
  // Takes over the other's record; the other holds none afterwards and may only be
  // destroyed or assigned to.
  KxSelection& operator=(KxSelection&& other) noexcept;
  ~KxSelection();

  // The empty text selects every atom; anything else must match the grammar whole.
  // Throws SelectionError.
  static KxSelection Parse(const std::string& text);

  std::string ToCanonical() const;
  bool ContainsPredicate(PredicateType type) const;
  // True only when the root itself matches every atom ("all and all" is not empty).
  bool IsEmpty() const;

  const PredicatePtr& GetRoot() const;

 private:
  struct Record;
  std::unique_ptr<Record> m_record;
};

}  // namespace KxSel

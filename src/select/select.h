// KxSelect: the atom functor that binds a parsed selection to one molecule.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "select/atom_mask.h"
#include "select/selection.h"
#include "system/unary_function.h"

namespace KxChem {
class KxAtomBase;
class KxMolBase;
}  // namespace KxChem

namespace KxSel {

class EvaluationContext;

// Lifetime: the functor keeps a reference to its molecule, not a copy and not a count; the
// molecule must outlive the functor and every copy of it (the Python binding keeps it alive).
// The first evaluation of a distance or expansion predicate caches whole-molecule sets that
// later changes to the molecule do not update; a copy starts with empty caches. Component
// keywords ("protein", "water", ...) always answer for the molecule as it is now.
// The functor answers only for atoms of its own molecule (a conformer's atoms are its
// molecule's): the caches are indexed by atom index, so any other atom is refused.
// One functor serves one thread at a time.
class KxSelect : public KxSystem::KxUnaryPredicate<KxChem::KxAtomBase> {
 public:
  KxSelect(KxChem::KxMolBase& mol, const KxSelection& selection);
  // Throws SelectionError when the text does not parse.
  KxSelect(KxChem::KxMolBase& mol, const std::string& text);
  KxSelect(const KxSelect& other);
  KxSelect& operator=(const KxSelect&) = delete;
  ~KxSelect() override;

  // False, with a warning, for an atom of another molecule.
  bool operator()(const KxChem::KxAtomBase& atom) const override;
  KxSelect* CreateCopy() const override;

  // Every atom of the molecule that the call operator would pick, by atom index, evaluated a
  // set at a time over the molecule's selection arrays: what whole-molecule callers use.
  AtomMask SelectAll() const;
  // The indices of those atoms in the molecule's iteration order.
  std::vector<uint32_t> SelectedIndices() const;

  KxChem::KxMolBase& GetMol() const;
  const KxSelection& GetSelection() const;
  // Whether the atom belongs to the functor's molecule.
  bool HoldsAtom(const KxChem::KxAtomBase& atom) const;

 private:
  struct Record;
  std::unique_ptr<Record> m_record;
};

}  // namespace KxSel

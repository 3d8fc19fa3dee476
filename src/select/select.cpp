/*
 * Answers whether atoms match a parsed selection, one atom at a time or over the whole molecule at
 * once. Both routes run the same predicate tree over the one evaluation context in the record, so
 * the state it holds carries over from call to call. The text and copy constructors delegate to
 * the one that builds the record, so a copy starts with a context of its own.
 */
#include "select/select.h"

#include "chem/model/atom_base.h"
#include "chem/model/conf_base.h"
#include "chem/model/mcmol_base.h"
#include "select/evaluation_context.h"
#include "select/selection_arrays.h"
#include "system/error_handler.h"

namespace KxSel {

namespace {

// The molecule that owns the atoms: a conformer's atoms are its multi-conformer molecule's.
const KxChem::KxMolBase* AtomOwner(const KxChem::KxMolBase& mol) {
  if (mol.IsA(KxChem::KxConfBase::KxClassId))
    if (const KxChem::KxMCMolBase* owner = static_cast<const KxChem::KxConfBase&>(mol).GetMCMol())
      return owner;
  // Reached by a plain molecule and also by a conformer without an owning molecule, which then
  // counts as its own owner.
  return &mol;
}

}  // namespace

// The context comes first so that it is destroyed after the selection.
struct KxSelect::Record {
  Record(KxChem::KxMolBase& mol, const KxSelection& sel)
      : context(mol), selection(sel), atomOwner(AtomOwner(mol)) {}
  EvaluationContext context;
  KxSelection selection;
  const KxChem::KxMolBase* atomOwner;
};

KxSelect::KxSelect(KxChem::KxMolBase& mol, const KxSelection& selection)
    : m_record(std::make_unique<Record>(mol, selection)) {}

KxSelect::KxSelect(KxChem::KxMolBase& mol, const std::string& text)
    : KxSelect(mol, KxSelection::Parse(text)) {}

KxSelect::KxSelect(const KxSelect& other)
    : KxSelect(other.GetMol(), other.GetSelection()) {}

KxSelect::~KxSelect() = default;

bool KxSelect::operator()(const KxChem::KxAtomBase& atom) const {
  if (!HoldsAtom(atom)) {
    KxSystem::KxWarning("KxSel::KxSelect::operator() : the atom belongs to another molecule");
    return false;
  }
  return m_record->selection.GetRoot()->Evaluate(m_record->context, atom);
}

AtomMask KxSelect::SelectAll() const {
  const Predicate& root = *m_record->selection.GetRoot();
  // Every group of columns the tree reads, filled in one pass before any node asks for its own.
  const AtomMask live = m_record->context.GetColumns(ColumnsRead(root)).live;
  return SelectAtoms(m_record->context, root, live);
}

std::vector<uint32_t> KxSelect::SelectedIndices() const {
  const AtomMask selected = SelectAll();
  std::vector<uint32_t> out;
  out.reserve(selected.Count());
  // Walks the atom order, not the mask: order 2, 0, 1 with atoms 0 and 2 selected gives 2, 0.
  m_record->context.GetArrays()->fields->order.ForEach([&](uint32_t i) {
    if (selected.Test(i)) out.push_back(i);
  });
  return out;
}

bool KxSelect::HoldsAtom(const KxChem::KxAtomBase& atom) const {
  // Compares addresses, so an atom of an identical copy is refused too.
  return atom.GetParent() == m_record->atomOwner;
}

KxSelect* KxSelect::CreateCopy() const { return new KxSelect(*this); }

KxChem::KxMolBase& KxSelect::GetMol() const { return m_record->context.GetMol(); }

const KxSelection& KxSelect::GetSelection() const { return m_record->selection; }

}  // namespace KxSel

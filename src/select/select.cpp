#include "select/select.h"

#include "select/evaluation_context.h"

namespace KxSel {

// The context comes first so that it is destroyed after the selection.
struct KxSelect::Record {
  Record(KxChem::KxMolBase& mol, const KxSelection& sel) : context(mol), selection(sel) {}
  EvaluationContext context;
  KxSelection selection;
};

KxSelect::KxSelect(KxChem::KxMolBase& mol, const KxSelection& selection)
    : m_record(std::make_unique<Record>(mol, selection)) {}

KxSelect::KxSelect(KxChem::KxMolBase& mol, const std::string& text)
    : KxSelect(mol, KxSelection::Parse(text)) {}

KxSelect::KxSelect(const KxSelect& other)
    : KxSelect(other.GetMol(), other.GetSelection()) {}

KxSelect::~KxSelect() = default;

bool KxSelect::operator()(const KxChem::KxAtomBase& atom) const {
  return m_record->selection.GetRoot()->Evaluate(m_record->context, atom);
}

KxSelect* KxSelect::CreateCopy() const { return new KxSelect(*this); }

KxChem::KxMolBase& KxSelect::GetMol() const { return m_record->context.GetMol(); }

const KxSelection& KxSelect::GetSelection() const { return m_record->selection; }

}  // namespace KxSel

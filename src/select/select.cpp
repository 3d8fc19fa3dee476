#include "select/select.h"

#include <algorithm>
#include <iterator>
#include <typeindex>
#include <typeinfo>

#include "chem/model/atom_base.h"
#include "chem/model/conf_base.h"
#include "chem/model/mcmol_base.h"
#include "select/cache_key.h"
#include "select/evaluation_context.h"
#include "select/keyword_predicates.h"
#include "select/logical_predicates.h"
#include "select/numeric_predicates.h"
#include "select/selection_arrays.h"
#include "select/text_predicates.h"
#include "system/error_handler.h"

namespace KxSel {

namespace {

// Whether the tree's answer over the whole molecule is decided by its selection arrays alone:
// every node a logical one or a leaf that tests their columns, none that reads bonds,
// coordinates or the caches a functor keeps across edits (distance and expansion sets). Known
// classes only, since any other may read anything.
bool AnswersFromArrays(const Predicate& node) {
  static const std::type_index kLeaves[] = {
      typeid(NamePredicate), typeid(ResnPredicate), typeid(ChainPredicate), typeid(AltPredicate),
      typeid(ElemPredicate), typeid(ResiPredicate), typeid(IndexPredicate), typeid(IdPredicate),
      typeid(BFactorPredicate), typeid(FragmentPredicate), typeid(ProteinPredicate),
      typeid(LigandPredicate), typeid(WaterPredicate), typeid(SolventPredicate),
      typeid(BackbonePredicate), typeid(SidechainPredicate), typeid(MetalPredicate),
      typeid(CappingPredicate), typeid(HeavyPredicate), typeid(HydrogenPredicate),
      typeid(HelixPredicate), typeid(SheetPredicate), typeid(TurnPredicate), typeid(LoopPredicate),
      typeid(TruePredicate), typeid(TruePredicateImpl), typeid(FalsePredicateImpl)};
  static const std::type_index kLogical[] = {typeid(AndPredicate), typeid(OrPredicate),
                                             typeid(NotPredicate)};
  const std::type_index type(typeid(node));
  if (std::find(std::begin(kLeaves), std::end(kLeaves), type) != std::end(kLeaves)) return true;
  if (std::find(std::begin(kLogical), std::end(kLogical), type) == std::end(kLogical)) return false;
  // Parsed trees are shallow (their nesting is bounded), as Predicate::Contains relies on.
  for (const PredicatePtr& child : node.GetChildren())
    if (!child || !AnswersFromArrays(*child)) return false;
  return true;
}

// The molecule that owns the atoms: a conformer's atoms are its multi-conformer molecule's.
const KxChem::KxMolBase* AtomOwner(const KxChem::KxMolBase& mol) {
  if (mol.IsA(KxChem::KxConfBase::KxClassId))
    if (const KxChem::KxMCMolBase* owner = static_cast<const KxChem::KxConfBase&>(mol).GetMCMol())
      return owner;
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
  if (!AnswersFromArrays(root)) return SelectAtoms(m_record->context, root, live);
  const SelectionArrays& arrays = m_record->context.GetArrays();
  const std::string key = CacheKey(root);
  AtomMask answer;
  if (arrays.FindAnswer(key, answer)) return answer;
  answer = SelectAtoms(m_record->context, root, live);
  arrays.KeepAnswer(key, answer);
  return answer;
}

std::vector<uint32_t> KxSelect::SelectedIndices() const {
  const AtomMask selected = SelectAll();
  std::vector<uint32_t> out;
  out.reserve(selected.Count());
  for (uint32_t i : m_record->context.GetArrays()->order)
    if (selected.Test(i)) out.push_back(i);
  return out;
}

bool KxSelect::HoldsAtom(const KxChem::KxAtomBase& atom) const {
  return atom.GetParent() == m_record->atomOwner;
}

KxSelect* KxSelect::CreateCopy() const { return new KxSelect(*this); }

KxChem::KxMolBase& KxSelect::GetMol() const { return m_record->context.GetMol(); }

const KxSelection& KxSelect::GetSelection() const { return m_record->selection; }

}  // namespace KxSel

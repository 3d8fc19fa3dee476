#include "select/selection_arrays.h"

#include <string_view>

#include "chem/model/atom_base.h"
#include "chem/model/copy_derived_data.h"
#include "chem/model/mol_base.h"
#include "chem/perception/residue_atom.h"
#include "select/components.h"
#include "select/kept_points.h"
#include "select/predicate.h"
#include "select/text_helpers.h"
#include "select/text_predicates.h"
#include "system/base_data.h"
#include "system/entry_prefetch.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/tag_registry.h"
#include "system/type_id.h"

using KxSelArraysPtr = std::shared_ptr<const KxSel::SelectionArrays>;
KX_DECLARE_TYPE_NAME(KxSelArraysPtr, "class std::shared_ptr<KxSel::SelectionArrays const>");

namespace KxSel {
namespace {

unsigned ArraysTag() {
  static const unsigned tag = KxSystem::KxGetTag("KxSel_Arrays");
  return tag;
}

// The groups to fill for `groups`: the fields of a residue record come with its name, since
// once the record is fetched they cost little more, and later texts then find them filled.
unsigned Widened(unsigned groups) {
  constexpr unsigned kRecord =
      SelectionColumns::kResidueNames | SelectionColumns::kResidueFields | SelectionColumns::kSecondary;
  if (groups & kRecord) groups |= kRecord;
  return groups;
}

// Reads columns from the atoms in one pass, which reads each atom's entries once: with `base`,
// the columns every selection reads, and the groups of `groups`. Columns a reader left are
// complete: only the secondary structure is read beside them.
void ReadColumns(SelectionColumns& columns, const KxChem::KxMolBase& mol, bool base, unsigned groups) {
  const uint32_t n = columns.fields->size;
  const bool names = (groups & SelectionColumns::kNames) != 0;
  const bool resNames = (groups & SelectionColumns::kResidueNames) != 0;
  const bool fields = (groups & SelectionColumns::kResidueFields) != 0;
  const bool secondary = (groups & SelectionColumns::kSecondary) != 0;
  KxChem::KxAtomFieldColumns* a = columns.fromAtoms.get();
  if (!a && (base || names || resNames || fields)) KxSystem::KxError("SelectionArrays: a reader's columns are complete");
  if (base) {
    columns.live = AtomMask(n);
    a->order.reserve(mol.NumAtoms());
    a->atomicNum.assign(n, 0);
  }
  if (names) a->nameId.assign(n, 0);
  if (resNames) a->resnId.assign(n, 0);
  if (fields) {
    a->resi.assign(n, 0);
    a->serial.assign(n, 0);
    a->fragment.assign(n, 0);
    a->bFactor.assign(n, 0.0f);
    a->chain.assign(n, ' ');
    a->alt.assign(n, ' ');
    a->insertCode.assign(n, ' ');
  }
  if (secondary) columns.secondary.assign(n, 0);
  std::unique_ptr<KxChem::KxTextIds> nameIds, resNameIds;
  if (names) nameIds = std::make_unique<KxChem::KxTextIds>(a->names);
  if (resNames) resNameIds = std::make_unique<KxChem::KxTextIds>(a->resNames);
  const auto visit = [&](const KxChem::KxAtomBase* atomPtr) {
    const KxChem::KxAtomBase& atom = *atomPtr;
    const uint32_t i = atom.GetIdx();
    if (i >= n) return;  // never the case for a sound molecule; an index is what arrays need
    if (base) {
      a->order.push_back(i);
      columns.live.Set(i);
      a->atomicNum.Set(i, atom.GetAtomicNum());
    }
    if (names) a->nameId.Set(i, nameIds->Id(TrimmedAtomName(atom)));
    if (!resNames && !fields && !secondary) return;
    const KxChem::KxResidue& residue = KxChem::KxAtomGetResidue(atom);
    if (resNames) a->resnId.Set(i, resNameIds->Id(residue.GetName()));
    if (secondary) columns.secondary[i] = residue.GetSecondaryStructure();
    if (!fields) return;
    a->resi.Set(i, residue.GetResidueNumber());
    a->serial.Set(i, residue.GetSerialNumber());
    a->fragment.Set(i, static_cast<uint32_t>(residue.GetFragmentNumber()));
    a->bFactor[i] = residue.GetBFactor();
    a->chain[i] = ChainCharacter(residue);
    a->alt[i] = residue.GetAlternateLocation();
    a->insertCode[i] = residue.GetInsertCode();
  };
  KxSystem::KxForEachPrefetched(AtomList(mol), visit);
}

std::shared_ptr<SelectionColumns> BuildColumns(const KxChem::KxMolBase& mol, unsigned groups) {
  auto columns = std::make_shared<SelectionColumns>();
  columns->fromAtoms = std::make_shared<KxChem::KxAtomFieldColumns>();
  columns->fromAtoms->size = mol.GetMaxAtomIdx();
  columns->fields = columns->fromAtoms;
  groups = Widened(groups);
  ReadColumns(*columns, mol, true, groups);
  columns->filled.store(groups, std::memory_order_relaxed);
  return columns;
}

// The columns the molecule's reader left, when nothing changed since the read: no atom's data
// is read but for the secondary structure, when asked for. Null when there are none.
std::shared_ptr<SelectionColumns> AdoptedColumns(KxChem::KxMolBase& mol, unsigned groups) {
  std::shared_ptr<const KxChem::KxAtomFieldColumns> fields = KxChem::KxTakeReadAtomFields(mol);
  if (!fields) return nullptr;
  auto columns = std::make_shared<SelectionColumns>();
  columns->fields = std::move(fields);
  // Indices are distinct, so as many atoms as indices are every index.
  const KxChem::KxAtomFieldColumns& f = *columns->fields;
  if (f.order.size() == f.size) {
    columns->live = AtomMask::Full(f.size);
  } else {
    columns->live = AtomMask(f.size);
    f.order.ForEach([&](uint32_t i) { columns->live.Set(i); });
  }
  if (groups & SelectionColumns::kSecondary) ReadColumns(*columns, mol, false, SelectionColumns::kSecondary);
  const unsigned adopted = SelectionColumns::kNames | SelectionColumns::kResidueNames | SelectionColumns::kResidueFields;
  columns->filled.store(adopted | (groups & SelectionColumns::kSecondary), std::memory_order_relaxed);
  return columns;
}

// The arrays kept on the molecule, current or not; null when it keeps none.
const KxSelArraysPtr* Kept(const KxChem::KxMolBase& mol) {
  const KxSystem::KxBaseData* entry = mol.FindEntry(ArraysTag());
  if (!entry || entry->GetType() != KxSystem::KxTypeId<KxSelArraysPtr>()) return nullptr;
  const KxSelArraysPtr& kept = static_cast<const KxSystem::KxBaseDataT<KxSelArraysPtr>*>(entry)->GetValue();
  return kept ? &kept : nullptr;
}

void Keep(KxChem::KxMolBase& mol, const KxSelArraysPtr& arrays) {
  mol.DeleteData(ArraysTag());
  mol.AddData<KxSelArraysPtr>(ArraysTag(), arrays);
}

// A copy atom for atom reads as its source does: it keeps the source's columns and points, and
// the source's component labels (copied with the atoms' data) when they were current.
void CarryToCopy(KxChem::KxMolBase& dst, const KxChem::KxMolBase& src) {
  KeptPoints::CarryToCopy(dst, src);
  KxChem::KxCarryReadAtomFields(dst, src);
  const uint64_t stamp = src.GetChangeStamp();
  const KxSelArraysPtr* kept = Kept(src);
  if (!kept || (*kept)->stamp != stamp) return;
  const bool labelled = IsLabelled(src);
  Keep(dst, (*kept)->ForCopy(dst.GetChangeStamp(), labelled));
  if (labelled) MarkLabelled(dst);
}

const bool kCarryRegistered = (KxChem::KxRegisterCopyDerivedData(CarryToCopy), true);

}  // namespace

std::shared_ptr<const SelectionArrays> SelectionArrays::Of(KxChem::KxMolBase& mol, unsigned groups) {
  const uint64_t stamp = mol.GetChangeStamp();
  if (const KxSelArraysPtr* kept = Kept(mol))
    if ((*kept)->stamp == stamp) return *kept;
  std::shared_ptr<const SelectionArrays> arrays;
  if (auto adopted = AdoptedColumns(mol, groups))
    arrays = std::make_shared<const SelectionArrays>(stamp, std::move(adopted), true);
  else
    arrays = std::make_shared<const SelectionArrays>(stamp, BuildColumns(mol, groups));
  Keep(mol, arrays);
  return arrays;
}

const std::vector<uint8_t>& SelectionArrays::Components(KxChem::KxMolBase& mol) const {
  if (IsLabelled(mol)) {
    if (!m_haveComponents) {
      const uint32_t size = m_columns->fields->size;
      m_components.assign(size, 0);
      KxSystem::KxForEachPrefetched(AtomList(mol), [&](const KxChem::KxAtomBase* atom) {
        if (atom->GetIdx() < size) m_components[atom->GetIdx()] = static_cast<uint8_t>(GetComponent(*atom));
      });
      m_haveComponents = true;
    }
    return m_components;
  }
  const SelectionColumns& columns = Need(mol, SelectionColumns::kResidueNames);
  const KxChem::KxAtomFieldColumns& a = *columns.fields;
  std::vector<uint8_t> byName(a.resNames.size());
  for (size_t r = 0; r < a.resNames.size(); ++r) byName[r] = static_cast<uint8_t>(GetResidueComponent(a.resNames[r]));
  m_components.assign(a.size, 0);
  uint8_t* codes = m_components.data();
  const uint8_t* named = byName.data();
  // Read atoms fill their indices: then one walk over the column, without finding each member.
  const bool everyIndex = columns.live.Count() == a.size;
  a.resnId.With([&](const auto* resnId) {
    if (everyIndex)
      for (size_t i = 0; i < a.size; ++i) codes[i] = named[resnId[i]];
    else
      columns.live.ForEach([&](uint32_t i) { codes[i] = named[resnId[i]]; });
  });
  if (m_atomsUnlabelled)
    DeferComponents(mol, m_components, std::shared_ptr<const KxChem::KxAtomOrder>(columns.fields, &a.order));
  else
    StoreComponents(mol, m_components);
  m_atomsUnlabelled = false;
  m_haveComponents = true;
  return m_components;
}

const SelectionColumns& SelectionArrays::Need(const KxChem::KxMolBase& mol, unsigned groups) const {
  SelectionColumns& a = *m_columns;
  if ((a.filled.load(std::memory_order_acquire) & groups) == groups) return a;
  std::lock_guard<std::mutex> lock(a.filling);
  const unsigned missing = Widened(groups) & ~a.filled.load(std::memory_order_relaxed);
  if (missing) {
    ReadColumns(a, mol, false, missing);
    a.filled.fetch_or(missing, std::memory_order_release);
  }
  return a;
}

unsigned ColumnsRead(const Predicate& node) {
  unsigned groups = 0;
  switch (node.GetType()) {
    case PredicateType_NAME:
      groups = SelectionColumns::kNames;
      break;
    case PredicateType_RESN:
    case PredicateType_CAPPING:
    case PredicateType_PROTEIN:
    case PredicateType_LIGAND:
    case PredicateType_WATER:
    case PredicateType_SOLVENT:
      groups = SelectionColumns::kResidueNames;
      break;
    case PredicateType_BACKBONE:
      groups = SelectionColumns::kNames | SelectionColumns::kResidueNames;
      break;
    case PredicateType_HELIX:
    case PredicateType_SHEET:
    case PredicateType_TURN:
    case PredicateType_LOOP:
      groups = SelectionColumns::kSecondary;
      break;
    case PredicateType_RESI:
    case PredicateType_CHAIN:
    case PredicateType_ID:
    case PredicateType_ALT:
    case PredicateType_B_FACTOR:
    case PredicateType_FRAGMENT:
    case PredicateType_BY_RES:
    case PredicateType_BY_CHAIN:
      groups = SelectionColumns::kResidueFields;
      break;
    default:
      break;
  }
  // Parsed trees are shallow (their nesting is bounded), as Predicate::Contains relies on.
  for (const PredicatePtr& child : node.GetChildren())
    if (child) groups |= ColumnsRead(*child);
  return groups;
}

bool SelectionArrays::FindAnswer(const std::string& key, AtomMask& out) const {
  std::lock_guard<std::mutex> hold(m_answersLock);
  for (const auto& kept : m_answers)
    if (kept.first == key) {
      out = kept.second;
      return true;
    }
  return false;
}

// A handful: a caller repeats a few texts, and each answer holds a bit per atom.
void SelectionArrays::KeepAnswer(const std::string& key, const AtomMask& answer) const {
  constexpr size_t kKept = 8;
  std::lock_guard<std::mutex> hold(m_answersLock);
  for (const auto& kept : m_answers)
    if (kept.first == key) return;
  if (m_answers.size() == kKept) m_answers.erase(m_answers.begin());
  m_answers.emplace_back(key, answer);
}

std::shared_ptr<const SelectionArrays> SelectionArrays::ForCopy(uint64_t copyStamp,
                                                                bool labelsCurrent) const {
  auto copy = std::make_shared<SelectionArrays>(copyStamp, m_columns, m_atomsUnlabelled);
  if (labelsCurrent && m_haveComponents) {
    copy->m_components = m_components;
    copy->m_haveComponents = true;
  }
  return copy;
}

}  // namespace KxSel

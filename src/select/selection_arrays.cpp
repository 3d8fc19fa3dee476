#include "select/selection_arrays.h"

#include <string_view>
#include <unordered_map>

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

// Texts to dictionary positions. Atoms of one residue follow one another, so a text equal to
// the previous atom's skips the lookup. Names and residue names are short: a text below eight
// bytes, packed with its length, is its own exact key in a flat table; longer ones are hashed
// as strings. A known text is only looked up, never copied.
class Dictionary {
 public:
  explicit Dictionary(std::vector<std::string>& texts) : m_texts(texts), m_slots(64) {}
  uint32_t Id(std::string_view text) {
    if (text.size() < 8) {
      const uint64_t key = Pack(text);
      if (key == m_lastKey) return m_last;
      m_lastKey = key;
      return m_last = ShortId(key, text);
    }
    if (m_last != kNone && m_texts[m_last] == text) return m_last;
    m_lastKey = kLongKey;
    return m_last = LongId(text);
  }

 private:
  static constexpr uint32_t kNone = ~uint32_t{0};
  // The length sits in the low byte, so no short text packs to this.
  static constexpr uint64_t kLongKey = ~uint64_t{0};
  struct Slot {
    uint64_t key = 0;
    uint32_t id = kNone;
  };

  static size_t Mix(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> 32); }

  // The length, then byte k at bits 8(k+1).
  static uint64_t Pack(std::string_view text) {
    uint64_t key = text.size();
    for (size_t k = 0; k < text.size(); ++k)
      key |= uint64_t{static_cast<unsigned char>(text[k])} << (8 * (k + 1));
    return key;
  }

  uint32_t ShortId(uint64_t key, std::string_view text) {
    const size_t mask = m_slots.size() - 1;
    for (size_t s = Mix(key) & mask;; s = (s + 1) & mask) {
      if (m_slots[s].id == kNone) {
        m_slots[s] = Slot{key, Add(text)};
        const uint32_t id = m_slots[s].id;
        if (++m_shortCount * 2 > m_slots.size()) Grow();
        return id;
      }
      if (m_slots[s].key == key) return m_slots[s].id;
    }
  }

  // Twice the slots, at most half of them used.
  void Grow() {
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
      if (slot.id == kNone) continue;
      size_t s = Mix(slot.key) & mask;
      while (m_slots[s].id != kNone) s = (s + 1) & mask;
      m_slots[s] = slot;
    }
  }

  uint32_t LongId(std::string_view text) {
    m_key.assign(text.data(), text.size());
    auto found = m_long.find(m_key);
    if (found == m_long.end()) found = m_long.emplace(m_key, Add(text)).first;
    return found->second;
  }

  uint32_t Add(std::string_view text) {
    m_texts.emplace_back(text);
    return static_cast<uint32_t>(m_texts.size() - 1);
  }

  std::vector<std::string>& m_texts;
  std::vector<Slot> m_slots;
  size_t m_shortCount = 0;
  std::unordered_map<std::string, uint32_t> m_long;
  std::string m_key;
  uint32_t m_last = kNone;
  uint64_t m_lastKey = kLongKey;
};

// The groups to fill for `groups`: the fields of a residue record come with its name, since
// once the record is fetched they cost little more, and later texts then find them filled.
unsigned Widened(unsigned groups) {
  if (groups & (SelectionColumns::kResidueNames | SelectionColumns::kResidueFields))
    groups |= SelectionColumns::kResidueNames | SelectionColumns::kResidueFields;
  return groups;
}

// Reads columns from the atoms in one pass, which reads each atom's entries once: with `base`,
// the columns every selection reads, and the groups of `groups`.
void ReadColumns(SelectionColumns& a, const KxChem::KxMolBase& mol, bool base, unsigned groups) {
  const uint32_t n = a.size;
  const bool names = (groups & SelectionColumns::kNames) != 0;
  const bool resNames = (groups & SelectionColumns::kResidueNames) != 0;
  const bool fields = (groups & SelectionColumns::kResidueFields) != 0;
  if (base) {
    a.live = AtomMask(n);
    a.order.reserve(mol.NumAtoms());
    a.atomicNum.assign(n, 0);
  }
  if (names) a.nameId.assign(n, 0);
  if (resNames) a.resnId.assign(n, 0);
  if (fields) {
    a.resi.assign(n, 0);
    a.serial.assign(n, 0);
    a.fragment.assign(n, 0);
    a.bFactor.assign(n, 0.0f);
    a.secondary.assign(n, 0);
    a.chain.assign(n, ' ');
    a.alt.assign(n, ' ');
    a.insertCode.assign(n, ' ');
  }
  Dictionary nameIds(a.names), resNameIds(a.resNames);
  const auto visit = [&](const KxChem::KxAtomBase* atomPtr) {
    const KxChem::KxAtomBase& atom = *atomPtr;
    const uint32_t i = atom.GetIdx();
    if (i >= n) return;  // never the case for a sound molecule; an index is what arrays need
    if (base) {
      a.order.push_back(i);
      a.live.Set(i);
      a.atomicNum[i] = atom.GetAtomicNum();
    }
    if (names) a.nameId[i] = nameIds.Id(TrimmedAtomName(atom));
    if (!resNames && !fields) return;
    const KxChem::KxResidue& residue = KxChem::KxAtomGetResidue(atom);
    if (resNames) a.resnId[i] = resNameIds.Id(residue.GetName());
    if (!fields) return;
    a.resi[i] = residue.GetResidueNumber();
    a.serial[i] = residue.GetSerialNumber();
    a.fragment[i] = static_cast<uint32_t>(residue.GetFragmentNumber());
    a.bFactor[i] = residue.GetBFactor();
    a.secondary[i] = residue.GetSecondaryStructure();
    a.chain[i] = ChainCharacter(residue);
    a.alt[i] = residue.GetAlternateLocation();
    a.insertCode[i] = residue.GetInsertCode();
  };
  KxSystem::KxForEachPrefetched(AtomList(mol), visit);
}

std::shared_ptr<SelectionColumns> BuildColumns(const KxChem::KxMolBase& mol, unsigned groups) {
  auto columns = std::make_shared<SelectionColumns>();
  columns->size = mol.GetMaxAtomIdx();
  groups = Widened(groups);
  ReadColumns(*columns, mol, true, groups);
  columns->filled.store(groups, std::memory_order_relaxed);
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
  auto arrays = std::make_shared<const SelectionArrays>(stamp, BuildColumns(mol, groups));
  Keep(mol, arrays);
  return arrays;
}

const std::vector<uint8_t>& SelectionArrays::Components(KxChem::KxMolBase& mol) const {
  if (IsLabelled(mol)) {
    if (!m_haveComponents) {
      const uint32_t size = m_columns->size;
      m_components.assign(size, 0);
      KxSystem::KxForEachPrefetched(AtomList(mol), [&](const KxChem::KxAtomBase* atom) {
        if (atom->GetIdx() < size) m_components[atom->GetIdx()] = static_cast<uint8_t>(GetComponent(*atom));
      });
      m_haveComponents = true;
    }
    return m_components;
  }
  const SelectionColumns& a = Need(mol, SelectionColumns::kResidueNames);
  std::vector<uint8_t> byName(a.resNames.size());
  for (size_t r = 0; r < a.resNames.size(); ++r) byName[r] = static_cast<uint8_t>(GetResidueComponent(a.resNames[r]));
  m_components.assign(a.size, 0);
  a.live.ForEach([&](uint32_t i) { m_components[i] = byName[a.resnId[i]]; });
  StoreComponents(mol, m_components);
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
    case PredicateType_RESI:
    case PredicateType_CHAIN:
    case PredicateType_ID:
    case PredicateType_ALT:
    case PredicateType_B_FACTOR:
    case PredicateType_FRAGMENT:
    case PredicateType_HELIX:
    case PredicateType_SHEET:
    case PredicateType_TURN:
    case PredicateType_LOOP:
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
  auto copy = std::make_shared<SelectionArrays>(copyStamp, m_columns);
  if (labelsCurrent && m_haveComponents) {
    copy->m_components = m_components;
    copy->m_haveComponents = true;
  }
  return copy;
}

}  // namespace KxSel

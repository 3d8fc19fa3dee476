/*
 * Collects atom names and residue fields into columns indexed by atom during a read, and keeps
 * them on the molecule as a tagged data entry. The recorder fills the columns one atom at a time,
 * with KxTextIds turning texts into ids, and KeepOn hands them over with stamp 0. Sealing checks
 * their counts against the molecule and stores its change stamp, and from then on lookups accept
 * the entry only while that stamp matches. Taking the columns removes the entry; carrying shares
 * them with a copy under the copy's own stamp.
 */
#include "chem/model/read_atom_fields.h"

#include <new>
#include <utility>

#include "chem/model/mol_base.h"
#include "system/base_data.h"
#include "system/tag_registry.h"
#include "system/type_id.h"

namespace KxChem {

// What the molecule keeps: the columns and the state they are current for (0 until sealed, and
// a copied entry names its source's state, so it is never current for the copy).
struct KxReadAtomFieldsEntry {
  uint64_t stamp = 0;
  std::shared_ptr<KxAtomFieldColumns> columns;
};

}  // namespace KxChem

KX_DECLARE_TYPE_NAME(KxChem::KxReadAtomFieldsEntry, "struct KxChem::KxReadAtomFieldsEntry");

namespace KxChem {
namespace {

unsigned ReadFieldsTag() {
  static const unsigned tag = KxSystem::KxGetTag("KxChem_ReadAtomFields");
  return tag;
}

KxReadAtomFieldsEntry* KeptEntry(const KxMolBase& mol) {
  KxSystem::KxBaseData* entry = mol.FindEntry(ReadFieldsTag());
  // The type test guards the cast below: an entry of another type under this tag counts as none
  // kept.
  if (!entry || entry->GetType() != KxSystem::KxTypeId<KxReadAtomFieldsEntry>()) return nullptr;
  return &static_cast<KxSystem::KxBaseDataT<KxReadAtomFieldsEntry>*>(entry)->GetValue();
}

const KxReadAtomFieldsEntry* CurrentEntry(const KxMolBase& mol) {
  const KxReadAtomFieldsEntry* kept = KeptEntry(mol);
  return kept && kept->columns && kept->stamp == mol.GetChangeStamp() ? kept : nullptr;
}

}  // namespace

uint32_t KxTextIds::ShortId(uint64_t key, std::string_view text) {
  const size_t mask = m_slots.size() - 1;
  // Linear probing: the mask acts as a modulo because the table starts at 64 slots and only
  // doubles. The search ends at a match or a free slot, and Grow keeps at least half the slots
  // free.
  for (size_t s = Mix(key) & mask;; s = (s + 1) & mask) {
    if (m_slots[s].id == kNone) {
      m_slots[s] = Slot{key, Add(text)};
      const uint32_t id = m_slots[s].id;
      // The id is read before this, as Grow moves the slots. With 64 slots, the 33rd distinct
      // short text gives 66 > 64 and doubles the table to 128.
      if (++m_shortCount * 2 > m_slots.size()) Grow();
      return id;
    }
    if (m_slots[s].key == key) return m_slots[s].id;
  }
}

// Twice the slots, at most half of them used.
void KxTextIds::Grow() {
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

uint32_t KxTextIds::LongId(std::string_view text) {
  m_key.assign(text.data(), text.size());
  auto found = m_long.find(m_key);
  if (found == m_long.end()) found = m_long.emplace(m_key, Add(text)).first;
  return found->second;
}

uint32_t KxTextIds::Add(std::string_view text) {
  m_texts.emplace_back(text);
  return static_cast<uint32_t>(m_texts.size() - 1);
}

// The id tables hold references to the text lists inside the columns object, so the columns must
// be made first and stay at one address.
KxAtomFieldRecorder::KxAtomFieldRecorder()
    : m_columns(std::make_unique<KxAtomFieldColumns>()),
      m_names(std::make_unique<KxTextIds>(m_columns->names)),
      m_resNames(std::make_unique<KxTextIds>(m_columns->resNames)) {}

namespace {

// Atoms nearly always come with the next index: appending costs no call, where growing every
// column by one would cost a call per column and atom.
template <class T>
void Put(KxSystem::KxBulkVector<T>& column, uint32_t index, T value) {
  // Appending puts the value at `index` only when the column holds exactly `index` entries, which
  // Note ensures by calling Grow first.
  if (index < column.size())
    column[index] = value;
  else
    column.push_back(value);
}

template <class T>
void Put(KxNarrowColumn<T>& column, uint32_t index, T value) {
  if (index < column.size())
    column.Set(index, value);
  else
    column.push_back(value);
}

}  // namespace

// An index past the end (atoms read after a gap in the indices) pads every column up to it.
void KxAtomFieldRecorder::Grow(uint32_t index) {
  KxAtomFieldColumns& c = *m_columns;
  // The noted atom itself is not covered: with size 2 and index 5, entries 2 to 4 are padded here,
  // then Note raises the size to 6 and appends entry 5.
  c.size = index;
  c.atomicNum.resize(c.size, 0);
  c.nameId.resize(c.size, 0);
  c.resnId.resize(c.size, 0);
  c.resi.resize(c.size, 0);
  c.serial.resize(c.size, 0);
  c.fragment.resize(c.size, 0);
  c.bFactor.resize(c.size, 0.0f);
  c.chain.resize(c.size, ' ');
  c.alt.resize(c.size, ' ');
  c.insertCode.resize(c.size, ' ');
}

void KxAtomFieldRecorder::Note(uint32_t index, unsigned atomicNum, std::string_view name,
                               const Residue& residue) {
  KxAtomFieldColumns& c = *m_columns;
  if (index > c.size) Grow(index);
  if (index == c.size) ++c.size;
  c.order.push_back(index);
  // Trims spaces at both ends: " CA " gives begin 1 and end 3, so "CA". A name of spaces only
  // becomes the empty text.
  size_t begin = 0, end = name.size();
  while (begin < end && name[begin] == ' ') ++begin;
  while (end > begin && name[end - 1] == ' ') --end;
  Put(c.atomicNum, index, uint32_t{atomicNum});
  Put(c.nameId, index, m_names->Id(name.substr(begin, end - begin)));
  Put(c.resnId, index, m_resNames->Id(residue.name));
  Put(c.resi, index, residue.number);
  Put(c.serial, index, residue.serial);
  Put(c.fragment, index, residue.fragment);
  Put(c.bFactor, index, residue.bFactor);
  Put(c.chain, index, residue.chain);
  Put(c.alt, index, residue.alt);
  Put(c.insertCode, index, residue.insertCode);
}

void KxAtomFieldRecorder::Reserve(uint32_t count) {
  KxAtomFieldColumns& c = *m_columns;
  try {
    c.order.reserve(count);
    c.atomicNum.reserve(count);
    c.nameId.reserve(count);
    c.resnId.reserve(count);
    c.resi.reserve(count);
    c.serial.reserve(count);
    c.fragment.reserve(count);
    c.bFactor.reserve(count);
    c.chain.reserve(count);
    c.alt.reserve(count);
    c.insertCode.reserve(count);
  } catch (const std::bad_alloc&) {
    // The columns grow as atoms come instead.
  }
}

void KxAtomFieldRecorder::KeepOn(KxMolBase& mol) {
  KxReadAtomFieldsEntry entry;
  entry.columns = std::move(m_columns);
  mol.DeleteData(ReadFieldsTag());
  mol.AddData<KxReadAtomFieldsEntry>(ReadFieldsTag(), entry);
  // The old id tables still refer to the text lists just handed over, so they are replaced
  // together with the columns.
  m_columns = std::make_unique<KxAtomFieldColumns>();
  m_names = std::make_unique<KxTextIds>(m_columns->names);
  m_resNames = std::make_unique<KxTextIds>(m_columns->resNames);
}

bool KxSealReadAtomFields(KxMolBase& mol) {
  KxReadAtomFieldsEntry* kept = KeptEntry(mol);
  if (!kept) return false;
  const KxAtomFieldColumns* columns = kept->columns.get();
  // The order list counts noted atoms, while size is one past the largest index. Atoms at 0, 1 and
  // 3 give 3 and 4, and both must match the molecule, so a gap in the indices is no mismatch.
  if (!columns || columns->order.size() != mol.NumAtoms() || columns->size != mol.GetMaxAtomIdx()) {
    mol.DeleteData(ReadFieldsTag());
    return false;
  }
  kept->stamp = mol.GetChangeStamp();
  return true;
}

bool KxHasReadAtomFields(const KxMolBase& mol) { return CurrentEntry(mol) != nullptr; }

std::shared_ptr<const KxAtomFieldColumns> KxTakeReadAtomFields(KxMolBase& mol) {
  const KxReadAtomFieldsEntry* current = CurrentEntry(mol);
  std::shared_ptr<const KxAtomFieldColumns> columns;
  // The pointer is copied out before DeleteData, because `current` points into the entry being
  // removed. A stale entry is removed too, and null is returned.
  if (current) columns = current->columns;
  mol.DeleteData(ReadFieldsTag());
  return columns;
}

// The entry copied along with the source's data is made current where it stands, so that the
// copy's entries keep the source's order.
void KxCarryReadAtomFields(KxMolBase& dst, const KxMolBase& src) {
  const KxReadAtomFieldsEntry* current = CurrentEntry(src);
  // With nothing current in src, dst is left untouched, including any entry it already has.
  if (!current) return;
  const uint64_t stamp = dst.GetChangeStamp();
  if (KxReadAtomFieldsEntry* copied = KeptEntry(dst)) {
    *copied = KxReadAtomFieldsEntry{stamp, current->columns};
    return;
  }
  dst.AddData<KxReadAtomFieldsEntry>(ReadFieldsTag(), KxReadAtomFieldsEntry{stamp, current->columns});
}

}  // namespace KxChem

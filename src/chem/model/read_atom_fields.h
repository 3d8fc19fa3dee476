// The names and residue fields a reader gave each atom, as dense columns by atom index, kept on
// the molecule so that what reads them for every atom (the selection layer) need not fetch them
// back from each atom's generic data.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "chem/model/compact_columns.h"
#include "system/block_memory.h"

namespace KxChem {

class KxMolBase;

// Texts to positions in a list of distinct texts. Atoms of one residue follow one another, so a
// text equal to the previous one skips the lookup. Names and residue names are short: a text
// below eight bytes, packed with its length, is its own exact key in a flat table; longer ones
// are hashed as strings. A known text is only looked up, never copied.
class KxTextIds {
 public:
  // `texts` holds the texts by id; it must outlive this object and not be changed by others.
  explicit KxTextIds(std::vector<std::string>& texts) : m_texts(texts), m_slots(64) {}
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
  uint32_t ShortId(uint64_t key, std::string_view text);
  void Grow();
  uint32_t LongId(std::string_view text);
  uint32_t Add(std::string_view text);

  std::vector<std::string>& m_texts;
  std::vector<Slot> m_slots;
  size_t m_shortCount = 0;
  std::unordered_map<std::string, uint32_t> m_long;
  std::string m_key;
  uint32_t m_last = kNone;
  uint64_t m_lastKey = kLongKey;
};

// One entry per atom index below `size`; entries of indices without an atom are zero (blank
// for the characters). Texts are held once each and the columns hold their ids. The columns of
// a large structure are megabytes each, so they take the molecule's block memory, and the
// integer ones are held as narrow as their values allow (chem/model/compact_columns.h).
struct KxAtomFieldColumns {
  uint32_t size = 0;  // one more than the largest atom index
  KxAtomOrder order;  // atom indices in the molecule's iteration order
  KxNarrowColumn<uint32_t> atomicNum;
  KxNarrowColumn<uint32_t> nameId;  // into names: the atom name trimmed of spaces
  std::vector<std::string> names;
  KxNarrowColumn<uint32_t> resnId;  // into resNames: the residue name as stored
  std::vector<std::string> resNames;
  KxNarrowColumn<int32_t> resi;
  KxNarrowColumn<int32_t> serial;
  KxNarrowColumn<uint32_t> fragment;
  KxSystem::KxBulkVector<float> bFactor;
  KxSystem::KxBulkVector<char> chain;  // the chain character (a space for an empty chain id)
  KxSystem::KxBulkVector<char> alt;
  KxSystem::KxBulkVector<char> insertCode;
};

// The columns of a read as the reader makes them, one atom at a time in the molecule's order.
class KxAtomFieldRecorder {
 public:
  KxAtomFieldRecorder();

  // The residue fields of one atom, as its record holds them.
  struct Residue {
    std::string_view name;
    int32_t number;
    int32_t serial;
    uint32_t fragment;
    float bFactor;
    char chain, alt, insertCode;
  };
  // The atom just made, with its index, element, name (as set, untrimmed) and residue fields.
  void Note(uint32_t index, unsigned atomicNum, std::string_view name, const Residue& residue);

  // Makes room for `count` atoms in every column, as KxMolBase::ReserveAtoms does (a hint).
  void Reserve(uint32_t count);

  // The atoms noted since the last KeepOn, and visit(k, serial) for the k-th of them in the
  // order noted, with its serial number.
  size_t NotedCount() const { return m_columns->order.size(); }
  template <class Visit>
  void ForEachNotedSerial(Visit visit) const {
    const KxAtomFieldColumns& c = *m_columns;
    size_t k = 0;
    c.order.ForEach([&](uint32_t index) { visit(k++, c.serial[index]); });
  }
  // Keeps what was noted on the molecule (see KxSealReadAtomFields) and starts afresh.
  void KeepOn(KxMolBase& mol);

 private:
  void Grow(uint32_t index);

  std::unique_ptr<KxAtomFieldColumns> m_columns;
  std::unique_ptr<KxTextIds> m_names, m_resNames;
};

// Makes the columns kept by a reader current for the molecule's present state, once every step
// of the read is done: the steps after the reader must leave what the columns hold unchanged
// (names, residue records but for their secondary-structure field, elements, the atoms). Drops
// them when the molecule's atoms no longer agree in number or indices; false then, or when no
// columns were kept.
bool KxSealReadAtomFields(KxMolBase& mol);

// Whether the molecule keeps columns current for it as it is now.
bool KxHasReadAtomFields(const KxMolBase& mol);

// The columns current for the molecule as it is now, the kept entry removed; null when there are
// none (none kept, or the molecule changed since the read). Copies of the molecule may share
// them, so they are never changed.
std::shared_ptr<const KxAtomFieldColumns> KxTakeReadAtomFields(KxMolBase& mol);

// For a copy of `src` atom for atom: when `src` has current columns, `dst` gets them (shared)
// as current for its own state.
void KxCarryReadAtomFields(KxMolBase& dst, const KxMolBase& src);

}  // namespace KxChem

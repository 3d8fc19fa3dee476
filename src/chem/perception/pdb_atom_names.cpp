/*
 * Turns an atom name into its index in stages. The first four characters are padded with NUL and
 * packed into one integer, which is looked up in a memo shared by all calls, then in a sorted
 * table of exact names, and last against the wild-card patterns in order. The way back from index
 * to name is a plain array access.
 */
#include "chem/perception/pdb_atom_names.h"

#include "chem/model/atom_base.h"
#include "chem/perception/name_index_memo.h"
#include "chem/perception/pdb_atom_name_table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace KxChem {

namespace {

constexpr unsigned kExactSlots = 208;

struct AtomNameKey {
  uint32_t packed;
  unsigned index;
};

// The first character lands in the highest byte, so " CA " becomes 0x20434120. The casts through
// uint8_t keep characters above 127 from sign-extending over the other bytes.
uint32_t PackName(const char* n) {
  return (uint32_t(uint8_t(n[0])) << 24) | (uint32_t(uint8_t(n[1])) << 16) |
         (uint32_t(uint8_t(n[2])) << 8) | uint32_t(uint8_t(n[3]));
}

struct ExactTable {
  std::array<AtomNameKey, kExactSlots> keys{};
  unsigned count = 0;
};

// Canonical and alternative exact names, sorted once for a binary search.
const ExactTable& Exact() {
  static const ExactTable table = [] {
    ExactTable t;
    for (unsigned i = 0; i < kKxPDBAtomCanonicalNameCount && t.count < kExactSlots; ++i)
      if (kKxPDBAtomCanonicalNames[i]) t.keys[t.count++] = {PackName(kKxPDBAtomCanonicalNames[i]), i};
    for (unsigned i = 0; i < kKxPDBAtomAltNameCount && t.count < kExactSlots; ++i)
      t.keys[t.count++] = {PackName(kKxPDBAtomAltNames[i].name), kKxPDBAtomAltNames[i].index};
    // Only the filled slots are sorted; the zero keys behind them would otherwise move to the
    // front and push names out of the searched range.
    std::sort(t.keys.begin(), t.keys.begin() + t.count,
              [](const AtomNameKey& a, const AtomNameKey& b) { return a.packed < b.packed; });
    return t;
  }();
  return table;
}

bool MatchesPattern(const KxPDBAtomNamePattern& p, const char* name) {
  for (int col = 0; col < 4; ++col) {
    // strchr also finds the terminator of its string, so NUL is checked first; otherwise the short
    // name " HZ" would be refused instead of giving 139.
    if (p.pattern[col] == '?') {
      if (col == p.exceptColumn && name[col] != '\0' && std::strchr(p.except, name[col]))
        return false;
    } else if (p.pattern[col] != name[col]) {
      return false;
    }
  }
  return true;
}

unsigned LookUpAtomNameIndex(const char* buf, uint32_t packed) {
  const ExactTable& t = Exact();
  const AtomNameKey* end = t.keys.data() + t.count;
  // Finds the first key not below the packed name, which may be the end or a different name, hence
  // both checks before its index is used.
  const AtomNameKey* it = std::lower_bound(t.keys.data(), end, packed,
                                           [](const AtomNameKey& k, uint32_t p) { return k.packed < p; });
  if (it != end && it->packed == packed) return it->index;
  for (unsigned i = 0; i < kKxPDBAtomNamePatternCount; ++i)
    if (MatchesPattern(kKxPDBAtomNamePatterns[i], buf)) return kKxPDBAtomNamePatterns[i].index;
  return 0;
}

KxNameIndexMemo gAtomIndexMemo;

}  // namespace

unsigned KxGetPDBAtomIndex(const char* name) {
  if (!name) return 0;
  char buf[4] = {0, 0, 0, 0};
  // Stops at the terminator, so a short name is not read past its end. " CA" keeps a NUL in the
  // last place, differs from " CA " and gives 0.
  for (int i = 0; i < 4 && name[i]; ++i) buf[i] = name[i];
  const uint32_t packed = PackName(buf);
  unsigned index = 0;
  if (gAtomIndexMemo.Find(packed, index)) return index;
  index = LookUpAtomNameIndex(buf, packed);
  // Unknown names are handed over too, with index 0.
  gAtomIndexMemo.Keep(packed, index);
  return index;
}

unsigned KxGetPDBAtomIndex(const KxAtomBase& atom) { return KxGetPDBAtomIndex(atom.GetName()); }

const char* KxGetPDBAtomName(unsigned index) {
  return index < kKxPDBAtomCanonicalNameCount ? kKxPDBAtomCanonicalNames[index] : nullptr;
}

}  // namespace KxChem

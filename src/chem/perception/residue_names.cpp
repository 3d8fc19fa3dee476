/*
 * Translates residue names to indices and indices back to names and letters. A name is packed into
 * one integer, looked for in a memo and then in a sorted copy of the name table; the record and
 * atom overloads end in that same lookup. The way back reads the constant arrays directly after a
 * range test.
 */
#include "chem/perception/residue_names.h"

#include "chem/perception/name_index_memo.h"
#include "chem/perception/residue.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_name_table.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace KxChem {

namespace {

// Must not fall below the number of table rows, since the sort and the search run over that many
// elements.
constexpr unsigned kNameSlots = 160;

struct Key {
  uint32_t packed;  // the three characters, first one most significant
  unsigned index;
};

// Unsigned characters keep codes above 127 from spreading their sign into the higher bytes. "ALA"
// packs to 0x414C41.
uint32_t Pack(unsigned char a, unsigned char b, unsigned char c) {
  return (uint32_t(a) << 16) | (uint32_t(b) << 8) | uint32_t(c);
}

// The name table sorted by packed name once, so a lookup is a binary search over
// integers: a handful of comparisons, no allocation.
const std::array<Key, kNameSlots>& SortedKeys() {
  static const std::array<Key, kNameSlots> keys = [] {
    std::array<Key, kNameSlots> k{};
    for (unsigned i = 0; i < kKxResidueNameEntryCount && i < kNameSlots; ++i) {
      const char* n = kKxResidueNameEntries[i].name;
      k[i] = {Pack(n[0], n[1], n[2]), kKxResidueNameEntries[i].index};
    }
    std::sort(k.begin(), k.begin() + kKxResidueNameEntryCount,
              [](const Key& a, const Key& b) { return a.packed < b.packed; });
    return k;
  }();
  return keys;
}

KxNameIndexMemo gResidueIndexMemo;

}  // namespace

unsigned KxGetResidueIndex(const char* name) {
  // The tests stop at the first NUL, so a shorter name is never read past its end.
  if (!name || !name[0] || !name[1] || !name[2]) return 0;
  if (name[3] != '\0' && name[3] != ' ') return 0;
  const uint32_t packed = Pack(name[0], name[1], name[2]);
  unsigned index = 0;
  if (gResidueIndexMemo.Find(packed, index)) return index;
  const auto& keys = SortedKeys();
  const Key* end = keys.data() + kKxResidueNameEntryCount;
  const Key* it = std::lower_bound(keys.data(), end, packed,
                                   [](const Key& k, uint32_t p) { return k.packed < p; });
  index = (it != end && it->packed == packed) ? it->index : 0;
  // Unknown names are passed on too, with index 0, which stays right because the table is
  // constant.
  gResidueIndexMemo.Keep(packed, index);
  return index;
}

unsigned KxGetResidueIndex(const KxResidue& residue) {
  return KxGetResidueIndex(residue.GetName().c_str());
}

unsigned KxGetResidueIndex(const KxAtomBase& atom) {
  return KxGetResidueIndex(KxAtomGetResidue(atom));
}

const char* KxGetResidueName(unsigned index) {
  return index < kKxResidueCanonicalNameCount ? kKxResidueCanonicalNames[index] : nullptr;
}

char KxGetAminoAcidCode(unsigned index) {
  return (index >= 1 && index <= 33) ? kKxAminoAcidCodes[index - 1] : '\0';
}

bool KxIsAminoAcidIndex(unsigned index) {
  // Narrower than the range with letters: 21, 32 and 33 have a code but give false here.
  return (index >= 1 && index <= 20) || (index >= 22 && index <= 31);
}

}  // namespace KxChem

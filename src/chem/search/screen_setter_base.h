// KxScreenSetterBase: turns one countable property into screen bits. A setter counts the
// property in a molecule, or bounds it from below in a query, and sets each of its bits whose
// threshold the count reaches.
//
// Setters are built once by a creator's constructor and never change, in the screen arena
// (screen_arena.h); several threads may run them at once on different molecules and screens.
#pragma once

#include <string>
#include <vector>

#include "chem/search/screen_arena.h"

namespace KxChem {

class KxMolBase;
class KxQMolBase;
class KxSubSearchScreen;

// One feature bit as a creator hands it to a setter: the bit, the smallest count that sets it,
// and the feature's name.
struct KxScreenBitEntry {
  int bit;
  int threshold;
  std::string name;
};

class KxScreenSetterBase : public KxScreenArenaObject {
 public:
  explicit KxScreenSetterBase(const std::vector<KxScreenBitEntry>& entries) : m_entries(entries) {}
  virtual ~KxScreenSetterBase() = default;

  virtual unsigned CountMolecule(const KxMolBase& mol) const = 0;
  virtual unsigned CountQuery(const KxQMolBase& query) const = 0;

  // Counts once, sets the entries' bits that the count reaches, and returns the count.
  unsigned SetMoleculeBits(KxSubSearchScreen& screen, const KxMolBase& mol) const;
  unsigned SetQueryBits(KxSubSearchScreen& screen, const KxQMolBase& query) const;
  const std::vector<KxScreenBitEntry>& GetEntries() const { return m_entries; }

 private:
  void SetBits(KxSubSearchScreen& screen, unsigned count) const;

  std::vector<KxScreenBitEntry> m_entries;
};

}  // namespace KxChem

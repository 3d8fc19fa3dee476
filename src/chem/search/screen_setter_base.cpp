/*
 * Counts a structure once through the setter's virtual counter and hands that number to each bit
 * entry, so molecules and queries differ only in how they are counted.
 */
#include "chem/search/screen_setter_base.h"

#include "chem/search/screen.h"

namespace KxChem {

unsigned KxScreenSetterBase::SetMoleculeBits(KxSubSearchScreen& screen, const KxMolBase& mol) const {
  const unsigned count = CountMolecule(mol);
  SetBits(screen, count);
  return count;
}

unsigned KxScreenSetterBase::SetQueryBits(KxSubSearchScreen& screen, const KxQMolBase& query) const {
  const unsigned count = CountQuery(query);
  SetBits(screen, count);
  return count;
}

void KxScreenSetterBase::SetBits(KxSubSearchScreen& screen, unsigned count) const {
  // Nothing is compared or skipped here: SetBit gets both count and threshold, even for a zero
  // count.
  for (const KxScreenBitEntry& e : m_entries)
    screen.SetBit(static_cast<unsigned>(e.bit), count, static_cast<unsigned>(e.threshold));
}

}  // namespace KxChem

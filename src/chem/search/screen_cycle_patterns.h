// Screen patterns that are one labelled cycle ("[#7]1~[#6]~[#6]~[#6]~[#6]~1", "n1:c:c:c:c:1",
// "*1-*-*-*-*-1"), counted on a molecule from its ring list instead of a search each.
//
// Such a pattern (n atoms of two bonds each, joined in one cycle) matches a set of n target atoms
// exactly when an n-cycle on the set carries the pattern's atoms and bonds read one of the 2n ways
// round, each target atom and bond passing the pattern's own expression as its search asks it (an
// expression refuses only by answering false). Its unique count counts those sets. Where the ring
// scope knows the molecule's n-rings to be every n-cycle once (KxScreenEveryCycleOnce), the count
// is found from them and kept in the target scope as the pattern's whole count, which the
// pattern's own questions then read (KxScreenPatternBase::KeepUniqueCount).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace KxChem {

class KxExprBase;
class KxMolBase;
class KxScreenPatternBase;

class KxScreenCyclePatterns {
 public:
  // Takes pattern when it is one cycle of 3 to 30 atoms, else nothing; pattern must outlive this.
  void Add(const KxScreenPatternBase& pattern);
  size_t Size() const { return m_cycles.size(); }

  // Keeps each pattern's count on mol as above, where both scopes are open on mol on this thread
  // and its rings are known; elsewhere the patterns are left to their searches.
  void KeepCounts(const KxMolBase& mol) const;

 private:
  // A pattern's atom and bond expressions in cycle order (bond i joins atoms i and i + 1), the
  // element each atom's expression fixes (0 for none), and how many atoms fix each element. Per
  // atom and bond the table of the labels its expression passes (KxScreenWalkPattern's, an atom
  // standing for one of two bonds or more), word w of atom i at w * n + i so that the common
  // elements' words of all atoms lie together; one whose expression makes none (atomTabled or
  // bondTabled 0) is asked of the ring member itself.
  struct Cycle {
    const KxScreenPatternBase* pattern = nullptr;
    std::vector<const KxExprBase*> atoms, bonds;
    std::vector<int32_t> elements;
    std::vector<std::pair<int32_t, unsigned>> needs;
    std::vector<uint64_t> atomTables;
    std::vector<uint32_t> bondTables;
    std::vector<uint8_t> atomTabled, bondTabled;
  };
  std::vector<Cycle> m_cycles;
};

}  // namespace KxChem

// The matches of a ring-system skeleton onto itself under element and degree, found by the
// substructure search once per skeleton shape and kept for the process.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// Each match lists, for pattern atom w (the w-th skeleton atom), the position in the skeleton's
// atom order of the atom it is matched to; matches are in the order the search finds them.
struct KxSkeletonSelfMatches {
  std::size_t atoms = 0;
  std::vector<std::uint32_t> images;  // atoms entries per match

  std::size_t Count() const { return atoms == 0 ? 0 : images.size() / atoms; }
  const std::uint32_t* Match(std::size_t m) const { return images.data() + m * atoms; }
};

// The matches of the query built from skeleton (atoms by element and degree, any bond) on the
// skeleton itself, all of them, as KxSubSearch returns them; atoms lists the skeleton's atoms in
// their order. The search's walk depends on the order of the atoms, of each atom's bonds and of
// the bonds with their two ends, so answers are kept under exactly that shape with each atom's
// element: two skeletons of one key that were built in different orders get answers of their
// own. Answers the search could not give whole (an empty answer, one at its match limit) are not
// kept, so the search warns again on the next call; nor are answers once the store has grown to
// a few megabytes. Thread-safe: the store is shared by all threads, and an answer is never
// changed after it is kept.
std::shared_ptr<const KxSkeletonSelfMatches> KxRingSkeletonSelfMatches(const KxMolBase& skeleton,
                                                                      const std::vector<KxAtomBase*>& atoms);

}  // namespace KxChem

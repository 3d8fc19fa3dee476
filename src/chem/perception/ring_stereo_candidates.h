// Ring atoms whose stereo comes from their place in a ring system (cis/trans across a ring),
// and the same-part predicate that pairs them.
#pragma once

#include <cstdint>
#include <vector>

#include "chem/model/atom_base.h"
#include "system/binary_function.h"

namespace KxChem {

// True for two atoms exactly when "the first's label is non-zero and equals the second's" has
// the truth value expected. Owns a copy of the labels, indexed by atom index; an atom beyond
// them reads label 0.
class KxInSamePart : public KxSystem::KxBinaryPredicate<KxAtomBase, KxAtomBase> {
 public:
  KxInSamePart(const uint32_t* labels, uint32_t count, bool expected);
  bool operator()(const KxAtomBase& a, const KxAtomBase& b) const override;
  KxInSamePart* CreateCopy() const override;

 private:
  uint32_t Label(const KxAtomBase& atom) const;

  std::vector<uint32_t> m_labels;
  uint32_t m_count;
  bool m_expected;
};

// Runs chirality perception, then gives the ring atoms that are not chiral, have fewer than two
// hydrogens, are S of total degree 3, C or P of total degree 4 or N+ of total degree 4, with two
// ring neighbours of one symmetry class and one or two other neighbours (two of different
// classes; at a ring fusion the third ring neighbour counts as one of them), keeping those that
// share a ring system with another such atom or with a chiral ring atom. The caller owns the
// iterator.
KxIterBase<KxAtomBase>* KxGetRingStereoCandidates(KxMolBase& mol);

}  // namespace KxChem

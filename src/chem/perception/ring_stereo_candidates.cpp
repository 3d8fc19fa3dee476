#include "chem/perception/ring_stereo_candidates.h"

#include "chem/model/mol_base.h"
#include "chem/perception/chirality.h"
#include "chem/perception/components.h"
#include "system/cache_iters.h"
#include "system/empty_iter.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

KxInSamePart::KxInSamePart(const uint32_t* labels, uint32_t count, bool expected)
    : m_labels(labels, labels + (labels ? count : 0)), m_count(labels ? count : 0), m_expected(expected) {}

uint32_t KxInSamePart::Label(const KxAtomBase& atom) const {
  return atom.GetIdx() < m_count ? m_labels[atom.GetIdx()] : 0;
}

bool KxInSamePart::operator()(const KxAtomBase& a, const KxAtomBase& b) const {
  const uint32_t la = Label(a);
  return (la != 0 && la == Label(b)) == m_expected;
}

KxInSamePart* KxInSamePart::CreateCopy() const {
  return new KxInSamePart(m_labels.data(), m_count, m_expected);
}

namespace {

bool IsCandidate(const KxAtomBase& atom) {
  if (!atom.IsInRing() || atom.IsChiral() || atom.GetTotalHCount() >= 2) return false;
  const unsigned num = atom.GetAtomicNum();
  const unsigned degree = atom.GetTotalDegree();
  if (!((num == 16 && degree == 3) || ((num == 6 || num == 15) && degree == 4))) return false;
  std::vector<const KxAtomBase*> ring, other;
  for (KxIter<KxBondBase> b(atom.GetBonds()); b; ++b) {
    const KxAtomBase* nbr = b->GetNbr(&atom);
    if (nbr) (b->IsInRing() ? ring : other).push_back(nbr);
  }
  if (ring.size() != 2 || other.empty() || other.size() > 2) return false;
  if (ring[0]->GetSymmetryClass() != ring[1]->GetSymmetryClass()) return false;
  return other.size() == 1 || other[0]->GetSymmetryClass() != other[1]->GetSymmetryClass();
}

}  // namespace

KxIterBase<KxAtomBase>* KxGetRingStereoCandidates(KxMolBase& mol) {
  KxPerceiveChirality(mol, false);
  std::vector<KxAtomBase*> candidates;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if (IsCandidate(**it)) candidates.push_back(*it);
  if (candidates.size() < 2) return new KxSystem::KxEmptyIter<KxAtomBase>();

  std::vector<uint32_t> labels(mol.GetMaxAtomIdx(), 0);
  KxLabelRingSystems(mol, labels.data());
  const KxInSamePart sameSystem(labels.data(), static_cast<uint32_t>(labels.size()), true);
  std::vector<KxAtomBase*> kept;
  for (KxAtomBase* a : candidates) {
    for (KxAtomBase* b : candidates) {
      if (a != b && sameSystem(*a, *b)) {
        kept.push_back(a);
        break;
      }
    }
  }
  return new KxSystem::KxVectorPtrCacheIter<KxAtomBase>(std::move(kept));
}

}  // namespace KxChem

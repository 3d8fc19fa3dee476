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

// The centres that can be tetrahedral: carbon and phosphorus with four connections, an
// ammonium nitrogen with four (the protonated bridge of a tropane), sulfur with three.
bool MayBeTetrahedral(const KxAtomBase& atom) {
  const unsigned num = atom.GetAtomicNum();
  const unsigned degree = atom.GetTotalDegree();
  if (num == 16) return degree == 3;
  if (num == 7) return degree == 4 && atom.GetFormalCharge() == 1;
  return (num == 6 || num == 15) && degree == 4;
}

// An atom whose neighbours differ only by their place in the ring system: two ring neighbours of
// one class, and one or two other neighbours of classes of their own. The other neighbours are
// the chain ones (a 1,4-disubstituted cyclohexane) or, at a ring fusion, the third ring
// neighbour and the chain one (the bridgeheads of decalin).
bool IsCandidate(const KxAtomBase& atom) {
  if (!atom.IsInRing() || atom.IsChiral() || atom.GetTotalHCount() >= 2 || !MayBeTetrahedral(atom)) return false;
  std::vector<const KxAtomBase*> ring, other;
  for (KxIter<KxBondBase> b(atom.GetBonds()); b; ++b) {
    const KxAtomBase* nbr = b->GetNbr(&atom);
    if (nbr) (b->IsInRing() ? ring : other).push_back(nbr);
  }
  if (ring.size() == 3 && other.size() <= 1) {
    // The pair of one class stays in ring; the odd one joins the others.
    for (size_t odd = 0; odd < 3; ++odd) {
      const KxAtomBase* p = ring[(odd + 1) % 3];
      const KxAtomBase* q = ring[(odd + 2) % 3];
      if (p->GetSymmetryClass() != q->GetSymmetryClass() ||
          ring[odd]->GetSymmetryClass() == p->GetSymmetryClass())
        continue;
      other.push_back(ring[odd]);
      ring = {p, q};
      break;
    }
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
  if (candidates.empty()) return new KxSystem::KxEmptyIter<KxAtomBase>();

  // A candidate's stereo is relative to another stereo centre of its ring system: another
  // candidate, or a chiral atom (the bridgeheads of a tropane for its C3).
  std::vector<KxAtomBase*> partners = candidates;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if ((*it)->IsChiral() && (*it)->IsInRing()) partners.push_back(*it);
  if (partners.size() < 2) return new KxSystem::KxEmptyIter<KxAtomBase>();
  std::vector<uint32_t> labels(mol.GetMaxAtomIdx(), 0);
  KxLabelRingSystems(mol, labels.data());
  const KxInSamePart sameSystem(labels.data(), static_cast<uint32_t>(labels.size()), true);
  std::vector<KxAtomBase*> kept;
  for (KxAtomBase* a : candidates) {
    for (KxAtomBase* b : partners) {
      if (a != b && sameSystem(*a, *b)) {
        kept.push_back(a);
        break;
      }
    }
  }
  return new KxSystem::KxVectorPtrCacheIter<KxAtomBase>(std::move(kept));
}

}  // namespace KxChem

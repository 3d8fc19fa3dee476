// The atom invariants the ranking compares: scalar properties, neighbour ranks and bond codes,
// and ring-shell profiles.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/perception/canon_ranker.h"
#include "platform/merge_sort.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// Reaction roles in ranking order: reactants, agents, catalysts, then products.
int RoleOrder(unsigned role) {
  static const int kOrder[] = {0, 1, 2, 4, 3};
  return role < 5 ? kOrder[role] : 4;
}

int CompareUnsigned(unsigned a, unsigned b) { return a < b ? -1 : a > b ? 1 : 0; }

// Atoms with the property go first.
int FirstWith(bool a, bool b) { return a == b ? 0 : a ? -1 : 1; }

}  // namespace

int KxComparePairs(const void* a, const void* b) {
  const int32_t* x = static_cast<const int32_t*>(a);
  const int32_t* y = static_cast<const int32_t*>(b);
  if (x[0] != y[0]) return x[0] < y[0] ? -1 : 1;
  if (x[1] != y[1]) return x[1] > y[1] ? -1 : 1;
  return 0;
}

unsigned KxCanonRanker::RankedDegree(const KxAtomBase& atom) const {
  unsigned n = 0;
  for (const KxCanonNbr* nb = NbrsBegin(atom.GetIdx()); nb != NbrsEnd(atom.GetIdx()); ++nb) {
    int32_t state = m_bonds[nb->bond].state;
    n += state == KxCanonCandidateBond || state == KxCanonRGroupBond;
  }
  return n;
}

int KxCanonRanker::CompareAtoms(const KxAtomBase& a, const KxAtomBase& b) {
  if (m_isRxn) {
    int d = RoleOrder(a.GetRxnRole()) - RoleOrder(b.GetRxnRole());
    if (d) return d;
  }
  if (int d = CompareUnsigned(a.GetAtomicNum(), b.GetAtomicNum())) return d;
  if (a.GetAtomicNum() == 0 && (m_flavour == 0 || (m_flavour & 0x4)))
    if (int d = CompareUnsigned(a.GetMapIdx(), b.GetMapIdx())) return d;
  const KxCanonAtom& ra = AtomRecord(a);
  const KxCanonAtom& rb = AtomRecord(b);
  if (ra.rankedDegree != rb.rankedDegree) return ra.rankedDegree - rb.rankedDegree;
  if (int d = FirstWith(a.IsInRing(), b.IsInRing())) return d;
  if (int d = FirstWith(a.IsAromatic(), b.IsAromatic())) return d;
  if (m_flavour & 0x8)
    if (int d = FirstWith(a.HasStereoSpecified(KxStereoTetra), b.HasStereoSpecified(KxStereoTetra))) return d;
  if (ra.hydrogens != rb.hydrogens) return rb.hydrogens - ra.hydrogens;
  if (a.GetFormalCharge() != b.GetFormalCharge()) return a.GetFormalCharge() < b.GetFormalCharge() ? -1 : 1;
  if (m_flavour & 0x100) {
    int c = std::strcmp(a.GetName(), b.GetName());
    if (c) return c > 0 ? -1 : 1;
  }
  return 0;
}

int KxCanonRanker::CompareAtomsIsotope(const KxAtomBase& a, const KxAtomBase& b) {
  if (int d = CompareAtoms(a, b)) return d;
  return CompareUnsigned(a.GetIsotope(), b.GetIsotope());
}

int KxCanonRanker::CompareTopology(const KxAtomBase& a, const KxAtomBase& b) {
  if (int d = CompareUnsigned(a.GetAtomicNum(), b.GetAtomicNum())) return d;
  if (int d = CompareUnsigned(a.GetHvyDegree(), b.GetHvyDegree())) return d;
  if (int d = CompareUnsigned(RankedDegree(a), RankedDegree(b))) return d;
  if (int d = FirstWith(a.IsInRing(), b.IsInRing())) return d;
  return FirstWith(a.IsAromatic(), b.IsAromatic());
}

// Pairs (rank, code) of the atom's bonds of state -1 or -3, in rank-then-code order; the code is
// 3 for an aromatic bond, else twice the order, or 2 in the aromatic form.
void KxCanonRanker::BuildPairs(unsigned idx, bool aromatic, std::vector<int32_t>& pairs) const {
  pairs.clear();
  for (const KxCanonNbr* nb = NbrsBegin(idx); nb != NbrsEnd(idx); ++nb) {
    int32_t state = m_bonds[nb->bond].state;
    if (state != KxCanonCandidateBond && state != KxCanonRGroupBond) continue;
    int32_t code = m_bondCode[nb->bond];
    if (aromatic && code != 3) code = 2;
    pairs.push_back(m_atoms[nb->atom].rank);
    pairs.push_back(code);
  }
  if (pairs.size() > 2) KxPlatform::KxMergeSort(pairs.data(), pairs.size() / 2, 2 * sizeof(int32_t), KxComparePairs);
}

// The pair count is the atoms' ranked degree, equal within a class, counted in full: the byte
// stored in the record wraps above 127 bonds.
int KxCanonRanker::CompareNbrLists(const KxAtomBase& a, const KxAtomBase& b, bool aromatic) {
  BuildPairs(a.GetIdx(), aromatic, m_pairsA);
  BuildPairs(b.GetIdx(), aromatic, m_pairsB);
  size_t n = std::min(m_pairsA.size(), m_pairsB.size());
  for (size_t i = 0; i < n; i += 2) {
    if (m_pairsA[i] != m_pairsB[i]) return m_pairsA[i] < m_pairsB[i] ? -1 : 1;
    if (m_pairsA[i + 1] != m_pairsB[i + 1]) return m_pairsB[i + 1] - m_pairsA[i + 1];
  }
  return m_pairsA.size() == m_pairsB.size() ? 0 : m_pairsA.size() < m_pairsB.size() ? -1 : 1;
}

int KxCanonRanker::CompareNeighbours(const KxAtomBase& a, const KxAtomBase& b) {
  return CompareNbrLists(a, b, false);
}

int KxCanonRanker::CompareNeighboursAromatic(const KxAtomBase& a, const KxAtomBase& b) {
  return CompareNbrLists(a, b, true);
}

const int32_t* KxCanonRanker::RingShells(unsigned idx) {
  KxCanonAtom& rec = m_atoms[idx];
  if (rec.ringShellLength == 0) {
    unsigned length = KxRingShellCounts(*m_atomByIdx[idx], m_shells, static_cast<int32_t>(m_atoms.size()));
    rec.ringShellLength = length;
    if (length > 2) {
      rec.ringShells = new int32_t[length];
      std::copy(m_shells.begin(), m_shells.end(), rec.ringShells);
    }
  }
  return rec.ringShells;
}

int KxCanonRanker::CompareShellLists(const KxAtomBase& a, const KxAtomBase& b) {
  if (!a.IsInRing()) return 0;
  const int32_t* sa = RingShells(a.GetIdx());
  const int32_t* sb = RingShells(b.GetIdx());
  uint32_t la = AtomRecord(a).ringShellLength, lb = AtomRecord(b).ringShellLength;
  if (la != lb) return la < lb ? -1 : 1;
  if (la < 3) return 0;
  for (uint32_t i = 2; i < la; ++i)
    if (sa[i] != sb[i]) return sa[i] < sb[i] ? -1 : 1;
  return sa[0] == sb[0] ? 0 : sa[0] < sb[0] ? -1 : 1;
}

int KxCanonRanker::CompareRingShells(const KxAtomBase& a, const KxAtomBase& b) {
  if (int d = CompareNeighbours(a, b)) return d;
  return CompareShellLists(a, b);
}

int KxCanonRanker::CompareRingShellsAromatic(const KxAtomBase& a, const KxAtomBase& b) {
  if (int d = CompareNeighboursAromatic(a, b)) return d;
  return CompareShellLists(a, b);
}

unsigned KxRingShellCounts(const KxAtomBase& atom, std::vector<int32_t>& output, int32_t noRingSize) {
  // Depth labels only for the atoms met: the walk stays inside the atom's ring system.
  std::unordered_map<const KxAtomBase*, int32_t> depth;
  std::vector<const KxAtomBase*> queue{&atom};
  depth[&atom] = 0;
  int32_t smallest = noRingSize;
  bool found = false;
  output.assign(1, 0);
  for (size_t head = 0; head < queue.size(); ++head) {
    const KxAtomBase* u = queue[head];
    int32_t du = depth[u];
    for (KxIter<KxAtomBase> n(u->GetAtoms()); n; ++n) {
      auto it = depth.find(*n);
      if (it != depth.end()) {
        if (it->second >= du && (!found || du + it->second + 1 < smallest)) {
          smallest = du + it->second + 1;
          found = true;
        }
        continue;
      }
      depth[*n] = du + 1;
      if (!n->IsInRing()) continue;
      queue.push_back(*n);
      if (output.size() < static_cast<size_t>(du) + 2) output.resize(static_cast<size_t>(du) + 2, 0);
      ++output[static_cast<size_t>(du) + 1];
    }
  }
  output[0] = smallest;
  return static_cast<unsigned>(output.size());
}

}  // namespace KxChem

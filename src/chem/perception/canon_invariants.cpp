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

int KxCompareReactionRoles(const KxAtomBase& a, const KxAtomBase& b) {
  return RoleOrder(a.GetRxnRole()) - RoleOrder(b.GetRxnRole());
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
    if (int d = KxCompareReactionRoles(a, b)) return d;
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
    pairs.push_back(RankOf(nb->atom));
    pairs.push_back(code);
  }
  const size_t n = pairs.size() / 2;
  if (n > 8) {
    KxPlatform::KxMergeSort(pairs.data(), n, 2 * sizeof(int32_t), KxComparePairs);
    return;
  }
  // The usual handful of bonds: an insertion sort, stable as the merge sort and so the same.
  for (size_t i = 1; i < n; ++i)
    for (size_t j = i; j > 0 && KxComparePairs(&pairs[2 * j], &pairs[2 * j - 2]) < 0; --j) {
      std::swap(pairs[2 * j], pairs[2 * j - 2]);
      std::swap(pairs[2 * j + 1], pairs[2 * j - 1]);
    }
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

const int32_t* KxCanonRanker::KeepWalkedShells() {
  m_shellStore.emplace_back(new int32_t[m_shells.size()]);
  std::copy(m_shells.begin(), m_shells.end(), m_shellStore.back().get());
  return m_shellStore.back().get();
}

void KxCanonRanker::EnsureRingShells(unsigned idx) {
  KxCanonAtom& rec = m_atoms[idx];
  if (rec.ringShellLength != 0) return;
  bool cycle = false;
  const unsigned length = RingShellsFromNbrs(idx, cycle);
  // Every atom of a simple cycle sees the same shells: one walk serves the whole ring. Other
  // large systems share their lists by form, or every atom would walk the whole system.
  if (length > 2 && !cycle && m_atomByIdx[idx]->IsInRing() && m_walkQueue.size() >= m_shareRingShellsFrom &&
      (m_walkEach.empty() || !m_walkEach[idx]) && ShareRingShells()) {
    if (rec.ringShellLength > 2 && !m_formLists[rec.ringShellForm])
      m_formLists[rec.ringShellForm] = KeepWalkedShells();
    return;
  }
  uint32_t form = 0;
  if (length > 2) {
    form = static_cast<uint32_t>(m_formLists.size());
    m_formLists.push_back(KeepWalkedShells());
  }
  if (cycle) {
    for (uint32_t u : m_walkQueue) {
      m_atoms[u].ringShellLength = length;
      m_atoms[u].ringShellForm = form;
    }
  } else {
    rec.ringShellLength = length;
    rec.ringShellForm = form;
  }
}

const int32_t* KxCanonRanker::RingShellList(unsigned idx) {
  EnsureRingShells(idx);
  const int32_t*& list = m_formLists[m_atoms[idx].ringShellForm];
  if (!list) {
    bool cycle = false;
    RingShellsFromNbrs(idx, cycle);
    list = KeepWalkedShells();
  }
  return list;
}

bool KxCanonRanker::ShareRingShells() {
  const std::vector<uint32_t>& system = m_walkQueue;
  if (m_localOf.size() < m_atoms.size()) m_localOf.assign(m_atoms.size(), UINT32_MAX);
  if (m_outsideHits.size() < m_atoms.size()) m_outsideHits.assign(m_atoms.size(), 0);
  for (uint32_t i = 0; i < system.size(); ++i) m_localOf[system[i]] = i;
  std::vector<uint32_t> start(system.size() + 1, 0), outside;
  std::vector<KxRingShellForms::Nbr> nbrs;
  // The walk also labels the atoms outside the system next to it; one bonded to the system
  // twice, or a bond from an atom to itself, meets a cycle the forms do not see.
  bool covered = true;
  for (uint32_t i = 0; i < system.size(); ++i) {
    const uint32_t u = system[i];
    for (const KxCanonNbr* n = NbrsBegin(u); n != NbrsEnd(u); ++n) {
      if (n->atom == u) {
        covered = false;
      } else if (m_localOf[n->atom] != UINT32_MAX) {
        nbrs.push_back({m_localOf[n->atom], n->bond});
      } else {
        if (m_outsideHits[n->atom]++ == 0) outside.push_back(n->atom);
        if (m_outsideHits[n->atom] > 1) covered = false;
      }
    }
    start[i + 1] = static_cast<uint32_t>(nbrs.size());
  }
  for (uint32_t u : outside) m_outsideHits[u] = 0;
  for (uint32_t u : system) m_localOf[u] = UINT32_MAX;
  std::vector<uint32_t> forms, lengths;
  if (!covered || !m_sharedForms.Build(start, nbrs, forms, lengths)) {
    if (m_walkEach.size() < m_atoms.size()) m_walkEach.assign(m_atoms.size(), 0);
    for (uint32_t u : system) m_walkEach[u] = 1;
    return false;
  }
  if (m_formOfShared.size() < m_sharedForms.NumForms()) m_formOfShared.resize(m_sharedForms.NumForms(), 0);
  for (uint32_t i = 0; i < system.size(); ++i) {
    KxCanonAtom& rec = m_atoms[system[i]];
    rec.ringShellLength = lengths[i];
    if (lengths[i] <= 2) continue;
    uint32_t& form = m_formOfShared[forms[i]];
    if (form == 0) {
      m_formLists.push_back(nullptr);
      form = static_cast<uint32_t>(m_formLists.size());
    }
    rec.ringShellForm = form - 1;
  }
  return true;
}

int KxCanonRanker::CompareShellLists(const KxAtomBase& a, const KxAtomBase& b) {
  if (!a.IsInRing()) return 0;
  EnsureRingShells(a.GetIdx());
  EnsureRingShells(b.GetIdx());
  const KxCanonAtom& ra = AtomRecord(a);
  const KxCanonAtom& rb = AtomRecord(b);
  const uint32_t la = ra.ringShellLength, lb = rb.ringShellLength;
  if (la != lb) return la < lb ? -1 : 1;
  if (la < 3 || ra.ringShellForm == rb.ringShellForm) return 0;
  const int32_t* sa = RingShellList(a.GetIdx());
  const int32_t* sb = RingShellList(b.GetIdx());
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

namespace {

// The ring-shell walk over atoms known by index: nbrs(u, visit) calls visit on each neighbour
// index of u, inRing(u) tells ring atoms, depth(u) is a writable label, -1 when unset. Every
// atom labelled is appended to labelled (ring atoms walked on through queue, the others only
// labelled).
template <class Nbrs, class InRing, class Depth>
unsigned RingShellWalk(uint32_t start, const Nbrs& nbrs, const InRing& inRing, const Depth& depth,
                       std::vector<uint32_t>& labelled, std::vector<uint32_t>& queue, std::vector<int32_t>& output,
                       int32_t noRingSize) {
  queue.assign(1, start);
  labelled.assign(1, start);
  depth(start) = 0;
  int32_t smallest = noRingSize;
  bool found = false;
  output.assign(1, 0);
  for (size_t head = 0; head < queue.size(); ++head) {
    const uint32_t u = queue[head];
    const int32_t du = depth(u);
    nbrs(u, [&](uint32_t w) {
      int32_t& dw = depth(w);
      if (dw >= 0) {
        if (dw >= du && (!found || du + dw + 1 < smallest)) {
          smallest = du + dw + 1;
          found = true;
        }
        return;
      }
      dw = du + 1;
      labelled.push_back(w);
      if (!inRing(w)) return;
      queue.push_back(w);
      if (output.size() < static_cast<size_t>(du) + 2) output.resize(static_cast<size_t>(du) + 2, 0);
      ++output[static_cast<size_t>(du) + 1];
    });
  }
  output[0] = smallest;
  return static_cast<unsigned>(output.size());
}

}  // namespace

unsigned KxRingShellCounts(const KxAtomBase& atom, std::vector<int32_t>& output, int32_t noRingSize) {
  // Depth labels only for the atoms met: the walk stays inside the atom's ring system.
  std::unordered_map<uint32_t, const KxAtomBase*> byIdx{{atom.GetIdx(), &atom}};
  std::unordered_map<uint32_t, int32_t> depth;
  std::vector<uint32_t> labelled, queue;
  auto nbrs = [&byIdx](uint32_t u, const auto& visit) {
    for (KxIter<KxAtomBase> n(byIdx[u]->GetAtoms()); n; ++n) {
      byIdx[n->GetIdx()] = *n;
      visit(n->GetIdx());
    }
  };
  auto inRing = [&byIdx](uint32_t u) { return byIdx[u]->IsInRing(); };
  auto label = [&depth](uint32_t u) -> int32_t& { return depth.emplace(u, -1).first->second; };
  return RingShellWalk(atom.GetIdx(), nbrs, inRing, label, labelled, queue, output, noRingSize);
}

unsigned KxCanonRanker::RingShellsFromNbrs(unsigned idx, bool& cycle) {
  if (m_depth.size() < m_atoms.size()) m_depth.assign(m_atoms.size(), -1);
  auto nbrs = [this](uint32_t u, const auto& visit) {
    for (const KxCanonNbr* n = NbrsBegin(u); n != NbrsEnd(u); ++n) visit(n->atom);
  };
  auto inRing = [this](uint32_t u) { return m_atomByIdx[u]->IsInRing(); };
  auto label = [this](uint32_t u) -> int32_t& { return m_depth[u]; };
  unsigned length =
      RingShellWalk(idx, nbrs, inRing, label, m_queue, m_walkQueue, m_shells, static_cast<int32_t>(m_atoms.size()));
  for (uint32_t u : m_queue) m_depth[u] = -1;
  // The walked atoms form a simple cycle when each has two ring neighbours (the walk reaches
  // every ring neighbour of a walked atom, so they all lie among the walked ones).
  cycle = m_walkQueue.size() > 2;
  for (size_t k = 0; cycle && k < m_walkQueue.size(); ++k) {
    const uint32_t u = m_walkQueue[k];
    unsigned ringNbrs = 0;
    for (const KxCanonNbr* n = NbrsBegin(u); n != NbrsEnd(u); ++n) ringNbrs += inRing(n->atom) ? 1 : 0;
    cycle = ringNbrs == 2;
  }
  return length;
}

}  // namespace KxChem

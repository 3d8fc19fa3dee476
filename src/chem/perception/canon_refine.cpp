// Sorting classes into runs, splitting them, refinement walks and tie-breaking.
//
// While a ranking runs, the class table is the truth and the ranked array is rebuilt from it
// only when an operation returns: a class keeps its atoms in a list in ranked-array order (every
// sort is stable, so the atoms of a class always stand in the order the table was built in), so
// that splitting a few atoms off a large class costs the few atoms, not the class. A long chain
// splits its middle class once per atom, and rewriting the array each time would be quadratic.
#include <algorithm>
#include <cstring>
#include <functional>

#include "chem/model/mol_base.h"
#include "chem/perception/canon_ranker.h"
#include "chem/perception/stable_sort.h"

namespace KxChem {

namespace {

constexpr uint8_t kAnyNbrKey = 1 | 2;
constexpr uint32_t kNone = UINT32_MAX;

}  // namespace

int KxCanonRanker::CompareKeys(uint32_t a, uint32_t b) {
  const std::vector<int32_t>& keys = m_keys;
  const std::vector<uint32_t>& offsets = m_offsets;
  const int32_t* pa = keys.data() + offsets[a];
  const int32_t* pb = keys.data() + offsets[b];
  const size_t na = offsets[a + 1] - offsets[a], nb = offsets[b + 1] - offsets[b];
  const ShellTail ta = m_tails[a];
  const ShellTail tb = m_tails[b];
  if (na == nb) {
    for (size_t i = 0; i < na; ++i)
      if (pa[i] != pb[i]) return pa[i] < pb[i] ? -1 : 1;
    if (ta.form == tb.form) return 0;  // one list, or none
  }
  const int32_t* sa = ta.length ? RingShellList(ta.atom) : nullptr;
  const int32_t* sb = tb.length ? RingShellList(tb.atom) : nullptr;
  auto tail = [](const int32_t* shells, uint32_t length, size_t j) {
    return j + 2 < length ? shells[j + 2] : shells[0];
  };
  const size_t la = na + ta.Size(), lb = nb + tb.Size();
  for (size_t i = 0; i < la && i < lb; ++i) {
    const int32_t x = i < na ? pa[i] : tail(sa, ta.length, i - na);
    const int32_t y = i < nb ? pb[i] : tail(sb, tb.length, i - nb);
    if (x != y) return x < y ? -1 : 1;
  }
  return la == lb ? 0 : la < lb ? -1 : 1;
}

int32_t KxCanonRanker::LiveRank(unsigned idx) const {
  uint32_t id = m_classOf[idx];
  return id == kNone ? m_atoms[idx].rank : m_classes[id].rank;
}

void KxCanonRanker::ResetClasses() {
  for (KxCanonAtom& rec : m_atoms) rec.classSize = rec.rank = rec.refine = 0;
  m_walkHeap.clear();
  m_nextWalk.clear();
  m_orderStale = false;
  BuildClassTable(true);
  if (m_order.empty()) return;
  m_atoms[m_order[0]].classSize = NumRanked();
  if (NumRanked() > 1) {
    m_atoms[m_order[0]].refine = 1;
    m_nextWalk.push_back(0);
  }
}

void KxCanonRanker::EnsureClassTable() {
  if (!m_classTableValid) BuildClassTable(false);
}

void KxCanonRanker::BuildClassTable(bool oneClass) {
  const size_t n = m_atoms.size();
  m_classes.clear();
  // Class ids never exceed the ranked atoms; the walks' lists rarely do.
  m_classes.reserve(NumRanked());
  m_walkHeap.reserve(NumRanked());
  m_nextWalk.reserve(NumRanked());
  m_changed.reserve(NumRanked());
  for (std::vector<uint32_t>* v : {&m_sorted, &m_atomOf, &m_scratch, &m_keyAt, &m_before, &m_after})
    v->reserve(NumRanked());
  m_offsets.reserve(NumRanked() + 1);
  m_tails.reserve(NumRanked());
  m_classOf.assign(n, kNone);
  m_dirtyIn.assign(n, 0);
  m_next.resize(n);
  m_prev.resize(n);
  m_dirtyNext.resize(n);
  m_dirtyPrev.resize(n);
  m_initPos.resize(n);
  m_classAt.assign(NumRanked(), kNone);
  for (unsigned p = 0; p < NumRanked();) {
    unsigned size = oneClass ? NumRanked() : std::max(1u, std::min(m_atoms[m_order[p]].classSize, NumRanked() - p));
    const uint32_t id = static_cast<uint32_t>(m_classes.size());
    ClassInfo info;
    info.start = p;
    info.size = size;
    info.rank = m_atoms[m_order[p]].rank;
    m_classes.push_back(info);
    m_classAt[p] = id;
    for (unsigned q = p; q < p + size; ++q) {
      m_initPos[m_order[q]] = q;
      m_classOf[m_order[q]] = id;
    }
    LinkMembers(id, m_order.data() + p, size);
    p += size;
  }
  m_classTableValid = true;
}

void KxCanonRanker::LinkMembers(uint32_t id, const uint32_t* atoms, unsigned count) {
  ClassInfo& info = m_classes[id];
  info.head = info.tail = kNone;
  for (unsigned i = 0; i < count; ++i) {
    uint32_t idx = atoms[i];
    m_prev[idx] = info.tail;
    m_next[idx] = kNone;
    if (info.tail == kNone) {
      info.head = idx;
    } else {
      m_next[info.tail] = idx;
    }
    info.tail = idx;
  }
}

void KxCanonRanker::UnlinkMember(uint32_t id, uint32_t idx) {
  ClassInfo& info = m_classes[id];
  if (m_prev[idx] == kNone) {
    info.head = m_next[idx];
  } else {
    m_next[m_prev[idx]] = m_next[idx];
  }
  if (m_next[idx] == kNone) {
    info.tail = m_prev[idx];
  } else {
    m_prev[m_next[idx]] = m_prev[idx];
  }
}

void KxCanonRanker::GatherMembers(uint32_t id, std::vector<uint32_t>& out) const {
  out.clear();
  for (uint32_t idx = m_classes[id].head; idx != kNone; idx = m_next[idx]) out.push_back(idx);
}

void KxCanonRanker::Materialise() {
  if (!m_orderStale) return;
  for (unsigned p = 0; p < NumRanked();) {
    const ClassInfo& info = m_classes[m_classAt[p]];
    unsigned q = p;
    for (uint32_t idx = info.head; idx != kNone; idx = m_next[idx], ++q) {
      m_order[q] = idx;
      m_atoms[idx].rank = info.rank;
      m_atoms[idx].classSize = q == p ? info.size : 0;
    }
    p += info.size;
  }
  m_orderStale = false;
}

void KxCanonRanker::AssignTotalOrder(const std::vector<uint32_t>& order) {
  for (uint32_t idx : m_order) m_inRanked[idx] = 0;
  m_order = order;
  for (unsigned p = 0; p < m_order.size(); ++p) {
    KxCanonAtom& rec = m_atoms[m_order[p]];
    m_inRanked[m_order[p]] = 1;
    rec.classSize = 1;
    rec.rank = static_cast<int32_t>(p);
    rec.refine = 0;
  }
  m_walkHeap.clear();
  m_nextWalk.clear();
  m_classTableValid = false;
  m_orderStale = false;
}

uint8_t KxCanonRanker::KeyBitsOf(Comparator compare) const {
  if (!m_incremental) return 0;
  if (compare == &KxCanonRanker::CompareNeighbours) return kNbrKey;
  if (compare == &KxCanonRanker::CompareNeighboursAromatic) return kAromaticNbrKey;
  if (compare == &KxCanonRanker::CompareRingShells) return kNbrKey | kShellKey;
  if (compare == &KxCanonRanker::CompareRingShellsAromatic) return kAromaticNbrKey | kShellKey;
  return 0;
}

void KxCanonRanker::SortClass(unsigned first, unsigned length, Comparator compare) {
  if (length == 0 || first > NumRanked() || length > NumRanked() - first) return;
  Materialise();
  m_scratch.resize(length);
  if (SortRuns(m_order.data() + first, m_scratch.data(), length, compare))
    std::memcpy(m_order.data() + first, m_scratch.data(), length * sizeof(uint32_t));
  m_classTableValid = false;
}

// Sorts the n atoms at a (with b as scratch at the same offsets) into runs of equal atoms whose
// first atoms carry the run lengths; true when the result ended in b. Equal first atoms merge
// whole runs, so equal atoms keep their order.
bool KxCanonRanker::SortRuns(uint32_t* a, uint32_t* b, unsigned n, Comparator compare) {
  if (n == 1) {
    m_atoms[a[0]].classSize = 1;
    return false;
  }
  if (n == 2) {
    int c = (this->*compare)(*m_atomByIdx[a[0]], *m_atomByIdx[a[1]]);
    if (c == 0) {
      m_atoms[a[0]].classSize = 2;
      m_atoms[a[1]].classSize = 0;
    } else {
      m_atoms[a[0]].classSize = m_atoms[a[1]].classSize = 1;
      if (c > 0) std::swap(a[0], a[1]);
    }
    return false;
  }
  unsigned half = n / 2;
  bool leftInB = SortRuns(a, b, half, compare);
  bool rightInB = SortRuns(a + half, b + half, n - half, compare);
  // As in KxMergeSort: the destination never overwrites an atom not yet merged.
  bool toB = leftInB == rightInB ? !leftInB : rightInB;
  uint32_t* dst = toB ? b : a;
  const uint32_t* left = leftInB ? b : a;
  const uint32_t* right = (rightInB ? b : a) + half;
  const uint32_t* leftEnd = left + half;
  const uint32_t* rightEnd = (rightInB ? b : a) + n;
  auto move = [&dst](const uint32_t*& from, unsigned count) {
    if (dst != from) std::memmove(dst, from, count * sizeof(uint32_t));
    dst += count;
    from += count;
  };
  while (left < leftEnd && right < rightEnd) {
    KxCanonAtom& l = m_atoms[*left];
    KxCanonAtom& r = m_atoms[*right];
    int c = (this->*compare)(*m_atomByIdx[*left], *m_atomByIdx[*right]);
    if (c < 0) {
      move(left, l.classSize);
    } else if (c > 0) {
      move(right, r.classSize);
    } else {
      unsigned leftSize = l.classSize, rightSize = r.classSize;
      l.classSize += rightSize;
      r.classSize = 0;
      move(left, leftSize);
      move(right, rightSize);
    }
  }
  if (left < leftEnd) move(left, static_cast<unsigned>(leftEnd - left));
  if (right < rightEnd) move(right, static_cast<unsigned>(rightEnd - right));
  return toB;
}

void KxCanonRanker::SortAndSplit(unsigned first, unsigned size, Comparator compare, bool inWalk) {
  EnsureClassTable();
  if (first >= NumRanked() || m_classAt[first] == kNone || m_classes[m_classAt[first]].size != size) return;
  SortAndSplitClass(m_classAt[first], compare, inWalk);
  if (!inWalk) Materialise();
}

void KxCanonRanker::SortAndSplitClass(uint32_t id, Comparator compare, bool inWalk) {
  const unsigned size = m_classes[id].size;
  if (size == 1) return;
  m_orderStale = true;
  uint8_t bits = KeyBitsOf(compare);
  m_runs.clear();
  if (bits) {
    SortByKey(id, bits);
  } else {
    GatherMembers(id, m_sorted);
    ClearDirty(id);
    m_scratch.resize(size);
    if (SortRuns(m_sorted.data(), m_scratch.data(), size, compare)) m_sorted.swap(m_scratch);
    for (unsigned p = 0; p < size;) {
      uint32_t z = std::max(1u, m_atoms[m_sorted[p]].classSize);
      m_runs.emplace_back(p, z);
      p += z;
    }
  }
  Split(id, bits, inWalk);
}

void KxCanonRanker::ClearDirty(uint32_t id) {
  ClassInfo& info = m_classes[id];
  for (uint32_t idx = info.dirtyHead; idx != kNone; idx = m_dirtyNext[idx]) m_dirtyIn[idx] = 0;
  info.dirtyHead = kNone;
  info.dirtyCount = 0;
}

// The comparators of KeyBitsOf are lexicographic orders of a per-atom key, so a stable sort by
// key is the merge sort's result. Atoms whose neighbours kept their classes since the class was
// last sorted by such a key still share it: only the others need theirs. Leaves the sorted
// atoms in m_sorted and the runs in m_runs; a run of kKeptRun stands for the class's atoms
// that are not in m_sorted, in their order.
void KxCanonRanker::SortByKey(uint32_t id, uint8_t bits) {
  const ClassInfo& info = m_classes[id];
  const unsigned size = info.size;
  const uint32_t dirtyMark = id + 1;
  // Key k belongs to m_atomOf[k]. In a partial sort key 0 is the one the clean atoms share and
  // the dirty atoms follow in ranked-array order; otherwise every atom has its key, in order.
  std::vector<uint32_t>& atomOf = m_atomOf;
  atomOf.clear();
  bool partial = (info.bits & bits) == bits && 2 * static_cast<uint64_t>(info.dirtyCount) < size;
  if (partial) {
    uint32_t clean = info.head;
    while (clean != kNone && m_dirtyIn[clean] == dirtyMark) clean = m_next[clean];
    partial = clean != kNone;
    if (partial) {
      atomOf.push_back(clean);
      for (uint32_t idx = info.dirtyHead; idx != kNone; idx = m_dirtyNext[idx]) atomOf.push_back(idx);
      std::sort(atomOf.begin() + 1, atomOf.end(),
                [this](uint32_t x, uint32_t y) { return m_initPos[x] < m_initPos[y]; });
    }
  }
  if (!partial) GatherMembers(id, atomOf);
  ClearDirty(id);
  std::vector<int32_t>& keys = m_keys;
  std::vector<uint32_t>& offsets = m_offsets;
  std::vector<ShellTail>& tails = m_tails;
  tails.clear();
  keys.clear();
  offsets.assign(1, 0);
  for (uint32_t idx : atomOf) {
    tails.emplace_back();
    ComputeKey(idx, bits, keys, tails.back());
    offsets.push_back(static_cast<uint32_t>(keys.size()));
  }
  auto byKey = [this](uint32_t x, uint32_t y) { return CompareKeys(x, y) < 0; };
  // Appends the key numbers of group, sorted, to m_sorted as runs of equal keys.
  auto addRuns = [&](const std::vector<uint32_t>& group) {
    for (size_t i = 0; i < group.size();) {
      size_t j = i + 1;
      while (j < group.size() && CompareKeys(group[j], group[i]) == 0) ++j;
      m_runs.emplace_back(static_cast<uint32_t>(m_sorted.size()), static_cast<uint32_t>(j - i));
      for (size_t k = i; k < j; ++k) m_sorted.push_back(atomOf[group[k]]);
      i = j;
    }
  };
  m_sorted.clear();
  if (partial) {
    std::vector<uint32_t>& before = m_before;
    std::vector<uint32_t>& after = m_after;
    before.clear();
    after.clear();
    for (uint32_t k = 1; k < atomOf.size(); ++k) {
      if (byKey(k, 0)) {
        before.push_back(k);
      } else if (byKey(0, k)) {
        after.push_back(k);
      }
    }
    KxStableSort(before.begin(), before.end(), byKey);
    KxStableSort(after.begin(), after.end(), byKey);
    addRuns(before);
    m_runs.emplace_back(kKeptRun, static_cast<uint32_t>(size - before.size() - after.size()));
    addRuns(after);
    return;
  }
  std::vector<uint32_t>& keyAt = m_keyAt;  // the key number at each position of the sorted class
  keyAt.resize(size);
  for (uint32_t k = 0; k < size; ++k) keyAt[k] = k;
  KxStableSort(keyAt.begin(), keyAt.end(), byKey);
  addRuns(keyAt);
}

void KxCanonRanker::ComputeKey(unsigned idx, uint8_t bits, std::vector<int32_t>& key, ShellTail& tail) {
  BuildPairs(idx, (bits & kAromaticNbrKey) != 0, m_pairsA);
  // (rank, -code): ranks ascending, then higher codes first, as CompareNeighbours orders.
  for (size_t i = 0; i < m_pairsA.size(); i += 2) {
    key.push_back(m_pairsA[i]);
    key.push_back(-m_pairsA[i + 1]);
  }
  if (!(bits & kShellKey) || !m_atomByIdx[idx]->IsInRing()) return;
  EnsureRingShells(idx);
  const KxCanonAtom& rec = m_atoms[idx];
  key.push_back(static_cast<int32_t>(rec.ringShellLength));
  if (rec.ringShellLength < 3) return;
  tail.atom = idx;
  tail.length = rec.ringShellLength;
  tail.form = rec.ringShellForm;
}

// Makes the runs of m_runs the classes of the range of class id: the largest run keeps the id
// (the first of equal ones), each other run becomes a new class.
void KxCanonRanker::Split(uint32_t id, uint8_t keyBits, bool inWalk) {
  const uint32_t first = m_classes[id].start;
  const int32_t oldRank = m_classes[id].rank;
  const uint8_t bits = static_cast<uint8_t>(keyBits | (m_classes[id].bits & kShellKey));
  size_t largest = 0;
  for (size_t r = 1; r < m_runs.size(); ++r)
    if (m_runs[r].second > m_runs[largest].second) largest = r;
  // Atoms leaving a kept run are the sorted ones.
  for (const auto& run : m_runs)
    if (run.first == kKeptRun)
      for (uint32_t idx : m_sorted) UnlinkMember(id, idx);
  std::vector<uint32_t>& changed = m_changed;
  changed.clear();
  uint32_t start = first;
  for (size_t r = 0; r < m_runs.size(); ++r) {
    const auto& run = m_runs[r];
    uint32_t cid = id;
    if (r != largest) {
      cid = static_cast<uint32_t>(m_classes.size());
      m_classes.emplace_back();
    }
    if (run.first != kKeptRun) {
      const uint32_t* atoms = m_sorted.data() + run.first;
      LinkMembers(cid, atoms, run.second);
      for (unsigned i = 0; i < run.second; ++i) {
        m_classOf[atoms[i]] = cid;
        if (cid != id) changed.push_back(atoms[i]);
      }
    }
    ClassInfo& info = m_classes[cid];
    info.start = start;
    info.size = run.second;
    info.rank = r == 0 ? oldRank : static_cast<int32_t>(start);
    info.bits = bits;
    info.dirtyCount = 0;
    info.dirtyHead = kNone;
    m_classAt[start] = cid;
    start += run.second;
  }
  if (m_runs.size() > 1) {
    // An atom's key changes only when a neighbour changes class id.
    for (uint32_t idx : changed)
      for (const KxCanonNbr* n = NbrsBegin(idx); n != NbrsEnd(idx); ++n) {
        if (!m_inRanked[n->atom]) continue;
        const ClassInfo& nbrClass = m_classes[m_classOf[n->atom]];
        if (nbrClass.size < 2) continue;
        MarkDirty(n->atom);
        if (inWalk && keyBits) {
          FlagClassAt(nbrClass.start);
          m_anotherWalk = true;
        }
      }
    if (inWalk && !keyBits) {
      // Every atom after the first run moved: the classes around it are sorted again.
      for (uint32_t p = first + m_runs[0].second; p < start; p += m_classes[m_classAt[p]].size)
        for (uint32_t idx = m_classes[m_classAt[p]].head; idx != kNone; idx = m_next[idx])
          for (const KxCanonNbr* n = NbrsBegin(idx); n != NbrsEnd(idx); ++n) {
            if (!m_inRanked[n->atom]) continue;
            const ClassInfo& nbrClass = m_classes[m_classOf[n->atom]];
            if (nbrClass.size < 2) continue;
            FlagClassAt(nbrClass.start);
            m_anotherWalk = true;
          }
    }
  }
  // A flag left on an atom that a sort moved inside its class counts again once the atom opens
  // a class.
  for (uint32_t p = first; p < start; p += m_classes[m_classAt[p]].size)
    if (m_atoms[m_classes[m_classAt[p]].head].refine) PushPending(p);
}

void KxCanonRanker::MarkDirty(unsigned idx) {
  uint32_t id = m_classOf[idx];
  ClassInfo& info = m_classes[id];
  if (!(info.bits & kAnyNbrKey) || m_dirtyIn[idx] == id + 1) return;
  m_dirtyIn[idx] = id + 1;
  ++info.dirtyCount;
  m_dirtyPrev[idx] = kNone;
  m_dirtyNext[idx] = info.dirtyHead;
  if (info.dirtyHead != kNone) m_dirtyPrev[info.dirtyHead] = idx;
  info.dirtyHead = idx;
}

void KxCanonRanker::PushPending(unsigned pos) {
  if (m_inWalk && pos >= m_cursor) {
    m_walkHeap.push_back(pos);
    std::push_heap(m_walkHeap.begin(), m_walkHeap.end(), std::greater<uint32_t>());
  } else {
    m_nextWalk.push_back(pos);
  }
}

void KxCanonRanker::FlagClassAt(unsigned pos) {
  KxCanonAtom& rec = m_atoms[m_classes[m_classAt[pos]].head];
  if (rec.refine) return;
  rec.refine = 1;
  PushPending(pos);
}

void KxCanonRanker::FlagAllClasses() {
  EnsureClassTable();
  for (unsigned p = 0; p < NumRanked();) {
    unsigned size = m_classes[m_classAt[p]].size;
    if (size > 1) FlagClassAt(p);
    p += size;
  }
}

void KxCanonRanker::Refine(Comparator compare) {
  EnsureClassTable();
  RefineWalks(compare);
  Materialise();
}

void KxCanonRanker::RefineWalks(Comparator compare) {
  // A walk takes the flagged classes in position order, stepping past each by its size before
  // the sort; classes flagged ahead of it are taken in the same walk, those behind in the next.
  m_walkHeap.swap(m_nextWalk);
  m_nextWalk.clear();
  std::make_heap(m_walkHeap.begin(), m_walkHeap.end(), std::greater<uint32_t>());
  for (;;) {
    m_inWalk = true;
    m_cursor = 0;
    m_anotherWalk = false;
    while (!m_walkHeap.empty()) {
      std::pop_heap(m_walkHeap.begin(), m_walkHeap.end(), std::greater<uint32_t>());
      uint32_t p = m_walkHeap.back();
      m_walkHeap.pop_back();
      if (p < m_cursor || p >= NumRanked() || m_classAt[p] == kNone) continue;
      const uint32_t id = m_classAt[p];
      KxCanonAtom& rec = m_atoms[m_classes[id].head];
      if (!rec.refine) continue;
      rec.refine = 0;
      m_cursor = p + m_classes[id].size;
      SortAndSplitClass(id, compare, true);
    }
    m_inWalk = false;
    // Flags left behind without another walk wait for the next refinement.
    if (!m_anotherWalk) break;
    m_walkHeap.swap(m_nextWalk);
    m_nextWalk.clear();
    std::make_heap(m_walkHeap.begin(), m_walkHeap.end(), std::greater<uint32_t>());
  }
}

void KxCanonRanker::BreakTies(Comparator compare) {
  EnsureClassTable();
  // Classes before the first tied one are single atoms for good.
  for (unsigned s = 0; s < NumRanked();) {
    const uint32_t oldId = m_classAt[s];
    const unsigned size = m_classes[oldId].size;
    if (size == 1) {
      ++s;
      continue;
    }
    m_orderStale = true;
    // The last atom of the class becomes a class of its own, ranked after its classmates.
    const unsigned last = s + size - 1;
    const uint32_t idx = m_classes[oldId].tail;
    UnlinkMember(oldId, idx);
    ClassInfo& rest = m_classes[oldId];
    rest.size = size - 1;
    if (m_dirtyIn[idx] == oldId + 1) {
      --rest.dirtyCount;
      m_dirtyIn[idx] = 0;
      if (m_dirtyPrev[idx] == kNone) {
        rest.dirtyHead = m_dirtyNext[idx];
      } else {
        m_dirtyNext[m_dirtyPrev[idx]] = m_dirtyNext[idx];
      }
      if (m_dirtyNext[idx] != kNone) m_dirtyPrev[m_dirtyNext[idx]] = m_dirtyPrev[idx];
    }
    const uint32_t single = static_cast<uint32_t>(m_classes.size());
    m_classes.emplace_back();
    m_classes[single].start = last;
    m_classes[single].size = 1;
    m_classes[single].rank = static_cast<int32_t>(last);
    LinkMembers(single, &idx, 1);
    m_classOf[idx] = single;
    m_classAt[last] = single;
    for (const KxCanonNbr* n = NbrsBegin(idx); n != NbrsEnd(idx); ++n) {
      if (!m_inRanked[n->atom]) continue;
      const ClassInfo& nbrClass = m_classes[m_classOf[n->atom]];
      if (nbrClass.size < 2) continue;
      MarkDirty(n->atom);
      FlagClassAt(nbrClass.start);
    }
    if (m_atoms[idx].refine) PushPending(last);
    RefineWalks(compare);
  }
  Materialise();
}

}  // namespace KxChem

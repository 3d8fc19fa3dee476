// Sorting classes into runs, splitting them, refinement walks and tie-breaking.
#include <algorithm>
#include <cstring>
#include <functional>

#include "chem/model/mol_base.h"
#include "chem/perception/canon_ranker.h"

namespace KxChem {

namespace {

constexpr uint8_t kAnyNbrKey = 1 | 2;

bool KeyLess(const std::vector<int32_t>& keys, const std::vector<uint32_t>& offsets, uint32_t a, uint32_t b) {
  return std::lexicographical_compare(keys.begin() + offsets[a], keys.begin() + offsets[a + 1],
                                      keys.begin() + offsets[b], keys.begin() + offsets[b + 1]);
}

bool KeyEqual(const std::vector<int32_t>& keys, const std::vector<uint32_t>& offsets, uint32_t a, uint32_t b) {
  return offsets[a + 1] - offsets[a] == offsets[b + 1] - offsets[b] &&
         std::equal(keys.begin() + offsets[a], keys.begin() + offsets[a + 1], keys.begin() + offsets[b]);
}

}  // namespace

void KxCanonRanker::ResetClasses() {
  for (KxCanonAtom& rec : m_atoms) rec.classSize = rec.rank = rec.refine = 0;
  m_walkHeap.clear();
  m_nextWalk.clear();
  m_classes.assign(1, ClassInfo());
  m_classes[0].size = NumRanked();
  m_classOf.assign(m_atoms.size(), UINT32_MAX);
  for (uint32_t idx : m_order) m_classOf[idx] = 0;
  m_dirtyIn.assign(m_atoms.size(), 0);
  m_classTableValid = true;
  if (m_order.empty()) return;
  KxCanonAtom& first = m_atoms[m_order[0]];
  first.classSize = NumRanked();
  if (NumRanked() > 1) {
    first.refine = 1;
    m_nextWalk.push_back(0);
  }
}

void KxCanonRanker::EnsureClassTable() {
  if (m_classTableValid) return;
  m_classes.clear();
  m_classOf.assign(m_atoms.size(), UINT32_MAX);
  m_dirtyIn.assign(m_atoms.size(), 0);
  for (unsigned p = 0; p < NumRanked();) {
    unsigned size = std::max(1u, std::min(m_atoms[m_order[p]].classSize, NumRanked() - p));
    ClassInfo info;
    info.start = p;
    info.size = size;
    for (unsigned q = p; q < p + size; ++q) m_classOf[m_order[q]] = static_cast<uint32_t>(m_classes.size());
    m_classes.push_back(info);
    p += size;
  }
  m_classTableValid = true;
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
  if (size == 1) {
    m_atoms[m_order[first]].classSize = 1;
    return;
  }
  uint8_t bits = KeyBitsOf(compare);
  if (bits) {
    SortByKey(first, size, bits);
  } else {
    m_scratch.resize(size);
    if (SortRuns(m_order.data() + first, m_scratch.data(), size, compare))
      std::memcpy(m_order.data() + first, m_scratch.data(), size * sizeof(uint32_t));
  }
  Split(first, size, bits, inWalk);
}

// The comparators of KeyBitsOf are lexicographic orders of a per-atom key, so a stable sort by
// key is the merge sort's result. Atoms whose neighbours kept their classes since the class was
// last sorted by such a key still share it: only the others need theirs.
void KxCanonRanker::SortByKey(unsigned first, unsigned size, uint8_t bits) {
  const uint32_t id = m_classOf[m_order[first]];
  const ClassInfo& info = m_classes[id];
  uint32_t* range = m_order.data() + first;
  m_atoms[range[0]].classSize = 0;  // the other atoms of the class carry 0 already
  // Key k belongs to m_atomOf[k]. In a partial sort key 0 is the one the clean atoms share and
  // the dirty atoms follow in range order; otherwise every atom has its key, in range order.
  std::vector<uint32_t>& atomOf = m_atomOf;
  atomOf.clear();
  bool partial = (info.bits & bits) == bits && 2 * static_cast<uint64_t>(info.dirtyCount) < size;
  if (partial) {
    const uint32_t dirtyMark = id + 1;
    atomOf.push_back(UINT32_MAX);
    m_dirtyPos.clear();
    for (unsigned p = 0; p < size; ++p) {
      if (m_dirtyIn[range[p]] == dirtyMark) {
        atomOf.push_back(range[p]);
        m_dirtyPos.push_back(p);
      } else if (atomOf[0] == UINT32_MAX) {
        atomOf[0] = range[p];
      }
    }
    partial = atomOf[0] != UINT32_MAX;
  }
  if (!partial) atomOf.assign(range, range + size);
  std::vector<int32_t>& keys = m_keys;
  std::vector<uint32_t>& offsets = m_offsets;
  keys.clear();
  offsets.assign(1, 0);
  for (uint32_t idx : atomOf) {
    ComputeKey(idx, bits, m_keyA);
    keys.insert(keys.end(), m_keyA.begin(), m_keyA.end());
    offsets.push_back(static_cast<uint32_t>(keys.size()));
  }
  auto byKey = [&keys, &offsets](uint32_t x, uint32_t y) { return KeyLess(keys, offsets, x, y); };
  if (partial) {
    std::vector<uint32_t>& before = m_before;
    std::vector<uint32_t>& after = m_after;
    std::vector<uint32_t>& leaving = m_keyAt;  // key numbers of the atoms leaving the clean run
    before.clear();
    after.clear();
    leaving.clear();
    for (uint32_t k = 1; k < atomOf.size(); ++k) {
      m_dirtyIn[atomOf[k]] = 0;
      if (byKey(k, 0)) {
        before.push_back(k);
        leaving.push_back(k);
      } else if (byKey(0, k)) {
        after.push_back(k);
        leaving.push_back(k);
      }
    }
    if (leaving.empty()) {
      m_atoms[range[0]].classSize = size;
      return;
    }
    std::stable_sort(before.begin(), before.end(), byKey);
    std::stable_sort(after.begin(), after.end(), byKey);
    // The clean run keeps the range order of its atoms, the dirty atoms of its key in place:
    // the stretches between leaving atoms are copied whole.
    m_scratch.clear();
    for (uint32_t k : before) m_scratch.push_back(atomOf[k]);
    uint32_t from = 0;
    for (uint32_t k : leaving) {
      uint32_t at = m_dirtyPos[k - 1];
      m_scratch.insert(m_scratch.end(), range + from, range + at);
      from = at + 1;
    }
    m_scratch.insert(m_scratch.end(), range + from, range + size);
    for (uint32_t k : after) m_scratch.push_back(atomOf[k]);
    std::memcpy(range, m_scratch.data(), size * sizeof(uint32_t));
    auto setRuns = [&](const std::vector<uint32_t>& group, unsigned at) {
      for (size_t i = 0; i < group.size();) {
        size_t j = i + 1;
        while (j < group.size() && KeyEqual(keys, offsets, group[j], group[i])) ++j;
        m_atoms[range[at + i]].classSize = static_cast<uint32_t>(j - i);
        i = j;
      }
    };
    setRuns(before, 0);
    m_atoms[range[before.size()]].classSize = static_cast<uint32_t>(size - before.size() - after.size());
    setRuns(after, static_cast<unsigned>(size - after.size()));
    return;
  }
  std::vector<uint32_t>& keyAt = m_keyAt;  // the key number at each position of the sorted range
  keyAt.resize(size);
  for (uint32_t k = 0; k < size; ++k) keyAt[k] = k;
  std::stable_sort(keyAt.begin(), keyAt.end(), byKey);
  for (unsigned p = 0; p < size; ++p) range[p] = atomOf[keyAt[p]];
  for (unsigned p = 0; p < size; ++p) m_dirtyIn[range[p]] = 0;
  // Run lengths on first atoms.
  for (unsigned p = 0; p < size;) {
    unsigned q = p + 1;
    while (q < size && KeyEqual(keys, offsets, keyAt[q], keyAt[p])) ++q;
    m_atoms[range[p]].classSize = q - p;
    p = q;
  }
}

void KxCanonRanker::ComputeKey(unsigned idx, uint8_t bits, std::vector<int32_t>& key) {
  BuildPairs(idx, (bits & kAromaticNbrKey) != 0, m_pairsA);
  key.clear();
  // (rank, -code): ranks ascending, then higher codes first, as CompareNeighbours orders.
  for (size_t i = 0; i < m_pairsA.size(); i += 2) {
    key.push_back(m_pairsA[i]);
    key.push_back(-m_pairsA[i + 1]);
  }
  if (!(bits & kShellKey) || !m_atomByIdx[idx]->IsInRing()) return;
  const int32_t* shells = RingShells(idx);
  uint32_t length = m_atoms[idx].ringShellLength;
  key.push_back(static_cast<int32_t>(length));
  if (length < 3) return;
  key.insert(key.end(), shells + 2, shells + length);
  key.push_back(shells[0]);
}

void KxCanonRanker::Split(unsigned first, unsigned size, uint8_t keyBits, bool inWalk) {
  // Runs as (start, size).
  std::vector<std::pair<uint32_t, uint32_t>>& runs = m_runs;
  runs.clear();
  for (unsigned p = first; p < first + size;) {
    uint32_t z = std::max(1u, m_atoms[m_order[p]].classSize);
    runs.emplace_back(p, z);
    p += z;
  }
  const uint32_t oldId = m_classOf[m_order[first]];
  const uint8_t bits = static_cast<uint8_t>(keyBits | (m_classes[oldId].bits & kShellKey));
  for (size_t r = 1; r < runs.size(); ++r)
    for (unsigned p = runs[r].first; p < runs[r].first + runs[r].second; ++p)
      m_atoms[m_order[p]].rank = static_cast<int32_t>(runs[r].first);
  size_t largest = 0;
  for (size_t r = 1; r < runs.size(); ++r)
    if (runs[r].second > runs[largest].second) largest = r;
  std::vector<uint32_t>& changed = m_changed;
  changed.clear();
  for (size_t r = 0; r < runs.size(); ++r) {
    uint32_t id = oldId;
    if (r != largest) {
      id = static_cast<uint32_t>(m_classes.size());
      m_classes.emplace_back();
      for (unsigned p = runs[r].first; p < runs[r].first + runs[r].second; ++p) {
        m_classOf[m_order[p]] = id;
        changed.push_back(m_order[p]);
      }
    }
    ClassInfo& info = m_classes[id];
    info.start = runs[r].first;
    info.size = runs[r].second;
    info.bits = bits;
    info.dirtyCount = 0;
  }
  if (runs.size() > 1) {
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
      for (unsigned p = first + runs[0].second; p < first + size; ++p)
        for (const KxCanonNbr* n = NbrsBegin(m_order[p]); n != NbrsEnd(m_order[p]); ++n) {
          if (!m_inRanked[n->atom]) continue;
          unsigned q = static_cast<unsigned>(m_atoms[n->atom].rank);
          if (m_atoms[m_order[q]].classSize < 2) continue;
          FlagClassAt(q);
          m_anotherWalk = true;
        }
    }
  }
  // A flag left on an atom that a sort moved inside its class counts again once the atom opens
  // a class.
  for (const auto& run : runs)
    if (m_atoms[m_order[run.first]].refine) PushPending(run.first);
}

void KxCanonRanker::MarkDirty(unsigned idx) {
  uint32_t id = m_classOf[idx];
  ClassInfo& info = m_classes[id];
  if (!(info.bits & kAnyNbrKey) || m_dirtyIn[idx] == id + 1) return;
  m_dirtyIn[idx] = id + 1;
  ++info.dirtyCount;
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
  KxCanonAtom& rec = m_atoms[m_order[pos]];
  if (rec.refine) return;
  rec.refine = 1;
  PushPending(pos);
}

void KxCanonRanker::FlagAllClasses() {
  for (unsigned p = 0; p < NumRanked();) {
    unsigned size = std::max(1u, m_atoms[m_order[p]].classSize);
    if (size > 1) FlagClassAt(p);
    p += size;
  }
}

void KxCanonRanker::Refine(Comparator compare) {
  EnsureClassTable();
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
      if (p < m_cursor || p >= NumRanked()) continue;
      KxCanonAtom& rec = m_atoms[m_order[p]];
      if (!rec.refine || rec.classSize == 0) continue;
      rec.refine = 0;
      unsigned size = std::min(rec.classSize, NumRanked() - p);
      m_cursor = p + size;
      SortAndSplit(p, size, compare, true);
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
    KxCanonAtom& first = m_atoms[m_order[s]];
    unsigned size = std::max(1u, first.classSize);
    if (size == 1) {
      ++s;
      continue;
    }
    // The last atom of the class becomes a class of its own, ranked after its classmates.
    unsigned last = s + size - 1;
    uint32_t idx = m_order[last];
    KxCanonAtom& split = m_atoms[idx];
    split.rank = static_cast<int32_t>(last);
    split.classSize = 1;
    first.classSize = size - 1;
    uint32_t oldId = m_classOf[idx];
    ClassInfo& rest = m_classes[oldId];
    rest.size = size - 1;
    if (m_dirtyIn[idx] == oldId + 1) {
      --rest.dirtyCount;
      m_dirtyIn[idx] = 0;
    }
    ClassInfo single;
    single.start = last;
    single.size = 1;
    m_classOf[idx] = static_cast<uint32_t>(m_classes.size());
    m_classes.push_back(single);
    for (const KxCanonNbr* n = NbrsBegin(idx); n != NbrsEnd(idx); ++n) {
      if (!m_inRanked[n->atom]) continue;
      const ClassInfo& nbrClass = m_classes[m_classOf[n->atom]];
      if (nbrClass.size < 2) continue;
      MarkDirty(n->atom);
      FlagClassAt(nbrClass.start);
    }
    if (split.refine) PushPending(last);
    Refine(compare);
  }
}

}  // namespace KxChem

#include "chem/perception/connectivity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "chem/model/elements.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/perception/connectivity_cleanup.h"
#include "chem/perception/link_bonds.h"
#include "chem/perception/pdb_atom_names.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_names.h"
#include "platform/merge_sort.h"
#include "system/base_data.h"
#include "system/entry_prefetch.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

namespace {

using KxSystem::KxIter;

struct WorkRecord {
  KxAtomBase* atom;
  float x, y, z;
  float radius;
  // Looked up once: nothing here changes an atom's data, and the bonds made here carry no
  // component-table bond mark. A null residue is fetched at each test, for its data-type warning.
  const KxResidue* residue;
  // Records of one group hold residues equal in every field the residue tests read, so a pair
  // within a group needs no look at its residues; kNoGroup for a record without a residue.
  uint32_t group;
  int32_t cx, cy, cz;  // the keyed order's cell
  // The residue's fields the residue tests read first, copied while the record is at hand
  // (zero without a residue).
  int modelNumber, fragmentNumber, residueNumber;
  char altLoc;
  // An ion or small solvent molecule, never bonded to another residue.
  bool isolated;
  bool specBondHydrogen;
  // A bond this step makes is tried once per pair, so only atoms bonded before can be bonded
  // already.
  bool hadBonds;
};

constexpr uint32_t kNoGroup = ~uint32_t{0};

// The atom's residue record when it holds one of the right type.
const KxResidue* StoredResidue(const KxAtomBase& atom) {
  const KxSystem::KxBaseData* entry = atom.FindEntry(KxTagResidue);
  if (!entry || entry->GetType() != KxSystem::KxTypeId<KxResidue>()) return nullptr;
  return &static_cast<const KxSystem::KxBaseDataT<KxResidue>*>(entry)->GetValue();
}

const KxResidue& Residue(const WorkRecord& r) { return r.residue ? *r.residue : KxAtomGetResidue(*r.atom); }

constexpr double kMaxPairDist2 = 19.63;
constexpr double kMinPairDist2 = 0.16;
constexpr double kTolerance = 0.45;
constexpr double kSweepMargin = 2.44;
constexpr double kInverseCell = 0.22573363431151244;  // 1 / 4.43 A

bool HasSpecBondHydrogen(const KxAtomBase& atom) {
  if (atom.GetAtomicNum() != 1) return false;
  const unsigned tag = KxMMCIFSpecBondFlagTag();
  for (KxIter<KxBondBase> it(atom.GetBonds()); it; ++it)
    if ((*it)->HasData(tag)) return true;
  return false;
}

// Residue indexes of BR, CL, EOH, HOH, IOD, MOH, PER, PO4 and SO4: ions and small solvent
// molecules that are never bonded to another residue.
bool IsIsolatedResidueIndex(unsigned index) {
  switch (index) {
    case 100: case 101: case 109: case 113: case 114: case 115: case 119: case 121: case 123:
      return true;
    default:
      return false;
  }
}

bool HasIsolatedResiduePrefix(const std::string& name) {
  static const char* const kPrefixes[] = {" OH", "ACY", "AZI", "HEX", "OCT", "PER", "TRD", "UND"};
  if (name.empty()) return false;
  for (const char* prefix : kPrefixes)
    if (prefix[0] == name[0] && std::strncmp(prefix, name.c_str(), 3) == 0) return true;
  return false;
}

bool IsDisulfidePair(const KxAtomBase& a, const KxResidue& ra, const KxAtomBase& b,
                     const KxResidue& rb) {
  static const unsigned cys = KxGetResidueIndex("CYS");
  static const unsigned sg = KxGetPDBAtomIndex(" SG ");
  return KxGetResidueIndex(ra) == cys && KxGetResidueIndex(rb) == cys &&
         KxGetPDBAtomIndex(a.GetName()) == sg && KxGetPDBAtomIndex(b.GetName()) == sg;
}

// The distance rules that do not depend on the radii, with the farthest reach of any pair of
// the molecule (at most the radius-free limit): true when no atom at (x, y, z) can pair.
// Adding a square never makes a sum smaller, so the whole sum answers as the early exits on
// partial sums would, without their branches.
template <class Record>
bool OutOfReach(const Record& A, float x, float y, float z, double reach2) {
  const double dx = double(A.x) - double(x), dy = double(A.y) - double(y), dz = double(A.z) - double(z);
  const double d2 = dx * dx + dy * dy + dz * dz;
  return (d2 > reach2) | (d2 < kMinPairDist2);
}

// The distance rules of the pair test, on anything with a position and a radius; the same
// whichever end of the pair is A, and, as above, on the whole sum.
template <class Record>
bool InReach(const Record& A, float x, float y, float z, float radius) {
  const double dx = double(A.x) - double(x), dy = double(A.y) - double(y), dz = double(A.z) - double(z);
  const double d2 = dx * dx + dy * dy + dz * dz;
  const double limit = double(A.radius + radius) + kTolerance;
  return (d2 <= kMaxPairDist2) & (d2 >= kMinPairDist2) & (d2 <= limit * limit);
}

bool IsIsolatedResidue(const KxResidue& r) {
  return IsIsolatedResidueIndex(KxGetResidueIndex(r)) || HasIsolatedResiduePrefix(r.GetName());
}

// The residue rules of PairTest where both records hold their residue, on the fields copied
// into the records where they suffice.
bool StoredResiduesPair(const WorkRecord& A, const WorkRecord& B, bool altLocAware) {
  if (A.modelNumber != B.modelNumber) return false;
  if (A.fragmentNumber != B.fragmentNumber && !IsDisulfidePair(*A.atom, *A.residue, *B.atom, *B.residue))
    return false;
  if (A.residueNumber == B.residueNumber && KxSameResidue(*A.residue, *B.residue)) {
    if (altLocAware && A.altLoc != ' ' && B.altLoc != ' ') return A.altLoc == B.altLoc;
    return true;
  }
  if (A.atom->IsMetal() || B.atom->IsMetal()) return false;
  return !A.isolated && !B.isolated;
}

// Every rule before the residue rules only says no, so the cheap distance rules run first;
// the result is the same as in any other order.
bool PairTest(const WorkRecord& A, const WorkRecord& B, bool altLocAware) {
  if (!InReach(A, B.x, B.y, B.z, B.radius)) return false;
  if (A.hadBonds && B.hadBonds && A.atom->IsConnected(B.atom)) return false;
  if (A.specBondHydrogen || B.specBondHydrogen) return false;
  if (A.group == B.group && A.group != kNoGroup) {
    if (altLocAware && A.altLoc != ' ' && B.altLoc != ' ') return A.altLoc == B.altLoc;
    return true;
  }

  if (A.residue && B.residue) return StoredResiduesPair(A, B, altLocAware);
  const KxResidue& ra = Residue(A);
  const KxResidue& rb = Residue(B);
  if (ra.GetModelNumber() != rb.GetModelNumber()) return false;
  if (ra.GetFragmentNumber() != rb.GetFragmentNumber() &&
      !IsDisulfidePair(*A.atom, ra, *B.atom, rb))
    return false;
  if (KxSameResidue(ra, rb)) {
    const char la = ra.GetAlternateLocation(), lb = rb.GetAlternateLocation();
    if (altLocAware && la != ' ' && lb != ' ') return la == lb;
    return true;
  }
  if (A.atom->IsMetal() || B.atom->IsMetal()) return false;
  if (IsIsolatedResidueIndex(KxGetResidueIndex(ra)) || IsIsolatedResidueIndex(KxGetResidueIndex(rb)))
    return false;
  if (HasIsolatedResiduePrefix(ra.GetName()) || HasIsolatedResiduePrefix(rb.GetName())) return false;
  return true;
}

void TryPair(KxMolBase& mol, const WorkRecord& a, const WorkRecord& b, bool altLocAware) {
  if (PairTest(a, b, altLocAware)) mol.NewBond(a.atom, b.atom, 1);
}

void AllPairs(KxMolBase& mol, std::vector<WorkRecord>& recs, bool altLocAware) {
  for (size_t i = 0; i < recs.size(); ++i)
    for (size_t j = i + 1; j < recs.size(); ++j) TryPair(mol, recs[i], recs[j], altLocAware);
}

int CompareZ(const void* a, const void* b) {
  const float za = static_cast<const WorkRecord*>(a)->z, zb = static_cast<const WorkRecord*>(b)->z;
  return za < zb ? -1 : (za > zb ? 1 : 0);
}

void ZSweep(KxMolBase& mol, std::vector<WorkRecord>& recs, bool altLocAware) {
  KxPlatform::KxMergeSort(recs.data(), recs.size(), sizeof(WorkRecord), CompareZ);
  for (size_t i = 0; i < recs.size(); ++i) {
    const double stop = double(recs[i].z + recs[i].radius) + kSweepMargin;
    for (size_t j = i + 1; j < recs.size(); ++j) {
      if (double(recs[j].z) > stop) break;
      TryPair(mol, recs[i], recs[j], altLocAware);
    }
  }
}

// Cell index on one axis, truncated toward zero; clamped so that huge coordinates stay in
// well-defined integer arithmetic (no real structure comes near the bound). Clamping to
// whole bounds and truncating commute, and the conversion truncates.
int64_t TruncatedCell(float v) {
  const double c = double(v) * kInverseCell;
  constexpr double kBound = 1e8;
  return int64_t(c > kBound ? kBound : (c < -kBound ? -kBound : c));
}

int32_t WrapKey(int64_t key) { return int32_t(uint32_t(uint64_t(key))); }

// The order in which bonds are made: for each record in turn, the 27 keys around its own
// (4.43 A cells, truncated toward zero, keyed 239x + 137y + 13z), newest record first. It fixes
// which end of a bond begins it and the bond order of the molecule, so it stays whatever
// search finds the pairs.
struct OrderCell {
  int64_t x, y, z;
  int64_t Key() const { return 239 * x + 137 * y + 13 * z; }
};

OrderCell OrderCellOf(const WorkRecord& r) { return {r.cx, r.cy, r.cz}; }
OrderCell OrderCellAt(float x, float y, float z) { return {TruncatedCell(x), TruncatedCell(y), TruncatedCell(z)}; }

// Which of the 27 keys around i's holds j's, or -1: a pair of keys the order never meets.
// Every offset is below 2^31, so at most one matches.
int Slot(const OrderCell& i, const OrderCell& j) {
  const int64_t dx = j.x - i.x, dy = j.y - i.y, dz = j.z - i.z;
  if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1 && dz >= -1 && dz <= 1) return int(9 * (dx + 1) + 3 * (dy + 1) + dz + 1);
  // Keys of cells farther apart can still meet through the weights or the wrap to 32 bits.
  const int32_t target = WrapKey(j.Key());
  for (int slot = 0; slot < 27; ++slot)
    if (WrapKey(i.Key() + 239 * (slot / 9 - 1) + 137 * (slot / 3 % 3 - 1) + 13 * (slot % 3 - 1)) == target)
      return slot;
  return -1;
}

// Cubic cells as wide as the farthest pair that can bond here, so a pair is never more than
// one cell apart; within a cell the records are sorted by position, so that coincident ones
// form runs.
class PairGrid {
 public:
  struct Entry {
    uint64_t cell;
    float x, y, z;
    float radius;
    int32_t rec;
    int32_t runEnd;  // one past the last entry of the cell at the same position
  };

  PairGrid(const std::vector<WorkRecord>& recs, double width) : m_inverse(1.0 / width), m_reach2(width * width) {
    m_entries.reserve(recs.size());
    for (size_t i = 0; i < recs.size(); ++i) {
      const WorkRecord& r = recs[i];
      m_entries.push_back({Pack(Axis(r.x), Axis(r.y), Axis(r.z)), r.x, r.y, r.z, r.radius, int32_t(i), 0});
    }
    SortEntries();
    for (size_t k = m_entries.size(); k-- > 0;) {
      const bool sameAsNext = k + 1 < m_entries.size() && m_entries[k + 1].cell == m_entries[k].cell &&
                              SamePosition(m_entries[k + 1], m_entries[k]);
      m_entries[k].runEnd = sameAsNext ? m_entries[k + 1].runEnd : int32_t(k + 1);
    }
    for (size_t k = 0; k < m_entries.size(); ++k)
      if (k == 0 || m_entries[k].cell != m_entries[k - 1].cell) m_cells.push_back({m_entries[k].cell, uint32_t(k), 0});
    for (size_t c = 0; c < m_cells.size(); ++c)
      m_cells[c].end = c + 1 < m_cells.size() ? m_cells[c + 1].begin : uint32_t(m_entries.size());
  }

  // Calls f(rec, b) with every other record b within `reach` of record rec on every axis (and
  // some beyond), scanning as many cells around rec's as that reach spans.
  template <class F>
  void ForEachWithin(const std::vector<WorkRecord>& recs, int32_t rec, double reach, F f) const {
    const WorkRecord& A = recs[size_t(rec)];
    const int64_t span = int64_t(std::ceil(reach * m_inverse));
    const int64_t cx = Axis(A.x), cy = Axis(A.y), cz = Axis(A.z);
    const double reach2 = reach * reach;
    for (int64_t x = std::max<int64_t>(cx - span, 0); x <= std::min(cx + span, kAxisMask); ++x)
      for (int64_t y = std::max<int64_t>(cy - span, 0); y <= std::min(cy + span, kAxisMask); ++y) {
        const uint64_t first = Pack(x, y, std::max<int64_t>(cz - span, 0)), last = Pack(x, y, std::min(cz + span, kAxisMask));
        auto c = std::lower_bound(m_cells.begin(), m_cells.end(), first,
                                  [](const Cell& cell, uint64_t key) { return cell.key < key; });
        for (; c != m_cells.end() && c->key <= last; ++c)
          for (uint32_t k = c->begin; k < c->end;) {
            const Entry& e = m_entries[k];
            if (e.rec == rec || OutOfReach(A, e.x, e.y, e.z, reach2)) {
              k = e.rec == rec ? k + 1 : uint32_t(e.runEnd);
              continue;
            }
            f(rec, e.rec);
            ++k;
          }
      }
  }

  // Calls f(a, b) with the entries of every pair, each once, that lies in one cell or in two
  // neighbouring cells and may pass the radius-free distance rules.
  template <class F>
  void ForEachPair(F f) const {
    // Besides its own column, a cell meets the three cells around its z in the columns ahead:
    // each column's range only moves forward through the sorted cells, so a cursor per column
    // finds it without a search, and each pair of cells meets once.
    static const int8_t kColumns[4][2] = {{0, 1}, {1, -1}, {1, 0}, {1, 1}};
    size_t cursor[4] = {0, 0, 0, 0};
    for (size_t c = 0; c < m_cells.size(); ++c) {
      const Cell& cell = m_cells[c];
      const int64_t cx = int64_t(cell.key >> 42), cy = int64_t((cell.key >> 21) & kAxisMask),
                    cz = int64_t(cell.key & kAxisMask);
      CellPairs(cell, cell, f);
      if (cz < kAxisMask && c + 1 < m_cells.size() && m_cells[c + 1].key == cell.key + 1)
        CellPairs(cell, m_cells[c + 1], f);
      for (int k = 0; k < 4; ++k) {
        const int64_t x = cx + kColumns[k][0], y = cy + kColumns[k][1];
        if (x > kAxisMask || y < 0 || y > kAxisMask) continue;
        const uint64_t first = Pack(x, y, cz > 0 ? cz - 1 : 0), last = Pack(x, y, cz < kAxisMask ? cz + 1 : cz);
        // Moved on in a local, which stays in a register while the pairs' calls hold the array.
        size_t at = cursor[k];
        while (at < m_cells.size() && m_cells[at].key < first) ++at;
        cursor[k] = at;
        for (size_t d = at; d < m_cells.size() && m_cells[d].key <= last; ++d) CellPairs(cell, m_cells[d], f);
      }
    }
  }

 private:
  struct Cell {
    uint64_t key;
    uint32_t begin, end;
  };
  static constexpr int64_t kAxisMask = (int64_t(1) << 21) - 1;

  // The pairs between two cells, or within one.
  template <class F>
  void CellPairs(const Cell& cell, const Cell& other, F& f) const {
    for (uint32_t a = cell.begin; a < cell.end; ++a) {
      const Entry& A = m_entries[a];
      for (uint32_t k = &other == &cell ? a + 1 : other.begin; k < other.end;) {
        const Entry& e = m_entries[k];
        if (OutOfReach(A, e.x, e.y, e.z, m_reach2)) {
          k = uint32_t(e.runEnd);
          continue;
        }
        f(A, e);
        ++k;
      }
    }
  }

  // By cell, then position, then record: the cells are sorted by radix on each axis's offset
  // from the structure's lowest cell on it, which spans few bits, z first, in passes that keep
  // the record order; then each cell's entries by position, stably.
  void SortEntries() {
    if (m_entries.empty()) return;
    constexpr int kBits = 11;
    std::vector<Entry> other(m_entries.size());
    std::vector<uint32_t> count(size_t(1) << kBits);
    for (int axisShift = 0; axisShift <= 42; axisShift += 21) {
      const auto axis = [axisShift](const Entry& e) { return (e.cell >> axisShift) & uint64_t(kAxisMask); };
      uint64_t lo = uint64_t(kAxisMask), hi = 0;
      for (const Entry& e : m_entries) {
        lo = std::min(lo, axis(e));
        hi = std::max(hi, axis(e));
      }
      for (int shift = 0; ((hi - lo) >> shift) != 0; shift += kBits) {
        const auto digit = [&](const Entry& e) { return size_t(((axis(e) - lo) >> shift) & ((1u << kBits) - 1)); };
        std::fill(count.begin(), count.end(), 0);
        for (const Entry& e : m_entries) ++count[digit(e)];
        uint32_t sum = 0;
        for (uint32_t& c : count) sum += std::exchange(c, sum);
        for (const Entry& e : m_entries) other[count[digit(e)]++] = e;
        m_entries.swap(other);
      }
    }
    const auto byPosition = [](const Entry& a, const Entry& b) {
      if (a.x != b.x) return a.x < b.x;
      if (a.y != b.y) return a.y < b.y;
      return a.z < b.z;
    };
    for (size_t first = 0; first < m_entries.size();) {
      size_t last = first + 1;
      while (last < m_entries.size() && m_entries[last].cell == m_entries[first].cell) ++last;
      if (last - first > 16) {
        std::stable_sort(m_entries.begin() + first, m_entries.begin() + last, byPosition);
      } else {
        for (size_t k = first + 1; k < last; ++k)
          for (size_t j = k; j > first && byPosition(m_entries[j], m_entries[j - 1]); --j)
            std::swap(m_entries[j], m_entries[j - 1]);
      }
      first = last;
    }
  }

  static bool SamePosition(const Entry& a, const Entry& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  static uint64_t Pack(int64_t x, int64_t y, int64_t z) { return uint64_t(x) << 42 | uint64_t(y) << 21 | uint64_t(z); }

  // Clamped into 21 bits: coordinates beyond the range share the border cells, which only adds
  // candidates.
  int64_t Axis(float v) const {
    // Floored after clamping to whole bounds beyond the range, which commute, so that the
    // conversion's truncation needs only the step down below zero.
    constexpr double kBound = double(kAxisMask + 1);
    const double c = std::min(std::max(double(v) * m_inverse, -kBound), kBound);
    int64_t cell = int64_t(c);
    if (double(cell) > c) --cell;
    return std::min(std::max<int64_t>(cell + kAxisMask / 2 + 1, 0), kAxisMask);
  }
  double m_inverse;
  double m_reach2;
  std::vector<Entry> m_entries;
  std::vector<Cell> m_cells;
};

// A pair bonds only within the sum of its radii plus the tolerance, and never beyond the
// radius-free limit; the margin keeps rounding from moving a pair two cells apart.
double PairReach(double ra, double rb) { return std::min(std::sqrt(kMaxPairDist2), ra + rb + kTolerance) + 1e-3; }

// Radii up to this (hydrogen and the first-row elements) size the grid's cells where atoms of
// larger radius (sulfur, phosphorus, metals) are few: those look for their pairs over more
// cells instead of widening every cell.
constexpr float kCellRadius = 0.7f;
constexpr size_t kFewLarge = 20;  // at most one record in this many

float CellRadius(const std::vector<WorkRecord>& recs, float largest) {
  float small = 0;
  size_t large = 0;
  for (const WorkRecord& r : recs) {
    if (r.radius <= kCellRadius) small = std::max(small, r.radius);
    else ++large;
  }
  return small > 0 && large * kFewLarge <= recs.size() ? small : largest;
}

// A pair in reach: its later record, the slot of the earlier one's key around the later's.
struct PairCandidate {
  int32_t later, slot, earlier;
  bool operator<(const PairCandidate& o) const {
    if (later != o.later) return later < o.later;
    if (slot != o.slot) return slot < o.slot;
    return earlier > o.earlier;
  }
};

// Into the keyed order: counted out by later record, then each record's candidates sorted,
// by insertion when few (as nearly always).
void SortKeyed(std::vector<PairCandidate>& found, size_t records) {
  std::vector<uint32_t> start(records + 1, 0);
  for (const PairCandidate& c : found) ++start[size_t(c.later) + 1];
  for (size_t i = 0; i < records; ++i) start[i + 1] += start[i];
  std::vector<PairCandidate> sorted(found.size());
  {
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    for (const PairCandidate& c : found) sorted[next[size_t(c.later)]++] = c;
  }
  for (size_t i = 0; i < records; ++i) {
    const uint32_t first = start[i], last = start[i + 1];
    if (last - first > 16) {
      std::sort(sorted.begin() + first, sorted.begin() + last);
      continue;
    }
    for (uint32_t k = first + 1; k < last; ++k)
      for (uint32_t j = k; j > first && sorted[j] < sorted[j - 1]; --j) std::swap(sorted[j], sorted[j - 1]);
  }
  found.swap(sorted);
}

// The pairs in reach are found on the grid, then tried in the keyed order.
void SpatialHash(KxMolBase& mol, std::vector<WorkRecord>& recs, bool altLocAware) {
  float largest = 0;
  for (const WorkRecord& r : recs) largest = std::max(largest, r.radius);
  const float cellRadius = CellRadius(recs, largest);
  const auto large = [cellRadius](const WorkRecord& r) { return r.radius > cellRadius; };
  const PairGrid grid(recs, PairReach(cellRadius, cellRadius));
  // About one bond per atom.
  std::vector<PairCandidate> found;
  found.reserve(recs.size() + recs.size() / 4);
  const auto keyed = [&](int32_t a, const OrderCell& ca, int32_t b, const OrderCell& cb) {
    const int slot = a > b ? Slot(ca, cb) : Slot(cb, ca);
    if (slot >= 0) found.push_back({std::max(a, b), slot, std::min(a, b)});
  };
  const auto candidate = [&](int32_t a, int32_t b) {
    const WorkRecord &A = recs[size_t(a)], &B = recs[size_t(b)];
    if (InReach(A, B.x, B.y, B.z, B.radius)) keyed(a, OrderCellOf(A), b, OrderCellOf(B));
  };
  // Each pair once: two small atoms from neighbouring cells, tested on the grid's own copies
  // of their positions and radii (so that the records are read only for a bond), and a large
  // atom with a small one or with a large one of an earlier record from the cells its reach
  // spans.
  grid.ForEachPair([&](const PairGrid::Entry& a, const PairGrid::Entry& b) {
    if (a.radius <= cellRadius && b.radius <= cellRadius && InReach(a, b.x, b.y, b.z, b.radius))
      keyed(a.rec, OrderCellAt(a.x, a.y, a.z), b.rec, OrderCellAt(b.x, b.y, b.z));
  });
  for (size_t i = 0; i < recs.size(); ++i) {
    if (!large(recs[i])) continue;
    grid.ForEachWithin(recs, int32_t(i), PairReach(recs[i].radius, largest), [&](int32_t a, int32_t b) {
      if (!large(recs[size_t(b)]) || b < a) candidate(a, b);
    });
  }
  SortKeyed(found, recs.size());
  for (const PairCandidate& c : found) TryPair(mol, recs[size_t(c.later)], recs[size_t(c.earlier)], altLocAware);
}

// Whether two residues agree in every field the residue tests read.
bool SameResidueFields(const KxResidue& a, const KxResidue& b) {
  return a.GetResidueNumber() == b.GetResidueNumber() && a.GetModelNumber() == b.GetModelNumber() &&
         a.GetFragmentNumber() == b.GetFragmentNumber() && a.GetInsertCode() == b.GetInsertCode() &&
         a.GetName() == b.GetName() && a.GetChainID() == b.GetChainID() && a.GetEntityID() == b.GetEntityID();
}

// The atoms with a radius and a finite position, in atom order; their residue records are read
// with the atoms' entries fetched ahead. Atoms of one residue follow one another, so a record
// joins the group of the one before when their residues agree.
std::vector<WorkRecord> WorkRecords(KxMolBase& mol) {
  std::vector<KxAtomBase*> atoms;
  atoms.reserve(mol.NumAtoms());
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) atoms.push_back(*it);
  std::vector<WorkRecord> recs;
  recs.reserve(atoms.size());
  const KxResidue* groupResidue = nullptr;
  uint32_t group = kNoGroup;
  bool groupIsolated = false;
  KxSystem::KxForEachPrefetched(atoms, [&](KxAtomBase* atom) {
    const double radius = KxGetCovalentRadius(atom->GetAtomicNum());
    if (radius <= 0) return;
    float xyz[3] = {0, 0, 0};
    mol.GetAtomCoords(atom, xyz);
    // An atom without a finite position has no distance to anything.
    if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) return;
    const KxResidue* residue = StoredResidue(*atom);
    if (!residue) {
      groupResidue = nullptr;
    } else if (!groupResidue || !SameResidueFields(*groupResidue, *residue)) {
      groupResidue = residue;
      group = uint32_t(recs.size());
      groupIsolated = IsIsolatedResidue(*residue);
    }
    const bool hadBonds = atom->GetDegree() != 0;
    recs.push_back({atom, xyz[0], xyz[1], xyz[2], float(radius), residue, residue ? group : kNoGroup,
                    int32_t(TruncatedCell(xyz[0])), int32_t(TruncatedCell(xyz[1])), int32_t(TruncatedCell(xyz[2])),
                    residue ? residue->GetModelNumber() : 0, residue ? residue->GetFragmentNumber() : 0,
                    residue ? residue->GetResidueNumber() : 0, residue ? residue->GetAlternateLocation() : ' ',
                    residue && groupIsolated, hadBonds && HasSpecBondHydrogen(*atom), hadBonds});
  });
  return recs;
}

}  // namespace

void KxDetermineConnectivity(KxMolBase& mol, bool altLocAware) {
  KxDetermineConnectivity(mol, altLocAware, KxConnectivityStrategy::ByAtomCount);
}

void KxDetermineConnectivity(KxMolBase& mol, bool altLocAware, KxConnectivityStrategy strategy) {
  if (mol.NumAtoms() == 0) return;
  if (mol.GetDimension() != 3) {
    KxSystem::KxWarning("%s requires 3D coordinates!", "KxDetermineConnectivity()");
    return;
  }
  std::vector<WorkRecord> recs = WorkRecords(mol);
  const size_t n = recs.size();
  if (strategy == KxConnectivityStrategy::ByAtomCount)
    strategy = n <= 12 ? KxConnectivityStrategy::AllPairs
                       : (n <= 100 ? KxConnectivityStrategy::ZSweep : KxConnectivityStrategy::SpatialHash);
  if (n >= 2) {
    switch (strategy) {
      case KxConnectivityStrategy::AllPairs: AllPairs(mol, recs, altLocAware); break;
      case KxConnectivityStrategy::ZSweep: ZSweep(mol, recs, altLocAware); break;
      default: SpatialHash(mol, recs, altLocAware); break;
    }
  }
  KxBreakOverValentResidueBonds(mol);
  KxPruneHydrogenHalogenBonds(mol);
  KxFixIronSulfurBonds(mol);
}

}  // namespace KxChem

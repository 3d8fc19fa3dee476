/*
 * Bins finite points into cubic cells and marks those strictly within a fixed radius of a query.
 * Construction passes over the cloud three times: for the bounds, for the count per cell, and to
 * place coordinates and atom indices in cell order. A query turns its reach into a cell range per
 * axis and tests the points stored there. MarkNew also keeps, in the caller's Run, the points
 * still unmarked in the cells visited so far.
 */
#include "select/neighbour_grid.h"

#include <algorithm>
#include <cmath>

#include "select/spatial_index.h"
#include "system/bit_vector.h"

namespace KxSel {
namespace {

bool Finite(const float* p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// floor(value) clamped to [0, dims - 1]; value may lie anywhere, infinities included.
int64_t ClampedCell(double value, int64_t dims) {
  const double v = std::floor(value);
  // Written as a negated comparison so that NaN also gives 0. Both bounds are settled before the
  // cast, because converting an out-of-range double to an integer is undefined.
  if (!(v > 0.0)) return 0;
  if (v >= static_cast<double>(dims - 1)) return dims - 1;
  return static_cast<int64_t>(v);
}

}  // namespace

NeighbourGrid::NeighbourGrid(const MoleculePointCloud& cloud, float radius)
    : m_radius2(radius * radius) {
  // A squared radius of zero (or NaN) holds nothing; the grid stays empty.
  if (!(m_radius2 > 0.0f)) return;
  // Float sums of squares stray from the exact value by a few units in the last place, and by
  // a few of the smallest subnormals near zero: the reach covers both with room to spare.
  m_reach = std::sqrt(static_cast<double>(m_radius2) * 1.0001 + 1e-43) * 1.0001;

  // Counts all points, the non-finite ones included, because cellOf is indexed by visiting
  // position.
  const size_t n = cloud.NumPoints();
  double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
  size_t kept = 0;
  cloud.ForEachPoint([&](const float* p, uint32_t) {
    if (!Finite(p)) return;
    for (int a = 0; a < 3; ++a) {
      if (kept == 0 || p[a] < low[a]) low[a] = p[a];
      if (kept == 0 || p[a] > high[a]) high[a] = p[a];
    }
    ++kept;
  });
  if (kept == 0) return;

  // Caps the grid's memory for sparse, widely spread points: 100 kept points allow at most 208
  // cells.
  const double cellLimit = 2.0 * static_cast<double>(kept) + 8.0;
  m_cell = m_reach;
  double extent[3];
  for (int a = 0; a < 3; ++a) extent[a] = high[a] - low[a];
  // Doubling the width must end, since at the latest one cell spans the whole extent on all three
  // axes. An infinite reach gives a single cell at once.
  for (;;) {
    double cells = 1.0;
    for (int a = 0; a < 3; ++a) cells *= std::floor(extent[a] / m_cell) + 1.0;
    if (cells <= cellLimit) break;
    m_cell *= 2.0;
  }
  for (int a = 0; a < 3; ++a) {
    m_origin[a] = low[a];
    m_dims[a] = static_cast<int64_t>(std::floor(extent[a] / m_cell)) + 1;
  }

  const size_t numCells = static_cast<size_t>(m_dims[0] * m_dims[1] * m_dims[2]);
  std::vector<uint32_t> cellOf(n, 0);
  // One entry more than there are cells, so that the end of the last cell can be read as
  // m_start[cell + 1].
  m_start.assign(numCells + 1, 0);
  size_t i = 0;
  cloud.ForEachPoint([&](const float* p, uint32_t) {
    const size_t at = i++;
    if (!Finite(p)) return;
    int64_t c[3];
    for (int a = 0; a < 3; ++a) c[a] = ClampedCell((p[a] - m_origin[a]) / m_cell, m_dims[a]);
    cellOf[at] = static_cast<uint32_t>((c[2] * m_dims[1] + c[1]) * m_dims[0] + c[0]);
    // Counts go one place to the right so that the running sum below turns them into starts. Cells
    // holding 2, 0 and 3 points give 0, 2, 0, 3 here and 0, 2, 2, 5 after summing.
    ++m_start[cellOf[at] + 1];
  });
  for (size_t c = 0; c < numCells; ++c) m_start[c + 1] += m_start[c];
  // A separate write position per cell; advancing m_start itself would destroy the cell starts.
  std::vector<uint32_t> fill(m_start.begin(), m_start.end() - 1);
  m_xyz.resize(3 * kept);
  m_atoms.resize(kept);
  i = 0;
  // Relies on the cloud visiting its points in the same order as in the pass before, because
  // cellOf is looked up by position.
  cloud.ForEachPoint([&](const float* p, uint32_t atomIndex) {
    const size_t at = i++;
    if (!Finite(p)) return;
    const uint32_t slot = fill[cellOf[at]]++;
    std::copy(p, p + 3, &m_xyz[3 * static_cast<size_t>(slot)]);
    m_atoms[slot] = atomIndex;
  });
}

inline bool NeighbourGrid::Span(int axis, double value, int64_t& first, int64_t& last) const {
  if (m_dims[axis] == 1) {  // also where the reach is infinite
    first = last = 0;
    return true;
  }
  // Rounding is monotonic, so every point within the reach along this axis falls in the range.
  const double from = (value - m_reach - m_origin[axis]) / m_cell;
  const double to = (value + m_reach - m_origin[axis]) / m_cell;
  // The query's reach ends before the grid or begins beyond it. This must be tested before
  // clamping, which would otherwise pull the range onto a border cell.
  if (to < 0.0 || from >= static_cast<double>(m_dims[axis])) return false;
  first = ClampedCell(from, m_dims[axis]);
  last = ClampedCell(to, m_dims[axis]);
  return true;
}

template <class Visit>
void NeighbourGrid::ForCells(const float* xyz, Visit visit) const {
  // An empty grid may have no cell starts at all, so it must return before any cell is visited.
  if (m_atoms.empty() || !Finite(xyz)) return;
  int64_t first[3], last[3];
  for (int a = 0; a < 3; ++a)
    if (!Span(a, xyz[a], first[a], last[a])) return;
  for (int64_t z = first[2]; z <= last[2]; ++z)
    for (int64_t y = first[1]; y <= last[1]; ++y)
      for (int64_t x = first[0]; x <= last[0]; ++x)
        visit(static_cast<size_t>((z * m_dims[1] + y) * m_dims[0] + x));
}

// The sum in the order and precision of the k-d tree's metric.
inline bool NeighbourGrid::Within(const float* xyz, const float* p) const {
  float dist = 0.0f;
  for (int a = 0; a < 3; ++a) {
    const float diff = xyz[a] - p[a];
    dist += diff * diff;
  }
  return dist < m_radius2;
}

void NeighbourGrid::Mark(const float* xyz, unsigned limit, KxSystem::KxBitVector& bits) const {
  ForCells(xyz, [&](size_t cell) {
    for (uint32_t k = m_start[cell]; k < m_start[cell + 1]; ++k)
      if (Within(xyz, &m_xyz[3 * static_cast<size_t>(k)]) && m_atoms[k] < limit)
        bits.SetBitOn(m_atoms[k]);
  });
}

// One Run must stay with one grid, one bit vector and one limit: a marked point is dropped from
// the run's lists, so a second bit vector would never receive it.
void NeighbourGrid::MarkNew(const float* xyz, unsigned limit, KxSystem::KxBitVector& bits,
                            Run& run) const {
  const size_t numCells = m_start.empty() ? 0 : m_start.size() - 1;
  ForCells(xyz, [&](size_t cell) {
    Run::Open* state = nullptr;
    if (!run.dense.empty()) {
      state = &run.dense[cell];
    } else {
      // Inserts an entry in the unvisited state if the cell is new to this run.
      state = &run.sparse[static_cast<uint32_t>(cell)];
    }
    if (state->offset == Run::kUnvisited) {
      // The first visit tests the whole cell and keeps the points it left unmarked.
      const uint32_t offset = static_cast<uint32_t>(run.open.size());
      for (uint32_t k = m_start[cell]; k < m_start[cell + 1]; ++k) {
        // Points at or above the limit are kept as open too, so they are tested again on later
        // visits but never marked.
        if (Within(xyz, &m_xyz[3 * static_cast<size_t>(k)]) && m_atoms[k] < limit)
          bits.SetBitOn(m_atoms[k]);
        else
          run.open.push_back(k);
      }
      // The state must be filled in before the switch to the dense table below, which copies the
      // entries and then clears the map this pointer leads into.
      state->offset = offset;
      state->count = static_cast<uint32_t>(run.open.size()) - offset;
      // With 16000 cells the switch comes when more than 1064 have been reached.
      if (run.dense.empty() && run.sparse.size() > numCells / 16 + 64) {
        run.dense.assign(numCells, Run::Open{});
        for (const auto& entry : run.sparse) run.dense[entry.first] = entry.second;
        run.sparse.clear();
      }
      return;
    }
    uint32_t* open = run.open.data() + state->offset;
    uint32_t& count = state->count;
    for (uint32_t j = 0; j < count;) {
      const uint32_t k = open[j];
      if (Within(xyz, &m_xyz[3 * static_cast<size_t>(k)]) && m_atoms[k] < limit) {
        bits.SetBitOn(m_atoms[k]);
        // The last open point takes the place of the marked one and j stays put, so that the moved
        // point is tested next. The order within the list is not kept.
        open[j] = open[--count];
      } else {
        ++j;
      }
    }
  });
}

}  // namespace KxSel

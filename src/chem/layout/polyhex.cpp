/*
 * Keeps a set of hexagon cells and derives its outline, convex and concave corners, and starting
 * shapes from them. The cells live twice, in a list that fixes the order of walks and results and
 * in a set for lookup, so additions and removals must change both. Dropped corners are kept apart
 * from the cells: the outline walk still passes them but does not list them. Dropping a corner
 * therefore needs the finished cells, and the builders do it last.
 */
#include "chem/layout/polyhex.h"

#include <algorithm>
#include <climits>

namespace KxChem {

namespace {

int CornerIndex(const KxHexCell& cell, const KxHexVertex& v) {
  const auto corners = cell.Corners();
  for (int i = 0; i < 6; ++i)
    if (corners[i] == v) return i;
  return -1;
}

// A sixth of a turn about cell (0, 0): (1, 0) goes to (1, -1), then (0, -1), and is back after six
// turns.
KxHexCell Rotate60(const KxHexCell& c) { return {c.q + c.r, -c.q}; }

}  // namespace

void KxPolyhex::AddCell(const KxHexCell& cell) {
  if (m_set.insert(cell).second) m_cells.push_back(cell);
}

// The early return also keeps `find` from yielding `end()`, which `erase` must not get. Dropped
// corners stay as they were, so the caller has to clear or choose them again.
void KxPolyhex::RemoveCell(const KxHexCell& cell) {
  if (m_set.erase(cell) == 0) return;
  m_cells.erase(std::find(m_cells.begin(), m_cells.end(), cell));
}

void KxPolyhex::Clear() {
  m_cells.clear();
  m_set.clear();
  m_dropped.clear();
}

std::vector<KxHexCell> KxPolyhex::CellsAt(const KxHexVertex& v) const {
  std::vector<KxHexCell> out;
  for (const KxHexCell& c : v.Cells())
    if (Contains(c)) out.push_back(c);
  return out;
}

std::vector<KxHexCell> KxPolyhex::FreeCellsAt(const KxHexVertex& v) const {
  std::vector<KxHexCell> out;
  for (const KxHexCell& c : v.Cells())
    if (!Contains(c)) out.push_back(c);
  return out;
}

int KxPolyhex::CellCountAt(const KxHexVertex& v) const {
  int n = 0;
  for (const KxHexCell& c : v.Cells()) n += Contains(c) ? 1 : 0;
  return n;
}

int KxPolyhex::OccupiedNeighbours(const KxHexCell& cell) const {
  int n = 0;
  for (int i = 0; i < 6; ++i) n += Contains(cell.Neighbour(i)) ? 1 : 0;
  return n;
}

std::vector<KxHexCell> KxPolyhex::FreeNeighbours() const {
  std::vector<KxHexCell> out;
  std::set<KxHexCell> seen;
  for (const KxHexCell& c : m_cells)
    for (int i = 0; i < 6; ++i) {
      const KxHexCell n = c.Neighbour(i);
      if (!Contains(n) && seen.insert(n).second) out.push_back(n);
    }
  return out;
}

std::vector<KxHexVertex> KxPolyhex::Perimeter() const {
  std::vector<KxHexVertex> outline;
  const KxHexCell* first = nullptr;
  for (const KxHexCell& c : m_cells)
    if (CellCountAt(c.Corners()[0]) == 1) {
      first = &c;
      break;
    }
  if (!first) return outline;
  const KxHexVertex start = first->Corners()[0];
  std::set<KxHexVertex> dropped(m_dropped.begin(), m_dropped.end());
  if (!dropped.count(start)) outline.push_back(start);
  KxHexCell cell = *first;
  int corner = 0;
  // Each step lists at most one corner, and h joined cells have at most 4h + 2 outline corners, so
  // the cap leaves room for a closed walk.
  const size_t cap = (3 * m_cells.size() + 3) * 2;
  for (size_t step = 0; step < cap; ++step) {
    corner = (corner + 1) % 6;
    const KxHexVertex v = cell.Corners()[corner];
    // Tested before the dropped check, so a dropped start still ends the walk.
    if (v == start) return outline;
    if (!dropped.count(v)) outline.push_back(v);
    // Side `corner` borders neighbour corner + 1; while that one is in the shape the outline
    // turns onto it. At most two turns happen at one corner.
    for (int turn = 0; turn < 3 && Contains(cell.Neighbour((corner + 1) % 6)); ++turn) {
      cell = cell.Neighbour((corner + 1) % 6);
      // The same corner has another index in the neighbour's own numbering, and the next side is
      // counted from there.
      corner = CornerIndex(cell, v);
    }
  }
  return {};
}

// The outline already lacks earlier dropped corners, so a repeated call picks a further one. For
// two cells no convex corner has concave corners on both sides, so the second pass drops a concave
// one and 10 corners become 9.
void KxPolyhex::DropOddVertex() {
  const std::vector<KxHexVertex> outline = Perimeter();
  const std::vector<int> codes = KxPolyhexVertexCodes(*this, outline);
  const size_t n = outline.size();
  if (n < 3) return;
  for (int centre : {1, 2}) {
    const int side = 3 - centre;
    for (size_t i = 0; i < n; ++i)
      if (codes[i] == centre && codes[(i + n - 1) % n] == side && codes[(i + 1) % n] == side) {
        m_dropped.push_back(outline[i]);
        return;
      }
  }
}

// Such a cell has three sides on the outline and three inside; removal swaps them, three for
// three. Indices wrap, so neighbours 5, 0, 1 match at i = 1.
bool KxPolyhex::IsRemovableCell(const KxHexCell& cell) const {
  if (!Contains(cell) || OccupiedNeighbours(cell) != 3) return false;
  for (int i = 0; i < 6; ++i)
    if (Contains(cell.Neighbour(i)) && Contains(cell.Neighbour((i + 5) % 6)) && Contains(cell.Neighbour((i + 4) % 6)))
      return true;
  return false;
}

// Each rotation is shifted so that its smallest q and r meet this shape's. With equal sizes and no
// duplicate cells, finding each shifted cell here is enough for equality. Dropped corners are not
// compared.
bool KxPolyhex::IsCongruent(const KxPolyhex& other) const {
  if (Size() != other.Size()) return false;
  if (m_cells.empty()) return true;
  int minQ = INT_MAX, minR = INT_MAX;
  for (const KxHexCell& c : m_cells) minQ = std::min(minQ, c.q), minR = std::min(minR, c.r);
  std::vector<KxHexCell> cells = other.m_cells;
  for (int rotation = 0; rotation < 6; ++rotation) {
    if (rotation > 0)
      for (KxHexCell& c : cells) c = Rotate60(c);
    int oq = INT_MAX, orr = INT_MAX;
    for (const KxHexCell& c : cells) oq = std::min(oq, c.q), orr = std::min(orr, c.r);
    bool all = true;
    for (const KxHexCell& c : cells)
      if (!Contains({c.q - oq + minQ, c.r - orr + minR})) {
        all = false;
        break;
      }
    if (all) return true;
  }
  return false;
}

void KxPolyhex::BuildRowPattern(int w, int n, bool dropOdd, RowKind kind) {
  Clear();
  for (int r = 0; r < n; ++r) {
    // Starting at -r / 2 cancels the sideways slant of the q axis, so rows stack upright. With w =
    // 3, row 1 covers q = -1..2 for Rows, 0..2 for Strip and 0..1 for Narrow.
    const int m = r / 2;
    int from = -m, count = w;
    if (r % 2 == 1) {
      if (kind == RowKind::Rows) from = -m - 1, count = w + 1;
      if (kind == RowKind::Narrow) count = w - 1;
    }
    for (int i = 0; i < count; ++i) AddCell({from + i, r});
  }
  if (dropOdd) DropOddVertex();
}

void KxPolyhex::BuildRows(int w, int n, bool dropOdd) { BuildRowPattern(w, n, dropOdd, RowKind::Rows); }
void KxPolyhex::BuildStrip(int w, int n, bool dropOdd) { BuildRowPattern(w, n, dropOdd, RowKind::Strip); }
void KxPolyhex::BuildNarrowRows(int w, int n, bool dropOdd) { BuildRowPattern(w, n, dropOdd, RowKind::Narrow); }

void KxPolyhex::BuildParallelogram(int w, int n, bool dropOdd) {
  Clear();
  for (int r = 0; r < n; ++r)
    for (int q = 0; q < w; ++q) AddCell({q, r});
  if (dropOdd) DropOddVertex();
}

void KxPolyhex::BuildCompact(int n) {
  Clear();
  AddCell({0, 0});
  AddCell({1, 0});
  // k is the outline length, 10 for two cells. A cell with two neighbours hides two sides and adds
  // four, hence k += 2; the notch fills leave k alone. For n = 12 one cell is added.
  int k = 10;
  while (k < n) {
    const std::vector<KxHexCell> free = FreeNeighbours();
    const KxHexCell* best = nullptr;
    for (const KxHexCell& c : free)
      if (OccupiedNeighbours(c) == 2 && (!best || c.Distance() < best->Distance())) best = &c;
    if (!best) break;
    const KxHexCell chosen = *best;
    AddCell(chosen);
    for (const KxHexCell& c : free)
      if (c != chosen && !Contains(c) && OccupiedNeighbours(c) == 3) AddCell(c);
    k += 2;
  }
  if (k - n == 1) DropOddVertex();
}

// A corner shares two of its three coordinates with a lone cell, and both move by -s: with s = 1,
// (1, 0, 0) on cell (0, 0) gives (1, -1, -1). For two cells, the shared edge and the line between
// centres have one midpoint, so subtracting v from the sum of the centres gives the other end.
KxHexVertex KxPolyhexOppositeVertex(const KxPolyhex& shape, const KxHexVertex& v) {
  const std::vector<KxHexCell> cells = shape.CellsAt(v);
  const int s = v.S();
  if (cells.size() == 1) {
    const KxHexCell& c = cells[0];
    KxHexVertex out = v;
    if (out.x == c.q) out.x -= s;
    if (out.y == c.r) out.y -= s;
    if (out.z == -c.q - c.r) out.z -= s;
    return out;
  }
  if (cells.size() == 2) {
    const KxHexCell &a = cells[0], &b = cells[1];
    return {a.q + b.q - v.x, a.r + b.r - v.y, -(a.q + a.r + b.q + b.r) - v.z};
  }
  return v;
}

std::vector<int> KxPolyhexVertexCodes(const KxPolyhex& shape, const std::vector<KxHexVertex>& outline) {
  std::vector<int> codes;
  codes.reserve(outline.size());
  for (const KxHexVertex& v : outline) codes.push_back(shape.CellCountAt(v));
  return codes;
}

}  // namespace KxChem

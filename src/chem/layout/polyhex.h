// A cluster of lattice hexagons whose outline a macrocycle is drawn on: its cells, the walk
// around its outline, and the shapes the macrocycle search starts from.
#pragma once

#include <set>
#include <vector>

#include "chem/layout/hex_lattice.h"

namespace KxChem {

class KxPolyhex {
 public:
  // The cells in the order they were added.
  const std::vector<KxHexCell>& Cells() const { return m_cells; }
  // Outline corners left out, one for an odd ring size.
  const std::vector<KxHexVertex>& Dropped() const { return m_dropped; }
  size_t Size() const { return m_cells.size(); }

  bool Contains(const KxHexCell& cell) const { return m_set.count(cell) != 0; }
  // Adds a cell not yet in the shape (a cell already there is ignored).
  void AddCell(const KxHexCell& cell);
  void RemoveCell(const KxHexCell& cell);
  void Clear();
  void ClearDropped() { m_dropped.clear(); }

  // The cells at the corner that are (are not) in the shape, in the corner's cell order.
  std::vector<KxHexCell> CellsAt(const KxHexVertex& v) const;
  std::vector<KxHexCell> FreeCellsAt(const KxHexVertex& v) const;
  int CellCountAt(const KxHexVertex& v) const;
  // How many of the cell's six neighbours are in the shape.
  int OccupiedNeighbours(const KxHexCell& cell) const;
  // The cells next to the shape and not in it: each cell's neighbours in neighbour order, in
  // cell order, each free cell once.
  std::vector<KxHexCell> FreeNeighbours() const;

  // The outline walked clockwise (y up) with the shape on the right, from corner (q+1, r, -q-r)
  // of the first cell at which that corner touches no other cell; dropped corners are not
  // listed. Empty when there is no such start, or when the walk does not close within
  // (3·cells + 3)·2 steps.
  std::vector<KxHexVertex> Perimeter() const;

  // Leaves out one outline corner: the first convex corner between two concave ones, failing
  // that the first concave corner between two convex ones; nothing when there is neither.
  void DropOddVertex();

  // In the shape, with exactly three neighbours in the shape, consecutive in neighbour order:
  // taking it out keeps the outline length.
  bool IsRemovableCell(const KxHexCell& cell) const;

  // The same cells after a rotation by a multiple of 60 degrees and a move; mirror images are
  // not congruent.
  bool IsCongruent(const KxPolyhex& other) const;

  // The builders empty the shape and add rows of cells; with dropOdd one corner is then dropped.
  void BuildRows(int w, int n, bool dropOdd);
  void BuildStrip(int w, int n, bool dropOdd);
  void BuildNarrowRows(int w, int n, bool dropOdd);
  void BuildParallelogram(int w, int n, bool dropOdd);
  // Grows from two cells by the free cell with two occupied neighbours nearest the origin, filling
  // the cells that then close a three-neighbour notch, until the outline has n corners (n + 1 with
  // one dropped for odd n) or cannot grow.
  void BuildCompact(int n);

 private:
  enum class RowKind { Rows, Strip, Narrow };
  void BuildRowPattern(int w, int n, bool dropOdd, RowKind kind);

  std::vector<KxHexCell> m_cells;
  std::set<KxHexCell> m_set;
  std::vector<KxHexVertex> m_dropped;
};

// The lattice point across outline corner v, away from the shape at a convex corner and into it
// at a concave one: for one cell of the shape at v the far end of v's third edge, for two cells
// the other end of the edge they share, v itself otherwise.
KxHexVertex KxPolyhexOppositeVertex(const KxPolyhex& shape, const KxHexVertex& v);

// The number of shape cells at each outline corner (1 convex, 2 concave), in outline order.
std::vector<int> KxPolyhexVertexCodes(const KxPolyhex& shape, const std::vector<KxHexVertex>& outline);

}  // namespace KxChem

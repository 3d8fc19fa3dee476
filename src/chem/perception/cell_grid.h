// KxCellGrid: indexed points binned in cubic cells, for finding every point that may lie within
// one cell width of a query point.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace KxChem {

class KxCellGrid {
 public:
  explicit KxCellGrid(double cellWidth) : m_inverse(1.0 / cellWidth) {}

  // Points with a coordinate that is not finite have no cell: callers decide what they mean.
  void Add(double x, double y, double z, unsigned index);
  // Call once after the last Add and before any Near.
  void Finish();

  // Appends to `out` the index of every point in the 27 cells around (x, y, z), then sorts all
  // of `out` ascending. Every point closer than one cell width is among them.
  void Near(double x, double y, double z, std::vector<unsigned>& out) const;
  // The same points, appended in no particular order.
  void NearUnordered(double x, double y, double z, std::vector<unsigned>& out) const;

 private:
  using Cell = std::array<int64_t, 3>;
  struct Entry {
    Cell cell;
    unsigned index;
    bool operator<(const Entry& o) const { return cell < o.cell || (cell == o.cell && index < o.index); }
  };

  Cell CellOf(double x, double y, double z) const;

  double m_inverse;
  std::vector<Entry> m_entries;
};

}  // namespace KxChem

// KxCifCellGrid: items binned over the unit cell by their fractional coordinates wrapped into
// it, for finding every item that may lie within a given distance of a point across the cell's
// faces.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "chem/cif/cif_atom_site.h"

namespace KxChem {

// Cells are no narrower along each axis than the distance spans there, so a point whose
// minimum-image difference to another (KxMinimumImageFracDelta) is shorter than the distance
// lies in one of the 27 cells around the other's cell, wrapped across the faces; so does a point
// whose direct difference is that short. Beyond kCoordBound (fractional, or Angstrom for
// Cartesian points) coordinates lose the precision the cells rely on: such points have no cell.
class KxCifCellGrid {
 public:
  static constexpr double kCoordBound = 1e6;

  // False, and the grid unusable, when M (nine values, row by row) is not upper triangular with
  // a positive diagonal, or the distance gives no finite cell width. Cells are wider than the
  // distance needs where that keeps their count near the number of items to bin: more cells
  // than items cost more to visit than the pairs they save.
  bool Init(const std::vector<double>& m, double distance, size_t items);

  // M^-1 p.
  KxVec3 ToFrac(const KxVec3& cartesian) const;
  // False for a point with a coordinate that is not finite or lies beyond kCoordBound.
  bool CellOf(const KxVec3& frac, uint32_t& cell) const;

  // Bins the items, given as (cell, item); an item binned twice in a cell is kept once.
  void Fill(std::vector<std::pair<uint32_t, uint32_t>>& placed);

  // Calls visit(item) for every item binned in the cells around cell, each cell once.
  template <class Visit>
  void ForNear(uint32_t cell, const Visit& visit) const {
    const int at[3] = {static_cast<int>(cell / (m_cells[1] * m_cells[2])),
                       static_cast<int>(cell / m_cells[2] % m_cells[1]), static_cast<int>(cell % m_cells[2])};
    int from[3], to[3];
    for (int i = 0; i < 3; ++i) {
      // Fewer than three cells along an axis: all of them, each once.
      from[i] = m_cells[i] < 3 ? 0 : at[i] - 1;
      to[i] = m_cells[i] < 3 ? m_cells[i] - 1 : at[i] + 1;
    }
    for (int x = from[0]; x <= to[0]; ++x)
      for (int y = from[1]; y <= to[1]; ++y)
        for (int z = from[2]; z <= to[2]; ++z) {
          const uint32_t c = Index(Wrap(x, 0), Wrap(y, 1), Wrap(z, 2));
          for (uint32_t k = m_start[c]; k < m_start[c + 1]; ++k) visit(m_items[k]);
        }
  }

 private:
  int Wrap(int c, int axis) const { return (c + m_cells[axis]) % m_cells[axis]; }
  uint32_t Index(int x, int y, int z) const { return static_cast<uint32_t>((x * m_cells[1] + y) * m_cells[2] + z); }

  std::array<double, 9> m_inverse{};
  int m_cells[3] = {1, 1, 1};
  std::vector<uint32_t> m_start{0, 0}, m_items;
};

// The sites of a crystal entry in a KxCifCellGrid, for the checks that compare every pair of
// sites within a distance: Near lists every site that may lie within it of site i.
class KxCifSiteGrid {
 public:
  // Fewer sites are compared pair by pair: the grid would cost more than it saves.
  static constexpr size_t kMinSites = 96;

  // False when the grid cannot be used (see KxCifCellGrid::Init) or there are fewer than
  // kMinSites sites: callers then try all pairs.
  bool Build(const std::vector<KxCifFileAtomSite>& sites, const std::vector<double>& m, double distance);

  // Replaces out with the sites, ascending, that may lie within the distance of site i: those in
  // the cells around it and every site without a cell; all sites when site i has no cell.
  void Near(size_t i, std::vector<size_t>& out) const;

 private:
  KxCifCellGrid m_grid;
  std::vector<uint32_t> m_cellOf;  // by site; UINT32_MAX without a cell
  std::vector<size_t> m_loose;     // the sites without a cell
};

}  // namespace KxChem

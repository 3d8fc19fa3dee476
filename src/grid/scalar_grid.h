// KxScalarGrid: the float grid handed to users, with a grid-type code (grid_type_names.h).
#pragma once

#include <string>

#include "grid/grid.h"

namespace KxSystem {

class KxScalarGrid : public KxGrid<float> {
  KX_CLASS_IDENTITY(KxScalarGrid, KxGrid<float>, "KxSystem::KxScalarGrid")

  // The default geometry, one value 0, grid type 0.
  KxScalarGrid() = default;
  KxScalarGrid(const KxScalarGrid& other) = default;
  // Any float grid, a view of a multi-grid's set included: its geometry, generic data and
  // values, grid type 0.
  explicit KxScalarGrid(const KxFixedGrid<float>& other) : KxGrid<float>(other) {}
  // Geometry as given, unchecked; values copied from the pointer unless it is null.
  KxScalarGrid(unsigned xdim, unsigned ydim, unsigned zdim, float xmid, float ymid, float zmid, float spacing,
               const std::string& title, const float* values)
      : KxGrid<float>(xdim, ydim, zdim, xmid, ymid, zmid, spacing, title, values) {}

  // Generic data, title, geometry (through the setters), values and grid type of rhs.
  KxScalarGrid& operator=(const KxScalarGrid& rhs);
  // The same from any float grid; the grid type becomes 0, also on self-assignment.
  KxScalarGrid& operator=(const KxFixedGrid<float>& rhs);

  // Becomes a default scalar grid by assignment: a geometry that differed is set through the
  // setters, so the has-flags end up true.
  void Clear() override;
  KxScalarGrid* CreateCopy() const override { return new KxScalarGrid(*this); }

  int GetGridType() const { return m_gridType; }
  bool SetGridType(int type) {
    m_gridType = type;
    return true;
  }

 private:
  int m_gridType = 0;
};

}  // namespace KxSystem

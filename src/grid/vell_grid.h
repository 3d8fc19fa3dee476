// KxVellGrid: the implementation of a skew grid: a unit cell, the cell matrix that maps grid
// steps to Cartesian offsets, and float and int value sets on one lattice.
#pragma once

#include <string>
#include <vector>

#include "grid/grid_abstract_base.h"
#include "grid/multi_grid.h"

namespace KxSystem {

class KxScalarGrid;

// Where a block of a crystallographic map goes in a Vell grid (KxVellGrid::PlanMapBlock).
struct KxMapBlock {
  unsigned block[3];       // points per axis the map holds
  unsigned dims[3];        // the grid's counts: one more along each whole-cell axis
  unsigned wholeCellAxes;  // bits 1, 2, 4
  float cell[6];           // a, b, c, alpha, beta, gamma
  unsigned intervals[3];   // per cell edge
  float mid[3];
};

// The lattice is the float multi-grid's: its counts, mid point, spacing and title are this
// grid's, and the int multi-grid is kept on the same counts, mid point and spacing by every
// geometry setter here (the int grid is set first, so a refused value warns twice); a grid read
// from a GRD stream that holds no int set keeps a one-point int grid. Point
// (i, j, k) lies at m + M * (p - m), with p its regular position, m the mid point and M the
// cell matrix; without a cell matrix the grid is regular. The int sets travel with the grid
// but nothing here reads them.
class KxVellGrid : public KxGridAbstractBase {
  // A Vell grid answers as a KxBase, not as a KxGridAbstractBase, to IsA.
  KX_CLASS_IDENTITY(KxVellGrid, KxBase, "KxSystem::KxVellGrid")

  KxVellGrid() = default;
  KxVellGrid(const KxVellGrid& other);
  // The scalar grid's generic data, geometry, title, values (as float set 0) and grid type,
  // zero int values, and an identity cell of the scalar grid's spacing.
  explicit KxVellGrid(const KxScalarGrid& scalar);
  KxVellGrid& operator=(const KxVellGrid& rhs);
  // As the constructor from a scalar grid, in place: the float grid keeps its further sets
  // (zeros when the geometry changed, else their old values).
  bool Assign(const KxScalarGrid& scalar);
  ~KxVellGrid() override = default;

  // Becomes a default Vell grid.
  void Clear() override;
  KxVellGrid* CreateCopy() const override { return new KxVellGrid(*this); }

  std::string GetTitle() const override { return m_floatGrid.GetTitle(); }
  bool SetTitle(const std::string& title) override { return m_floatGrid.SetTitle(title); }
  float GetSpacing() const override { return m_floatGrid.GetSpacing(); }
  bool HasSpacing() const override { return m_floatGrid.HasSpacing(); }
  unsigned GetSize() const override { return m_floatGrid.GetSize(); }
  bool GetDimensions(unsigned& x, unsigned& y, unsigned& z) const override;
  unsigned GetXDim() const override { return m_floatGrid.GetXDim(); }
  unsigned GetYDim() const override { return m_floatGrid.GetYDim(); }
  unsigned GetZDim() const override { return m_floatGrid.GetZDim(); }
  bool GetMid(float& x, float& y, float& z) const override { return m_floatGrid.GetMid(x, y, z); }
  float GetXMid() const override { return m_floatGrid.GetXMid(); }
  float GetYMid() const override { return m_floatGrid.GetYMid(); }
  float GetZMid() const override { return m_floatGrid.GetZMid(); }
  bool HasTitle() const { return m_floatGrid.HasTitle(); }

  // The float grid's result; a change of the counts discards the values of both grids.
  bool SetDimensions(unsigned x, unsigned y, unsigned z);
  bool SetMid(float x, float y, float z);
  bool SetSpacing(float spacing);

  bool GetUnitCell(float& a, float& b, float& c, float& alpha, float& beta, float& gamma) const;
  // True when any count is non-zero.
  bool GetCellCounts(int& na, int& nb, int& nc) const;
  // Stores the cell (angles in degrees) and the points per cell edge, derives the cell matrix
  // and gives both grids the smallest step a/na, b/nb, c/nc as spacing. Nothing is checked: a
  // zero count gives a non-finite matrix entry, angles that make no cell a NaN. Always true.
  bool SetUnitCell(float a, float b, float c, float alpha, float beta, float gamma, unsigned na, unsigned nb,
                   unsigned nc);
  // A rectangular cell spanning the grid, with an identity cell matrix and spacing s.
  bool SetCellFromSpacing(float spacing);
  // False, out untouched, when no cell matrix is set.
  bool GetCellMatrix(float out[9]) const;
  bool SetCellMatrix(const float matrix[9]);
  bool HasCellMatrix() const { return m_hasCellMatrix; }
  bool SetHasCellMatrix(bool has) {
    m_hasCellMatrix = has;
    return true;
  }

  // Sets in use; the multi-grid grows to n sets first when it has fewer and is never shrunk.
  bool SetNumFloatGrids(unsigned n);
  bool SetNumIntGrids(unsigned n);
  int GetNumFloatGrids() const { return m_numFloatGrids; }
  int GetNumIntGrids() const { return m_numIntGrids; }

  // Bits 1, 2 and 4 for the first, second and third cell axis.
  unsigned GetAxisFlags() const { return m_axisFlags; }
  void SetAllAxisFlags(bool on) { m_axisFlags = on ? 7u : 0u; }
  void SetAxisFlagA() { m_axisFlags |= 1u; }
  void SetAxisFlagB() { m_axisFlags |= 2u; }
  void SetAxisFlagC() { m_axisFlags |= 4u; }

  int GetSpaceGroup() const { return m_spaceGroup; }
  bool SetSpaceGroup(int group) {
    m_spaceGroup = group;
    return true;
  }
  int GetGridType() const { return m_gridType; }
  bool SetGridType(int type) {
    m_gridType = type;
    return true;
  }

  KxMultiGrid<float>& GetFloatMultiGrid() { return m_floatGrid; }
  const KxMultiGrid<float>& GetFloatMultiGrid() const { return m_floatGrid; }
  KxMultiGrid<int>& GetIntMultiGrid() { return m_intGrid; }
  const KxMultiGrid<int>& GetIntMultiGrid() const { return m_intGrid; }
  // Whether some set view has more than one point along some axis.
  bool HasFloatValues() const;
  bool HasIntValues() const;
  // The float array, or null while no set has more than one point along any axis.
  float* GetValues() { return HasFloatValues() ? m_floatGrid.GetValues() : nullptr; }
  const float* GetValues() const { return HasFloatValues() ? m_floatGrid.GetValues() : nullptr; }

  // Float set 0 resampled from src's set 0 (grid_resample.h), and src's generic data; false when
  // src or this grid has no float values (no axis of more than one point).
  bool InterpolateFrom(const KxVellGrid& src);

  // Becomes the block [starts, ends) of a crystallographic map: values (x fastest, consumed)
  // hold (ends - starts) points per axis; cell is a, b, c and the angles in degrees, with na,
  // nb, nc intervals per cell edge. Bits 1, 2 and 4 of whole_cell_axes mark axes holding exactly
  // one cell: each gains a copy of its first plane, and its end grows by 1. Point (i, j, k) then
  // lies at the fractional position (starts + (i, j, k)) / (na, nb, nc) of the cell, and all
  // three axis flags are set. False for counts that are not positive or overflow, for a
  // non-positive or non-finite cell length or interval count, and for angles that give no cell
  // ("Invalid map cell: %g %g %g %g %g %g").
  bool SetFromMap(std::vector<float>& values, const float cell[6], int na, int nb, int nc, int ends[3],
                  const int starts[3], unsigned whole_cell_axes);
  // SetFromMap in two steps, for a reader that puts the values in place itself. PlanMapBlock
  // works out the placement without changing any grid, false with SetFromMap's warnings where it
  // fails. TakeMapBlock gives this grid the planned counts (discarding the values of both
  // grids), unit cell, mid point and axis flags, and returns float set 0 with its values left
  // unwritten: the caller writes the block (rows of plan.dims[0] values, x fastest) and then
  // KxFillPeriodicPlanes(values, plan.dims, plan.wholeCellAxes). Null for counts or a mid point
  // the grid refuses.
  static bool PlanMapBlock(const float cell[6], int na, int nb, int nc, const int ends[3], const int starts[3],
                           unsigned whole_cell_axes, KxMapBlock& plan);
  float* TakeMapBlock(const KxMapBlock& plan);

  // This grid becomes src (a copy) when src has no cell matrix and spacing is 0, or spacing
  // is src's; otherwise a regular grid over src's bounding box at spacing (src's for 0) whose
  // float set 0 samples src's last float set, wrapping across the map when src has an axis
  // flag. False when src has no bounding box or ResampleRegular fails.
  bool Regularize(const KxVellGrid& src, float spacing);
  // The box of the grid's points: without a cell matrix counts x spacing about the mid point
  // (extent unwritten without a spacing); with one, the box of the eight corner points, its
  // centre moved by one spacing along each axis. Nothing is written for a zero count.
  void GetBoundingBox(float centre[3], float extent[3]) const;
  // Clears this grid and makes it a regular grid over the box (KxExtentToDimension per axis)
  // sampled from src; false for a null box, a zero spacing, a refused geometry, or values
  // KxRegularizeValues refuses. The title becomes src's.
  bool ResampleRegular(const KxVellGrid& src, const float* centre, const float* extent, float spacing,
                       bool periodic);

  // The position of element n (x fastest); false, with the position of a point beyond the
  // grid written, for n >= GetSize().
  bool ElementToSpatialCoord(unsigned n, float& x, float& y, float& z) const;

 private:
  // The cell matrix SetUnitCell derives and the spacing it gives both grids.
  static float CellMatrix(float a, float b, float c, float alpha, float beta, float gamma, unsigned na, unsigned nb,
                          unsigned nc, float matrix[9]);

  float m_cellMatrix[9] = {};
  bool m_hasCellMatrix = false;
  int m_numFloatGrids = 1;
  int m_numIntGrids = 1;
  unsigned m_axisFlags = 0;
  float m_a = 0, m_b = 0, m_c = 0;
  float m_alpha = 0, m_beta = 0, m_gamma = 0;
  int m_na = 0, m_nb = 0, m_nc = 0;
  int m_spaceGroup = 0;
  int m_gridType = 0;
  KxMultiGrid<float> m_floatGrid;
  KxMultiGrid<int> m_intGrid;
};

}  // namespace KxSystem

/*
 * Keeps a skew grid's unit cell, cell matrix and paired float and int multi-grids in step, and
 * turns element numbers into positions. Lattice queries are answered from the float multi-grid,
 * while the geometry setters write the int multi-grid as well. SetUnitCell and SetCellFromSpacing
 * derive both the matrix and the common spacing; SetCellMatrix replaces the matrix alone.
 * ElementToSpatialCoord takes the regular position from the float grid and skews it about the mid
 * point, so positions follow the last matrix set.
 */
#include "grid/vell_grid.h"

#include <algorithm>
#include <cmath>

#include "grid/grid_copy.h"
#include "grid/scalar_grid.h"
#include "grid/transform_points.h"

namespace KxSystem {

namespace {

constexpr double kDegreesToRadians = 0.0174532925199433;
constexpr float kIdentityCell[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// A grid of 1 x 1 x 2 points gives true; 1 x 1 x 1, or a multi-grid without sets, gives false.
template <class T>
bool SomeViewSpansAnAxis(const KxMultiGrid<T>& grid) {
  for (unsigned s = 0; s < grid.GetNumGrids(); ++s) {
    const KxFixedRefGrid<T>* view = grid.GetGrid(s);
    if (view->GetXDim() > 1 || view->GetYDim() > 1 || view->GetZDim() > 1) return true;
  }
  return false;
}

// Grows the multi-grid to n sets when it has fewer, never shrinks it, and records n in use.
template <class T>
bool UseSets(KxMultiGrid<T>& grid, unsigned n, int& inUse) {
  // A refused growth returns before the count in use is touched. With five sets allocated, asking
  // for two records 2 and leaves all five allocated.
  if (grid.GetNumGrids() < n && !grid.SetNumGrids(n)) return false;
  inUse = static_cast<int>(n);
  return true;
}

}  // namespace

// The members are listed by hand here and in operator=, so a new member has to be added to both;
// one left out here would silently take its default value in the copy.
KxVellGrid::KxVellGrid(const KxVellGrid& other)
    : KxGridAbstractBase(other),
      m_hasCellMatrix(other.m_hasCellMatrix),
      m_numFloatGrids(other.m_numFloatGrids),
      m_numIntGrids(other.m_numIntGrids),
      m_axisFlags(other.m_axisFlags),
      m_a(other.m_a),
      m_b(other.m_b),
      m_c(other.m_c),
      m_alpha(other.m_alpha),
      m_beta(other.m_beta),
      m_gamma(other.m_gamma),
      m_na(other.m_na),
      m_nb(other.m_nb),
      m_nc(other.m_nc),
      m_spaceGroup(other.m_spaceGroup),
      m_gridType(other.m_gridType),
      m_floatGrid(other.m_floatGrid),
      m_intGrid(other.m_intGrid) {
  std::copy_n(other.m_cellMatrix, 9, m_cellMatrix);
  m_floatGrid.SetTitle(other.GetTitle());
}

// Members not named here keep the defaults of the class: one float and one int set in use, no axis
// flags, space group 0. SetCellFromSpacing comes after the geometry copy because it reads the
// counts from the float grid.
KxVellGrid::KxVellGrid(const KxScalarGrid& scalar) : KxGridAbstractBase(scalar), m_gridType(scalar.GetGridType()) {
  KxCopyGridGeometry(m_floatGrid, scalar);
  KxCopyGridValues(m_floatGrid, scalar);
  KxCopyGridGeometry(m_intGrid, m_floatGrid);
  m_floatGrid.SetTitle(scalar.GetTitle());
  SetCellFromSpacing(scalar.GetSpacing());
}

KxVellGrid& KxVellGrid::operator=(const KxVellGrid& rhs) {
  if (&rhs == this) return *this;
  KxBase::operator=(rhs);
  m_floatGrid = rhs.m_floatGrid;
  m_intGrid = rhs.m_intGrid;
  std::copy_n(rhs.m_cellMatrix, 9, m_cellMatrix);
  m_hasCellMatrix = rhs.m_hasCellMatrix;
  m_numFloatGrids = rhs.m_numFloatGrids;
  m_numIntGrids = rhs.m_numIntGrids;
  m_axisFlags = rhs.m_axisFlags;
  m_a = rhs.m_a;
  m_b = rhs.m_b;
  m_c = rhs.m_c;
  m_alpha = rhs.m_alpha;
  m_beta = rhs.m_beta;
  m_gamma = rhs.m_gamma;
  m_na = rhs.m_na;
  m_nb = rhs.m_nb;
  m_nc = rhs.m_nc;
  m_spaceGroup = rhs.m_spaceGroup;
  m_gridType = rhs.m_gridType;
  SetTitle(rhs.GetTitle());
  return *this;
}

bool KxVellGrid::Assign(const KxScalarGrid& scalar) {
  KxBase::operator=(scalar);
  KxCopyGridGeometry(m_floatGrid, scalar);
  KxCopyGridValues(m_floatGrid, scalar);
  KxCopyGridGeometry(m_intGrid, m_floatGrid);
  m_intGrid.Clear();
  SetCellFromSpacing(scalar.GetSpacing());
  // The target may have been in use before, so what the constructor gets from defaults is reset
  // explicitly. The count in use drops to 1 even where the float multi-grid holds more sets.
  m_numFloatGrids = 1;
  m_numIntGrids = 1;
  m_axisFlags = 0;
  m_spaceGroup = 0;
  m_gridType = scalar.GetGridType();
  m_floatGrid.SetTitle(scalar.GetTitle());
  return true;
}

void KxVellGrid::Clear() { *this = KxVellGrid(); }

bool KxVellGrid::GetDimensions(unsigned& x, unsigned& y, unsigned& z) const {
  m_floatGrid.GetDimensions(x, y, z);
  return true;
}

bool KxVellGrid::SetDimensions(unsigned x, unsigned y, unsigned z) {
  m_intGrid.SetDimensions(x, y, z);
  return m_floatGrid.SetDimensions(x, y, z);
}

bool KxVellGrid::SetMid(float x, float y, float z) {
  m_intGrid.SetMid(x, y, z);
  return m_floatGrid.SetMid(x, y, z);
}

bool KxVellGrid::SetSpacing(float spacing) {
  m_intGrid.SetSpacing(spacing);
  return m_floatGrid.SetSpacing(spacing);
}

bool KxVellGrid::GetUnitCell(float& a, float& b, float& c, float& alpha, float& beta, float& gamma) const {
  a = m_a;
  b = m_b;
  c = m_c;
  alpha = m_alpha;
  beta = m_beta;
  gamma = m_gamma;
  return true;
}

bool KxVellGrid::GetCellCounts(int& na, int& nb, int& nc) const {
  na = m_na;
  nb = m_nb;
  nc = m_nc;
  // The outputs are written even when all three are zero and the result is false.
  return m_na != 0 || m_nb != 0 || m_nc != 0;
}

bool KxVellGrid::SetUnitCell(float a, float b, float c, float alpha, float beta, float gamma, unsigned na,
                             unsigned nb, unsigned nc) {
  m_na = static_cast<int>(na);
  m_nb = static_cast<int>(nb);
  m_nc = static_cast<int>(nc);
  m_a = a;
  m_b = b;
  m_c = c;
  m_alpha = alpha;
  m_beta = beta;
  m_gamma = gamma;
  // The matrix entries are ratios to the returned spacing u, so the two must change together: an
  // index step becomes u times a column of the matrix, and changing u alone rescales the whole
  // lattice.
  const float u = CellMatrix(a, b, c, alpha, beta, gamma, na, nb, nc, m_cellMatrix);
  m_hasCellMatrix = true;
  m_intGrid.SetSpacing(u);
  m_floatGrid.SetSpacing(u);
  return true;
}

float KxVellGrid::CellMatrix(float a, float b, float c, float alpha, float beta, float gamma, unsigned na,
                             unsigned nb, unsigned nc, float matrix[9]) {
  // The precisions are those of the stored maps' cell matrices: sin and cos of gamma and the
  // cos of beta rounded to float, the cos of alpha in double.
  const float sinGamma = static_cast<float>(std::sin(gamma * kDegreesToRadians));
  const float cosGamma = static_cast<float>(std::cos(gamma * kDegreesToRadians));
  const float cosBeta = static_cast<float>(std::cos(beta * kDegreesToRadians));
  const double cosAlpha = std::cos(alpha * kDegreesToRadians);
  const float gammaBeta = cosGamma * cosBeta;
  // With a along x and b in the xy plane, w is the y component of the unit vector along c. It
  // follows from b . c = cos alpha, that is cosGamma * cosBeta + sinGamma * w.
  const float w = static_cast<float>((cosAlpha - gammaBeta) / sinGamma);

  const float sa = a / static_cast<float>(na);
  const float sb = b / static_cast<float>(nb);
  const float sc = c / static_cast<float>(nc);
  // The smallest step becomes the spacing. Edges of 10, 20 and 30 with 10 intervals each and right
  // angles give steps 1, 2 and 3, so u = 1 and the diagonal is 1, 2, 3.
  const float u = std::min(std::min(sb, sa), sc);
  const float v = 1.0f / u;
  // The squared z component of the unit vector along c: what x and y leave of its length 1. Angles
  // of 30, 30 and 90 give 1 - 0.75 - 0.75 = -0.5, whose square root is the NaN that marks an
  // impossible cell.
  const float lastRow = 1.0f - cosBeta * cosBeta - w * w;

  // Stored row by row: the columns are the steps along a, b and c, the rows x, y and z.
  matrix[0] = v * sa;
  matrix[1] = v * sb * cosGamma;
  matrix[2] = v * sc * cosBeta;
  matrix[3] = 0;
  matrix[4] = v * sb * sinGamma;
  matrix[5] = v * sc * w;
  matrix[6] = 0;
  matrix[7] = 0;
  matrix[8] = static_cast<float>(v * sc * std::sqrt(static_cast<double>(lastRow)));
  return u;
}

bool KxVellGrid::SetCellFromSpacing(float spacing) {
  std::copy_n(kIdentityCell, 9, m_cellMatrix);
  m_hasCellMatrix = true;
  m_intGrid.SetSpacing(spacing);
  m_floatGrid.SetSpacing(spacing);
  unsigned x, y, z;
  // If this returns false, the matrix and spacing are already replaced, while the cell lengths,
  // angles and counts keep their old values.
  if (!m_floatGrid.GetDimensions(x, y, z)) return false;
  m_alpha = m_beta = m_gamma = 90.0f;
  m_na = static_cast<int>(x);
  m_nb = static_cast<int>(y);
  m_nc = static_cast<int>(z);
  // Ten points at spacing 0.5 give an edge of 5 with 10 intervals, so edge over count is the
  // spacing again.
  m_a = static_cast<float>(x) * spacing;
  m_b = static_cast<float>(y) * spacing;
  m_c = static_cast<float>(z) * spacing;
  return true;
}

bool KxVellGrid::GetCellMatrix(float out[9]) const {
  if (!m_hasCellMatrix) return false;
  std::copy_n(m_cellMatrix, 9, out);
  return true;
}

bool KxVellGrid::SetCellMatrix(const float matrix[9]) {
  if (!matrix) return false;
  // The unit cell, its counts and the spacing stay as they were.
  std::copy_n(matrix, 9, m_cellMatrix);
  m_hasCellMatrix = true;
  return true;
}

bool KxVellGrid::SetNumFloatGrids(unsigned n) { return UseSets(m_floatGrid, n, m_numFloatGrids); }

bool KxVellGrid::SetNumIntGrids(unsigned n) { return UseSets(m_intGrid, n, m_numIntGrids); }

bool KxVellGrid::HasFloatValues() const { return SomeViewSpansAnAxis(m_floatGrid); }

bool KxVellGrid::HasIntValues() const { return SomeViewSpansAnAxis(m_intGrid); }

bool KxVellGrid::ElementToSpatialCoord(unsigned n, float& x, float& y, float& z) const {
  unsigned xdim, ydim, zdim;
  GetDimensions(xdim, ydim, zdim);
  // In a 2 x 3 x 4 grid element 17 is i = 1, j = 8 % 3 = 2, k = 17 / 6 = 2. Only k is left
  // unwrapped, so element 24 gives k = 4, one plane past the end.
  const unsigned i = n % xdim, j = (n / xdim) % ydim, k = n / (xdim * ydim);
  float p[3];
  const bool inside = m_floatGrid.GridIdxToSpatialCoord(i, j, k, p[0], p[1], p[2]);
  const float mid[3] = {m_floatGrid.GetXMid(), m_floatGrid.GetYMid(), m_floatGrid.GetZMid()};
  KxTransformPoints(p, 1, m_hasCellMatrix ? m_cellMatrix : kIdentityCell, mid);
  x = p[0];
  y = p[1];
  z = p[2];
  return inside;
}

}  // namespace KxSystem

/*
 * Moves values between regular grids by trilinear interpolation, and undoes a cell matrix on
 * points. Each geometry is reduced to a KxGridSample, whose mid points and counts are unpacked
 * into arrays so that the loops can run per axis; a position then becomes a base index and a
 * fraction for KxTrilinearCellValue. KxResampleGrid wraps its scalar grids in KxVellGrid, whose
 * InterpolateFrom runs KxResampleGridValues on set 0. Targets outside the source are not written,
 * so the destination needs meaningful values beforehand.
 */
#include "grid/grid_resample.h"

#include <cmath>

#include "grid/trilinear.h"
#include "grid/vell_grid.h"

namespace KxSystem {

namespace {

struct SampleAxis {
  float mid;
  int n;
};

void SampleAxes(const KxGridSample& g, SampleAxis (&axes)[3]) {
  axes[0] = {g.xmid, g.nx};
  axes[1] = {g.ymid, g.ny};
  axes[2] = {g.zmid, g.nz};
}

// The pointer is the start of the multi-grid's array, so the sample describes set 0.
KxGridSample SampleOf(KxMultiGrid<float>& g) {
  return {g.GetValues(), g.GetXMid(), g.GetYMid(), g.GetZMid(), int(g.GetXDim()), int(g.GetYDim()), int(g.GetZDim()),
          g.GetSpacing()};
}

}  // namespace

// Builds the inverse as cofactors over the determinant, expanded along the first row, and applies
// it to the offset from c.
int KxInverseTransformPoints(float* points, int count, const float matrix[9], const float* centre) {
  const float* m = matrix;
  const float c00 = m[4] * m[8] - m[5] * m[7], c01 = m[5] * m[6] - m[3] * m[8], c02 = m[3] * m[7] - m[4] * m[6];
  const float det = m[0] * c00 + m[1] * c01 + m[2] * c02;
  // Written this way the test refuses a NaN determinant as well as zero, before a point is
  // touched.
  if (!(det < 0 || det > 0)) return 0;
  const float inv[9] = {c00 / det,
                        (m[2] * m[7] - m[1] * m[8]) / det,
                        (m[1] * m[5] - m[2] * m[4]) / det,
                        c01 / det,
                        (m[0] * m[8] - m[2] * m[6]) / det,
                        (m[2] * m[3] - m[0] * m[5]) / det,
                        c02 / det,
                        (m[1] * m[6] - m[0] * m[7]) / det,
                        (m[0] * m[4] - m[1] * m[3]) / det};
  const float origin[3] = {0, 0, 0};
  const float* c = centre ? centre : origin;
  for (int n = 0; n < count; ++n, points += 3) {
    const float d[3] = {points[0] - c[0], points[1] - c[1], points[2] - c[2]};
    for (int r = 0; r < 3; ++r) points[r] = c[r] + (inv[3 * r] * d[0] + inv[3 * r + 1] * d[1] + inv[3 * r + 2] * d[2]);
  }
  return 1;
}

// The samples are read from values, laid out by the counts in grid; grid.values is not used here.
void KxInterpolateGridAtPoints(const float* points, unsigned count, float* out, const KxGridSample& grid,
                               const float* values, unsigned mode) {
  if (mode != 2) return;
  SampleAxis axes[3];
  SampleAxes(grid, axes);
  const float s = grid.spacing;
  float first[3], last[3];
  for (int a = 0; a < 3; ++a) {
    const float half = float(axes[a].n - 1) * s / 2;
    first[a] = axes[a].mid - half;
    const float end = axes[a].mid + half;
    // u from the last point as it lies, before the adjustment.
    const float u = (end - first[a]) / s;
    last[a] = end - (u - std::trunc(u)) * 0.5f;
  }
  for (unsigned p = 0; p < count; ++p, points += 3) {
    int base[3];
    float f[3];
    bool inside = true;
    for (int a = 0; a < 3 && inside; ++a) {
      // Strict at both ends: with 5 points of spacing 1 about 0, x = -2 is refused, while x = 1.9
      // gives k = 3.9, so base 3 and fraction 0.9.
      inside = first[a] < points[a] && points[a] < last[a];
      const float k = (points[a] - first[a]) / s;
      base[a] = int(std::trunc(k));
      f[a] = k - std::trunc(k);
      if (base[a] == axes[a].n - 1) --base[a];
    }
    if (inside) out[p] = KxTrilinearCellValue(values, grid.nx, grid.ny, base, f);
  }
}

void KxResampleGridValues(const KxGridSample& src, KxGridSample& dst, int mode) {
  if (mode != 2) return;
  SampleAxis sa[3], da[3];
  SampleAxes(src, sa);
  SampleAxes(dst, da);
  float sFirst[3], sLast[3], dFirst[3], dLast[3];
  for (int a = 0; a < 3; ++a) {
    sFirst[a] = sa[a].mid - float(sa[a].n - 1) * src.spacing / 2;
    sLast[a] = sFirst[a] + float(sa[a].n - 1) * src.spacing;
    dFirst[a] = da[a].mid - float(da[a].n - 1) * dst.spacing / 2;
    dLast[a] = da[a].mid + float(da[a].n - 1) * dst.spacing / 2;
  }
  float step = dst.spacing;
  bool onFace = false;
  for (int a = 0; a < 3; ++a)
    onFace = onFace || std::fabs(dFirst[a] - sFirst[a]) <= 1e-20f || std::fabs(dLast[a] - sLast[a]) <= 1e-20f;
  // Unshrunk, the upper plane would be lost: on identical lattices of 5 points, index 4 gives
  // kIndex 4, which starts no cell. At spacing 1 the shrink makes it about 3.99998, in cell 3.
  // Only step changes, not dst.spacing.
  if (onFace) {
    step = dst.spacing * 0.99999f;
    for (int a = 0; a < 3; ++a) {
      dFirst[a] = da[a].mid - float(da[a].n - 1) * step / 2;
      dLast[a] = da[a].mid + float(da[a].n - 1) * step / 2;
    }
  }
  const float inverse = 1 / step;
  int begin[3], end[3];
  // Index range of dst points strictly between the src faces. With 5 points of spacing 1 each, src
  // about 0 and dst about 0.5, dst runs from -1.5 to 2.5: begin is 0 and end is 5 - trunc(0.5) - 1
  // = 4, which drops the point at 2.5.
  for (int a = 0; a < 3; ++a) {
    if (sFirst[a] > dLast[a] || sLast[a] < dFirst[a]) return;
    begin[a] = sFirst[a] > dFirst[a] ? int(std::trunc((sFirst[a] - dFirst[a]) * inverse)) + 1 : 0;
    end[a] = sLast[a] < dLast[a] ? da[a].n - int(std::trunc((dLast[a] - sLast[a]) * inverse)) - 1 : da[a].n;
  }
  const float srcInverse = 1 / src.spacing;
  for (int k = begin[2]; k < end[2]; ++k)
    for (int j = begin[1]; j < end[1]; ++j)
      for (int i = begin[0]; i < end[0]; ++i) {
        const int index[3] = {i, j, k};
        int base[3];
        float f[3];
        bool inside = true;
        for (int a = 0; a < 3 && inside; ++a) {
          const float kIndex = (dFirst[a] + float(index[a]) * step - sFirst[a]) * srcInverse;
          base[a] = int(std::trunc(kIndex));
          f[a] = kIndex - float(base[a]);
          // Base needs a neighbour above it on each axis, so a source with one point along an axis
          // yields nothing.
          inside = base[a] >= 0 && base[a] < sa[a].n - 1;
        }
        if (inside)
          dst.values[i + std::ptrdiff_t(dst.nx) * (j + std::ptrdiff_t(dst.ny) * k)] =
              KxTrilinearCellValue(src.values, src.nx, src.ny, base, f);
      }
}

bool KxVellGrid::InterpolateFrom(const KxVellGrid& src) {
  if (!src.HasFloatValues() || !src.GetValues() || !GetValues()) return false;
  // SampleOf wants a mutable grid because KxGridSample holds a plain pointer; the source values
  // are only read.
  const KxGridSample from = SampleOf(const_cast<KxMultiGrid<float>&>(src.m_floatGrid));
  KxGridSample to = SampleOf(m_floatGrid);
  KxResampleGridValues(from, to, 2);
  // Generic data is taken over even when the boxes do not overlap and no value was written.
  CopyData(src);
  return true;
}

bool KxResampleGrid(KxScalarGrid& dst, const KxScalarGrid& src) {
  const int type = src.GetGridType();
  const KxVellGrid a(src);
  KxVellGrid b(dst);
  // The result is not checked: on a refusal b still holds what it was built with from dst.
  b.InterpolateFrom(a);
  const std::string title = dst.GetTitle();
  dst = *b.GetFloatMultiGrid().GetGrid(0);
  // The set view keeps the title of its last rebuild, not the grid's.
  dst.SetTitle(title);
  // Set after the assignment, so that nothing it brings from b can replace the type and data of
  // src.
  dst.SetGridType(type);
  dst.CopyData(src);
  return true;
}

}  // namespace KxSystem

/*
 * Resamples a grid with a cell matrix onto an orthogonal one. Regularize gets the region to cover
 * from GetBoundingBox, ResampleRegular sizes and places the output, and KxRegularizeValues fills
 * in the values; KxRegularizeGrid wraps this for the skew and scalar classes. The output's counts,
 * mid point and spacing must be set before KxRegularizeValues runs, since it reads them from the
 * output grid.
 */
#include "grid/grid_regularize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "grid/grid_base.h"
#include "grid/grid_extent.h"
#include "grid/grid_resample.h"
#include "grid/transform_points.h"
#include "grid/trilinear.h"
#include "system/error_handler.h"

namespace KxSystem {

namespace {

constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The sign test comes first because the cast to unsigned would turn -1 into 4294967295.
bool CheckedSize(const int n[3], const char* which) {
  const bool positive = n[0] > 0 && n[1] > 0 && n[2] > 0;
  if (positive && KxCheckGridDimensions(unsigned(n[0]), unsigned(n[1]), unsigned(n[2])) > 0) return true;
  KxWarning("Unable to regularize grid due to %s grid signed integer overflow: %i x %i x %i", which, n[0], n[1], n[2]);
  return false;
}

// e wrapped into [0, period); false when e is not finite. fmod rather than repeated steps, so
// that a point far outside the map costs no more than one inside it.
bool Wrap(float& e, float period) {
  if (!std::isfinite(e)) return false;
  if (e >= 0 && e < period) return true;
  e = std::fmod(e, period);
  // fmod keeps the sign of e: -5 with period 4 gives -1, which becomes 3.
  if (e < 0) e += period;
  // A tiny negative e can round up to the period itself: -1e-9 + 4 is 4 as a float, and has to
  // become 0 to stay below it.
  if (e >= period) e = 0;
  return true;
}

}  // namespace

bool KxRegularizeValues(KxVellGrid& out, bool periodic, const float* values, const float mid_in[3],
                        const int n_in[3], float s_in, const float matrix[9]) {
  if (!CheckedSize(n_in, "input")) return false;
  unsigned dims[3];
  out.GetDimensions(dims[0], dims[1], dims[2]);
  // The first factor is widened so that counts such as 65536 x 65536 x 1 do not wrap to 0 in 32
  // bits.
  if (std::uint64_t(dims[0]) * dims[1] * dims[2] <= 1) return false;
  // Capping first keeps the conversion to int from going negative: 3000000000 becomes 2147483647.
  const int n_out[3] = {int(std::min<unsigned>(dims[0], INT32_MAX)), int(std::min<unsigned>(dims[1], INT32_MAX)),
                        int(std::min<unsigned>(dims[2], INT32_MAX))};
  if (!CheckedSize(n_out, "output")) return false;
  float mid[3];
  out.GetMid(mid[0], mid[1], mid[2]);
  const float s_out = out.GetSpacing();
  float o_out[3], o_in[3], span[3];
  for (int a = 0; a < 3; ++a) {
    // The first point lies (n - 1) / 2 steps before the mid point: 3 points of spacing 0.5 about 1
    // start at 0.5.
    o_out[a] = mid[a] - float(n_out[a] - 1) * s_out / 2;
    o_in[a] = mid_in[a] - float(n_in[a] - 1) * s_in / 2;
    span[a] = float(n_in[a] - 1) * s_in;
    // Written as a negation so that a NaN span is refused too. A one-point axis has span 0 and no
    // cell to interpolate in.
    if (!(span[a] > 0) || span[a] / s_in == 0) return false;
  }
  float* dst = out.GetFloatMultiGrid().GetValues();
  const size_t rowLength = size_t(n_out[0]);
  // These zeros also remain in the points not yet reached when Wrap fails partway through the
  // periodic path.
  std::fill_n(dst, rowLength * size_t(n_out[1]) * size_t(n_out[2]), 0.0f);

  const KxGridSample input = {const_cast<float*>(values), mid_in[0], mid_in[1], mid_in[2],
                              n_in[0],                    n_in[1],   n_in[2],   s_in};
  float step[3] = {0, 0, 0};
  if (periodic) {
    // The back-mapping is affine, so the difference between two mapped points one output step
    // apart in x is the same everywhere. Divided by s_in it counts input steps: with an identity
    // matrix, s_out 0.25 and s_in 0.5, step is (0.5, 0, 0).
    float ends[6] = {0, 0, 0, s_out, 0, 0};
    KxInverseTransformPoints(ends, 2, matrix, mid_in);
    for (int a = 0; a < 3; ++a) step[a] = (ends[3 + a] - ends[a]) / s_in;
  }
  std::vector<float> row(3 * rowLength);
  float pz = o_out[2];
  for (int k = 0; k < n_out[2]; ++k, pz += s_out) {
    float py = o_out[1];
    for (int j = 0; j < n_out[1]; ++j, py += s_out, dst += rowLength) {
      if (!periodic) {
        // The row is filled afresh for each j because the inverse transform overwrites it in
        // place.
        for (size_t i = 0; i < rowLength; ++i) {
          row[3 * i] = o_out[0] + float(i) * s_out;
          row[3 * i + 1] = py;
          row[3 * i + 2] = pz;
        }
        KxInverseTransformPoints(row.data(), int(rowLength), matrix, mid_in);
        KxInterpolateGridAtPoints(row.data(), unsigned(rowLength), dst, input, values, 2);
        continue;
      }
      // Only the first point of a row is mapped back; the others follow by adding step. Taking off
      // the origin, wrapping by the span and dividing by s_in turns e into input steps from the
      // first point.
      float e[3] = {o_out[0], py, pz};
      KxInverseTransformPoints(e, 1, matrix, mid_in);
      for (int a = 0; a < 3; ++a) {
        e[a] -= o_in[a];
        if (!Wrap(e[a], span[a])) return false;
        e[a] /= s_in;
      }
      for (size_t i = 0; i < rowLength; ++i) {
        int base[3];
        float f[3];
        for (int a = 0; a < 3; ++a) {
          const float period = float(n_in[a] - 1);
          // Wrapped again for every point, since adding step can carry e past either end.
          if (!Wrap(e[a], period)) return false;
          const float whole = std::floor(e[a]);
          // The cell's corners are base and base + 1, so base may be n - 2 at most: with n = 5, e
          // lies in [0, 4) and base in 0 to 3.
          base[a] = std::min(int(whole), n_in[a] - 2);
          f[a] = e[a] - float(base[a]);
        }
        dst[i] = KxTrilinearCellValue(values, n_in[0], n_in[1], base, f);
        for (int a = 0; a < 3; ++a) e[a] += step[a];
      }
    }
  }
  return true;
}

// The outputs are left unwritten for an empty grid with a cell matrix, and extent also when there
// is neither matrix nor spacing, so the caller has to preset them to detect this.
void KxVellGrid::GetBoundingBox(float centre[3], float extent[3]) const {
  const float s = GetSpacing();
  if (!HasCellMatrix()) {
    GetMid(centre[0], centre[1], centre[2]);
    if (HasSpacing()) {
      extent[0] = float(GetXDim()) * s;
      extent[1] = float(GetYDim()) * s;
      extent[2] = float(GetZDim()) * s;
    }
    return;
  }
  unsigned nx, ny, nz;
  GetDimensions(nx, ny, nz);
  if (nx == 0 || ny == 0 || nz == 0) return;
  // Point (i, j, k) has index i + (j + k * ny) * nx; for 2 x 3 x 4 points the last corner is 1 +
  // (2 + 3 * 3) * 2 = 23.
  const unsigned corners[8] = {0,
                               (nz - 1) * nx * ny,
                               (ny - 1) * nx,
                               ((ny - 1) + (nz - 1) * ny) * nx,
                               nx - 1,
                               nx - 1 + (nz - 1) * nx * ny,
                               nx - 1 + (ny - 1) * nx,
                               nx - 1 + ((ny - 1) + (nz - 1) * ny) * nx};
  // Under a skewed cell any corner may be the extreme along an axis, so all eight are compared.
  float lo[3], hi[3];
  for (int c = 0; c < 8; ++c) {
    float p[3];
    ElementToSpatialCoord(corners[c], p[0], p[1], p[2]);
    for (int a = 0; a < 3; ++a) {
      p[a] += s;
      lo[a] = c == 0 ? p[a] : std::min(lo[a], p[a]);
      hi[a] = c == 0 ? p[a] : std::max(hi[a], p[a]);
    }
  }
  for (int a = 0; a < 3; ++a) {
    extent[a] = hi[a] - lo[a];
    centre[a] = hi[a] - extent[a] * 0.5f;
  }
}

bool KxVellGrid::ResampleRegular(const KxVellGrid& src, const float* centre, const float* extent, float spacing,
                                 bool periodic) {
  // Clear below would wipe the source, so resampling a grid onto itself works from a copy.
  if (&src == this) {
    const KxVellGrid copy(src);
    return ResampleRegular(copy, centre, extent, spacing, periodic);
  }
  float matrix[9];
  if (!src.GetCellMatrix(matrix)) std::copy_n(kIdentity, 9, matrix);
  const float s_out = spacing != 0 ? spacing : src.GetSpacing();
  unsigned dims[3];
  src.GetDimensions(dims[0], dims[1], dims[2]);
  float mid[3];
  src.GetMid(mid[0], mid[1], mid[2]);
  const float s_in = src.GetSpacing();
  const KxMultiGrid<float>& sets = src.GetFloatMultiGrid();
  // Selects the last float set, so 3 sets give index 2. The lower bound of 1 keeps a count of 0
  // from wrapping around in the subtraction.
  const unsigned last = unsigned(std::max(1, std::min<int>(src.GetNumFloatGrids(), int(sets.GetNumGrids())))) - 1;
  const float* values = sets.GetValues() ? sets.GetValues() + size_t(last) * src.GetSize() : nullptr;

  // From here on a false return leaves this grid cleared or partly set up, not with its former
  // contents.
  Clear();
  if (!centre || !extent || s_out == 0 || !values) return false;
  if (!SetSpacing(s_out) || !SetMid(centre[0], centre[1], centre[2])) return false;
  unsigned n[3];
  for (int a = 0; a < 3; ++a)
    if (!KxExtentToDimension(n[a], extent[a], s_out)) return false;
  if (!SetDimensions(n[0], n[1], n[2])) return false;
  const int n_in[3] = {int(std::min<unsigned>(dims[0], INT32_MAX)), int(std::min<unsigned>(dims[1], INT32_MAX)),
                       int(std::min<unsigned>(dims[2], INT32_MAX))};
  const bool result = KxRegularizeValues(*this, periodic, values, mid, n_in, s_in, matrix);
  SetTitle(src.GetTitle());
  return result;
}

bool KxVellGrid::Regularize(const KxVellGrid& src, float spacing) {
  if ((!src.HasCellMatrix() && spacing == 0) || spacing == src.GetSpacing()) {
    if (&src != this) *this = src;
    return true;
  }
  // An unset box is never read: it stays NaN, and a NaN extent fails.
  const float nan = std::nanf("");
  float centre[3] = {nan, nan, nan}, extent[3] = {nan, nan, nan};
  src.GetBoundingBox(centre, extent);
  for (int a = 0; a < 3; ++a)
    if (std::isnan(centre[a]) || std::isnan(extent[a])) return false;
  // Any nonzero axis flag makes all three axes periodic, because the resampling takes a single
  // switch.
  return ResampleRegular(src, centre, extent, spacing, src.GetAxisFlags() != 0);
}

bool KxRegularizeGrid(KxScalarGrid& dst, const KxSkewGrid& src, float spacing) {
  const int type = src.GetGridType();
  bool result = true;
  if (src.IsRegular()) {
    dst = *src.GetFloatGrid();
  } else {
    KxVellGrid v;
    result = v.Regularize(*src.GetImpl().grid, spacing);
    // dst is overwritten even when Regularize fails, so callers have to go by the result.
    dst = *v.GetFloatMultiGrid().GetGrid(0);
  }
  dst.CopyData(src);
  dst.SetGridType(type);
  return result;
}

}  // namespace KxSystem

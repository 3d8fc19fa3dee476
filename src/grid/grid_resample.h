// Trilinear resampling between regular grid geometries, and the inverse cell transform.
#pragma once

#include "grid/scalar_grid.h"

namespace KxSystem {

// One regular grid for the interpolation routines: values (not owned; index i + nx * (j + ny *
// k)), mid point, counts, spacing. Its first point is mid - (n - 1) * spacing / 2 per axis.
struct KxGridSample {
  float* values;
  float xmid, ymid, zmid;
  int nx, ny, nz;
  float spacing;
};

// Each point becomes c + M^-1 * (p - c) (c the origin when centre is null). 0, with the points
// unchanged, when M is singular; else 1.
int KxInverseTransformPoints(float* points, int count, const float matrix[9], const float* centre);

// Mode 2 (trilinear; the only mode): the value of grid at each of count points (float
// triples) into out. A point not strictly inside the grid's box keeps its out value.
void KxInterpolateGridAtPoints(const float* points, unsigned count, float* out, const KxGridSample& grid,
                               const float* values, unsigned mode);

// Mode 2: every dst point inside src's box gets src's trilinear value; the others keep theirs.
// When a dst face lies on a src face, the dst points are taken at 0.99999 of the spacing about
// the dst mid point, so that the outer planes fall just inside.
void KxResampleGridValues(const KxGridSample& src, KxGridSample& dst, int mode);

// dst keeps its geometry and title and takes src's values (resampled), grid type and generic
// data; points outside src keep their values. Always true.
bool KxResampleGrid(KxScalarGrid& dst, const KxScalarGrid& src);

}  // namespace KxSystem

// Regularization: a skew grid sampled onto an orthogonal grid that covers it.
#pragma once

#include "grid/scalar_grid.h"
#include "grid/skew_grid.h"
#include "grid/vell_grid.h"

namespace KxSystem {

// dst from src: a copy of float set 0 when src is regular (KxSkewGrid::IsRegular), else
// src's implementation regularized at spacing (KxVellGrid::Regularize). dst takes src's
// generic data and grid type either way; the result is Regularize's.
bool KxRegularizeGrid(KxScalarGrid& dst, const KxSkewGrid& src, float spacing);

// Float set 0 of out (its geometry already set) from values on the input lattice: n_in counts,
// mid point mid_in, spacing s_in, point (i, j, k) at mid_in + M * (regular position - mid_in).
// Output points are mapped back through M^-1 and interpolated trilinearly; periodic input is
// wrapped with the period of n - 1 steps (the last plane repeats the first), other input leaves
// points outside it at 0. False, with warnings, when the input or output counts overflow 32
// bits or are 0 ("Unable to regularize grid due to input grid signed integer overflow: %i x %i
// x %i", likewise "output"); silently when the output has at most one point or an input axis
// has one point.
bool KxRegularizeValues(KxVellGrid& out, bool periodic, const float* values, const float mid_in[3],
                        const int n_in[3], float s_in, const float matrix[9]);

}  // namespace KxSystem

// KxTransformPoints: a 3 x 3 matrix applied in place to points about a centre.
#pragma once

namespace KxSystem {

// Rewrites count points of three floats each as M * (q - c) + c, with M row-major and c the
// origin when centre is null. Always 1.
int KxTransformPoints(float* points, unsigned count, const float* matrix, const float* centre);

}  // namespace KxSystem

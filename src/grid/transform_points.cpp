/*
 * Applies a matrix to packed points in place, about a centre.
 */
#include "grid/transform_points.h"

namespace KxSystem {

int KxTransformPoints(float* points, unsigned count, const float* matrix, const float* centre) {
  const float origin[3] = {0.0f, 0.0f, 0.0f};
  const float* c = centre ? centre : origin;
  const float* m = matrix;
  for (unsigned n = 0; n < count; ++n, points += 3) {
    // All three offsets are taken before the point is overwritten, because each output row needs
    // the old coordinates.
    float dx = points[0] - c[0], dy = points[1] - c[1], dz = points[2] - c[2];
    points[0] = m[0] * dx + m[1] * dy + m[2] * dz + c[0];
    points[1] = m[3] * dx + m[4] * dy + m[5] * dz + c[1];
    points[2] = m[6] * dx + m[7] * dy + m[8] * dz + c[2];
  }
  return 1;
}

}  // namespace KxSystem

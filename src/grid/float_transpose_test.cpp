#include "grid/float_transpose.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace KxSystem;

// Every shape from below a block to several blocks with edges left over, for both loop orders
// (rows of dst within a page and a page or more apart), from bytes at an odd offset: each value
// lands where the plain loop puts it, and nothing beyond the matrix is written.
TEST(FloatTranspose, EveryShapeLandsAsTheValueByValueLoopPutsIt) {
  for (size_t dstGap : {0, 1100}) {
    for (size_t na = 1; na <= 19; ++na) {
      for (size_t nb = 1; nb <= 19; ++nb) {
        SCOPED_TRACE(std::to_string(na) + " x " + std::to_string(nb) + ", gap " + std::to_string(dstGap));
        const size_t srcStride = nb + 3, dstStride = na + 2 + dstGap;
        std::vector<float> values(na * srcStride);
        for (size_t v = 0; v < values.size(); ++v) values[v] = float(v) + 0.5f;
        std::string bytes(1 + 4 * values.size(), '\0');
        std::memcpy(&bytes[1], values.data(), 4 * values.size());
        std::vector<float> dst(nb * dstStride, -1.0f), expected(dst);
        for (size_t a = 0; a < na; ++a)
          for (size_t b = 0; b < nb; ++b) expected[b * dstStride + a] = values[a * srcStride + b];
        KxTransposeFloats(reinterpret_cast<const unsigned char*>(&bytes[1]), srcStride, na, nb, dst.data(),
                          dstStride);
        ASSERT_EQ(dst, expected);
      }
    }
  }
}

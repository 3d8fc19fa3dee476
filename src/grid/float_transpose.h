// Turning a matrix of floats as it lies in a file's bytes into the rows of a grid.
#pragma once

#include <cstddef>

namespace KxSystem {

// dst[b * dstStride + a] = the float at src + 4 * (a * srcStride + b), for a < na and b < nb:
// what runs along a in src runs along the rows of dst. src may lie at any byte offset; the two
// ranges must not overlap. In registers, eight by eight where the processor has AVX, else four
// by four; the blocks at the edges are moved back to end at the edge, so that only a matrix
// narrower than a block along some axis is turned value by value.
void KxTransposeFloats(const unsigned char* src, std::size_t srcStride, std::size_t na, std::size_t nb, float* dst,
                       std::size_t dstStride);

}  // namespace KxSystem

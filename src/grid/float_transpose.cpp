#include "grid/float_transpose.h"

#include <cstring>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace KxSystem {

namespace {

// Rows of dst this many floats apart or more lie on pages of their own: the blocks then go
// down the columns of dst, so that each page is written in one stretch.
constexpr std::size_t kPageFloats = 1024;

float FloatAt(const unsigned char* p) {
  float v;
  std::memcpy(&v, p, 4);
  return v;
}

void TransposeByValue(const unsigned char* src, std::size_t srcStride, std::size_t na, std::size_t nb, float* dst,
                      std::size_t dstStride) {
  for (std::size_t a = 0; a < na; ++a)
    for (std::size_t b = 0; b < nb; ++b) dst[b * dstStride + a] = FloatAt(src + 4 * (a * srcStride + b));
}

#ifdef __x86_64__
// The start of the block after the one at p along an axis whose last block starts at last: the
// last block ends at the edge and so may overlap the one before it, writing some values a second
// time, the same.
inline std::size_t NextBlock(std::size_t p, std::size_t last, std::size_t k) { return p + k < last ? p + k : last; }

__attribute__((always_inline)) inline void Block4(const float* src, std::size_t srcStride, float* dst, std::size_t dstStride) {
  __m128 r0 = _mm_loadu_ps(src), r1 = _mm_loadu_ps(src + srcStride);
  __m128 r2 = _mm_loadu_ps(src + 2 * srcStride), r3 = _mm_loadu_ps(src + 3 * srcStride);
  _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
  _mm_storeu_ps(dst, r0);
  _mm_storeu_ps(dst + dstStride, r1);
  _mm_storeu_ps(dst + 2 * dstStride, r2);
  _mm_storeu_ps(dst + 3 * dstStride, r3);
}

// Rows i and i + 4 of an 8 x 8 block share a register, halves of four, so that every step
// after the loads stays within a 128-bit lane.
__attribute__((target("avx"), always_inline)) inline __m256 Rows(const float* src, std::size_t srcStride, std::size_t i,
                                                  std::size_t column) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(src + i * srcStride + column)),
                              _mm_loadu_ps(src + (i + 4) * srcStride + column), 1);
}

__attribute__((target("avx"), always_inline)) inline void Block8(const float* src, std::size_t srcStride, float* dst,
                                                  std::size_t dstStride) {
  const __m256 r0 = Rows(src, srcStride, 0, 0), r1 = Rows(src, srcStride, 1, 0);
  const __m256 r2 = Rows(src, srcStride, 2, 0), r3 = Rows(src, srcStride, 3, 0);
  const __m256 r4 = Rows(src, srcStride, 0, 4), r5 = Rows(src, srcStride, 1, 4);
  const __m256 r6 = Rows(src, srcStride, 2, 4), r7 = Rows(src, srcStride, 3, 4);
  const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpackhi_ps(r0, r1);
  const __m256 t2 = _mm256_unpacklo_ps(r2, r3), t3 = _mm256_unpackhi_ps(r2, r3);
  const __m256 t4 = _mm256_unpacklo_ps(r4, r5), t5 = _mm256_unpackhi_ps(r4, r5);
  const __m256 t6 = _mm256_unpacklo_ps(r6, r7), t7 = _mm256_unpackhi_ps(r6, r7);
  _mm256_storeu_ps(dst, _mm256_shuffle_ps(t0, t2, 0x44));
  _mm256_storeu_ps(dst + dstStride, _mm256_shuffle_ps(t0, t2, 0xEE));
  _mm256_storeu_ps(dst + 2 * dstStride, _mm256_shuffle_ps(t1, t3, 0x44));
  _mm256_storeu_ps(dst + 3 * dstStride, _mm256_shuffle_ps(t1, t3, 0xEE));
  _mm256_storeu_ps(dst + 4 * dstStride, _mm256_shuffle_ps(t4, t6, 0x44));
  _mm256_storeu_ps(dst + 5 * dstStride, _mm256_shuffle_ps(t4, t6, 0xEE));
  _mm256_storeu_ps(dst + 6 * dstStride, _mm256_shuffle_ps(t5, t7, 0x44));
  _mm256_storeu_ps(dst + 7 * dstStride, _mm256_shuffle_ps(t5, t7, 0xEE));
}

// K x K blocks over na x nb, both at least K: one loop per block size, each compiled with the
// instructions of its blocks.
__attribute__((target("avx"))) void TransposeTiles8(const float* src, std::size_t srcStride, std::size_t na,
                                                    std::size_t nb, float* dst, std::size_t dstStride) {
  const std::size_t aLast = na - 8, bLast = nb - 8;
  const bool down = dstStride >= kPageFloats;
  for (std::size_t i = 0, iLast = down ? bLast : aLast;; i = NextBlock(i, iLast, 8)) {
    for (std::size_t j = 0, jLast = down ? aLast : bLast;; j = NextBlock(j, jLast, 8)) {
      const std::size_t a = down ? j : i, b = down ? i : j;
      Block8(src + a * srcStride + b, srcStride, dst + b * dstStride + a, dstStride);
      if (j == jLast) break;
    }
    if (i == iLast) break;
  }
}

void TransposeTiles4(const float* src, std::size_t srcStride, std::size_t na, std::size_t nb, float* dst,
                     std::size_t dstStride) {
  const std::size_t aLast = na - 4, bLast = nb - 4;
  const bool down = dstStride >= kPageFloats;
  for (std::size_t i = 0, iLast = down ? bLast : aLast;; i = NextBlock(i, iLast, 4)) {
    for (std::size_t j = 0, jLast = down ? aLast : bLast;; j = NextBlock(j, jLast, 4)) {
      const std::size_t a = down ? j : i, b = down ? i : j;
      Block4(src + a * srcStride + b, srcStride, dst + b * dstStride + a, dstStride);
      if (j == jLast) break;
    }
    if (i == iLast) break;
  }
}

// Asked once: the binary runs on any x86-64.
bool HasAvx() {
  static const bool has = __builtin_cpu_supports("avx");
  return has;
}
#endif

}  // namespace

void KxTransposeFloats(const unsigned char* src, std::size_t srcStride, std::size_t na, std::size_t nb, float* dst,
                       std::size_t dstStride) {
#ifdef __x86_64__
  const float* floats = reinterpret_cast<const float*>(src);
  if (na >= 8 && nb >= 8 && HasAvx()) return TransposeTiles8(floats, srcStride, na, nb, dst, dstStride);
  if (na >= 4 && nb >= 4) return TransposeTiles4(floats, srcStride, na, nb, dst, dstStride);
#endif
  TransposeByValue(src, srcStride, na, nb, dst, dstStride);
}

}  // namespace KxSystem

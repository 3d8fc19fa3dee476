#include "platform/merge_sort.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "platform/temp_array.h"

namespace KxPlatform {

namespace {

// Elements moved either as whole 32-bit words or as byte blocks of the element size.
struct WordElements {
  size_t size;
  void copy(unsigned char* dst, const unsigned char* src) const { std::memcpy(dst, src, 4); }
  void swap(unsigned char* a, unsigned char* b) const {
    uint32_t t;
    std::memcpy(&t, a, 4);
    std::memcpy(a, b, 4);
    std::memcpy(b, &t, 4);
  }
};

struct ByteElements {
  size_t size;
  void copy(unsigned char* dst, const unsigned char* src) const { std::memcpy(dst, src, size); }
  void swap(unsigned char* a, unsigned char* b) const {
    for (size_t i = 0; i < size; ++i) {
      unsigned char t = a[i];
      a[i] = b[i];
      b[i] = t;
    }
  }
};

// Sorts the run of n elements that sits at the same place in a and in b; returns true when
// the sorted run ended in b. Runs are merged from wherever they are, never copied back.
template <typename E>
bool SortRun(const E& e, unsigned char* a, unsigned char* b, size_t n, KxCompareFunc cmp) {
  if (n < 2) return false;
  if (n == 2) {
    if (cmp(a, a + e.size) > 0) e.swap(a, a + e.size);
    return false;
  }
  size_t half = n / 2;
  size_t split = half * e.size;
  bool leftInB = SortRun(e, a, b, half, cmp);
  bool rightInB = SortRun(e, a + split, b + split, n - half, cmp);
  // The destination never overwrites an unread element: when both halves are in one array
  // the other one receives the merge, else the array holding the second half does.
  bool toB = leftInB == rightInB ? !leftInB : rightInB;
  unsigned char* dst = toB ? b : a;
  const unsigned char* left = leftInB ? b : a;
  const unsigned char* right = (rightInB ? b : a) + split;
  const unsigned char* leftEnd = left + split;
  const unsigned char* rightEnd = (rightInB ? b : a) + n * e.size;
  while (left < leftEnd && right < rightEnd) {
    if (cmp(left, right) > 0) {
      e.copy(dst, right);
      right += e.size;
    } else {
      e.copy(dst, left);
      left += e.size;
    }
    dst += e.size;
  }
  for (; left < leftEnd; left += e.size, dst += e.size) e.copy(dst, left);
  for (; right < rightEnd; right += e.size, dst += e.size)
    if (dst != right) e.copy(dst, right);
  return toB;
}

}  // namespace

void KxMergeSort(void* base, size_t count, size_t size, KxCompareFunc compare) {
  if (size != 0 && count > (SIZE_MAX - 16) / size) throw std::bad_alloc();
  if (count < 2 || size == 0) return;
  size_t bytes = count * size;
  KxTempArray scratch(bytes);
  unsigned char* a = static_cast<unsigned char*>(base);
  unsigned char* b = static_cast<unsigned char*>(scratch.data());
  bool inB;
  if (size == 4 && reinterpret_cast<uintptr_t>(base) % 4 == 0)
    inB = SortRun(WordElements{4}, a, b, count, compare);
  else
    inB = SortRun(ByteElements{size}, a, b, count, compare);
  if (inB) std::memcpy(a, b, bytes);
}

}  // namespace KxPlatform

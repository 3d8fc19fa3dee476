// Stable merge sort that stays defined for comparators that are not strict weak orders.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace KxChem {

// Bottom-up merge sort: every comparison looks at two elements of the input and every
// element is moved exactly once per pass, so any comparator gives a permutation of the
// input; equal elements (neither less) keep their relative order.
template <typename T, typename Less>
void KxStableMergeSort(std::vector<T>& items, Less less) {
  const size_t n = items.size();
  if (n < 2) return;
  std::vector<T> buffer(n);
  std::vector<T>* src = &items;
  std::vector<T>* dst = &buffer;
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n);
      const size_t hi = std::min(lo + 2 * width, n);
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) {
        // Take from the right run only when it is strictly less: keeps the sort stable.
        if (less((*src)[j], (*src)[i])) (*dst)[k++] = std::move((*src)[j++]);
        else (*dst)[k++] = std::move((*src)[i++]);
      }
      while (i < mid) (*dst)[k++] = std::move((*src)[i++]);
      while (j < hi) (*dst)[k++] = std::move((*src)[j++]);
    }
    std::swap(src, dst);
  }
  if (src != &items) items = std::move(*src);
}

}  // namespace KxChem

// A stable sort for the short ranges that class refinement mostly sorts.
#pragma once

#include <algorithm>
#include <utility>

namespace KxChem {

// Sorts [begin, end) into std::stable_sort's order; a short range by insertion, which needs no
// buffer.
template <class It, class Less>
void KxStableSort(It begin, It end, Less less) {
  if (end - begin > 16) {
    std::stable_sort(begin, end, less);
    return;
  }
  for (It i = begin; i != end; ++i) {
    auto x = std::move(*i);
    It j = i;
    for (; j != begin && less(x, *(j - 1)); --j) *j = std::move(*(j - 1));
    *j = std::move(x);
  }
}

}  // namespace KxChem

// Stable merge sort with the interface of qsort.
#pragma once

#include <cstddef>

namespace KxPlatform {

typedef int (*KxCompareFunc)(const void*, const void*);

// Sorts count elements of the given size in place; equal elements keep their order.
void KxMergeSort(void* base, size_t count, size_t size, KxCompareFunc compare);

}  // namespace KxPlatform

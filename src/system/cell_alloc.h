// Routes the class-level allocation of small objects to the per-size cell caches.
#pragma once

#include <cstddef>
#include <new>

#include "system/pool_allocator.h"

namespace KxSystem {

// N is the cell size, 0 for the general heap. An object larger than the cell (a derived class;
// the sized delete tells) goes to the general heap both ways, so a cell is never overrun.
template <std::size_t N>
inline void* KxCellNew(std::size_t size) {
  if constexpr (N == 0) return ::operator new(size);
  else return size <= N ? KxCacheAlloc<N>() : ::operator new(size);
}

template <std::size_t N>
inline void KxCellDelete(void* p, std::size_t size) {
  if constexpr (N != 0) {
    if (size <= N) return KxCacheFree<N>(p);
  }
  ::operator delete(p);
}

// The smallest iterator cell that holds size bytes, or 0 (general heap) when none does.
constexpr std::size_t KxIterCellFor(std::size_t size) {
  return size <= 24 ? 24 : size <= 32 ? 32 : size <= 40 ? 40 : 0;
}

}  // namespace KxSystem

// Class-level new and delete of Self through the N-byte cell cache (N 0: general heap).
#define KX_CELL_ALLOCATED(Self, N)                                                     \
 public:                                                                               \
  static void* operator new(std::size_t size) {                                        \
    static_assert((N) == 0 || sizeof(Self) <= (N), #Self " does not fit its cell");    \
    return ::KxSystem::KxCellNew<(N)>(size);                                           \
  }                                                                                    \
  static void operator delete(void* p, std::size_t size) {                             \
    ::KxSystem::KxCellDelete<(N)>(p, size);                                            \
  }

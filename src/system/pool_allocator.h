// Selection of the small-object cache a thread allocates from, by the process's memory-pool mode.
#pragma once

#include <cstddef>

#include "platform/small_object_cache.h"

namespace KxSystem {

// Sums of flags: 4 bounded, 8 unbounded, 16 plain heap; 1 mutex, 2 one cache per thread,
// 32 spin lock. The valid ones are 4, 5, 6, 8, 9, 10, 16, 36 and 40.
using KxMemPoolMode = unsigned;

// The process-wide mode, always 10 (one unbounded cache per thread).
KxMemPoolMode KxGetMemPoolMode();

constexpr size_t kKxCacheChunkCells = 64;
template <size_t N>
using KxSharedBoundedCache = KxBoundedCache<N, kKxCacheChunkCells, KxVirtualCache>;
template <size_t N>
using KxSharedUnboundedCache = KxUnboundedCache<N, kKxCacheChunkCells, KxVirtualCache>;

// The cache the calling thread uses under the given mode; null (after KxError) for an unknown
// one. Only tests pass another mode than KxGetMemPoolMode(). Cell sizes 8, 16, 24, 32, 40, 48, 72.
template <size_t N>
KxVirtualCache* KxSelectCache(KxMemPoolMode mode);

// The caches shared by all threads in modes 4 and 8 (and by the loading thread in 6 and 10).
template <size_t N>
KxSharedBoundedCache<N>* KxGetBoundedCache();
template <size_t N>
KxSharedUnboundedCache<N>* KxGetUnboundedCache();

template <size_t N>
KxVirtualCache* KxGetCache() {
  return KxSelectCache<N>(KxGetMemPoolMode());
}
template <size_t N>
void* KxCacheAlloc() {
  return KxGetCache<N>()->Allocate();
}
template <size_t N>
void KxCacheFree(void* cell) {
  KxGetCache<N>()->Free(cell);
}

inline KxVirtualCache* KxGetPoolAllocator8() { return KxGetCache<8>(); }
inline KxVirtualCache* KxGetPoolAllocator24() { return KxGetCache<24>(); }
inline KxVirtualCache* KxGetPoolAllocator32() { return KxGetCache<32>(); }
inline KxVirtualCache* KxGetPoolAllocator72() { return KxGetCache<72>(); }
inline void* KxPoolAlloc8() { return KxCacheAlloc<8>(); }
inline void KxPoolFree8(void* cell) { KxCacheFree<8>(cell); }

}  // namespace KxSystem

/*
 * Picks the cache from which a thread takes its N-byte cells. KxSelectCache switches on the mode:
 * 6 and 10 go through a per-thread slot that the first call fills and later calls read directly,
 * while the other valid modes return one process-wide object built on first use. A thread other
 * than the loading one owns its cache until exit, when the cache is retired and the slot marked,
 * and calls made after that fall back to a mutexed cache.
 */
#include "system/pool_allocator.h"

#include <thread>

#include "system/error_handler.h"

namespace KxSystem {
namespace {

const KxMemPoolMode gMemPoolMode = 10;

// The thread that loads the module uses the shared caches even in the per-thread modes.
const std::thread::id gLoadingThread = std::this_thread::get_id();

// Plain data, so it stays readable while other thread-exit code still frees cells after the
// thread's caches were retired.
template <size_t N>
struct ThreadCaches {
  KxSharedBoundedCache<N>* bounded = nullptr;
  KxSharedUnboundedCache<N>* unbounded = nullptr;
  // Set once at thread exit and not cleared again, so a late call cannot build a new cache that
  // nothing would retire.
  bool ended = false;
};

template <size_t N>
ThreadCaches<N>& ThisThreadCaches() {
  thread_local ThreadCaches<N> caches;
  return caches;
}

template <size_t N>
struct ThreadCachesRetirer {
  // The flag goes up before the caches retire, and the pointers are cleared because KxSelectCache
  // looks at them before anything checks ended. A pointer left in place would hand out a retired
  // cache.
  ~ThreadCachesRetirer() {
    ThreadCaches<N>& caches = ThisThreadCaches<N>();
    caches.ended = true;
    if (caches.bounded) caches.bounded->RetireFromThread();
    if (caches.unbounded) caches.unbounded->RetireFromThread();
    caches.bounded = nullptr;
    caches.unbounded = nullptr;
  }
};

template <size_t N>
void RetireAtThreadExit() {
  // Constructed when a thread first gets here, so repeated calls add nothing. Thread-locals die in
  // reverse order of construction: one built earlier than this is destroyed after it and finds
  // ended set.
  thread_local ThreadCachesRetirer<N> retirer;
  (void)retirer;
}

template <size_t N>
KxVirtualCache* MutexedBounded() {
  // Serves mode 5 and also the late calls of mode 6.
  static auto* cache = new KxMutexedBoundedCache<N, kKxCacheChunkCells>;
  return cache;
}

template <size_t N>
KxVirtualCache* Mutexed() {
  static auto* cache =
      new KxMutexedCache<KxUnboundedCache<N, kKxCacheChunkCells, KxNotVirtualCache>,
                         KxVirtualCache>;
  return cache;
}

// The loading thread's slot points at the shared cache, so that every thread's fast path is
// one thread-local read.
template <size_t N>
KxVirtualCache* FirstThreadBounded(ThreadCaches<N>& caches) {
  if (caches.ended) return MutexedBounded<N>();
  if (std::this_thread::get_id() == gLoadingThread) {
    caches.bounded = KxGetBoundedCache<N>();
  } else {
    RetireAtThreadExit<N>();
    caches.bounded = new KxSharedBoundedCache<N>;
  }
  return caches.bounded;
}

template <size_t N>
KxVirtualCache* FirstThreadUnbounded(ThreadCaches<N>& caches) {
  if (caches.ended) return Mutexed<N>();
  if (std::this_thread::get_id() == gLoadingThread) {
    caches.unbounded = KxGetUnboundedCache<N>();
  } else {
    RetireAtThreadExit<N>();
    caches.unbounded = new KxSharedUnboundedCache<N>;
  }
  return caches.unbounded;
}

}  // namespace

KxMemPoolMode KxGetMemPoolMode() { return gMemPoolMode; }

// Shared caches are never destroyed: their cells stay valid until the process ends.
template <size_t N>
KxSharedBoundedCache<N>* KxGetBoundedCache() {
  static auto* cache = new KxSharedBoundedCache<N>;
  return cache;
}

template <size_t N>
KxSharedUnboundedCache<N>* KxGetUnboundedCache() {
  static auto* cache = new KxSharedUnboundedCache<N>;
  return cache;
}

template <size_t N>
KxVirtualCache* KxSelectCache(KxMemPoolMode mode) {
  // The whole sum is matched, not single flags: 36 is 32 + 4, while 7 (4 + 2 + 1) ends in default.
  switch (mode) {
    case 10: {
      ThreadCaches<N>& caches = ThisThreadCaches<N>();
      return caches.unbounded ? caches.unbounded : FirstThreadUnbounded<N>(caches);
    }
    case 6: {
      ThreadCaches<N>& caches = ThisThreadCaches<N>();
      return caches.bounded ? caches.bounded : FirstThreadBounded<N>(caches);
    }
    case 4:
      return KxGetBoundedCache<N>();
    case 8:
      return KxGetUnboundedCache<N>();
    case 5:
      return MutexedBounded<N>();
    case 9:
      return Mutexed<N>();
    case 36: {
      static auto* cache = new KxSpinlockedBoundedCache<N, kKxCacheChunkCells>;
      return cache;
    }
    case 40: {
      static auto* cache =
          new KxSpinlockedCache<KxUnboundedCache<N, kKxCacheChunkCells, KxNotVirtualCache>,
                                KxVirtualCache>;
      return cache;
    }
    case 16: {
      static KxSystemAlloc<N> cache;
      return &cache;
    }
    default:
      KxError("Unrecognized KxMemPoolMode (%u)", mode);
      return nullptr;
  }
}

#define KX_INSTANTIATE_CACHE_SIZE(N)                                     \
  template KxVirtualCache* KxSelectCache<N>(KxMemPoolMode);              \
  template KxSharedBoundedCache<N>* KxGetBoundedCache<N>();              \
  template KxSharedUnboundedCache<N>* KxGetUnboundedCache<N>();
// The templates are defined in this source file, so a size missing from this list compiles in a
// caller but fails to link.
KX_INSTANTIATE_CACHE_SIZE(8)
KX_INSTANTIATE_CACHE_SIZE(16)
KX_INSTANTIATE_CACHE_SIZE(24)
KX_INSTANTIATE_CACHE_SIZE(32)
KX_INSTANTIATE_CACHE_SIZE(40)
KX_INSTANTIATE_CACHE_SIZE(48)
KX_INSTANTIATE_CACHE_SIZE(72)
#undef KX_INSTANTIATE_CACHE_SIZE

}  // namespace KxSystem

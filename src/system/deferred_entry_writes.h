// Whether any entry list pool holds an entry write put off (entry_list_pool.h): the one test
// every generic-data access makes before it reads an entry list.
#pragma once

#include <atomic>

namespace KxSystem {
namespace detail {
extern std::atomic<unsigned> g_deferringPools;
}  // namespace detail

inline bool KxAnyDeferredEntryWrites() {
  return detail::g_deferringPools.load(std::memory_order_relaxed) != 0;
}

}  // namespace KxSystem

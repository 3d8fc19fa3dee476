/*
 * Keeps a process-wide map from address ranges to their owners. Registering and unregistering take
 * the lock exclusively, while lookups share it.
 */
#include "platform/cache_cell_owner.h"

#include <map>
#include <mutex>
#include <shared_mutex>

namespace KxSystem {
namespace {

struct Range {
  uintptr_t end;
  KxCellOwner* owner;
};

struct RangeTable {
  std::shared_mutex lock;
  std::map<uintptr_t, Range> ranges;  // by first address
};

// Never destroyed: caches may register and look up ranges during static destruction.
RangeTable& Table() {
  static RangeTable* table = new RangeTable;
  return *table;
}

}  // namespace

void KxRegisterCellRange(const void* begin, const void* end, KxCellOwner* owner) {
  RangeTable& t = Table();
  std::unique_lock<std::shared_mutex> guard(t.lock);
  t.ranges[reinterpret_cast<uintptr_t>(begin)] = Range{reinterpret_cast<uintptr_t>(end), owner};
}

void KxUnregisterCellRange(const void* begin) {
  RangeTable& t = Table();
  std::unique_lock<std::shared_mutex> guard(t.lock);
  t.ranges.erase(reinterpret_cast<uintptr_t>(begin));
}

KxCellOwner* KxFindCellRangeOwner(const void* cell) {
  uintptr_t p = reinterpret_cast<uintptr_t>(cell);
  RangeTable& t = Table();
  std::shared_lock<std::shared_mutex> guard(t.lock);
  // Finds the first range starting after p, then steps back to the one starting at or before it.
  // With a range 0x1000 to 0x1400, 0x13ff is inside and 0x1400 is not. Only that one candidate is
  // tested, so ranges must not overlap.
  auto it = t.ranges.upper_bound(p);
  if (it == t.ranges.begin()) return nullptr;
  --it;
  return p < it->second.end ? it->second.owner : nullptr;
}

}  // namespace KxSystem

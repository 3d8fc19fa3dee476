/*
 * Draws change stamps from one atomic counter shared by all threads, starting at 1.
 */
#include "system/change_stamp.h"

namespace KxSystem {

uint64_t KxNextChangeStamp() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace KxSystem

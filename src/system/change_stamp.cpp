#include "system/change_stamp.h"

namespace KxSystem {

namespace {
std::atomic<uint64_t> g_lastStamp{0};
}  // namespace

uint64_t KxChangeStamp::Get() const {
  uint64_t value = m_value.load(std::memory_order_acquire);
  if (value != 0) return value;
  const uint64_t fresh = g_lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
  // Readers racing on one unnumbered state agree on whichever number was stored first.
  if (m_value.compare_exchange_strong(value, fresh, std::memory_order_acq_rel)) return fresh;
  return value;
}

}  // namespace KxSystem

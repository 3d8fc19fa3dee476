// A change stamp: a number naming the current state of an object, new after every noted change.
#pragma once

#include <atomic>
#include <cstdint>

namespace KxSystem {

// The next number of the process-wide sequence (never 0).
uint64_t KxNextChangeStamp();

// Data derived from an object and kept beside it records the stamp it was made at; it is
// current exactly while the object's stamp is still that number.
//
// Contract:
// - Get() never returns 0, and returns the same number until the next Touch().
// - Stamps are drawn from one process-wide sequence, so no two states of any objects (earlier
//   states, other objects, copies) share one: a stamp copied along with derived data never
//   matches the state of the object it was copied to. The compact form keeps the low 32 bits,
//   which stay unique until four thousand million stamps have been drawn.
// - Touch() is one relaxed store; the new number is drawn only when Get() is next called, so
//   a burst of edits costs no shared counter traffic.
// - A copy, and an object assigned to, is a new state.
// Threads: Touch() needs the exclusive use of the object that any edit does; Get() may run on
// several threads at once while nothing edits the object, and they all see one number.
template <class Value>
class KxChangeStampT {
 public:
  KxChangeStampT() = default;
  KxChangeStampT(const KxChangeStampT&) {}
  KxChangeStampT& operator=(const KxChangeStampT&) {
    Touch();
    return *this;
  }

  void Touch() { m_value.store(0, std::memory_order_relaxed); }

  uint64_t Get() const {
    Value value = m_value.load(std::memory_order_acquire);
    if (value != 0) return value;
    Value fresh = static_cast<Value>(KxNextChangeStamp());
    if (fresh == 0) fresh = static_cast<Value>(KxNextChangeStamp());
    // Readers racing on one unnumbered state agree on whichever number was stored first.
    if (m_value.compare_exchange_strong(value, fresh, std::memory_order_acq_rel)) return fresh;
    return value;
  }

 private:
  // 0 while the current state has no number yet.
  mutable std::atomic<Value> m_value{0};
};

using KxChangeStamp = KxChangeStampT<uint64_t>;
// For objects whose size is fixed by their cell (four bytes).
using KxCompactChangeStamp = KxChangeStampT<uint32_t>;

}  // namespace KxSystem

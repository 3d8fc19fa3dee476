// A change stamp: a number naming the current state of an object, new after every noted change.
#pragma once

#include <atomic>
#include <cstdint>

namespace KxSystem {

// Data derived from an object and kept beside it records the stamp it was made at; it is
// current exactly while the object's stamp is still that number.
//
// Contract:
// - Get() never returns 0, and returns the same number until the next Touch().
// - Stamps are unique across the process: no two states of any objects (earlier states,
//   other objects, copies) ever share one, so a stamp copied along with derived data never
//   matches the state of the object it was copied to.
// - Touch() is one relaxed store; the new number is drawn from the process-wide counter only
//   when Get() is next called, so a burst of edits costs no shared counter traffic.
// - A copy, and an object assigned to, is a new state.
// Threads: Touch() needs the exclusive use of the object that any edit does; Get() may run on
// several threads at once while nothing edits the object, and they all see one number.
class KxChangeStamp {
 public:
  KxChangeStamp() = default;
  KxChangeStamp(const KxChangeStamp&) {}
  KxChangeStamp& operator=(const KxChangeStamp&) {
    Touch();
    return *this;
  }

  void Touch() { m_value.store(0, std::memory_order_relaxed); }
  uint64_t Get() const;

 private:
  // 0 while the current state has no number yet.
  mutable std::atomic<uint64_t> m_value{0};
};

}  // namespace KxSystem

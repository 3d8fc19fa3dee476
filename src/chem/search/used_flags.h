// Zeroed flag arrays lent to substructure questions. AtomMatch runs once per target atom for a
// recursive SMARTS node; clearing a target-sized array on every call would make that quadratic
// in the target, so the arrays are kept and handed back cleared instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace KxChem {

// The arrays of one owner: each thread has one stack, and so does each target view (questions
// on a viewed target lease from the view, which only its own thread sees, without looking up the
// thread's). A question nested inside another's walk (a recursive SMARTS node asked during the
// walk) gets an array of its own, the next one up.
class KxUsedFlagsStack {
 public:
  KxUsedFlagsStack() = default;
  KxUsedFlagsStack(const KxUsedFlagsStack&) = delete;
  KxUsedFlagsStack& operator=(const KxUsedFlagsStack&) = delete;

 private:
  friend class KxUsedFlagsLease;
  std::vector<std::unique_ptr<std::vector<uint8_t>>> m_arrays;
  size_t m_depth = 0;
};

// The borrower clears every flag it set before the lease ends; a lease ended by an exception
// after the borrower's own clean-up is safe the same way.
class KxUsedFlagsLease {
 public:
  // At least size bytes, all 0, from stack, or from the thread's stack when stack is null.
  KxUsedFlagsLease(KxUsedFlagsStack* stack, size_t size);
  ~KxUsedFlagsLease() { --m_stack->m_depth; }
  KxUsedFlagsLease(const KxUsedFlagsLease&) = delete;
  KxUsedFlagsLease& operator=(const KxUsedFlagsLease&) = delete;

  uint8_t* data() const { return m_data; }

 private:
  uint8_t* m_data;
  std::unique_ptr<KxUsedFlagsStack> m_own;  // only past the thread's end
  KxUsedFlagsStack* m_stack;
};

}  // namespace KxChem

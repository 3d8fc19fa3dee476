// Per-thread zeroed flag arrays lent to substructure questions. AtomMatch runs once per target
// atom for a recursive SMARTS node; clearing a target-sized array on every call would make that
// quadratic in the target, so the arrays are kept and handed back cleared instead.
#pragma once

#include <cstddef>
#include <cstdint>

namespace KxChem {

// A question nested inside another's walk (a recursive SMARTS node asked during the walk) gets
// an array of its own. The borrower clears every flag it set before the lease ends; a lease
// ended by an exception after the borrower's own clean-up is safe the same way.
class KxUsedFlagsLease {
 public:
  // At least size bytes, all 0.
  explicit KxUsedFlagsLease(size_t size);
  ~KxUsedFlagsLease();
  KxUsedFlagsLease(const KxUsedFlagsLease&) = delete;
  KxUsedFlagsLease& operator=(const KxUsedFlagsLease&) = delete;

  uint8_t* data() const { return m_data; }

 private:
  uint8_t* m_data;
  // The thread's lease stack, kept so that ending the lease does not look it up again.
  void* m_stack;
};

}  // namespace KxChem

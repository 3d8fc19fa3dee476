#include "chem/search/used_flags.h"

#include "platform/thread_memo.h"

namespace KxChem {

namespace {

// The thread's stack, or past the thread's end (a static object's destructor writing a
// molecule) one of the lease's own.
KxUsedFlagsStack* ThreadLeases(std::unique_ptr<KxUsedFlagsStack>& own) {
  if (KxUsedFlagsStack* stack = KxPlatform::KxThreadMemo<KxUsedFlagsStack>::Get()) return stack;
  own = std::make_unique<KxUsedFlagsStack>();
  return own.get();
}

}  // namespace

KxUsedFlagsLease::KxUsedFlagsLease(KxUsedFlagsStack* stack, size_t size)
    : m_stack(stack ? stack : ThreadLeases(m_own)) {
  KxUsedFlagsStack& s = *m_stack;
  if (s.m_depth == s.m_arrays.size()) s.m_arrays.push_back(std::make_unique<std::vector<uint8_t>>());
  std::vector<uint8_t>& array = *s.m_arrays[s.m_depth];
  // Growing keeps the cleared prefix and appends zeros.
  if (array.size() < size) array.resize(size, 0);
  m_data = array.data();
  ++s.m_depth;
}

}  // namespace KxChem

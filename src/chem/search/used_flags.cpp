#include "chem/search/used_flags.h"

namespace KxChem {

namespace {

KxUsedFlagsStack& ThreadLeases() {
  thread_local KxUsedFlagsStack stack;
  return stack;
}

}  // namespace

KxUsedFlagsLease::KxUsedFlagsLease(KxUsedFlagsStack* stack, size_t size)
    : m_stack(stack ? stack : &ThreadLeases()) {
  KxUsedFlagsStack& s = *m_stack;
  if (s.m_depth == s.m_arrays.size()) s.m_arrays.push_back(std::make_unique<std::vector<uint8_t>>());
  std::vector<uint8_t>& array = *s.m_arrays[s.m_depth];
  // Growing keeps the cleared prefix and appends zeros.
  if (array.size() < size) array.resize(size, 0);
  m_data = array.data();
  ++s.m_depth;
}

}  // namespace KxChem

#include "chem/search/used_flags.h"

#include <memory>
#include <vector>

namespace KxChem {

namespace {

struct LeaseStack {
  std::vector<std::unique_ptr<std::vector<uint8_t>>> arrays;
  size_t depth = 0;
};

LeaseStack& ThreadLeases() {
  thread_local LeaseStack stack;
  return stack;
}

}  // namespace

KxUsedFlagsLease::KxUsedFlagsLease(size_t size) {
  LeaseStack& stack = ThreadLeases();
  if (stack.depth == stack.arrays.size()) stack.arrays.push_back(std::make_unique<std::vector<uint8_t>>());
  std::vector<uint8_t>& array = *stack.arrays[stack.depth];
  // Growing keeps the cleared prefix and appends zeros.
  if (array.size() < size) array.resize(size, 0);
  m_data = array.data();
  m_stack = &stack;
  ++stack.depth;
}

KxUsedFlagsLease::~KxUsedFlagsLease() { --static_cast<LeaseStack*>(m_stack)->depth; }

}  // namespace KxChem

#include "select/bit_count.h"

namespace KxSel {
namespace {

// Inlined into each caller, so that it is compiled for the caller's processor features.
__attribute__((always_inline)) inline uint64_t Sum(const uint64_t* words, size_t count) {
  uint64_t total = 0;
  for (size_t k = 0; k < count; ++k) total += static_cast<uint64_t>(__builtin_popcountll(words[k]));
  return total;
}

uint64_t CountPortably(const uint64_t* words, size_t count) { return Sum(words, count); }

#if defined(__x86_64__) || defined(__i386__)
// Called only on a processor that reports the instruction.
__attribute__((target("popcnt"))) uint64_t CountWithInstruction(const uint64_t* words, size_t count) {
  return Sum(words, count);
}

using Counter = uint64_t (*)(const uint64_t*, size_t);

Counter ChooseCounter() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("popcnt") ? CountWithInstruction : CountPortably;
}
#endif

}  // namespace

uint64_t CountSetBits(const uint64_t* words, size_t count) {
#if defined(__x86_64__) || defined(__i386__)
  static const Counter counter = ChooseCounter();
  return counter(words, count);
#else
  return CountPortably(words, count);
#endif
}

}  // namespace KxSel

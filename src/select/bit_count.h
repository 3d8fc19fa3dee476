// Counting the set bits of many 64-bit words, with the processor's own instruction where it
// has one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace KxSel {

// The number of set bits in words[0] to words[count - 1]. The build targets every x86-64, which
// lacks a popcount instruction, so the compiler's count is a library call per word; the
// instruction is used when the processor running the program reports it (checked once).
uint64_t CountSetBits(const uint64_t* words, size_t count);

}  // namespace KxSel

// Fuzz target: the text forms of bit vectors and colours read from arbitrary bytes; whatever
// reads must write back to a text that reads to the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "system/bit_vector.h"
#include "system/color.h"

#include "fuzz_messages.h"

using namespace KxSystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  const std::string text(reinterpret_cast<const char*>(data), size);

  KxBitVector bits;
  if (bits.DecodeText(text)) {
    std::string written;
    bits.ToText(written);
    KxBitVector again;
    if (!again.DecodeText(written) || !(again == bits)) std::abort();
  }

  KxColor color(1, 2, 3, 4);
  if (color.SetText(text) && KxColor(color.ToHex(true)) != color) std::abort();
  return 0;
}

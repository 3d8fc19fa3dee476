// Fuzz target: line, token and typed number reads of the byte streams over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/memory_stream.h"
#include "platform/wrapper_stream.h"

#include "fuzz_messages.h"

using namespace KxPlatform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  kxisstream in;
  in.open(data, size, false);
  // The wrapper holds the address of `in`, so `in` is declared first and destroyed last.
  kxiwrapperstream w(&in, false);
  std::string line;
  char small[7];
  char token[16];
  // The cap ends the loop even if reads stop consuming bytes before the end.
  for (int round = 0; !w.eof() && round < 100000; ++round) {
    // Reads of different kinds follow one another on the same stream position; round 8 gives 8 % 6
    // = 2, a token.
    switch (round % 6) {
      case 0: w.getline(line); break;
      case 1: w.getline(small, sizeof small); break;
      case 2: w.ReadToken(token, sizeof token); break;
      case 3: { int v; w >> v; break; }
      case 4: { double d; w >> d; break; }
      default: { unsigned short u; bool b; w >> u >> b; w.skipline(); break; }
    }
  }
  return 0;
}

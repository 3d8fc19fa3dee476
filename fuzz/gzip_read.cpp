// Fuzz target: the gzip reader (headers, members, trailers, plain pass-through), its seeks and
// the zstd buffer decompression, over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/buffer_compression.h"
#include "platform/gzip_stream.h"
#include "platform/memory_stream.h"

#include "fuzz_messages.h"

using namespace KxPlatform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  {
    kxisstream in;
    in.open(data, size, false);
    kxigzstream gz(&in, false);
    std::string line;
    size_t total = 0;
    while (gz.getline(line)) total += line.size();
    if (total > 0) {
      gz.seek(int64_t(total / 2));
      gz.get();
      gz.size();
    }
  }
  std::string out;
  KxDecompressData(out, data, size, "zstd");
  return 0;
}

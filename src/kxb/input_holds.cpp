#include "kxb/input_holds.h"

#include <cstdint>

#include "platform/file_stream.h"
#include "platform/memory_stream.h"

namespace KxSystem {

bool KxInputHolds(KxPlatform::kxistream& in, std::uint64_t bytes) {
  if (bytes == 0) return true;
  if (bytes > static_cast<std::uint64_t>(INT64_MAX)) return false;
  if (dynamic_cast<KxPlatform::kxisstream*>(&in)) {
    // The whole block is the stream's buffer: skipping and stepping back move a pointer only.
    const std::int64_t at = in.tell();
    const bool holds = in.skip(static_cast<std::int64_t>(bytes));
    in.backTo(at);
    return holds;
  }
  if (auto* file = dynamic_cast<KxPlatform::kxifstream*>(&in)) {
    const std::int64_t left = file->size() - file->tell();
    return left >= 0 && static_cast<std::uint64_t>(left) >= bytes;
  }
  return false;
}

}  // namespace KxSystem

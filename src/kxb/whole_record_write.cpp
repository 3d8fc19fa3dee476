#include "kxb/whole_record_write.h"

#include <cstdint>

#include "kxb/kxb_length.h"
#include "kxb/kxb_tag.h"
#include "platform/byte_stream.h"

namespace KxSystem {

bool KxWriteWholeKXBRecord(KxPlatform::kxostream& out, const char* tag, const std::string& payload) {
  if (payload.size() > UINT32_MAX) return false;
  bool ok = KXBWriteTag(out, tag);
  ok = KXBWriteDataLength(out, static_cast<unsigned>(payload.size())) && ok;
  return out.write(payload) == payload.size() && ok;
}

}  // namespace KxSystem

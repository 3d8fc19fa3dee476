/*
 * Writes tag, 32-bit length and payload in that order, stopping at the first step that fails; both
 * overloads share one head writer and differ in how the payload reaches the stream.
 */
#include "kxb/whole_record_write.h"

#include <cstdint>

#include "kxb/kxb_length.h"
#include "kxb/kxb_tag.h"
#include "kxb/payload_streams.h"
#include "platform/byte_stream.h"

namespace KxSystem {

namespace {

// The size test runs before the tag, so an oversized payload writes nothing.
bool WriteRecordHead(KxPlatform::kxostream& out, const char* tag, std::uint64_t size) {
  return size <= UINT32_MAX && KXBWriteTag(out, tag) && KXBWriteDataLength(out, static_cast<unsigned>(size));
}

}  // namespace

bool KxWriteWholeKXBRecord(KxPlatform::kxostream& out, const char* tag, KxKXBOutputLoan& payload) {
  return WriteRecordHead(out, tag, payload.size()) && payload.MoveTo(out);
}

bool KxWriteWholeKXBRecord(KxPlatform::kxostream& out, const char* tag, const std::string& payload) {
  return WriteRecordHead(out, tag, payload.size()) && out.write(payload) == payload.size();
}

}  // namespace KxSystem

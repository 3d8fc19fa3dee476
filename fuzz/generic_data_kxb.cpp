// Fuzz target: bytes read as one generic-data payload into a container, through a handler
// chosen by bit 0 of the first byte: a fresh one (every nested record kept unread) or one with
// the annotation records. What was read is written back; those bytes must read again without
// failure and write back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kxb/annotation_kxb.h"
#include "kxb/binary_io_handler.h"
#include "kxb/generic_data_kxb.h"
#include "platform/memory_stream.h"
#include "system/container.h"

#include "fuzz_messages.h"

using namespace KxSystem;

namespace {

const KxBinaryIOHandler& AnnotationHandler() {
  static const KxBinaryIOHandler handler = [] {
    KxBinaryIOHandler h;
    KxRegisterAnnotationKXB(h);
    return h;
  }();
  return handler;
}

KXBReturn ReadPayload(const std::string& bytes, KxContainer& c, const KxBinaryIOHandler* handler) {
  KxPlatform::kxisstream in;
  in.open(bytes.data(), bytes.size(), false);
  if (!handler) return KxReadGenericDataKXBDefault(in, c, bytes.size());
  return KxReadGenericDataKXB(in, c, bytes.size(), *handler);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size == 0) return 0;
  const KxBinaryIOHandler plain;
  const KxBinaryIOHandler* handler = (data[0] & 1) ? &AnnotationHandler() : nullptr;
  const KxBinaryIOHandler& writer = handler ? *handler : plain;
  KxContainer first;
  ReadPayload(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), first, handler);
  KxPlatform::kxosstream out;
  if (!KxWriteGenericDataKXB(out, first, "", writer)) return 0;
  const std::string written = out.str();
  if (written.empty()) return 0;
  KxContainer second;
  if (ReadPayload(written, second, handler) != KXBSuccess) {
    std::fprintf(stderr, "generic data: what was written back does not read\n");
    std::abort();
  }
  KxPlatform::kxosstream again;
  if (!KxWriteGenericDataKXB(again, second, "", writer) || again.str() != written) {
    std::fprintf(stderr, "generic data: what was written back reads otherwise\n");
    std::abort();
  }
  return 0;
}

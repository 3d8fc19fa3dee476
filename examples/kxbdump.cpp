// kxbdump: lists the records of a KXB file, one line each: the tag (its name, with its compact
// code when it has one) and the payload length. The records inside a container (molecule,
// multi-conformer molecule, generic data, container and header records) follow it indented,
// those of the gzip and zstd compressed containers after decompression.
//
//   kxbdump [file]        (standard input without a file; ".gz" files are read through gzip)
//
// Exit status 1 when the file cannot be opened or a record is damaged.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/kxb_tag.h"
#include "platform/buffer_compression.h"
#include "platform/file_stream.h"
#include "platform/gzip_stream.h"
#include "platform/memory_stream.h"
#include "platform/standard_streams.h"

using namespace KxSystem;

namespace {

// Deeper containers are listed as records only: the listing's depth stays bounded.
constexpr unsigned kMaxDepth = 64;

// How a container's payload holds its records: "" plain, else the compression method.
const char* ContainerMethod(const char* name) {
  static const char* const plain[] = {"KxMolBase", "KxMCMolBase", "KxBase", "KxContainer", "KxHeader"};
  for (const char* p : plain)
    if (std::strcmp(name, p) == 0) return "";
  if (std::strcmp(name, "zKxMCMolBase") == 0) return "gz";
  if (std::strcmp(name, "zstdKxMCMolBase") == 0) return "zstd";
  return nullptr;
}

bool Dump(KxPlatform::kxistream& in, unsigned depth);

bool DumpPayload(const char* name, const unsigned char* bytes, size_t size, unsigned depth) {
  const char* method = ContainerMethod(name);
  if (!method || depth + 1 >= kMaxDepth) return true;
  std::string unpacked;
  if (*method) {
    if (!KxPlatform::KxDecompressData(unpacked, bytes, size, method)) {
      std::fprintf(stderr, "kxbdump: the %s payload of \"%s\" does not decompress\n", method, name);
      return false;
    }
    bytes = reinterpret_cast<const unsigned char*>(unpacked.data());
    size = unpacked.size();
  }
  auto nested = std::make_unique<KxPlatform::kxisstream>();
  return size == 0 || (nested->open(bytes, size, false) && Dump(*nested, depth + 1));
}

bool Dump(KxPlatform::kxistream& in, unsigned depth) {
  while (in.peek() >= 0) {
    char name[kKXBTagNameSize];
    unsigned char code = 0;
    if (!KXBReadTag(in, name, &code)) {
      std::fprintf(stderr, "kxbdump: no record tag at offset %lld\n", static_cast<long long>(in.tell()));
      return false;
    }
    const uint64_t length = KXBReadDataLength(in, UINT32_MAX);
    const std::string indent(2 * depth, ' ');
    if (code != 0) {
      std::printf("%s%s (code %u) %llu\n", indent.c_str(), *name ? name : "unassigned", code,
                  static_cast<unsigned long long>(length));
    } else {
      std::printf("%s\"%s\" %llu\n", indent.c_str(), name, static_cast<unsigned long long>(length));
    }
    KxKXBPayload payload;
    if (length == 0 || !payload.Read(in, length)) {
      std::fprintf(stderr, "kxbdump: the payload of \"%s\" is missing or cut short\n", name);
      return false;
    }
    if (!DumpPayload(name, payload.data(), payload.size(), depth)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  auto file = std::make_unique<KxPlatform::kxifstream>();
  KxPlatform::kxistream* in = &KxPlatform::kxin;
  std::unique_ptr<KxPlatform::kxigzstream> gz;
  if (argc > 1) {
    if (!file->open(argv[1])) {
      std::fprintf(stderr, "kxbdump: cannot open %s\n", argv[1]);
      return 1;
    }
    in = file.get();
    const size_t n = std::strlen(argv[1]);
    if (n > 3 && std::strcmp(argv[1] + n - 3, ".gz") == 0) {
      gz = std::make_unique<KxPlatform::kxigzstream>(file.get(), false);
      in = gz.get();
    }
  }
  return Dump(*in, 0) ? 0 : 1;
}

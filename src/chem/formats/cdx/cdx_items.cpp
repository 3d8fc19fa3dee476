/*
 * Decodes the tagged items of a CDX byte stream: the header, item heads, fixed-size values,
 * strings, and whole objects to be skipped. Reads move the stream on, so a caller takes a tag,
 * then its head, then consumes the property's stated length before asking for the next item. A
 * failed read ends in false and does not rewind the stream.
 */
#include "chem/formats/cdx/cdx_items.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_stream.h"
#include "system/error_handler.h"

namespace KxChem {

using KxSystem::KxWarning;

namespace {

constexpr size_t kChunk = 4096;

bool Failed(const char* operation, int64_t position) {
  KxWarning("Error: %s failed at position: %lld", operation, static_cast<long long>(position));
  return false;
}

}  // namespace

bool ReadData(KxPlatform::kxistream& in, void* buffer, size_t size, size_t count) {
  if (!buffer || size == 0 || count == 0) {
    KxWarning("Error: ReadData failed due to 0 valued parameter");
    return false;
  }
  // Taken once, so a failure in a later element still reports the start of the whole run.
  const int64_t position = in.tell();
  unsigned char* out = static_cast<unsigned char*>(buffer);
  unsigned char bytes[4];
  for (size_t i = 0; i < count; ++i, out += size) {
    if (size > sizeof bytes) {
      if (in.read(out, size) != size) return Failed("ReadData", position);
      continue;
    }
    if (in.read(bytes, size) != size) return Failed("ReadData", position);
    if (size == 2) {
      // Assembled from bytes and copied with memcpy, so the result suits either host byte order
      // and an unaligned buffer.
      const uint16_t v = KxCDXGet16(bytes);
      std::memcpy(out, &v, 2);
    } else if (size == 4) {
      const uint32_t v = KxCDXGet32(bytes);
      std::memcpy(out, &v, 4);
    } else {
      std::memcpy(out, bytes, size);
    }
  }
  return true;
}

bool ReadCDXHeader(KxPlatform::kxistream& in) {
  char header[KxCDXHeaderSize];
  if (in.read(header, sizeof header) != sizeof header) {
    if (!in.eof()) KxWarning("CDX file header truncated!");
    return false;
  }
  if (std::memcmp(header, "VjCD", 4) != 0) {
    KxWarning("Incorrect CDX file magic number");
    return false;
  }
  if (std::memcmp(header + 4, "0100", 4) != 0) KxWarning("Unrecognized CDX file version number\n");
  return true;
}

bool ReadCDXTag(KxPlatform::kxistream& in, uint16_t& tag) { return ReadData(in, &tag, 2, 1); }

bool ReadCDXItemHead(KxPlatform::kxistream& in, KxCDXItem& item) {
  item.id = 0;
  item.length = 0;
  // The closing tag has nothing after it, so no further bytes are read.
  if (item.IsEnd()) return true;
  if (item.IsObject()) return ReadData(in, &item.id, 4, 1);
  uint16_t shortLength = 0;
  if (!ReadData(in, &shortLength, 2, 1)) return false;
  if (shortLength != KxCDXLongLength) {
    item.length = shortLength;
    return true;
  }
  return ReadData(in, &item.length, 4, 1);
}

bool ReadCDXItem(KxPlatform::kxistream& in, KxCDXItem& item) {
  return ReadCDXTag(in, item.tag) && ReadCDXItemHead(in, item);
}

bool SkipCDXBytes(KxPlatform::kxistream& in, uint64_t n, const char* operation) {
  const int64_t position = in.tell();
  if (n == 0) return true;
  return in.skip(static_cast<int64_t>(n)) || Failed(operation, position);
}

// Whatever the stated length, success leaves the stream at the end of the value: for size 2 and
// length 6, two bytes are read and four skipped.
bool ReadCDXFixed(KxPlatform::kxistream& in, uint32_t length, unsigned char* value, size_t size, bool& present) {
  present = length >= size;
  if (!present) return SkipCDXBytes(in, length);
  const int64_t position = in.tell();
  if (in.read(value, size) != size) return Failed("ReadData", position);
  return SkipCDXBytes(in, length - size);
}

bool KxCDXTooDeep(KxPlatform::kxistream& in) { return Failed("ReadCDX", in.tell()); }

bool SkipCDXObject(KxPlatform::kxistream& in, unsigned depth) {
  if (depth > KxCDXMaxDepth) return KxCDXTooDeep(in);
  // level counts the objects still open, the starting one included, so a loop can replace
  // recursion. A child sits at depth + level: from depth 63 one nested object fits (64), and
  // another inside it is refused (65).
  for (unsigned level = 1; level > 0;) {
    KxCDXItem item;
    if (!ReadCDXItem(in, item)) return false;
    if (item.IsEnd()) {
      --level;
    } else if (item.IsObject()) {
      if (depth + level > KxCDXMaxDepth) return KxCDXTooDeep(in);
      ++level;
    } else if (!SkipCDXBytes(in, item.length)) {
      return false;
    }
  }
  return true;
}

bool ReadCDXPropertyString(KxPlatform::kxistream& in, uint32_t length, std::string& text) {
  text.clear();
  uint16_t runs = 0;
  if (length < 2) return SkipCDXBytes(in, length);
  if (!ReadData(in, &runs, 2, 1)) return false;
  const uint64_t styles = static_cast<uint64_t>(runs) * KxCDXStyleRunSize;
  const uint64_t rest = length - 2;
  // With length 20 and one run, 18 bytes remain, of which 12 are styles and 6 are text. When
  // nothing is left for text, the rest is skipped and the empty string counts as success.
  if (rest <= styles) return SkipCDXBytes(in, rest);
  if (!SkipCDXBytes(in, styles)) return false;
  const int64_t position = in.tell();
  char chunk[kChunk];
  for (uint64_t left = rest - styles; left > 0;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(left, sizeof chunk));
    if (in.read(chunk, n) != n) {
      text.clear();
      return Failed("ReadData", position);
    }
    text.append(chunk, n);
    left -= n;
  }
  return true;
}

}  // namespace KxChem

/*
 * Moves arrays of 2, 4 or 8 byte elements between streams and memory with the bytes of each
 * element reversed. Reads land in the caller's buffer and are reversed there; writes reverse a
 * copy, so the source stays unchanged. The count-based pair returns byte counts, while the readers
 * with a swap flag return whether all the bytes arrived.
 */
#include "platform/byte_swap_io.h"

#include <algorithm>

#include "platform/standard_streams.h"

namespace KxPlatform {

namespace {

// Elements lie back to back: with size 2, bytes 1 2 3 4 become 2 1 4 3.
void ReverseEach(unsigned char* p, size_t size, size_t count) {
  for (size_t i = 0; i < count; ++i, p += size) std::reverse(p, p + size);
}

void ReportBlockSize(size_t size) {
  kxerr << "Error: undefined block size - " << static_cast<unsigned long long>(size) << kxendl;
}

}  // namespace

size_t KxReadByteSwapped(kxistream& in, void* buffer, size_t size, unsigned count) {
  if (buffer == nullptr || size == 0) return 0;
  unsigned char* p = static_cast<unsigned char*>(buffer);
  // Single bytes need no reversal, and here the result is the total read.
  if (size == 1) return in.read(p, count);
  if (size != 2 && size != 4 && size != 8) {
    size_t got = in.read(p, size * count);
    ReportBlockSize(size);
    return got;
  }
  // Keeps count - 1 below from wrapping around.
  if (count == 0) return 0;
  // One block read gives the same bytes as one read per element; the result is what the
  // last element received.
  size_t got = in.read(p, size * count);
  ReverseEach(p, size, count);
  // With size 4 and count 3, 10 bytes read give 2, and 7 give 0.
  size_t beforeLast = size * (count - 1);
  return got <= beforeLast ? 0 : got - beforeLast;
}

size_t KxWriteByteSwapped(kxostream& out, const void* buffer, size_t size, unsigned count) {
  if (buffer == nullptr || size == 0) return 0;
  const unsigned char* p = static_cast<const unsigned char*>(buffer);
  if (size != 2 && size != 4 && size != 8) {
    size_t put = size == 1 ? out.write(p, size_t(count)) : out.write(p, size * count);
    if (size != 1) ReportBlockSize(size);
    return put;
  }
  unsigned char chunk[4096];
  // 4096 divides evenly by each width, so no element straddles two chunks.
  size_t perChunk = sizeof chunk / size;
  size_t put = 0;
  for (size_t done = 0; done < count;) {
    size_t n = std::min(perChunk, count - done);
    std::copy(p + done * size, p + (done + n) * size, chunk);
    ReverseEach(chunk, size, n);
    put += out.write(chunk, n * size);
    done += n;
  }
  return put;
}

// A short read fails before any reversal, leaving the bytes in stream order.
bool KxReadSwapped64(kxistream& in, void* out, size_t bytes, bool swap) {
  if (in.read(out, bytes) != bytes) return false;
  // The division drops a partial element: of 20 bytes, the last 4 stay as read.
  if (swap) ReverseEach(static_cast<unsigned char*>(out), 8, bytes / 8);
  return true;
}

bool KxReadSwapped16(kxistream& in, void* out, size_t bytes, bool swap) {
  if (in.read(out, bytes) != bytes) return false;
  if (swap) ReverseEach(static_cast<unsigned char*>(out), 2, bytes / 2);
  return true;
}

bool KxReadSwapped32(kxistream& in, void* buffer, size_t nbytes, bool swap) {
  if (in.read(buffer, nbytes) < nbytes) return false;
  if (swap) ReverseEach(static_cast<unsigned char*>(buffer), 4, nbytes / 4);
  return true;
}

// Any other width leaves the data as it is, without a report.
void KxSwapByteOrder(void* data, size_t count, size_t width) {
  if (width == 2 || width == 4 || width == 8) ReverseEach(static_cast<unsigned char*>(data), width, count);
}

}  // namespace KxPlatform

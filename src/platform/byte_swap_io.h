// Arrays of numbers read and written through streams in the opposite byte order.
#pragma once

#include <cstddef>

#include "platform/byte_stream.h"

namespace KxPlatform {

// Element sizes 2, 4 and 8 are reversed per element; size 1 is copied. Any other size is moved
// unchanged with a message on kxerr. The result is the byte count of the last element read
// (for size 1 and other sizes: of all bytes read).
size_t KxReadByteSwapped(kxistream& in, void* buffer, size_t size, unsigned count);

// The number of bytes that reached the stream: count x size unless a write failed.
size_t KxWriteByteSwapped(kxostream& out, const void* buffer, size_t size, unsigned count);

// Read exactly bytes bytes into out, false when fewer arrive; with swap, each whole 8-byte
// (2-byte) word is then byte-reversed and a trailing part word left as read.
bool KxReadSwapped64(kxistream& in, void* out, size_t bytes, bool swap);
bool KxReadSwapped16(kxistream& in, void* out, size_t bytes, bool swap);
// Binary grid data: nbytes bytes, false when fewer arrive; with swap, each whole 4-byte word
// is reversed (a trailing partial word stays as read).
bool KxReadSwapped32(kxistream& in, void* buffer, size_t nbytes, bool swap);
// Reverses the bytes of each of count elements of width 2, 4 or 8; other widths are left alone.
void KxSwapByteOrder(void* data, size_t count, size_t width);

}  // namespace KxPlatform

// KXB record tags: one code byte for a name that has a compact code, else the byte 0, the
// name's length (1 to 1023, as a KXB length) and the name's bytes. Names are compared exactly.
#pragma once

#include <cstddef>

namespace KxPlatform {
class kxistream;
class kxostream;
}  // namespace KxPlatform

namespace KxSystem {

// Tag names are read into buffers of this size, terminated by a zero byte.
constexpr size_t kKXBTagNameSize = 1024;

// Reads a tag into name (kKXBTagNameSize bytes) and its code byte into code. An unassigned
// code gives the empty name; a name cut off by the end of input is terminated after the bytes
// that came. False when no tag can be read, for a named length of 0 or of 1024 and more
// (warning "error occurred while reading tag in KxBinary file (len = %d)"), and when the input
// ends right after the tag: a record cannot end there, but the name is filled all the same.
bool KXBReadTag(KxPlatform::kxistream& in, char* name, unsigned char* code);
bool KXBReadTag(KxPlatform::kxistream& in, char* name);

// Looks at the next code byte without consuming anything: a non-zero code puts its name (or
// the empty name) into the buffer, a zero code only clears the whole buffer. False at the end.
bool KXBPeekTag(KxPlatform::kxistream& in, char* name);

// The compact form when the name has a code, else the named form. Refuses (false, nothing
// written) an empty name and one of 1024 characters or more; false too when the stream fails.
bool KXBWriteTag(KxPlatform::kxostream& out, const char* name);

// The most bytes a written tag takes: the byte 0, a two-byte length and 1023 name bytes.
constexpr size_t kKXBTagBytesMax = kKXBTagNameSize + 2;

// The bytes KXBWriteTag writes for the name's first length bytes, put into into (room for
// kKXBTagBytesMax), for writers that join a tag with what follows it into one write. Their
// count, or 0 for a name KXBWriteTag refuses.
size_t KXBEncodeTag(const char* name, size_t length, unsigned char* into);

// Writes the given code byte, and after a code 0 the name's length and bytes: a record is
// written back in the form it was read. Refuses a name of 1024 characters or more.
bool KXBWriteTag(KxPlatform::kxostream& out, const char* name, unsigned char code);

// True when the name has 1 to 1023 characters and a compact code.
bool KXBHasTagCode(const char* name, size_t length);

}  // namespace KxSystem

// Faulting in the pages of a block about to be written whole, in one call.
#pragma once

#include <cstddef>

namespace KxPlatform {

// Asks the kernel to map every page that holds a byte of [data, data + bytes) writable at once,
// for a block the caller is about to fill: each first touch of a fresh page is a fault of its
// own, which on a virtual machine costs several times what the page costs mapped with others in
// one call. Blocks below a few pages are left alone, as is everything where the kernel lacks
// the call. The bytes themselves are not changed.
void KxPrefaultForWrite(void* data, size_t bytes);

}  // namespace KxPlatform

// Compression of one block of bytes in memory by a named method, "gz" or "zstd".
#pragma once

#include <cstddef>
#include <string>

namespace KxPlatform {

// Replaces out by the compressed bytes (one gzip member or one zstd frame, no marker of the
// method). False for an unknown method (out emptied) or a failure (out unchanged).
bool KxCompressData(std::string& out, const void* data, size_t size, const char* method);

// Appends the decompressed bytes to out. False for an unknown method (out emptied) and for
// corrupt or truncated data (out holds what could be decompressed before the fault).
bool KxDecompressData(std::string& out, const void* data, size_t size, const char* method);

}  // namespace KxPlatform

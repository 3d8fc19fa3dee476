#include "platform/buffer_compression.h"

#include <cstring>
#include <memory>
#include <vector>
#include <zstd.h>

#include "platform/gzip_stream.h"
#include "platform/memory_stream.h"
#include "platform/thread_memo.h"

namespace KxPlatform {

namespace {

constexpr int kZstdLevel = 7;

// One compression and one decompression context per thread, made on first use.
struct ZstdContexts {
  ZSTD_CStream* compressor = nullptr;
  ZSTD_DStream* decompressor = nullptr;
  std::vector<char> compressOut;
  std::vector<char> decompressOut;

  ~ZstdContexts() {
    ZSTD_freeCStream(compressor);
    ZSTD_freeDStream(decompressor);
  }

  ZSTD_CStream* Compressor() {
    if (!compressor) {
      compressor = ZSTD_createCStream();
      if (!compressor) return nullptr;
      ZSTD_initCStream(compressor, kZstdLevel);
      compressOut.resize(ZSTD_CStreamOutSize());
    }
    ZSTD_CCtx_reset(compressor, ZSTD_reset_session_only);
    return compressor;
  }

  ZSTD_DStream* Decompressor() {
    if (!decompressor) {
      decompressor = ZSTD_createDStream();
      if (!decompressor) return nullptr;
      ZSTD_initDStream(decompressor);
      decompressOut.resize(ZSTD_DStreamOutSize());
    }
    ZSTD_DCtx_reset(decompressor, ZSTD_reset_session_only);
    return decompressor;
  }
};

// The thread's contexts, or past the thread's end (a static object's destructor writing a
// record) the call's own.
ZstdContexts& ThreadContexts(ZstdContexts& own) {
  ZstdContexts* thread = KxThreadMemo<ZstdContexts>::Get();
  return thread ? *thread : own;
}

bool CompressZstd(std::string& out, const void* data, size_t size) {
  ZstdContexts own;
  ZstdContexts& ctx = ThreadContexts(own);
  ZSTD_CStream* cs = ctx.Compressor();
  if (!cs) return false;
  // With the size known the library sizes its tables and window to the block, not to a stream of
  // unknown length: a record of a few hundred bytes then no longer pays for a megabyte of tables.
  if (ZSTD_isError(ZSTD_CCtx_setPledgedSrcSize(cs, size))) return false;
  std::string result;
  ZSTD_inBuffer in = {data, size, 0};
  while (in.pos < in.size) {
    ZSTD_outBuffer o = {ctx.compressOut.data(), ctx.compressOut.size(), 0};
    if (ZSTD_isError(ZSTD_compressStream2(cs, &o, &in, ZSTD_e_continue))) return false;
    result.append(ctx.compressOut.data(), o.pos);
  }
  // The frame is complete only once the end call reports nothing left to write.
  size_t left;
  do {
    ZSTD_outBuffer o = {ctx.compressOut.data(), ctx.compressOut.size(), 0};
    left = ZSTD_compressStream2(cs, &o, &in, ZSTD_e_end);
    if (ZSTD_isError(left)) return false;
    result.append(ctx.compressOut.data(), o.pos);
  } while (left != 0);
  out.swap(result);
  return true;
}

bool DecompressZstd(std::string& out, const void* data, size_t size) {
  if (size == 0) return true;
  ZstdContexts own;
  ZstdContexts& ctx = ThreadContexts(own);
  ZSTD_DStream* ds = ctx.Decompressor();
  if (!ds) return false;
  ZSTD_inBuffer in = {data, size, 0};
  size_t hint = 1;
  for (;;) {
    ZSTD_outBuffer o = {ctx.decompressOut.data(), ctx.decompressOut.size(), 0};
    size_t before = in.pos;
    hint = ZSTD_decompressStream(ds, &o, &in);
    if (ZSTD_isError(hint)) return false;
    out.append(ctx.decompressOut.data(), o.pos);
    if (in.pos == in.size && o.pos < o.size) break;
    if (in.pos == before && o.pos == 0) return false;
  }
  // A frame that stops before its end is truncated data, not success.
  return hint == 0;
}

bool CompressGzip(std::string& out, const void* data, size_t size) {
  kxosstream collected;
  bool ok;
  {
    kxogzstream gz(&collected, false);
    ok = size == 0 || gz.write(data, size) == size;
    gz.detach();
    ok = ok && !gz.Failed();
  }
  if (ok) out = collected.str();
  return ok;
}

bool DecompressGzip(std::string& out, const void* data, size_t size) {
  kxisstream memory;
  if (size > 0) memory.open(data, size, false);
  kxigzstream gz(&memory, false);
  char piece[2048];
  for (;;) {
    size_t n = gz.read(piece, sizeof piece);
    out.append(piece, n);
    if (n < sizeof piece) break;
  }
  return !gz.Failed();
}

}  // namespace

bool KxCompressData(std::string& out, const void* data, size_t size, const char* method) {
  bool gz = method && std::strcmp(method, "gz") == 0;
  bool zstd = method && std::strcmp(method, "zstd") == 0;
  if (!gz && !zstd) {
    out.clear();
    return false;
  }
  if (data == nullptr && size > 0) return false;
  return gz ? CompressGzip(out, data, size) : CompressZstd(out, data, size);
}

bool KxDecompressData(std::string& out, const void* data, size_t size, const char* method) {
  bool gz = method && std::strcmp(method, "gz") == 0;
  bool zstd = method && std::strcmp(method, "zstd") == 0;
  if (!gz && !zstd) {
    out.clear();
    return false;
  }
  if (data == nullptr && size > 0) return false;
  return gz ? DecompressGzip(out, data, size) : DecompressZstd(out, data, size);
}

}  // namespace KxPlatform

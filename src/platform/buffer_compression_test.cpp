/*
 * Checks the block compressor by round trips through its own decompressor, against the gzip and
 * zstd command-line tools, and with input it has to refuse. The data comes from a generator that
 * depends on length and seed alone, so a failure repeats exactly. The comparison with the tools
 * needs both programs on the path and a writable /tmp.
 */
#include "platform/buffer_compression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// For the frame header of the library's advanced interface.
#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

#include "platform/file_names.h"
#include "platform/file_stream.h"

using namespace KxPlatform;

namespace buffer_compression_test {

// Appends whole lines until there are at least n bytes, then cuts to exactly n, so the last line
// may be partial and n = 0 gives an empty string.
std::string Sample(size_t n, unsigned seed) {
  std::string s;
  unsigned x = seed;
  while (s.size() < n) {
    x = x * 1664525u + 1013904223u;
    s += "HETATM " + std::to_string(x % 100000) + " O  HOH\n";
  }
  s.resize(n);
  return s;
}

std::string ReadFile(const std::string& path) {
  kxifstream in;
  std::string all;
  if (in.open(path.c_str())) in >> all;
  return all;
}

// ASSERT_TRUE needs a void function and leaves only this one: the calling test goes on after a
// failed open.
void WriteFile(const std::string& path, const std::string& bytes) {
  kxofstream out;
  ASSERT_TRUE(out.open(path.c_str()));
  out.write(bytes);
}

TEST(BufferCompression, RoundTripsBothMethods) {
  for (const char* method : {"gz", "zstd"}) {
    for (size_t n : {size_t(0), size_t(1), size_t(5000), size_t(3000000)}) {
      std::string data = Sample(n, unsigned(n));
      // Compression must replace old contents, whereas back starts empty because decompression
      // appends.
      std::string packed = "stale";
      ASSERT_TRUE(KxCompressData(packed, data.data(), data.size(), method)) << method << n;
      // A tiny block can grow from the format's own overhead, so the ratio is tested only for 5000
      // and 3000000 bytes.
      if (n > 1000) {
        EXPECT_LT(packed.size(), data.size() / 2);
      }
      std::string back;
      ASSERT_TRUE(KxDecompressData(back, packed.data(), packed.size(), method)) << method << n;
      EXPECT_EQ(back, data) << method << n;
    }
  }
}

// A reader's decoder allocates the window a frame declares: a record of a few hundred bytes must
// not ask for the megabytes a stream of unknown length would get at our level. Each block is
// compressed after a large one, so that no context setting lingers from it.
TEST(BufferCompression, ZstdFramesAreSizedToTheirBlock) {
  const std::string large = Sample(3000000, 3);
  for (size_t n : {size_t(1), size_t(700), size_t(5000), size_t(300000)}) {
    std::string packed;
    ASSERT_TRUE(KxCompressData(packed, large.data(), large.size(), "zstd"));
    const std::string data = Sample(n, unsigned(n));
    ASSERT_TRUE(KxCompressData(packed, data.data(), data.size(), "zstd")) << n;
    ZSTD_frameHeader header;
    ASSERT_EQ(ZSTD_getFrameHeader(&header, packed.data(), packed.size()), 0u) << n;
    EXPECT_EQ(header.frameContentSize, n);
    // The floor of 1024 serves n = 1, where 2 * n would be 2; for n = 700 the bound is 1400.
    EXPECT_LE(header.windowSize, std::max<unsigned long long>(2 * n, 1024)) << n;
  }
}

TEST(BufferCompression, ToolsReadWhatWeWrite) {
  std::string data = Sample(200000, 7);
  // The process id keeps two test runs at the same time from sharing files.
  std::string packed, file = "/tmp/kx_bc_" + std::to_string(::getpid()), plain = file + ".out";
  for (const char* method : {"zstd", "gz"}) {
    ASSERT_TRUE(KxCompressData(packed, data.data(), data.size(), method));
    WriteFile(file, packed);
    std::string tool = std::string(method) == "gz" ? "gzip" : "zstd -q";
    ASSERT_EQ(std::system((tool + " -dc < " + file + " > " + plain).c_str()), 0) << method;
    EXPECT_EQ(ReadFile(plain), data) << method;
  }
  // And the other way round: a zstd frame made by the tool.
  WriteFile(plain, data);
  ASSERT_EQ(std::system(("zstd -q -c < " + plain + " > " + file).c_str()), 0);
  packed = ReadFile(file);
  std::string back;
  EXPECT_TRUE(KxDecompressData(back, packed.data(), packed.size(), "zstd"));
  EXPECT_EQ(back, data);
  KxUnlink(file);
  KxUnlink(plain);
}

TEST(BufferCompression, UnknownMethodAndBadData) {
  std::string out = "previous";
  EXPECT_FALSE(KxCompressData(out, "abc", 3, "lzma"));
  EXPECT_EQ(out, "");
  out = "previous";
  EXPECT_FALSE(KxCompressData(out, "abc", 3, nullptr));
  EXPECT_EQ(out, "");
  out = "previous";
  // Method names are matched with their case, so GZ is unknown and empties out.
  EXPECT_FALSE(KxDecompressData(out, "abc", 3, "GZ"));
  EXPECT_EQ(out, "");

  std::string data = Sample(100000, 3), packed, back;
  ASSERT_TRUE(KxCompressData(packed, data.data(), data.size(), "zstd"));
  EXPECT_FALSE(KxDecompressData(back, packed.data(), packed.size() - 5, "zstd"));  // truncated
  // A failed call leaves the bytes it managed to decompress, and the next call would append to
  // them.
  back.clear();
  std::string garbage = packed;
  // Flipping bits in the first byte breaks the frame's magic number.
  garbage[0] ^= 0x55;
  EXPECT_FALSE(KxDecompressData(back, garbage.data(), garbage.size(), "zstd"));
  back.clear();
  EXPECT_TRUE(KxDecompressData(back, "", 0, "zstd"));
  EXPECT_EQ(back, "");

  ASSERT_TRUE(KxCompressData(packed, data.data(), data.size(), "gz"));
  back.clear();
  testing::internal::CaptureStderr();
  // The gzip trailer is a checksum and a length of four bytes each; this cut removes the length
  // alone.
  EXPECT_FALSE(KxDecompressData(back, packed.data(), packed.size() - 4, "gz"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // the failure result is the report
  // Bytes that are not gzip at all pass through unchanged.
  back.clear();
  EXPECT_TRUE(KxDecompressData(back, "plain", 5, "gz"));
  EXPECT_EQ(back, "plain");
}

TEST(BufferCompression, ThreadsUseTheirOwnContexts) {
  std::vector<std::thread> threads;
  // Each thread counts in its own element, so the vector needs no lock; it is read after the
  // joins.
  std::vector<int> ok(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &ok] {
      for (int round = 0; round < 5; ++round) {
        std::string data = Sample(50000 + size_t(t) * 1000, unsigned(t * 10 + round)), packed, back;
        if (KxCompressData(packed, data.data(), data.size(), "zstd") &&
            KxDecompressData(back, packed.data(), packed.size(), "zstd") && back == data)
          ++ok[size_t(t)];
      }
    });
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(ok, std::vector<int>(4, 5));
}

}  // namespace buffer_compression_test

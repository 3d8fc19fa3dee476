// Throughput of line reading, number tokens, gzip and zstd over the platform byte streams.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/buffer_compression.h"
#include "platform/file_names.h"
#include "platform/file_stream.h"
#include "platform/gzip_stream.h"
#include "platform/memory_stream.h"

using namespace KxPlatform;

namespace {

// About 8 MB of PDB-style atom records.
const std::string& Text() {
  static const std::string text = [] {
    std::string s;
    char line[96];
    unsigned x = 1;
    // The size reached ends the loop, not the count: it stops after the first record that takes
    // the text to 8,388,608 bytes or more.
    for (int i = 0; s.size() < (8u << 20); ++i) {
      // A fixed seed and unsigned arithmetic, which wraps modulo 2^32, give the same bytes in
      // every run, so speeds and compression ratios can be compared between runs.
      x = x * 1103515245u + 12345u;
      // The remainders keep the numbers within their columns, so the records have equal length.
      // The first x is 1103527590, whose last five digits 27590 become the coordinate 27.590.
      std::snprintf(line, sizeof line,
                    "ATOM  %5d  CA  ALA A%4d    %8.3f%8.3f%8.3f  1.00 %5.2f           C\n",
                    i % 100000, i % 10000, (x % 100000) / 1000.0, ((x >> 7) % 100000) / 1000.0,
                    ((x >> 14) % 100000) / 1000.0, (x % 9000) / 100.0);
      s += line;
    }
    return s;
  }();
  return text;
}

// Compressed once, on the first call, which BM_GzipReadLines makes before its timed loop.
const std::string& Gzipped() {
  static const std::string packed = [] {
    std::string out;
    KxCompressData(out, Text().data(), Text().size(), "gz");
    return out;
  }();
  return packed;
}

void BM_GetlineMemory(benchmark::State& state) {
  const std::string& text = Text();
  std::string line;
  for (auto _ : state) {
    // A new stream is opened in each pass because the loop below reads it to its end.
    kxisstream in;
    in.open(text.data(), text.size(), false);
    size_t lines = 0;
    while (in.getline(line)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_GetlineMemory)->Unit(benchmark::kMillisecond);

void BM_GetlineFile(benchmark::State& state) {
  // The process id in the name keeps two runs at the same time from writing to one file.
  std::string path = "/tmp/kx_bench_" + std::to_string(::getpid()) + ".pdb";
  {
    // The inner scope destroys the writer before the first pass opens the file for reading.
    kxofstream out;
    out.open(path.c_str());
    out.write(Text());
  }
  std::string line;
  for (auto _ : state) {
    kxifstream in;
    in.open(path.c_str());
    size_t lines = 0;
    while (in.getline(line)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  KxUnlink(path);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Text().size()));
}
BENCHMARK(BM_GetlineFile)->Unit(benchmark::kMillisecond);

void BM_IntegerTokens(benchmark::State& state) {
  std::string numbers;
  // The factor and the remainder mix short and long tokens: i = 1 gives 37, and i = 2703 gives
  // 100011, which wraps to 8. The largest product, 3,699,963, fits an int.
  for (int i = 0; i < 100000; ++i) numbers += std::to_string(i * 37 % 100003) + " ";
  for (auto _ : state) {
    kxisstream in;
    in.open(numbers.data(), numbers.size(), false);
    // The total comes close to 5,000,000,000, more than 32 bits hold, so this type must stay 64
    // bits wide, as long is on 64-bit Linux.
    long sum = 0;
    for (int i = 0; i < 100000; ++i) {
      int v;
      in >> v;
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 100000);
}
BENCHMARK(BM_IntegerTokens)->Unit(benchmark::kMillisecond);

void BM_GzipWrite(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    kxosstream sink;
    kxogzstream gz(&sink, false);
    gz.write(text);
    // The compressor lets go of the sink before the sink's position is read, and the call counts
    // towards the measured pass.
    gz.detach();
    benchmark::DoNotOptimize(sink.tell());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_GzipWrite)->Unit(benchmark::kMillisecond);

void BM_GzipReadLines(benchmark::State& state) {
  const std::string& packed = Gzipped();
  std::string line;
  for (auto _ : state) {
    kxisstream in;
    in.open(packed.data(), packed.size(), false);
    // The decompressor reads from the stream declared before it, so it is destroyed first and its
    // source outlives it.
    kxigzstream gz(&in, false);
    size_t lines = 0;
    while (gz.getline(line)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  // Counts the unpacked bytes, not the packed ones, so that the rate can be set beside that of
  // BM_GetlineMemory.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Text().size()));
}
BENCHMARK(BM_GzipReadLines)->Unit(benchmark::kMillisecond);

void BM_Compress(benchmark::State& state, const char* method) {
  const std::string& text = Text();
  std::string out;
  for (auto _ : state) {
    KxCompressData(out, text.data(), text.size(), method);
    benchmark::DoNotOptimize(out.data());
  }
  // Packed size over original size, taken from the last pass: 0.25 means that the text shrank to a
  // quarter.
  state.counters["ratio"] = double(out.size()) / double(text.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK_CAPTURE(BM_Compress, gz, "gz")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compress, zstd, "zstd")->Unit(benchmark::kMillisecond);

void BM_Decompress(benchmark::State& state, const char* method) {
  const std::string& text = Text();
  std::string packed;
  // Packing is done once before the loop, so only unpacking is timed.
  KxCompressData(packed, text.data(), text.size(), method);
  for (auto _ : state) {
    // The output string is new in each pass, so the time includes allocating its memory, unlike
    // BM_Compress, which uses one string throughout.
    std::string out;
    KxDecompressData(out, packed.data(), packed.size(), method);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK_CAPTURE(BM_Decompress, gz, "gz")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decompress, zstd, "zstd")->Unit(benchmark::kMillisecond);

}  // namespace

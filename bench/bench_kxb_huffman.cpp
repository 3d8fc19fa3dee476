// The Huffman coder of compressed conformer records on 10^2 to 10^5 symbols: building the codes
// and writing the dictionary, then coding every symbol, and decoding them again, in symbols per
// second. Two alphabets: torsion offsets on a 1-degree grid (at most 360 distinct values, the
// usual case) and all-distinct values (the largest tree a stream of that length can need).
// "peak_bytes" is the most heap the encoder's construction and coding held at once beyond the
// payload, from a counting global allocator.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "kxb/huffman_decoder.h"
#include "kxb/huffman_encoder.h"
#include "platform/memory_stream.h"

namespace {

std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

}  // namespace

void* operator new(std::size_t n) {
  void* p = std::malloc(n + sizeof(std::max_align_t));
  if (p == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(p) = n;
  const long long live = g_live += static_cast<long long>(n);
  long long peak = g_peak.load();
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return static_cast<char*>(p) + sizeof(std::max_align_t);
}

void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  char* base = static_cast<char*>(p) - sizeof(std::max_align_t);
  g_live -= static_cast<long long>(*reinterpret_cast<std::size_t*>(base));
  std::free(base);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using KxSystem::KxHuffmanDecoder;
using KxSystem::KxHuffmanEncoder;

std::vector<float> Symbols(size_t n, bool distinct) {
  std::mt19937 random(72);
  std::normal_distribution<float> turn(0.0f, 60.0f);
  std::vector<float> out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    if (distinct) {
      out.push_back(static_cast<float>(i) * 0.001f);
    } else {
      out.push_back(std::round(std::fmod(turn(random), 180.0f)) * 0.0174532925f);
    }
  }
  return out;
}

void BM_HuffmanEncode(benchmark::State& state) {
  const std::vector<float> symbols = Symbols(state.range(0), state.range(1) != 0);
  KxHuffmanEncoder<float>::FrequencyTable frequencies;
  for (float v : symbols) ++frequencies[v];
  long long peak = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    KxPlatform::kxosstream out;
    const long long before = g_live.load();
    g_peak = before;
    {
      KxHuffmanEncoder<float> encoder(out, frequencies);
      for (float v : symbols) encoder.Encode(v);
    }
    peak = g_peak.load() - before;
    bytes = static_cast<size_t>(out.tell());
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["symbols_per_s"] = benchmark::Counter(
      static_cast<double>(symbols.size()), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["distinct"] = static_cast<double>(frequencies.size());
  state.counters["payload_bytes"] = static_cast<double>(bytes);
  state.counters["peak_bytes"] = static_cast<double>(peak);
}

void BM_HuffmanDecode(benchmark::State& state) {
  const std::vector<float> symbols = Symbols(state.range(0), state.range(1) != 0);
  KxHuffmanEncoder<float>::FrequencyTable frequencies;
  for (float v : symbols) ++frequencies[v];
  KxPlatform::kxosstream out;
  {
    KxHuffmanEncoder<float> encoder(out, frequencies);
    for (float v : symbols) encoder.Encode(v);
  }
  const std::string payload = out.str();
  for (auto _ : state) {
    KxPlatform::kxisstream in;
    in.open(payload);
    KxHuffmanDecoder<float> decoder(in);
    float v = 0;
    for (size_t i = 0; i < symbols.size(); ++i) decoder.Decode(v);
    benchmark::DoNotOptimize(v);
  }
  state.counters["symbols_per_s"] = benchmark::Counter(
      static_cast<double>(symbols.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int distinct : {0, 1}) {
    for (int n : {100, 1000, 10000, 100000}) b->Args({n, distinct});
  }
  b->ArgNames({"symbols", "distinct"});
}

BENCHMARK(BM_HuffmanEncode)->Apply(Sizes);
BENCHMARK(BM_HuffmanDecode)->Apply(Sizes);

}  // namespace

// Throughput of the KXB framing: 10^7 variable-length integers and 10^7 tags, written into a
// discarding stream (the encoding alone) and read from memory streams. Values mix the sizes that record lengths and counts take (1 to 5
// bytes); tags mix compact codes with named tags of typical record names.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kxb/kxb_length.h"
#include "kxb/kxb_tag.h"
#include "platform/memory_stream.h"

using namespace KxSystem;

namespace {

constexpr size_t kCount = 10000000;

// Built once, on the first call. Each length benchmark makes that call through WrittenLengths
// before its timed loop, so generation is not timed. The fixed seed gives writer and reader the
// same sequence in every run.
const std::vector<unsigned>& Values() {
  static const std::vector<unsigned> values = [] {
    std::vector<unsigned> v(kCount);
    uint32_t x = 12345;
    for (unsigned& value : v) {
      x = x * 1103515245u + 12345u;
      // Mostly short: 1-byte counts, 2- and 3-byte lengths, the odd 5-byte one.
      const unsigned bits = (x >> 28) < 8 ? 7 : (x >> 28) < 12 ? 14 : (x >> 28) < 15 ? 21 : 32;
      // The top four bits of x pick the width: 8 of 16 values give 7 bits, 4 give 14, 3 give 21
      // and 1 gives 32. The 32 case takes x whole, because shifting 1u by 32 is undefined. The
      // others drop the three lowest bits first, as the low bits of such a generator repeat after
      // short periods.
      value = bits == 32 ? x : (x >> 3) & ((1u << bits) - 1);
    }
    return v;
  }();
  return values;
}

const char* const kTagNames[] = {"KxMolCT",      "KxMolResidueV3", "KxMolTitle",  "KxMolPDBData",
                                 "KxMolBase",    "KxMolCIFBlock",  "KxAtomPOD",   "KxMolRxnComponent"};
constexpr size_t kTagNameCount = sizeof kTagNames / sizeof kTagNames[0];

std::string WrittenLengths() {
  KxPlatform::kxosstream out;
  for (unsigned v : Values()) KXBWriteDataLength(out, v);
  return out.str();
}

std::string WrittenTags() {
  KxPlatform::kxosstream out;
  // The step 7 shares no factor with the 8 names, so the index runs 0, 7, 6, 5, 4, 3, 2, 1 and
  // then repeats, using each name equally often. A name count divisible by 7 would pick the first
  // name alone.
  for (size_t i = 0; i < kCount; ++i) KXBWriteTag(out, kTagNames[(i * 7) % kTagNameCount]);
  return out.str();
}

void BM_WriteLengths(benchmark::State& state) {
  // The sink in the loop is never asked for its size, so an untimed run into a string stream
  // supplies the byte count for the throughput.
  const size_t bytes = WrittenLengths().size();
  for (auto _ : state) {
    KxPlatform::kxostream sink;
    for (unsigned v : Values()) KXBWriteDataLength(sink, v);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["values/s"] = benchmark::Counter(double(kCount) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteLengths)->Unit(benchmark::kMillisecond);

void BM_ReadLengths(benchmark::State& state) {
  const std::string bytes = WrittenLengths();
  for (auto _ : state) {
    KxPlatform::kxisstream in;
    in.open(bytes.data(), bytes.size(), false);
    uint64_t sum = 0;
    for (size_t i = 0; i < kCount; ++i) sum += KXBReadDataLength(in, UINT32_MAX);
    // Without a use of the sum the compiler could drop decoding work whose results go nowhere.
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
  state.counters["values/s"] = benchmark::Counter(double(kCount) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadLengths)->Unit(benchmark::kMillisecond);

void BM_WriteTags(benchmark::State& state) {
  const size_t bytes = WrittenTags().size();
  for (auto _ : state) {
    KxPlatform::kxostream sink;
    // Must pick names exactly as WrittenTags does, or the byte count taken above no longer
    // describes this loop.
    for (size_t i = 0; i < kCount; ++i) KXBWriteTag(sink, kTagNames[(i * 7) % kTagNameCount]);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["tags/s"] = benchmark::Counter(double(kCount) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteTags)->Unit(benchmark::kMillisecond);

void BM_ReadTags(benchmark::State& state) {
  // One extra byte follows the last tag, so the stream is not yet at its end when that tag has
  // been read. It also counts as one byte in the throughput.
  const std::string bytes = WrittenTags() + "x";
  char name[kKXBTagNameSize];
  for (auto _ : state) {
    KxPlatform::kxisstream in;
    in.open(bytes.data(), bytes.size(), false);
    size_t read = 0;
    for (size_t i = 0; i < kCount; ++i) read += KXBReadTag(in, name);
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
  state.counters["tags/s"] = benchmark::Counter(double(kCount) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadTags)->Unit(benchmark::kMillisecond);

}  // namespace

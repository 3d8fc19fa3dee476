// JSON writing and parsing in MB/s: a skew grid of 4CUP's density map size (or a CCP4 map read
// by our reader: KX_BENCH_JSON_GRID, the map bench/json_python.py makes with gemmi) and a
// container of 100,000 generic-data entries. The "/first" benchmarks time one call on data made
// just before it, for a process of its own to run alone (--benchmark_filter): the first call a
// script makes. KX_BENCH_JSON_DUMP names a directory to receive the two texts, for the peer
// script to time Python's json on the same texts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "grid/grid_file_io.h"
#include "grid/skew_grid.h"
#include "json/container_json.h"
#include "json/grid_json.h"
#include "json/json_document.h"
#include "platform/file_stream.h"
#include "system/container.h"

using namespace KxSystem;

namespace {

bool ReadMap(const char* path, KxSkewGrid& grid) {
  KxPlatform::kxifstream in;
  return in.open(path) && KxReadGrid(in, grid, 3);
}

// 4CUP's map size and cell, with a smooth density-like field.
void SyntheticGrid(KxSkewGrid& grid) {
  const unsigned nx = 128, ny = 150, nz = 90;
  grid.SetDimensions(nx, ny, nz);
  grid.SetUnitCell(80.37f, 96.12f, 57.67f, 90, 90, 90, nx, ny, nz);
  std::vector<float> values(std::size_t(nx) * ny * nz);
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<float>(std::sin(i * 0.37) * std::cos(i * 0.011) * 1.7);
  grid.SetValues(values.data(), static_cast<unsigned>(values.size()));
}

const KxSkewGrid& BenchGrid() {
  static const KxSkewGrid grid = [] {
    KxSkewGrid g;
    const char* path = std::getenv("KX_BENCH_JSON_GRID");
    if (!path || !ReadMap(path, g)) SyntheticGrid(g);
    return g;
  }();
  return grid;
}

// 100,000 entries: 1,000 tags, each a run of 100 values of one of four kinds.
const KxContainer& BenchContainer() {
  static const KxContainer container = [] {
    KxContainer c;
    for (int tag = 0; tag < 1000; ++tag) {
      const std::string name = "bench_json_" + std::to_string(tag);
      for (int i = 0; i < 100; ++i) {
        switch (tag % 4) {
          case 0: c.AddData<int>(name, tag * 100 + i); break;
          case 1: c.AddData<double>(name, (tag + i) * 0.001 + 1.0 / 3.0); break;
          case 2: c.AddData<float>(name, static_cast<float>(i) * 0.1f); break;
          default: c.AddData<std::string>(name, "value " + std::to_string(i)); break;
        }
      }
    }
    return c;
  }();
  return container;
}

std::string ContainerText(const KxContainer& container) {
  rapidjson::StringBuffer buffer;
  KxJSONWriter writer(buffer);
  KxWriteContainerJSON(writer, container, 0);
  return std::string(buffer.GetString(), buffer.GetSize());
}

void Dump(const char* name, const std::string& text) {
  const char* dir = std::getenv("KX_BENCH_JSON_DUMP");
  if (!dir) return;
  if (FILE* file = std::fopen((std::string(dir) + "/" + name).c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
}

// The text dumped by an earlier run, or made now: a first parse in a process of its own then
// meets the container's tag names as new, as a script reading the file would.
std::string FreshText(const char* name, std::string (*make)()) {
  const char* dir = std::getenv("KX_BENCH_JSON_DUMP");
  if (FILE* file = dir ? std::fopen((std::string(dir) + "/" + name).c_str(), "rb") : nullptr) {
    std::string text;
    char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
    std::fclose(file);
    if (!text.empty()) return text;
  }
  return make();
}

std::string GridText() { return KxSkewGridToJSON(BenchGrid(), KxJSONDefaultFlags); }
std::string BenchContainerText() { return ContainerText(BenchContainer()); }

bool ParseContainer(const std::string& text) {
  KxContainer container;
  KxJSONDocument document;
  return KxParseJSONDocument(document, text.c_str()) && KxReadContainerJSON(container, KxAsJSONValue(document));
}

void BM_GridWrite(benchmark::State& state) {
  const KxSkewGrid& grid = BenchGrid();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = KxSkewGridToJSON(grid, KxJSONDefaultFlags);
    bytes += text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_GridWrite)->Unit(benchmark::kMillisecond);

void BM_GridParse(benchmark::State& state) {
  static const std::string text = [] {
    std::string t = GridText();
    Dump("grid.json", t);
    return t;
  }();
  for (auto _ : state) {
    KxSkewGrid grid;
    if (!KxReadSkewGridJSON(grid, text.c_str())) state.SkipWithError("grid did not read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size() * state.iterations()));
}
BENCHMARK(BM_GridParse)->Unit(benchmark::kMillisecond);

void BM_ContainerWrite(benchmark::State& state) {
  const KxContainer& container = BenchContainer();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = ContainerText(container);
    bytes += text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ContainerWrite)->Unit(benchmark::kMillisecond);

void BM_ContainerParse(benchmark::State& state) {
  static const std::string text = [] {
    std::string t = ContainerText(BenchContainer());
    Dump("container.json", t);
    return t;
  }();
  for (auto _ : state)
    if (!ParseContainer(text)) state.SkipWithError("container did not read");
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size() * state.iterations()));
}
BENCHMARK(BM_ContainerParse)->Unit(benchmark::kMillisecond);

// First calls: one timed call each, on data made (or a text read) untimed just before.
void BM_GridWriteFirst(benchmark::State& state) {
  const KxSkewGrid& grid = BenchGrid();
  std::size_t bytes = 0;
  for (auto _ : state) bytes += KxSkewGridToJSON(grid, KxJSONDefaultFlags).size();
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_GridWriteFirst)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GridParseFirst(benchmark::State& state) {
  const std::string text = FreshText("grid.json", GridText);
  for (auto _ : state) {
    KxSkewGrid grid;
    if (!KxReadSkewGridJSON(grid, text.c_str())) state.SkipWithError("grid did not read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_GridParseFirst)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ContainerWriteFirst(benchmark::State& state) {
  const KxContainer& container = BenchContainer();
  std::size_t bytes = 0;
  for (auto _ : state) bytes += ContainerText(container).size();
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ContainerWriteFirst)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ContainerParseFirst(benchmark::State& state) {
  const std::string text = FreshText("container.json", BenchContainerText);
  for (auto _ : state)
    if (!ParseContainer(text)) state.SkipWithError("container did not read");
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ContainerParseFirst)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

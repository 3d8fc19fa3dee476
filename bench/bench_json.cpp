// JSON writing and parsing in MB/s: a skew grid of 4CUP's density map size (or the map itself,
// from the raw file bench/json_python.py makes with gemmi: KX_BENCH_JSON_GRID) and a container
// of 100,000 generic-data entries. KX_BENCH_JSON_DUMP names a directory to receive the two
// texts, for the peer script to time Python's json on the same texts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "grid/skew_grid.h"
#include "json/container_json.h"
#include "json/grid_json.h"
#include "json/json_document.h"
#include "system/container.h"

using namespace KxSystem;

namespace {

// The raw file: three uint32 point counts, six float cell values, then the floats, x fastest.
bool LoadRawGrid(const char* path, KxSkewGrid& grid) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  std::uint32_t dims[3];
  float cell[6];
  bool ok = std::fread(dims, sizeof dims, 1, file) == 1 && std::fread(cell, sizeof cell, 1, file) == 1;
  std::vector<float> values(ok ? std::size_t(dims[0]) * dims[1] * dims[2] : 0);
  ok = ok && std::fread(values.data(), sizeof(float), values.size(), file) == values.size();
  std::fclose(file);
  return ok && grid.SetDimensions(dims[0], dims[1], dims[2]) &&
         grid.SetUnitCell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5], dims[0], dims[1], dims[2]) &&
         grid.SetValues(values.data(), static_cast<unsigned>(values.size()));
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
    if (!path || !LoadRawGrid(path, g)) SyntheticGrid(g);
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
    std::string t = KxSkewGridToJSON(BenchGrid(), KxJSONDefaultFlags);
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
  for (auto _ : state) {
    KxContainer container;
    KxJSONDocument document;
    if (!KxParseJSONDocument(document, text.c_str()) || !KxReadContainerJSON(container, KxAsJSONValue(document)))
      state.SkipWithError("container did not read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size() * state.iterations()));
}
BENCHMARK(BM_ContainerParse)->Unit(benchmark::kMillisecond);

}  // namespace

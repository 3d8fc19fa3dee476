// CCP4 maps through the grid dispatch: each map of KX_BENCH_CCP4 (paths separated by ":") read
// into a skew grid by KxReadGrid from its file ("ReadCCP4/<file name>"), the last of them written
// back ("WriteCCP4/<file name>"), and the periodic regularization of a whole-cell 128^3 map of a
// triclinic cell (P1) onto an orthogonal grid at its own spacing, which gemmi has no single call
// for. Each benchmark reports first_ms (its first pass in the process: run alone in a fresh
// process, the first read the process makes), median_ms and best_ms, in process CPU time.
// bench/grid_files_gemmi.py runs this beside gemmi's read_ccp4_map and write_ccp4_map and
// mrcfile's open on griddataformats' 1jzv.ccp4 and EMD-3001.map and a 256^3 whole-cell map.
//
// Without KX_BENCH_CCP4 the program reads 1jzv.ccp4 and a 256^3 whole-cell map that it writes
// itself (which warms the allocator before the first read: first_ms then is not a fresh
// process's).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "grid/grid_file_io.h"
#include "platform/file_stream.h"
#include "system/string_split.h"

#include "best_pass.h"

using namespace KxSystem;

namespace {

// A mode-2 little-endian map, x fastest, axes in order 1 2 3, space group 1.
void WriteTestMap(const std::string& path, const int n[3], const int start[3], const int intervals[3], const float cell[6]) {
  std::int32_t head[256] = {};
  float* real = reinterpret_cast<float*>(head);
  for (int a = 0; a < 3; ++a) head[a] = n[a], head[4 + a] = start[a], head[7 + a] = intervals[a], head[16 + a] = a + 1;
  head[3] = 2;
  for (int a = 0; a < 6; ++a) real[10 + a] = cell[a];
  head[22] = 1;
  std::memcpy(&head[52], "MAP ", 4);
  std::memcpy(&head[53], "\x44\x41\x00\x00", 4);
  std::vector<float> values(size_t(n[0]) * n[1] * n[2]);
  double sum = 0, squares = 0;
  for (size_t v = 0; v < values.size(); ++v) {
    const size_t i = v % n[0], j = (v / n[0]) % n[1], k = v / (size_t(n[0]) * n[1]);
    values[v] = float(std::sin(0.11 * i) * std::cos(0.07 * j) + 0.3 * std::sin(0.05 * (i + k)));
    sum += values[v], squares += double(values[v]) * values[v];
  }
  real[19] = *std::min_element(values.begin(), values.end());
  real[20] = *std::max_element(values.begin(), values.end());
  real[21] = float(sum / values.size());
  real[54] = float(std::sqrt(squares / values.size()));
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(head, 4, 256, f);
  std::fwrite(values.data(), 4, values.size(), f);
  std::fclose(f);
}

// The scratch directory of the maps this program writes, removed at exit.
struct Scratch {
  std::string dir;
  std::vector<std::string> files;
  Scratch() {
    char name[] = "/tmp/kx_bench_grid_XXXXXX";
    dir = mkdtemp(name) ? name : "/tmp";
  }
  std::string File(const std::string& name) {
    files.push_back(dir + "/" + name);
    return files.back();
  }
  ~Scratch() {
    for (const std::string& f : files) std::remove(f.c_str());
    rmdir(dir.c_str());
  }
};

Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

std::string Name(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

bool Read(const std::string& path, KxSkewGrid& grid) {
  KxPlatform::kxifstream in;
  return in.open(path.c_str()) && KxReadGrid(in, grid, 3);
}

void ReadMap(benchmark::State& state, const std::string& path) {
  unsigned points = 0;
  TimePasses(state, "read " + path, [&] {
    KxSkewGrid grid;
    if (!Read(path, grid)) state.SkipWithError(("cannot read " + path).c_str());
    points = grid.GetSize();
  });
  state.counters["points"] = points;
}

void WriteCCP4(benchmark::State& state, const std::string& path) {
  KxSkewGrid grid;
  if (!Read(path, grid)) {
    state.SkipWithError(("cannot read " + path).c_str());
    return;
  }
  const std::string written = TheScratch().File("written.ccp4");
  TimePasses(state, "write " + path, [&] {
    KxPlatform::kxofstream out;
    const bool ok = out.open(written.c_str()) && KxWriteGrid(out, grid, 3) && out.flush();
    out.close();
    if (!ok) state.SkipWithError("the map did not write");
  });
  state.counters["points"] = grid.GetSize();
}

void BM_RegularizeTriclinic(benchmark::State& state) {
  const std::string path = TheScratch().File("triclinic.ccp4");
  const int m[3] = {128, 128, 128}, zero[3] = {0, 0, 0};
  const float tri[6] = {90, 100, 110, 70, 80, 100};
  WriteTestMap(path, m, zero, m, tri);
  KxSkewGrid grid;
  if (!Read(path, grid)) {
    state.SkipWithError("the map did not read");
    return;
  }
  unsigned points = 0;
  TimePasses(state, "regularize", [&] {
    KxVellGrid out;
    if (!out.Regularize(*grid.GetImpl().grid, 0)) state.SkipWithError("regularization failed");
    points = out.GetSize();
  });
  state.counters["output_points"] = points;
}
BENCHMARK(BM_RegularizeTriclinic)->Unit(benchmark::kMillisecond)->Iterations(4);

const bool kRegistered = [] {
  std::vector<std::string> paths;
  if (const char* env = std::getenv("KX_BENCH_CCP4")) {
    KxTokenize(env, paths, ":", true);
  } else {
    paths.push_back("/usr/lib/python3/dist-packages/gridData/tests/datafiles/1jzv.ccp4");
    const std::string cell = TheScratch().File("cell256.ccp4");
    const int n[3] = {256, 256, 256}, start[3] = {-10, 20, 5};
    const float ortho[6] = {200, 210, 220, 90, 90, 90};
    WriteTestMap(cell, n, start, n, ortho);
    paths.push_back(cell);
  }
  for (const std::string& path : paths)
    benchmark::RegisterBenchmark(("ReadCCP4/" + Name(path)).c_str(), ReadMap, path)->Unit(benchmark::kMillisecond);
  if (!paths.empty())
    benchmark::RegisterBenchmark(("WriteCCP4/" + Name(paths.back())).c_str(), WriteCCP4, paths.back())
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

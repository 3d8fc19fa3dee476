// CCP4 maps read and written through the grid dispatch beside gemmi (bench/grid_files_gemmi.py,
// run by this program on the same files): a 256^3 float map (64 MB of values, a part of an
// orthorhombic cell, non-zero starts) read into a skew grid and written back, in MB/s of the
// file's size per process CPU second; and the periodic regularization of a whole-cell 128^3 map
// of a triclinic cell (P1) onto an orthogonal grid at its own spacing, which gemmi has no single
// call for.
//
// The first iteration is the first call (the file's pages may already be cached: the program has
// just written it, and gemmi reads the same file); the median of the others the repeated call.
// "ours_over_gemmi" is our time over gemmi's (below 1: ours is faster).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "grid/grid_file_io.h"
#include "platform/file_stream.h"

using namespace KxSystem;

namespace {

double CpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

double Median(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// A mode-2 little-endian map, x fastest, axes in order 1 2 3, space group 1.
void WriteMap(const std::string& path, const int n[3], const int start[3], const int intervals[3], const float cell[6]) {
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

struct Files {
  std::string dir, big, triclinic, written;
  double bigBytes = 0;
};

const Files& TheFiles() {
  static const Files files = [] {
    Files f;
    char dir[] = "/tmp/kx_bench_grid_XXXXXX";
    f.dir = mkdtemp(dir) ? dir : "/tmp";
    f.big = f.dir + "/big.ccp4";
    f.triclinic = f.dir + "/triclinic.ccp4";
    f.written = f.dir + "/written.ccp4";
    const int n[3] = {256, 256, 256}, start[3] = {-10, 20, 5}, intervals[3] = {512, 512, 512};
    const float ortho[6] = {200, 210, 220, 90, 90, 90};
    WriteMap(f.big, n, start, intervals, ortho);
    f.bigBytes = 1024.0 + 4.0 * 256 * 256 * 256;
    const int m[3] = {128, 128, 128}, zero[3] = {0, 0, 0};
    const float tri[6] = {90, 100, 110, 70, 80, 100};
    WriteMap(f.triclinic, m, zero, m, tri);
    return f;
  }();
  return files;
}

bool Read(const std::string& path, KxSkewGrid& grid) {
  KxPlatform::kxifstream in;
  return in.open(path.c_str()) && KxReadGrid(in, grid, 3);
}

// Our seconds, first and repeated.
struct Ours {
  double first = 0, median = 0;
};
Ours ourRead, ourWrite;

void Record(benchmark::State& state, const std::vector<double>& times, double bytes, Ours* ours) {
  const std::vector<double> rest(times.begin() + 1, times.end());
  const double median = rest.empty() ? times[0] : Median(rest);
  if (ours) *ours = {times[0], median};
  state.counters["MB_per_s"] = bytes / 1e6 / median;
  state.counters["first_MB_per_s"] = bytes / 1e6 / times[0];
}

void BM_ReadCCP4(benchmark::State& state) {
  const Files& f = TheFiles();
  std::vector<double> times;
  for (auto _ : state) {
    KxSkewGrid grid;
    const double start = CpuSeconds();
    const bool ok = Read(f.big, grid);
    times.push_back(CpuSeconds() - start);
    if (!ok || grid.GetSize() != 256u * 256u * 256u) state.SkipWithError("the map did not read");
  }
  Record(state, times, f.bigBytes, &ourRead);
}
BENCHMARK(BM_ReadCCP4)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WriteCCP4(benchmark::State& state) {
  const Files& f = TheFiles();
  KxSkewGrid grid;
  if (!Read(f.big, grid)) {
    state.SkipWithError("the map did not read");
    return;
  }
  std::vector<double> times;
  for (auto _ : state) {
    const double start = CpuSeconds();
    KxPlatform::kxofstream out;
    const bool ok = out.open(f.written.c_str()) && KxWriteGrid(out, grid, 3) && out.flush();
    out.close();
    times.push_back(CpuSeconds() - start);
    if (!ok) state.SkipWithError("the map did not write");
  }
  Record(state, times, f.bigBytes, &ourWrite);
}
BENCHMARK(BM_WriteCCP4)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RegularizeTriclinic(benchmark::State& state) {
  const Files& f = TheFiles();
  KxSkewGrid grid;
  if (!Read(f.triclinic, grid)) {
    state.SkipWithError("the map did not read");
    return;
  }
  std::vector<double> times;
  unsigned points = 0;
  for (auto _ : state) {
    KxVellGrid out;
    const double start = CpuSeconds();
    const bool ok = out.Regularize(*grid.GetImpl().grid, 0);
    times.push_back(CpuSeconds() - start);
    points = out.GetSize();
    if (!ok) state.SkipWithError("regularization failed");
  }
  const std::vector<double> rest(times.begin() + 1, times.end());
  state.counters["output_points"] = points;
  state.counters["Mpoints_per_s"] = points / 1e6 / Median(rest);
  state.counters["first_Mpoints_per_s"] = points / 1e6 / times[0];
}
BENCHMARK(BM_RegularizeTriclinic)->Unit(benchmark::kMillisecond)->Iterations(4);

std::map<std::string, double> Gemmi(const Files& f) {
  const std::string command = "cd " KX_BENCH_DIR " && /usr/bin/python3 grid_files_gemmi.py " + f.big + " " + f.dir +
                              "/gemmi_written.ccp4";
  std::map<std::string, double> out;
  FILE* p = popen(command.c_str(), "r");
  char key[64];
  double value;
  while (p && std::fscanf(p, "%63s %lf", key, &value) == 2) out[key] = value;
  if (p) pclose(p);
  return out;
}

void BM_Gemmi(benchmark::State& state) {
  const Files& f = TheFiles();
  const auto g = Gemmi(f);
  if (!g.count("read")) {
    state.SkipWithError("bench/grid_files_gemmi.py gave no time (python3-gemmi missing?)");
    return;
  }
  for (auto _ : state) state.SetIterationTime(g.at("read"));
  const double mb = f.bigBytes / 1e6;
  state.counters["read_MB_per_s"] = mb / g.at("read");
  state.counters["first_read_MB_per_s"] = mb / g.at("read_first");
  state.counters["write_MB_per_s"] = mb / g.at("write");
  state.counters["first_write_MB_per_s"] = mb / g.at("write_first");
  if (ourRead.median > 0) {
    state.counters["read_ours_over_gemmi"] = ourRead.median / g.at("read");
    state.counters["first_read_ours_over_gemmi"] = ourRead.first / g.at("read_first");
  }
  if (ourWrite.median > 0) {
    state.counters["write_ours_over_gemmi"] = ourWrite.median / g.at("write");
    state.counters["first_write_ours_over_gemmi"] = ourWrite.first / g.at("write_first");
  }
  for (const std::string& path : {f.big, f.triclinic, f.written, f.dir + "/gemmi_written.ccp4"})
    std::remove(path.c_str());
  rmdir(f.dir.c_str());
}
BENCHMARK(BM_Gemmi)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Speed of the grid records: a 256^3 float skew grid with two value sets written as a KXB
// "KxSkewGrid" record and read back, beside the same grid written and read as a GRD file. Each
// reports the first pass on fresh data and the best of the repeated passes, in process CPU time,
// and MB/s of the values of both sets moved each way. bench/grid_records_vs_gemmi.py runs this
// and gemmi's CCP4 write and read of the same values in one run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "best_pass.h"
#include "grid/grid_file_io.h"
#include "grid/skew_grid.h"
#include "kxb/binary_io_handler.h"
#include "kxb/grid_records_test_handler.h"
#include "kxb/record_dispatch.h"
#include "kxb/vell_grid_records.h"
#include "platform/memory_stream.h"

using namespace KxSystem;

namespace {

constexpr unsigned kEdge = 256;
constexpr unsigned kSets = 2;
constexpr double kValueBytes = double(kEdge) * kEdge * kEdge * kSets * sizeof(float);

// Values n % 1009 / 8 in element order, set after set: the peer script makes the same.
std::unique_ptr<KxSkewGrid> FilledGrid() {
  auto grid = std::make_unique<KxSkewGrid>();
  KxVellGrid& vell = *grid->GetImpl().grid;
  vell.SetDimensions(kEdge, kEdge, kEdge);
  vell.SetCellFromSpacing(0.5f);
  vell.SetNumFloatGrids(kSets);
  float* v = vell.GetFloatMultiGrid().GetValues();
  for (size_t n = 0, count = size_t(kEdge) * kEdge * kEdge * kSets; n < count; ++n) v[n] = float(n % 1009) / 8;
  return grid;
}

const KxBinaryIOHandler& Handler() { return kxb_test::GridKXBHandler(); }

// Times write plus read of the grid: the first pass, then the best of the passes after it.
template <class Write, class Read>
void WriteAndRead(benchmark::State& state, Write&& write, Read&& read) {
  const auto source = FilledGrid();
  double first = 0, best = 0;
  bool ok = true;
  for (auto _ : state) {
    const double start = ProcessSeconds();
    KxPlatform::kxosstream out;
    ok = write(out, *source) && ok;
    const std::string bytes = out.str();
    KxPlatform::kxisstream in;
    in.open(bytes.data(), bytes.size(), false);
    KxSkewGrid back;
    ok = read(in, back) && ok;
    benchmark::DoNotOptimize(back.GetValues());
    const double elapsed = ProcessSeconds() - start;
    if (first == 0) {
      first = elapsed;
    } else if (best == 0 || elapsed < best) {
      best = elapsed;
    }
  }
  if (!ok) state.SkipWithError("a write or a read failed");
  if (best == 0) best = first;
  state.counters["first_ms"] = first * 1e3;
  state.counters["best_ms"] = best * 1e3;
  state.counters["MB_per_s"] = 2 * kValueBytes / best / 1e6;
}

void BM_KXBSkewGridWriteRead(benchmark::State& state) {
  WriteAndRead(
      state, [](KxPlatform::kxostream& out, const KxSkewGrid& g) { return KxWriteKXBObject(out, g, Handler()); },
      [](KxPlatform::kxistream& in, KxSkewGrid& g) { return KxBinaryReadRecord(in, g, Handler()) == KXBSuccess; });
}
BENCHMARK(BM_KXBSkewGridWriteRead)->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_GRDSkewGridWriteRead(benchmark::State& state) {
  WriteAndRead(
      state, [](KxPlatform::kxostream& out, const KxSkewGrid& g) { return KxWriteGrid(out, g, 2); },
      [](KxPlatform::kxistream& in, KxSkewGrid& g) { return KxReadGrid(in, g, 2); });
}
BENCHMARK(BM_GRDSkewGridWriteRead)->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace

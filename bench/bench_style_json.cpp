// Styles JSON in MB/s: the styles of a 100,000-atom molecule with 10 styles (atom and protein
// colorers, labels), every atom on one of them, written with KxStyleListToJSON and parsed back
// onto the molecule with KxParseStyleJSON. The "First" runs time one call each on a fresh
// molecule and text. KX_BENCH_JSON_DUMP names a directory to receive the text as styles.json,
// for bench/style_json_python.py to time Python's json on it in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "chem/model/default_mol.h"
#include "json/style_json.h"
#include "json/style_list.h"
#include "system/iter_handle.h"

using namespace KxChem;

namespace {

constexpr unsigned kAtoms = 100000;
constexpr unsigned kStyles = 10;

std::unique_ptr<KxDefaultMol> StyledMolecule() {
  auto mol = std::make_unique<KxDefaultMol>();
  const unsigned elements[] = {6, 7, 8, 16, 1};
  for (unsigned i = 0; i < kAtoms; ++i) mol->NewAtom(elements[i % 5]);
  Kx3DMolStyle defaults;
  defaults.SetColorer(KxStyleSetting::AtomColorer, KxColorer(KxColorScheme::Element));
  defaults.SetColorer(KxStyleSetting::ProteinColorer, KxColorer(KxColorScheme::Chain));
  defaults.SetInt(KxStyleSetting::ProteinStyle, 1);
  std::vector<Kx3DMolStyle> list{defaults};
  for (unsigned s = 1; s < kStyles; ++s) {
    Kx3DMolStyle style;
    style.SetInt(KxStyleSetting::AtomStyle, static_cast<int>(1 + s % 6));
    style.SetText(KxStyleSetting::LabelText, "style " + std::to_string(s));
    if (s % 3 == 0) style.SetColorer(KxStyleSetting::SurfaceColorer, KxColorer(KxColorScheme::BFactor));
    list.push_back(style);
  }
  KxSetStyleList(*mol, list);
  unsigned i = 0;
  for (KxSystem::KxIter<KxAtomBase> a(mol->GetAtoms()); a; ++a, ++i) KxSetStyleID(**a, (i / 7) % kStyles);
  return mol;
}

const KxDefaultMol& BenchMolecule() {
  static const std::unique_ptr<KxDefaultMol> mol = StyledMolecule();
  return *mol;
}

const std::string& BenchText() {
  static const std::string text = [] {
    std::string t = KxStyleListToJSON(BenchMolecule());
    if (const char* dir = std::getenv("KX_BENCH_JSON_DUMP"))
      if (FILE* file = std::fopen((std::string(dir) + "/styles.json").c_str(), "wb")) {
        std::fwrite(t.data(), 1, t.size(), file);
        std::fclose(file);
      }
    return t;
  }();
  return text;
}

void BM_StylesWrite(benchmark::State& state) {
  const KxDefaultMol& mol = BenchMolecule();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = KxStyleListToJSON(mol);
    bytes += text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_StylesWrite)->Unit(benchmark::kMillisecond);

// Onto the molecule without styles, as a record is read onto a molecule just read; the
// removal of the styles read before is not timed.
void BM_StylesParse(benchmark::State& state) {
  const std::string& text = BenchText();
  KxDefaultMol mol(BenchMolecule());
  for (auto _ : state) {
    state.PauseTiming();
    KxDeleteStyles(mol);
    state.ResumeTiming();
    if (!KxParseStyleJSON(mol, text, false)) state.SkipWithError("styles did not read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size() * state.iterations()));
}
BENCHMARK(BM_StylesParse)->Unit(benchmark::kMillisecond);

// One call on a molecule that has never been written or read.
void BM_StylesWriteFirst(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<KxDefaultMol> mol = StyledMolecule();
    state.ResumeTiming();
    bytes += KxStyleListToJSON(*mol).size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_StylesWriteFirst)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StylesParseFirst(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    KxDefaultMol mol(BenchMolecule());
    KxDeleteStyles(mol);
    const std::string text = BenchText();
    state.ResumeTiming();
    if (!KxParseStyleJSON(mol, text, false)) state.SkipWithError("styles did not read");
    bytes += text.size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_StylesParseFirst)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

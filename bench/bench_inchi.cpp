// Speed of InChI work on the 10,000 molecules of the WEHI PAINS test set (rdkit-data), read from
// their SMILES beforehand and kept in memory: KxCreateInChI and KxCreateInChIKey with the default
// flavour (and without the library's 60 s time-out: the library reads the process CPU clock
// 19 times per molecule with it and 10 without, each a system call, about a sixth of its time on
// a machine where one costs 3-5 us), and KxParseInChI of the InChIs made (through the parser's
// child process; wall time, as the library works in the child; the others process CPU time).
// Counters first_ms (the process's first pass, on molecules no call has seen), median_ms and
// best_ms of the passes; bench/inchi_peers.py sets them beside Open Babel's WriteString "inchi"
// and ReadString on the same molecules, each side in fresh processes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/notation/inchi/inchi_generation.h"
#include "chem/notation/inchi/inchi_parser.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "system/error_handler.h"
#include "best_pass.h"
#include "wehi_set.h"

using namespace KxChem;

namespace {

const std::vector<std::unique_ptr<KxDefaultMol>>& Molecules() {
  static const std::vector<std::unique_ptr<KxDefaultMol>> mols = [] {
    std::vector<std::unique_ptr<KxDefaultMol>> out;
    KxSystem::KxSetErrorLevel(5);
    for (const std::string& text : WehiSmiles()) {
      auto mol = std::make_unique<KxDefaultMol>();
      KxParseSmiles(*mol, text, false, false);
      out.push_back(std::move(mol));
    }
    return out;
  }();
  return mols;
}

const std::vector<std::string>& InChIs() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    const auto options = KxMakeInChIOptions(0x4082);
    for (const auto& mol : Molecules()) out.push_back(KxCreateInChI(*mol, options));
    return out;
  }();
  return texts;
}

bool HaveSet(benchmark::State& state) {
  if (Molecules().size() == kWehiSize) return true;
  state.SkipWithError("the WEHI set of rdkit-data is missing");
  return false;
}

// One pass over the set per iteration through make, which answers the text made.
template <class Make>
void MakeAll(benchmark::State& state, const std::string& key, Make make) {
  if (!HaveSet(state)) return;
  size_t failed = 0;
  TimePasses(state, key, [&] {
    failed = 0;
    for (const auto& mol : Molecules()) failed += make(*mol).empty();
  });
  state.counters["failed"] = double(failed);
}

void BM_CreateInChI(benchmark::State& state) {
  const auto options = KxMakeInChIOptions(0x4082);
  MakeAll(state, "inchi", [&](const KxMolBase& mol) { return KxCreateInChI(mol, options); });
}

void BM_CreateInChINoTimeOut(benchmark::State& state) {
  auto options = KxMakeInChIOptions(0x4082);
  options->TimeOut = 0;
  MakeAll(state, "inchi no time-out", [&](const KxMolBase& mol) { return KxCreateInChI(mol, options); });
}

void BM_CreateInChIKey(benchmark::State& state) {
  const auto options = KxMakeInChIOptions(0x4082);
  MakeAll(state, "key", [&](const KxMolBase& mol) { return KxCreateInChIKey(mol, options); });
}

void BM_ParseInChI(benchmark::State& state) {
  if (!HaveSet(state)) return;
  const std::vector<std::string>& texts = InChIs();
  KxDefaultMol mol;
  size_t failed = 0;
  TimePasses(
      state, "parse",
      [&] {
        failed = 0;
        for (const std::string& text : texts) {
          mol.Clear();
          failed += !KxParseInChI(mol, text);
        }
      },
      WallSeconds);
  state.counters["failed"] = double(failed);
}

}  // namespace

BENCHMARK(BM_CreateInChI)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateInChINoTimeOut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateInChIKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseInChI)->Unit(benchmark::kMillisecond)->UseRealTime();

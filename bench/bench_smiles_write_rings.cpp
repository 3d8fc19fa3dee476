// Canonical SMILES (flavour 0x7D) of one large ring C1CC...C1 and of poly-p-phenylene chains, the
// sizes where ranking by ring shells grew with the square of the ring. The label is a hash of the
// text written, so that runs before and after a change show that the text stayed the same.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "chem/model/default_mol.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/notation/smiles/smiles_writer.h"
#include "chem/perception/aromaticity.h"

using namespace KxChem;

namespace {

std::string Ring(int atoms) { return "C1" + std::string(static_cast<size_t>(atoms - 1), 'C') + "1"; }

// Rings alternate the two ring-closure digits, so each ring's digit is free again when it opens.
std::string Phenylene(int rings) {
  std::string text;
  for (int r = 0; r < rings; ++r) text += r % 2 ? "c2ccc(cc2)" : "c1ccc(cc1)";
  return text;
}

std::string Fnv(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

void Write(benchmark::State& state, const std::string& input) {
  KxDefaultMol mol;
  KxParseSmilesOptions options;
  options.Quiet = true;
  if (!KxParseSmiles(mol, input, options)) {
    state.SkipWithError("parse failed");
    return;
  }
  KxAssignAromaticFlags(mol, KxAromaticityCorvane, true, 0, false);
  std::string text;
  for (auto _ : state) {
    KxCreateSmiString(text, mol, 0x7D);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetLabel(Fnv(text));
  state.counters["atoms"] = static_cast<double>(mol.NumAtoms());
}

void BM_LargeRing(benchmark::State& state) { Write(state, Ring(static_cast<int>(state.range(0)))); }
void BM_Phenylene(benchmark::State& state) { Write(state, Phenylene(static_cast<int>(state.range(0)))); }

}  // namespace

BENCHMARK(BM_LargeRing)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Phenylene)->Arg(300)->Arg(1000)->Arg(3000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

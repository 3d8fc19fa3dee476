// Speed of the SMILES parser on the 10,000 SMILES of the WEHI PAINS test set (rdkit-data): the
// whole parse with the Kekulé step, without it, and the SMILES format's line parser (the parse
// and the small-ring stereo clearing). bench/smiles_parse_peers.py times RDKit and Open Babel on
// the same texts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_reader_registry.h"
#include "chem/model/default_mol.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "wehi_set.h"

using namespace KxChem;

namespace {

template <class Parse>
void Run(benchmark::State& state, Parse parse) {
  const std::vector<std::string>& texts = WehiSmiles();
  if (texts.size() != kWehiSize) {
    state.SkipWithError("the WEHI set of rdkit-data is missing");
    return;
  }
  KxDefaultMol mol;
  size_t failed = 0;
  for (auto _ : state) {
    failed = 0;
    for (const std::string& text : texts) {
      mol.Clear();
      failed += !parse(mol, text);
    }
  }
  state.counters["failed"] = double(failed);
  state.counters["smiles_per_s"] =
      benchmark::Counter(double(texts.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ParseSmiles(benchmark::State& state) {
  const KxParseSmilesOptions options;
  Run(state, [&](KxMolBase& mol, const std::string& text) { return KxParseSmiles(mol, text, options); });
}

void BM_ParseSmilesSkipKekule(benchmark::State& state) {
  KxParseSmilesOptions options;
  options.SkipKekule = true;
  options.Quiet = true;
  Run(state, [&](KxMolBase& mol, const std::string& text) { return KxParseSmiles(mol, text, options); });
}

void BM_SmilesLineParser(benchmark::State& state) {
  const KxLineParser parse = KxGetLineParser(KxFormat::SMI);
  Run(state, [&](KxMolBase& mol, const std::string& text) { return parse(mol, text, 0); });
}

}  // namespace

BENCHMARK(BM_ParseSmiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSmilesSkipKekule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmilesLineParser)->Unit(benchmark::kMillisecond);

// Speed of CIF metadata on the whole 2XHE entry of python-biopython-doc (one block of 1.2 MB,
// 32 loops, the atom sites among them): parsing into categories, and writing them back. The
// script cif_metadata_vs_gemmi.py runs this beside python3-gemmi's read_string and as_string.
#include <benchmark/benchmark.h>

#include <string>

#include "chem/cif/cif_metadata.h"
#include "platform/file_stream.h"
#include "platform/gzip_stream.h"

using namespace KxChem;

namespace {

const std::string& Text() {
  static const std::string text = [] {
    KxPlatform::kxifstream file;
    std::string out, chunk;
    if (!file.open("/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.cif.gz")) return out;
    KxPlatform::kxigzstream gz(&file, false);
    while (gz.read(chunk, 1 << 16) > 0) out += chunk;
    return out;
  }();
  return text;
}

void ParseBlock(benchmark::State& state) {
  if (Text().empty()) {
    state.SkipWithError("2XHE.cif.gz not found");
    return;
  }
  size_t categories = 0;
  for (auto _ : state) {
    KxCIFMetadata metadata;
    std::string name;
    if (!KxCIFMetadataParse(metadata, name, Text(), {})) state.SkipWithError("parse failed");
    categories = metadata.GetCategories().size();
    benchmark::DoNotOptimize(categories);
  }
  state.counters["categories"] = double(categories);
  state.SetBytesProcessed(int64_t(state.iterations() * Text().size()));
}

void WriteBlock(benchmark::State& state) {
  KxCIFMetadata metadata;
  std::string name;
  if (!KxCIFMetadataParse(metadata, name, Text(), {})) {
    state.SkipWithError("2XHE.cif.gz not found or not parsed");
    return;
  }
  metadata.SetBlockName(name);
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = KxCIFMetadataWrite(metadata).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}

}  // namespace

BENCHMARK(ParseBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteBlock)->Unit(benchmark::kMillisecond);

// Speed of macromolecular CIF: a block read by KxReadMoleculeByFormat on a format-26 stream
// without perception (flavour 0x4000) and at the default flavour, and the molecule written
// back as mmCIF text. The files are the paths in KX_BENCH_MMCIF (separated by ":"), 2XHE of
// python-biopython-doc when it is not set; mmcif_vs_gemmi.py makes a ~100,000-atom tiling with
// python3-gemmi and runs this beside gemmi's read_structure and make_mmcif_document. Each
// reports its first pass in the process and the median and fastest of its passes (first_ms,
// median_ms, best_ms), to set beside the peer's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "chem/cif/cif_options.h"
#include "chem/cif/mmcif_write.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/mol_factory.h"
#include "platform/file_stream.h"
#include "platform/gzip_stream.h"
#include "system/string_split.h"

#include "best_pass.h"

using namespace KxChem;

namespace {

std::string ReadText(const std::string& path) {
  KxPlatform::kxifstream file;
  std::string out, chunk;
  if (!file.open(path.c_str())) return out;
  KxPlatform::kxigzstream gz(&file, false);
  while (gz.read(chunk, 1 << 16) > 0) out += chunk;
  return out;
}

bool ReadOne(const std::string& text, unsigned flavor, KxMolBase& mol) {
  kxmolistream in;
  if (!in.SetFormat(KxFormat::MMCIF) || !in.SetFlavor(KxFormat::MMCIF, flavor) || !in.openstring(text)) return false;
  mol.Clear();
  return KxReadMoleculeByFormat(in, mol);
}

void Read(benchmark::State& state, const std::string& path, unsigned flavor) {
  const std::string text = ReadText(path);
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  TimePasses(state, "read " + std::to_string(flavor) + " " + path, [&] {
    if (!ReadOne(text, flavor, *mol)) state.SkipWithError(("cannot read " + path).c_str());
  });
  state.counters["atoms"] = mol->NumAtoms();
  state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}

void Write(benchmark::State& state, const std::string& path) {
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  if (!ReadOne(ReadText(path), KxFlavorDefault, *mol)) {
    state.SkipWithError(("cannot read " + path).c_str());
    return;
  }
  std::string text;
  TimePasses(state, "write " + path, [&] {
    if (!KxMolToMMCIFString(*mol, text, KxCIFOptions())) state.SkipWithError("cannot write");
  });
  state.counters["atoms"] = mol->NumAtoms();
  state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}

const bool kRegistered = [] {
  const char* env = std::getenv("KX_BENCH_MMCIF");
  std::vector<std::string> paths;
  KxSystem::KxTokenize(env ? env : "/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.cif.gz", paths, ":", true);
  for (const std::string& path : paths) {
    const std::string name = path.substr(path.find_last_of('/') + 1);
    benchmark::RegisterBenchmark(("ReadNoPerception/" + name).c_str(), Read, path, KxFlavorDefault)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ReadDefault/" + name).c_str(), Read, path, KxGetDefaultIFlavor(KxFormat::MMCIF))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Write/" + name).c_str(), Write, path)->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

// Speed of the record tokenizers on real files (MB/s: rdkit-data's egfr.sdf and first_5K.smi,
// biopython's 2XHE entry cut at TER, Open Babel's hashizume.cif), and of the molecule database
// reading records by index (molecules per second: the SMILES of first_5K.smi and the three
// models of 1LCD). record_tokenize_vs_rdkit.py runs this beside RDKit's SD item texts.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_database.h"
#include "chem/io/record_tokenizer.h"
#include "chem/model/mol_handles.h"
#include "platform/file_stream.h"
#include "platform/gzip_stream.h"
#include "platform/memory_stream.h"

using namespace KxChem;

namespace {

const char kEGFR[] = "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf";
const char kNCISmiles[] = "/usr/share/RDKit/Data/NCI/first_5K.smi";
const char k2XHE[] = "/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.pdb.gz";
const char k1LCD[] = "/usr/share/doc/python-biopython-doc/Tests/PDB/1LCD.pdb.gz";
const char kHashizume[] = "/usr/share/doc/python3-openbabel/examples/hashizume.cif";

// The whole text of a file, gzip or plain.
std::string Text(const char* path) {
  KxPlatform::kxifstream file;
  if (!file.open(path)) return std::string();
  KxPlatform::kxigzstream gz;
  KxPlatform::kxistream* in = &file;
  const std::string name(path);
  if (name.size() > 3 && name.compare(name.size() - 3, 3, ".gz") == 0) {
    gz.attach(&file, false);
    in = &gz;
  }
  std::string text;
  char buf[65536];
  for (size_t n; (n = in->read(buf, sizeof buf)) > 0;) text.append(buf, n);
  return text;
}

// Records cut from a memory stream over the file's text.
void Tokenize(benchmark::State& state, const char* path, unsigned format, unsigned flags) {
  const std::string text = Text(path);
  if (text.empty()) {
    state.SkipWithError("input file not found");
    return;
  }
  std::unique_ptr<KxTokenizerBase> tokenizer(KxCreateTokenizer(format, flags));
  size_t records = 0;
  for (auto _ : state) {
    KxPlatform::kxisstream in;
    in.open(text.data(), text.size(), false);
    records = 0;
    while (std::unique_ptr<std::string> record{tokenizer->NextRecord(in)}) ++records;
    benchmark::DoNotOptimize(records);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["records"] = double(records);
}

// The SD file read from disk, as RDKit's supplier reads it, records and titles.
void TokenizeSDFFile(benchmark::State& state) {
  std::unique_ptr<KxTokenizerBase> tokenizer(KxCreateTokenizer(KxFormat::SDF, 0));
  size_t records = 0, bytes = 0;
  for (auto _ : state) {
    KxPlatform::kxifstream in;
    if (!in.open(kEGFR)) {
      state.SkipWithError("egfr.sdf not found");
      return;
    }
    records = bytes = 0;
    while (std::unique_ptr<std::string> record{tokenizer->NextRecord(in)}) {
      benchmark::DoNotOptimize(tokenizer->GetTitle(*record));
      bytes += record->size();
      ++records;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["records"] = double(records);
}

void TokenizeSDF(benchmark::State& state) { Tokenize(state, kEGFR, KxFormat::SDF, 0); }
void TokenizeSMILES(benchmark::State& state) { Tokenize(state, kNCISmiles, KxFormat::SMI, 0); }
void TokenizePDB(benchmark::State& state) { Tokenize(state, k2XHE, KxFormat::PDB, 0x1); }
void TokenizeCIF(benchmark::State& state) { Tokenize(state, kHashizume, KxFormat::CIF, 0); }

// A database over the records the tokenizer finds in a plain copy of the file.
struct IndexedFile {
  std::string path;
  KxMolDatabase db;
  ~IndexedFile() {
    if (!path.empty()) std::remove(path.c_str());
  }
};

bool Index(IndexedFile& file, const char* source, unsigned format, unsigned tokenizerFlags, unsigned flavor) {
  const std::string text = Text(source);
  if (text.empty()) return false;
  file.path = "/tmp/kx_bench_db_" + std::to_string(::getpid()) + "_" + std::to_string(format);
  std::ofstream(file.path, std::ios::binary) << text;
  KxPlatform::kxifstream in;
  if (!in.open(file.path.c_str())) return false;
  std::unique_ptr<KxTokenizerBase> tokenizer(KxCreateTokenizer(format, tokenizerFlags));
  std::vector<uint64_t> offsets;
  for (int64_t at = in.tell(); tokenizer->Skip(in); at = in.tell()) offsets.push_back(uint64_t(at));
  return file.db.SetIndex(file.path, offsets, uint64_t(in.tell()), format, flavor);
}

void GetMolecules(benchmark::State& state, const char* source, unsigned format, unsigned tokenizerFlags,
                  unsigned flavor, unsigned count) {
  IndexedFile file;
  if (!Index(file, source, format, tokenizerFlags, flavor)) {
    state.SkipWithError("input file not found");
    return;
  }
  if (count == 0 || count > file.db.NumMolecules()) count = file.db.NumMolecules();
  size_t atoms = 0;
  for (auto _ : state) {
    atoms = 0;
    for (unsigned i = 0; i < count; ++i) {
      KxGraphMol mol;
      file.db.GetMolecule(*mol, i);
      atoms += mol->NumAtoms();
    }
    benchmark::DoNotOptimize(atoms);
  }
  state.counters["molecules"] = double(count);
  state.counters["atoms"] = double(atoms);
  state.counters["molecules_per_s"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
}

void GetMoleculeSMILES(benchmark::State& state) {
  GetMolecules(state, kNCISmiles, KxFormat::SMI, 0, 0x4000, 0);
}
// The reader's default bits, without the perception after it.
void GetMoleculePDBModels(benchmark::State& state) { GetMolecules(state, k1LCD, KxFormat::PDB, 0x4, 0x16, 3); }

}  // namespace

BENCHMARK(TokenizeSDFFile)->Unit(benchmark::kMillisecond);
BENCHMARK(TokenizeSDF)->Unit(benchmark::kMillisecond);
BENCHMARK(TokenizeSMILES)->Unit(benchmark::kMillisecond);
BENCHMARK(TokenizePDB)->Unit(benchmark::kMillisecond);
BENCHMARK(TokenizeCIF)->Unit(benchmark::kMillisecond);
BENCHMARK(GetMoleculeSMILES)->Unit(benchmark::kMillisecond);
BENCHMARK(GetMoleculePDBModels)->Unit(benchmark::kMillisecond);

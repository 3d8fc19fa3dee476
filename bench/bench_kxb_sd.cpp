// Speed and size of KXB against our SD form on whole SD files of rdkit-data: egfr.sdf (365
// docked ligands in 3D, 8.5 data items each), first_200.props.sdf (200 molecules, 18 items
// each) and pubchem.200.sdf (200 molecules, one item each), each read once by our SD reader.
// Every molecule is written as a "KxMolBase" record through the handler of the molecule record
// functors (data items included) and read back, and written and read as SD text by our writer
// and reader. MB/s of the bytes made or read, ms per file (best of the repetitions), first_ms
// for the first pass over fresh copies of the molecules or of the bytes, bytes_per_mol of each
// form. bench/kxb_sd_peers.py runs it beside RDKit's SD reader and writer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/default_mol.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/record_dispatch.h"
#include "platform/memory_stream.h"
#include "molecule_file.h"

using namespace KxSystem;
using KxChem::KxDefaultMol;

namespace {

using Molecules = KxMoleculeSet;

const char kEgfr[] = "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf";
const char kProps[] = "/usr/share/RDKit/Data/NCI/first_200.props.sdf";
const char kPubchem[] = "/usr/share/RDKit/Projects/DbCLI/testData/pubchem.200.sdf";

const Molecules& FileMolecules(const char* path) {
  static std::map<std::string, Molecules> read;
  Molecules& mols = read[path];
  if (mols.empty()) mols = KxReadMoleculeFile(path);
  return mols;
}

std::string KXBBytes(const Molecules& mols) {
  KxPlatform::kxosstream out;
  for (const auto& mol : mols)
    KxWriteKXBObject(out, static_cast<const KxChem::KxMolBase&>(*mol), kxb_test::KxMolRecordTestHandler());
  return out.str();
}

// The writer prepares the molecule it writes (parities): each write is of a fresh copy.
std::string SDBytes(const Molecules& mols) {
  KxChem::kxmolostream out;
  out.SetFormat(KxChem::KxFormat::SDF);
  out.openstring();
  for (const auto& mol : mols) {
    KxDefaultMol copy;
    copy.Copy(*mol);
    KxChem::KxWriteMoleculeByFormat(out, copy);
  }
  return out.GetString();
}

size_t ReadKXBBytes(const std::string& bytes) {
  KxPlatform::kxisstream in;
  in.open(bytes.data(), bytes.size(), false);
  size_t n = 0;
  while (in.peek() >= 0) {
    KxDefaultMol back;
    if (KxBinaryReadRecord<KxChem::KxMolBase>(in, back, kxb_test::KxMolRecordTestHandler()) != KXBSuccess) break;
    ++n;
  }
  return n;
}

size_t ReadSDText(const std::string& text) {
  KxChem::kxmolistream in;
  in.SetFormat(KxChem::KxFormat::SDF);
  in.openstring(text);
  size_t n = 0;
  for (KxDefaultMol back; KxChem::KxReadMolecule(in, back); back.Clear()) ++n;
  return n;
}

double Milliseconds(const std::function<void()>& call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, const Molecules& mols, size_t bytes, double firstMs) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["bytes_per_mol"] = double(bytes) / double(mols.size());
  state.counters["molecules"] = double(mols.size());
  state.counters["first_ms"] = firstMs;
}

void WriteKXB(benchmark::State& state, const char* path) {
  const Molecules& mols = FileMolecules(path);
  if (mols.empty()) return state.SkipWithError("the SD file of rdkit-data is missing");
  const Molecules fresh = KxCopyMoleculeSet(mols);
  const double first = Milliseconds([&fresh] { KXBBytes(fresh); });
  size_t bytes = 0;
  for (auto _ : state) bytes = KXBBytes(mols).size();
  Report(state, mols, bytes, first);
}

void ReadKXB(benchmark::State& state, const char* path) {
  const Molecules& mols = FileMolecules(path);
  if (mols.empty()) return state.SkipWithError("the SD file of rdkit-data is missing");
  const std::string bytes = KXBBytes(mols);
  const std::string fresh = bytes;
  const double first = Milliseconds([&fresh] { ReadKXBBytes(fresh); });
  for (auto _ : state)
    if (ReadKXBBytes(bytes) != mols.size()) state.SkipWithError("read failed");
  Report(state, mols, bytes.size(), first);
}

void WriteSD(benchmark::State& state, const char* path) {
  const Molecules& mols = FileMolecules(path);
  if (mols.empty()) return state.SkipWithError("the SD file of rdkit-data is missing");
  const Molecules fresh = KxCopyMoleculeSet(mols);
  const double first = Milliseconds([&fresh] { SDBytes(fresh); });
  size_t bytes = 0;
  for (auto _ : state) bytes = SDBytes(mols).size();
  Report(state, mols, bytes, first);
}

void ReadSD(benchmark::State& state, const char* path) {
  const Molecules& mols = FileMolecules(path);
  if (mols.empty()) return state.SkipWithError("the SD file of rdkit-data is missing");
  const std::string text = SDBytes(mols);
  const std::string fresh = text;
  const double first = Milliseconds([&fresh] { ReadSDText(fresh); });
  for (auto _ : state)
    if (ReadSDText(text) != mols.size()) state.SkipWithError("read failed");
  Report(state, mols, text.size(), first);
}

}  // namespace

BENCHMARK_CAPTURE(WriteKXB, egfr, kEgfr)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadKXB, egfr, kEgfr)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteSD, egfr, kEgfr)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadSD, egfr, kEgfr)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteKXB, props, kProps)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadKXB, props, kProps)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteSD, props, kProps)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadSD, props, kProps)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteKXB, pubchem, kPubchem)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadKXB, pubchem, kPubchem)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteSD, pubchem, kPubchem)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadSD, pubchem, kPubchem)->Unit(benchmark::kMillisecond);

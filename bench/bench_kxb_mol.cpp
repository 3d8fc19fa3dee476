// Speed and size of the "KxMolBase" record against our SD form on 2XHE and its 100,000-atom
// tiling (bench/tiled_pdb.h), read once by our PDB reader: write and read of one record through
// the handler of the molecule record functors (the whole molecule: generic data, title,
// connection table, atom names and types, residues, per-atom data, coordinates), and write and
// read of the same molecule as SD text. MB/s of the bytes
// made or read, ms per call (best of the repetitions), first_ms for the first call on a fresh
// copy of the molecule or of the bytes; bytes_per_atom of each form. bench/kxb_mol_peers.py runs
// it beside RDKit's binary form.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/default_mol.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/record_dispatch.h"
#include "platform/memory_stream.h"
#include "tiled_pdb.h"

using namespace KxSystem;
using KxChem::KxDefaultMol;

namespace {

const KxDefaultMol& Structure(const char* path) {
  static std::unique_ptr<KxDefaultMol> plain, tiled;
  std::unique_ptr<KxDefaultMol>& mol = path == kPlain ? plain : tiled;
  if (!mol) {
    mol = std::make_unique<KxDefaultMol>();
    KxChem::kxmolistream in;
    if (Prepare() && in.open(path)) KxChem::KxReadMolecule(in, *mol);
  }
  return *mol;
}

std::string KXBBytes(const KxDefaultMol& mol) {
  KxPlatform::kxosstream out;
  KxWriteKXBObject(out, static_cast<const KxChem::KxMolBase&>(mol), kxb_test::KxMolRecordTestHandler());
  return out.str();
}

// The writer prepares the molecule it writes (parities): each write is of a fresh copy.
std::string SDBytes(const KxDefaultMol& mol) {
  KxDefaultMol copy;
  copy.Copy(mol);
  KxChem::kxmolostream out;
  out.SetFormat(KxChem::KxFormat::SDF);
  out.openstring();
  KxChem::KxWriteMoleculeByFormat(out, copy);
  return out.GetString();
}

double Milliseconds(const std::function<void()>& call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, const KxDefaultMol& mol, size_t bytes, double firstMs) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["bytes_per_atom"] = double(bytes) / double(mol.NumAtoms());
  state.counters["first_ms"] = firstMs;
}

bool ReadKXBBytes(const std::string& bytes) {
  KxDefaultMol back;
  KxPlatform::kxisstream in;
  in.open(bytes.data(), bytes.size(), false);
  return KxBinaryReadRecord<KxChem::KxMolBase>(in, back, kxb_test::KxMolRecordTestHandler()) == KXBSuccess;
}

bool ReadSDText(const std::string& text) {
  KxChem::kxmolistream in;
  in.SetFormat(KxChem::KxFormat::SDF);
  in.openstring(text);
  KxDefaultMol back;
  return KxChem::KxReadMolecule(in, back);
}

void WriteKXB(benchmark::State& state, const char* path) {
  const KxDefaultMol& mol = Structure(path);
  if (!mol.HasAtoms()) return state.SkipWithError("2XHE of python-biopython-doc is missing");
  KxDefaultMol fresh;
  fresh.Copy(mol);
  const double first = Milliseconds([&fresh] { KXBBytes(fresh); });
  size_t bytes = 0;
  for (auto _ : state) bytes = KXBBytes(mol).size();
  Report(state, mol, bytes, first);
}

void ReadKXB(benchmark::State& state, const char* path) {
  const KxDefaultMol& mol = Structure(path);
  if (!mol.HasAtoms()) return state.SkipWithError("2XHE of python-biopython-doc is missing");
  const std::string bytes = KXBBytes(mol);
  const std::string fresh = bytes;
  const double first = Milliseconds([&fresh] { ReadKXBBytes(fresh); });
  for (auto _ : state)
    if (!ReadKXBBytes(bytes)) state.SkipWithError("read failed");
  Report(state, mol, bytes.size(), first);
}

void WriteSD(benchmark::State& state, const char* path) {
  const KxDefaultMol& mol = Structure(path);
  if (!mol.HasAtoms()) return state.SkipWithError("2XHE of python-biopython-doc is missing");
  const double first = Milliseconds([&mol] { SDBytes(mol); });
  size_t bytes = 0;
  for (auto _ : state) bytes = SDBytes(mol).size();
  Report(state, mol, bytes, first);
}

void ReadSD(benchmark::State& state, const char* path) {
  const KxDefaultMol& mol = Structure(path);
  if (!mol.HasAtoms()) return state.SkipWithError("2XHE of python-biopython-doc is missing");
  const std::string text = SDBytes(mol);
  const std::string fresh = text;
  const double first = Milliseconds([&fresh] { ReadSDText(fresh); });
  for (auto _ : state)
    if (!ReadSDText(text)) state.SkipWithError("read failed");
  Report(state, mol, text.size(), first);
}

void BM_WriteKXB_2XHE(benchmark::State& s) { WriteKXB(s, kPlain); }
void BM_ReadKXB_2XHE(benchmark::State& s) { ReadKXB(s, kPlain); }
void BM_WriteSD_2XHE(benchmark::State& s) { WriteSD(s, kPlain); }
void BM_ReadSD_2XHE(benchmark::State& s) { ReadSD(s, kPlain); }
void BM_WriteKXB_Tiled(benchmark::State& s) { WriteKXB(s, kTiled); }
void BM_ReadKXB_Tiled(benchmark::State& s) { ReadKXB(s, kTiled); }
void BM_WriteSD_Tiled(benchmark::State& s) { WriteSD(s, kTiled); }
void BM_ReadSD_Tiled(benchmark::State& s) { ReadSD(s, kTiled); }

}  // namespace

BENCHMARK(BM_WriteKXB_2XHE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadKXB_2XHE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSD_2XHE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSD_2XHE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteKXB_Tiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadKXB_Tiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSD_Tiled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSD_Tiled)->Unit(benchmark::kMillisecond);

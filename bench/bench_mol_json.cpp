// Molecule JSON documents written and read: every molecule of rdkit-data's egfr.sdf (read once
// by our SD reader) as one set, the 2XHE entry and its 100,000-atom tiling (bench/tiled_pdb.h,
// read once by our PDB reader), with the default flag word. Per call: median_ms and best_ms of
// the repeated passes, first_ms for the first call on a fresh copy of the molecules or of the
// texts (process CPU time), and the size of the documents per molecule and per atom beside the
// "KxMolBase" KXB record of the same molecules. ReadJSONFile reads a whole .json file of a set
// (egfr.sdf, first_200.props.sdf) through the molecule stream, as a user reads one (the
// perception after each document included): the documents as our JSON writer puts them into a
// file, written to /tmp once per process; first_ms is the first pass in the process. Reading
// one molecule after another into the same one, it counts the molecules and atoms read.
// bench/mol_json_rdkit.py runs it beside RDKit's MolToJSON and JSONToMols on the same molecules.
#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/io/write_status.h"
#include "chem/model/default_mol.h"
#include "json/json_types.h"
#include "json/mol_json_reader.h"
#include "json/mol_json_writer.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/record_dispatch.h"
#include "platform/memory_stream.h"
#include "best_pass.h"
#include "molecule_file.h"
#include "tiled_pdb.h"

using KxChem::KxDefaultMol;

namespace {

const char* const kEgfr = "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf";
const char* const kProps = "/usr/share/RDKit/Data/NCI/first_200.props.sdf";
constexpr unsigned kFlags = KxSystem::KxJSONDefaultFlags;

using MolSet = KxMoleculeSet;

enum class Set { Egfr, Entry, Tiled, Props };

const MolSet& Molecules(Set which) {
  static MolSet sets[4];
  MolSet& set = sets[int(which)];
  if (set.empty()) {
    if (which == Set::Egfr || which == Set::Props)
      set = KxReadMoleculeFile(which == Set::Egfr ? kEgfr : kProps);
    else if (Prepare())
      set = KxReadMoleculeFile(which == Set::Entry ? kPlain : kTiled);
  }
  return set;
}

MolSet Copies(const MolSet& mols) {
  MolSet copies;
  for (const auto& mol : mols) copies.push_back(std::make_unique<KxDefaultMol>(*mol));
  return copies;
}

std::vector<std::string> Texts(const MolSet& mols) {
  std::vector<std::string> texts;
  for (const auto& mol : mols) texts.push_back(KxChem::KxWriteGraphMolJSONText(*mol, kFlags));
  return texts;
}

size_t TotalBytes(const std::vector<std::string>& texts) {
  size_t n = 0;
  for (const std::string& t : texts) n += t.size();
  return n;
}

size_t KXBBytes(const MolSet& mols) {
  size_t n = 0;
  for (const auto& mol : mols) {
    KxPlatform::kxosstream out;
    KxSystem::KxWriteKXBObject(out, static_cast<const KxChem::KxMolBase&>(*mol),
                               KxSystem::kxb_test::KxMolRecordTestHandler());
    n += out.str().size();
  }
  return n;
}

double CpuMilliseconds(const std::function<void()>& call) {
  const std::clock_t start = std::clock();
  call();
  return 1e3 * double(std::clock() - start) / CLOCKS_PER_SEC;
}

bool ReadAll(const std::vector<std::string>& texts) {
  bool ok = true;
  for (const std::string& text : texts) {
    KxDefaultMol mol;
    ok = KxChem::KxReadGraphMolJSONText(mol, text.c_str()) && ok;
  }
  return ok;
}

void Report(benchmark::State& state, const MolSet& mols, const std::vector<std::string>& texts, double firstMs) {
  size_t atoms = 0;
  for (const auto& mol : mols) atoms += mol->NumAtoms();
  const size_t bytes = TotalBytes(texts), kxb = KXBBytes(mols);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["molecules"] = double(mols.size());
  state.counters["bytes_per_mol"] = double(bytes) / double(mols.size());
  state.counters["kxb_bytes_per_mol"] = double(kxb) / double(mols.size());
  state.counters["bytes_per_atom"] = double(bytes) / double(atoms);
  state.counters["kxb_bytes_per_atom"] = double(kxb) / double(atoms);
  state.counters["first_ms"] = firstMs;  // in place of the first timed pass's
}

void BM_WriteJSON(benchmark::State& state, Set which, const char* label) {
  const MolSet& mols = Molecules(which);
  if (mols.empty()) return state.SkipWithError("no molecules read");
  MolSet fresh = Copies(mols);
  const double first = CpuMilliseconds([&] { benchmark::DoNotOptimize(Texts(fresh)); });
  TimePasses(state, label, [&] { benchmark::DoNotOptimize(Texts(mols)); });
  Report(state, mols, Texts(mols), first);
}

void BM_ReadJSON(benchmark::State& state, Set which, const char* label) {
  const MolSet& mols = Molecules(which);
  if (mols.empty()) return state.SkipWithError("no molecules read");
  const std::vector<std::string> texts = Texts(mols);
  const std::vector<std::string> fresh = texts;
  bool ok = true;
  const double first = CpuMilliseconds([&] { ok = ReadAll(fresh); });
  TimePasses(state, label, [&] { ok = ReadAll(texts) && ok; });
  if (!ok) state.SkipWithError("a document did not read");
  Report(state, mols, texts, first);
}

// The set written as a .json file by the molecule stream, its path; empty when it could not be.
std::string JSONFile(Set which, const char* label) {
  const std::string path = std::string("/tmp/kx_bench_mol_json_") + label + ".json";
  KxChem::kxmolostream out;
  if (!out.open(path.c_str())) return std::string();
  // The write dispatch prepares what it writes: copies keep the shared set as it was read.
  for (const auto& mol : Copies(Molecules(which)))
    if (KxChem::KxWriteMoleculeByFormat(out, *mol) != KxChem::KxWriteStatus::Written) return std::string();
  out.close();
  return path;
}

void BM_ReadJSONFile(benchmark::State& state, Set which, const char* label) {
  const size_t expected = Molecules(which).size();
  if (expected == 0) return state.SkipWithError("no molecules read");
  const std::string path = JSONFile(which, label);
  if (path.empty()) return state.SkipWithError("the JSON file was not written");
  size_t read = 0, atoms = 0;
  TimePasses(state, label, [&] {
    KxChem::kxmolistream in;
    KxDefaultMol mol;
    read = atoms = 0;
    if (in.open(path.c_str()))
      for (; KxChem::KxReadMolecule(in, mol); ++read) atoms += mol.NumAtoms();
  });
  if (read != expected) state.SkipWithError("the file did not read whole");
  state.counters["molecules"] = double(read);
  state.counters["atoms"] = double(atoms);
}

BENCHMARK_CAPTURE(BM_ReadJSONFile, Egfr, Set::Egfr, "egfr")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadJSONFile, Props, Set::Props, "props")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteJSON, Egfr, Set::Egfr, "write-egfr")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadJSON, Egfr, Set::Egfr, "read-egfr")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteJSON, 2XHE, Set::Entry, "write-2xhe")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadJSON, 2XHE, Set::Entry, "read-2xhe")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteJSON, Tiled, Set::Tiled, "write-tiled")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadJSON, Tiled, Set::Tiled, "read-tiled")->Unit(benchmark::kMillisecond);

}  // namespace

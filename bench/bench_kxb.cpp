// KXB and KXZ through the molecule streams against our SD form: every molecule of egfr.sdf (365
// docked ligands in 3D, 8.5 data items each) and first_200.props.sdf (200 molecules, 18 items
// each) of rdkit-data, as our SD reader gives them, written by a kxmolostream into a string
// and read back by a kxmolistream, in each format: as molecules ("KxMolBase" records, the same
// bytes in KXB and KXZ), and, in KXB-MC and KXZ-MC, as multi-conformer molecules
// ("KxMCMolBase" records, zstd-compressed in KXZ) read back as such. One pass is the write and the read of the
// whole file (Write and Read benchmarks time each alone); the writers get fresh copies (the SD
// writer prepares what it writes), made outside the timing. Counters: first_ms (the first pass in the process), median_ms and
// best_ms (process CPU milliseconds), bytes_per_mol of the format. bench/kxb_vs_sd.py runs it
// beside RDKit's SD writer and reader, in interleaved rounds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/default_mol.h"
#include "chem/model/mol_factory.h"
#include "chem/model/mol_handles.h"

#include "best_pass.h"
#include "molecule_file.h"

using KxChem::KxDefaultMol;

namespace {

const std::map<std::string, const char*> kFiles = {
    {"egfr", "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf"},
    {"props", "/usr/share/RDKit/Data/NCI/first_200.props.sdf"},
};

const KxMoleculeSet& FileMolecules(const std::string& name) {
  static std::map<std::string, KxMoleculeSet> read;
  KxMoleculeSet& mols = read[name];
  if (mols.empty()) mols = KxReadMoleculeFile(kFiles.at(name));
  return mols;
}

// The molecules as multi-conformer ones, as a reader of multi-conformer molecules gives them.
std::vector<std::unique_ptr<KxChem::KxMCMolBase>> MultiConformer(const KxMoleculeSet& mols) {
  std::vector<std::unique_ptr<KxChem::KxMCMolBase>> out;
  for (const auto& mol : mols) out.emplace_back(KxChem::KxCreateMCMol(*mol, 1));
  return out;
}

// Empty when a molecule was not written.
std::string Write(unsigned format, KxMoleculeSet& mols) {
  KxChem::kxmolostream out;
  out.SetFormat(format);
  out.openstring();
  for (auto& mol : mols)
    if (KxChem::KxWriteMoleculeByFormat(out, *mol) != 0) return std::string();
  return out.GetString();
}

std::string Write(unsigned format, std::vector<std::unique_ptr<KxChem::KxMCMolBase>>& mols) {
  KxChem::kxmolostream out;
  out.SetFormat(format);
  out.openstring();
  for (auto& mol : mols)
    if (KxChem::KxWriteMolecule(out, *mol) != 0) return std::string();
  return out.GetString();
}

template <class Mol>
size_t Read(unsigned format, const std::string& bytes) {
  KxChem::kxmolistream in;
  in.SetFormat(format);
  in.openstring(bytes);
  size_t n = 0;
  for (Mol back; KxChem::KxReadMolecule(in, *back); back->Clear()) ++n;
  return n;
}

enum class Steps { kWriteRead, kWrite, kRead };

void Passes(benchmark::State& state, Steps steps, unsigned format, bool multiConformer, const std::string& file) {
  const KxMoleculeSet& mols = FileMolecules(file);
  if (mols.empty()) return state.SkipWithError("the SD file of rdkit-data is missing");
  static std::map<std::string, double> firsts;
  std::vector<double> times;
  size_t bytes = 0;
  for (auto _ : state) {
    KxMoleculeSet fresh = KxCopyMoleculeSet(mols);
    auto freshMC = multiConformer ? MultiConformer(fresh) : std::vector<std::unique_ptr<KxChem::KxMCMolBase>>();
    auto write = [&] { return multiConformer ? Write(format, freshMC) : Write(format, fresh); };
    std::string written = steps == Steps::kRead ? write() : std::string();
    const double start = ProcessSeconds();
    if (steps != Steps::kRead) written = write();
    const size_t read = steps == Steps::kWrite ? mols.size()
                        : multiConformer       ? Read<KxChem::KxMol>(format, written)
                                               : Read<KxChem::KxGraphMol>(format, written);
    times.push_back((ProcessSeconds() - start) * 1e3);
    bytes = written.size();
    if (bytes == 0 || read != mols.size()) return state.SkipWithError("a molecule did not go through");
  }
  if (times.empty()) return;
  const std::string key = std::to_string(int(steps)) + " " + std::to_string(format) + " " +
                          std::to_string(multiConformer) + " " + file;
  state.counters["first_ms"] = firsts.emplace(key, times.front()).first->second;
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["best_ms"] = times.front();
  state.counters["bytes_per_mol"] = double(bytes) / double(mols.size());
  state.counters["molecules"] = double(mols.size());
}

const bool kRegistered = [] {
  struct Form {
    const char* name;
    unsigned format;
    bool multiConformer;
  };
  const Form formats[] = {{"KXB", KxChem::KxFormat::KXB, false},
                          {"KXZ", KxChem::KxFormat::KXZ, false},
                          {"SD", KxChem::KxFormat::SDF, false},
                          {"KXB-MC", KxChem::KxFormat::KXB, true},
                          {"KXZ-MC", KxChem::KxFormat::KXZ, true}};
  const std::pair<const char*, Steps> steps[] = {
      {"WriteRead", Steps::kWriteRead}, {"Write", Steps::kWrite}, {"Read", Steps::kRead}};
  for (const auto& step : steps)
    for (const auto& file : kFiles)
      for (const auto& format : formats)
        benchmark::RegisterBenchmark(
            (std::string(step.first) + "/" + format.name + "/" + file.first).c_str(), Passes, step.second,
            format.format, format.multiConformer, file.first)
            ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

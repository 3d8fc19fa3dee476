// KXB and KXZ through the molecule streams against our SD form: every molecule of egfr.sdf (365
// docked ligands in 3D, 8.5 data items each) and first_200.props.sdf (200 molecules, 18 items
// each) of rdkit-data, written by a kxmolostream into a string and read back by a kxmolistream,
// in each format: as molecules ("KxMolBase" records, the same bytes in KXB and KXZ), and, in
// KXB-MC and KXZ-MC, as multi-conformer molecules ("KxMCMolBase" records, zstd-compressed in KXZ)
// read back as such. One pass is the write and the read of the whole file (Write and Read
// benchmarks time each alone); the writers get fresh copies (the SD writer prepares what it
// writes), made outside the timing. Counters: first_ms (the first pass in the process), median_ms
// and best_ms (process CPU milliseconds), bytes_per_mol of the format.
//
// The input molecules are those our SD reader gives, read from the .sdf before the passes, for
// every format: in the first pass the SD side's reader has just read the file, while the KXB and
// KXZ sides' reader and writer are both cold. WriteReadOwnInput (KXB, KXZ, KXB-MC, KXZ-MC) reads
// them instead with the format's own reader from the same molecules written once as .kxb and .kxz
// (KX_BENCH_KXB_INPUTS names the directory that holds them, else the process makes a temporary
// one; they are written in a child process, so that this one's writer stays cold), so that its
// first pass, beside WriteRead/SD's, has the reader warm and the writer cold on both sides. The
// molecules are the same: each form written from them has the same bytes as from the SD reader's.
// Repeated passes are alike in both. WriteReadWarmCode (KXB and SD) takes the SD reader's
// molecules, but before its first pass writes and reads one of them in the format, outside the
// timing: its first pass then has the format's writer, reader and stream set-up warm and only the
// data fresh, which parts the first pass's cost of cold code from that of fresh memory.
// bench/kxb_vs_sd.py runs it beside RDKit's SD writer and reader, in interleaved rounds.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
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

using MCMoleculeSet = std::vector<std::unique_ptr<KxChem::KxMCMolBase>>;

// The molecules as multi-conformer ones, as a reader of multi-conformer molecules gives them.
MCMoleculeSet MultiConformer(const KxMoleculeSet& mols) {
  MCMoleculeSet out;
  for (const auto& mol : mols) out.emplace_back(KxChem::KxCreateMCMol(*mol, 1));
  return out;
}

MCMoleculeSet CopyMCMoleculeSet(const MCMoleculeSet& mols) {
  MCMoleculeSet copies;
  for (const auto& mol : mols) copies.emplace_back(mol->CreateCopy());
  return copies;
}

// Where a pass's input molecules come from; kWarmCode is kSDReader's, after one of them has gone
// through the format.
enum class Input { kSDReader, kOwnReader, kWarmCode };

// The directory of the own readers' inputs: the one named by KX_BENCH_KXB_INPUTS, which stays,
// else a temporary one removed at exit.
struct InputDirectory {
  std::string path;
  bool made = false;
  InputDirectory() {
    if (const char* given = std::getenv("KX_BENCH_KXB_INPUTS")) {
      path = given;
      return;
    }
    char dir[] = "/tmp/kx_bench_kxb_XXXXXX";
    made = mkdtemp(dir) != nullptr;
    path = made ? dir : "/tmp";
  }
  ~InputDirectory() {
    std::error_code ignored;
    if (made) std::filesystem::remove_all(path, ignored);
  }
};

const std::string& InputPath() {
  static const InputDirectory dir;
  return dir.path;
}

// The file of a form's input: the molecules, or multi-conformer ones, written as KXB or KXZ.
std::string InputFile(const std::string& file, unsigned format, bool multiConformer) {
  return InputPath() + "/" + file + (multiConformer ? ".mc" : "") + (format == KxChem::KxFormat::KXZ ? ".kxz" : ".kxb");
}

// Writes every form's input of every file, each through a file of its own renamed into place.
bool WriteInputs() {
  for (const auto& file : kFiles) {
    const KxMoleculeSet mols = KxReadMoleculeFile(file.second);
    if (mols.empty()) return false;
    for (unsigned format : {KxChem::KxFormat::KXB, KxChem::KxFormat::KXZ}) {
      for (bool multiConformer : {false, true}) {
        const std::string path = InputFile(file.first, format, multiConformer);
        const std::string part = path + ".part" + (format == KxChem::KxFormat::KXZ ? ".kxz" : ".kxb");
        KxMoleculeSet fresh = KxCopyMoleculeSet(mols);
        MCMoleculeSet freshMC = multiConformer ? MultiConformer(fresh) : MCMoleculeSet();
        {
          KxChem::kxmolostream out(part.c_str());
          for (auto& mol : fresh)
            if (!multiConformer && KxChem::KxWriteMoleculeByFormat(out, *mol) != 0) return false;
          for (auto& mol : freshMC)
            if (KxChem::KxWriteMolecule(out, *mol) != 0) return false;
        }
        if (std::rename(part.c_str(), path.c_str()) != 0) return false;
      }
    }
  }
  return true;
}

// The inputs, written once in a child process when they are not there yet: this process's KXB
// writer stays as cold as without them.
bool HaveInputs() {
  static const bool have = [] {
    bool all = true;
    for (const auto& file : kFiles)
      for (unsigned format : {KxChem::KxFormat::KXB, KxChem::KxFormat::KXZ})
        for (bool multiConformer : {false, true})
          all = all && std::filesystem::exists(InputFile(file.first, format, multiConformer));
    if (all) return true;
    const pid_t child = fork();
    if (child == 0) _exit(WriteInputs() ? 0 : 1);
    int status = 1;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }();
  return have;
}

// The molecules of an input file as the format's own reader gives them, made by make.
template <class Set, class Make>
const Set& OwnMolecules(const std::string& path, Make make) {
  static std::map<std::string, Set> read;
  Set& mols = read[path];
  if (!mols.empty() || !HaveInputs()) return mols;
  KxChem::kxmolistream in;
  if (!in.open(path.c_str())) return mols;
  for (auto mol = make(); KxChem::KxReadMolecule(in, *mol); mol = make()) mols.push_back(std::move(mol));
  return mols;
}

// A pass's input: molecules, or for a multi-conformer form read by its own reader the
// multi-conformer molecules.
struct PassInput {
  const KxMoleculeSet* mols = nullptr;
  const MCMoleculeSet* mcMols = nullptr;
  size_t size() const { return mcMols ? mcMols->size() : mols->size(); }
};

PassInput InputOf(const std::string& file, unsigned format, bool multiConformer, Input input) {
  if (input != Input::kOwnReader || format == KxChem::KxFormat::SDF) return {&FileMolecules(file), nullptr};
  const std::string path = InputFile(file, format, multiConformer);
  if (multiConformer)
    return {nullptr, &OwnMolecules<MCMoleculeSet>(path, [] {
              return std::unique_ptr<KxChem::KxMCMolBase>(KxChem::KxCreateMCMol(1));
            })};
  return {&OwnMolecules<KxMoleculeSet>(path, [] { return std::make_unique<KxDefaultMol>(); }), nullptr};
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

std::string Write(unsigned format, MCMoleculeSet& mols) {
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

// One molecule of the input written and read in the format: the code of both is then warm, the
// memory of a pass over the whole input still fresh.
bool WarmCode(unsigned format, const KxMoleculeSet& mols) {
  KxMoleculeSet one;
  one.push_back(std::make_unique<KxDefaultMol>());
  one.back()->Copy(*mols.front());
  return Read<KxChem::KxGraphMol>(format, Write(format, one)) == 1;
}

enum class Steps { kWriteRead, kWrite, kRead };

void Passes(benchmark::State& state, Steps steps, unsigned format, bool multiConformer, const std::string& file,
            Input input) {
  const PassInput in = InputOf(file, format, multiConformer, input);
  const size_t count = in.size();
  if (count == 0) return state.SkipWithError("the SD file of rdkit-data is missing, or its KXB form");
  static std::set<unsigned> warmed;
  if (input == Input::kWarmCode && warmed.insert(format).second && !WarmCode(format, *in.mols))
    return state.SkipWithError("a molecule did not go through");
  static std::map<std::string, double> firsts;
  std::vector<double> times;
  size_t bytes = 0;
  for (auto _ : state) {
    KxMoleculeSet fresh = in.mols ? KxCopyMoleculeSet(*in.mols) : KxMoleculeSet();
    MCMoleculeSet freshMC = !multiConformer ? MCMoleculeSet()
                            : in.mcMols     ? CopyMCMoleculeSet(*in.mcMols)
                                            : MultiConformer(fresh);
    auto write = [&] { return multiConformer ? Write(format, freshMC) : Write(format, fresh); };
    std::string written = steps == Steps::kRead ? write() : std::string();
    const double start = ProcessSeconds();
    if (steps != Steps::kRead) written = write();
    const size_t read = steps == Steps::kWrite ? count
                        : multiConformer       ? Read<KxChem::KxMol>(format, written)
                                               : Read<KxChem::KxGraphMol>(format, written);
    times.push_back((ProcessSeconds() - start) * 1e3);
    bytes = written.size();
    if (bytes == 0 || read != count) return state.SkipWithError("a molecule did not go through");
  }
  if (times.empty()) return;
  const std::string key = std::to_string(int(steps)) + " " + std::to_string(format) + " " +
                          std::to_string(multiConformer) + " " + file + " " + std::to_string(int(input));
  state.counters["first_ms"] = firsts.emplace(key, times.front()).first->second;
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["best_ms"] = times.front();
  state.counters["bytes_per_mol"] = double(bytes) / double(count);
  state.counters["molecules"] = double(count);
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
            format.format, format.multiConformer, file.first, Input::kSDReader)
            ->Unit(benchmark::kMillisecond);
  for (const auto& file : kFiles)
    for (const auto& format : formats)
      if (format.format != KxChem::KxFormat::SDF)
        benchmark::RegisterBenchmark((std::string("WriteReadOwnInput/") + format.name + "/" + file.first).c_str(),
                                     Passes, Steps::kWriteRead, format.format, format.multiConformer, file.first,
                                     Input::kOwnReader)
            ->Unit(benchmark::kMillisecond);
  for (const auto& file : kFiles)
    for (const auto& format : formats)
      if ((format.format == KxChem::KxFormat::KXB && !format.multiConformer) || format.format == KxChem::KxFormat::SDF)
        benchmark::RegisterBenchmark((std::string("WriteReadWarmCode/") + format.name + "/" + file.first).c_str(),
                                     Passes, Steps::kWriteRead, format.format, format.multiConformer, file.first,
                                     Input::kWarmCode)
            ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

// Where a first pass of bench_kxb's write + read goes, as KXB and as our SD, on
// first_200.props.sdf of rdkit-data: each pass timed by phase, each phase with the minor page
// faults it took. The phases: "ostream" makes the output stream and sets it to the format and a
// string (KXB fills its record handler there), "write1" writes the first molecule, "write" the
// others, "string" takes the bytes out and drops the stream, "istream" makes the input stream over
// the bytes, "read1" reads the first molecule (KXB fills the reader's handler there), "read" the
// others and drops the stream. The input is our SD reader's molecules, fresh copies made outside
// the timing, as in bench_kxb's WriteRead. Counters: <phase>_ms and <phase>_faults of the first
// pass in the process, <phase>_rep_ms the median of the further passes (process CPU ms).
// bench/kxb_first_pass_phases.py runs it in fresh processes and prints the medians.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/default_mol.h"
#include "chem/model/mol_handles.h"

#include "best_pass.h"
#include "molecule_file.h"

namespace {

constexpr const char* kPropsFile = "/usr/share/RDKit/Data/NCI/first_200.props.sdf";
constexpr std::array<const char*, 7> kPhases = {"ostream", "write1", "write", "string", "istream", "read1", "read"};

long MinorFaults() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Each Mark ends a phase; the clock's own reading is outside every phase.
struct PhaseClock {
  std::vector<double> ms;
  std::vector<long> faults;
  double at = ProcessSeconds();
  long faultsAt = MinorFaults();
  void Mark() {
    const double now = ProcessSeconds();
    const long faultsNow = MinorFaults();
    ms.push_back((now - at) * 1e3);
    faults.push_back(faultsNow - faultsAt);
    faultsAt = MinorFaults();
    at = ProcessSeconds();
  }
};

// One pass; false when a molecule did not go through.
bool Pass(unsigned format, const KxMoleculeSet& mols, PhaseClock& clock) {
  KxMoleculeSet fresh = KxCopyMoleculeSet(mols);
  clock = PhaseClock();
  std::string bytes;
  bool written = true;
  {
    auto out = std::make_unique<KxChem::kxmolostream>();
    out->SetFormat(format);
    out->openstring();
    clock.Mark();
    written = KxChem::KxWriteMoleculeByFormat(*out, *fresh.front()) == 0;
    clock.Mark();
    for (size_t i = 1; i < fresh.size(); ++i) written = KxChem::KxWriteMoleculeByFormat(*out, *fresh[i]) == 0 && written;
    clock.Mark();
    bytes = out->GetString();
    out.reset();
    clock.Mark();
  }
  auto in = std::make_unique<KxChem::kxmolistream>();
  in->SetFormat(format);
  in->openstring(bytes);
  clock.Mark();
  KxChem::KxGraphMol back;
  size_t read = KxChem::KxReadMolecule(*in, *back) ? 1 : 0;
  back->Clear();
  clock.Mark();
  for (; KxChem::KxReadMolecule(*in, *back); back->Clear()) ++read;
  in.reset();
  clock.Mark();
  return written && read == mols.size();
}

void FirstPassPhases(benchmark::State& state, unsigned format) {
  static const KxMoleculeSet mols = KxReadMoleculeFile(kPropsFile);
  if (mols.empty()) return state.SkipWithError("the SD file of rdkit-data is missing");
  // Google Benchmark calls the function more than once: the first pass is the process's.
  static std::map<unsigned, PhaseClock> firsts;
  std::vector<std::vector<double>> repeated(kPhases.size());
  for (auto _ : state) {
    PhaseClock clock;
    if (!Pass(format, mols, clock)) return state.SkipWithError("a molecule did not go through");
    if (!firsts.emplace(format, clock).second)
      for (size_t i = 0; i < kPhases.size(); ++i) repeated[i].push_back(clock.ms[i]);
  }
  const PhaseClock& first = firsts.at(format);
  for (size_t i = 0; i < kPhases.size(); ++i) {
    state.counters[std::string(kPhases[i]) + "_ms"] = first.ms[i];
    state.counters[std::string(kPhases[i]) + "_faults"] = double(first.faults[i]);
    std::vector<double>& times = repeated[i];
    if (times.empty()) continue;
    std::sort(times.begin(), times.end());
    state.counters[std::string(kPhases[i]) + "_rep_ms"] = times[times.size() / 2];
  }
}

const bool kRegistered = [] {
  benchmark::RegisterBenchmark("FirstPassPhases/KXB/props", FirstPassPhases, KxChem::KxFormat::KXB)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("FirstPassPhases/SD/props", FirstPassPhases, KxChem::KxFormat::SDF)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

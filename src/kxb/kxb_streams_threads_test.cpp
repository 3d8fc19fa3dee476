// Threads writing and reading KXB and KXZ at once, each through molecule streams of its own and
// through the thread's string streams, all sharing the process's standard handler set from its
// first use on: every thread's bytes equal those of the same work done by one thread alone.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/default_mol.h"
#include "chem/model/mol_factory.h"

namespace KxSystem {
namespace kxb_streams_threads_test {

namespace KxFormat = KxChem::KxFormat;
using KxChem::KxMCMolBase;

constexpr const char* kProps = "/usr/share/RDKit/Data/NCI/first_200.props.sdf";
constexpr unsigned kFormats[] = {KxFormat::KXB, KxFormat::KXZ};

// What one run of the work gives, per format: the stream's bytes, the bytes of what it read back
// written again, and the string functions' bytes of each molecule before and after a round trip.
struct Run {
  std::vector<std::string> streamed, rewritten, strings, restrung;
  size_t read = 0;
  bool operator==(const Run& other) const {
    return streamed == other.streamed && rewritten == other.rewritten && strings == other.strings &&
           restrung == other.restrung && read == other.read;
  }
};

std::vector<std::unique_ptr<KxChem::KxDefaultMol>> ReadSD() {
  std::vector<std::unique_ptr<KxChem::KxDefaultMol>> mols;
  KxChem::kxmolistream in(kProps);
  for (auto mol = std::make_unique<KxChem::KxDefaultMol>(); KxChem::KxReadMolecule(in, *mol);
       mol = std::make_unique<KxChem::KxDefaultMol>())
    mols.push_back(std::move(mol));
  return mols;
}

Run Work() {
  Run run;
  auto mols = ReadSD();
  for (unsigned format : kFormats) {
    KxChem::kxmolostream out;
    out.SetFormat(format);
    out.openstring();
    for (auto& mol : mols) KxChem::KxWriteMoleculeByFormat(out, *mol);
    run.streamed.push_back(out.GetString());

    KxChem::kxmolistream in;
    in.SetFormat(format);
    in.openstring(run.streamed.back());
    KxChem::kxmolostream again;
    again.SetFormat(format);
    again.openstring();
    for (KxChem::KxDefaultMol back; KxChem::KxReadMolecule(in, back); back.Clear()) {
      KxChem::KxWriteMoleculeByFormat(again, back);
      ++run.read;
    }
    run.rewritten.push_back(again.GetString());

    std::string strings, restrung;
    for (auto& mol : mols) {
      std::unique_ptr<KxMCMolBase> mc(KxChem::KxCreateMCMol(*mol, 1));
      std::string bytes;
      if (!KxChem::KxWriteMoleculeToString(bytes, format, KxChem::KxGetDefaultOFlavor(format), false, *mc)) continue;
      strings += bytes;
      std::unique_ptr<KxMCMolBase> back(KxChem::KxCreateMCMol(1));
      if (!KxChem::KxReadMoleculeFromString(*back, format, KxChem::KxGetDefaultIFlavor(format), false, bytes)) continue;
      if (KxChem::KxWriteMoleculeToString(bytes, format, KxChem::KxGetDefaultOFlavor(format), false, *back))
        restrung += bytes;
    }
    run.strings.push_back(strings);
    run.restrung.push_back(restrung);
  }
  return run;
}

// The threads start together in a process that has not used a KXB handler yet, so that they
// also race for the first making of the shared set; then one thread does the same work alone.
bool ThreadsAgreeWithOneThread() {
  constexpr int kThreads = 4;
  std::vector<Run> runs(kThreads);
  std::atomic<int> waiting{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&runs, &waiting, t] {
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();
      runs[t] = Work();
    });
  for (std::thread& thread : threads) thread.join();
  const Run alone = Work();
  // What is read back writes the same bytes again, so the work cannot agree by failing alike.
  bool agree = alone.read == 2 * ReadSD().size() && alone.read > 0 && alone.streamed == alone.rewritten &&
               alone.strings == alone.restrung && !alone.strings[0].empty() && !alone.strings[1].empty();
  if (!agree) std::fprintf(stderr, "one thread alone does not round-trip its molecules\n");
  for (int t = 0; t < kThreads; ++t) {
    if (runs[t] == alone) continue;
    std::fprintf(stderr, "thread %d differs from one thread alone\n", t);
    agree = false;
  }
  return agree;
}

TEST(KXBStreamsThreadsDeathTest, ThreadsAgreeWithOneThread) {
  // A child of its own: a fork would inherit the handlers the tests before this one made.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(ThreadsAgreeWithOneThread() ? 0 : 1), testing::ExitedWithCode(0), "");
}

}  // namespace kxb_streams_threads_test
}  // namespace KxSystem

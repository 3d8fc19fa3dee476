// Throughput of the generic-data payload of KXB on the per-atom records of a 100,000-atom
// molecule: one int and one string under named tags on every atom, each atom's payload written
// on its own (to a discarding stream) and read back into a fresh object.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/atom_base.h"
#include "chem/model/default_mol.h"
#include "kxb/binary_io_handler.h"
#include "kxb/generic_data_kxb.h"
#include "platform/byte_stream.h"
#include "platform/memory_stream.h"
#include "system/container.h"

using namespace KxSystem;

namespace {

constexpr unsigned kAtoms = 100000;

const KxChem::KxDefaultMol& Molecule() {
  // Built on the first call and shared by both benchmarks. It is never freed, so pointers to its
  // atoms stay valid until the process ends.
  static const KxChem::KxDefaultMol* mol = [] {
    auto* m = new KxChem::KxDefaultMol;
    // The tags are looked up once here, not again for every atom.
    const unsigned charge = KxGetTag("BenchCharge");
    const unsigned label = KxGetTag("BenchLabel");
    for (unsigned i = 0; i < kAtoms; ++i) {
      KxChem::KxAtomBase* atom = m->NewAtom(6);
      // Values cycle through -3 to 3: atom 0 gets -3, atom 6 gets 3, atom 7 gets -3 again. The
      // cast comes before the subtraction because i is unsigned and would wrap below zero.
      atom->AddData<int>(charge, int(i % 7) - 3);
      // Labels run from C0 to C99999, two to six characters, so the string lengths differ between
      // atoms.
      atom->AddData<std::string>(label, "C" + std::to_string(i));
    }
    return m;
  }();
  return *mol;
}

void BM_WritePerAtomPayloads(benchmark::State& state) {
  const KxChem::KxDefaultMol& mol = Molecule();
  const KxBinaryIOHandler handler;
  // The atoms are gathered before the loop to keep the iterator's cost out of the timing.
  std::vector<const KxChem::KxAtomBase*> atoms;
  std::unique_ptr<KxIterBase<KxChem::KxAtomBase>> it(mol.GetAtoms());
  for (; it->IsValid(); it->Next()) atoms.push_back(&**it);
  int64_t bytes = 0;
  for (auto _ : state) {
    // A new sink for each pass makes tell() the bytes of one pass, which the total below
    // multiplies by the iterations.
    KxPlatform::kxostream sink;
    for (const KxChem::KxAtomBase* atom : atoms)
      if (!KxWriteGenericDataKXB(sink, *atom, "", handler)) state.SkipWithError("write failed");
    bytes = sink.tell();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
BENCHMARK(BM_WritePerAtomPayloads)->Unit(benchmark::kMillisecond);

void BM_ReadPerAtomPayloads(benchmark::State& state) {
  const KxChem::KxDefaultMol& mol = Molecule();
  const KxBinaryIOHandler handler;
  KxPlatform::kxosstream out;
  // The payloads are joined end to end and the reader must be told each length, so the lengths are
  // kept in atom order. If tell() gives 40 and then 85, the sizes are 40 and 45.
  std::vector<size_t> sizes;
  std::unique_ptr<KxIterBase<KxChem::KxAtomBase>> it(mol.GetAtoms());
  for (int64_t before = 0; it->IsValid(); it->Next()) {
    KxWriteGenericDataKXB(out, **it, "", handler);
    sizes.push_back(size_t(out.tell() - before));
    before = out.tell();
  }
  const std::string bytes = out.str();
  for (auto _ : state) {
    KxPlatform::kxisstream in;
    // Opening a new stream on each pass starts reading again at the first payload.
    in.open(bytes.data(), bytes.size(), false);
    for (size_t size : sizes) {
      // Every atom carries the same two tags, so a new container per payload keeps one atom's
      // entries apart from the next. Making and freeing it is timed.
      KxContainer atom;
      if (KxReadGenericDataKXB(in, atom, size, handler) != KXBSuccess) state.SkipWithError("read failed");
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ReadPerAtomPayloads)->Unit(benchmark::kMillisecond);

}  // namespace

// The mini molecule beside the default molecule on a real entry (2XHE, read with the default PDB
// flavour): copying into each, compressing and uncompressing the mini molecule, walking every
// atom's neighbours, and the heap bytes per atom each form holds. No peer stores molecules this
// way, so both sides are ours.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/default_mol.h"
#include "chem/model/mini_mol.h"
#include "chem/model/mol_factory.h"
#include "system/iter_handle.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace {

const char* const kEntry = "/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.pdb.gz";

const KxMolBase* Entry() {
  static const KxMolBase* mol = [] {
    kxmolistream in;
    in.SetFlavor(KxFormat::PDB, 0x7F16);
    KxMolBase* read = KxCreateMol(1);
    if (!in.open(kEntry) || !KxReadMolecule(in, *read)) {
      delete read;
      return static_cast<KxMolBase*>(nullptr);
    }
    return read;
  }();
  return mol;
}

// The same graph with nothing but elements and bonds: the records without generic data.
const KxMolBase* Skeleton() {
  static const KxMolBase* mol = [] {
    const KxMolBase* src = Entry();
    if (!src) return static_cast<KxMolBase*>(nullptr);
    auto* bare = new KxDefaultMol;
    std::vector<KxAtomBase*> map(src->GetMaxAtomIdx(), nullptr);
    for (KxIter<KxAtomBase> a(src->GetAtoms()); a; ++a) map[a->GetIdx()] = bare->NewAtom(a->GetAtomicNum());
    for (KxIter<KxBondBase> b(src->GetBonds()); b; ++b)
      bare->NewBond(map[b->GetBgn()->GetIdx()], map[b->GetEnd()->GetIdx()], b->GetOrder());
    return static_cast<KxMolBase*>(bare);
  }();
  return mol;
}

size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Heap bytes per atom held by what make builds. The molecule is kept alive: the cell caches keep
// freed cells, so a later build would reuse them unseen.
template <class Make>
double BytesPerAtom(const KxMolBase& src, Make make, std::vector<std::unique_ptr<KxMolBase>>& keep) {
  const size_t before = HeapInUse();
  keep.emplace_back(make());
  const size_t after = HeapInUse();
  return (double(after) - double(before)) / src.NumAtoms();
}

struct Sizes {
  double defaultFull, miniFull, compressedFull, defaultBare, miniBare, compressedBare;
};

// Measured once, before any benchmark has filled the caches.
const Sizes& MeasuredSizes() {
  static const Sizes sizes = [] {
    Sizes s{};
    const KxMolBase* full = Entry();
    const KxMolBase* bare = Skeleton();
    if (!full || !bare) return s;
    std::vector<std::unique_ptr<KxMolBase>> keep;
    auto* fullCompressed = new KxMiniMol(*full);
    auto* bareCompressed = new KxMiniMol(*bare);
    keep.emplace_back(fullCompressed);
    keep.emplace_back(bareCompressed);
    fullCompressed->Compress();
    bareCompressed->Compress();
    // Takes up the cells the two compressions freed, so the uncompressed forms below get fresh ones.
    keep.emplace_back(new KxMiniMol(*full));
    keep.emplace_back(new KxMiniMol(*bare));
    s.defaultFull = BytesPerAtom(*full, [&] { return new KxDefaultMol(*full); }, keep);
    s.defaultBare = BytesPerAtom(*bare, [&] { return new KxDefaultMol(*bare); }, keep);
    s.miniFull = BytesPerAtom(*full, [&] { return new KxMiniMol(*full); }, keep);
    s.miniBare = BytesPerAtom(*bare, [&] { return new KxMiniMol(*bare); }, keep);
    s.compressedFull = BytesPerAtom(*full, [&] { return fullCompressed->CreateCopy(); }, keep);
    s.compressedBare = BytesPerAtom(*bare, [&] { return bareCompressed->CreateCopy(); }, keep);
    return s;
  }();
  return sizes;
}

void Report(benchmark::State& state, double full, double bare) {
  state.counters["bytes_per_atom"] = full;
  state.counters["bare_bytes_per_atom"] = bare;
  state.counters["atoms"] = Entry()->NumAtoms();
}

bool Ready(benchmark::State& state) {
  if (Entry() && Skeleton() && MeasuredSizes().defaultFull > 0) return true;
  state.SkipWithError("cannot read 2XHE");
  return false;
}

unsigned long WalkNeighbours(const KxMolBase& mol) {
  unsigned long sum = 0;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a)
    for (KxIter<KxAtomBase> n(a->GetAtoms()); n; ++n) sum += n->GetIdx();
  return sum;
}

void BM_DefaultCopy(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    KxDefaultMol copy(*Entry());
    benchmark::DoNotOptimize(copy.NumAtoms());
  }
  Report(state, MeasuredSizes().defaultFull, MeasuredSizes().defaultBare);
}
BENCHMARK(BM_DefaultCopy)->Unit(benchmark::kMillisecond);

void BM_MiniCopy(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    KxMiniMol copy(*Entry());
    benchmark::DoNotOptimize(copy.NumAtoms());
  }
  Report(state, MeasuredSizes().miniFull, MeasuredSizes().miniBare);
}
BENCHMARK(BM_MiniCopy)->Unit(benchmark::kMillisecond);

void BM_MiniCompress(benchmark::State& state) {
  if (!Ready(state)) return;
  std::unique_ptr<KxMiniMol> mol;
  for (auto _ : state) {
    state.PauseTiming();
    mol.reset(new KxMiniMol(*Entry()));
    state.ResumeTiming();
    mol->Compress();
  }
  Report(state, MeasuredSizes().compressedFull, MeasuredSizes().compressedBare);
}
BENCHMARK(BM_MiniCompress)->Unit(benchmark::kMillisecond);

void BM_MiniUnCompress(benchmark::State& state) {
  if (!Ready(state)) return;
  std::unique_ptr<KxMiniMol> mol;
  for (auto _ : state) {
    state.PauseTiming();
    mol.reset(new KxMiniMol(*Entry()));
    mol->Compress();
    state.ResumeTiming();
    mol->UnCompress();
  }
  Report(state, MeasuredSizes().miniFull, MeasuredSizes().miniBare);
}
BENCHMARK(BM_MiniUnCompress)->Unit(benchmark::kMillisecond);

void BM_DefaultNeighbours(benchmark::State& state) {
  if (!Ready(state)) return;
  KxDefaultMol mol(*Entry());
  for (auto _ : state) benchmark::DoNotOptimize(WalkNeighbours(mol));
  state.SetItemsProcessed(state.iterations() * mol.NumAtoms());
}
BENCHMARK(BM_DefaultNeighbours)->Unit(benchmark::kMicrosecond);

void BM_MiniNeighbours(benchmark::State& state) {
  if (!Ready(state)) return;
  KxMiniMol mol(*Entry());
  if (state.range(0)) mol.Compress();
  for (auto _ : state) benchmark::DoNotOptimize(WalkNeighbours(mol));
  state.SetItemsProcessed(state.iterations() * mol.NumAtoms());
}
BENCHMARK(BM_MiniNeighbours)->Arg(0)->Arg(1)->ArgName("compressed")->Unit(benchmark::kMicrosecond);

}  // namespace

// Atoms added one at a time, each given its coordinates as it comes: the coordinate array grows
// with the molecule (up to the mini molecule's 65,536 atoms).
void BM_MiniSetAtomCoordsAsAdded(benchmark::State& state) {
  const int atoms = static_cast<int>(state.range(0));
  for (auto _ : state) {
    KxMiniMol mol;
    for (int i = 0; i < atoms; ++i) {
      const float xyz[3] = {float(i), 0.5f, -1.0f};
      mol.SetAtomCoords(mol.NewAtom(6), xyz);
    }
    benchmark::DoNotOptimize(mol.NumAtoms());
  }
  state.counters["atoms_per_s"] =
      benchmark::Counter(double(atoms), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MiniSetAtomCoordsAsAdded)->Arg(4096)->Arg(16384)->Arg(65535)->Unit(benchmark::kMillisecond);

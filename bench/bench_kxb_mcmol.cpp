// Size and speed of the multi-conformer molecule record: 50 and 500 conformers of the first
// egfr.sdf molecule of rdkit-data (its acyclic single bonds between two non-terminal atoms as
// rotors, each conformer the molecule with every rotor turned by a random multiple of 10
// degrees), stored as float, double and half, written and read as the plain, gzip and zstd
// containers in the rotor offset form (coded where smaller, float included) and in the
// Cartesian form, beside the same conformers as SD text. Counters: bytes of the record,
// bytes_over_sd, MB/s of the record's bytes, first_ms for the first call on fresh data. The
// Huffman encoder is timed on 10^2 to 10^5 symbols (all distinct, the costliest tree) with the
// heap it holds while alive (heap_bytes). bench/kxb_mcmol_peers.py runs it beside RDKit's
// Mol.ToBinary() of the same conformers.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/bond_base.h"
#include "chem/model/conf_base.h"
#include "chem/model/default_mol.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"
#include "chem/perception/rings.h"
#include "kxb/conf_torsion.h"
#include "kxb/huffman_encoder.h"
#include "kxb/mcmol_base_records.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/record_dispatch.h"
#include "kxb/rotor.h"
#include "kxb/rotor_offset_tags.h"
#include "kxb/strip_rotor_data.h"
#include "platform/half_float.h"
#include "platform/memory_stream.h"
#include "system/iter_handle.h"

using namespace KxSystem;
using KxChem::KxConfBase;
using KxChem::KxMCMolBase;

namespace {

const char kEgfr[] = "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf";

const KxChem::KxDefaultMol& Egfr() {
  static const KxChem::KxDefaultMol* mol = [] {
    auto* m = new KxChem::KxDefaultMol;
    KxChem::kxmolistream in;
    if (in.open(kEgfr)) KxChem::KxReadMolecule(in, *m);
    KxChem::KxPerceiveRings(*m);
    return m;
  }();
  return *mol;
}

// The conformers with their offsets, in storage type type; with cartesian, without them.
std::unique_ptr<KxMCMolBase> Ensemble(unsigned type, unsigned n, bool cartesian) {
  std::unique_ptr<KxMCMolBase> mol(KxChem::KxCreateMCMol(Egfr(), type));
  for (KxIter<KxChem::KxBondBase> b(mol->GetBonds()); b; ++b)
    if (!b->IsInRing() && b->GetOrder() == 1 && b->GetBgn()->GetDegree() > 1 && b->GetEnd()->GetDegree() > 1)
      b->SetData<std::pair<unsigned, unsigned>>(KxGetRotorTag(), {b->GetBgnIdx(), b->GetEndIdx()});
  const size_t m3 = 3 * size_t(mol->GetMaxAtomIdx());
  std::vector<double> ref(m3);
  mol->GetCoords(ref.data());
  if (type == 1) {
    std::vector<float> v(ref.begin(), ref.end());
    mol->AddData<float>(KxGetRotorCartTag(), v.data(), unsigned(m3));
  } else if (type == 4) {
    std::vector<KxPlatform::KxHalfFloat> v(ref.begin(), ref.end());
    mol->AddData<KxPlatform::KxHalfFloat>(KxGetRotorCartTag(), v.data(), unsigned(m3));
  } else {
    mol->AddData<double>(KxGetRotorCartTag(), ref.data(), unsigned(m3));
  }
  std::vector<KxRotor> rotors;
  KxGetRotors(rotors, *mol);
  mol->DeleteConfs();
  unsigned state = 12345;
  for (unsigned k = 0; k < n; ++k) {
    std::vector<double> xyz = ref;
    KxConfTorsion t;
    for (const KxRotor& r : rotors) {
      state = state * 1103515245u + 12345u;
      const double angle = (int((state >> 16) % 36) - 18) * M_PI / 18;
      r.Apply(xyz.data(), angle);
      t.torsions.push_back(angle);
    }
    KxConfBase* conf = mol->NewConf(xyz.data());
    conf->SetData<KxConfTorsion>(KxGetConfTorsionTag(), t);
  }
  if (cartesian) KxStripRotorData(*mol);
  return mol;
}

const KxBinaryIOHandler& Handler(int form) {
  static const auto make = [](KxMCMolCompression c) {
    KxBinaryIOHandler h = kxb_test::KxMCMolRecordTestHandler(true, c);
    h.ReplaceWriter(KxMakeMCMolBaseWriteFxn(c, true), "");
    return h;
  };
  static const KxBinaryIOHandler handlers[3] = {make(KxMCMolCompression::kNone), make(KxMCMolCompression::kGzip),
                                               make(KxMCMolCompression::kZstd)};
  return handlers[form];
}

std::string KXBBytes(const KxMCMolBase& mol, int form) {
  KxPlatform::kxosstream out;
  KxWriteKXBObject(out, mol, Handler(form));
  return out.str();
}

bool ReadKXB(const std::string& bytes, unsigned type, int form) {
  std::unique_ptr<KxMCMolBase> back(KxChem::KxCreateMCMol(type));
  KxPlatform::kxisstream in;
  in.open(bytes.data(), bytes.size(), false);
  return KxBinaryReadRecord<KxMCMolBase>(in, *back, Handler(form)) == KXBSuccess;
}

// Every conformer as one SD record.
std::string SDText(const KxMCMolBase& mol) {
  std::unique_ptr<KxMCMolBase> copy(mol.CreateCopy());
  KxChem::kxmolostream out;
  out.SetFormat(KxChem::KxFormat::SDF);
  out.openstring();
  KxChem::KxWriteMolecule(out, *copy);
  return out.GetString();
}

bool ReadSD(const std::string& text) {
  KxChem::kxmolistream in;
  in.SetFormat(KxChem::KxFormat::SDF);
  in.openstring(text);
  unsigned records = 0;
  for (KxChem::KxDefaultMol back; KxChem::KxReadMolecule(in, back); back.Clear()) ++records;
  return records > 0;
}

double Milliseconds(const std::function<void()>& call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Also leaves the SD text in /tmp/kx_bench_mcmol_<n>.sdf for the peer script.
size_t SDSize(unsigned n) {
  static size_t sizes[2] = {0, 0};
  size_t& s = sizes[n == 500];
  if (!s) {
    const std::string text = SDText(*Ensemble(1, n, true));
    s = text.size();
    if (FILE* f = std::fopen(("/tmp/kx_bench_mcmol_" + std::to_string(n) + ".sdf").c_str(), "wb")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
  }
  return s;
}

void Report(benchmark::State& state, size_t bytes, unsigned n, double first) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["bytes"] = double(bytes);
  state.counters["bytes_over_sd"] = double(bytes) / double(SDSize(n));
  state.counters["first_ms"] = first;
}

// range(0): storage type; range(1): conformers; range(2): 0 plain, 1 gzip, 2 zstd; range(3): 1 Cartesian.
void BM_WriteKXB(benchmark::State& state) {
  const unsigned type = unsigned(state.range(0)), n = unsigned(state.range(1));
  const int form = int(state.range(2));
  const std::unique_ptr<KxMCMolBase> mol = Ensemble(type, n, state.range(3) != 0);
  if (!mol->HasAtoms()) return state.SkipWithError("egfr.sdf of rdkit-data is missing");
  const std::unique_ptr<KxMCMolBase> fresh(mol->CreateCopy());
  const double first = Milliseconds([&] { KXBBytes(*fresh, form); });
  size_t bytes = 0;
  for (auto _ : state) bytes = KXBBytes(*mol, form).size();
  Report(state, bytes, n, first);
}

void BM_ReadKXB(benchmark::State& state) {
  const unsigned type = unsigned(state.range(0)), n = unsigned(state.range(1));
  const int form = int(state.range(2));
  const std::unique_ptr<KxMCMolBase> mol = Ensemble(type, n, state.range(3) != 0);
  if (!mol->HasAtoms()) return state.SkipWithError("egfr.sdf of rdkit-data is missing");
  const std::string bytes = KXBBytes(*mol, form);
  const std::string fresh = bytes;
  const double first = Milliseconds([&] { ReadKXB(fresh, type, form); });
  for (auto _ : state)
    if (!ReadKXB(bytes, type, form)) state.SkipWithError("read failed");
  Report(state, bytes.size(), n, first);
}

void BM_WriteSD(benchmark::State& state) {
  const unsigned n = unsigned(state.range(0));
  const std::unique_ptr<KxMCMolBase> mol = Ensemble(1, n, true);
  if (!mol->HasAtoms()) return state.SkipWithError("egfr.sdf of rdkit-data is missing");
  const double first = Milliseconds([&] { SDText(*mol); });
  size_t bytes = 0;
  for (auto _ : state) bytes = SDText(*mol).size();
  Report(state, bytes, n, first);
}

void BM_ReadSD(benchmark::State& state) {
  const unsigned n = unsigned(state.range(0));
  const std::string text = SDText(*Ensemble(1, n, true));
  const std::string fresh = text;
  const double first = Milliseconds([&] { ReadSD(fresh); });
  for (auto _ : state)
    if (!ReadSD(text)) state.SkipWithError("read failed");
  Report(state, text.size(), n, first);
}

void BM_HuffmanEncoder(benchmark::State& state) {
  const unsigned n = unsigned(state.range(0));
  KxHuffmanEncoder<float>::FrequencyTable frequencies;
  for (unsigned i = 0; i < n; ++i) frequencies[float(i) * 0.25f] = 1 + i % 7;
  size_t heap = 0;
  for (auto _ : state) {
    KxPlatform::kxosstream out;
    const size_t before = mallinfo2().uordblks;
    KxHuffmanEncoder<float> encoder(out, frequencies);
    heap = mallinfo2().uordblks - before;
    benchmark::DoNotOptimize(encoder.CompressedSize(frequencies));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
  state.counters["heap_bytes"] = double(heap);
}

void KXBArgs(benchmark::internal::Benchmark* b) {
  for (int type : {1, 2, 4})
    for (int n : {50, 500})
      for (int form : {0, 1, 2})
        for (int cart : {0, 1}) b->Args({type, n, form, cart});
}

}  // namespace

BENCHMARK(BM_WriteKXB)->Apply(KXBArgs)->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(BM_ReadKXB)->Apply(KXBArgs)->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(BM_WriteSD)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(BM_ReadSD)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(BM_HuffmanEncoder)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

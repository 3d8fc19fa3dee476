// Conformer records decoded into a 40-atom molecule (NCI 5014, eight rotors, its three ETKDG
// conformers as references), beside RDKit (bench/kxb_conformer_decoders_rdkit.py, which also
// supplies the references): 10^5 conformers from a Cartesian, a plain torsion and a Huffman-coded
// torsion payload of float values, in conformers per second of process CPU time.
//
// Each iteration decodes the whole payload, replacing the conformers of the one before; the
// first iteration, on a molecule that has only its one starting conformer, is the first call
// ("first_conformers_per_s"), the median of the rest the repeated call, which also deletes the
// 10^5 conformers of the call before. The peers: Chem.Mol(bytes)
// of a pickle holding the same Cartesian conformers, and conformers built from a reference by
// SetDihedralRad on each rotor (10^4 of them: RDKit's Python loop is slow); "ours_over_rdkit" is
// our time over RDKit's for the same number of conformers (below 1: ours is faster).
//
// The compressed payload codes every symbol (three reference indices, 37 offsets in steps of 10
// degrees) in 6 bits: a valid dictionary whose lengths are all equal costs a decoder the same
// window read and binary search as any other.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "chem/model/mcmol_tmplt.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/perception/rings.h"
#include "kxb/conformer_decoders.h"
#include "kxb/rotor_offset_tags.h"
#include "platform/memory_stream.h"
#include "system/iter_handle.h"

using namespace KxChem;

namespace {

const char kSmiles[] = "CC1=C(N)C=CC(=C1)C(O)(C2=CC=C(NC3=CC=CC=C3)C=C2)C4=CC=C(NC5=CC=C(C=C5)S(O)(=O)=O)C=C4";
constexpr unsigned kConfs = 100000;
constexpr unsigned kPeerDihedralConfs = 10000;
constexpr unsigned kRefs = 3;
constexpr unsigned kSteps = 37;  // offsets -180 to 180 degrees

double CpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

std::string Script(const std::string& args) {
  const std::string command = "cd " KX_BENCH_DIR " && /usr/bin/python3 kxb_conformer_decoders_rdkit.py " + args;
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  char buffer[4096];
  size_t n;
  while (p && (n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  if (p) pclose(p);
  return out;
}

std::map<std::string, double> Figures(const std::string& args) {
  std::istringstream in(Script(args));
  std::map<std::string, double> out;
  std::string key;
  double value;
  while (in >> key >> value) out[key] = value;
  return out;
}

void PutVarint(std::string& s, unsigned long long v) {
  for (; v >= 0x80; v >>= 7) s.push_back(char(v & 0x7F));
  s.push_back(char(v | 0x80));
}

void PutFloat(std::string& s, float v) {
  char b[4];
  std::memcpy(b, &v, 4);
  s.append(b, 4);
}

struct Bits {
  void Put(unsigned value, unsigned width) {
    for (unsigned i = width; i-- > 0;) {
      byte = (byte << 1) | ((value >> i) & 1);
      if (++used == 8) out.push_back(char(byte)), byte = 0, used = 0;
    }
  }
  std::string Finish() {
    if (used) out.push_back(char(byte << (8 - used)));
    used = byte = 0;
    return out;
  }
  std::string out;
  unsigned byte = 0, used = 0;
};

// The molecule with its rotor marks and references, and the three payloads.
struct Setup {
  bool ok = false;
  KxMCMolOf<float> mol;
  std::vector<float> refs;
  std::string cart, torsion, compressed;
  unsigned rotors = 0;
};

float Offset(unsigned step) { return float((int(step) - 18) * M_PI / 18); }

Setup& Data() {
  static Setup s = [] {
    Setup s;
    std::istringstream in(Script("refs"));
    double v;
    while (in >> v) s.refs.push_back(float(v));
    if (!KxParseSmiles(s.mol, kSmiles, KxParseSmilesOptions()) || s.refs.size() != 3 * kRefs * s.mol.GetMaxAtomIdx())
      return s;
    KxPerceiveRings(s.mol);
    for (KxSystem::KxIter<KxBondBase> b(s.mol.GetBonds()); b; ++b)
      if (!b->IsInRing() && b->GetOrder() == 1 && b->GetBgn()->GetDegree() > 1 && b->GetEnd()->GetDegree() > 1) {
        b->SetData<std::pair<unsigned, unsigned>>(KxSystem::KxGetRotorTag(), {b->GetBgnIdx(), b->GetEnd()->GetIdx()});
        ++s.rotors;
      }
    s.mol.AddData<float>(KxSystem::KxGetRotorCartTag(), s.refs.data(), unsigned(s.refs.size()));
    const unsigned m3 = 3 * s.mol.GetMaxAtomIdx();

    // Cartesian: conformer c is reference c % 3 shifted by c / 1000 in x, as the peer's.
    PutVarint(s.cart, kConfs);
    PutVarint(s.cart, 0);
    s.cart.push_back('?');
    for (unsigned c = 0; c < kConfs; ++c)
      for (unsigned i = 0; i < m3; ++i)
        PutFloat(s.cart, float(double(s.refs[(c % kRefs) * m3 + i]) + (i % 3 == 0 ? c / 1000.0 : 0.0)));

    // Torsions: a fixed pseudo-random walk over the offset steps.
    std::vector<unsigned> steps;
    unsigned state = 12345;
    for (unsigned n = 0; n < kConfs * s.rotors; ++n) {
      state = state * 1103515245u + 12345u;
      steps.push_back((state >> 16) % kSteps);
    }
    s.torsion.push_back('?');
    PutVarint(s.torsion, kConfs);
    for (unsigned c = 0; c < kConfs; ++c) {
      PutVarint(s.torsion, c % kRefs);
      for (unsigned r = 0; r < s.rotors; ++r) PutFloat(s.torsion, Offset(steps[c * s.rotors + r]));
    }

    // Dictionary: L = 6, no codes shorter than 6 bits, kRefs + kSteps of length 6, little-endian
    // values; entry i has code i: the references 0 to 2, then the offsets.
    PutVarint(s.compressed, kConfs);
    PutVarint(s.compressed, 6);
    Bits head;
    unsigned free = 2;
    for (unsigned l = 1; l <= 6; ++l) {
      const unsigned n = l == 6 ? kRefs + kSteps : 0;
      head.Put(n, unsigned(std::floor(std::log2(free + 1))) + 1);
      free = 2 * (free - n);
    }
    head.Put(1, 1);
    s.compressed += head.Finish();
    for (unsigned k = 0; k < kRefs; ++k) PutFloat(s.compressed, float(k));
    for (unsigned t = 0; t < kSteps; ++t) PutFloat(s.compressed, Offset(t));
    Bits codes;
    for (unsigned c = 0; c < kConfs; ++c) {
      codes.Put(c % kRefs, 6);
      for (unsigned r = 0; r < s.rotors; ++r) codes.Put(kRefs + steps[c * s.rotors + r], 6);
    }
    s.compressed += codes.Finish();
    s.ok = true;
    return s;
  }();
  return s;
}

// Our seconds per decode of kConfs conformers, repeated (median) and first.
struct Ours {
  double median = 0, first = 0;
};
Ours cartesian, torsion, compressed;

template <typename F>
void Decode(benchmark::State& state, const std::string Setup::*payload, F decoder, Ours& ours) {
  Setup& s = Data();
  if (!s.ok) {
    state.SkipWithError("no references from bench/kxb_conformer_decoders_rdkit.py (python3-rdkit missing?)");
    return;
  }
  const std::string& bytes = s.*payload;
  std::vector<double> times;
  for (auto _ : state) {
    KxPlatform::kxisstream in;
    in.open(bytes.data(), bytes.size(), false);
    const double start = CpuSeconds();
    const unsigned status = decoder(in, s.mol, bytes.size());
    times.push_back(CpuSeconds() - start);
    if (status != 0 || s.mol.NumConfs() != kConfs) state.SkipWithError("decoding failed");
  }
  std::vector<double> rest(times.begin() + 1, times.end());
  std::sort(rest.begin(), rest.end());
  ours.median = rest.empty() ? times[0] : rest[rest.size() / 2];
  ours.first = times.front();
  state.counters["conformers_per_s"] = kConfs / ours.median;
  state.counters["first_conformers_per_s"] = kConfs / times.front();
  state.counters["payload_MB"] = bytes.size() / 1e6;
  state.counters["rotors"] = s.rotors;
}

void BM_CartesianFloat(benchmark::State& state) {
  Decode(state, &Setup::cart, KxSystem::KxReadCartConfs<float>, cartesian);
}
BENCHMARK(BM_CartesianFloat)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TorsionFloat(benchmark::State& state) {
  Decode(
      state, &Setup::torsion,
      [](KxPlatform::kxistream& in, KxMCMolBase& mol, uint64_t n) { return KxSystem::KxReadTorsionConfs<float>(in, mol, n, false); },
      torsion);
}
BENCHMARK(BM_TorsionFloat)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CompressedTorsionFloat(benchmark::State& state) {
  Decode(
      state, &Setup::compressed,
      [](KxPlatform::kxistream& in, KxMCMolBase& mol, uint64_t n) {
        return KxSystem::KxReadCompressedTorsionConfs<float>(in, mol, n, false);
      },
      compressed);
}
BENCHMARK(BM_CompressedTorsionFloat)->Unit(benchmark::kMillisecond)->Iterations(5);

struct Ratio {
  const char* name;
  const Ours* ours;
};

// Our time over the peer's for the same number of conformers, repeated and first call.
void Peer(benchmark::State& state, const std::string& args, unsigned confs, std::initializer_list<Ratio> ratios) {
  const auto f = Figures(args);
  if (!f.count("seconds")) {
    state.SkipWithError("bench/kxb_conformer_decoders_rdkit.py gave no time (python3-rdkit missing?)");
    return;
  }
  for (auto _ : state) state.SetIterationTime(f.at("seconds"));
  state.counters["conformers_per_s"] = confs / f.at("seconds");
  state.counters["first_conformers_per_s"] = confs / f.at("first");
  const double scale = double(confs) / kConfs;
  for (const Ratio& r : ratios) {
    if (r.ours->median <= 0) continue;
    state.counters[std::string(r.name) + "_over_rdkit"] = r.ours->median * scale / f.at("seconds");
    state.counters[std::string("first_") + r.name + "_over_rdkit"] = r.ours->first * scale / f.at("first");
  }
}

void BM_RDKitPickle(benchmark::State& state) {
  Peer(state, "pickle " + std::to_string(kConfs), kConfs, {{"cartesian", &cartesian}});
}
BENCHMARK(BM_RDKitPickle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RDKitSetDihedrals(benchmark::State& state) {
  Peer(state, "dihedrals " + std::to_string(kPeerDihedralConfs), kPeerDihedralConfs,
       {{"torsion", &torsion}, {"compressed", &compressed}});
}
BENCHMARK(BM_RDKitSetDihedrals)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

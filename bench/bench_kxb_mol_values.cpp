// Speed of the KXB records that carry a molecule's values onto its atoms and bonds (title,
// coordinates, dimension, atom names, residues in both written versions, per-atom and per-bond
// data, and the attribute arrays when set) on a real entry (2XHE) and the 100,000-atom tiling of
// it: writing them all from the molecule, and reading them onto a molecule with the same atoms
// and bonds (rebuilt outside the timing, as the connection table would). The bytes per atom are
// the records' size; the connection table's own bytes are not among them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/default_mol.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/mol_attribute_records.h"
#include "kxb/mol_coord_records.h"
#include "kxb/mol_pod_records.h"
#include "kxb/mol_residue_records.h"
#include "kxb/mol_title_records.h"
#include "kxb/record_dispatch.h"
#include "platform/memory_stream.h"
#include "system/iter_handle.h"
#include "tiled_pdb.h"

using namespace KxSystem;
using KxChem::KxAtomBase;
using KxChem::KxBondBase;
using KxChem::KxDefaultMol;

namespace {

std::unique_ptr<KxDefaultMol> ReadEntry(const char* path) {
  auto mol = std::make_unique<KxDefaultMol>();
  KxChem::kxmolistream in;
  if (!in.open(path) || !KxChem::KxReadMolecule(in, *mol)) return nullptr;
  return mol;
}

std::unique_ptr<KxDefaultMol> Skeleton(const KxDefaultMol& mol) {
  auto copy = std::make_unique<KxDefaultMol>();
  copy->SetDimension(3);
  std::vector<KxAtomBase*> byIdx(mol.GetMaxAtomIdx(), nullptr);
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) byIdx[a->GetIdx()] = copy->NewAtom(a->GetAtomicNum());
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b)
    copy->NewBond(byIdx[b->GetBgn()->GetIdx()], byIdx[b->GetEnd()->GetIdx()], b->GetOrder());
  return copy;
}

const std::vector<const KxWriteFxnBase*>& Writers() {
  static const std::vector<const KxWriteFxnBase*> writers = {
      new KxMolTitleWriteFxn,         new KxMolFloatCoordWriteFxn,  new KxMolDimensionWriteFxn,
      new KxMolAtomNamesWriteFxn,     new KxMolAtomTypesWriteFxn,   new KxMolAtomIntTypeWriteFxn,
      new KxMolBondIntTypeWriteFxn,   new KxMolResidueWriteFxnV3,   new KxMolResidueWriteFxnV2,
      new KxMolPartialChargeWriteFxn, new KxMolEnergyWriteFxn,      new KxMolRadiiWriteFxn,
      new KxMolAtomPODWriteFxn,       new KxMolBondPODWriteFxn};
  return writers;
}

// The readers of the standard set; its molecule writer would add the connection table, so the
// value records' writers are run one by one above.
const KxBinaryIOHandler& Readers() { return kxb_test::KxMolRecordTestHandler(true); }

bool WriteValues(const KxDefaultMol& mol, std::string& bytes) {
  KxPlatform::kxosstream out;
  for (const KxWriteFxnBase* w : Writers())
    if (!w->WriteObject(out, &mol, Readers())) return false;
  bytes = out.str();
  return true;
}

bool ReadValues(const std::string& bytes, KxDefaultMol& mol) {
  KxPlatform::kxisstream in;
  in.open(bytes.data(), bytes.size(), false);
  KXBReturn status = KXBSuccess;
  while (status == KXBSuccess && in.peek() >= 0) status = KxBinaryReadRecord<KxChem::KxMolBase>(in, mol, Readers());
  return status == KXBSuccess;
}

void Report(benchmark::State& state, const KxDefaultMol& mol, size_t bytes) {
  state.counters["atoms"] = mol.NumAtoms();
  state.counters["bytes_per_atom"] = double(bytes) / mol.NumAtoms();
  state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}

void WriteValueRecords(benchmark::State& state, const char* path) {
  std::unique_ptr<KxDefaultMol> mol = Prepare() ? ReadEntry(path) : nullptr;
  if (!mol) {
    state.SkipWithError("cannot read the entry");
    return;
  }
  std::string bytes;
  for (auto _ : state) {
    if (!WriteValues(*mol, bytes)) {
      state.SkipWithError("write failed");
      return;
    }
    benchmark::DoNotOptimize(bytes.data());
  }
  Report(state, *mol, bytes.size());
}

void ReadValueRecords(benchmark::State& state, const char* path) {
  std::unique_ptr<KxDefaultMol> mol = Prepare() ? ReadEntry(path) : nullptr;
  std::string bytes;
  if (!mol || !WriteValues(*mol, bytes)) {
    state.SkipWithError("cannot read or write the entry");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<KxDefaultMol> back = Skeleton(*mol);
    state.ResumeTiming();
    if (!ReadValues(bytes, *back)) {
      state.SkipWithError("read failed");
      return;
    }
    state.PauseTiming();
    back.reset();
    state.ResumeTiming();
  }
  Report(state, *mol, bytes.size());
}

}  // namespace

BENCHMARK_CAPTURE(WriteValueRecords, entry, kPlain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteValueRecords, tiled, kTiled)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadValueRecords, entry, kPlain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadValueRecords, tiled, kTiled)->Unit(benchmark::kMillisecond);

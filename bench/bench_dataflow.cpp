// record.v1 writes of data-flow records of ten fields: a record written again (its cached values
// already encoded, so the write is the serialisation alone), a record made, filled and written
// once, and a record whose field carries ten children of ten fields each, which a write packs
// into copies every time.
//
// "Chem.Mol" values: every molecule of rdkit-data's egfr.sdf (read once by our SD reader) turned
// into its bytes (ValueToBytes: KXZ through a gzip stream), and those bytes into molecule JSON
// (BytesToJSON: read back as KXB, then perceived and written), one pass over all molecules per
// iteration. first_ms is the process's first pass (its molecule streams made on the way),
// median_ms and best_ms those of the repeated passes, in CPU milliseconds; bench/dataflow_rdkit.py
// runs them in fresh processes beside RDKit's Mol.ToBinary() and MolToJSON(Mol(bytes)).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/mol_handles.h"
#include "dataflow/chem_field_types.h"
#include "dataflow/field_type_registry.h"
#include "dataflow/record.h"
#include "best_pass.h"

using namespace KxDataFlow;

namespace {

const char* const kEgfr = "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf";

const std::vector<KxMol>& EgfrMolecules() {
  static const std::vector<KxMol> mols = [] {
    std::vector<KxMol> read;
    KxChem::kxmolistream in;
    if (!in.open(kEgfr)) return read;
    for (KxMol mol; KxChem::KxReadMolecule(in, *mol); mol = KxMol()) read.push_back(mol);
    return read;
  }();
  return mols;
}

const KxFieldTypeHandler& MolType() { return *KxGetFieldTypeRegistry().Find("Chem.Mol"); }

void MolCounters(benchmark::State& state, size_t mols, size_t bytes) {
  state.counters["molecules"] = double(mols);
  state.counters["bytes_per_mol"] = double(bytes) / double(mols);
}

void MolValueToBytes(benchmark::State& state) {
  const std::vector<KxMol>& mols = EgfrMolecules();
  if (mols.empty()) return state.SkipWithError("egfr.sdf did not read");
  size_t bytes = 0;
  TimePasses(state, "ValueToBytes", [&] {
    bytes = 0;
    for (const KxMol& mol : mols) bytes += MolType().ValueToBytes(&mol).size();
  });
  MolCounters(state, mols.size(), bytes);
}

void MolBytesToJSON(benchmark::State& state) {
  const std::vector<KxMol>& mols = EgfrMolecules();
  if (mols.empty()) return state.SkipWithError("egfr.sdf did not read");
  std::vector<KxBytes> values;
  for (const KxMol& mol : mols) values.push_back(MolType().ValueToBytes(&mol));
  size_t bytes = 0;
  TimePasses(state, "BytesToJSON", [&] {
    bytes = 0;
    for (const KxBytes& value : values) bytes += MolType().BytesToJSON(value).size();
  });
  MolCounters(state, mols.size(), bytes);
}

// Ten fields of six types: four cached texts and a cached blob, encoded on the first write; the
// rest given as bytes; two of them with meta and one marked null.
void Fill(KxRecord& record, int seed) {
  for (int i = 0; i < 4; ++i)
    record.SetValue(KxField<std::string>("text" + std::to_string(i)), "value " + std::to_string(seed * 10 + i));
  record.SetValue(KxField<KxBytes>("blob"), KxBytes(64, static_cast<unsigned char>(seed)));
  KxBytes number;
  KxEncodeInt(number, int64_t{seed} * 1000003);
  record.SetBytes(KxField<int64_t>("id", KxFieldMeta().AddFlag(0x04000001)), number);
  KxBytes energy;
  KxEncodeDouble(energy, -12.5 * seed);
  record.SetBytes(KxField<double>("energy", KxFieldMeta().AddFlag(0x08020007).SetDouble(0x09000001, -100.0)), energy);
  record.SetBytes(KxField<bool>("active"), {1});
  record.SetBytes(KxField<std::vector<int64_t>>("counts"), {3, 1, 2, 3});
  record.SetNull(KxField<std::string>("comment"));
}

void Rate(benchmark::State& state, size_t bytes) {
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Writes the record once before timing, so that its cached values are encoded.
void Rewrite(benchmark::State& state, const KxRecord& record) {
  KxBytes out;
  record.Write(out);
  for (auto _ : state) {
    record.Write(out);
    benchmark::DoNotOptimize(out.data());
  }
  Rate(state, out.size());
}

void WriteAgain(benchmark::State& state) {
  KxRecord record;
  Fill(record, 7);
  Rewrite(state, record);
}

void FillAndWrite(benchmark::State& state) {
  KxBytes out;
  for (auto _ : state) {
    KxRecord record;
    Fill(record, 7);
    record.Write(out);
    benchmark::DoNotOptimize(out.data());
  }
  Rate(state, out.size());
}

void WriteWithChildren(benchmark::State& state) {
  KxRecord record;
  Fill(record, 7);
  for (int i = 0; i < 10; ++i) {
    auto child = std::make_shared<KxRecord>();
    Fill(*child, i);
    record.AddChild(KxField<KxRecord>("conformers"), "c" + std::to_string(i), child);
  }
  Rewrite(state, record);
}

}  // namespace

BENCHMARK(WriteAgain);
BENCHMARK(FillAndWrite);
BENCHMARK(WriteWithChildren);
BENCHMARK(MolValueToBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(MolBytesToJSON)->Unit(benchmark::kMillisecond);

// Fuzz target: the KXB records read onto molecules and conformers beside the connection table
// and onto objects of their own, one table row per way in. The first byte picks the row, the
// rest is read as that row's payload or record sequence onto a fresh object; whatever was read
// is written back, and those bytes, read onto another fresh object, must write back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "chem/model/default_mol.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "kxb/binary_io_handler.h"
#include "kxb/mol_group_records.h"
#include "kxb/mol_rxn_records.h"
#include "kxb/mol_tag_data_records.h"
#include "kxb/record_dispatch.h"
#include "platform/memory_stream.h"
#include "system/iter_handle.h"

#include "fuzz_messages.h"

using namespace KxSystem;

namespace {

// Fresh objects to read onto: a molecule of seven atoms and seven bonds behind a deleted atom,
// so that indices and positions differ, and the same as a multi-conformer molecule with three
// conformers.
template <class T>
std::unique_ptr<T> FreshTarget();

template <>
std::unique_ptr<KxChem::KxMolBase> FreshTarget<KxChem::KxMolBase>() {
  auto mol = std::make_unique<KxChem::KxDefaultMol>();
  KxChem::KxParseSmilesOptions options;
  options.Quiet = true;
  KxChem::KxParseSmiles(*mol, "O.CC(=O)NC1CC1", options);
  KxIter<KxChem::KxAtomBase> water(mol->GetAtoms());
  mol->DeleteAtom(*water);
  return mol;
}

template <>
std::unique_ptr<KxChem::KxMCMolBase> FreshTarget<KxChem::KxMCMolBase>() {
  std::unique_ptr<KxChem::KxMCMolBase> mol(KxChem::KxCreateMCMol(*FreshTarget<KxChem::KxMolBase>(), 1));
  while (mol->NumConfs() < 3) mol->NewConf();
  return mol;
}

template <class... Fxns>
KxBinaryIOHandler HandlerOf() {
  KxBinaryIOHandler handler;
  (handler.AddReader(Fxns()), ...);
  return handler;
}

template <class T>
void ReadAsRecords(const std::string& bytes, T& object, const KxBinaryIOHandler& handler) {
  if (bytes.empty()) return;
  KxPlatform::kxisstream in;
  in.open(bytes.data(), bytes.size(), false);
  KXBReturn status = KXBSuccess;
  while (status == KXBSuccess && in.peek() >= 0) status = KxBinaryReadRecord(in, object, handler);
}

template <class T, class... Writers>
std::string WrittenBy(const T& object) {
  const KxBinaryIOHandler handler;
  KxPlatform::kxosstream out;
  (Writers().WriteObject(out, &object, handler), ...);
  return out.str();
}

// The written form of what was read must read onto a fresh object as itself.
template <class T, class... Writers>
void CheckWrittenBack(const T& object, const char* row, const KxBinaryIOHandler& readers) {
  const std::string written = WrittenBy<T, Writers...>(object);
  std::unique_ptr<T> again = FreshTarget<T>();
  ReadAsRecords(written, *again, readers);
  if (WrittenBy<T, Writers...>(*again) != written) {
    std::fprintf(stderr, "kxb records: what %s read is written back as bytes that read otherwise\n", row);
    std::abort();
  }
}

// A row's bytes as the payload of Reader, written back by Writer.
template <class T, class Reader, class Writer>
void AsPayload(const std::string& bytes, const char* row) {
  std::unique_ptr<T> object = FreshTarget<T>();
  KxPlatform::kxisstream in;
  if (!bytes.empty()) in.open(bytes.data(), bytes.size(), false);
  Reader().ReadRecord(in, object.get(), bytes.size(), KxBinaryIOHandler());
  CheckWrittenBack<T, Writer>(*object, row, HandlerOf<Reader>());
}

// A row's bytes as records read through Readers, written back by Writers.
template <class T, class Readers, class... Writers>
void AsRecords(const std::string& bytes, const char* row) {
  std::unique_ptr<T> object = FreshTarget<T>();
  const KxBinaryIOHandler readers = Readers::Make();
  ReadAsRecords(bytes, *object, readers);
  CheckWrittenBack<T, Writers...>(*object, row, readers);
}

template <class... Fxns>
struct Readers {
  static KxBinaryIOHandler Make() { return HandlerOf<Fxns...>(); }
};

using Mol = KxChem::KxMolBase;
using MCMol = KxChem::KxMCMolBase;

struct Row {
  const char* name;
  void (*run)(const std::string& bytes, const char* row);
};

// Each row: a record (or group of records) and how its bytes are read.
const Row kRows[] = {
    {"KxMolSDData payload", AsPayload<Mol, KxMolSDDataReadFxn, KxMolSDDataWriteFxn>},
    {"KxMolPDBData payload", AsPayload<Mol, KxMolPDBDataReadFxn, KxMolPDBDataWriteFxn>},
    {"KxMolCIFBlock payload", AsPayload<Mol, KxMolCIFBlockReadFxn, KxMolCIFBlockWriteFxn>},
    {"KxConfSDData payload", AsPayload<MCMol, KxMCMolConfSDDataReadFxn, KxMCMolConfSDDataWriteFxn>},
    {"KxConfPDBData payload", AsPayload<MCMol, KxMCMolConfPDBDataReadFxn, KxMCMolConfPDBDataWriteFxn>},
    {"KxConfCIFBlock payload", AsPayload<MCMol, KxMCMolConfCIFBlockReadFxn, KxMCMolConfCIFBlockWriteFxn>},
    {"KxGroup payload", AsPayload<Mol, KxMolKxGroupBaseReadFxn, KxMolKxGroupBaseWriteFxn>},
    {"KxMolRxnComponent payload", AsPayload<Mol, KxMolRxnComponentReadFxn, KxMolRxnComponentWriteFxn>},
    {"KxMCMol KxMolRxnComponent payload", AsPayload<MCMol, KxMCMolRxnComponentReadFxn, KxMCMolRxnComponentWriteFxn>},
    {"group records",
     AsRecords<Mol, Readers<KxMolKxGroupBaseReadFxn, KxMolKxGroupPODReadFxn>, KxMolKxGroupBaseWriteFxn,
               KxMolKxGroupPODWriteFxn>},
    {"conformer group records",
     AsRecords<MCMol, Readers<KxMCMolKxGroupBaseReadFxn, KxMCMolKxGroupPODReadFxn>, KxMCMolKxGroupBaseWriteFxn,
               KxMCMolKxGroupPODWriteFxn>},
    {"tag-data records",
     AsRecords<Mol, Readers<KxMolSDDataReadFxn, KxMolPDBDataReadFxn, KxMolCIFBlockReadFxn>, KxMolSDDataWriteFxn,
               KxMolPDBDataWriteFxn, KxMolCIFBlockWriteFxn>},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size == 0) return 0;
  const Row& row = kRows[data[0] % (sizeof kRows / sizeof kRows[0])];
  row.run(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), row.name);
  return 0;
}

// Fuzz target: bytes read as the records of a molecule through the handler of the molecule
// record functors, and read as a connection-table payload alone; each molecule is written back
// as a "KxMolBase" record, which must read again without failure and write back to the same
// bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "chem/model/default_mol.h"
#include "chem/search/screens/screen_type_registry.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/mol_ct_records.h"
#include "kxb/record_dispatch.h"
#include "platform/memory_stream.h"

#include "fuzz_messages.h"

using namespace KxSystem;

namespace {

std::string Written(const KxChem::KxMolBase& mol) {
  KxPlatform::kxosstream out;
  if (!KxWriteKXBObject(out, mol, kxb_test::KxMolRecordTestHandler())) {
    std::fprintf(stderr, "mol ct records: a molecule does not write\n");
    std::abort();
  }
  return out.str();
}

// The records of bytes read into a fresh molecule; false when a record failed.
bool ReadRecords(const std::string& bytes, KxChem::KxMolBase& mol) {
  if (bytes.empty()) return true;
  KxPlatform::kxisstream in;
  in.open(bytes.data(), bytes.size(), false);
  KXBReturn status = KXBSuccess;
  while (status == KXBSuccess && in.peek() >= 0)
    status = KxBinaryReadRecord(in, mol, kxb_test::KxMolRecordTestHandler());
  return status == KXBSuccess;
}

void CheckWrittenBack(const KxChem::KxMolBase& mol, const char* how) {
  const std::string written = Written(mol);
  // Nothing written (no atoms, no data, dimension 3) reads as nothing: a fresh molecule, whose
  // dimension is 0, would write that dimension.
  if (written.empty()) return;
  KxChem::KxDefaultMol back;
  if (!ReadRecords(written, back) || Written(back) != written) {
    std::fprintf(stderr, "mol ct records: a molecule read %s is written back as bytes that read otherwise\n", how);
    std::abort();
  }
}

}  // namespace

// A primary screen record looks its type up among the screen types, which are built on first
// use and take seconds: before the first input, so that no input is timed with them.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  KxChem::KxGetScreenTypeRegistry();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    KxChem::KxDefaultMol mol;
    ReadRecords(bytes, mol);
    CheckWrittenBack(mol, "as records");
  }
  if (size > 0) {
    KxChem::KxDefaultMol mol;
    KxPlatform::kxisstream in;
    in.open(data, size, false);
    KxMolCTReadFxn().Read(in, mol, size, kxb_test::KxMolRecordTestHandler());
    CheckWrittenBack(mol, "as a connection table");
  }
  return 0;
}

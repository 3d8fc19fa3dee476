// Fuzz target: bytes read as multi-conformer molecule records (any of the three container
// forms, or the records of a container's payload) into a molecule whose storage type and reader
// set (keeping or stripping rotor offsets) the first byte picks. What was read is written back;
// those bytes must read again without failure and write back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/record_dispatch.h"
#include "platform/memory_stream.h"

#include "fuzz_messages.h"

using namespace KxSystem;

namespace {

const unsigned kTypes[] = {1, 2, 3, 4};

std::string Written(const KxChem::KxMCMolBase& mol, const KxBinaryIOHandler& handler, bool& ok) {
  KxPlatform::kxosstream out;
  ok = KxWriteKXBObject(out, mol, handler);
  return out.str();
}

bool ReadRecords(const std::string& bytes, KxChem::KxMCMolBase& mol, const KxBinaryIOHandler& handler) {
  KxPlatform::kxisstream in;
  in.open(bytes.data(), bytes.size(), false);
  KXBReturn status = KXBSuccess;
  while (status == KXBSuccess && in.peek() >= 0) status = KxBinaryReadRecord(in, mol, handler);
  return status == KXBSuccess;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size < 1) return 0;
  const unsigned type = kTypes[data[0] & 3];
  const bool keep = data[0] & 4;
  const KxBinaryIOHandler& handler = kxb_test::KxMCMolRecordTestHandler(keep);
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::unique_ptr<KxChem::KxMCMolBase> mol(KxChem::KxCreateMCMol(type));
  ReadRecords(bytes, *mol, handler);
  bool ok = false;
  const std::string written = Written(*mol, handler, ok);
  // A molecule the writer refuses (offsets without their references, a mark off its bond) is
  // refused with a warning; one it writes must read back as itself.
  if (!ok || written.empty()) return 0;
  std::unique_ptr<KxChem::KxMCMolBase> back(KxChem::KxCreateMCMol(type));
  bool again = false;
  if (!ReadRecords(written, *back, handler) || Written(*back, handler, again) != written || !again) {
    std::fprintf(stderr, "mcmol records: a molecule is written back as bytes that read otherwise\n");
    std::abort();
  }
  return 0;
}

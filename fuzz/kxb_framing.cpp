// Fuzz target: the KXB framing on arbitrary bytes, read three ways: as a run of lengths, as a
// run of tags (each peeked first), and as records read into a molecule whose handler knows only
// a molecule container holding records for the molecule, so that every other record is kept as
// unknown data at any depth. What was read must write back to bytes that read the same, and writing those
// again must give the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "chem/model/mol_base.h"
#include "chem/model/mol_handles.h"
#include "kxb/binary_io_handler.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/payload_streams.h"
#include "kxb/kxb_tag.h"
#include "kxb/record_dispatch.h"
#include "kxb/unknown_kxb_data.h"
#include "platform/memory_stream.h"

#include "fuzz_messages.h"

using namespace KxSystem;

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "kxb framing: %s\n", what);
  std::abort();
}

// "KxMolBase" payloads are records for the molecule, read one level deeper.
class NestedRecords : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolBase"; }
  KxReadFxnBase* CreateCopy() const override { return new NestedRecords; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override {
    KxKXBPayload payload;
    if (!payload.Read(in, length)) return KXBIncorrectSize;
    KxKXBInputLoan records(payload.data(), payload.size());
    KXBReturn status = KXBSuccess;
    while (status == KXBSuccess && records.stream().peek() >= 0)
      status = KxBinaryReadRecord(records.stream(), mol, handler);
    return status;
  }
};

void Lengths(const std::string& bytes) {
  KxPlatform::kxisstream in;
  in.open(bytes.data(), bytes.size(), false);
  while (in.peek() >= 0) {
    const uint64_t value = KXBReadDataLength(in, UINT64_MAX);
    KxPlatform::kxosstream out;
    KXBWriteDataLength(out, value);
    const std::string written = out.str();
    KxPlatform::kxisstream back;
    back.open(written.data(), written.size(), false);
    if (KXBReadDataLength(back, UINT64_MAX) != value || back.peek() >= 0) Fail("a length reads back otherwise");
  }
}

void Tags(const std::string& bytes) {
  KxPlatform::kxisstream in;
  in.open(bytes.data(), bytes.size(), false);
  char peeked[kKXBTagNameSize];
  char name[kKXBTagNameSize];
  while (in.peek() >= 0) {
    const int64_t at = in.tell();
    if (!KXBPeekTag(in, peeked) || in.tell() != at) Fail("the peek consumed a byte");
    unsigned char code = 0;
    const bool read = KXBReadTag(in, name, &code);
    if (read && code != 0 && std::strcmp(peeked, name) != 0) Fail("the peek saw another name");
    if (!read || (code == 0 && name[0] == 0)) continue;
    KxPlatform::kxosstream out;
    if (!KXBWriteTag(out, name, code)) Fail("a tag read does not write");
    const std::string written = out.str() + "x";
    KxPlatform::kxisstream back;
    back.open(written.data(), written.size(), false);
    char again[kKXBTagNameSize];
    unsigned char codeAgain = 0;
    if (!KXBReadTag(back, again, &codeAgain) || codeAgain != code || std::strcmp(again, name) != 0 ||
        back.get() != 'x')
      Fail("a tag reads back otherwise");
  }
}

// The unknown records kept on the molecule, written back.
std::string ReadAndWriteBack(const std::string& bytes, const KxBinaryIOHandler& handler, bool mustRead) {
  KxChem::KxGraphMol mol;
  KxPlatform::kxisstream in;
  in.open(bytes.data(), bytes.size(), false);
  KXBReturn status = KXBSuccess;
  while (status == KXBSuccess && in.peek() >= 0) status = KxBinaryReadRecord(in, *mol, handler);
  if (mustRead && (status != KXBSuccess || in.peek() >= 0)) Fail("records written back do not read");
  KxPlatform::kxosstream out;
  if (!KxWriteUnknownKXBData(out, *mol, KxTypeId<KxChem::KxMolBase>())) Fail("kept records do not write");
  return out.str();
}

void Records(const std::string& bytes) {
  static const KxBinaryIOHandler handler = [] {
    KxBinaryIOHandler h;
    h.AddReader(NestedRecords());
    return h;
  }();
  const std::string written = ReadAndWriteBack(bytes, handler, false);
  if (ReadAndWriteBack(written, handler, true) != written) Fail("kept records write back otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Lengths(bytes);
  Tags(bytes);
  Records(bytes);
  return 0;
}

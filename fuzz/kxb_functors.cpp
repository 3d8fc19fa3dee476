// Fuzz target: bytes read as records into a container through a handler of group readers,
// generic-data value readers of every object type and the unknown-record keeping, then the
// container written back by a collect writer and every value entry by the typed writers. The
// records written back must read again without failure and write back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "chem/model/mol_handles.h"
#include "chem/search/screen.h"
#include "kxb/base_kxb_fxn.h"
#include "kxb/binary_io_handler.h"
#include "kxb/collect_write_fxn.h"
#include "kxb/group_read_fxn.h"
#include "kxb/record_dispatch.h"
#include "kxb/unknown_kxb_data.h"
#include "platform/memory_stream.h"
#include "system/bit_vector.h"
#include "system/container.h"

#include "fuzz_messages.h"

using namespace KxSystem;

namespace {

// The records a container's generic-data part kept, written back.
class KeptBaseRecords : public KxWriteFxn<KxContainer> {
 public:
  const char* GetTag() const override { return ""; }
  KxWriteFxnBase* CreateCopy() const override { return new KeptBaseRecords; }
  bool Write(KxPlatform::kxostream& out, const KxContainer& c, const KxBinaryIOHandler&) const override {
    return KxWriteUnknownKXBData(out, c, KxTypeId<KxBase>());
  }
};

const KxBinaryIOHandler& Handler() {
  static const KxBinaryIOHandler handler = [] {
    KxBinaryIOHandler h;
    h.AddReader(KxGroupReadFxn<KxContainer, KxBase>("KxContainer"));
    h.AddReader(KxGroupReadFxn<KxHeader, KxHeader>("KxHeader"));
    h.AddReader(KxGroupReadFxn<KxBase, KxBase>("KxBase"));
    h.AddBaseKXBFunctors<KxBitVector>("KxBaseKxBitVector");
    h.AddBaseKXBFunctors<KxContainer>("KxBaseKxContainer");
    h.AddBaseKXBFunctors<KxHeader>("KxBaseKxHeader");
    h.AddBaseKXBFunctors<KxChem::KxGraphMol>("KxBaseKxGraphMol");
    h.AddBaseKXBFunctors<KxChem::KxMol>("KxBaseKxMol");
    h.AddBaseKXBFunctors<KxChem::KxSubSearchScreen>("KxBaseKxSubSearchScreen");
    KxCollectWriteFxn<KxContainer> container(false, "", "KxContainer");
    container.AddWriter(KeptBaseRecords());
    h.AddWriter(container);
    return h;
  }();
  return handler;
}

// The container read from bytes, written back; false when the read failed.
bool ReadAndWrite(const std::string& bytes, std::string& written) {
  const KxBinaryIOHandler& handler = Handler();
  KxContainer c;
  KxPlatform::kxisstream in;
  in.open(bytes.data(), bytes.size(), false);
  KXBReturn status = KXBSuccess;
  while (status == KXBSuccess && in.peek() >= 0) status = KxBinaryReadRecord(in, c, handler);
  KxPlatform::kxostream sink;
  if (const KxBaseImpl* list = c.GetImpl()) {
    std::unique_ptr<KxIterBase<KxWriteFxn<KxBaseData>>> typed(handler.GetTypedWriters());
    for (const KxBaseData* entry : list->GetEntries())
      for (typed->ToFirst(); typed->IsValid(); typed->Next()) typed->Target()->Write(sink, *entry, handler);
  }
  KxPlatform::kxosstream out;
  if (!KxWriteKXBObject(out, c, handler)) {
    std::fprintf(stderr, "kxb functors: a container does not write\n");
    std::abort();
  }
  written = out.str();
  return status == KXBSuccess && in.peek() < 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  std::string written, again;
  ReadAndWrite(std::string(reinterpret_cast<const char*>(data), size), written);
  if (!ReadAndWrite(written, again) || again != written) {
    std::fprintf(stderr, "kxb functors: what was written back reads otherwise\n");
    std::abort();
  }
  return 0;
}

#include "kxb/mcmol_base_records.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "kxb/conf_record_choice.h"
#include "kxb/kxb_payload.h"
#include "kxb/mcmol_conf_records.h"
#include "kxb/mol_group_records.h"
#include "kxb/mol_rxn_records.h"
#include "kxb/mol_tag_data_records.h"
#include "kxb/object_write_fxns.h"
#include "kxb/payload_streams.h"
#include "kxb/record_dispatch.h"
#include "kxb/style_record_hook.h"
#include "kxb/sub_writer_rows.h"
#include "kxb/unknown_data_write_fxn.h"
#include "platform/buffer_compression.h"
#include "platform/byte_stream.h"
#include "platform/memory_stream.h"
#include "system/error_handler.h"

namespace KxSystem {

using KxChem::KxMCMolBase;
using KxChem::KxMolBase;

namespace {

// The compression method of a container name: "" for the plain one, null for none of the three.
const char* MCMolContainerMethod(const char* tag) {
  if (std::strcmp(tag, "KxMCMolBase") == 0) return "";
  if (std::strcmp(tag, "zKxMCMolBase") == 0) return "gz";
  if (std::strcmp(tag, "zstdKxMCMolBase") == 0) return "zstd";
  return nullptr;
}

KXBReturn ReadMCMolRecords(const void* bytes, size_t size, KxMCMolBase& mol, const KxBinaryIOHandler& handler) {
  // Writers leave a dimension of 3 unsaid, also when no molecule part is written at all.
  mol.SetDimension(3);
  KxKXBInputLoan records(bytes, size);
  KXBReturn status = KXBSuccess;
  while (status == KXBSuccess && records.stream().peek() >= 0)
    status = KxBinaryReadRecord<KxMCMolBase>(records.stream(), mol, handler);
  return status;
}

}  // namespace

KXBReturn KxMCMolBaseReadFxn::Read(KxPlatform::kxistream& in, KxMCMolBase& mol, size_t length,
                                   const KxBinaryIOHandler& handler) const {
  const std::int64_t start = in.tell();
  KxKXBPayload payload;
  if (!payload.Read(in, length)) {
    const std::int64_t end = in.tell();
    const unsigned long got = start >= 0 && end >= start ? static_cast<unsigned long>(end - start) : 0;
    KxWarning("Missing data for KxMCMolBase record, %lu bytes read, expected %lu bytes", got,
              static_cast<unsigned long>(length));
    return KXBIncorrectSize;
  }
  const char* method = MCMolContainerMethod(m_tag);
  if (!method) return KXBSuccess;
  if (!*method) return ReadMCMolRecords(payload.data(), payload.size(), mol, handler);
  std::string records;
  if (!KxPlatform::KxDecompressData(records, payload.data(), payload.size(), method)) {
    KxWarning("Corrupt compressed data in %s record", m_tag);
    return KXBIncorrectSize;
  }
  return ReadMCMolRecords(records.data(), records.size(), mol, handler);
}

KXBReturn KxMCMolBaseGroupReadFxn::Read(KxPlatform::kxistream& in, KxMCMolBase& mol, size_t length,
                                        const KxBinaryIOHandler& handler) const {
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  // As for a molecule's own container: writers leave a dimension of 3 unsaid, and a molecule
  // part with no coordinate record after it (no atoms) must not come back with dimension 0.
  mol.SetDimension(3);
  KxKXBInputLoan records(payload.data(), payload.size());
  KxMolBase& part = mol;
  KXBReturn status = KXBSuccess;
  while (status == KXBSuccess && records.stream().peek() >= 0) {
    status = KxBinaryReadRecord<KxMolBase>(records.stream(), part, handler);
    if (mol.NumConfs() == 0) {
      mol.NewConf();
      return KXBCorruptHeader;
    }
  }
  return status;
}

namespace {

template <class W>
constexpr std::unique_ptr<KxWriteFxnBase> (*kNewMCMolSubWriter)() = &KxNewSubWriter<KxWriteFxnBase, W>;

// After the molecule part and the conformer record.
const KxSubWriterRow<KxWriteFxnBase> kMCMolConfDataSubWriters[] = {
    {kNewMCMolSubWriter<KxMCMolConfSDDataWriteFxn>, 0},
    {kNewMCMolSubWriter<KxMCMolConfPDBDataWriteFxn>, 0},
    {kNewMCMolSubWriter<KxMCMolConfCIFBlockWriteFxn>, 0},
    {kNewMCMolSubWriter<KxMCMolConfPODWriteFxn>, 0},
    {kNewMCMolSubWriter<KxMCMolConfEnergyWriteFxn>, 0},
    {kNewMCMolSubWriter<KxMCMolConfDimensionWriteFxn>, 0},
    // The style records belong to the display layer above this one; without it they stay kept
    // records and are written with the others at the end.
    {&KxNewMCMolStyleWriter, 0},
    // The group data refers to the groups by their place among those the group record stores.
    {kNewMCMolSubWriter<KxMCMolKxGroupBaseWriteFxn>, 0},
    {kNewMCMolSubWriter<KxMCMolKxGroupPODWriteFxn>, 0},
    {kNewMCMolSubWriter<KxMCMolRxnComponentWriteFxn>, 0},
    {kNewMCMolSubWriter<KxUnknownDataWriteFxn<KxMCMolBase>>, 0},
};

}  // namespace

KxCollectWriteFxn<KxMCMolBase> KxMakeMCMolBaseWriteFxn(KxMCMolCompression compression, bool codedFloat) {
  const bool compress = compression != KxMCMolCompression::kNone;
  const char* method = compression == KxMCMolCompression::kGzip ? "gz" : compression == KxMCMolCompression::kZstd ? "zstd" : "";
  const char* tag = compression == KxMCMolCompression::kGzip   ? "zKxMCMolBase"
                    : compression == KxMCMolCompression::kZstd ? "zstdKxMCMolBase"
                                                               : "KxMCMolBase";
  KxCollectWriteFxn<KxMCMolBase> mcmol(compress, method, tag);
  mcmol.AddWriter(KxTransmogWriteFxn<KxMCMolBase, KxMolBase>());
  KxWriteOneFxn<KxMCMolBase> conformers;
  KxAddConfRecordWriters(conformers, codedFloat);
  mcmol.AddWriter(conformers);
  KxAddSubWriterRows(kMCMolConfDataSubWriters, 0, [&mcmol](std::unique_ptr<KxWriteFxnBase> writer) {
    mcmol.AdoptWriter(std::move(writer));
  });
  return mcmol;
}

}  // namespace KxSystem

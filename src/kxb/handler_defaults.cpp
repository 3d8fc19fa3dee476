#include "kxb/handler_defaults.h"

#include <string>

#include "kxb/annotation_kxb.h"
#include "kxb/binary_io_handler.h"
#include "kxb/handler_default_tables.h"
#include "kxb/mcmol_base_records.h"

namespace KxSystem {

namespace {

void AddDefaultRows(KxBinaryIOHandler& handler, const KxDefaultRows& table, const KxFeatureMasks& masks) {
  for (size_t i = 0; i < table.size; ++i) {
    const KxDefaultRow& row = table.rows[i];
    if (row.need.MetBy(masks)) row.add(handler, row, masks);
  }
}

}  // namespace

bool KxBinaryIOHandler::SetupDefaults(bool compress, bool zstd) {
  KxBitVector mask;
  mask.FromText(kKXBDefaultFeatureMask);
  if (compress && zstd) {
    mask.SetBitOn(kKXBZstdMCMol);
  } else if (compress) {
    mask.SetBitOn(kKXBGzipMCMol);
  } else {
    mask.SetBitOff(kKXBZstdMCMol);
    mask.SetBitOff(kKXBGzipMCMol);
  }
  std::string text;
  mask.ToText(text);
  return RegisterDefaults(text.c_str(), text.c_str());
}

bool KxBinaryIOHandler::RegisterDefaults(const char* readMask, const char* writeMask) {
  KxFeatureMasks masks;
  masks.read.FromText(readMask);
  masks.write.FromText(writeMask);
  AddDefaultRows(*this, KxDefaultReaderRows(), masks);
  AddDefaultRows(*this, KxDefaultWriterRows(), masks);
  KxRegisterAnnotationKXB(*this);
  return true;
}

KxCollectWriteFxn<KxChem::KxMCMolBase>* KxMakeMCMolWriter(bool gzip, bool zstd, bool compressFloatTorsions) {
  const KxMCMolCompression compression = zstd   ? KxMCMolCompression::kZstd
                                         : gzip ? KxMCMolCompression::kGzip
                                                : KxMCMolCompression::kNone;
  return new KxCollectWriteFxn<KxChem::KxMCMolBase>(KxMakeMCMolBaseWriteFxn(compression, compressFloatTorsions));
}

bool KxDefaultKXBInitializer(KxBinaryIOHandler& handler) {
  handler.SetupDefaults(false, false);
  return true;
}

}  // namespace KxSystem

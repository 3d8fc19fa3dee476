// Writing KXB (14) and KXZ (25) through the molecule streams: the write dispatch's binary
// entry, filled at start-up, writes each object with the output stream's own handler.
#include "chem/io/mol_stream.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_base.h"
#include "kxb/binary_io_handler.h"
#include "kxb/record_dispatch.h"
#include "kxb/ref_coords_converter.h"
#include "system/base.h"

namespace KxSystem {

namespace {

using KxChem::KxMCMolBase;
using KxChem::KxMolBase;

bool WriteStreamObject(KxChem::kxmolostream& out, const KxBase& object) {
  const KxBinaryIOHandler& handler = out.GetBinaryIOHandler();
  KxPlatform::kxostream& bytes = out.GetStream();
  bool written;
  if (object.IsA(KxMCMolBase::KxClassId)) {
    written = KxWriteKXBObject(bytes, static_cast<const KxMCMolBase&>(object), handler);
  } else if (object.IsA(KxMolBase::KxClassId)) {
    written = KxWriteKXBObject(bytes, static_cast<const KxMolBase&>(object), handler);
  } else {
    written = KxWriteKXBObject(bytes, object, handler);
  }
  return written && static_cast<bool>(out);
}

const bool kxbStreamWriterRegistered = [] {
  KxChem::KxRegisterBinaryRecordWriter({&WriteStreamObject, &KxRotorStorageKind, &KxStoreRotorDataAs});
  return true;
}();

}  // namespace

}  // namespace KxSystem

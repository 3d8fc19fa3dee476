// KxUnknownDataWriteFxn<T>: the last sub-writer of a molecule, multi-conformer molecule or
// query molecule container, which writes back the records kept on the object for T unread.
#pragma once

#include "kxb/record_functors.h"
#include "kxb/unknown_kxb_data.h"

namespace KxSystem {

// Tag "", target T (a KxBase). A record kept for another type (the molecule part of a
// multi-conformer molecule keeps its own as KxMolBase) is left to that type's writer.
template <class T>
class KxUnknownDataWriteFxn : public KxWriteFxn<T> {
 public:
  const char* GetTag() const override { return ""; }
  KxWriteFxnBase* CreateCopy() const override { return new KxUnknownDataWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const T& object, const KxBinaryIOHandler&) const override {
    return KxWriteUnknownKXBData(out, object, KxTypeId<T>());
  }
};

}  // namespace KxSystem

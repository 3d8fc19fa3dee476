// The "KxBasePOD" record functors: an object's generic data as one record of that name, its
// payload the generic-data payload of generic_data_kxb.h.
#pragma once

#include "kxb/record_functors.h"

namespace KxSystem {

class KxBase;

// Reads the payload into the object with KxReadGenericDataKXB, appending the entries, and gives
// its status.
template <class T>
class KxBasePODReadFxn : public KxReadFxn<T> {
 public:
  const char* GetTag() const override { return "KxBasePOD"; }
  KxReadFxnBase* CreateCopy() const override { return new KxBasePODReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, T& object, size_t length, const KxBinaryIOHandler& handler) const override;
};

// Writes the object's generic data as a "KxBasePOD" record (nothing for an object with none)
// with KxWriteGenericDataKXB and gives its result: a KxBase's, or a T's for a writer registered
// for objects of type T.
template <class T>
class KxBaseWriteFxn : public KxWriteFxn<T> {
 public:
  const char* GetTag() const override { return "KxBasePOD"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxBaseWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const T& object, const KxBinaryIOHandler& handler) const override;
};

using KxBasePODWriteFxn = KxBaseWriteFxn<KxBase>;

}  // namespace KxSystem

// The reader and writer functors of KXB records: a reader turns one record's payload into
// changes on an object of its target type, a writer turns an object into zero or more whole
// records. A KxBinaryIOHandler holds copies of them and finds them by record name and target
// type; functors keep no state between calls, so one copy serves any number of reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kxb/kxb_return.h"
#include "system/type_id.h"

namespace KxPlatform {
class kxistream;
class kxostream;
}  // namespace KxPlatform

namespace KxSystem {

class KxBaseData;
class KxBinaryIOHandler;

// The typed writers of generic-data values report the id of the value type they write; this
// one names any value.
KX_TYPE_SPELLING(KxBaseData, "class KxSystem::KxBaseData");

class KxReadFxnBase {
 public:
  virtual ~KxReadFxnBase();
  // The record name this reader handles.
  virtual const char* GetTag() const = 0;
  // The class id of the object type it fills (KxTypeId).
  virtual std::uint64_t GetTypeId() const = 0;
  virtual KxReadFxnBase* CreateCopy() const = 0;
  // The body, on an object of the type GetTypeId names: callers match the type id first. The
  // input is at the payload's first byte; length is the payload's. On success exactly the
  // payload is consumed.
  virtual KXBReturn ReadRecord(KxPlatform::kxistream& in, void* object, size_t length,
                               const KxBinaryIOHandler& handler) const = 0;
};

class KxWriteFxnBase {
 public:
  virtual ~KxWriteFxnBase();
  virtual const char* GetTag() const = 0;
  virtual std::uint64_t GetTypeId() const = 0;
  virtual KxWriteFxnBase* CreateCopy() const = 0;
  // Writes whole records only (nothing when the object has nothing for them); false when the
  // object cannot be written.
  virtual bool WriteObject(KxPlatform::kxostream& out, const void* object, const KxBinaryIOHandler& handler) const = 0;
};

// The layer that fixes the object type of a reader's body.
template <class T>
class KxReadFxn : public KxReadFxnBase {
 public:
  std::uint64_t GetTypeId() const override { return KxTypeId<T>(); }
  KXBReturn ReadRecord(KxPlatform::kxistream& in, void* object, size_t length,
                       const KxBinaryIOHandler& handler) const final {
    return Read(in, *static_cast<T*>(object), length, handler);
  }
  virtual KXBReturn Read(KxPlatform::kxistream& in, T& object, size_t length, const KxBinaryIOHandler& handler) const = 0;
};

template <class T>
class KxWriteFxn : public KxWriteFxnBase {
 public:
  std::uint64_t GetTypeId() const override { return KxTypeId<T>(); }
  bool WriteObject(KxPlatform::kxostream& out, const void* object, const KxBinaryIOHandler& handler) const final {
    return Write(out, *static_cast<const T*>(object), handler);
  }
  virtual bool Write(KxPlatform::kxostream& out, const T& object, const KxBinaryIOHandler& handler) const = 0;
};

}  // namespace KxSystem

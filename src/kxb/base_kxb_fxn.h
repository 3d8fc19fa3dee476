// KxBaseKXBReadFxn<T> and KxBaseKXBWriteFxn<T>: the records of generic-data entries whose value
// is an object (bit vector, container, header, screen, molecule handle, annotation). The
// payload is the entry's tag name as a KXB tag, then one record holding the value.
#pragma once

#include <string>

#include "kxb/record_functors.h"

namespace KxSystem {

class KxBase;

// Reads an entry onto a KxBase: appended under its name, never replacing. A payload of the
// name alone gives a default value (32 clear bits, a default-type molecule); a value record
// is read with KxBinaryReadRecord of the value's record type (the molecule of a handle), and
// its non-zero status is the result with nothing stored. An empty payload, or a name that
// cannot be read, stores nothing and gives 0.
template <class T>
class KxBaseKXBReadFxn : public KxReadFxn<KxBase> {
 public:
  explicit KxBaseKXBReadFxn(const char* tag) : m_tag(tag ? tag : "") {}
  const char* GetTag() const override { return m_tag.c_str(); }
  KxReadFxnBase* CreateCopy() const override { return new KxBaseKXBReadFxn(*this); }
  KXBReturn Read(KxPlatform::kxistream& in, KxBase& object, size_t length, const KxBinaryIOHandler& handler) const override;

 private:
  std::string m_tag;
};

// A typed writer: reports T's value type id and writes the entries of that type (others: true,
// nothing written), the value by the handler's first writer of its record type. Nothing is
// written when that writer fails or writes a payload above 4294967295 bytes; the result is then
// false.
template <class T>
class KxBaseKXBWriteFxn : public KxWriteFxn<KxBaseData> {
 public:
  explicit KxBaseKXBWriteFxn(const char* tag) : m_tag(tag ? tag : "") {}
  const char* GetTag() const override { return m_tag.c_str(); }
  std::uint64_t GetTypeId() const override { return KxTypeId<T>(); }
  KxWriteFxnBase* CreateCopy() const override { return new KxBaseKXBWriteFxn(*this); }
  bool Write(KxPlatform::kxostream& out, const KxBaseData& entry, const KxBinaryIOHandler& handler) const override;

 private:
  std::string m_tag;
};

}  // namespace KxSystem

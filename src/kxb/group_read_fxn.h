// KxGroupReadFxn<T,U>: the reader of a container record, whose payload is a sequence of records
// read into the object as its U part.
#pragma once

#include "kxb/record_functors.h"

namespace KxSystem {

// The tag is a pointer kept from the constructor: static text, or text that outlives every
// copy. The payload is read whole (a short one gives 4), then one record after another until
// it is used up or a record's status is not 0; that status is the result and the records after
// it stay unread.
template <class T, class U>
class KxGroupReadFxn : public KxReadFxn<T> {
 public:
  explicit KxGroupReadFxn(const char* tag) : m_tag(tag) {}
  const char* GetTag() const override { return m_tag; }
  KxReadFxnBase* CreateCopy() const override { return new KxGroupReadFxn(m_tag); }
  KXBReturn Read(KxPlatform::kxistream& in, T& object, size_t length, const KxBinaryIOHandler& handler) const override;

 private:
  const char* m_tag;
};

}  // namespace KxSystem

// KxBSkipData<T>: a reader that skips its record's payload, for handlers that read only part
// of what a file holds (a molecule's title without its atoms).
#pragma once

#include "kxb/record_functors.h"

namespace KxSystem {

// The tag is a pointer kept from the constructor, as for the group readers. Always 0.
template <class T>
class KxBSkipData : public KxReadFxn<T> {
 public:
  explicit KxBSkipData(const char* tag) : m_tag(tag) {}
  const char* GetTag() const override { return m_tag; }
  KxReadFxnBase* CreateCopy() const override { return new KxBSkipData(m_tag); }
  KXBReturn Read(KxPlatform::kxistream& in, T&, size_t length, const KxBinaryIOHandler&) const override;

 private:
  const char* m_tag;
};

}  // namespace KxSystem

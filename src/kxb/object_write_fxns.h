// Sub-writers of container records that pick how an object is written: as another type
// (KxTransmogWriteFxn), or by the first of several encodings that applies (KxWriteOneFxn).
#pragma once

#include <memory>
#include <vector>

#include "kxb/record_functors.h"

namespace KxSystem {

// Writes the object as its base U, with the handler's first writer for U (KxWriteKXBObject):
// a molecule's generic data as a "KxBase" record, the graph of a multi-conformer or query
// molecule as a whole "KxMolBase" record. Tag "".
template <class T, class U>
class KxTransmogWriteFxn : public KxWriteFxn<T> {
 public:
  const char* GetTag() const override { return ""; }
  KxWriteFxnBase* CreateCopy() const override { return new KxTransmogWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const T& object, const KxBinaryIOHandler& handler) const override;
};

// Tries its alternatives in order, each into a fresh memory stream: the first that writes
// bytes has them copied to out and ends the write (true); one that returns false ends it with
// false, later ones untried; none writing anything gives true. Copies share the alternatives.
// Its own tag only fills the interface: it is never written.
template <class T>
class KxWriteOneFxn : public KxWriteFxn<T> {
 public:
  const char* GetTag() const override { return "This tag should never end up in a file"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxWriteOneFxn(*this); }
  bool Write(KxPlatform::kxostream& out, const T& object, const KxBinaryIOHandler& handler) const override;

  // Appends a copy. Always true.
  bool AddAlternative(const KxWriteFxn<T>& alternative);

  // The alternatives in the order they are tried.
  size_t GetNumAlternatives() const { return m_alternatives.size(); }
  const KxWriteFxn<T>& GetAlternative(size_t i) const { return *m_alternatives[i]; }

 private:
  std::vector<std::shared_ptr<const KxWriteFxn<T>>> m_alternatives;
};

}  // namespace KxSystem

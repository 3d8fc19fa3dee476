// KxCollectWriteFxn<T>: the writer of a container record, whose payload is what its
// sub-writers write, in order, optionally compressed as a whole.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kxb/record_functors.h"

namespace KxSystem {

// Owns its sub-writers (copies of those added, and those adopted); copies copy them. Writing stops at the first
// sub-writer that fails: nothing is written and the result is false. Nothing is written, with
// true, when no sub-writer wrote anything. Otherwise the tag, the payload's length (32-bit
// writer) and the payload: with compress set, the sub-records compressed with the method ("gz"
// or "zstd"). A compression that fails, or a payload above 4294967295 bytes, writes nothing and
// gives false.
template <class T>
class KxCollectWriteFxn : public KxWriteFxn<T> {
 public:
  KxCollectWriteFxn(bool compress, std::string method, std::string tag);
  KxCollectWriteFxn(const KxCollectWriteFxn& other);
  KxCollectWriteFxn& operator=(const KxCollectWriteFxn&) = delete;
  ~KxCollectWriteFxn() override;

  const char* GetTag() const override { return m_tag.c_str(); }
  KxWriteFxnBase* CreateCopy() const override { return new KxCollectWriteFxn(*this); }
  bool Write(KxPlatform::kxostream& out, const T& object, const KxBinaryIOHandler& handler) const override;

  // Appends a copy of a writer of T objects. Always true.
  bool AddWriter(const KxWriteFxnBase& writer);
  // Appends the writer itself, one made to be added. Always true.
  bool AdoptWriter(std::unique_ptr<KxWriteFxnBase> writer);

  bool GetCompress() const { return m_compress; }
  const std::string& GetMethod() const { return m_method; }
  // The sub-writers in write order, owned by this writer.
  size_t GetNumWriters() const { return m_writers.size(); }
  const KxWriteFxnBase& GetWriter(size_t i) const { return *m_writers[i]; }

 private:
  bool m_compress;
  std::string m_method;
  std::string m_tag;
  std::vector<KxWriteFxnBase*> m_writers;
};

}  // namespace KxSystem

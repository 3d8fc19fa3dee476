// Test helpers: KXB tags, lengths and records as byte strings, for building expected bytes and
// fixtures by hand, and the functors a handler lists.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "kxb/kxb_length.h"
#include "kxb/kxb_tag.h"
#include "platform/memory_stream.h"
#include "system/iter_base.h"

namespace KxSystem {
namespace kxb_test {

inline std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

inline std::string Tag(const std::string& name) {
  KxPlatform::kxosstream out;
  EXPECT_TRUE(KXBWriteTag(out, name.c_str())) << name;
  return out.str();
}

inline std::string Len(std::uint64_t n) {
  KxPlatform::kxosstream out;
  KXBWriteDataLength(out, n);
  return out.str();
}

inline std::string Rec(const std::string& name, const std::string& payload) {
  return Tag(name) + Len(payload.size()) + payload;
}

// A functor as registered: its tag and the type id of what it reads or writes.
struct KxRegistered {
  std::string tag;
  std::uint64_t type;
  bool operator==(const KxRegistered& o) const { return tag == o.tag && type == o.type; }
};

inline std::ostream& operator<<(std::ostream& os, const KxRegistered& r) {
  return os << '"' << r.tag << "\" " << r.type;
}

// The functors of one of a handler's lists, in registration order; takes the iterator.
template <class F>
std::vector<KxRegistered> KxListRegistered(KxIterBase<F>* iter) {
  std::unique_ptr<KxIterBase<F>> it(iter);
  std::vector<KxRegistered> out;
  for (; it->IsValid(); it->Next()) out.push_back({(**it).GetTag(), (**it).GetTypeId()});
  return out;
}

}  // namespace kxb_test
}  // namespace KxSystem

// Test helpers: KXB tags, lengths and records as byte strings, for building expected bytes and
// fixtures by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "kxb/kxb_length.h"
#include "kxb/kxb_tag.h"
#include "platform/memory_stream.h"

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

}  // namespace kxb_test
}  // namespace KxSystem

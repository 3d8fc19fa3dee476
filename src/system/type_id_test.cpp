/*
 * Checks that a type's id is the FNV-1a hash of its type-name text, computed at compile time.
 * Known hash values pin down the hash function first; the ids of scalars, pointers, containers and
 * classes are then compared with fixed numbers or with the hash of the full text written out. Ids
 * must stay stable and distinct, with one intended exception: int and unsigned int share theirs.
 */
#include "system/type_id.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/half_float.h"

namespace {

using KxSystem::KxFnv1a64;
using KxSystem::KxTypeId;

struct Named {
  KX_TYPE_TEXT(Named, "KxTest::Named");
};
// Declares its own text, because a class that merely inherits its base's fails a static assertion
// when its id is asked for.
struct NamedChild : Named {
  KX_TYPE_TEXT(NamedChild, "KxTest::NamedChild");
};

TEST(TypeId, HashMatchesFnv1aReferenceValues) {
  const struct {
    const char* text;
    std::uint64_t hash;
  } cases[] = {
      {"", 0xcbf29ce484222325ULL},
      {"a", 0xaf63dc4c8601ec8cULL},
      {"foobar", 0x85944171f73967e8ULL},
  };
  for (const auto& c : cases) EXPECT_EQ(KxFnv1a64(c.text), c.hash) << '"' << c.text << '"';
}

TEST(TypeId, FundamentalTypesCarryTheirPublishedIds) {
  const struct {
    const char* name;
    std::uint64_t id;
    std::uint64_t expected;
  } cases[] = {
      {"int", KxTypeId<int>(), 0x2b9fff192bd4c83eULL},
      {"unsigned int", KxTypeId<unsigned int>(), 0x2b9fff192bd4c83eULL},
      {"bool", KxTypeId<bool>(), 0xcd2fd49bc6b014bdULL},
      {"float", KxTypeId<float>(), 0xa00a62a942b20165ULL},
      {"double", KxTypeId<double>(), 0xa0880a9ce131dea8ULL},
      {"unsigned short", KxTypeId<unsigned short>(), KxFnv1a64("unsigned short")},
      {"char", KxTypeId<char>(), KxFnv1a64("char")},
      {"unsigned char", KxTypeId<unsigned char>(), KxFnv1a64("unsigned char")},
      {"short", KxTypeId<short>(), KxFnv1a64("short")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.id, c.expected) << c.name;
}

// The expected side hashes the whole text in one go, the id feeds it in pieces. For a vector of
// doubles these are "class std::vector<", "double", ",class std::allocator<", "double" and "> >".
// The results agree because the hash takes one byte at a time, so a missing space or comma in a
// piece would show up here.
TEST(TypeId, CompositeNamesAreHashedPieceByPiece) {
  const struct {
    const char* text;
    std::uint64_t id;
  } cases[] = {
      {"int*", KxTypeId<int*>()},
      {"float*", KxTypeId<float*>()},
      {"unsigned int*", KxTypeId<unsigned int*>()},
      {"class std::string", KxTypeId<std::string>()},
      {"class std::vector<double,class std::allocator<double> >", KxTypeId<std::vector<double>>()},
      {"class std::vector<unsigned int,class std::allocator<unsigned int> >", KxTypeId<std::vector<unsigned int>>()},
      {"class std::vector<class std::string,class std::allocator<class std::string> >",
       KxTypeId<std::vector<std::string>>()},
      {"class std::pair<unsigned int,unsigned int>", KxTypeId<std::pair<unsigned, unsigned>>()},
      {"class KxTest::Named", KxTypeId<Named>()},
      {"class KxTest::Named*", KxTypeId<Named*>()},
      {"class KxTest::NamedChild", KxTypeId<NamedChild>()},
  };
  for (const auto& c : cases) EXPECT_EQ(c.id, KxFnv1a64(c.text)) << c.text;
  // Only the plain scalars share an id; containers of them stay apart.
  EXPECT_NE(KxTypeId<std::vector<int>>(), KxTypeId<std::vector<unsigned>>());
}

TEST(TypeId, ValueTypesOfGenericDataNeverCollide) {
  using KxPlatform::KxHalfFloat;
  // Plain unsigned int is left out, since it shares the id of int and would make the count below
  // fall short.
  const std::uint64_t ids[] = {
      KxTypeId<int>(), KxTypeId<unsigned short>(), KxTypeId<bool>(), KxTypeId<float>(), KxTypeId<double>(),
      KxTypeId<std::string>(), KxTypeId<std::pair<unsigned, unsigned>>(), KxTypeId<bool*>(), KxTypeId<char*>(),
      KxTypeId<unsigned char*>(), KxTypeId<int*>(), KxTypeId<unsigned*>(), KxTypeId<float*>(),
      KxTypeId<double*>(), KxTypeId<KxHalfFloat*>(), KxTypeId<std::vector<char>>(),
      KxTypeId<std::vector<unsigned char>>(), KxTypeId<std::vector<short>>(),
      KxTypeId<std::vector<unsigned short>>(), KxTypeId<std::vector<int>>(), KxTypeId<std::vector<unsigned>>(),
      KxTypeId<std::vector<float>>(), KxTypeId<std::vector<double>>(), KxTypeId<std::vector<bool>>(),
      KxTypeId<std::vector<KxHalfFloat>>(), KxTypeId<std::vector<std::string>>(), KxTypeId<KxHalfFloat>(),
  };
  // A set drops duplicates, so two types with the same id would make it smaller than the array.
  EXPECT_EQ(std::set<std::uint64_t>(std::begin(ids), std::end(ids)).size(), std::size(ids));
}

// A mismatch here stops the build instead of failing at run time, which also proves that the ids
// can be used where a constant expression is required.
TEST(TypeId, IdsAreCompileTimeConstants) {
  static_assert(KxTypeId<int>() == 0x2b9fff192bd4c83eULL);
  static_assert(KxTypeId<std::vector<float>>() == KxFnv1a64("class std::vector<float,class std::allocator<float> >"));
  static_assert(KxTypeId<std::vector<double>>() == 0x9d55cdd8b28f4037ULL);
}

}  // namespace

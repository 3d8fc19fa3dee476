// The type codes of generic-data entries in KXB payloads: which value type each code stands
// for and how its value bytes are laid out.
#pragma once

#include <cstdint>

namespace KxSystem {

// How the value bytes of a code are laid out.
enum class KxGenericDataShape : unsigned char {
  kScalar,  // the value's bytes, elementSize of them
  kArray,   // an owned array: a KXB length L of bytes, then L bytes
  kVector,  // a std::vector: as an array
  kString,  // a std::string: as an array of bytes
  kNested,  // code 96: a record of a type the payload cannot encode itself
};

// Which byte-order mark says whether the value's numbers are reversed.
enum class KxGenericDataOrder : unsigned char {
  kNone,   // single bytes
  kInt,    // the payload's integer mark
  kFloat,  // the payload's float mark
  kEntry,  // a mark byte of the entry's own before its length
};

struct KxGenericDataCode {
  unsigned char code;
  std::uint64_t typeId;  // of the value type (KxTypeId); 0 for code 96
  KxGenericDataShape shape;
  unsigned char elementSize;
  KxGenericDataOrder order;
};

// Part of the format: a code means the same to every reader and writer of KXB.
constexpr unsigned kGenericDataCodeCount = 24;
extern const KxGenericDataCode kGenericDataCodes[kGenericDataCodeCount];

constexpr unsigned char kGenericDataNestedCode = 96;

// The row of a code, or null for a code outside the table.
const KxGenericDataCode* KxFindGenericDataCode(unsigned char code);
// The row of a value type id, or null for a type the payload cannot encode itself.
const KxGenericDataCode* KxFindGenericDataType(std::uint64_t typeId);

}  // namespace KxSystem

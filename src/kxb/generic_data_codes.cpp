// The generic-data type codes of KXB payloads, one row per code, with the value type each
// stands for and the layout of its value bytes.
#include "kxb/generic_data_codes.h"

#include <string>
#include <vector>

#include "platform/half_float.h"
#include "system/type_id.h"

namespace KxSystem {

namespace {

using S = KxGenericDataShape;
using O = KxGenericDataOrder;
using KxPlatform::KxHalfFloat;

}  // namespace

const KxGenericDataCode kGenericDataCodes[kGenericDataCodeCount] = {
    {1, KxTypeId<int>(), S::kScalar, 4, O::kInt},
    {2, KxTypeId<bool>(), S::kScalar, 1, O::kNone},
    {3, KxTypeId<bool*>(), S::kArray, 1, O::kNone},
    {4, KxTypeId<float>(), S::kScalar, 4, O::kFloat},
    {5, KxTypeId<float*>(), S::kArray, 4, O::kFloat},
    {6, KxTypeId<char*>(), S::kArray, 1, O::kNone},
    {7, KxTypeId<unsigned char*>(), S::kArray, 1, O::kNone},
    {8, KxTypeId<double>(), S::kScalar, 8, O::kFloat},
    {16, KxTypeId<std::string>(), S::kString, 1, O::kNone},
    {17, KxTypeId<double*>(), S::kArray, 8, O::kFloat},
    {18, KxTypeId<KxHalfFloat*>(), S::kArray, 2, O::kEntry},
    {32, KxTypeId<int*>(), S::kArray, 4, O::kInt},
    {64, KxTypeId<unsigned*>(), S::kArray, 4, O::kInt},
    {80, KxTypeId<std::vector<bool>>(), S::kVector, 1, O::kNone},
    {81, KxTypeId<std::vector<char>>(), S::kVector, 1, O::kNone},
    {82, KxTypeId<std::vector<unsigned char>>(), S::kVector, 1, O::kNone},
    {83, KxTypeId<std::vector<short>>(), S::kVector, 2, O::kEntry},
    {84, KxTypeId<std::vector<unsigned short>>(), S::kVector, 2, O::kEntry},
    {85, KxTypeId<std::vector<int>>(), S::kVector, 4, O::kInt},
    {86, KxTypeId<std::vector<unsigned>>(), S::kVector, 4, O::kInt},
    {87, KxTypeId<std::vector<float>>(), S::kVector, 4, O::kFloat},
    {88, KxTypeId<std::vector<double>>(), S::kVector, 8, O::kFloat},
    {96, 0, S::kNested, 1, O::kNone},
    {97, KxTypeId<std::vector<KxHalfFloat>>(), S::kVector, 2, O::kEntry},
};

const KxGenericDataCode* KxFindGenericDataCode(unsigned char code) {
  for (const KxGenericDataCode& row : kGenericDataCodes)
    if (row.code == code) return &row;
  return nullptr;
}

namespace {

// The rows by type id, the first row of an id in table order (int and unsigned share one): every
// entry written is looked up, and most are of a type no row has, which a scan met only at the
// table's end.
class TypeIndex {
 public:
  TypeIndex() {
    for (const KxGenericDataCode& row : kGenericDataCodes) {
      if (row.typeId == 0) continue;
      size_t slot = SlotOf(row.typeId);
      while (m_rows[slot] && m_rows[slot]->typeId != row.typeId) slot = (slot + 1) & kMask;
      if (!m_rows[slot]) m_rows[slot] = &row;
    }
  }
  const KxGenericDataCode* Find(std::uint64_t typeId) const {
    for (size_t slot = SlotOf(typeId); m_rows[slot]; slot = (slot + 1) & kMask)
      if (m_rows[slot]->typeId == typeId) return m_rows[slot];
    return nullptr;
  }

 private:
  // At most half full, so that a probe for an id without a row ends soon.
  static constexpr size_t kSlots = 64;
  static_assert(2 * kGenericDataCodeCount <= kSlots);
  static constexpr size_t kMask = kSlots - 1;
  // Type ids are hashes already: their high bits serve as the slot.
  static size_t SlotOf(std::uint64_t typeId) { return size_t(typeId >> 58) & kMask; }
  const KxGenericDataCode* m_rows[kSlots] = {};
};

}  // namespace

const KxGenericDataCode* KxFindGenericDataType(std::uint64_t typeId) {
  if (typeId == 0) return nullptr;
  static const TypeIndex index;
  return index.Find(typeId);
}

}  // namespace KxSystem

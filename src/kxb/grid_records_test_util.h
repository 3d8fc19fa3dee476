// Test helpers of the grid records: bytes of numbers, reading and writing one record through a
// handler, and field-by-field comparison of grids (geometry, has-flags, values, generic data).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "grid/grid_base.h"
#include "kxb/binary_io_handler.h"
#include "kxb/generic_data_kxb.h"
#include "kxb/grid_records_test_handler.h"
#include "kxb/kxb_test_util.h"
#include "kxb/record_dispatch.h"
#include "platform/memory_stream.h"

namespace KxSystem {
namespace kxb_test {

// The bytes of values as the host holds them; with swap each 4-byte value reversed.
template <class T>
std::string Bytes(const std::vector<T>& values, bool swap = false) {
  std::string out(values.size() * sizeof(T), '\0');
  std::memcpy(&out[0], values.data(), out.size());
  if (swap)
    for (size_t i = 0; i + sizeof(T) <= out.size(); i += sizeof(T)) std::reverse(&out[i], &out[i] + sizeof(T));
  return out;
}

template <class T>
std::string WriteRecord(const T& object, const KxBinaryIOHandler& handler) {
  KxPlatform::kxosstream out;
  EXPECT_TRUE(KxWriteKXBObject<T>(out, object, handler));
  return out.str();
}

// Reads one record; *rest gets the number of bytes left unread.
template <class T>
KXBReturn ReadRecord(const std::string& bytes, T& object, const KxBinaryIOHandler& handler, size_t* rest = nullptr) {
  KxPlatform::kxisstream in;
  in.open(bytes.data(), bytes.size(), false);
  const KXBReturn status = KxBinaryReadRecord<T>(in, object, handler);
  if (rest) *rest = bytes.size() - static_cast<size_t>(in.tell());
  return status;
}

// An object's generic data as the generic-data payload writes it, for comparing entries.
inline std::string GenericData(const KxBase& object) {
  KxPlatform::kxosstream out;
  EXPECT_TRUE(KxWriteGenericDataKXB(out, object, "", KxBinaryIOHandler()));
  return out.str();
}

inline void ExpectSameGeometry(const KxGridBase& a, const KxGridBase& b) {
  EXPECT_EQ(a.GetXDim(), b.GetXDim());
  EXPECT_EQ(a.GetYDim(), b.GetYDim());
  EXPECT_EQ(a.GetZDim(), b.GetZDim());
  EXPECT_EQ(a.GetXMid(), b.GetXMid());
  EXPECT_EQ(a.GetYMid(), b.GetYMid());
  EXPECT_EQ(a.GetZMid(), b.GetZMid());
  EXPECT_EQ(a.GetSpacing(), b.GetSpacing());
  EXPECT_EQ(a.GetTitle(), b.GetTitle());
  EXPECT_EQ(a.HasXMid(), b.HasXMid());
  EXPECT_EQ(a.HasYMid(), b.HasYMid());
  EXPECT_EQ(a.HasZMid(), b.HasZMid());
  EXPECT_EQ(a.HasSpacing(), b.HasSpacing());
}

template <class T>
void ExpectSameValues(const T* a, const T* b, size_t n) {
  ASSERT_TRUE(a && b);
  EXPECT_EQ(std::memcmp(a, b, n * sizeof(T)), 0) << "values differ";
}

// A handler with the regular grid records and the generic-data records.
inline KxBinaryIOHandler GridHandler() {
  KxBinaryIOHandler handler;
  AddStandardGridRecords(handler);
  return handler;
}

}  // namespace kxb_test
}  // namespace KxSystem

// Compact columns read back what a plain vector given the same calls would hold, across every
// change of how they hold it.
#include "chem/model/compact_columns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

using KxChem::KxAtomOrder;
using KxChem::KxNarrowColumn;

template <class T>
std::vector<T> Read(const KxNarrowColumn<T>& column) {
  std::vector<T> byIndex, byWalk;
  for (size_t i = 0; i < column.size(); ++i) byIndex.push_back(column[i]);
  column.With([&](const auto* held) {
    for (size_t i = 0; i < column.size(); ++i) byWalk.push_back(static_cast<T>(held[i]));
  });
  EXPECT_EQ(byIndex, byWalk);
  return byIndex;
}

std::vector<uint32_t> Read(const KxAtomOrder& order) {
  std::vector<uint32_t> byIndex, byWalk, byLoop;
  for (size_t k = 0; k < order.size(); ++k) byIndex.push_back(order[k]);
  order.ForEach([&](uint32_t i) { byWalk.push_back(i); });
  for (const uint32_t i : order) byLoop.push_back(i);
  EXPECT_EQ(byIndex, byWalk);
  EXPECT_EQ(byIndex, byLoop);
  return byIndex;
}

TEST(CompactColumns, AtomOrderListsItsIndicesOnceThePatternBreaks) {
  struct Case {
    std::vector<uint32_t> indices;
    bool plain;
  };
  const Case cases[] = {
      {{}, true},
      {{0, 1, 2, 3}, true},
      {{1}, false},           // the first index breaks it
      {{0, 1, 2, 5, 6}, false},  // a gap
      {{0, 1, 3, 2}, false},  // a swap
      {{2, 1, 0}, false},
      {{0, 1, 2, 3, 2}, false},  // a repeat once the pattern held
  };
  for (const Case& c : cases) {
    for (const bool reserved : {false, true}) {
      KxAtomOrder order;
      if (reserved) order.reserve(c.indices.size() + 8);
      for (const uint32_t i : c.indices) order.push_back(i);
      EXPECT_EQ(Read(order), c.indices);
      EXPECT_EQ(order.size(), c.indices.size());
      EXPECT_EQ(order.IsPlain(), c.plain) << c.indices.size();
    }
  }
}

// Values at both sides of each width, pushed, set in the middle of a column already written,
// padded by resize and refilled by assign.
template <class T>
void ExpectNarrowAsVector(const std::vector<T>& values) {
  SCOPED_TRACE(std::numeric_limits<T>::is_signed ? "signed" : "unsigned");
  KxNarrowColumn<T> column;
  std::vector<T> plain;
  column.reserve(4);
  for (size_t k = 0; k < 40; ++k) {
    column.push_back(T(k % 7));
    plain.push_back(T(k % 7));
  }
  EXPECT_EQ(column.Width(), 1u);
  for (size_t k = 0; k < values.size(); ++k) {
    const size_t at = (k * 13) % plain.size();
    column.Set(at, values[k]);
    plain[at] = values[k];
    ASSERT_EQ(Read(column), plain) << "set " << +values[k];
    column.push_back(values[k]);
    plain.push_back(values[k]);
    ASSERT_EQ(Read(column), plain) << "push " << +values[k];
  }
  column.resize(plain.size() + 5, values.back());
  plain.resize(plain.size() + 5, values.back());
  EXPECT_EQ(Read(column), plain);
  EXPECT_EQ(column.Width(), 4u);
  column.assign(9, T(3));
  EXPECT_EQ(column.Width(), 1u);
  EXPECT_EQ(Read(column), std::vector<T>(9, T(3)));
  column.Set(8, values.back());
  EXPECT_EQ(Read(column).back(), values.back());
}

TEST(CompactColumns, NarrowColumnWidensWithoutChangingWhatItHolds) {
  using I = std::numeric_limits<int32_t>;
  ExpectNarrowAsVector<int32_t>({127, -128, 128, -129, 5, 32767, -32768, 32768, -32769, 40000, -1,
                                 I::max(), I::min()});
  using U = std::numeric_limits<uint32_t>;
  ExpectNarrowAsVector<uint32_t>({255, 256, 65535, 65536, 0, 300, U::max()});
  // Straight from one byte to four, skipping two.
  ExpectNarrowAsVector<int32_t>({-5, -100000});
  ExpectNarrowAsVector<uint32_t>({200, 1u << 20});
}

}  // namespace

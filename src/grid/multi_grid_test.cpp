#include "grid/multi_grid.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <numeric>
#include <vector>

#include "grid/grid.h"
#include "grid/grid_copy.h"
#include "grid/grid_test_util.h"

using namespace KxSystem;
using KxGridTest::Stderr;

namespace {

template <class T>
std::vector<T> SetValuesOf(const KxFixedMultiGrid<T>& g, unsigned s) {
  const T* p = g.GetGrid(s)->GetValues();
  return std::vector<T>(p, p + g.GetSize());
}

std::vector<int> Iota(unsigned n, int first) {
  std::vector<int> v(n);
  std::iota(v.begin(), v.end(), first);
  return v;
}

}  // namespace

TEST(FixedGrid, WritesThroughAnArrayItDoesNotOwn) {
  std::vector<float> array(8, -1.0f);
  auto* g = new KxFixedGrid<float>(2, 2, 2, 0, 0, 0, 1, "ext", array.data());
  const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_TRUE(g->SetValues(values, 8));
  EXPECT_EQ(array[7], 8.0f);
  std::unique_ptr<KxFixedGrid<float>> copy(g->CreateCopy());
  EXPECT_EQ(copy->GetValues(), array.data());
  delete g;
  EXPECT_EQ(array[0], 1.0f);  // the array outlives the grid

  EXPECT_EQ(Stderr([&] { EXPECT_FALSE(copy->SetValues(values, 7)); }),
            "Warning: Attempting to set grid data with wrong size array\n");
  EXPECT_EQ(Stderr([&] { EXPECT_FALSE(copy->SetValues(nullptr, 8)); }),
            "Warning: Attempting to set grid data with zero pointer\n");
  // Fewer points than the array holds are allowed, more are not.
  EXPECT_TRUE(copy->SetDimensions(2, 2, 1));
  EXPECT_TRUE(copy->SetDimensions(2, 4, 1));
  EXPECT_FALSE(copy->SetZDim(2));
  EXPECT_EQ(copy->GetSize(), 8u);
}

TEST(FixedGrid, OwningGridReallocatesZeros) {
  KxGrid<float> g;
  EXPECT_EQ(g.GetSize(), 1u);
  EXPECT_EQ(g.GetValues()[0], 0.0f);
  ASSERT_TRUE(g.SetDimensions(2, 2, 2));
  const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(g.SetValues(values, 8));
  EXPECT_TRUE(g.SetDimensions(2, 2, 2));  // the same counts keep the values
  EXPECT_EQ(g.GetValues()[7], 8.0f);

  KxGrid<float> copy(g);
  EXPECT_NE(copy.GetValues(), g.GetValues());
  EXPECT_EQ(copy.GetValues()[7], 8.0f);
  ASSERT_TRUE(g.SetXDim(3));  // more points than before: room is made
  EXPECT_EQ(g.GetSize(), 12u);
  EXPECT_EQ(g.GetValues()[7], 0.0f);
  g.SetTitle("x");
  g.Clear();
  EXPECT_EQ(g.GetTitle(), "");
  EXPECT_EQ(g.GetSize(), 12u);
  EXPECT_EQ(copy.GetValues()[0], 1.0f);
}

TEST(MultiGrid, SetCountGrowsAndShrinks) {
  KxMultiGrid<int> g;
  ASSERT_TRUE(g.SetDimensions(2, 2, 2));
  const std::vector<int> first = Iota(8, 1);
  ASSERT_TRUE(g.SetValues(0, first.data(), 8));
  EXPECT_TRUE(g.SetNumGrids(3));
  EXPECT_EQ(g.GetNumGrids(), 3u);
  EXPECT_EQ(SetValuesOf(g, 0), first);
  EXPECT_EQ(SetValuesOf(g, 2), std::vector<int>(8, 0));
  const std::vector<int> third = Iota(8, 100);
  ASSERT_TRUE(g.SetValues(2, third.data(), 8));
  EXPECT_EQ(g.GetValues()[16], 100);
  EXPECT_TRUE(g.SetNumGrids(1));
  EXPECT_EQ(SetValuesOf(g, 0), first);
  EXPECT_EQ(g.GetGrid(1), nullptr);
  EXPECT_TRUE(g.SetNumGrids(2));
  EXPECT_EQ(SetValuesOf(g, 1), std::vector<int>(8, 0));  // a dropped set does not come back
  EXPECT_FALSE(g.SetNumGrids(0));
  EXPECT_EQ(g.GetNumGrids(), 2u);

  EXPECT_EQ(Stderr([&] { EXPECT_FALSE(g.SetValues(2, first.data(), 8)); }),
            "Warning: Attempting to set grid data of non-existent grid\n");
  // The size is checked before the set.
  EXPECT_EQ(Stderr([&] { EXPECT_FALSE(g.SetValues(5, first.data(), 7)); }),
            "Warning: Attempting to set grid data with wrong size array\n");

  KxMultiGrid<int> wide;
  ASSERT_TRUE(wide.SetDimensions(256, 256, 1));
  EXPECT_FALSE(wide.SetNumGrids(65537));  // 2^32 + 65536 values
  EXPECT_EQ(wide.GetNumGrids(), 1u);
}

// The counts are taken back when the storage for them cannot be had, so the grid never
// describes more values than its array holds.
TEST(MultiGrid, RefusedStorageLeavesTheGridAsItWas) {
  KxFixedMultiGrid<float> g;
  ASSERT_TRUE(g.SetNumGrids(3));
  // Three sets of 2^31 points: the counts fit, the storage does not.
  EXPECT_THROW(g.SetDimensions(65536, 32768, 1), std::bad_alloc);
  EXPECT_EQ(g.GetSize(), 1u);
  EXPECT_EQ(g.GetXDim(), 1u);
  EXPECT_EQ(g.GetXMax(), 0.25f);
  EXPECT_EQ(g.GetGrid(2)->GetValues(), g.GetValues() + 2);
}

TEST(MultiGrid, ViewsFollowTheSettersOnlyInTheRebuildingClass) {
  KxMultiGrid<float> multi;
  KxFixedMultiGrid<float> fixed;
  for (KxFixedMultiGrid<float>* g : {static_cast<KxFixedMultiGrid<float>*>(&multi), &fixed}) {
    ASSERT_TRUE(g->SetNumGrids(2));
    g->SetTitle("whole");
    ASSERT_TRUE(g->SetSpacing(2.0f));
    ASSERT_TRUE(g->SetMid(1, 2, 3));
  }
  for (unsigned s = 0; s < 2; ++s) {
    EXPECT_EQ(multi.GetGrid(s)->GetSpacing(), 2.0f);
    EXPECT_EQ(multi.GetGrid(s)->GetZMid(), 3.0f);
    EXPECT_EQ(multi.GetGrid(s)->GetTitle(), "whole");
    EXPECT_EQ(fixed.GetGrid(s)->GetSpacing(), 0.5f);
    EXPECT_EQ(fixed.GetGrid(s)->GetZMid(), 0.0f);
    EXPECT_EQ(fixed.GetGrid(s)->GetTitle(), "");
  }
  // A change of the counts rebuilds the views of both.
  ASSERT_TRUE(fixed.SetDimensions(2, 1, 1));
  EXPECT_EQ(fixed.GetGrid(1)->GetSpacing(), 2.0f);
  EXPECT_EQ(fixed.GetGrid(1)->GetValues(), fixed.GetValues() + 2);
}

TEST(MultiGrid, CopyAndAssignment) {
  KxMultiGrid<int> src;
  ASSERT_TRUE(src.SetDimensions(4, 4, 4));
  ASSERT_TRUE(src.SetNumGrids(2));
  ASSERT_TRUE(src.SetMid(1, 1, 1));
  src.SetTitle("src");
  src.AddData<int>("origin", 3);
  const std::vector<int> a = Iota(64, 0), b = Iota(64, 1000);
  ASSERT_TRUE(src.SetValues(0, a.data(), 64));
  ASSERT_TRUE(src.SetValues(1, b.data(), 64));
  src.GetGrid(0)->SetTitle("set 0");
  src.GetGrid(1)->SetTitle("set 1");

  KxMultiGrid<int> copy(src);
  EXPECT_EQ(copy.GetNumGrids(), 2u);
  EXPECT_EQ(SetValuesOf(copy, 1), b);
  EXPECT_EQ(copy.GetGrid(1)->GetTitle(), "src");  // per-set titles are not copied
  EXPECT_EQ(copy.GetData<int>("origin"), 3);
  std::unique_ptr<KxMultiGrid<int>> created(src.CreateCopy());
  EXPECT_EQ(SetValuesOf(*created, 0), a);

  KxMultiGrid<int> target;
  target = src;
  EXPECT_EQ(target.GetSize(), 64u);
  EXPECT_EQ(target.GetNumGrids(), 2u);
  EXPECT_EQ(SetValuesOf(target, 0), a);
  EXPECT_EQ(SetValuesOf(target, 1), b);
  EXPECT_EQ(target.GetTitle(), "src");
  EXPECT_EQ(target.GetGrid(0)->GetTitle(), "set 0");  // the assignment does copy them
  EXPECT_EQ(target.GetGrid(1)->GetTitle(), "set 1");
  EXPECT_EQ(target.GetXMid(), 1.0f);
  EXPECT_FALSE(target.HasData("origin"));  // generic data stays the target's

  target.Clear();
  EXPECT_EQ(target.GetNumGrids(), 1u);
  EXPECT_EQ(target.GetSize(), 64u);
  EXPECT_EQ(SetValuesOf(target, 0), std::vector<int>(64, 0));
  EXPECT_EQ(target.GetTitle(), "");
}

TEST(MultiGridDeathTest, AssignmentThatCannotCopyASetIsAnError) {
  KxMultiGrid<float> src;
  ASSERT_TRUE(src.SetNumGrids(2));
  ASSERT_TRUE(src.GetGrid(1)->SetSpacing(3.0f));  // a view no longer matching its grid
  KxMultiGrid<float> target;
  EXPECT_EXIT(target = src, ::testing::ExitedWithCode(1),
              "KxMultiGrid<GridType>::operator=const KxMultiGrid<GridType> &rhs\\), can't copy contents");
}

// A view of one set must not be able to grow past its block: a larger count would let the
// next SetValues write into the following set or past the array.
TEST(MultiGrid, ViewRefusesToGrowPastItsSet) {
  KxMultiGrid<float> g;
  ASSERT_TRUE(g.SetDimensions(4, 4, 4));
  ASSERT_TRUE(g.SetNumGrids(2));
  KxFixedRefGrid<float>& view = *g.GetGrid(0);
  EXPECT_FALSE(view.SetDimensions(8, 8, 8));
  EXPECT_EQ(view.GetSize(), 64u);
  const std::vector<float> values(512, 1.0f);
  EXPECT_EQ(Stderr([&] { EXPECT_FALSE(view.SetValues(values.data(), 512)); }),
            "Warning: Attempting to set grid data with wrong size array\n");
  EXPECT_EQ(g.GetValues()[64], 0.0f);  // set 1 untouched

  // A copy of the view still points into the grid and is held to the same block.
  std::unique_ptr<KxFixedGrid<float>> copy(view.CreateCopy());
  EXPECT_FALSE(copy->SetXDim(5));
  EXPECT_TRUE(copy->SetXDim(2));
  KxGrid<float> owner(*copy);
  EXPECT_FALSE(KxCopyGridValues(*g.GetGrid(1), owner));  // geometries differ: nothing copied
}

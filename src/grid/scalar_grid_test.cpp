/*
 * Exercises KxScalarGrid as a user holds it: size checks on its values, construction from raw
 * values, both assignments, and clearing. The assignment test takes a view of a multi-grid's set
 * as a source too, since that view is also a float grid. The last test stores a scalar grid as
 * generic data inside another and checks the name tables for grid and file types.
 */
#include "grid/scalar_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/grid_file_types.h"
#include "grid/grid_test_util.h"
#include "grid/grid_type_names.h"
#include "grid/multi_grid.h"

using namespace KxSystem;
using KxGridTest::Stderr;

TEST(ScalarGrid, DefaultValuesAndDimensions) {
  KxScalarGrid g;
  EXPECT_EQ(g.GetSize(), 1u);
  EXPECT_EQ(g.GetValues()[0], 0.0f);
  EXPECT_EQ(g.GetGridType(), 0);
  const float two[2] = {1, 2};
  EXPECT_EQ(Stderr([&] { EXPECT_FALSE(g.SetValues(two, 2)); }),
            "Warning: Attempting to set grid data with wrong size array\n");
  EXPECT_EQ(Stderr([&] { EXPECT_FALSE(g.SetValues(nullptr, 1)); }),
            "Warning: Attempting to set grid data with zero pointer\n");
  // The count of 1 matches the default grid's single point, so the call succeeds although the
  // array has two elements.
  EXPECT_TRUE(g.SetValues(two, 1));
  // Going from 1 to 8 points makes new storage, so the 1 set just before is gone and all values
  // read 0.
  ASSERT_TRUE(g.SetDimensions(2, 2, 2));
  EXPECT_EQ(std::vector<float>(g.GetValues(), g.GetValues() + 8), std::vector<float>(8, 0.0f));
  EXPECT_TRUE(g.SetGridType(42));
  EXPECT_EQ(g.GetGridType(), 42);

  const float values[4] = {1, 2, 3, 4};
  KxScalarGrid full(2, 2, 1, 0, 0, 0, 1, "full", values);
  EXPECT_EQ(full.GetValues()[3], 4.0f);
  EXPECT_NE(full.GetValues(), values);
  KxScalarGrid empty(2, 2, 1, 0, 0, 0, 1, "", nullptr);
  EXPECT_EQ(empty.GetValues()[3], 0.0f);
}

TEST(ScalarGrid, AssignmentsAndClear) {
  const float values[4] = {1, 2, 3, 4};
  KxScalarGrid src(2, 2, 1, 5, 6, 7, 0.25f, "src", values);
  src.SetGridType(3);
  src.AddData<int>("k", 9);

  KxScalarGrid g;
  g.AddData<int>("mine", 1);
  g = src;
  EXPECT_EQ(g.GetGridType(), 3);
  EXPECT_EQ(g.GetTitle(), "src");
  EXPECT_EQ(g.GetSpacing(), 0.25f);
  EXPECT_EQ(g.GetZMid(), 7.0f);
  EXPECT_EQ(g.GetValues()[2], 3.0f);
  EXPECT_EQ(g.GetData<int>("k"), 9);
  // Generic data is replaced, not merged: "mine" goes when "k" arrives.
  EXPECT_FALSE(g.HasData("mine"));
  KxScalarGrid copy(g);
  EXPECT_EQ(copy.GetGridType(), 3);
  EXPECT_EQ(copy.GetValues()[3], 4.0f);

  // From a float grid, the grid type becomes 0, also when the source is the grid itself.
  g = static_cast<const KxFixedGrid<float>&>(g);
  EXPECT_EQ(g.GetGridType(), 0);
  EXPECT_EQ(g.GetValues()[3], 4.0f);

  KxMultiGrid<float> multi;
  ASSERT_TRUE(multi.SetDimensions(2, 2, 1));
  ASSERT_TRUE(multi.SetNumGrids(2));
  ASSERT_TRUE(multi.SetMid(-1, -2, -3));
  ASSERT_TRUE(multi.SetValues(1, values, 4));
  KxScalarGrid fromSet;
  fromSet.SetGridType(5);
  // The view of set 1 carries the mid point given to the whole multi-grid, so geometry and values
  // both come from this one source.
  fromSet = *multi.GetGrid(1);
  EXPECT_EQ(fromSet.GetGridType(), 0);
  EXPECT_EQ(fromSet.GetXMid(), -1.0f);
  EXPECT_EQ(std::vector<float>(fromSet.GetValues(), fromSet.GetValues() + 4), std::vector<float>(values, values + 4));
  KxScalarGrid built(*multi.GetGrid(1));
  EXPECT_EQ(built.GetValues()[1], 2.0f);

  // Clear assigns a default grid: the geometry goes back through the setters.
  g.Clear();
  EXPECT_EQ(g.GetSize(), 1u);
  EXPECT_EQ(g.GetValues()[0], 0.0f);
  EXPECT_EQ(g.GetSpacing(), 0.5f);
  EXPECT_EQ(g.GetXMid(), 0.0f);
  EXPECT_EQ(g.GetTitle(), "");
  EXPECT_FALSE(g.HasData("k"));
  // Spacing went from 0.25 to 0.5 and the x mid from 5 to 0, so both setters ran and raised their
  // flags.
  EXPECT_TRUE(g.HasSpacing() && g.HasXMid());
  KxScalarGrid fresh;
  fresh.Clear();  // nothing differed: nothing set
  EXPECT_FALSE(fresh.HasSpacing());
}

TEST(ScalarGrid, TravelsAsGenericDataAndNamesItsTypes) {
  const float values[2] = {1, 2};
  KxScalarGrid g(2, 1, 1, 0, 0, 0, 1, "held", values);
  KxScalarGrid holder;
  holder.AddData<KxScalarGrid>("map", g);
  // Changed after AddData to show that the holder has its own copy, which still reads 1.
  g.GetValues()[0] = 7;
  const KxScalarGrid& held = holder.GetData<KxScalarGrid>("map");
  EXPECT_EQ(held.GetTitle(), "held");
  EXPECT_EQ(held.GetValues()[0], 1.0f);
  KxScalarGrid copy(holder);
  // Copying the holder copies the held grid as well, so the two have separate value arrays.
  EXPECT_NE(copy.GetData<KxScalarGrid>("map").GetValues(), held.GetValues());

  const std::vector<std::string> names(KxGridTypeNames, KxGridTypeNames + KxGridTypeCount);
  EXPECT_EQ(names, (std::vector<std::string>{"Generic", "Electrostatic", "Tarn", "RegularMap", "DifferenceMap", "ET"}));

  std::vector<std::string> files;
  // Types -1, 0 and 6 give UNDEFINED; 1 to 5 have names.
  for (int type = -1; type <= 6; ++type) files.push_back(KxGetGridFileTypeName(type));
  EXPECT_EQ(files, (std::vector<std::string>{"UNDEFINED", "UNDEFINED", "GRASP Grid", "Corvane Grid", "CCP4 Map",
                                             "XPLOR Map", "Ascii Grid", "UNDEFINED"}));
}

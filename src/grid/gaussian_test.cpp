/*
 * Follows one Gaussian through its defaults, setting, copying and clearing, so each stage relies
 * on the values the previous one left. The copy is taken before the source's generic data changes,
 * which shows that the two are independent.
 */
#include "grid/gaussian.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "grid/gaussian_container_base.h"

using namespace KxSystem;

TEST(Gaussian, DefaultCopyClearAndNullCentre) {
  KxGaussian g;
  // Starts at nines so that the zeros checked below must have been written by GetCenter.
  float c[3] = {9, 9, 9};
  g.GetCenter(c);
  EXPECT_EQ(c[0], 0.0f);
  EXPECT_EQ(c[1], 0.0f);
  EXPECT_EQ(c[2], 0.0f);
  EXPECT_EQ(g.GetFirstParameter(), 0.0f);
  EXPECT_EQ(g.GetSecondParameter(), 0.0f);
  EXPECT_EQ(g.GetIntParameter(), 0);
  EXPECT_EQ(g.GetImpl(), nullptr);

  const float centre[3] = {1.5f, -2.0f, 3.25f};
  g.SetCenter(centre);
  g.SetCenter(nullptr);  // changes nothing
  // NaN never equals itself, so the copy is checked with isnan.
  g.SetFirstParameter(NAN);
  g.SetSecondParameter(0.75f);
  g.SetIntParameter(-7);
  g.AddData<int>("width", 4);

  std::unique_ptr<KxGaussianBase> copy(g.CreateCopy());
  g.SetData<int>("width", 5);
  EXPECT_EQ(copy->GetData<int>("width"), 4);  // its own copy of the data
  EXPECT_EQ(copy->GetCenterX(), 1.5f);
  EXPECT_EQ(copy->GetCenterY(), -2.0f);
  EXPECT_EQ(copy->GetCenterZ(), 3.25f);
  EXPECT_TRUE(std::isnan(copy->GetFirstParameter()));
  EXPECT_EQ(copy->GetSecondParameter(), 0.75f);
  EXPECT_EQ(copy->GetIntParameter(), -7);

  g.Clear();
  EXPECT_FALSE(g.HasData("width"));
  EXPECT_EQ(g.GetCenterZ(), 3.25f);
  EXPECT_EQ(g.GetSecondParameter(), 0.75f);
  EXPECT_EQ(g.GetIntParameter(), -7);
}

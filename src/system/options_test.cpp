/*
 * Tests the slot tables of KxOptions through a small subclass with boolean parameters. One test
 * covers access, refilling and slots out of range. The other shows that a copy has its own
 * parameters and nested set, and that later changes to it do not reach the source.
 */
#include "system/options.h"

#include <gtest/gtest.h>

#include <memory>

#include "system/bool_parameter.h"

using namespace KxSystem;

namespace {

// Two boolean slots and one nested set; the second slot may stay unfilled.
class TestOptions : public KxOptions {
 public:
  explicit TestOptions(bool fillSecond, bool nest = true) : KxOptions("Test Options", 2, 1) {
    SetParameter(0, std::make_unique<KxBoolParameter>("-first", false));
    if (fillSecond) SetParameter(1, std::make_unique<KxBoolParameter>("-second", true));
    // The nested set is built with nest false, which keeps the constructor from recursing without
    // end.
    if (nest) SetSubOptions(0, std::make_unique<TestOptions>(true, false));
  }
  TestOptions* CreateCopy() const override { return new TestOptions(*this); }
  bool Refill(size_t slot) { return SetParameter(slot, std::make_unique<KxBoolParameter>("-again", true)); }

 private:
  // Private, so tests copy through CreateCopy; the defaulted body runs the base copy constructor,
  // which does the deep copy.
  TestOptions(const TestOptions& other) = default;
};

// The slot must be filled and hold a KxBoolParameter, because the pointer is cast and used as it
// comes.
bool Current(const KxOptions& options, size_t slot) {
  bool v = false;
  static_cast<KxBoolParameter*>(options.GetParameter(slot))->GetTypedCurrent(0, v);
  return v;
}

TEST(Options, SlotsTitleAndValidate) {
  TestOptions options(true);
  EXPECT_EQ(options.GetTitle(), "Test Options");
  EXPECT_TRUE(options.Validate());
  ASSERT_EQ(options.NumParameters(), 2u);
  EXPECT_EQ(options.GetParameter(0)->GetName(), "-first");
  EXPECT_EQ(options.GetParameter(2), nullptr);
  ASSERT_EQ(options.NumSubOptions(), 1u);
  // Null here means an unfilled slot of the nested set; in the next check it means a slot out of
  // range.
  EXPECT_EQ(options.GetSubOptions(0)->GetSubOptions(0), nullptr);
  EXPECT_EQ(options.GetSubOptions(1), nullptr);
  EXPECT_TRUE(options.Refill(0));  // the replaced parameter is deleted (the leak check tells)
  EXPECT_EQ(options.GetParameter(0)->GetName(), "-again");
  EXPECT_FALSE(options.Refill(2));
}

TEST(Options, CopiesAreDeepAndKeepUnfilledSlots) {
  TestOptions options(false);
  // The default is false, so a true read from the copy shows that the set value was copied too.
  static_cast<KxBoolParameter*>(options.GetParameter(0))->SetTypedValue(true);
  std::unique_ptr<KxOptions> copy(options.CreateCopy());
  EXPECT_EQ(copy->GetTitle(), "Test Options");
  EXPECT_NE(copy->GetParameter(0), options.GetParameter(0));
  EXPECT_TRUE(Current(*copy, 0));
  EXPECT_EQ(copy->GetParameter(1), nullptr);
  ASSERT_NE(copy->GetSubOptions(0), nullptr);
  EXPECT_NE(copy->GetSubOptions(0), options.GetSubOptions(0));
  EXPECT_TRUE(Current(*copy->GetSubOptions(0), 1));
  static_cast<KxBoolParameter*>(copy->GetParameter(0))->SetTypedValue(false);
  EXPECT_TRUE(Current(options, 0));
}

}  // namespace

/*
 * Checks generic data written and read by tag name on a minimal KxBase subclass. A second write
 * under a tag replaces the first, and a write of another type is refused with a warning. The steps
 * depend on their order, since the refusals need both tags to be filled already.
 */
#include "system/named_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "system/base.h"

namespace {

using namespace KxSystem;

class Holder : public KxBase {
 public:
  KX_CLASS_IDENTITY(Holder, KxBase, "KxTest::Holder");
  KxBase* CreateCopy() const override { return new Holder(*this); }
};

TEST(NamedData, IntByNameAndDoubleVectors) {
  Holder h;
  EXPECT_TRUE(KxSetIntDataByName(h, "NamedDataTest::Count", 230));
  EXPECT_TRUE(KxSetIntDataByName(h, "NamedDataTest::Count", 12));
  EXPECT_EQ(h.GetData<int>("NamedDataTest::Count"), 12);
  // Pins the type id of an entry written as unsigned, so a changed id fails here.
  EXPECT_EQ(h.FindEntry(KxGetTag("NamedDataTest::Count"))->GetType(), 0x2B9FFF192BD4C83EULL);

  const std::vector<double> cell = {10, 11, 12, 1.5, 1.5, 1.5};
  EXPECT_TRUE(h.SetData<std::vector<double>>("NamedDataTest::Cell", cell));
  EXPECT_TRUE(h.SetData<std::vector<double>>("NamedDataTest::Cell", {1, 2}));
  EXPECT_EQ(h.GetData<std::vector<double>>("NamedDataTest::Cell"), (std::vector<double>{1, 2}));
  const KxBaseData* entry = h.FindEntry(KxGetTag("NamedDataTest::Cell"));
  EXPECT_EQ(entry->GetType(), 0x9D55CDD8B28F4037ULL);
  // The entry was written as a vector of double, so the downcast of its copy names the right
  // class.
  std::unique_ptr<KxBaseData> copy(entry->CreateCopy());
  EXPECT_EQ(static_cast<KxBaseDataT<std::vector<double>>*>(copy.get())->GetValue(), (std::vector<double>{1, 2}));

  // A name that holds another type refuses both writes.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(KxSetIntDataByName(h, "NamedDataTest::Cell", 1));
  EXPECT_FALSE(h.SetData<std::vector<double>>("NamedDataTest::Count", cell));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: data type mismatch found when using generic data\n"
            "Warning: data type mismatch found when using generic data\n");
  // The refused write left the old value in place.
  EXPECT_EQ(h.GetData<int>("NamedDataTest::Count"), 12);

  EXPECT_TRUE(KxEmptyDoubleVector().empty());
  // Compares addresses, because two equal but separate vectors would not do.
  EXPECT_EQ(&KxEmptyDoubleVector(), &KxEmptyDoubleVector());
}

}  // namespace

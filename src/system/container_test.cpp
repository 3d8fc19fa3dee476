/*
 * Checks that a KxHeader acts as a container when asked for its class id or copied, yet keeps its
 * own type when stored as generic data.
 */
#include "system/container.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace KxSystem {
namespace container_test {

TEST(Container, AHeaderIsAContainerExceptAsAValue) {
  KxHeader header;
  header.AddData<int>("n", 4);
  EXPECT_EQ(header.GetClassId(), KxContainer::KxClassId);
  EXPECT_TRUE(header.IsA(KxContainer::KxClassId));
  EXPECT_TRUE(header.IsA(KxBase::KxClassId));
  EXPECT_NE(KxTypeId<KxHeader>(), KxTypeId<KxContainer>());
  EXPECT_EQ(KxTypeId<KxContainer>(), KxContainer::KxClassId);

  const std::unique_ptr<KxBase> copy(header.CreateCopy());
  // The pointer's static type is KxBase, so typeid is applied to the object to get its dynamic
  // type.
  EXPECT_EQ(typeid(*copy), typeid(KxContainer)) << "a header copies as a container";
  EXPECT_EQ(copy->GetData<int>("n"), 4);

  // As a value: the holder copies the header as a header, data and all.
  KxContainer holder;
  holder.AddData<KxHeader>("h", header);
  // Emptying the source first shows that the holder's value has its own n = 4.
  header.Clear();
  const std::unique_ptr<KxBase> held(holder.CreateCopy());
  const KxHeader* value = held->GetDataPtr<KxHeader>("h");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->GetData<int>("n"), 4);
  // Capture starts just before the mismatched lookup, so the text compared is that lookup's
  // warning alone.
  testing::internal::CaptureStderr();
  EXPECT_EQ(held->GetDataPtr<KxContainer>("h"), nullptr) << "the two value types differ";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: data type mismatch found when using generic data\n");
}

}  // namespace container_test
}  // namespace KxSystem

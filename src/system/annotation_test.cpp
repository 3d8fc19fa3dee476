/*
 * Checks that a copied annotation keeps its class identity and holds generic data of its own, then
 * that two annotations attached to one object under the same tag both stay.
 */
#include "system/annotation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "system/container.h"

namespace KxSystem {
namespace annotation_test {

TEST(KxAnnotation, IsAKxBaseCopiedDeeply) {
  KxAnnotation note;
  note.AddData<std::string>("anText", "first");
  std::unique_ptr<KxBase> copy(note.CreateCopy());
  ASSERT_EQ(copy->GetClassId(), KxAnnotation::KxClassId);
  EXPECT_EQ(KxAnnotation::KxClassId, KxTypeId<KxAnnotation>()) << "the class id is the held value's type id";
  EXPECT_TRUE(copy->IsA(KxAnnotation::KxClassId));
  EXPECT_TRUE(copy->IsA(KxBase::KxClassId));
  // Changed only after the copy exists: if the two shared an entry, the copy would read "changed"
  // below.
  note.SetData<std::string>("anText", "changed");
  EXPECT_EQ(copy->GetData<std::string>("anText"), "first");

  KxContainer holder;
  holder.AddData<KxAnnotation>("anNote", note);
  // An annotation without data still makes an entry, so the walk counts two; SetData would have
  // overwritten the first and left one.
  holder.AddData<KxAnnotation>("anNote", KxAnnotation());
  std::unique_ptr<KxIterBase<KxBaseData>> it(holder.GetDataIter("anNote"));
  int count = 0;
  for (; it->IsValid(); it->Next()) ++count;
  EXPECT_EQ(count, 2) << "annotations attach as new entries, never replacing";
}

}  // namespace annotation_test
}  // namespace KxSystem

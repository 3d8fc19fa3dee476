#include "system/role_set.h"

#include <gtest/gtest.h>

namespace KxSystem {
namespace {

TEST(RoleSet, CopyAssignClear) {
  KxRoleSet none;
  KxRoleSet some;
  some.AddRole(3);
  some.AddRole(1);

  KxRoleSet copyOfNone(none);
  EXPECT_FALSE(copyOfNone.HasRoleSet());
  KxRoleSet copyOfSome(some);
  some.AddRole(7);  // the copy has its own set
  EXPECT_EQ(copyOfSome.NumRoles(), 2u);
  EXPECT_TRUE(copyOfSome.HasRole(3));
  EXPECT_FALSE(copyOfSome.HasRole(7));

  KxRoleSet target;
  target.AddRole(9);
  target = some;
  EXPECT_EQ(target.NumRoles(), 3u);
  EXPECT_FALSE(target.HasRole(9));
  target = target;
  EXPECT_EQ(target.NumRoles(), 3u);
  target = none;  // a source without roles leaves no set at all
  EXPECT_FALSE(target.HasRoleSet());

  none.Clear();
  EXPECT_FALSE(none.HasRoleSet());
  some.Clear();
  EXPECT_TRUE(some.HasRoleSet());
  EXPECT_EQ(some.NumRoles(), 0u);
}

}  // namespace
}  // namespace KxSystem

#include "system/allocation_shortfall.h"

#include <gtest/gtest.h>

namespace KxSystem {
namespace {

// Whether each operation fails for a shortfall: one noted inside a scope is that scope's to
// take, and an inner operation that takes it keeps the outer one from failing for it again.
TEST(AllocationShortfallTest, EachScopeFailsForTheShortfallsItsOwnOperationMet) {
  {
    KxAllocationShortfallScope outer;
    EXPECT_FALSE(outer.Take());
    KxNoteAllocationShortfall();
    EXPECT_TRUE(outer.Take());
    EXPECT_FALSE(outer.Take()) << "taken once";
  }
  {
    KxAllocationShortfallScope outer;
    {
      KxAllocationShortfallScope inner;
      KxNoteAllocationShortfall();
      EXPECT_TRUE(inner.Take());
    }
    EXPECT_FALSE(outer.Take()) << "the inner operation failed for it";
  }
  {
    KxAllocationShortfallScope outer;
    {
      KxAllocationShortfallScope inner;
      KxNoteAllocationShortfall();
    }
    EXPECT_TRUE(outer.Take()) << "an inner scope that did not take it passes it on";
  }
  {
    KxAllocationShortfallScope outer;
    KxNoteAllocationShortfall();
    {
      KxAllocationShortfallScope inner;
      EXPECT_FALSE(inner.Take()) << "noted before the inner operation began";
    }
    EXPECT_TRUE(outer.Take()) << "given back when the inner scope ends";
  }
}

}  // namespace
}  // namespace KxSystem

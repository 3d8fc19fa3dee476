/*
 * Checks the neighbour functor on small local atom and bond types, which is possible because the
 * template asks only for GetNbr from its bond.
 */
#include "system/nbr_atom_functor.h"

#include <gtest/gtest.h>

#include <memory>

namespace nbr_atom_functor_test {

using KxSystem::KxUnaryFunction;

struct FakeAtom {};
struct FakeBond {
  FakeAtom* bgn;
  FakeAtom* end;
  FakeAtom* GetNbr(const FakeAtom* a) const { return a == bgn ? end : a == end ? bgn : nullptr; }
};

TEST(Functors, NeighbourAcrossABond) {
  FakeAtom a, b, c;
  FakeBond ab{&a, &b}, bc{&b, &c};
  FakeBond* pab = &ab;
  FakeBond* pbc = &bc;
  FakeBond* none = nullptr;
  using Nbr = KxChem::KxGetNbrAtomT<FakeBond, FakeAtom>;
  static_assert(sizeof(Nbr) <= 16, "the neighbour functor fits a 16-byte cell");
  Nbr nbr(&a);
  EXPECT_EQ(nbr(pab), &b);
  // Bond bc does not touch a, so GetNbr fails both comparisons and gives null.
  EXPECT_EQ(nbr(pbc), nullptr);
  EXPECT_EQ(nbr(none), nullptr);
  std::unique_ptr<KxUnaryFunction<FakeBond*, FakeAtom*>> copy(nbr.CreateCopy());
  // The copy keeps a as its reference atom.
  EXPECT_EQ((*copy)(pab), &b);
  EXPECT_EQ(Nbr(&c)(pbc), &b);
}

}  // namespace nbr_atom_functor_test

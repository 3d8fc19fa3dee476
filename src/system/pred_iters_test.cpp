/*
 * Exercises the filtering iterators over a pointer vector and over another iterator, then the
 * dereferencing iterators that turn a bond list into neighbour atoms. Forward and Backward collect
 * the ids an iterator visits, so a whole run is compared as one list. The remaining checks cover
 * empty and fully rejected input, independent copies, and the cell size chosen for an iterator.
 */
#include "system/pred_iters.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "system/cell_alloc.h"
#include "system/deref_iters.h"
#include "system/index_iters.h"
#include "system/nbr_atom_functor.h"
#include "system/cast_functor.h"
#include "system/predicates.h"

namespace pred_iters_test {

using namespace KxSystem;

struct Item {
  int id;
};

class IsEven : public KxUnaryPredicate<Item> {
 public:
  bool operator()(const Item& i) const override { return i.id % 2 == 0; }
  // KxCopyPredicate casts the copy back to the iterator's predicate type, so this has to return a
  // real IsEven for KxPredVectorPtrIter<IsEven>.
  KxUnaryPredicate<Item>* CreateCopy() const override { return new IsEven(); }
};

// Starts where the iterator stands and leaves it past the end; Backward moves to the last item
// itself, so it can follow directly.
std::vector<int> Forward(KxIterBase<Item>& it) {
  std::vector<int> ids;
  for (; it.IsValid(); it.Next()) ids.push_back(it->id);
  return ids;
}
std::vector<int> Backward(KxIterBase<Item>& it) {
  std::vector<int> ids;
  for (it.ToLast(); it.IsValid(); it.Prev()) ids.push_back(it->id);
  return ids;
}

// The pointers refer to this object's own array, so a copied Items would still point into the
// original.
struct Items {
  Item items[7] = {{1}, {2}, {3}, {4}, {5}, {6}, {7}};
  std::vector<Item*> ptrs;
  Items() {
    for (Item& i : items) ptrs.push_back(&i);
  }
};

TEST(PredVectorPtrIter, VisitsAcceptedItemsBothWays) {
  Items s;
  KxPredVectorPtrIter<IsEven> it(&s.ptrs, IsEven());
  // The constructor has already scanned past the rejected id 1, so no ToFirst is needed.
  EXPECT_EQ(it.Target()->id, 2);
  EXPECT_EQ(Forward(it), (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(Backward(it), (std::vector<int>{6, 4, 2}));
  // Two accepted steps lead from 2 over 4 to 6, at indexes 1, 3 and 5.
  it.ToFirst().StepForward(2);
  EXPECT_EQ(it->id, 6);
  it.Advance(-1);
  EXPECT_EQ(it->id, 4);
  std::unique_ptr<KxIterBase<Item>> copy(it.CreateCopy());
  copy->Next();
  EXPECT_EQ(it->id, 4);
  EXPECT_EQ((*copy)->id, 6);
}

TEST(PredVectorPtrIter, EmptyAndAllRejectedVectors) {
  std::vector<Item*> none;
  KxPredVectorPtrIter<KxUnaryPredicate<Item>> empty(&none, KxIsTrue<Item>());
  EXPECT_FALSE(empty.IsValid());
  // With size 0 no index counts as present. Starting from 4294967295, Prev gives 4294967294, Next
  // returns to 4294967295, ToFirst sets 0 and ToLast 4294967295 again.
  for (int step = 0; step < 4; ++step) {
    if (step == 0) empty.Prev();
    if (step == 1) empty.Next();
    if (step == 2) empty.ToFirst();
    if (step == 3) empty.ToLast();
    EXPECT_FALSE(empty.IsValid()) << step;
  }

  Items s;
  KxPredVectorPtrIter<KxUnaryPredicate<Item>> rejected(&s.ptrs, KxIsFalse<Item>());
  // The constructor runs to index 7 and falls back to 6, where an element exists but is rejected.
  // Next then moves to 7, and ToLast counts down past 0 and wraps to 4294967295.
  EXPECT_FALSE(rejected.IsValid());
  EXPECT_FALSE(rejected.Next().IsValid());
  EXPECT_FALSE(rejected.ToLast().IsValid());
  EXPECT_FALSE(rejected.ToFirst().IsValid());
}

TEST(PredVectorPtrIter, NullElementEndsTheRun) {
  Item a{2}, b{4}, c{6};
  std::vector<Item*> v = {&a, nullptr, &b, &c};
  KxPredVectorPtrIter<KxUnaryPredicate<Item>> it(&v, KxIsTrue<Item>());
  EXPECT_EQ(it->id, 2);
  // Next stops on the null at index 1, so the accepted items behind it are not reached.
  EXPECT_FALSE(it.Next().IsValid());
  // From the far side the null stops the backward run the same way.
  EXPECT_EQ(Backward(it), (std::vector<int>{6, 4}));
}

TEST(PredIter, FiltersAnotherIteratorAndCountsAcceptedSteps) {
  Items s;
  // The iterator deletes the inner one it is given, and KxNot keeps a copy of the temporary
  // IsEven.
  KxPredIter<KxUnaryPredicate<Item>> it(new KxVectorPtrIter<Item>(&s.ptrs), KxNot<Item>(IsEven()));
  EXPECT_EQ(Forward(it), (std::vector<int>{1, 3, 5, 7}));
  EXPECT_EQ(Backward(it), (std::vector<int>{7, 5, 3, 1}));
  it.ToFirst().StepForward(2);
  // The inner iterator moves over 2, 3, 4 and 5, but only 3 and 5 count as steps.
  EXPECT_EQ(it->id, 5);
  it.Retreat(1);
  EXPECT_EQ(it->id, 3);
  it.StepForward(0);
  EXPECT_EQ(it->id, 3);
  // Only 5 and 7 are left to count, so the loop breaks when the inner iterator runs off the end.
  it.StepForward(10);
  EXPECT_FALSE(it.IsValid());

  std::unique_ptr<KxIterBase<Item>> copy(it.ToFirst().CreateCopy());
  copy->Next();
  EXPECT_EQ(it->id, 1);
  EXPECT_EQ((*copy)->id, 3);

  std::vector<Item*> none;
  KxPredIter<IsEven> empty(new KxVectorPtrIter<Item>(&none), IsEven());
  EXPECT_FALSE(empty.IsValid());
  EXPECT_FALSE(empty.ToLast().IsValid());
}

struct FakeAtom {
  int id;
};
struct FakeBond {
  FakeAtom* bgn;
  FakeAtom* end;
  FakeAtom* GetNbr(const FakeAtom* a) const { return a == bgn ? end : a == end ? bgn : nullptr; }
};
using Nbr = KxChem::KxGetNbrAtomT<FakeBond, FakeAtom>;

TEST(DerefIters, NeighboursThroughTheBondList) {
  FakeAtom centre{0}, n1{1}, n2{2}, n3{3};
  // b2 holds the centre as its end, so both branches of GetNbr are used.
  FakeBond b1{&centre, &n1}, b2{&n2, &centre}, b3{&centre, &n3};
  std::vector<FakeBond*> bonds = {&b1, &b2, &b3};

  KxDerefVectorPtrIter<Nbr> direct(Nbr(&centre), &bonds);
  std::vector<int> ids;
  for (; direct.IsValid(); direct.Next()) ids.push_back(direct->id);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(direct.ToLast().Target()->id, 3);

  // The mapped form over a filtered bond iterator, as used while bonds are pending deletion.
  class NotB2 : public KxUnaryPredicate<FakeBond> {
   public:
    explicit NotB2(const FakeBond* skip) : m_skip(skip) {}
    // Compares addresses, so exactly one bond is dropped whatever its atoms are.
    bool operator()(const FakeBond& b) const override { return &b != m_skip; }
    KxUnaryPredicate<FakeBond>* CreateCopy() const override { return new NotB2(m_skip); }

   private:
    const FakeBond* m_skip;
  };
  KxDerefPtrIter<Nbr> mapped(Nbr(&centre), new KxPredVectorPtrIter<KxUnaryPredicate<FakeBond>>(&bonds, NotB2(&b2)));
  ids.clear();
  for (; mapped.IsValid(); mapped.Next()) ids.push_back((*mapped).id);
  EXPECT_EQ(ids, (std::vector<int>{1, 3}));
  mapped.ToFirst();
  std::unique_ptr<KxIterBase<FakeAtom>> copy(mapped.CreateCopy());
  copy->Next();
  EXPECT_EQ(mapped->id, 1);
  EXPECT_EQ((*copy)->id, 3);
  // Stepping back from atom 3 passes over the filtered b2 and lands on atom 1.
  EXPECT_EQ(mapped.ToLast().Advance(-1).Target()->id, 1);
}

TEST(DerefIters, CellsChosenBySize) {
  // Checked at compile time: an iterator that outgrows its expected cell stops the build here.
  static_assert(sizeof(KxDerefPtrIter<Nbr>) <= 32);
  static_assert(sizeof(KxDerefVectorPtrIter<Nbr>) <= 40);
  static_assert(KxIterCellFor(sizeof(KxDerefPtrIter<Nbr>)) == 32);
  static_assert(KxIterCellFor(sizeof(KxDerefVectorPtrIter<Nbr>)) == 40);
  struct A {};
  struct B : A {};
  static_assert(KxIterCellFor(sizeof(KxDerefPtrIter<KxChem::Cast<A*, B*>>)) == 24);
  std::vector<FakeBond*> bonds;
  for (int i = 0; i < 100; ++i) {
    // The bond list is empty, so both iterators are invalid from the start, and they are destroyed
    // through the base class.
    std::unique_ptr<KxIterBase<FakeAtom>> a(new KxDerefPtrIter<Nbr>(Nbr(nullptr), new KxVectorPtrIter<FakeBond>(&bonds)));
    std::unique_ptr<KxIterBase<FakeAtom>> b(new KxDerefVectorPtrIter<Nbr>(Nbr(nullptr), &bonds));
    EXPECT_FALSE(a->IsValid() || b->IsValid());
  }
}

}  // namespace pred_iters_test

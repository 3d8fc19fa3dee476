/*
 * Exercises iterators that are joined, wrapped for const access, owned by a handle, copied or left
 * empty. Most cases take a local Lists, put raw iterators over its vectors into a concatenation or
 * a KxIter, walk them, and compare ids or item addresses. Joined parts get no owner of their own:
 * only the iterator that Concat returns is held or deleted. The containers are borrowed by
 * address, so they have to outlive the iterators.
 */
#include "system/iter_handle.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "system/empty_iter.h"
#include "system/index_iters.h"
#include "system/stl_iter.h"

namespace iter_compose_test {

using namespace KxSystem;

struct Item {
  int id;
};

// Drains the iterator it is given, which then stands past the last item; a caller that still needs
// the position takes a copy first.
std::vector<int> Rest(KxIterBase<Item>& it) {
  std::vector<int> ids;
  for (; it.IsValid(); it.Next()) ids.push_back(it->id);
  return ids;
}

// The vectors point at members of the same object, so a copied Lists would still refer to the
// items of the original.
struct Lists {
  Item a{1}, b{2}, c{3}, d{4};
  std::vector<Item*> first = {&a, &b};
  std::vector<Item*> second = {&c, &d};
  std::vector<Item*> none;
};

TEST(ConcatIter, ExhaustedFirstPartStepsOnceIntoTheNext) {
  Lists l;
  // Index 2 is the size of second, so this part is already past its end when it is joined.
  auto* exhausted = new KxVectorPtrIter<Item>(&l.second, 2);
  std::unique_ptr<KxIterBase<Item>> cat(exhausted->Concat(new KxVectorPtrIter<Item>(&l.first)));
  ASSERT_TRUE(cat->IsValid());
  EXPECT_EQ(cat->Target(), &l.a);
  EXPECT_EQ(cat->Next().Target(), &l.b);
  EXPECT_FALSE(cat->Next().IsValid());
  EXPECT_EQ(cat->Prev().Target(), &l.b);
}

TEST(ConcatIter, RunsPartsInOrderAndCopiesIndependently) {
  Lists l;
  auto* first = new KxVectorPtrIter<Item>(&l.first);
  first->Next();  // a concatenation starts where its first part stands
  std::unique_ptr<KxIterBase<Item>> cat(
      first->Concat(new KxVectorPtrIter<Item>(&l.none))->Concat(new KxVectorPtrIter<Item>(&l.second)));
  // Copied before Rest drains cat, so the copy still stands on id 2 afterwards.
  std::unique_ptr<KxIterBase<Item>> copy(cat->CreateCopy());
  EXPECT_EQ(Rest(*cat), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(copy->Target()->id, 2);

  std::vector<int> back;
  // The backward walk also reaches id 1, which the forward walk left out: the first part's start
  // is a position, not a lower bound.
  for (cat->ToLast(); cat->IsValid(); cat->Prev()) back.push_back(cat->Target()->id);
  EXPECT_EQ(back, (std::vector<int>{4, 3, 2, 1}));
  cat->ToFirst().StepForward(2);
  EXPECT_EQ(cat->Target()->id, 3);
  cat->Advance(-1);
  EXPECT_EQ(cat->Target()->id, 2);
}

TEST(ConcatIter, GrowsInPlaceAndSurvivesEmptyParts) {
  Lists l;
  auto* cat = new KxConcatIter<Item>();
  EXPECT_FALSE(cat->IsValid());
  EXPECT_FALSE(cat->Next().Prev().ToLast().ToFirst().IsValid());
  // Concat on a concatenation adds to that same object, so cat stays the one pointer to delete at
  // the end.
  KxIterBase<Item>* same = cat->Concat(new KxVectorPtrIter<Item>(&l.none));
  EXPECT_EQ(same, cat);
  EXPECT_FALSE(cat->IsValid());
  cat->Concat(new KxEmptyIter<Item>());
  EXPECT_FALSE(cat->ToFirst().IsValid());
  EXPECT_FALSE(cat->ToLast().IsValid());
  cat->Concat(new KxVectorPtrIter<Item>(&l.first));
  // No ToFirst is needed after the append: a position that ran past the empty parts picks up the
  // new part's first item.
  EXPECT_EQ(Rest(*cat), (std::vector<int>{1, 2}));
  delete cat;
}

TEST(ConstIter, ConstHandleOverAnIterator) {
  Lists l;
  KxIter<const Item> it = new KxVectorPtrIter<Item>(&l.first);
  std::vector<int> ids;
  for (; it; ++it) ids.push_back((*it)->id);
  EXPECT_EQ(ids, (std::vector<int>{1, 2}));
  EXPECT_EQ(it.Get()->ToLast().Target(), &l.b);
  std::unique_ptr<KxIterBase<const Item>> copy(it.Get()->CreateCopy());
  copy->Prev();
  EXPECT_EQ(it->id, 2);
  EXPECT_EQ(copy->Target()->id, 1);
  // Release empties the handle, so its destructor deletes nothing and cat is the sole owner. The
  // joined walk starts on b and goes on with the copy's a, ids 2 and then 1.
  std::unique_ptr<KxIterBase<const Item>> cat(it.Release()->Concat(copy.release()));
  EXPECT_EQ(cat->Next().Target()->id, 1);
}

TEST(IterHandle, OwnsMovesAndReplaces) {
  Lists l;
  KxIter<Item> empty;
  EXPECT_FALSE(empty);
  KxIter<Item> it = new KxVectorPtrIter<Item>(&l.first);
  EXPECT_TRUE(it);
  EXPECT_EQ(*it, &l.a);
  it++;
  EXPECT_EQ(it->id, 2);
  KxIter<Item> moved = std::move(it);
  EXPECT_FALSE(it);
  EXPECT_EQ(*moved, &l.b);
  moved = new KxVectorPtrIter<Item>(&l.second);  // the old iterator is deleted
  EXPECT_EQ(*moved, &l.c);
  // Self-move must keep the iterator; the assignment compares the handles before it takes the
  // pointer away.
  moved = std::move(moved);
  EXPECT_EQ(*moved, &l.c);
  ++moved;
  ++moved;
  EXPECT_FALSE(moved);
}

TEST(EmptyIter, IsNeverValidAndMovesNowhere) {
  KxIter<Item> it = new KxEmptyIter<Item>();
  EXPECT_FALSE(it);
  it.Get()->Next().Prev().Advance(3).Retreat(-2).StepForward(4).StepBackward(1).ToLast().ToFirst();
  EXPECT_FALSE(it.Get()->IsValid());
  std::unique_ptr<KxIterBase<Item>> copy(it.Get()->CreateCopy());
  EXPECT_FALSE(copy->IsValid());
  static_assert(sizeof(KxEmptyIter<Item>) <= 8);
}

TEST(EmptyIterDeathTest, DereferencingIsFatal) {
  // The block runs in a child process, and both the exit code and the text on stderr have to
  // match.
  EXPECT_EXIT(
      {
        KxEmptyIter<Item> it;
        (void)*it;
      },
      testing::ExitedWithCode(1), "Fatal: Dereferencing empty iterator");
  EXPECT_EXIT(
      {
        KxEmptyIter<Item> it;
        (void)it.Target();
      },
      testing::ExitedWithCode(1), "Fatal: Dereferencing empty iterator");
}

TEST(STLIter, WalksAStandardContainer) {
  const std::vector<std::string> words = {"alpha", "beta", "gamma"};
  KxSTLIter<ConstIterGuts<std::vector<std::string>>> it(&words);
  std::vector<std::string> seen;
  for (; it.IsValid(); it.Next()) seen.push_back(*it);
  EXPECT_EQ(seen, words);
  // Stepping past the end and back again lands on the last item.
  it.Next();
  // Two steps back are needed because the extra Next counts: position 3 became 4, and goes back
  // through 3 to 2.
  it.Prev().Prev();
  EXPECT_EQ(*it, "gamma");
  EXPECT_EQ(*it.ToLast().Prev(), "beta");
  EXPECT_EQ(*it.ToFirst(), "alpha");
  EXPECT_FALSE(it.Prev().IsValid());
  EXPECT_EQ(*it.Next(), "alpha");
  // Negative counts move backwards instead of being taken as huge step counts.
  it.ToLast().Advance(-2);
  EXPECT_EQ(*it, "alpha");
  // Retreating by -1 goes forward from alpha to beta, whose four letters the next check counts.
  it.Retreat(-1);
  EXPECT_EQ(it->size(), 4u);
  std::unique_ptr<KxIterBase<const std::string>> copy(it.CreateCopy());
  copy->Next();
  EXPECT_EQ(*it, "beta");
  EXPECT_EQ(**copy, "gamma");
}

TEST(STLIter, OptionValuesAndContainersThatChange) {
  std::deque<bool> flags = {true, false};
  KxSTLIter<ConstIterGuts<std::deque<bool>>> it(&flags);
  EXPECT_TRUE(*it);
  EXPECT_FALSE(*it.Next());
  // Items added after the iterator was made are not visited.
  flags.push_back(true);
  EXPECT_FALSE(it.Next().IsValid());
  // The last item is still the false at index 1, not the true appended later.
  EXPECT_FALSE(*it.ToLast());
  flags.clear();
  // Shrinking is noticed, unlike growth: once the deque is cleared, even the first position is
  // invalid.
  EXPECT_FALSE(it.ToFirst().IsValid());
  EXPECT_FALSE(it.ToLast().IsValid());

  const std::vector<std::pair<std::string, std::string>> none;
  KxSTLIter<ConstIterGuts<std::vector<std::pair<std::string, std::string>>>> empty(&none);
  EXPECT_FALSE(empty.IsValid());
  EXPECT_FALSE(empty.ToLast().IsValid());
}

}  // namespace iter_compose_test

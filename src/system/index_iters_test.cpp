/*
 * Runs index iterators over borrowed storage and their caching counterparts through one shared
 * table of factories, checking walking, stepping and wrap-around. Further tests cover empty
 * containers, live reads against snapshots, ownership of containers and items, and the fixed-size
 * cells the iterators are allocated from. The iterators refer to items in a Fixture or in locals,
 * which therefore have to outlive them.
 */
#include "system/index_iters.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "system/cache_iters.h"
#include "system/iter_handle.h"

namespace index_iters_test {

using namespace KxSystem;

struct Item {
  int id;
};

// Eight items and every index kind built over them, so one table of checks covers them all.
struct Fixture {
  // Ids equal positions. ptrs, deque and array point into this very object, so a copied Fixture
  // would still refer to the original's items; values holds copies.
  Item items[8] = {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}};
  std::vector<Item*> ptrs;
  std::deque<Item*> deque;
  std::vector<Item> values;
  Item* array[8];
  Fixture() {
    for (Item& i : items) {
      ptrs.push_back(&i);
      deque.push_back(&i);
      values.push_back(i);
    }
    for (int i = 0; i < 8; ++i) array[i] = &items[i];
  }
};

using Factory = std::function<KxOffsetIterBase<Item>*(Fixture&)>;
struct Kind {
  const char* name;
  Factory make;
};

// Each factory returns a new iterator that the caller deletes; a kind listed here must start at
// item 0 and walk all eight.
const Kind kKinds[] = {
    {"KxVectorPtrIter", [](Fixture& f) { return new KxVectorPtrIter<Item>(&f.ptrs); }},
    {"KxPtrArrayIter", [](Fixture& f) { return new KxPtrArrayIter<Item>(f.array, 8); }},
    {"KxDequePtrIter", [](Fixture& f) { return new KxDequePtrIter<Item>(&f.deque); }},
    {"KxVectorIter", [](Fixture& f) { return new KxVectorIter<Item>(&f.values); }},
    {"KxDequePtrCacheIter", [](Fixture& f) { return new KxDequePtrCacheIter<Item>(f.deque); }},
    {"KxVectorPtrCacheIter", [](Fixture& f) { return new KxVectorPtrCacheIter<Item>(f.ptrs); }},
    {"KxVectorCacheIter", [](Fixture& f) { return new KxVectorCacheIter<Item>(f.values); }},
};

// Leaves the iterator one past the last item, so callers reposition it before reading again.
std::vector<int> Forward(KxIterBase<Item>& it) {
  std::vector<int> ids;
  for (it.ToFirst(); it.IsValid(); it.Next()) ids.push_back(it->id);
  return ids;
}

TEST(IndexIters, EveryKindWalksMovesAndWraps) {
  const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7};
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Fixture f;
    std::unique_ptr<KxOffsetIterBase<Item>> it(kind.make(f));
    EXPECT_EQ(Forward(*it), all);

    it->ToLast();
    EXPECT_EQ(it->GetIndex(), 7u);
    EXPECT_EQ((**it).id, 7);
    EXPECT_EQ(it->Target()->id, 7);

    // Index 0 minus 1 wraps to 4294967295, and the Next below wraps it back to 0.
    it->ToFirst().Prev();
    EXPECT_FALSE(it->IsValid());
    EXPECT_EQ(it->GetIndex(), 4294967295u);
    it->Next();
    EXPECT_EQ(it->Target()->id, 0);

    // Negative counts reverse the direction: 0 + 5 - 2 gives 3, and retreating by -4 gives 7.
    it->ToFirst().StepForward(5);
    it->Advance(-2);
    EXPECT_EQ(it->GetIndex(), 3u);
    it->Retreat(-4);
    EXPECT_EQ(it->GetIndex(), 7u);
    it->Retreat(2).StepBackward(1);
    EXPECT_EQ(it->GetIndex(), 4u);
    it->Advance(4);
    EXPECT_FALSE(it->IsValid());

    // A copy moves on its own.
    it->ToFirst().Next();
    std::unique_ptr<KxIterBase<Item>> copy(it->CreateCopy());
    copy->Next().Next();
    EXPECT_EQ(it->Target()->id, 1);
    EXPECT_EQ(copy->Target()->id, 3);
  }
}

TEST(IndexIters, EmptyContainersAreNeverValid) {
  std::vector<Item*> noPtrs;
  std::deque<Item*> noDeque;
  std::vector<Item> noValues;
  std::unique_ptr<KxOffsetIterBase<Item>> iters[] = {
      std::make_unique<KxVectorPtrIter<Item>>(&noPtrs), std::make_unique<KxPtrArrayIter<Item>>(nullptr, 0),
      std::make_unique<KxDequePtrIter<Item>>(&noDeque),  std::make_unique<KxVectorIter<Item>>(&noValues),
      std::make_unique<KxDequePtrCacheIter<Item>>(noDeque), std::make_unique<KxVectorPtrCacheIter<Item>>(noPtrs),
      std::make_unique<KxVectorCacheIter<Item>>(noValues), std::make_unique<KxVectorPtrIter<Item>>(nullptr),
  };
  for (auto& it : iters) {
    EXPECT_FALSE(it->IsValid());
    it->ToLast();
    // ToLast takes the size minus one in 32 bits, so an empty container gives 0 - 1, which wraps
    // to this value; a null vector gives the same.
    EXPECT_EQ(it->GetIndex(), 4294967295u);
    EXPECT_FALSE(it->IsValid());
    EXPECT_FALSE(it->ToFirst().IsValid());
  }
}

TEST(IndexIters, BorrowedStorageIsReadLiveSnapshotsAreNot) {
  Fixture f;
  KxVectorPtrIter<Item> live(&f.ptrs);
  KxVectorPtrCacheIter<Item> snapshot(f.ptrs);
  KxVectorCacheIter<Item> values(f.values);
  live.ToLast();
  snapshot.ToLast();
  values.ToLast();
  Item extra{8};
  // The live iterator holds the vector's address and an index, so it survives a reallocation here
  // and finds index 8 inside the new size of 9; the snapshot still ends after 8 items.
  f.ptrs.push_back(&extra);
  f.values.clear();
  EXPECT_EQ(live.Next().Target()->id, 8);
  EXPECT_FALSE(snapshot.Next().IsValid());
  EXPECT_EQ(values.Target()->id, 7);

  // A null element of a plain vector iterator is an item like any other.
  std::vector<Item*> withNull = {&f.items[0], nullptr, &f.items[2]};
  KxVectorPtrIter<Item> it(&withNull);
  EXPECT_TRUE(it.Next().IsValid());
  EXPECT_EQ(it.Target(), nullptr);
}

TEST(IndexIters, BorrowedCacheStorageAndOwnedCopies) {
  // On the heap because the last iterator, built with true, deletes it; the borrowing one must
  // leave it alive for that.
  auto* deque = new std::deque<Item*>();
  Item a{1};
  deque->push_back(&a);
  {
    KxDequePtrCacheIter<Item> borrowed(deque, false);
    std::unique_ptr<KxIterBase<Item>> copy(borrowed.CreateCopy());
    deque->clear();
    EXPECT_FALSE(borrowed.IsValid());
    EXPECT_EQ(copy->Target(), &a);
  }
  // The owning iterator deletes the deque (the leak checker would see it otherwise).
  KxDequePtrCacheIter<Item> owning(deque, true);
  EXPECT_FALSE(owning.IsValid());
}

// An owned item that counts its live instances.
struct Owned {
  static int live;
  int id;
  explicit Owned(int i) : id(i) { ++live; }
  Owned(const Owned& o) : id(o.id) { ++live; }
  ~Owned() { --live; }
  Owned* CreateCopy() const { return new Owned(*this); }
};
int Owned::live = 0;

TEST(IndexIters, OwnedPointerIteratorCopiesItemsAndRestarts) {
  {
    KxVectorOwnedPtrIter<Owned> it({new Owned(10), new Owned(11), nullptr, new Owned(13)});
    it.StepForward(3);
    std::unique_ptr<KxIterBase<Owned>> copy(it.CreateCopy());
    // Three originals and three copies; the null element stays null and adds nothing.
    EXPECT_EQ(Owned::live, 6);
    // The copy starts at the first item although the source stood at index 3.
    EXPECT_EQ(copy->Target()->id, 10);
    Owned* original = it.ToFirst().Target();
    EXPECT_NE(copy->Target(), original);
    copy->Next().Next();
    EXPECT_EQ(copy->Target(), nullptr);
    EXPECT_EQ(it.Target(), original);
  }
  EXPECT_EQ(Owned::live, 0);
}

TEST(IndexIters, KindsFitTheirCells) {
  // With 8-byte pointers: vtable pointer 8, index 4 plus 4 of padding, container pointer 8, which
  // makes 24; KxPtrArrayIter adds a count and padding for 32.
  static_assert(sizeof(KxVectorPtrIter<Item>) <= 24);
  static_assert(sizeof(KxDequePtrIter<Item>) <= 24);
  static_assert(sizeof(KxPtrArrayIter<Item>) <= 32);
  static_assert(sizeof(KxDequePtrCacheIter<Item>) <= 32);
  static_assert(sizeof(KxVectorPtrCacheIter<Item>) <= 40);
  // Allocating through the handle exercises the class-level cell routing both ways.
  Fixture f;
  for (int round = 0; round < 200; ++round) {
    KxIter<Item> a = new KxVectorPtrIter<Item>(&f.ptrs);
    KxIter<Item> b = new KxPtrArrayIter<Item>(f.array, 8);
    KxIter<Item> c = new KxVectorPtrCacheIter<Item>(f.ptrs);
    EXPECT_EQ((*a)->id + (*b)->id + (*c)->id, 0);
  }
  // The object takes the cell its cache hands out next (the last one freed).
  void* cell = KxCacheAlloc<24>();
  // No other 24-byte cell may be taken or freed between here and the new, or the addresses could
  // differ.
  KxCacheFree<24>(cell);
  auto* it = new KxVectorPtrIter<Item>(&f.ptrs);
  EXPECT_EQ(static_cast<void*>(it), cell);
  delete it;
}

TEST(IndexIters, IteratorsMayDieOnAnotherThread) {
  Fixture f;
  std::vector<KxIterBase<Item>*> made;
  std::thread maker([&] {
    for (int i = 0; i < 100; ++i) {
      made.push_back(new KxVectorPtrIter<Item>(&f.ptrs));
      made.push_back(new KxPtrArrayIter<Item>(f.array, 8));
      made.push_back(new KxVectorPtrCacheIter<Item>(f.ptrs));
    }
  });
  // The join makes the vector's contents visible here without a lock; the iterators are then
  // deleted by a thread other than the one, now ended, that created them.
  maker.join();
  for (KxIterBase<Item>* it : made) {
    EXPECT_EQ(it->Target()->id, 0);
    delete it;
  }
}

}  // namespace index_iters_test

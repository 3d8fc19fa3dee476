#include "system/entry_list_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "system/base.h"
#include "system/iter_handle.h"

namespace entry_list_pool_test {

using namespace KxSystem;

class PooledThing : public KxBase {
 public:
  KX_CLASS_IDENTITY(PooledThing, KxBase, "KxTest::PooledThing");
  KxBase* CreateCopy() const override { return new PooledThing(*this); }
};

constexpr unsigned kOld = 61, kLabel = 62, kNew = 63;

std::vector<unsigned> Tags(const KxBase& obj) {
  std::vector<unsigned> tags;
  for (KxIter<KxBaseData> it = obj.GetDataIter(); it; ++it) tags.push_back((*it)->GetTag());
  return tags;
}

// Things drawing their lists from one pool, half of them holding an entry already.
struct Pooled {
  KxEntryListPool pool;
  std::vector<std::unique_ptr<PooledThing>> things;
  std::atomic<int> writes{0};

  explicit Pooled(int n) {
    for (int i = 0; i < n; ++i) {
      things.push_back(std::make_unique<PooledThing>());
      things.back()->DrawEntryListFrom(&pool);
      if (i % 2 == 0) things.back()->AddData<int>(kOld, i);
    }
  }
  ~Pooled() { things.clear(); }  // before the pool
  void DeferLabels() {
    pool.Defer([this] {
      ++writes;
      for (size_t i = 0; i < things.size(); ++i) things[i]->AddData<int>(kLabel, static_cast<int>(i));
    });
  }
};

// Lists of two pools made in turns through several blocks of each: every list names its own
// pool and keeps its entries, lists given back are the ones drawn next, copies live on the heap,
// and a pool serves again after a reset (the sanitizers see a list given to the wrong place).
TEST(EntryListPool, ListsFindTheirPoolFromTheirAddress) {
  KxEntryListPool pools[2];
  const auto poolOf = [&pools](size_t i) { return &pools[i % 3 ? 0 : 1]; };
  std::vector<std::unique_ptr<PooledThing>> things(20000);
  const auto make = [&](size_t i, unsigned tag) {
    things[i] = std::make_unique<PooledThing>();
    things[i]->DrawEntryListFrom(poolOf(i));
    things[i]->AddData<int>(tag, static_cast<int>(i));
  };
  for (size_t i = 0; i < things.size(); ++i) make(i, kOld);
  std::set<const KxBaseImpl*> freed[2];
  for (size_t i = 0; i < things.size(); i += 2) {
    freed[poolOf(i) - pools].insert(things[i]->GetImpl());
    things[i].reset();
  }
  std::set<const KxBaseImpl*> drawn[2];
  for (size_t i = 0; i < things.size(); i += 2) {
    make(i, kNew);
    drawn[poolOf(i) - pools].insert(things[i]->GetImpl());
  }
  EXPECT_EQ(drawn[0], freed[0]);
  EXPECT_EQ(drawn[1], freed[1]);
  for (size_t i = 0; i < things.size(); ++i) {
    ASSERT_EQ(things[i]->GetImpl()->GetPool(), poolOf(i)) << i;
    ASSERT_EQ(things[i]->GetData<int>(i % 2 ? kOld : kNew), static_cast<int>(i)) << i;
  }
  const PooledThing copy(*things[1]);
  EXPECT_EQ(copy.GetImpl()->GetPool(), nullptr);
  EXPECT_EQ(copy.GetData<int>(kOld), 1);
  things.clear();
  pools[0].Reset();
  PooledThing again;
  again.DrawEntryListFrom(&pools[0]);
  again.AddData<int>(kOld, 7);
  EXPECT_EQ(again.GetImpl()->GetPool(), &pools[0]);
}

// Whichever access comes first, and whatever it asks, it finds every object as if the write
// had run when it was put off; the write runs once.
TEST(DeferredEntryWrite, RunsOnceBeforeTheFirstAccessOfAnyObjectOfThePool) {
  const std::vector<std::function<void(PooledThing&)>> firstAccesses = {
      [](PooledThing& t) { EXPECT_EQ(t.GetData<int>(kLabel), 1); },
      [](PooledThing& t) { EXPECT_TRUE(t.HasData(kLabel)); },
      [](PooledThing& t) { EXPECT_NE(t.GetImpl(), nullptr); },
      [](PooledThing& t) { t.AddData<int>(kNew, 7); },
      [](PooledThing& t) { EXPECT_TRUE(t.DeleteData(kLabel)); },
      [](PooledThing& t) { EXPECT_EQ(PooledThing(t).GetData<int>(kLabel), 1); },
      [](PooledThing& t) { t.Clear(); },
  };
  for (size_t a = 0; a < firstAccesses.size(); ++a) {
    SCOPED_TRACE(a);
    Pooled p(4);
    PooledThing elsewhere;
    elsewhere.AddData<int>(kOld, 0);
    p.DeferLabels();
    EXPECT_EQ(elsewhere.GetData<int>(kOld), 0);  // another object's access writes nothing
    EXPECT_EQ(p.writes, 0);
    firstAccesses[a](*p.things[1]);  // one that had no list yet
    EXPECT_EQ(p.writes, 1);
    EXPECT_EQ(Tags(*p.things[0]), (std::vector<unsigned>{kOld, kLabel}));
    EXPECT_EQ(p.things[3]->GetData<int>(kLabel), 3);
    EXPECT_EQ(p.writes, 1);
  }
  Pooled p(2);
  p.DeferLabels();
  p.things[0]->AddData<int>(kNew, 1);
  EXPECT_EQ(Tags(*p.things[0]), (std::vector<unsigned>{kOld, kLabel, kNew}));
}

TEST(DeferredEntryWrite, DroppedOrReplacedWrites) {
  {
    Pooled p(2);
    p.DeferLabels();
    p.pool.Drop();
    EXPECT_FALSE(p.things[1]->HasData(kLabel));
    EXPECT_EQ(p.writes, 0);
    EXPECT_FALSE(KxAnyDeferredEntryWrites());
  }
  {
    Pooled p(2);
    p.DeferLabels();
    p.DeferLabels();  // the first runs now, the second when observed
    EXPECT_EQ(p.writes, 1);
    EXPECT_EQ(Tags(*p.things[0]), (std::vector<unsigned>{kOld, kLabel, kLabel}));
    EXPECT_EQ(p.writes, 2);
  }
  int ran = 0;
  {
    auto pool = std::make_unique<KxEntryListPool>();
    pool->Defer([&ran] { ++ran; });
  }
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(KxAnyDeferredEntryWrites());
}

// Readers on several threads reach the objects at once: one runs the write, the others wait
// for it, and every one finds the entries.
TEST(DeferredEntryWrite, ConcurrentReadersWaitForOneWrite) {
  Pooled p(20000);
  p.DeferLabels();
  std::vector<std::thread> readers;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t)
    readers.emplace_back([&, t] {
      for (size_t i = t; i < p.things.size(); i += 4)
        if (p.things[i]->GetData<int>(kLabel) != static_cast<int>(i)) ++wrong;
    });
  for (std::thread& r : readers) r.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(p.writes, 1);
}

}  // namespace entry_list_pool_test

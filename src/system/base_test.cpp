#include "system/base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/half_float.h"
#include "system/iter_handle.h"
#include "system/entry_list_pool.h"
#include "system/tag_registry.h"

namespace {

using namespace KxSystem;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

const char kMismatch[] = "Warning: data type mismatch found when using generic data\n";

class Thing : public KxBase {
 public:
  KX_CLASS_IDENTITY(Thing, KxBase, "KxTest::Thing");
  KxBase* CreateCopy() const override { return new Thing(*this); }
};

class SubThing : public Thing {
 public:
  KX_CLASS_IDENTITY(SubThing, Thing, "KxTest::SubThing");
  KxBase* CreateCopy() const override { return new SubThing(*this); }
};

struct VirtualOnly {
  virtual ~VirtualOnly() = default;
};

// The first entry of the tag as a walk of the list finds it.
const KxBaseData* ScannedEntry(const KxBase& obj, unsigned tag) {
  if (const KxBaseImpl* list = obj.GetImpl())
    for (const KxBaseData* entry : list->GetEntries())
      if (entry->GetTag() == tag) return entry;
  return nullptr;
}

std::vector<std::string> Texts(const KxBase& obj, unsigned tag) {
  std::vector<std::string> out;
  for (KxIter<KxBaseData> it = obj.GetDataIter(tag); it; ++it)
    out.push_back(static_cast<KxBaseDataT<std::string>*>(*it)->GetValue());
  return out;
}

TEST(GenericData, ObjectWithoutDataCostsOneNullPointer) {
  EXPECT_EQ(sizeof(Thing), sizeof(VirtualOnly) + sizeof(void*));
  Thing t;
  EXPECT_FALSE(t.HasData(43));
  EXPECT_EQ(t.GetData<double>(43), 0.0);
  EXPECT_FALSE(t.DeleteData(43));
  t.Clear();
  KxIter<KxBaseData> all = t.GetDataIter();
  KxIter<KxBaseData> tagged = t.GetDataIter(43);
  EXPECT_FALSE(all);
  EXPECT_FALSE(tagged);
  EXPECT_EQ(t.GetImpl(), nullptr);
  t.SetData<int>(43, 1);
  EXPECT_NE(t.GetImpl(), nullptr);
}

// An object told to draw its entry list from a pool reads as one without data until its first
// store, makes the list there, gives it back when destroyed (a list given to the heap would
// be caught by the sanitizers), and copies of it keep their lists on the heap.
TEST(GenericData, EntryListsDrawnFromAPool) {
  KxEntryListPool pool;
  const KxBaseImpl* first = nullptr;
  for (int round = 0; round < 2; ++round) {
    auto t = std::make_unique<Thing>();
    t->DrawEntryListFrom(&pool);
    EXPECT_FALSE(t->HasData(43));
    EXPECT_FALSE(t->DeleteData(43));
    EXPECT_FALSE(KxIter<KxBaseData>(t->GetDataIter()));
    EXPECT_EQ(t->GetImpl(), nullptr);
    Thing empty(*t);
    EXPECT_EQ(empty.GetImpl(), nullptr);
    t->Clear();
    t->SetData<int>(43, 1);
    t->AddData<std::string>(44, "a");
    ASSERT_NE(t->GetImpl(), nullptr);
    // The slot the first round gave back is the one the second draws.
    if (round == 0) first = t->GetImpl();
    else EXPECT_EQ(t->GetImpl(), first);
    t->DrawEntryListFrom(nullptr);  // an object with a list keeps it
    EXPECT_EQ(t->GetData<int>(43), 1);
    {
      Thing copy(*t);
      Thing assigned;
      assigned = *t;
      copy.SetData<int>(43, 2);
      assigned.SetData<int>(43, 3);
      EXPECT_EQ(t->GetData<int>(43), 1);
      EXPECT_EQ(Texts(copy, 44), std::vector<std::string>{"a"});
      EXPECT_EQ(Texts(assigned, 44), std::vector<std::string>{"a"});
    }
    Thing merged;
    merged.DrawEntryListFrom(&pool);
    merged.MergeData(*t);
    EXPECT_EQ(merged.GetData<int>(43), 1);
    EXPECT_NE(merged.GetImpl(), t->GetImpl());
  }
}

TEST(GenericData, MismatchedWriteWarnsOnceAndChangesNothing) {
  Thing atom;
  ASSERT_TRUE(atom.SetData<float>(43, 1.5f));
  CaptureStderr();
  EXPECT_FALSE(atom.SetData<unsigned>(43, 5));
  EXPECT_EQ(GetCapturedStderr(), kMismatch);
  EXPECT_EQ(atom.GetData<float>(43), 1.5f);

  CaptureStderr();
  EXPECT_EQ(atom.GetData<std::string>(43), "");
  EXPECT_EQ(atom.GetData<int>(43), 0);
  EXPECT_EQ(atom.GetDataPtr<double>(43), nullptr);
  EXPECT_EQ(GetCapturedStderr(), std::string(kMismatch) + kMismatch + kMismatch);
}

TEST(GenericData, IntAndUnsignedShareTheirEntries) {
  Thing t;
  EXPECT_TRUE(t.SetData<int>(7, 5));
  EXPECT_EQ(t.GetData<unsigned>(7), 5u);
  EXPECT_TRUE(t.SetData<unsigned>(7, 4294967295u));
  EXPECT_EQ(t.GetData<int>(7), -1);
  t.AddData<unsigned>(8, 9u);
  EXPECT_EQ(t.GetData<int>(8), 9);
  *t.GetDataPtr<int>(8) = 10;
  EXPECT_EQ(t.GetData<unsigned>(8), 10u);
  EXPECT_EQ(t.FindEntry(8)->GetType(), KxTypeId<int>());
}

TEST(GenericData, SeveralEntriesPerTag) {
  Thing t;
  t.AddData<std::string>(20, "first");
  t.AddData<int>(21, 1);
  t.AddData<std::string>(20, "second");
  EXPECT_TRUE(t.SetData<std::string>(20, "changed"));
  EXPECT_EQ(Texts(t, 20), (std::vector<std::string>{"changed", "second"}));
  EXPECT_EQ(t.GetData<std::string>(20), "changed");
  EXPECT_TRUE(t.DeleteData(20));
  EXPECT_FALSE(t.DeleteData(20));
  EXPECT_FALSE(t.HasData(20));
  EXPECT_EQ(t.GetData<int>(21), 1);
}

TEST(GenericData, AllEntriesInInsertionOrder) {
  Thing t;
  const unsigned tags[] = {5, 3, 5, 9};
  for (unsigned tag : tags) t.AddData<double>(tag, tag * 1.5);
  t.DeleteData(3);
  std::vector<unsigned> seen;
  for (KxIter<KxBaseData> it = t.GetDataIter(); it; ++it) seen.push_back(it->GetTag());
  EXPECT_EQ(seen, (std::vector<unsigned>{5, 5, 9}));
  t.Clear();
  EXPECT_FALSE(t.HasData(5));
  KxIter<KxBaseData> none = t.GetDataIter();
  EXPECT_FALSE(none);
}

TEST(GenericData, AbsentValuesReadAsSharedDefaultsWithoutWarning) {
  Thing t;
  t.SetData<int>(1, 3);
  CaptureStderr();
  EXPECT_EQ(t.GetData<double>(2), 0.0);
  EXPECT_FALSE(t.GetData<bool>(2));
  EXPECT_EQ(t.GetData<std::string>(2), "");
  EXPECT_EQ(&t.GetData<std::string>(2), &Thing().GetData<std::string>(99));
  EXPECT_EQ(t.GetDataPtr<float>(2), nullptr);
  EXPECT_EQ(GetCapturedStderr(), "");
}

TEST(GenericData, CopiesAreDeep) {
  Thing src;
  const int aniso[] = {1, 2, 3, 4, 5, 6};
  src.SetData<std::string>(45, "CA");
  src.AddData<int>(67, aniso, 6);
  src.SetData<std::vector<double>>(70, {1.0, 2.0});

  Thing copy(src);
  copy.SetData<std::string>(45, "CB");
  copy.GetDataPtr<std::vector<double>>(70)->push_back(3.0);
  EXPECT_EQ(src.GetData<std::string>(45), "CA");
  EXPECT_EQ(src.GetData<std::vector<double>>(70).size(), 2u);
  EXPECT_NE(copy.GetData<int*>(67), src.GetData<int*>(67));
  EXPECT_EQ(copy.FindEntry(67)->GetSize(), 6u);
  EXPECT_EQ(copy.GetData<int*>(67)[5], 6);

  Thing assigned;
  assigned.SetData<int>(1, 1);
  assigned = src;
  EXPECT_FALSE(assigned.HasData(1));
  EXPECT_EQ(assigned.GetData<std::string>(45), "CA");
  assigned = assigned;
  EXPECT_EQ(assigned.GetData<std::string>(45), "CA");
  assigned = Thing();
  EXPECT_FALSE(assigned.HasData(45));

  std::unique_ptr<KxBase> clone(src.CreateCopy());
  EXPECT_EQ(clone->GetData<std::string>(45), "CA");
}

TEST(GenericData, MergeAndCopyData) {
  Thing a, b;
  a.AddData<int>(1, 10);
  b.AddData<int>(1, 20);
  b.AddData<int>(2, 30);
  a.MergeData(b);
  std::vector<int> values;
  for (KxIter<KxBaseData> it = a.GetDataIter(); it; ++it) values.push_back(static_cast<KxBaseDataT<int>*>(*it)->GetValue());
  EXPECT_EQ(values, (std::vector<int>{10, 20, 30}));
  // Merging an object into itself copies each entry once.
  b.MergeData(b);
  unsigned count = 0;
  for (KxIter<KxBaseData> it = b.GetDataIter(); it; ++it) ++count;
  EXPECT_EQ(count, 4u);

  a.CopyData(b);
  EXPECT_EQ(a.GetData<int>(1), 20);
  a.CopyData(a);
  EXPECT_EQ(a.GetData<int>(2), 30);
  Thing empty;
  a.CopyData(empty);
  EXPECT_FALSE(a.HasData(1));
}

// Entries live partly in the list's own storage and partly on the heap; whichever holds them,
// order, values and ownership must not show it, also as entries come and go many times.
TEST(GenericData, ManyEntriesComingAndGoing) {
  Thing t;
  const std::string longText(100, 'x');  // its characters on the heap, inside the entry
  std::vector<std::string> expected;
  for (unsigned tag = 1; tag <= 40; ++tag) {
    const std::string value = std::to_string(tag) + (tag % 2 ? longText : "");
    if (tag % 3 == 0)
      t.AddData<std::vector<double>>(tag, std::vector<double>(tag, 1.0));
    else
      t.AddData<std::string>(tag, value);
    expected.push_back(tag % 3 == 0 ? std::to_string(tag) + " doubles" : value);
  }
  const auto all = [&t] {
    std::vector<std::string> out;
    for (KxIter<KxBaseData> it = t.GetDataIter(); it; ++it) {
      if (auto* text = dynamic_cast<KxBaseDataT<std::string>*>(*it))
        out.push_back(text->GetValue());
      else
        out.push_back(std::to_string(static_cast<KxBaseDataT<std::vector<double>>*>(*it)->GetValue().size()) +
                      " doubles");
    }
    return out;
  };
  EXPECT_EQ(all(), expected);

  // Replacing the first entries over and over, and everything at once, keeps the others.
  for (int round = 0; round < 500; ++round) {
    for (unsigned tag = 1; tag <= 2; ++tag) {
      ASSERT_TRUE(t.DeleteData(tag));
      t.AddData<std::string>(tag, std::to_string(round) + longText);
    }
  }
  expected.erase(expected.begin(), expected.begin() + 2);
  expected.push_back("499" + longText);
  expected.push_back("499" + longText);
  EXPECT_EQ(all(), expected);

  Thing copy(t);
  t.Clear();
  EXPECT_FALSE(t.HasData(40));
  t.SetData<std::string>(7, longText);
  t.SetData<std::string>(7, "seven");
  EXPECT_EQ(t.GetData<std::string>(7), "seven");
  EXPECT_EQ(copy.GetData<std::string>(40), "40");
  EXPECT_EQ(copy.GetData<std::string>(1), "499" + longText);
}

// Long lists find a tag's first entry through an index: whatever stores, deletions, clears,
// copies and merges a list goes through, growing past the index threshold and shrinking below
// it, every lookup finds the first entry of its tag in the list's order, as a scan does.
TEST(GenericData, LookupsFindTheFirstEntryOfLongAndShortLists) {
  const auto scanned = ScannedEntry;
  const auto expectFound = [&](const KxBase& obj, const char* when) {
    for (unsigned tag = 100; tag < 160; ++tag) ASSERT_EQ(obj.FindEntry(tag), scanned(obj, tag)) << when << " tag " << tag;
  };
  Thing t;
  std::size_t longest = 0;
  unsigned seed = 7;
  const auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int step = 0; step < 3000; ++step) {
    const unsigned tag = 100 + next(60);
    switch (next(20)) {
      case 0: t.DeleteData(tag); break;
      case 1: if (next(10) == 0) t.Clear(); break;
      case 2: { Thing copy(t); t.Clear(); t.MergeData(copy); expectFound(copy, "copy"); break; }
      case 3: if (next(4) == 0) t.MergeData(t); break;
      case 4: if (next(10) == 0) { Thing other; other.AddData<int>(tag, step); t = other; } break;
      default:
        if (next(2))
          t.AddData<int>(tag, step);
        else
          ASSERT_TRUE(t.SetData<int>(tag, step));
    }
    expectFound(t, "after a step");
    if (t.GetImpl()) longest = std::max(longest, t.GetImpl()->GetEntries().size());
    if (t.HasData(tag)) { EXPECT_EQ(t.GetData<int>(tag), static_cast<const KxBaseDataT<int>*>(scanned(t, tag))->GetValue()); }
  }
  EXPECT_GT(longest, 64u);  // the walk went well past the threshold
  // Each tag its own entry: a store finds it, and one entry per tag remains.
  Thing many;
  for (unsigned tag = 100; tag < 160; ++tag) many.AddData<int>(tag, 0);
  for (unsigned tag = 100; tag < 160; ++tag) ASSERT_TRUE(many.SetData<int>(tag, int(tag)));
  EXPECT_EQ(many.GetImpl()->GetEntries().size(), 60u);
  for (unsigned tag = 100; tag < 160; ++tag) EXPECT_EQ(many.GetData<int>(tag), int(tag));
}

// The index of a long list holds positions in the list: thousands of tags (the extremes, runs of
// consecutive ids, ids spread over the whole range), each stored twice, and deletions that move
// the entries behind them up, while the list stays long and after it went short and grew again.
TEST(GenericData, LookupsInListsOfThousandsOfTags) {
  std::vector<unsigned> tags = {0, 1, UINT32_MAX, UINT32_MAX - 1, 1u << 31};
  for (unsigned tag = 1024; tag < 3072; ++tag) tags.push_back(tag);
  unsigned seed = 11;
  for (int i = 0; i < 1500; ++i) tags.push_back(seed = seed * 1103515245u + 12345u);
  std::sort(tags.begin(), tags.end());
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  std::vector<unsigned> absent;
  for (int i = 0; i < 200; ++i) {
    const unsigned tag = seed = seed * 1103515245u + 12345u;
    if (!std::binary_search(tags.begin(), tags.end(), tag)) absent.push_back(tag);
  }
  const auto expectFound = [&](const KxBase& obj, const std::vector<unsigned>& held, const char* when) {
    std::map<unsigned, const KxBaseData*> first;  // one walk of the list for all the tags
    for (const KxBaseData* entry : obj.GetImpl()->GetEntries()) first.emplace(entry->GetTag(), entry);
    for (unsigned tag : held) {
      const KxBaseData* found = obj.FindEntry(tag);
      ASSERT_NE(found, nullptr) << when << " tag " << tag;
      ASSERT_EQ(found, first[tag]) << when << " tag " << tag;
    }
    for (unsigned tag : absent) ASSERT_EQ(obj.FindEntry(tag), nullptr) << when << " tag " << tag;
  };

  Thing t;
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < tags.size(); ++i) t.AddData<int>(tags[(i * 7919) % tags.size()], pass);
  expectFound(t, tags, "filled");
  for (unsigned tag : {0u, UINT32_MAX, 2000u}) EXPECT_EQ(t.GetData<int>(tag), 0);

  std::vector<unsigned> kept;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (i % 3 == 0) {
      ASSERT_TRUE(t.DeleteData(tags[i]));
      absent.push_back(tags[i]);
    } else {
      kept.push_back(tags[i]);
    }
  }
  EXPECT_FALSE(t.DeleteData(absent.front()));
  EXPECT_EQ(t.GetImpl()->GetEntries().size(), 2 * kept.size());
  expectFound(t, kept, "after deletions");
  Thing copy(t);
  expectFound(copy, kept, "copy");
  ASSERT_TRUE(t.SetData<int>(kept.back(), 7));
  EXPECT_EQ(t.GetData<int>(kept.back()), 7);
  EXPECT_EQ(copy.GetData<int>(kept.back()), 0);

  // Down to a short list, and long again.
  for (std::size_t i = 5; i < kept.size(); ++i) ASSERT_TRUE(t.DeleteData(kept[i]));
  kept.resize(5);
  expectFound(t, kept, "short again");
  for (unsigned tag = 5000; tag < 5040; ++tag) {
    t.AddData<int>(tag, 1);
    kept.push_back(tag);
  }
  expectFound(t, kept, "long again");
}

// A shared text reads and changes as a std::string entry: objects given equal texts hold one,
// a write through one object's value (or a store over it) reaches no other object and no copy,
// and the value's address stays good through later stores, as a std::string entry's does.
TEST(GenericData, SharedTextsReadAndChangeAsTextEntries) {
  const std::vector<std::string> texts = {"", "C", " CA ", "HG21", "sixteen bytes..!", std::string(300, 'x')};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 20));
    Thing a, b;
    ASSERT_TRUE(a.SetSharedText(43, text));
    ASSERT_TRUE(b.SetSharedText(43, std::string(text)));
    EXPECT_EQ(a.GetData<std::string>(43), text);
    EXPECT_EQ(a.FindEntry(43)->GetType(), KxTypeId<std::string>());
    EXPECT_EQ(a.FindEntry(43)->GetSize(), 1u);
    if (text.size() <= 15) { EXPECT_EQ(&a.GetData<std::string>(43), &b.GetData<std::string>(43)); }
    const Thing before(a);

    std::string* held = a.GetDataPtr<std::string>(43);
    ASSERT_NE(held, nullptr);
    *held += "!";
    EXPECT_EQ(a.GetData<std::string>(43), text + "!");
    EXPECT_EQ(b.GetData<std::string>(43), text);
    EXPECT_EQ(before.GetData<std::string>(43), text);
    ASSERT_TRUE(a.SetSharedText(43, "N"));
    EXPECT_EQ(*held, "N");
    ASSERT_TRUE(a.SetData<std::string>(43, "O"));
    EXPECT_EQ(*held, "O");
    const Thing after(a);
    held->assign("changed");
    EXPECT_EQ(after.GetData<std::string>(43), "O");

    // A store over a text still shared changes this object only.
    ASSERT_TRUE(b.SetData<std::string>(43, "CB"));
    EXPECT_EQ(b.GetData<std::string>(43), "CB");
    EXPECT_EQ(before.GetData<std::string>(43), text);
    // The text given may be the held one, or part of it.
    Thing c(before);
    ASSERT_TRUE(c.SetSharedText(43, c.GetData<std::string>(43)));
    EXPECT_EQ(c.GetData<std::string>(43), text);
    const std::string& own = c.GetData<std::string>(43);
    ASSERT_TRUE(c.SetSharedText(43, std::string_view(own).substr(own.empty() ? 0 : 1)));
    EXPECT_EQ(c.GetData<std::string>(43), text.empty() ? "" : text.substr(1));
    EXPECT_EQ(before.GetData<std::string>(43), text);
  }

  // A plain text entry stays one; an entry of another type is left alone with the warning.
  Thing plain;
  plain.AddData<std::string>(43, "plain");
  ASSERT_TRUE(plain.SetSharedText(43, "x"));
  EXPECT_NE(dynamic_cast<const KxBaseDataT<std::string>*>(plain.FindEntry(43)), nullptr);
  EXPECT_EQ(plain.GetData<std::string>(43), "x");
  Thing number;
  number.SetData<int>(43, 5);
  CaptureStderr();
  EXPECT_FALSE(number.SetSharedText(43, "x"));
  EXPECT_EQ(GetCapturedStderr(), kMismatch);
  EXPECT_EQ(number.GetData<int>(43), 5);
}

TEST(GenericData, OwnedArrays) {
  Thing t;
  const float coords[] = {1.f, 2.f, 3.f};
  t.AddData<float>(30, coords, 3);
  t.AddData<float>(31, nullptr, 4);
  t.AddData<float>(32, coords, 0);
  EXPECT_EQ(t.FindEntry(30)->GetSize(), 3u);
  EXPECT_EQ(t.FindEntry(30)->GetType(), KxFnv1a64("float*"));
  EXPECT_NE(t.GetData<float*>(30), coords);
  EXPECT_EQ(t.GetData<float*>(30)[2], 3.f);
  EXPECT_EQ(t.FindEntry(31)->GetSize(), 0u);
  EXPECT_EQ(t.GetData<float*>(32), nullptr);
  // Short and long arrays alike are owned copies, also in copies of the object.
  std::vector<int> many(100);
  for (int i = 0; i < 100; ++i) many[i] = i;
  const int six[] = {1, 2, 3, 4, 5, 6};
  t.AddData<int>(34, six, 6);
  t.AddData<int>(35, many.data(), 100);
  Thing copy(t);
  t.GetData<int*>(34)[5] = -6;
  t.GetData<int*>(35)[99] = -99;
  EXPECT_EQ(copy.GetData<int*>(34)[5], 6);
  EXPECT_EQ(copy.GetData<int*>(35)[99], 99);
  EXPECT_EQ(copy.FindEntry(35)->GetSize(), 100u);
  EXPECT_TRUE(t.DeleteData(34));
  EXPECT_TRUE(t.DeleteData(35));
  // Overwriting the pointer of an owned array would lose it: refused like a mismatch.
  float other = 0;
  CaptureStderr();
  EXPECT_FALSE(t.SetData<float*>(30, &other));
  EXPECT_EQ(t.GetDataPtr<float*>(30), nullptr);
  EXPECT_EQ(GetCapturedStderr(), std::string(kMismatch) + kMismatch);
  // A plain, borrowed pointer may be changed.
  EXPECT_TRUE(t.SetData<float*>(33, &other));
  EXPECT_TRUE(t.SetData<float*>(33, nullptr));
  EXPECT_EQ(t.GetData<float*>(33), nullptr);
}

// Setting an owned array replaces it by a copy, whatever the lengths before and after (the
// holder's own room or the heap), also from a source inside the array being replaced.
TEST(GenericData, SettingOwnedArraysReplacesThem) {
  std::vector<float> longer(50);
  for (int i = 0; i < 50; ++i) longer[i] = 0.5f * i;
  const float three[] = {1.f, 2.f, 3.f};
  struct Case {
    const char* what;
    std::vector<float> before;
    const float* source;  // null: from the array itself, starting at its second element
    unsigned count;
    std::vector<float> after;
  };
  const std::vector<Case> cases = {
      {"short into none", {}, three, 3, {1, 2, 3}},
      {"long over short", {1, 2, 3}, longer.data(), 50, longer},
      {"short over long", longer, three, 2, {1, 2}},
      {"null source", {1, 2, 3}, nullptr, 0, {}},
      {"count 0", longer, three, 0, {}},
      {"own tail, short", {1, 2, 3}, nullptr, 2, {2, 3}},
      {"own tail, long", longer, nullptr, 49, std::vector<float>(longer.begin() + 1, longer.end())},
  };
  for (const Case& c : cases) {
    Thing t;
    if (!c.before.empty()) t.AddData<float>(30, c.before.data(), unsigned(c.before.size()));
    const float* source = c.source;
    if (!source && c.what[0] == 'o') source = t.GetData<float*>(30) + 1;
    ASSERT_TRUE(t.SetData<float*>(30, source, c.count)) << c.what;
    const KxBaseData* entry = t.FindEntry(30);
    ASSERT_EQ(entry->GetSize(), c.after.size()) << c.what;
    const float* held = t.GetData<float*>(30);
    EXPECT_EQ(held == nullptr, c.after.empty()) << c.what;
    EXPECT_EQ(std::vector<float>(held, held + c.after.size()), c.after) << c.what;
    if (!c.after.empty()) {
      EXPECT_NE(held, source) << c.what;
    }
    EXPECT_FALSE(t.FindEntry(31)) << c.what;
    // The copy of the object holds its own copy of the new array.
    Thing copy(t);
    const float* copied = copy.GetData<float*>(30);
    EXPECT_EQ(std::vector<float>(copied, copied + c.after.size()), c.after) << c.what;
  }
  // The int form of the entry list, and half floats, which reference coordinates use.
  using KxPlatform::KxHalfFloat;
  Thing t;
  const int ints[] = {7, 8, 9, 10};
  KxBaseImpl list;
  ASSERT_TRUE(list.SetData<int*>(5, ints, 4));
  ASSERT_TRUE(list.SetData<int*>(5, ints + 2, 2));
  ASSERT_EQ(list.GetEntries().size(), 1u);
  EXPECT_EQ(list.FindEntry(5)->GetSize(), 2u);
  EXPECT_EQ(static_cast<KxBaseDataTPtr<int*>*>(list.FindEntry(5))->GetValue()[1], 10);
  const KxHalfFloat halves[] = {KxHalfFloat(0.5f), KxHalfFloat(-2.f)};
  ASSERT_TRUE(t.SetData<KxHalfFloat*>(6, halves, 2));
  EXPECT_EQ(float(t.GetData<KxHalfFloat*>(6)[1]), -2.f);
  EXPECT_EQ(t.FindEntry(6)->GetType(), KxTypeId<KxHalfFloat*>());
}

// An entry of another type, a borrowed pointer among them, is left as it is.
TEST(GenericData, SettingOwnedArraysOverOtherTypesIsRefused) {
  Thing t;
  float borrowed = 4.f;
  const float three[] = {1.f, 2.f, 3.f};
  const double doubles[] = {1.0};
  t.SetData<std::string>(1, "text");
  t.SetData<float*>(2, &borrowed);
  t.AddData<double>(3, doubles, 1);
  CaptureStderr();
  EXPECT_FALSE(t.SetData<float*>(1, three, 3));
  EXPECT_FALSE(t.SetData<float*>(2, three, 3));
  EXPECT_FALSE(t.SetData<float*>(3, three, 3));
  EXPECT_EQ(GetCapturedStderr(), std::string(kMismatch) + kMismatch + kMismatch);
  EXPECT_EQ(t.GetData<std::string>(1), "text");
  EXPECT_EQ(t.GetData<float*>(2), &borrowed);
  EXPECT_EQ(t.GetData<double*>(3)[0], 1.0);
  EXPECT_EQ(t.FindEntry(3)->GetSize(), 1u);
}

TEST(GenericData, ByNameRegistersTheName) {
  Thing t;
  EXPECT_FALSE(t.HasData("generic.data.test.probe"));
  const unsigned later = KxGetTag("generic.data.test.later");
  EXPECT_LT(KxGetTag("generic.data.test.probe"), later);

  EXPECT_TRUE(t.SetData<std::string>("generic.data.test.name", "x"));
  t.AddData<int>(std::string("generic.data.test.name"), 2);
  EXPECT_EQ(t.GetData<std::string>(KxGetTag("generic.data.test.name")), "x");
  EXPECT_TRUE(t.HasData(std::string("generic.data.test.name")));
  unsigned n = 0;
  for (KxIter<KxBaseData> it = t.GetDataIter("generic.data.test.name"); it; ++it) ++n;
  EXPECT_EQ(n, 2u);
  EXPECT_TRUE(t.DeleteData("generic.data.test.name"));
  EXPECT_FALSE(t.HasData("generic.data.test.name"));
}

TEST(GenericData, ClassIdsAndIsA) {
  SubThing s;
  const Thing t;
  EXPECT_EQ(t.GetClassId(), KxFnv1a64("class KxTest::Thing"));
  EXPECT_EQ(s.GetClassId(), KxFnv1a64("class KxTest::SubThing"));
  EXPECT_EQ(KxTypeId<Thing>(), Thing::KxClassId);
  EXPECT_EQ(KxBaseDataT<Thing>(1, t).GetType(), t.GetClassId());
  EXPECT_TRUE(s.IsA(SubThing::KxClassId));
  EXPECT_TRUE(s.IsA(Thing::KxClassId));
  EXPECT_TRUE(s.IsA(KxBase::KxClassId));
  EXPECT_FALSE(t.IsA(SubThing::KxClassId));
  EXPECT_FALSE(t.IsA(KxTypeId<int>()));
  std::unique_ptr<KxBase> copy(s.CreateCopy());
  EXPECT_EQ(copy->GetClassId(), SubThing::KxClassId);
}

template <class T>
void ExpectRoundTrip(const T& value) {
  Thing t;
  ASSERT_TRUE(t.SetData<T>(3, value));
  const Thing copy(t);
  EXPECT_TRUE(copy.GetData<T>(3) == value);
  EXPECT_EQ(copy.FindEntry(3)->GetType(), KxTypeId<T>());
  EXPECT_EQ(copy.FindEntry(3)->GetSize(), 1u);
}

TEST(GenericData, ValueTypesRoundTrip) {
  using KxPlatform::KxHalfFloat;
  ExpectRoundTrip<unsigned short>(65535);
  ExpectRoundTrip<bool>(true);
  ExpectRoundTrip<double>(-2.5e300);
  ExpectRoundTrip<std::string>(std::string("with\0nul", 8));
  ExpectRoundTrip(std::make_pair(3u, 4u));
  ExpectRoundTrip(std::vector<unsigned char>{0, 255});
  ExpectRoundTrip(std::vector<short>{-1, 2});
  ExpectRoundTrip(std::vector<bool>{true, false, true});
  ExpectRoundTrip(std::vector<std::string>{"a", "", "c"});
  ExpectRoundTrip(std::vector<KxHalfFloat>{KxHalfFloat(1.5f)});
  Thing t;
  const KxHalfFloat halves[] = {KxHalfFloat(0.5f), KxHalfFloat(-2.0f)};
  t.AddData<KxHalfFloat>(4, halves, 2);
  EXPECT_EQ(float(Thing(t).GetData<KxHalfFloat*>(4)[1]), -2.0f);
}

TEST(GenericData, ObjectsAsValues) {
  Thing inner;
  inner.SetData<int>(1, 42);
  Thing outer;
  outer.SetData<Thing>(2, inner);
  inner.SetData<int>(1, 0);
  EXPECT_EQ(outer.GetData<Thing>(2).GetData<int>(1), 42);
  Thing copy(outer);
  copy.GetDataPtr<Thing>(2)->SetData<int>(1, 7);
  EXPECT_EQ(outer.GetData<Thing>(2).GetData<int>(1), 42);
}

}  // namespace

namespace {

// An owned array lengthened element by element keeps its values, reads zero in every new one
// and reports its exact length, across the move from the holder's own room to the heap; a copy
// holds exactly that length.
TEST(GenericData, OwnedArraysGrowKeepingTheirValues) {
  const float first[2] = {1.5f, -2.0f};
  KxBaseDataTPtr<float*> array(7, first, 2);
  std::vector<float> expected(first, first + 2);
  for (unsigned n : {3u, 6u, 7u, 40u, 41u, 1000u}) {
    array.Grow(n);
    expected.resize(n, 0.0f);
    array.GetValue()[n - 1] = float(n);
    expected[n - 1] = float(n);
    ASSERT_EQ(array.GetSize(), n);
    EXPECT_EQ(std::vector<float>(array.GetValue(), array.GetValue() + n), expected) << n;
  }
  array.Grow(10);  // never shortens
  EXPECT_EQ(array.GetSize(), 1000u);
  std::unique_ptr<KxBaseData> copy(array.CreateCopy());
  ASSERT_EQ(copy->GetSize(), 1000u);
  const float* copied = static_cast<KxBaseDataTPtr<float*>*>(copy.get())->GetValue();
  EXPECT_EQ(std::vector<float>(copied, copied + 1000), expected);

  KxBaseDataTPtr<float*> empty(7, nullptr, 0);
  empty.Grow(2);
  EXPECT_EQ(std::vector<float>(empty.GetValue(), empty.GetValue() + 2), (std::vector<float>{0, 0}));
}

}  // namespace

// Entries of every size, cells and heap alike, made on one thread and copied, deleted or cleared
// on another, in both directions, keep their values and go back whole.
// A value too large for any cell: its entries come from the general heap.
struct Wide {
  KX_TYPE_TEXT(Wide, "KxTest::Wide");
  double values[12];
};

TEST(GenericData, EntriesMadeOnOneThreadAndDroppedOnAnother) {
  const std::string longText(60, 't');
  const auto fill = [&](Thing& t, unsigned round) {
    for (unsigned tag = 1; tag <= 30; ++tag) {
      t.AddData<int>(tag, int(tag + round));
      t.AddData<double>(100 + tag, tag * 0.5);
      t.AddData<std::string>(200 + tag, longText + std::to_string(round));
      t.AddData<std::vector<int>>(300 + tag, std::vector<int>(tag, int(round)));
      t.AddData<Wide>(400 + tag, Wide{{double(round)}});
    }
  };
  const auto check = [&](const Thing& t, unsigned round) {
    for (unsigned tag = 1; tag <= 30; ++tag) {
      EXPECT_EQ(t.GetData<int>(tag), int(tag + round));
      EXPECT_EQ(t.GetData<double>(100 + tag), tag * 0.5);
      EXPECT_EQ(Texts(t, 200 + tag), std::vector<std::string>{longText + std::to_string(round)});
      EXPECT_EQ(t.GetData<std::vector<int>>(300 + tag), std::vector<int>(tag, int(round)));
      EXPECT_EQ(t.GetData<Wide>(400 + tag).values[0], double(round));
    }
  };
  for (unsigned round = 0; round < 20; ++round) {
    std::vector<std::unique_ptr<Thing>> made(4);
    std::thread maker([&] {
      for (auto& t : made) {
        t = std::make_unique<Thing>();
        fill(*t, round);
      }
    });
    maker.join();
    Thing copy(*made[0]);
    for (unsigned tag = 1; tag <= 10; ++tag) made[1]->DeleteData(tag);
    made[2]->Clear();
    fill(*made[2], round + 1);
    check(copy, round);
    check(*made[2], round + 1);
    std::thread dropper([&] {
      check(*made[3], round);
      made.clear();
      Thing local(copy);
      check(local, round);
    });
    dropper.join();
  }
}

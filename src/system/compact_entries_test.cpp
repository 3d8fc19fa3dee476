#include "system/compact_entries.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "system/base.h"
#include "platform/memory_stream.h"
#include "system/entry_list_pool.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace compact_entries_test {

using namespace KxSystem;

class Thing : public KxBase {
 public:
  KX_CLASS_IDENTITY(Thing, KxBase, "KxTest::CompactThing");
  KxBase* CreateCopy() const override { return new Thing(*this); }
  Thing() = default;
  Thing(const Thing& other, KxEntryListPool* pool) : KxBase(other, pool) {}
};

// A value that fits a compact form's own entry (as a residue record does).
struct Record {
  int a = 0, b = 0, c = 0;
  char name[8] = {};
};

}  // namespace compact_entries_test

KX_DECLARE_TYPE_NAME(compact_entries_test::Record, "struct compact_entries_test::Record");

namespace compact_entries_test {

constexpr unsigned kName = 45, kRecord = 35, kInt = 70, kBig = 71;
static_assert(sizeof(KxBaseDataT<Record>) <= KxCompactEntries::kOwnBytes, "the record no longer fits");

Record MakeRecord(int a) {
  Record r;
  r.a = a;
  r.b = -a;
  r.c = a * 3;
  std::snprintf(r.name, sizeof r.name, "r%d", a);
  return r;
}

// Every entry in its order, through the iterator and through the view, with its value.
std::string Listing(const KxBase& obj) {
  std::string out;
  auto text = [](KxBaseData* e) {
    std::string s = std::to_string(e->GetTag()) + ":" + std::to_string(e->GetType() % 100000) + ":" +
                    std::to_string(e->GetSize()) + "=";
    if (const std::string* t = KxDataValue<std::string>(e, false)) return s + "'" + *t + "'";
    if (const int* i = KxDataValue<int>(e, false)) return s + std::to_string(*i);
    if (const Record* r = KxDataValue<Record>(e, false))
      return s + std::to_string(r->a) + "/" + std::to_string(r->b) + "/" + std::to_string(r->c) + r->name;
    return s + "?";
  };
  for (KxIter<KxBaseData> it = obj.GetDataIter(); it; ++it) out += text(*it) + " ";
  out += "| ";
  for (KxBaseData* e : obj.Entries()) out += text(e) + " ";
  out += "| ";
  for (unsigned tag : {kName, kRecord, kInt, kBig, 99u}) {
    out += std::to_string(tag) + (obj.HasData(tag) ? "+" : "-");
    for (KxIter<KxBaseData> it = obj.GetDataIter(tag); it; ++it) out += "[" + text(*it) + "]";
    if (KxBaseData* first = obj.FindEntry(tag)) out += "<" + text(first) + ">";
    out += " ";
  }
  return out + "'" + obj.GetData<std::string>(kName) + "'";
}

enum class Op {
  Text, AddInt, SetInt, SetRecord, AddRecord, SetBig, SetString, EditText, EditRecord, Delete, Clear, List,
  CopyIn, Assign, Merge, CopyData
};
struct Step {
  Op op;
  unsigned tag;
  int value;
  const char* text;
};

void Apply(KxBase& obj, const Step& s, const KxBase& other) {
  switch (s.op) {
    case Op::Text: obj.SetSharedText(s.tag, s.text); break;
    case Op::AddInt: obj.AddData<int>(s.tag, s.value); break;
    case Op::SetInt: obj.SetData<int>(s.tag, s.value); break;
    case Op::SetRecord: obj.SetData<Record>(s.tag, MakeRecord(s.value)); break;
    case Op::AddRecord: obj.AddData<Record>(s.tag, MakeRecord(s.value)); break;
    case Op::SetBig: obj.AddData<std::string>(s.tag, std::string(40, 'x')); break;
    case Op::SetString: obj.SetData<std::string>(s.tag, s.text); break;
    case Op::EditText:
      if (std::string* t = obj.GetDataPtr<std::string>(s.tag)) *t += s.text;
      break;
    case Op::EditRecord:
      if (Record* r = obj.GetDataPtr<Record>(s.tag)) r->c += s.value;
      break;
    case Op::Delete: obj.DeleteData(s.tag); break;
    case Op::Clear: obj.Clear(); break;
    case Op::List: (void)obj.GetImpl(); break;
    case Op::Assign: obj = other; break;
    case Op::Merge: obj.MergeData(other); break;
    case Op::CopyData: obj.CopyData(other); break;
    case Op::CopyIn: break;
  }
}

// The warnings a call gives, counted and kept off the error stream.
class CountedWarnings {
 public:
  CountedWarnings() : m_impl(dynamic_cast<KxErrorHandlerStreamImpl*>(KxGlobalErrorHandler.GetImpl())) {
    if (m_impl) m_impl->SetOutput(&m_sink);
  }
  ~CountedWarnings() {
    if (m_impl) m_impl->SetOutput(nullptr);
  }
  template <class Call>
  unsigned Of(Call call) {
    const unsigned before = m_impl ? m_impl->GetCount(4) : 0;
    call();
    return m_impl ? m_impl->GetCount(4) - before : 0;
  }

 private:
  KxErrorHandlerStreamImpl* m_impl;
  KxPlatform::kxosstream m_sink;
};

// Objects drawing from a pool answer every step as objects with a list of their own do, and
// warn alike, while they hold their name and a record compactly and after they have been given
// more; copies of them answer alike, in or out of a pool.
TEST(CompactEntries, AnswerAsEntryListsDo) {
  CountedWarnings warnings;
  const std::vector<std::vector<Step>> scripts = {
      {{Op::Text, kName, 0, " CA "}, {Op::SetRecord, kRecord, 1}, {Op::EditRecord, kRecord, 5},
       {Op::SetRecord, kRecord, 2}, {Op::Text, kName, 0, " CB "}, {Op::AddInt, kInt, 7}, {Op::EditRecord, kRecord, 1}},
      {{Op::Text, kName, 0, "N"}, {Op::SetRecord, kRecord, 3}, {Op::EditText, kName, 0, "+"}, {Op::Text, kName, 0, "O"}},
      {{Op::Text, kName, 0, "N"}, {Op::SetString, kName, 0, "NZ"}, {Op::SetRecord, kRecord, 3}},
      {{Op::Text, kName, 0, "C1"}, {Op::SetInt, kInt, 4}, {Op::SetInt, kInt, 5}, {Op::Delete, kName},
       {Op::Text, kName, 0, "C2"}, {Op::Delete, kInt}, {Op::Delete, kName}, {Op::Text, kName, 0, "C3"}},
      {{Op::Text, kName, 0, "C1"}, {Op::SetRecord, kRecord, 9}, {Op::Delete, kRecord}, {Op::SetRecord, kRecord, 8},
       {Op::Clear, 0}, {Op::SetRecord, kRecord, 1}, {Op::Text, kName, 0, "H"}},
      // Several entries of one tag: the first stays the one found.
      {{Op::Text, kRecord, 0, "same tag"}, {Op::AddRecord, kRecord, 4}, {Op::Text, kRecord, 0, "changed"},
       {Op::EditRecord, kRecord, 1}, {Op::Delete, kRecord}, {Op::AddRecord, kRecord, 5}, {Op::Text, kRecord, 0, "t"}},
      {{Op::Text, kName, 0, "S"}, {Op::SetInt, kName, 3}, {Op::SetRecord, kName, 3}, {Op::EditRecord, kName, 1}},
      {{Op::Text, kName, 0, "P"}, {Op::SetBig, kBig}, {Op::SetRecord, kRecord, 6}},
      {{Op::Text, kName, 0, "L"}, {Op::SetRecord, kRecord, 6}, {Op::List, 0}, {Op::EditRecord, kRecord, 2},
       {Op::Text, kName, 0, "M"}, {Op::Delete, kRecord}},
      {{Op::Text, kName, 0, "A"}, {Op::SetRecord, kRecord, 2}, {Op::Assign, 0}, {Op::Text, kName, 0, "B"}},
      {{Op::SetRecord, kRecord, 2}, {Op::Text, kName, 0, "A"}, {Op::Merge, 0}, {Op::EditRecord, kRecord, 3}},
      {{Op::Text, kName, 0, "A"}, {Op::CopyData, 0}, {Op::Merge, 0}, {Op::Delete, kName}},
      {{Op::Text, kName, 0, ""}, {Op::Text, kName, 0, "a longer name of an atom"}, {Op::SetRecord, kRecord, 1}},
  };
  // The other object of Assign, Merge and CopyData: a name and a record, compact in its pool.
  KxEntryListPool otherPool;
  Thing other;
  other.DrawEntryListFrom(&otherPool);
  other.SetSharedText(kName, "OT");
  other.SetData<Record>(kRecord, MakeRecord(11));
  ASSERT_EQ(other.HeldList(), nullptr);
  for (size_t k = 0; k < scripts.size(); ++k) {
    KxEntryListPool pool;
    Thing pooled, plain;
    pooled.DrawEntryListFrom(&pool);
    for (size_t i = 0; i < scripts[k].size(); ++i) {
      const unsigned warned = warnings.Of([&] { Apply(pooled, scripts[k][i], other); });
      EXPECT_EQ(warned, warnings.Of([&] { Apply(plain, scripts[k][i], other); })) << "script " << k << " step " << i;
      const std::string want = Listing(plain);
      ASSERT_EQ(Listing(pooled), want) << "script " << k << " step " << i;
      // Copies into a pool and onto the heap, and assigned into a pooled object with data.
      Thing inPool(pooled, &pool), onHeap(pooled, nullptr);
      EXPECT_EQ(Listing(inPool), want) << "script " << k << " step " << i;
      EXPECT_EQ(Listing(onHeap), want) << "script " << k << " step " << i;
      Thing assigned;
      assigned.DrawEntryListFrom(&pool);
      assigned.SetSharedText(kName, "before");
      assigned = pooled;
      EXPECT_EQ(Listing(assigned), want) << "script " << k << " step " << i;
    }
  }
}

// A name and a record stay compact however they are set, read and copied; the record keeps its
// place when more entries come, so that a reference to it shows every later store; a text of
// many objects is held once, and changing one object's copy of it changes no other's.
TEST(CompactEntries, NamesAndRecordsStayCompactAndInPlace) {
  KxEntryListPool pool;
  std::vector<std::unique_ptr<Thing>> things;
  for (int i = 0; i < 100; ++i) {
    things.push_back(std::make_unique<Thing>());
    things.back()->DrawEntryListFrom(&pool);
    things.back()->SetSharedText(kName, i % 2 ? " CA " : " N  ");
    things.back()->SetData<Record>(kRecord, MakeRecord(i));
    things.back()->SetData<Record>(kRecord, MakeRecord(i + 1));
    (void)things.back()->GetData<Record>(kRecord);
    (void)things.back()->GetDataPtr<Record>(kRecord);
    things.back()->DeleteData(kInt);
    ASSERT_EQ(things.back()->HeldList(), nullptr) << i;
  }
  EXPECT_EQ(things[1]->FindEntry(kName), things[3]->FindEntry(kName));
  EXPECT_NE(things[1]->FindEntry(kName), things[2]->FindEntry(kName));
  // Copies into the pool are compact as well.
  Thing copy(*things[5], &pool);
  EXPECT_EQ(copy.HeldList(), nullptr);
  EXPECT_EQ(Listing(copy), Listing(*things[5]));

  const Record* held = &things[7]->GetData<Record>(kRecord);
  const std::string* name = &things[7]->GetData<std::string>(kName);
  things[7]->AddData<int>(kInt, 1);  // no room left: a list now
  ASSERT_NE(things[7]->HeldList(), nullptr);
  EXPECT_EQ(&things[7]->GetData<Record>(kRecord), held);
  things[7]->SetData<Record>(kRecord, MakeRecord(70));
  EXPECT_EQ(held->a, 70);
  EXPECT_EQ(*name, " CA ");
  *things[7]->GetDataPtr<std::string>(kName) = "XX";
  EXPECT_EQ(things[9]->GetData<std::string>(kName), " CA ");
  EXPECT_EQ(things[7]->GetData<std::string>(kName), "XX");
  // Deleted at last, the record gives its place back to the pool for the next object.
  things[7]->DeleteData(kRecord);
  EXPECT_FALSE(things[7]->HasData(kRecord));
  things.clear();
}

// A pool holds a bounded number of texts: objects given texts beyond it hold them in lists.
TEST(CompactEntries, TextsBeyondThePoolsBoundGoToLists) {
  KxEntryListPool pool;
  std::vector<std::unique_ptr<Thing>> things;
  const size_t n = KxEntryListPool::kMaxTexts + 10;
  for (size_t i = 0; i < n; ++i) {
    things.push_back(std::make_unique<Thing>());
    things.back()->DrawEntryListFrom(&pool);
    things.back()->SetSharedText(kName, "n" + std::to_string(i));
  }
  EXPECT_EQ(things.front()->HeldList(), nullptr);
  EXPECT_NE(things.back()->HeldList(), nullptr);
  for (size_t i = 0; i < n; i += 997) EXPECT_EQ(things[i]->GetData<std::string>(kName), "n" + std::to_string(i));
  things.clear();
  pool.Reset();
  Thing fresh;
  fresh.DrawEntryListFrom(&pool);
  fresh.SetSharedText(kName, "again");
  EXPECT_EQ(fresh.HeldList(), nullptr);
  EXPECT_EQ(fresh.GetData<std::string>(kName), "again");
}

}  // namespace compact_entries_test

#include "kxb/binary_io_handler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "kxb/default_initializers.h"
#include "platform/memory_stream.h"
#include "system/bit_vector.h"

namespace KxSystem {
namespace binary_io_handler_test {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A reader that tells its copies apart by a mark; its body reports the mark as the status.
template <class T>
class MarkedReader : public KxReadFxn<T> {
 public:
  MarkedReader(std::string tag, unsigned mark) : m_tag(std::move(tag)), m_mark(mark) {}
  const char* GetTag() const override { return m_tag.c_str(); }
  KxReadFxnBase* CreateCopy() const override { return new MarkedReader(*this); }
  KXBReturn Read(KxPlatform::kxistream&, T&, size_t, const KxBinaryIOHandler&) const override {
    return static_cast<KXBReturn>(m_mark);
  }
  // A change to a reader handed out by a handler.
  void SetMark(unsigned mark) { m_mark = mark; }

 private:
  std::string m_tag;
  unsigned m_mark;
};

class MarkedWriter : public KxWriteFxn<KxBitVector> {
 public:
  explicit MarkedWriter(std::string tag) : m_tag(std::move(tag)) {}
  const char* GetTag() const override { return m_tag.c_str(); }
  KxWriteFxnBase* CreateCopy() const override { return new MarkedWriter(*this); }
  bool Write(KxPlatform::kxostream& out, const KxBitVector&, const KxBinaryIOHandler&) const override {
    out.write(m_tag);
    return true;
  }

 private:
  std::string m_tag;
};

// The marks of the bit-vector readers in list order (the default initializers add others).
std::vector<unsigned> Marks(const KxBinaryIOHandler& handler) {
  std::vector<unsigned> marks;
  KxBitVector bits;
  KxPlatform::kxisstream in;
  std::unique_ptr<KxIterBase<KxReadFxnBase>> it(handler.GetReaders());
  for (; it->IsValid(); it->Next())
    if ((*it)->GetTypeId() == KxTypeId<KxBitVector>()) marks.push_back((*it)->ReadRecord(in, &bits, 0, handler));
  return marks;
}

TEST(BinaryIOHandler, NewHandlerKnowsNothingAndItsDefaultReaderSkips) {
  KxBinaryIOHandler handler;
  EXPECT_FALSE(std::unique_ptr<KxIterBase<KxReadFxnBase>>(handler.GetReaders())->IsValid());
  EXPECT_FALSE(std::unique_ptr<KxIterBase<KxWriteFxnBase>>(handler.GetWriters())->IsValid());
  EXPECT_FALSE(std::unique_ptr<KxIterBase<KxWriteFxn<KxBaseData>>>(handler.GetTypedWriters())->IsValid());
  KxPlatform::kxisstream in;
  ASSERT_TRUE(in.open(std::string("abcdef")));
  KxBitVector bits;
  EXPECT_EQ(handler.GetDefaultReader()->ReadRecord(in, &bits, 4, handler), KXBSuccess);
  EXPECT_EQ(in.get(), 'e');
  EXPECT_EQ(handler.GetDefaultReader()->ReadRecord(in, &bits, 100, handler), KXBSuccess) << "even past the end";
  KxPlatform::kxosstream out;
  EXPECT_TRUE(handler.GetDefaultWriter()->WriteObject(out, &bits, handler));
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(handler.IsA(KxBinaryIOHandler::KxClassId));
  EXPECT_TRUE(handler.IsA(KxBase::KxClassId));
}

TEST(BinaryIOHandler, ListsKeepRegistrationOrder) {
  KxBinaryIOHandler handler;
  EXPECT_TRUE(handler.AddReader(MarkedReader<KxBitVector>("b", 20)));
  EXPECT_TRUE(handler.AddReader(MarkedReader<KxBitVector>("a", 21)));
  EXPECT_TRUE(handler.AddReader(MarkedReader<KxBitVector>("a", 22)));
  EXPECT_EQ(Marks(handler), (std::vector<unsigned>{20, 21, 22})) << "never sorted, duplicates kept";
  KxBitVector bits;
  KxPlatform::kxisstream in;
  EXPECT_EQ(handler.FindReader("a", KxTypeId<KxBitVector>())->ReadRecord(in, &bits, 0, handler), 21u);
  EXPECT_EQ(handler.FindReader("a", KxTypeId<KxBase>()), nullptr);
  EXPECT_EQ(handler.FindReader("A", KxTypeId<KxBitVector>()), nullptr);
  EXPECT_TRUE(handler.HasReader(MarkedReader<KxBitVector>("b", 0)));
  EXPECT_FALSE(handler.HasReader(MarkedReader<KxBase>("b", 0)));

  // A default replaces only the default.
  EXPECT_TRUE(handler.AddReader(MarkedReader<KxBitVector>("d", 30), true));
  EXPECT_EQ(Marks(handler), (std::vector<unsigned>{20, 21, 22}));
  EXPECT_EQ(handler.GetDefaultReader()->ReadRecord(in, &bits, 0, handler), 30u);

  // Replacing keeps the position; by the functor's own tag, or by the name given.
  EXPECT_TRUE(handler.ReplaceReader(MarkedReader<KxBitVector>("a", 23), ""));
  EXPECT_EQ(Marks(handler), (std::vector<unsigned>{20, 23, 22}));
  EXPECT_TRUE(handler.ReplaceReader(MarkedReader<KxBitVector>("c", 24), "b"));
  EXPECT_EQ(Marks(handler), (std::vector<unsigned>{24, 23, 22}));
  EXPECT_FALSE(handler.ReplaceReader(MarkedReader<KxBitVector>("x", 25), ""));
  EXPECT_FALSE(handler.ReplaceReader(MarkedReader<KxBase>("a", 25), "")) << "another type id";
  EXPECT_EQ(Marks(handler), (std::vector<unsigned>{24, 23, 22}));
}

// The reader lookup against a scan of the list, for every tag and type id met, through enough
// registrations to grow the lookup several times, a replacement under another tag, copies and
// a clear.
TEST(BinaryIOHandler, FoundReaderIsTheFirstOfTheListWithTagAndTypeId) {
  const std::vector<std::string> tags = {"", "a", "b", "KxMolBase", "KxMolCT", "zz"};
  const std::uint64_t types[] = {KxTypeId<KxBitVector>(), KxTypeId<KxBase>()};
  auto scan = [](const KxBinaryIOHandler& h, const std::string& tag, std::uint64_t type) -> const KxReadFxnBase* {
    std::unique_ptr<KxIterBase<KxReadFxnBase>> it(h.GetReaders());
    for (; it->IsValid(); it->Next())
      if ((*it)->GetTypeId() == type && tag == (*it)->GetTag()) return &**it;
    return nullptr;
  };
  auto agree = [&](const KxBinaryIOHandler& h, const char* when) {
    for (const std::string& tag : tags)
      for (std::uint64_t type : types) EXPECT_EQ(h.FindReader(tag.c_str(), type), scan(h, tag, type)) << when << " " << tag;
    EXPECT_EQ(h.FindReader("unregistered", types[0]), nullptr) << when;
  };
  KxBinaryIOHandler handler;
  agree(handler, "empty");
  for (unsigned i = 0; i < 300; ++i) {
    const std::string& tag = tags[(i * 7) % (tags.size() - 1)];
    if (i % 3 == 0) {
      handler.AddReader(MarkedReader<KxBase>(tag + std::to_string(i % 40), i));
    } else {
      handler.AddReader(MarkedReader<KxBitVector>(tag, i));
    }
    if (i == 1 || i == 40 || i == 299) agree(handler, "filling");
  }
  // The first "a" bit-vector reader becomes "zz", unseen before: "a" now finds the next one.
  const KxReadFxnBase* firstA = handler.FindReader("a", types[0]);
  ASSERT_TRUE(handler.ReplaceReader(MarkedReader<KxBitVector>("zz", 1000), "a"));
  EXPECT_NE(handler.FindReader("a", types[0]), firstA);
  agree(handler, "replaced");
  KxBinaryIOHandler assigned;
  assigned = handler;
  std::unique_ptr<KxBinaryIOHandler> copy(handler.CreateCopy());
  handler.Clear();
  agree(handler, "cleared");
  agree(assigned, "assigned");
  agree(*copy, "copied");
  handler.AddReader(MarkedReader<KxBitVector>("a", 1));
  agree(handler, "refilled");
}

TEST(BinaryIOHandler, WritersReplaceAndClear) {
  KxBinaryIOHandler handler;
  EXPECT_TRUE(handler.AddWriter(MarkedWriter("w1")));
  EXPECT_TRUE(handler.AddWriter(MarkedWriter("w2")));
  EXPECT_TRUE(handler.ReplaceWriter(MarkedWriter("w3"), "w2"));
  EXPECT_TRUE(handler.HasWriter(MarkedWriter("w3")));
  EXPECT_FALSE(handler.HasWriter(MarkedWriter("w2")));
  EXPECT_STREQ(handler.FindWriter(KxTypeId<KxBitVector>())->GetTag(), "w1");
  EXPECT_TRUE(handler.AddWriter(MarkedWriter("default"), true));
  EXPECT_STREQ(handler.GetDefaultWriter()->GetTag(), "default");

  handler.Clear();
  EXPECT_EQ(typeid(*handler.GetDefaultWriter()), typeid(KxDefaultWriter));
  EXPECT_EQ(typeid(*handler.GetDefaultReader()), typeid(KxDefaultReader));
  EXPECT_EQ(handler.FindWriter(KxTypeId<KxBitVector>()), nullptr);
}

TEST(BinaryIOHandler, CopiesOwnTheirFunctors) {
  auto source = std::make_unique<KxBinaryIOHandler>();
  source->AddReader(MarkedReader<KxBitVector>("a", 40));
  source->AddWriter(MarkedWriter("w"));
  source->AddReader(MarkedReader<KxBitVector>("d", 41), true);
  std::unique_ptr<KxBinaryIOHandler> copy(source->CreateCopy());
  KxBinaryIOHandler assigned;
  assigned.AddReader(MarkedReader<KxBitVector>("old", 1));
  assigned = *source;
  source.reset();
  for (const KxBinaryIOHandler* h : {copy.get(), &assigned}) {
    EXPECT_EQ(Marks(*h), (std::vector<unsigned>{40}));
    KxBitVector bits;
    KxPlatform::kxisstream in;
    EXPECT_EQ(h->GetDefaultReader()->ReadRecord(in, &bits, 0, *h), 41u);
    KxPlatform::kxosstream out;
    EXPECT_TRUE(h->FindWriter(KxTypeId<KxBitVector>())->WriteObject(out, &bits, *h));
    EXPECT_EQ(out.str(), "w");
  }
}

// What a handler holds, as its lists and defaults show it: the bit-vector readers' marks, the
// default reader's mark, the writers' and typed writers' tags and the default writer's.
std::string Holding(const KxBinaryIOHandler& handler) {
  std::string held;
  for (unsigned mark : Marks(handler)) held += std::to_string(mark) + " ";
  KxBitVector bits;
  KxPlatform::kxisstream in;
  held += "| " + std::to_string(handler.GetDefaultReader()->ReadRecord(in, &bits, 0, handler)) + " |";
  std::unique_ptr<KxIterBase<KxWriteFxnBase>> writer(handler.GetWriters());
  for (; writer->IsValid(); writer->Next()) held += std::string(" ") + (*writer)->GetTag();
  std::unique_ptr<KxIterBase<KxWriteFxn<KxBaseData>>> typed(handler.GetTypedWriters());
  for (; typed->IsValid(); typed->Next()) held += std::string(" typed ") + (*typed)->GetTag();
  return held + " | " + handler.GetDefaultWriter()->GetTag();
}

class MarkedTypedWriter : public KxWriteFxn<KxBaseData> {
 public:
  const char* GetTag() const override { return "t"; }
  KxWriteFxnBase* CreateCopy() const override { return new MarkedTypedWriter(*this); }
  bool Write(KxPlatform::kxostream&, const KxBaseData&, const KxBinaryIOHandler&) const override { return true; }
};

// Copies of a handler share its functors until one changes them or hands one out to be changed:
// every change, made through the source or through a copy, shows in that handler alone, and so
// does a change to a functor handed out before or after copies were made. The lookups of both
// agree with their lists throughout.
TEST(BinaryIOHandler, ChangesThroughACopyReachNoOtherCopy) {
  using Change = void (*)(KxBinaryIOHandler&);
  const Change changes[] = {
      [](KxBinaryIOHandler& h) { h.AddReader(MarkedReader<KxBitVector>("b", 61)); },
      [](KxBinaryIOHandler& h) { h.AddReader(MarkedReader<KxBitVector>("d", 62), true); },
      [](KxBinaryIOHandler& h) { h.AddWriter(MarkedWriter("w2")); },
      [](KxBinaryIOHandler& h) { h.AddWriter(MarkedWriter("wd"), true); },
      [](KxBinaryIOHandler& h) { h.AddTypedWriter(MarkedTypedWriter()); },
      [](KxBinaryIOHandler& h) { h.ReplaceReader(MarkedReader<KxBitVector>("c", 63), "a"); },
      [](KxBinaryIOHandler& h) { h.ReplaceWriter(MarkedWriter("w3"), "w"); },
      [](KxBinaryIOHandler& h) { h.Clear(); },
      [](KxBinaryIOHandler& h) { h = KxBinaryIOHandler(); },
      [](KxBinaryIOHandler& h) {
        std::unique_ptr<KxIterBase<KxReadFxnBase>> it(h.GetReaders());
        static_cast<MarkedReader<KxBitVector>&>(**it).SetMark(64);
      },
      [](KxBinaryIOHandler& h) { static_cast<MarkedReader<KxBitVector>*>(h.GetDefaultReader())->SetMark(65); },
  };
  // A fresh source each time: nothing of it handed out yet, so its copies share its functors.
  auto source = [] {
    KxBinaryIOHandler made;
    made.AddReader(MarkedReader<KxBitVector>("a", 60));
    made.AddReader(MarkedReader<KxBitVector>("x", 59), true);
    made.AddWriter(MarkedWriter("w"));
    made.AddWriter(MarkedWriter("wx"), true);
    return made;
  };
  const std::string held = Holding(source());
  auto findsAsListed = [](const KxBinaryIOHandler& h) {
    std::unique_ptr<KxIterBase<KxReadFxnBase>> it(h.GetReaders());
    return !it->IsValid() || h.FindReader((*it)->GetTag(), (*it)->GetTypeId()) == &**it;
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    KxBinaryIOHandler once = source();
    changes[i](once);
    const std::string changedOnce = Holding(once);
    EXPECT_NE(changedOnce, held) << "change " << i;
    for (bool throughCopy : {false, true}) {
      SCOPED_TRACE(testing::Message() << "change " << i << (throughCopy ? " through the copy" : " through the source"));
      KxBinaryIOHandler first = source();
      std::unique_ptr<KxBinaryIOHandler> second(first.CreateCopy());
      KxBinaryIOHandler& changed = throughCopy ? *second : first;
      const KxBinaryIOHandler& other = throughCopy ? first : *second;
      changes[i](changed);
      // Copied after the change, then changed again: the second change stays with the handler.
      KxBinaryIOHandler later(changed);
      changes[i](changed);
      EXPECT_EQ(Holding(later), changedOnce);
      EXPECT_EQ(Holding(other), held);
      EXPECT_TRUE(findsAsListed(changed) && findsAsListed(other) && findsAsListed(later));
    }
  }
  // A reader handed out before a copy was made, changed after: the copy keeps its own.
  KxBinaryIOHandler handing = source();
  std::unique_ptr<KxIterBase<KxReadFxnBase>> it(handing.GetReaders());
  KxBinaryIOHandler copied(handing);
  static_cast<MarkedReader<KxBitVector>&>(**it).SetMark(66);
  EXPECT_EQ(Marks(handing), (std::vector<unsigned>{66}));
  EXPECT_EQ(Holding(copied), held);
}

TEST(BinaryIOHandlerDeathTest, TagsOfATagBufferOrMoreAreProgrammingErrors) {
  KxBinaryIOHandler handler;
  EXPECT_TRUE(handler.AddReader(MarkedReader<KxBitVector>(std::string(1023, 'a'), 0)));
  EXPECT_DEATH(handler.AddReader(MarkedReader<KxBitVector>(std::string(1024, 'a'), 0)),
               "Fatal: Attempt to register reader function which has a tag length of > 1024 bytes");
  EXPECT_DEATH(handler.AddWriter(MarkedWriter(std::string(1024, 'a'))),
               "Fatal: Attempt to register writer function which has a tag length of > 1024 bytes");
  EXPECT_TRUE(handler.AdoptReader(std::make_unique<MarkedReader<KxBitVector>>(std::string(1023, 'a'), 0)));
  EXPECT_DEATH(handler.AdoptReader(std::make_unique<MarkedReader<KxBitVector>>(std::string(1024, 'a'), 0)),
               "Fatal: Attempt to register reader function which has a tag length of > 1024 bytes");
  EXPECT_DEATH(handler.AdoptWriter(std::make_unique<MarkedWriter>(std::string(1024, 'a'))),
               "Fatal: Attempt to register writer function which has a tag length of > 1024 bytes");
}

// A functor adopted is registered as a copy added would be, in the same place of the lists, and
// is the handler's own: the one it finds and hands out, kept through copies of the handler as
// a copy added is.
TEST(BinaryIOHandler, AnAdoptedFunctorStandsWhereACopyAddedWould) {
  KxBinaryIOHandler added;
  added.AddReader(MarkedReader<KxBitVector>("a", 70));
  added.AddReader(MarkedReader<KxBitVector>("b", 71));
  added.AddWriter(MarkedWriter("w"));
  added.AddTypedWriter(MarkedTypedWriter());
  KxBinaryIOHandler adopted;
  adopted.AddReader(MarkedReader<KxBitVector>("a", 70));
  auto reader = std::make_unique<MarkedReader<KxBitVector>>("b", 71);
  const KxReadFxnBase* const readerAt = reader.get();
  EXPECT_TRUE(adopted.AdoptReader(std::move(reader)));
  auto writer = std::make_unique<MarkedWriter>("w");
  const KxWriteFxnBase* const writerAt = writer.get();
  EXPECT_TRUE(adopted.AdoptWriter(std::move(writer)));
  auto typed = std::make_unique<MarkedTypedWriter>();
  const KxWriteFxn<KxBaseData>* const typedAt = typed.get();
  EXPECT_TRUE(adopted.AdoptTypedWriter(std::move(typed)));
  EXPECT_EQ(adopted.FindReader("b", KxTypeId<KxBitVector>()), readerAt);
  EXPECT_EQ(adopted.FindWriter(KxTypeId<KxBitVector>()), writerAt);
  EXPECT_EQ(adopted.FindTypedWriter(KxTypeId<KxBaseData>()), typedAt);
  EXPECT_EQ(Holding(adopted), Holding(added));
  KxBinaryIOHandler copy(adopted);
  std::unique_ptr<KxIterBase<KxReadFxnBase>> it(adopted.GetReaders());
  it->Next();
  ASSERT_EQ(&**it, readerAt);
  static_cast<MarkedReader<KxBitVector>&>(**it).SetMark(72);
  EXPECT_EQ(Marks(adopted), (std::vector<unsigned>{70, 72}));
  EXPECT_EQ(Holding(copy), Holding(added));
}

// Initializers for the process-wide table: they act only on the handler the test names, so
// that any other handler of this program runs them without effect.
const KxBinaryIOHandler* g_initializerTarget = nullptr;
std::vector<std::string> g_initializerCalls;
int g_failuresLeft = 0;

bool AddsAReader(KxBinaryIOHandler& handler) {
  if (&handler != g_initializerTarget) return true;
  g_initializerCalls.push_back("adds");
  return handler.AddReader(MarkedReader<KxBitVector>("from initializer", 50));
}

bool FailsAtFirst(KxBinaryIOHandler& handler) {
  if (&handler != g_initializerTarget) return true;
  g_initializerCalls.push_back("fails");
  return g_failuresLeft-- <= 0;
}

TEST(DefaultInitializers, AFailureIsRetriedAfterAllOthersAndReportedWhenItRecurs) {
  // The library's own entries run first and add their readers before the test's.
  KxBinaryIOHandler library;
  KxBinaryIOHandler::RunDefaultInitializers(library);
  std::vector<unsigned> expected = Marks(library);
  expected.push_back(50);
  const unsigned before = KxGetDefaultInitializerCount();
  KxRegisterDefaultInitializer(FailsAtFirst);
  KxRegisterDefaultInitializer(AddsAReader);
  EXPECT_EQ(KxGetDefaultInitializerCount(), before + 2);

  KxBinaryIOHandler handler;
  g_initializerTarget = &handler;
  g_failuresLeft = 1;
  CaptureStderr();
  KxBinaryIOHandler::RunDefaultInitializers(handler);
  EXPECT_EQ(GetCapturedStderr(), "") << "a failure that does not recur is not reported";
  EXPECT_EQ(g_initializerCalls, (std::vector<std::string>{"fails", "adds", "fails"}));
  EXPECT_EQ(Marks(handler), expected);

  KxBinaryIOHandler again;
  g_initializerTarget = &again;
  g_initializerCalls.clear();
  g_failuresLeft = 2;
  CaptureStderr();
  KxBinaryIOHandler::RunDefaultInitializers(again);
  EXPECT_EQ(GetCapturedStderr(), "Warning: Default Initializer failed during setup.\n");
  EXPECT_EQ(g_initializerCalls, (std::vector<std::string>{"fails", "adds", "fails"}));
  g_initializerTarget = nullptr;
}

}  // namespace binary_io_handler_test
}  // namespace KxSystem

/*
 * Checks KXB read and write functors by building records in memory, passing them through a handler
 * and comparing statuses, bytes and stored values. Rec makes the expected bytes, and small readers
 * and writers with a preset result show which functors ran and what happens when one fails.
 * NoteReader leaves its trace as generic data on the object, which Seen collects; TextWriter and
 * EncodingWriter count calls through a pointer that their copies share. Compressed output is
 * checked with command-line tools.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "chem/model/mol_base.h"
#include "chem/model/mol_handles.h"
#include "kxb/base_kxb_fxn.h"
#include "kxb/binary_io_handler.h"
#include "kxb/collect_write_fxn.h"
#include "kxb/group_read_fxn.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_tag.h"
#include "kxb/object_write_fxns.h"
#include "kxb/record_dispatch.h"
#include "kxb/skip_data_fxn.h"
#include "kxb/unknown_kxb_data.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"
#include "system/bit_vector.h"
#include "system/container.h"

namespace KxSystem {
namespace kxb_functors_test {

// Builds one record: tag, payload length, payload. Nested calls give nested records, the outer
// length counting the inner tag and length bytes too. The cast settles which KXBWriteDataLength
// overload is called on platforms where size_t is neither parameter type.
std::string Rec(const std::string& name, const std::string& payload) {
  KxPlatform::kxosstream out;
  EXPECT_TRUE(KXBWriteTag(out, name.c_str()));
  EXPECT_TRUE(KXBWriteDataLength(out, static_cast<uint64_t>(payload.size())));
  out.write(payload);
  return out.str();
}

// Reads its payload as text into the container's generic data under "seen", then reports the
// status it was made with.
class NoteReader : public KxReadFxn<KxContainer> {
 public:
  NoteReader(const char* tag, KXBReturn status) : m_tag(tag), m_status(status) {}
  const char* GetTag() const override { return m_tag; }
  KxReadFxnBase* CreateCopy() const override { return new NoteReader(*this); }
  KXBReturn Read(KxPlatform::kxistream& in, KxContainer& c, size_t length, const KxBinaryIOHandler&) const override {
    std::string text;
    in.read(text, length);
    // Stored before the status is returned, so that a reader made to fail still shows that it ran.
    c.AddData<std::string>("seen", text);
    return m_status;
  }

 private:
  const char* m_tag;
  KXBReturn m_status;
};

// Gives one element for each entry, in iterator order, so repeated texts stay visible; no entries
// give an empty vector. The static_cast is unchecked: entries under "seen" must hold std::string,
// as NoteReader stores them.
std::vector<std::string> Seen(const KxBase& object) {
  std::vector<std::string> seen;
  std::unique_ptr<KxIterBase<KxBaseData>> it(object.GetDataIter("seen"));
  for (; it->IsValid(); it->Next()) seen.push_back(static_cast<KxBaseDataT<std::string>&>(**it).GetValue());
  return seen;
}

TEST(GroupReadFxn, StopsAtTheFirstRecordThatFails) {
  KxBinaryIOHandler handler;
  handler.AddReader(KxGroupReadFxn<KxContainer, KxContainer>("KxContainer"));
  handler.AddReader(NoteReader("ok", KXBSuccess));
  handler.AddReader(NoteReader("short", KXBIncorrectSize));
  // The reader for "short" stores its text and then fails, so "2" is seen while "3" is not. The
  // second KxBinaryReadRecord can find "after" only if the first left the stream at the group's
  // end.
  const std::string group = Rec("KxContainer", Rec("ok", "1") + Rec("short", "2") + Rec("ok", "3"));
  KxContainer c;
  KxPlatform::kxisstream in;
  ASSERT_TRUE(in.open(group + Rec("ok", "after")));
  EXPECT_EQ(KxBinaryReadRecord(in, c, handler), KXBIncorrectSize);
  EXPECT_EQ(Seen(c), (std::vector<std::string>{"1", "2"})) << "the third stays unread";
  EXPECT_EQ(KxBinaryReadRecord(in, c, handler), KXBSuccess) << "the group's payload was consumed whole";
  EXPECT_EQ(Seen(c).back(), "after");
}

TEST(GroupReadFxn, ALengthTheInputCannotBackIsShort) {
  KxBinaryIOHandler handler;
  handler.AddReader(KxGroupReadFxn<KxContainer, KxContainer>("KxContainer"));
  // The length groups after the byte 35 are 7F 7F 7F 7F 8F: 28 one bits, then 0F shifted by 28,
  // which makes 4294967295. Only ten payload bytes follow, so the read has to report a short
  // record.
  const std::string bytes = std::string("\x35\x7F\x7F\x7F\x7F\x8F", 6) + std::string(10, 'x');
  KxContainer c;
  KxPlatform::kxisstream in;
  ASSERT_TRUE(in.open(bytes));
  EXPECT_EQ(KxBinaryReadRecord(in, c, handler), KXBIncorrectSize);

  // The same claim again from a file rather than from memory. The process id keeps test processes
  // that run at the same time from sharing the file.
  const std::string path = testing::TempDir() + "kxb_functors_claim_" + std::to_string(::getpid()) + ".kxb";
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  KxPlatform::kxifstream file;
  ASSERT_TRUE(file.open(path.c_str()));
  EXPECT_EQ(KxBinaryReadRecord(file, c, handler), KXBIncorrectSize);
  std::remove(path.c_str());
}

// Thread body; arg points to the caller's KXBReturn, which must live until the join. The outcome
// goes back through it because gtest's ASSERT macros need a function returning void.
void* ReadNested(void* arg) {
  auto* status = static_cast<KXBReturn*>(arg);
  KxBinaryIOHandler handler;
  handler.AddReader(KxGroupReadFxn<KxContainer, KxContainer>("KxContainer"));
  handler.AddReader(NoteReader("ok", KXBSuccess));
  std::string bytes = Rec("ok", "innermost");
  // The innermost record is level one and the loop adds 63 groups around it, 64 levels in all.
  // Wrapping from the inside out lets each length count finished bytes.
  for (int level = 1; level < 64; ++level) bytes = Rec("KxContainer", bytes);
  KxContainer c;
  KxPlatform::kxisstream in;
  in.open(bytes);
  *status = KxBinaryReadRecord(in, c, handler);
  if (Seen(c) != std::vector<std::string>{"innermost"}) *status = KXBCheckFailed;
  return nullptr;
}

TEST(GroupReadFxn, SixtyFourLevelsRunOnAOneMegabyteStack) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  // The stack size has to be set before the thread starts, hence a thread of its own; 1 << 20 is
  // 1048576 bytes.
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 1 << 20), 0);
  // Starts as a failure, so the test passes only if the thread wrote KXBSuccess.
  KXBReturn status = KXBStreamFailed;
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, ReadNested, &status), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(status, KXBSuccess);
}

// Writes a fixed text as its own record, or fails, or writes nothing; counts its calls.
class TextWriter : public KxWriteFxn<KxContainer> {
 public:
  TextWriter(std::string text, bool ok, int* calls) : m_text(std::move(text)), m_ok(ok), m_calls(calls) {}
  const char* GetTag() const override { return "text"; }
  KxWriteFxnBase* CreateCopy() const override { return new TextWriter(*this); }
  bool Write(KxPlatform::kxostream& out, const KxContainer&, const KxBinaryIOHandler&) const override {
    ++*m_calls;
    // The text goes out even when m_ok is false, which lets a test check that a collecting writer
    // drops what a failing sub-writer wrote.
    out.write(m_text);
    return m_ok;
  }

 private:
  std::string m_text;
  bool m_ok;
  // A pointer, so that copies made by CreateCopy add to the same counter; the int must outlive
  // them.
  int* m_calls;
};

std::string Collect(const KxCollectWriteFxn<KxContainer>& writer, bool expected) {
  KxBinaryIOHandler handler;
  KxContainer c;
  KxPlatform::kxosstream out;
  EXPECT_EQ(writer.Write(out, c, handler), expected);
  return out.str();
}

TEST(CollectWriteFxn, WritesWhatItsSubWritersWrite) {
  int calls = 0;
  KxCollectWriteFxn<KxContainer> silent(false, "", "KxContainer");
  silent.AddWriter(TextWriter("", true, &calls));
  silent.AddWriter(TextWriter("", true, &calls));
  EXPECT_EQ(Collect(silent, true), "") << "no record when nothing was written";

  KxCollectWriteFxn<KxContainer> failing(false, "", "KxContainer");
  // "a" succeeds before "b" fails, so the empty output shows that the record is held back until
  // its sub-writers have succeeded.
  failing.AddWriter(TextWriter("a", true, &calls));
  failing.AddWriter(TextWriter("b", false, &calls));
  failing.AddWriter(TextWriter("c", true, &calls));
  calls = 0;
  EXPECT_EQ(Collect(failing, false), "");
  EXPECT_EQ(calls, 2) << "the third is not run";

  KxCollectWriteFxn<KxContainer> plain(false, "", "KxContainer");
  plain.AddWriter(TextWriter("ab", true, &calls));
  plain.AddWriter(TextWriter("c", true, &calls));
  // Writing through the copy shows that CreateCopy carries the sub-writers along. The expected
  // record has one three-byte payload, "ab" and "c" joined under a single length.
  const std::unique_ptr<KxWriteFxnBase> copy(plain.CreateCopy());
  EXPECT_EQ(Collect(static_cast<const KxCollectWriteFxn<KxContainer>&>(*copy), true), Rec("KxContainer", "abc"));

  KxCollectWriteFxn<KxContainer> bogus(true, "bogus", "KxContainer");
  bogus.AddWriter(TextWriter("ab", true, &calls));
  EXPECT_EQ(Collect(bogus, false), "") << "a compression that fails writes nothing";
}

// The output of a command given bytes on its standard input.
std::string Filter(const std::string& command, const std::string& input) {
  // popen gives a pipe in one direction only, so the input goes through a file that the shell
  // redirects into the command.
  const std::string path = testing::TempDir() + "kxb_functors_compressed_" + std::to_string(::getpid());
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(input.data(), 1, input.size(), f);
  std::fclose(f);
  FILE* p = popen((command + " < " + path).c_str(), "r");
  std::string output;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) output.append(buffer, n);
  pclose(p);
  std::remove(path.c_str());
  return output;
}

TEST(CollectWriteFxn, CompressedPayloadsDecompressWithTheTools) {
  int calls = 0;
  // The 300-byte payload needs a two-byte length, 2C 82, and the second record a one-byte length,
  // 81; both have to survive compression.
  const std::string records = Rec("x", std::string(300, 'x')) + Rec("y", "y");
  for (const char* method : {"gz", "zstd"}) {
    SCOPED_TRACE(method);
    KxCollectWriteFxn<KxContainer> writer(true, method, "zKxMCMolBase");
    writer.AddWriter(TextWriter(records, true, &calls));
    const std::string written = Collect(writer, true);
    KxPlatform::kxisstream in;
    ASSERT_TRUE(in.open(written));
    char name[kKXBTagNameSize];
    ASSERT_TRUE(KXBReadTag(in, name));
    EXPECT_STREQ(name, "zKxMCMolBase");
    const uint64_t length = KXBReadDataLength(in, UINT32_MAX);
    // The tag takes one byte here, so the length must equal everything after the tag and the
    // length field: a 50-byte payload would make 1 + 1 + 50 = 52 bytes written. Nothing may follow
    // the record.
    ASSERT_EQ(length, written.size() - 1 - KXBDataLengthSize(static_cast<unsigned>(length)));
    const std::string tool = std::string(method) == "gz" ? "gzip -dc" : "zstd -dc";
    EXPECT_EQ(Filter(tool, written.substr(written.size() - length)), records);
  }
}

// An encoding of multi-conformer molecules: writes its text when the molecule's title names
// it, nothing otherwise; or fails.
class EncodingWriter : public KxWriteFxn<KxChem::KxMCMolBase> {
 public:
  EncodingWriter(const char* name, bool ok, int* calls) : m_name(name), m_ok(ok), m_calls(calls) {}
  const char* GetTag() const override { return m_name; }
  KxWriteFxnBase* CreateCopy() const override { return new EncodingWriter(*this); }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMCMolBase& mol, const KxBinaryIOHandler&) const override {
    ++*m_calls;
    if (!m_ok) return false;
    // A title that does not match still returns true: writing no bytes is how this writer declines
    // and leaves the turn to the next alternative.
    if (std::string(mol.GetTitle()) == m_name) out.write(Rec(m_name, "c"));
    return true;
  }

 private:
  const char* m_name;
  bool m_ok;
  int* m_calls;
};

TEST(WriteOneFxn, TheFirstAlternativeThatWritesWins) {
  KxBinaryIOHandler handler;
  KxChem::KxMol mol;
  mol->SetTitle("float");
  int calls = 0;
  KxWriteOneFxn<KxChem::KxMCMolBase> one;
  one.AddAlternative(EncodingWriter("double", true, &calls));
  one.AddAlternative(EncodingWriter("float", true, &calls));
  one.AddAlternative(EncodingWriter("half", true, &calls));
  const std::unique_ptr<KxWriteFxnBase> copy(one.CreateCopy());
  KxPlatform::kxosstream out;
  EXPECT_TRUE(static_cast<const KxWriteOneFxn<KxChem::KxMCMolBase>&>(*copy).Write(out, *mol, handler));
  EXPECT_EQ(out.str(), Rec("float", "c")) << "the silent double gives way; its own tag is never written";
  EXPECT_EQ(calls, 2);

  // No alternative matches this title; that counts as a success with no output, not as an error.
  mol->SetTitle("none");
  KxPlatform::kxosstream nothing;
  EXPECT_TRUE(one.Write(nothing, *mol, handler));
  EXPECT_EQ(nothing.str(), "");

  KxWriteOneFxn<KxChem::KxMCMolBase> failing;
  failing.AddAlternative(EncodingWriter("double", false, &calls));
  failing.AddAlternative(EncodingWriter("float", true, &calls));
  mol->SetTitle("float");
  calls = 0;
  KxPlatform::kxosstream none;
  EXPECT_FALSE(failing.Write(none, *mol, handler));
  EXPECT_EQ(none.str(), "");
  EXPECT_EQ(calls, 1) << "an alternative that fails ends the write";
}

class BitsWriter : public KxWriteFxn<KxBitVector> {
 public:
  explicit BitsWriter(bool ok) : m_ok(ok) {}
  const char* GetTag() const override { return "KxBitVector"; }
  KxWriteFxnBase* CreateCopy() const override { return new BitsWriter(*this); }
  bool Write(KxPlatform::kxostream& out, const KxBitVector& bits, const KxBinaryIOHandler&) const override {
    std::string text;
    bits.ToText(text);
    // Written before m_ok is returned, so a failing writer leaves bytes behind that the enclosing
    // writer must not pass on.
    out.write(Rec("KxBitVector", text));
    return m_ok;
  }

 private:
  bool m_ok;
};

class BitsReader : public KxReadFxn<KxBitVector> {
 public:
  const char* GetTag() const override { return "KxBitVector"; }
  KxReadFxnBase* CreateCopy() const override { return new BitsReader; }
  KXBReturn Read(KxPlatform::kxistream& in, KxBitVector& bits, size_t length, const KxBinaryIOHandler&) const override {
    std::string text;
    in.read(text, length);
    if (text == "bad") return KXBCheckFailed;
    bits.FromText(text);
    return KXBSuccess;
  }
};

// The bit vectors under a name, in order.
std::vector<KxBitVector> BitsUnder(const KxBase& object, const char* name) {
  std::vector<KxBitVector> values;
  std::unique_ptr<KxIterBase<KxBaseData>> it(object.GetDataIter(name));
  for (; it->IsValid(); it->Next()) values.push_back(static_cast<KxBaseDataT<KxBitVector>&>(**it).GetValue());
  return values;
}

TEST(BaseKXBFxn, BitVectorValuesTravelAsTheirOwnRecords) {
  KxBinaryIOHandler handler;
  EXPECT_TRUE(handler.AddBaseKXBFunctors<KxBitVector>("KxBaseKxBitVector"));
  EXPECT_STREQ(std::unique_ptr<KxIterBase<KxWriteFxn<KxBaseData>>>(handler.GetTypedWriters())->Target()->GetTag(),
               "KxBaseKxBitVector");
  // The iterator dies at the end of the statement while the reference stays in use, so the writer
  // must belong to the handler, not to the iterator.
  const KxWriteFxn<KxBaseData>& writer = **std::unique_ptr<KxIterBase<KxWriteFxn<KxBaseData>>>(handler.GetTypedWriters());
  const KxReadFxnBase& reader = *handler.FindReader("KxBaseKxBitVector", KxTypeId<KxBase>());
  handler.AddReader(BitsReader());
  handler.AddWriter(BitsWriter(true));

  KxBitVector bits(40);
  bits.SetBitOn(5);
  KxContainer source;
  source.AddData<KxBitVector>("mask", bits);
  source.AddData<int>("other", 3);
  KxPlatform::kxosstream out;
  std::unique_ptr<KxIterBase<KxBaseData>> entry(source.GetDataIter());
  EXPECT_TRUE(writer.Write(out, **entry, handler));
  // Moves on to "other", which holds an int: the bit vector writer must pass it over and still
  // return true.
  entry->Next();
  EXPECT_TRUE(writer.Write(out, **entry, handler)) << "an entry of another value type";
  const std::string written = out.str();
  std::string text;
  bits.ToText(text);
  // The payload is the name as a bare tag followed by the value's own record. Rec adds a length
  // byte for its empty payload, and substr(0, 6) cuts it off again.
  const std::string value = Rec("mask", "").substr(0, 6) + Rec("KxBitVector", text);
  EXPECT_EQ(written, Rec("KxBaseKxBitVector", value)) << "the other entry wrote nothing";

  // Read back, onto an object that already has a value of that name: appended.
  KxContainer target;
  target.AddData<KxBitVector>("mask", KxBitVector(8));
  KxPlatform::kxisstream in;
  ASSERT_TRUE(in.open(written));
  // The cast makes the lookup use KxBase as the target type, the same type FindReader was asked
  // for above.
  EXPECT_EQ(KxBinaryReadRecord(in, static_cast<KxBase&>(target), handler), KXBSuccess);
  EXPECT_EQ(BitsUnder(target, "mask"), (std::vector<KxBitVector>{KxBitVector(8), bits}));

  struct Case {
    const char* what;
    std::string payload;
    KXBReturn status;
    const char* name;
    std::vector<KxBitVector> stored;
  };
  const std::string mask = Rec("mask", "").substr(0, 6);
  // A value that is absent or of an unknown kind is stored as a default KxBitVector, while a
  // failing value or an unreadable name stores nothing. Of these, only the failing value changes
  // the status.
  const Case cases[] = {
      {"the name alone", mask, KXBSuccess, "mask", {KxBitVector()}},
      {"a compact name alone", std::string("\x19", 1), KXBSuccess, "KxMolTitle", {KxBitVector()}},
      {"a value record no reader knows", mask + Rec("KxOther", "x"), KXBSuccess, "mask", {KxBitVector()}},
      {"a value record that fails", mask + Rec("KxBitVector", "bad"), KXBCheckFailed, "mask", {}},
      {"a name that cannot be read", std::string("\x00\x80zz", 4), KXBSuccess, "mask", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KxContainer onto;
    KxPlatform::kxisstream payload;
    ASSERT_TRUE(payload.open(c.payload));
    testing::internal::CaptureStderr();
    EXPECT_EQ(reader.ReadRecord(payload, static_cast<KxBase*>(&onto), c.payload.size(), handler), c.status);
    // Ends the capture in each round, since gtest allows one stderr capture at a time; the text
    // itself is dropped.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(BitsUnder(onto, c.name), c.stored);
    EXPECT_FALSE(onto.HasData(KxGetUnknownKXBDataTag())) << "nothing kept";
  }
}

TEST(BaseKXBFxn, AValueWhoseWriterFailsWritesNothing) {
  KxBinaryIOHandler handler;
  handler.AddWriter(BitsWriter(false));
  KxContainer source;
  source.AddData<KxBitVector>("mask", KxBitVector());
  KxPlatform::kxosstream out;
  std::unique_ptr<KxIterBase<KxBaseData>> entry(source.GetDataIter());
  EXPECT_FALSE(KxBaseKXBWriteFxn<KxBitVector>("KxBaseKxBitVector").Write(out, **entry, handler));
  EXPECT_EQ(out.str(), "");
}

TEST(TransmogAndSkip, WriteAsTheBaseAndSkipPayloads) {
  class BaseWriter : public KxWriteFxn<KxBase> {
   public:
    const char* GetTag() const override { return "KxBase"; }
    KxWriteFxnBase* CreateCopy() const override { return new BaseWriter; }
    bool Write(KxPlatform::kxostream& out, const KxBase&, const KxBinaryIOHandler&) const override {
      out.write(std::string("base"));
      return true;
    }
  };
  KxBinaryIOHandler handler;
  handler.AddWriter(BaseWriter());
  KxChem::KxGraphMol mol;
  KxPlatform::kxosstream out;
  // The handler has a writer for KxBase only, so the molecule must be written as its base. The
  // extra parentheses keep the macro from splitting its argument at the comma between the template
  // arguments.
  EXPECT_TRUE((KxTransmogWriteFxn<KxChem::KxMolBase, KxBase>().Write(out, *mol, handler)));
  EXPECT_EQ(out.str(), "base");

  KxPlatform::kxisstream in;
  ASSERT_TRUE(in.open(std::string("abcd")));
  // The temporary is gone after this statement, so the copy must stand on its own.
  const std::unique_ptr<KxReadFxnBase> skip(KxBSkipData<KxBase>("KxMolTitle").CreateCopy());
  EXPECT_STREQ(skip->GetTag(), "KxMolTitle");
  EXPECT_EQ(skip->ReadRecord(in, static_cast<KxBase*>(mol.Get()), 3, handler), KXBSuccess);
  EXPECT_EQ(in.get(), 'd');
}

}  // namespace kxb_functors_test
}  // namespace KxSystem

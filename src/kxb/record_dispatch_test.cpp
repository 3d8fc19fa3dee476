/*
 * Exercises the record dispatch end to end: which functor is chosen, what becomes of records
 * nobody reads, and which status each kind of broken framing gives. The tests build bytes with
 * Record, feed them through ReadAll or a single KxBinaryReadRecord, and look at the object or at
 * what is written back. Each test has its own handler and adds just the functors it needs, so a
 * record without a matching reader takes the unknown-record path.
 */
#include "kxb/record_dispatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/record_tokenizer.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_base.h"
#include "chem/model/mol_handles.h"
#include "kxb/binary_io_handler.h"
#include "kxb/kxb_length.h"
#include "kxb/group_read_fxn.h"
#include "kxb/kxb_tag.h"
#include "kxb/unknown_data_write_fxn.h"
#include "platform/memory_stream.h"
#include "system/bit_vector.h"
#include "system/container.h"

namespace KxSystem {
namespace record_dispatch_test {

using KxChem::KxMCMolBase;
using KxChem::KxMolBase;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Frames a payload as tag, length and bytes. The code is used just when the name is empty and the
// code is not 0; with a name, the code is ignored.
std::string Record(const std::string& name, unsigned char code, const std::string& payload) {
  KxPlatform::kxosstream out;
  EXPECT_TRUE(name.empty() && code ? KXBWriteTag(out, "", code) : KXBWriteTag(out, name.c_str()));
  EXPECT_TRUE(KXBWriteDataLength(out, static_cast<uint64_t>(payload.size())));
  out.write(payload);
  return out.str();
}

// Reads records until a status other than 0 or the end of input; the last status.
template <class T>
KXBReturn ReadAll(const std::string& bytes, T& object, const KxBinaryIOHandler& handler) {
  KxPlatform::kxisstream in;
  EXPECT_TRUE(in.open(bytes));
  // Empty bytes skip the loop and give success, so a test of the status for empty input has to
  // call KxBinaryReadRecord itself.
  KXBReturn status = KXBSuccess;
  while (status == KXBSuccess && in.peek() >= 0) status = KxBinaryReadRecord(in, object, handler);
  return status;
}

std::string WriteBack(const KxMolBase& mol, const KxBinaryIOHandler& handler) {
  KxPlatform::kxosstream out;
  // Calls the writer directly, since the handler of the calling test has no writers and would fall
  // back to the default one, which writes nothing.
  EXPECT_TRUE(KxUnknownDataWriteFxn<KxMolBase>().Write(out, mol, handler));
  return out.str();
}

// Covers a named record, one with just a code, and one whose length of 100000 needs three
// seven-bit groups. The coded payload contains a zero byte, which would cut it short if it were
// handled as a C string.
TEST(RecordDispatch, UnknownRecordsAreKeptAndWrittenBackByteForByte) {
  KxBinaryIOHandler handler;
  KxChem::KxGraphMol mol;
  const std::string named = Record("KxMolSomethingNew", 0, "payload");
  const std::string coded = Record("", 7, std::string("\x01\x02\x00\x03", 4));
  const std::string large = Record("KxLarge", 0, std::string(100000, 'L'));
  EXPECT_EQ(ReadAll(named + coded + large, *mol, handler), KXBSuccess);
  // The second byte is the payload length 4 with the high bit set, which marks the last byte of a
  // length.
  EXPECT_EQ(coded.substr(0, 2), "\x07\x84") << "the unassigned code travels as its byte";
  EXPECT_EQ(WriteBack(*mol, handler), named + coded + large);

  // Copies of the molecule carry them; records kept for another type are that type's to write.
  KxChem::KxGraphMol copy(*mol);
  EXPECT_EQ(WriteBack(*copy, handler), named + coded + large);
  KxChem::KxMol multi;
  // The cast picks the KxMCMolBase instance. The record is then kept under that type's id, which
  // is why the KxMolBase writer finds nothing and the KxMCMolBase writer finds it.
  EXPECT_EQ(ReadAll(named, static_cast<KxMCMolBase&>(*multi), handler), KXBSuccess);
  EXPECT_EQ(WriteBack(*multi, handler), "");
  KxPlatform::kxosstream out;
  EXPECT_TRUE(KxUnknownDataWriteFxn<KxMCMolBase>().Write(out, *multi, handler));
  EXPECT_EQ(out.str(), named);
}

TEST(RecordDispatch, ObjectsThatKeepNothingSkipUnknownRecords) {
  KxBinaryIOHandler handler;
  KxBitVector bits;
  KxPlatform::kxisstream in;
  // The trailing x is a sentinel: it is the next byte only if the whole payload, and nothing more,
  // was taken.
  ASSERT_TRUE(in.open(Record("KxMolSomethingNew", 0, "payload") + "x"));
  EXPECT_EQ(KxBinaryReadRecord(in, bits, handler), KXBSuccess);
  EXPECT_EQ(in.get(), 'x') << "the payload was consumed";
  EXPECT_EQ(bits, KxBitVector());
}

TEST(RecordDispatch, FramingFailures) {
  struct Case {
    const char* what;
    std::string bytes;
    KXBReturn status;
  };
  // 4294967295 claimed by a payload of 20 bytes.
  const std::string huge = std::string("\x00\x82xy\x7F\x7F\x7F\x7F\x8F", 9) + std::string(20, 'p');
  // Lengths are seven-bit groups, lowest first, with the high bit on the last byte. In the huge
  // case four groups of 7F and a last one of 0F make 2^32 - 1; in the corrupt case four empty
  // groups and 0x10 make 16 * 2^28 = 2^32, one more than the limit of UINT32_MAX. A tag starting
  // with a zero byte spells its name out after a name length, so 00 81 00 is a name of one zero
  // byte, which reads as empty. The last two cases claim more payload than follows.
  const Case cases[] = {
      {"no tag", "", KXBReadTagFailed},
      {"the input ends after the tag", "\x13", KXBReadTagFailed},
      {"an empty name with code 0", std::string("\x00\x81\x00\x81z", 5), KXBReadTagFailed},
      {"a zero length at the end", std::string("\x13\x80", 2), KXBEndOfFile},
      {"a zero length before more", std::string("\x13\x80\x13\x81z", 5), KXBReadLengthFailed},
      {"a corrupt length", std::string("\x13\x00\x00\x00\x00\x90z", 7), KXBReadLengthFailed},
      {"a payload longer than the input", std::string("\x13\x85" "abc", 5), KXBReadLengthFailed},
      {"a length the input cannot back", huge, KXBReadLengthFailed},
  };
  KxBinaryIOHandler handler;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KxChem::KxGraphMol mol;
    KxPlatform::kxisstream in;
    in.open(c.bytes);
    // Keeps any warnings out of the test output; their text is not compared.
    CaptureStderr();
    EXPECT_EQ(KxBinaryReadRecord(in, *mol, handler), c.status);
    GetCapturedStderr();
    EXPECT_FALSE(mol->HasData(KxGetUnknownKXBDataTag())) << "nothing kept";
  }
}

// A reader that reports which of its kind read, and consumes the payload.
class TaggedReader : public KxReadFxn<KxMolBase> {
 public:
  TaggedReader(const char* tag, KXBReturn status) : m_tag(tag), m_status(status) {}
  const char* GetTag() const override { return m_tag; }
  KxReadFxnBase* CreateCopy() const override { return new TaggedReader(*this); }
  KXBReturn Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length, const KxBinaryIOHandler&) const override {
    in.skip(static_cast<int64_t>(length));
    // Leaves the reader's own tag as the title, so a test can tell which reader ran.
    mol.SetTitle(m_tag);
    return m_status;
  }

 private:
  // Points at the caller's string without copying it, and copies of the reader share it; the tests
  // pass literals, which outlive them.
  const char* m_tag;
  KXBReturn m_status;
};

// The first reader's name is one letter short and must not match as a prefix. The two readers of
// the full name differ in status, so KXBCheckFailed shows that the one added earlier was taken.
TEST(RecordDispatch, TheFirstReaderOfTheNameAndTypeReads) {
  KxBinaryIOHandler handler;
  handler.AddReader(TaggedReader("KxMolTitl", KXBSuccess));
  handler.AddReader(TaggedReader("KxMolTitle", KXBCheckFailed));
  handler.AddReader(TaggedReader("KxMolTitle", KXBSuccess));
  KxChem::KxGraphMol mol;
  // The compact and the named form of the same name find the same reader.
  for (const std::string& bytes : {std::string("\x19\x81z", 3), Record("KxMolTitle", 0, "z")}) {
    // Cleared on each turn so that the title from the turn before cannot satisfy the check.
    mol->SetTitle("");
    EXPECT_EQ(ReadAll(bytes, *mol, handler), KXBCheckFailed) << "its status unchanged";
    EXPECT_STREQ(mol->GetTitle(), "KxMolTitle");
  }
  KxChem::KxMol multi;
  EXPECT_EQ(ReadAll(std::string("\x19\x81z", 3), static_cast<KxMCMolBase&>(*multi), handler), KXBSuccess)
      << "a reader of another type is not asked";
  EXPECT_TRUE(multi->HasData(KxGetUnknownKXBDataTag()));
}

TEST(RecordDispatch, NestingIsBoundedPerThread) {
  KxBinaryIOHandler handler;
  handler.AddReader(KxGroupReadFxn<KxContainer, KxContainer>("KxContainer"));
  // The innermost record counts as a level, so nest(64) is 63 containers around it and nest(65) is
  // the first depth to be refused.
  auto nest = [](unsigned levels) {
    std::string bytes = Record("KxInnermost", 0, "i");
    for (unsigned i = 1; i < levels; ++i) bytes = Record("KxContainer", 0, bytes);
    return bytes;
  };
  KxContainer c;
  EXPECT_EQ(ReadAll(nest(64), c, handler), KXBSuccess);
  EXPECT_TRUE(c.HasData(KxGetUnknownKXBDataTag()));
  CaptureStderr();
  EXPECT_EQ(ReadAll(nest(65), c, handler), KXBIncorrectSize);
  EXPECT_EQ(GetCapturedStderr(), "Warning: KxBinary records nested deeper than 64 levels\n");
  // Repeats the full depth after a refusal: if any level had stayed counted, this read would fail.
  EXPECT_EQ(ReadAll(nest(64), c, handler), KXBSuccess) << "the count went back down";
}

class TitleWriter : public KxWriteFxn<KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolTitle"; }
  KxWriteFxnBase* CreateCopy() const override { return new TitleWriter; }
  bool Write(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler&) const override {
    // Writes the bare title without tag or length, which is enough to show who wrote; an empty
    // title is the way to make it fail.
    const std::string title = mol.GetTitle();
    out.write(title);
    return !title.empty();
  }
};

TEST(RecordDispatch, AnObjectIsWrittenByTheFirstWriterOfItsType) {
  KxBinaryIOHandler handler;
  KxChem::KxGraphMol mol;
  mol->SetTitle("t");
  KxPlatform::kxosstream none;
  // With no writer added yet, writing nothing still counts as success.
  EXPECT_TRUE(KxWriteKXBObject(none, *mol, handler));
  EXPECT_EQ(none.str(), "") << "the default writer";
  // Both writers are for KxMolBase, so the order of these two calls decides which one runs.
  handler.AddWriter(TitleWriter());
  handler.AddWriter(KxUnknownDataWriteFxn<KxMolBase>());
  KxPlatform::kxosstream out;
  EXPECT_TRUE(KxWriteKXBObject(out, *mol, handler));
  EXPECT_EQ(out.str(), "t");
  mol->SetTitle("");
  EXPECT_FALSE(KxWriteKXBObject(out, *mol, handler)) << "its result, failure too";
}

TEST(RecordDispatch, WrittenRecordsTokenizeBackWhole) {
  // The first record has another one nested in its payload and must come back as one piece; the
  // second is longer than 65535 bytes, and the third has a code in place of a name.
  const std::vector<std::string> records = {Record("KxMolBase", 0, Record("KxMolTitle", 0, "x")),
                                            Record("KxMolResidueV3", 0, std::string(70000, 'r')),
                                            Record("", 9, "nine")};
  std::string file;
  for (const std::string& r : records) file += r;
  // The caller owns the tokenizer and each string it returns; a null result ends the loop below.
  std::unique_ptr<KxChem::KxTokenizerBase> tokenizer(KxChem::KxCreateTokenizer(KxChem::KxFormat::KXB, 0));
  KxPlatform::kxisstream in;
  ASSERT_TRUE(in.open(file));
  std::vector<std::string> got;
  while (std::unique_ptr<std::string> r{tokenizer->NextRecord(in)}) got.push_back(*r);
  EXPECT_EQ(got, records);
}

}  // namespace record_dispatch_test
}  // namespace KxSystem

/*
 * Checks how annotations attached to an object are written into its generic-data payload and read
 * back. Write and Read work on that payload directly, without a record around it, and the handler
 * passed in decides whether annotations are recognised. The tests cover the exact bytes, round
 * trips with repeated, empty and nested annotations, a handler that does not know them, a writer
 * that fails and nesting beyond the reader's limit. Several owners carry an int after the
 * annotations, which shows that reading goes on at the right byte.
 */
#include "kxb/annotation_kxb.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kxb/binary_io_handler.h"
#include "kxb/collect_write_fxn.h"
#include "kxb/generic_data_kxb.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_tag.h"
#include "kxb/kxb_test_util.h"
#include "kxb/unknown_kxb_data.h"
#include "platform/memory_stream.h"
#include "system/container.h"

namespace KxSystem {
namespace annotation_kxb_test {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

using kxb_test::Len;
using kxb_test::Rec;
using kxb_test::Tag;

// A handler with nothing but the annotation functors registered; a default-constructed one stands
// for a handler that does not know them.
KxBinaryIOHandler AnnotationHandler() {
  KxBinaryIOHandler handler;
  EXPECT_TRUE(KxRegisterAnnotationKXB(handler));
  return handler;
}

std::string Write(const KxBase& object, const KxBinaryIOHandler& handler) {
  KxPlatform::kxosstream out;
  EXPECT_TRUE(KxWriteGenericDataKXB(out, object, "", handler));
  return out.str();
}

KXBReturn Read(const std::string& payload, KxBase& object, const KxBinaryIOHandler& handler) {
  KxPlatform::kxisstream in;
  in.open(payload);
  // The length passed is the whole payload, so the reader is expected to take in every entry.
  return KxReadGenericDataKXB(in, object, payload.size(), handler);
}

// The pointers refer to values held by the object, so they are valid only while it lives and keeps
// those entries.
std::vector<const KxAnnotation*> Annotations(const KxBase& object, const char* name) {
  std::vector<const KxAnnotation*> found;
  std::unique_ptr<KxIterBase<KxBaseData>> it(object.GetDataIter(name));
  for (; it->IsValid(); it->Next()) {
    // The cast gives null for an entry of another type, such as an annotation kept as an unknown
    // record. EXPECT reports that without stopping, hence the check before the value is used.
    const auto* held = dynamic_cast<const KxBaseDataT<KxAnnotation>*>(&**it);
    EXPECT_NE(held, nullptr) << name;
    if (held) found.push_back(&held->GetValue());
  }
  return found;
}

TEST(AnnotationKXB, RegistrationsInOrder) {
  const KxBinaryIOHandler handler = AnnotationHandler();
  std::vector<std::pair<std::string, uint64_t>> readers;
  std::unique_ptr<KxIterBase<KxReadFxnBase>> r(handler.GetReaders());
  for (; r->IsValid(); r->Next()) readers.emplace_back((**r).GetTag(), (**r).GetTypeId());
  // The last reader is registered for KxBase, since it adds the annotation to whatever object owns
  // it, while the first two read into an annotation.
  EXPECT_EQ(readers, (std::vector<std::pair<std::string, uint64_t>>{{"KxAnnotation", KxAnnotation::KxClassId},
                                                                     {"KxBasePOD", KxAnnotation::KxClassId},
                                                                     {"KxBaseKxAnnotation", KxBase::KxClassId}}));
  const KxWriteFxnBase* writer = handler.FindWriter(KxAnnotation::KxClassId);
  ASSERT_NE(writer, nullptr);
  EXPECT_STREQ(writer->GetTag(), "KxAnnotation");
  // Typed writers are listed apart from the object writers that FindWriter searches, and their
  // type id is that of the value held, not of its owner.
  std::unique_ptr<KxIterBase<KxWriteFxn<KxBaseData>>> t(handler.GetTypedWriters());
  ASSERT_TRUE(t->IsValid());
  EXPECT_STREQ((**t).GetTag(), "KxBaseKxAnnotation");
  EXPECT_EQ((**t).GetTypeId(), KxAnnotation::KxClassId);
}

TEST(AnnotationKXB, AttachedAnnotationBytes) {
  KxAnnotation note;
  note.AddData<std::string>("anText", "hello");
  KxContainer owner;
  owner.AddData<KxAnnotation>("anNote", note);
  // A plain handler is enough here, because the note holds only a string.
  const std::string pod = Write(note, KxBinaryIOHandler());
  // Built from the inside out: the note's own data, the KxBasePOD record around it, the
  // KxAnnotation record around that, and finally the entry's name and the outer record.
  const std::string value = Rec("KxBaseKxAnnotation", Tag("anNote") + Rec("KxAnnotation", Rec("KxBasePOD", pod)));
  const std::string payload = Write(owner, AnnotationHandler());
  // The payload names the entry twice, once plainly and once behind the handled-record prefix, and
  // then gives the length of the nested records before their bytes.
  EXPECT_EQ(payload, std::string("\x01\x3F", 2) + Tag("anNote") + "\x60" + Tag("!HandledKXBTag:anNote") + "\x51" +
                         Len(value.size()) + value);
}

TEST(AnnotationKXB, RoundTrips) {
  KxAnnotation note;
  note.AddData<std::string>("anText", "hello");
  KxAnnotation second;
  second.AddData<int>("anCount", 2);
  KxAnnotation inner;
  inner.AddData<float>("anDepth", 1.5f);
  KxAnnotation outer;
  outer.AddData<KxAnnotation>("anInner", inner);
  KxContainer owner;
  owner.AddData<KxAnnotation>("anNote", note);
  // Added under a name already in use, so the owner holds two entries called anNote, and reading
  // must keep both in order.
  owner.AddData<KxAnnotation>("anNote", second);
  owner.AddData<KxAnnotation>("anEmpty", KxAnnotation());
  owner.AddData<KxAnnotation>("anOuter", outer);
  owner.AddData<int>("anAfter", 9);

  const KxBinaryIOHandler handler = AnnotationHandler();
  KxContainer back;
  ASSERT_EQ(Read(Write(owner, handler), back, handler), KXBSuccess);
  const std::vector<const KxAnnotation*> notes = Annotations(back, "anNote");
  ASSERT_EQ(notes.size(), 2u) << "two under one tag, in order";
  EXPECT_EQ(notes[0]->GetData<std::string>("anText"), "hello");
  EXPECT_EQ(notes[1]->GetData<int>("anCount"), 2);
  const std::vector<const KxAnnotation*> empty = Annotations(back, "anEmpty");
  ASSERT_EQ(empty.size(), 1u);
  // Compared with null rather than by looking for entries, so reading must not have created a data
  // holder for it.
  EXPECT_EQ(empty[0]->GetImpl(), nullptr) << "an empty annotation reads back empty";
  const std::vector<const KxAnnotation*> outers = Annotations(back, "anOuter");
  ASSERT_EQ(outers.size(), 1u);
  const std::vector<const KxAnnotation*> inners = Annotations(*outers[0], "anInner");
  ASSERT_EQ(inners.size(), 1u);
  EXPECT_EQ(inners[0]->GetData<float>("anDepth"), 1.5f);
  EXPECT_EQ(back.GetData<int>("anAfter"), 9);
  // No entry ended up as an unknown record, so the handler recognised everything it had written.
  EXPECT_FALSE(back.HasData(KxGetUnknownKXBDataTag()));
}

TEST(AnnotationKXB, AHandlerWithoutThemKeepsTheBytes) {
  KxAnnotation note;
  note.AddData<std::string>("anText", "hello");
  KxContainer owner;
  owner.AddData<KxAnnotation>("anNote", note);
  owner.AddData<KxAnnotation>("anEmpty", KxAnnotation());
  owner.AddData<int>("anAfter", 9);
  const std::string payload = Write(owner, AnnotationHandler());

  const KxBinaryIOHandler plain;
  KxContainer kept;
  ASSERT_EQ(Read(payload, kept, plain), KXBSuccess);
  // The entry stays under its own name but holds unknown data that remembers the record's tag.
  EXPECT_EQ(kept.GetData<KxUnknownKXBData>("anNote").GetTagName(), "KxBaseKxAnnotation");
  EXPECT_TRUE(kept.GetData<KxUnknownKXBData>("anEmpty").HasData()) << "the name alone is kept too";
  EXPECT_EQ(kept.GetData<int>("anAfter"), 9);
  EXPECT_EQ(Write(kept, plain), payload) << "written back unchanged";

  // Takes the kept bytes one step further: written by the plain handler, they must still be
  // complete enough for a handler with the functors to rebuild the annotation.
  KxContainer later;
  ASSERT_EQ(Read(Write(kept, plain), later, AnnotationHandler()), KXBSuccess);
  ASSERT_EQ(Annotations(later, "anNote").size(), 1u) << "a handler that knows them reads the kept bytes";
  EXPECT_EQ(Annotations(later, "anNote")[0]->GetData<std::string>("anText"), "hello");
}

TEST(AnnotationKXB, AFailingAnnotationWriterCostsItsEntry) {
  // A handler with the typed writer but no writer of annotation objects writes an empty one.
  KxBinaryIOHandler handler;
  handler.AddBaseKXBFunctors<KxAnnotation>("KxBaseKxAnnotation");
  // The compression method named here does not exist, so this writer is found and then fails,
  // which is a different case from having no writer.
  KxCollectWriteFxn<KxAnnotation> failing(true, "no such method", "KxAnnotation");
  failing.AddWriter(KxAnnotationPODWriteFxn());
  handler.AddWriter(failing);
  KxAnnotation note;
  note.AddData<int>("anCount", 1);
  KxContainer owner;
  owner.AddData<KxAnnotation>("anNote", note);
  owner.AddData<int>("anAfter", 9);
  KxPlatform::kxosstream out;
  CaptureStderr();
  // One entry failing does not fail the whole write; it is left out with a warning.
  EXPECT_TRUE(KxWriteGenericDataKXB(out, owner, "", handler));
  EXPECT_NE(GetCapturedStderr().find("Warning: Warning: Failed to write KxBase data for tag anNote.  Skipping..."),
            std::string::npos);
  KxContainer back;
  // Reading the output back shows that the skipped entry left no partial bytes in front of
  // anAfter.
  ASSERT_EQ(Read(out.str(), back, handler), KXBSuccess);
  EXPECT_FALSE(back.HasData("anNote"));
  EXPECT_EQ(back.GetData<int>("anAfter"), 9);
}

TEST(AnnotationKXB, DeepNestingIsRefused) {
  KxAnnotation deepest;
  deepest.AddData<int>("anCount", 1);
  // Each pass wraps the previous annotation in a new one, giving 41 in all. An attached annotation
  // with data is written as three records, one inside the other, so the nesting goes well past 64
  // records although there are fewer than 64 annotations.
  for (int level = 0; level < 40; ++level) {
    KxAnnotation outer;
    outer.AddData<KxAnnotation>("anInner", deepest);
    deepest = outer;
  }
  KxContainer owner;
  owner.AddData<KxAnnotation>("anNote", deepest);
  const KxBinaryIOHandler handler = AnnotationHandler();
  KxContainer back;
  CaptureStderr();
  // Writing has no such limit in this test: Write expects success, and the refusal comes from the
  // reader.
  EXPECT_EQ(Read(Write(owner, handler), back, handler), KXBIncorrectSize);
  EXPECT_NE(GetCapturedStderr().find("KxBinary records nested deeper than 64 levels"), std::string::npos);
  EXPECT_FALSE(back.HasData("anNote")) << "nothing stored from a failed nested record";
}

}  // namespace annotation_kxb_test
}  // namespace KxSystem

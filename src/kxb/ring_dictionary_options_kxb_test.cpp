/*
 * Checks how the options copy and compare, then the bytes and status codes of their plain record
 * and of the record that wraps them as generic data. The record tests get their handler from the
 * default initializers, so they also fail when the registration is absent there. Expected bytes
 * are put together with the Rec, Tag and Len helpers instead of the writer being tested.
 */
#include "kxb/ring_dictionary_options_kxb.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kxb/binary_io_handler.h"
#include "kxb/kxb_test_util.h"
#include "kxb/record_dispatch.h"
#include "platform/memory_stream.h"
#include "system/base.h"
#include "system/container.h"

namespace KxSystem {
namespace {

using KxChem::Kx2DRingDictionaryCreatorOptions;
using kxb_test::Rec;

std::vector<bool> OptionsOf(const Kx2DRingDictionaryCreatorOptions& o) {
  return {o.Get(0), o.Get(1), o.Get(2), o.Get(3)};
}

KxBinaryIOHandler DefaultHandler() {
  KxBinaryIOHandler handler;
  KxBinaryIOHandler::RunDefaultInitializers(handler);
  return handler;
}

TEST(RingDictionaryOptionsKXB, DefaultsAndCopies) {
  Kx2DRingDictionaryCreatorOptions o;
  EXPECT_EQ(OptionsOf(o), (std::vector<bool>{false, true, true, true}));
  EXPECT_FALSE(o.GetVerbose());
  EXPECT_TRUE(o.GetCanonicalOrder() && o.GetSkipDuplicates() && o.GetNormalizeBonds());
  Kx2DRingDictionaryCreatorOptions copy(o);
  o.SetVerbose(true);
  EXPECT_NE(copy, o);  // the copy owns its own options
  copy = o;
  EXPECT_EQ(copy, o);
  // Index 9 is past the last option: Set ignores it, and Get answers false although true was
  // passed in.
  o.Set(9, true);
  EXPECT_FALSE(o.Get(9));
}

TEST(RingDictionaryOptionsKXB, TheDefaultHandlerWritesAndReadsTheRecord) {
  const KxBinaryIOHandler handler = DefaultHandler();
  ASSERT_NE(handler.FindReader("Kx2DRingDictionaryCreatorOptions", KxTypeId<Kx2DRingDictionaryCreatorOptions>()),
            nullptr);
  ASSERT_NE(handler.FindReader("KxBaseKx2DRingDictionaryCreatorOptions", KxTypeId<KxBase>()), nullptr);
  const Kx2DRingDictionaryCreatorOptions defaults;
  KxPlatform::kxosstream out;
  ASSERT_TRUE(KxWriteKXBObject(out, defaults, handler));
  // Option 0, verbose, is the one default that is off, hence 'f' followed by three 't'.
  EXPECT_EQ(out.str(), Rec("Kx2DRingDictionaryCreatorOptions", "fttt"));

  Kx2DRingDictionaryCreatorOptions back;
  // Moves one option on and one off against the defaults, so the equality below can hold only if
  // the reader really set both.
  back.SetVerbose(true);
  back.SetNormalizeBonds(false);
  KxPlatform::kxisstream in;
  ASSERT_TRUE(in.open(out.str()));
  EXPECT_EQ(KxBinaryReadRecord(in, back, handler), KXBSuccess);
  EXPECT_EQ(back, defaults);
}

TEST(RingDictionaryOptionsKXB, PayloadsReadExactlyTheirBytes) {
  const KxBinaryIOHandler handler = DefaultHandler();
  struct Case {
    std::string payload;
    KXBReturn status;
    std::vector<bool> options;  // starting from all on
  };
  // "ftff and more" has 13 bytes: four set the options and nine are dropped. "tf" is refused
  // before its 'f' could turn option 1 off.
  const Case cases[] = {
      {"tttt", KXBSuccess, {true, true, true, true}},
      {"TTTT", KXBSuccess, {false, false, false, false}},
      {"1111", KXBSuccess, {false, false, false, false}},
      {"tftf", KXBSuccess, {true, false, true, false}},
      {"ftff and more", KXBSuccess, {false, true, false, false}},  // the rest skipped
      {"tf", KXBIncorrectSize, {true, true, true, true}},          // too short: unchanged
  };
  for (const Case& c : cases) {
    // Each record is followed by a plain one, which must still read.
    const std::string bytes = Rec("Kx2DRingDictionaryCreatorOptions", c.payload) +
                              Rec("Kx2DRingDictionaryCreatorOptions", "ffff");
    KxPlatform::kxisstream in;
    ASSERT_TRUE(in.open(bytes));
    Kx2DRingDictionaryCreatorOptions o;
    for (unsigned k = 0; k < 4; ++k) o.Set(k, true);
    EXPECT_EQ(KxBinaryReadRecord(in, o, handler), c.status) << c.payload;
    EXPECT_EQ(OptionsOf(o), c.options) << c.payload;
    // Succeeds only if the read above used up its whole payload, even when it refused it, and so
    // left the stream at the next tag.
    EXPECT_EQ(KxBinaryReadRecord(in, o, handler), KXBSuccess) << c.payload;
    EXPECT_EQ(OptionsOf(o), (std::vector<bool>{false, false, false, false})) << c.payload;
  }
  // A payload that the input cannot back.
  KxPlatform::kxisstream in;
  // The length promises 4 bytes but 2 follow, so reading the payload itself fails; with "tf" above
  // the length was true and the size check refused.
  ASSERT_TRUE(in.open(kxb_test::Tag("Kx2DRingDictionaryCreatorOptions") + kxb_test::Len(4) + "tt"));
  Kx2DRingDictionaryCreatorOptions o;
  EXPECT_EQ(KxBinaryReadRecord(in, o, handler), KXBIncorrectSize);
  EXPECT_EQ(o, Kx2DRingDictionaryCreatorOptions());
}

TEST(RingDictionaryOptionsKXB, GenericDataRoundTrip) {
  const KxBinaryIOHandler handler = DefaultHandler();
  const KxWriteFxn<KxBaseData>* writer = nullptr;
  // The writer is found by the type of value it handles, not by its tag, which is checked
  // afterwards.
  std::unique_ptr<KxIterBase<KxWriteFxn<KxBaseData>>> typed(handler.GetTypedWriters());
  for (; typed->IsValid(); typed->Next())
    if (typed->Target()->GetTypeId() == KxTypeId<Kx2DRingDictionaryCreatorOptions>()) writer = typed->Target();
  ASSERT_NE(writer, nullptr);
  EXPECT_STREQ(writer->GetTag(), "KxBaseKx2DRingDictionaryCreatorOptions");

  Kx2DRingDictionaryCreatorOptions options;
  options.SetVerbose(true);
  options.SetSkipDuplicates(false);
  KxContainer source;
  source.AddData<Kx2DRingDictionaryCreatorOptions>("ring options", options);
  std::unique_ptr<KxIterBase<KxBaseData>> entry(source.GetDataIter());
  KxPlatform::kxosstream out;
  ASSERT_TRUE(writer->Write(out, **entry, handler));
  // The value is the entry's name followed by a whole plain record with its own tag and length.
  // Verbose on and skip duplicates off turn "fttt" into "ttft".
  const std::string value = kxb_test::Tag("ring options") + Rec("Kx2DRingDictionaryCreatorOptions", "ttft");
  EXPECT_EQ(out.str(), Rec("KxBaseKx2DRingDictionaryCreatorOptions", value));

  // Read back as a new entry under the same tag, and with the tag alone as the defaults.
  const std::string nameOnly = Rec("KxBaseKx2DRingDictionaryCreatorOptions", kxb_test::Tag("ring options"));
  KxContainer target;
  KxPlatform::kxisstream in;
  ASSERT_TRUE(in.open(out.str() + nameOnly));
  // The cast makes the call look for a reader of KxBase, the type this tag is registered for,
  // instead of one for KxContainer.
  EXPECT_EQ(KxBinaryReadRecord(in, static_cast<KxBase&>(target), handler), KXBSuccess);
  EXPECT_EQ(KxBinaryReadRecord(in, static_cast<KxBase&>(target), handler), KXBSuccess);
  std::vector<Kx2DRingDictionaryCreatorOptions> read;
  std::unique_ptr<KxIterBase<KxBaseData>> it(target.GetDataIter("ring options"));
  // The cast to the typed entry is unchecked; it relies on this name holding options entries and
  // nothing else.
  for (; it->IsValid(); it->Next())
    read.push_back(static_cast<KxBaseDataT<Kx2DRingDictionaryCreatorOptions>&>(**it).GetValue());
  // Two entries show that the second record was added beside the first under the same name and did
  // not replace it.
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0], options);
  EXPECT_EQ(read[1], Kx2DRingDictionaryCreatorOptions());
}

}  // namespace
}  // namespace KxSystem

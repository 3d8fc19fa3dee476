/*
 * Checks the functors that carry a molecule's styles as one tagged binary record whose payload is
 * the JSON styles text. Written returns a whole record, tag and length included, while ReadPayload
 * takes the bare payload and a claimed length, so damaged input can be tried without building a
 * record. The first tests cover the functors alone: what they register as, when they write
 * nothing, and what each read status leaves on the molecule. The last two take real molecules
 * through the containers and compare list, ids and text on both sides.
 */
#include "json/style_kxb.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/default_mol.h"
#include "chem/model/mcmol_tmplt.h"
#include "json/json_test_util.h"
#include "json/style_json.h"
#include "json/style_list.h"
#include "json/style_test_util.h"
#include "kxb/binary_io_handler.h"
#include "kxb/kxb_test_util.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/record_dispatch.h"
#include "kxb/style_record_hook.h"
#include "platform/memory_stream.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace style_kxb_test {

using S = KxStyleSetting;
using KxStyleTest::Style;
using KxSystem::KXBReturn;
using KxSystem::KxIter;
using KxSystem::kxb_test::Rec;

// The atoms' style ids, then the conformers' (-1 where none).
std::vector<int> Ids(const KxMolBase& mol) {
  // Atoms come first and conformers are appended only for a multi-conformer molecule, so with
  // three conformers the last three entries are theirs and a plain molecule's vector ends with its
  // atoms.
  std::vector<int> ids = KxStyleTest::AtomIds(mol);
  if (mol.IsA(KxMCMolBase::KxClassId)) {
    const std::vector<int> confs = KxStyleTest::ConfIds(static_cast<const KxMCMolBase&>(mol));
    ids.insert(ids.end(), confs.begin(), confs.end());
  }
  return ids;
}

// The complete record, or an empty string when the writer has nothing to write. WriteObject must
// return true in both cases, so having no styles counts as success.
std::string Written(const KxSystem::KxWriteFxnBase& writer, const KxMolBase& mol) {
  KxPlatform::kxosstream out;
  KxSystem::KxBinaryIOHandler handler;
  EXPECT_TRUE(writer.WriteObject(out, &mol, handler));
  return out.str();
}

// Hands the payload bytes, claimed to be length long, to the reader.
KXBReturn ReadPayload(const KxSystem::KxReadFxnBase& reader, KxMolBase& mol, const std::string& payload, size_t length,
                      std::string& warnings) {
  KxPlatform::kxisstream in;
  // For an empty payload the stream is never opened, so a reader given length 0 has to succeed
  // without touching its input.
  if (!payload.empty()) in.open(payload);
  KxSystem::KxBinaryIOHandler handler;
  KXBReturn status = KxSystem::KXBSuccess;
  // Warnings returns the text captured while the lambda runs, so the read status has to leave
  // through the captured variable.
  warnings = KxJSONTest::Warnings([&] { status = reader.ReadRecord(in, &mol, length, handler); });
  return status;
}

// Gives the molecule an empty default and one label style, and puts the first atom on style 1. Two
// entries are needed, because KxSetStyleList takes a single style without settings as a request to
// remove all styles. The molecule must already have an atom, since the iterator is dereferenced
// unchecked.
void Mark(KxMolBase& mol) {
  Kx3DMolStyle label = Style({{S::LabelPrecision, -1}});
  label.SetText(S::LabelText, "x");
  KxSetStyleList(mol, {Kx3DMolStyle(), label});
  KxSetStyleID(**KxIter<KxAtomBase>(mol.GetAtoms()), 1);
}

TEST(StyleKXB, HookGivesTheFourFunctors) {
  // The hook's functions return new objects, which the unique_ptr arrays take over. Index 0 is the
  // plain molecule's functor and index 1 the multi-conformer one's.
  const KxSystem::KxStyleKXBFunctors* hook = KxSystem::KxGetStyleKXBFunctors();
  ASSERT_NE(hook, nullptr);
  const std::unique_ptr<KxSystem::KxReadFxnBase> readers[] = {hook->newMolReader(), hook->newMCMolReader()};
  const std::unique_ptr<KxSystem::KxWriteFxnBase> writers[] = {hook->newMolWriter(), hook->newMCMolWriter()};
  for (const auto& r : readers) EXPECT_STREQ(r->GetTag(), "KxStyleList2");
  for (const auto& w : writers) EXPECT_STREQ(w->GetTag(), "KxStyleList2");
  // All four share one tag, so the type id is what separates the plain molecule's functors from
  // the multi-conformer ones.
  EXPECT_EQ(readers[0]->GetTypeId(), KxSystem::KxTypeId<KxMolBase>());
  EXPECT_EQ(readers[1]->GetTypeId(), KxSystem::KxTypeId<KxMCMolBase>());
  EXPECT_EQ(writers[0]->GetTypeId(), KxSystem::KxTypeId<KxMolBase>());
  EXPECT_EQ(writers[1]->GetTypeId(), KxSystem::KxTypeId<KxMCMolBase>());
  EXPECT_NE(dynamic_cast<KxMolStyleReadFxn*>(readers[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<KxMCMolStyleWriteFxn*>(writers[1].get()), nullptr);
}

TEST(StyleKXB, WritesTheStylesTextAsTheRecord) {
  KxDefaultMol mol;
  mol.NewAtom(6);
  mol.NewAtom(8);
  EXPECT_EQ(Written(KxMolStyleWriteFxn(), mol), "");
  // An empty list is really stored, unlike a list of one empty style, yet it produces no record
  // either.
  KxSetStyleList(mol, {});
  EXPECT_EQ(Written(KxMolStyleWriteFxn(), mol), "");
  Mark(mol);
  const std::string text = KxStyleListToJSON(mol);
  // Rec puts the tag and length in front of the text, so this also fixes the payload as exactly
  // the JSON, with nothing before or after it.
  EXPECT_EQ(Written(KxMolStyleWriteFxn(), mol), Rec("KxStyleList2", text));

  // The multi-conformer molecule's record comes from its own writer only.
  KxMCMolOf<float> mcmol;
  // Mark needs the atom to hold the id.
  mcmol.NewAtom(6);
  mcmol.NewConf();
  Mark(mcmol);
  EXPECT_EQ(Written(KxMolStyleWriteFxn(), mcmol), "");
  EXPECT_EQ(Written(KxMCMolStyleWriteFxn(), mcmol), Rec("KxStyleList2", KxStyleListToJSON(mcmol)));
}

TEST(StyleKXB, ReadStatuses) {
  KxDefaultMol source;
  source.NewAtom(6);
  Mark(source);
  const std::string text = KxStyleListToJSON(source);
  const std::string other = R"({"stylelist":[{"atomstyle":"cpk"}]})";
  // Each row pairs a payload with the length claimed for it, so the two can disagree. The
  // size_t(1) << 50 row claims 2^50 bytes for a payload of a few dozen.
  const struct {
    std::string payload;
    size_t length;
    KXBReturn status;
    bool styled;  // the target's styles afterwards: its own (from source) or other's
    const char* warning;
  } cases[] = {
      {other, other.size(), KxSystem::KXBSuccess, false, ""},
      // Nothing to read is no change.
      {"", 0, KxSystem::KXBSuccess, true, ""},
      // Short, or longer than anything the input could hold: no buffer of that size is made.
      {other, other.size() + 1, KxSystem::KXBIncorrectSize, true, ""},
      {other, size_t(1) << 50, KxSystem::KXBIncorrectSize, true, ""},
      {"{nope", 5, KxSystem::KXBCheckFailed, true,
       "Warning: JSON parse error offset 1: Missing a name for object member.\n"},
      {"{}", 2, KxSystem::KXBCheckFailed, false, "Warning: JSON: missing required attribute, key: stylelist\n"},
  };
  for (const auto& c : cases) {
    // Every case starts from a fresh copy of the styled source, so what one read changes cannot
    // hide what the next one does.
    KxDefaultMol mol(source);
    std::string warnings;
    EXPECT_EQ(ReadPayload(KxMolStyleReadFxn(), mol, c.payload, c.length, warnings), c.status) << c.payload;
    EXPECT_EQ(warnings, c.warning) << c.payload;
    if (c.styled) {
      EXPECT_EQ(KxStyleListToJSON(mol), text) << c.payload;
    } else if (c.status == KxSystem::KXBSuccess) {
      // Ids the payload does not name stay.
      ASSERT_EQ(KxGetStyleList(mol).size(), 1u);
      // The payload's "cpk" is held as the integer 2.
      EXPECT_EQ(KxGetStyleList(mol)[0].GetInt(S::AtomStyle), 2);
      // The atom still has id 1 although the new list ends at index 0; ids are not checked against
      // the list.
      EXPECT_EQ(Ids(mol), std::vector<int>{1});
    } else {
      // The text {} parses but has no stylelist key. The read fails, yet the old list and the
      // atom's id are gone, whereas text that does not parse leaves both in place.
      EXPECT_FALSE(KxHasStyleList(mol));
      EXPECT_EQ(Ids(mol), std::vector<int>{-1});
    }
  }
}

// Inside the molecule container the record is written among the molecule's records by the
// standard writer list and read back by the container's reader: our PDB reader's 2XHE with a
// style per chain comes back with the same styles, ids and text.
TEST(StyleKXB, NestsInTheMoleculeContainer) {
  kxmolistream in;
  ASSERT_TRUE(in.open("/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.pdb.gz"));
  KxDefaultMol mol;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(KxReadMolecule(in, mol));
  testing::internal::GetCapturedStderr();
  // More than one chain is required, so that the record holds several styles and differing ids.
  ASSERT_GT(KxStyleTest::StyleEachChain(mol), 1u);
  const std::string text = KxStyleListToJSON(mol);

  const KxSystem::KxBinaryIOHandler& handler = KxSystem::kxb_test::KxMolRecordTestHandler();
  KxPlatform::kxosstream out;
  // The cast makes the template work on the base class, the same type that the read below names
  // explicitly.
  ASSERT_TRUE(KxSystem::KxWriteKXBObject(out, static_cast<const KxMolBase&>(mol), handler));
  const std::string bytes = out.str();
  // The uncompressed record must appear byte for byte inside the container's output.
  EXPECT_NE(bytes.find(Rec("KxStyleList2", text)), std::string::npos);

  KxDefaultMol back;
  KxPlatform::kxisstream reread;
  ASSERT_TRUE(reread.open(bytes));
  ASSERT_EQ(KxSystem::KxBinaryReadRecord<KxMolBase>(reread, back, handler), KxSystem::KXBSuccess);
  EXPECT_TRUE(KxGetStyleList(back) == KxGetStyleList(mol));
  EXPECT_EQ(Ids(back), Ids(mol));
  EXPECT_EQ(KxStyleListToJSON(back), text);
}

// A real molecule with three conformers, styles on its atoms and conformers (a -1 setting
// among them): the record's payload is the styles text, which Python's json reads to the same
// values, and the record and the text both bring the same styles and ids back, as does the
// multi-conformer container in each of its forms.
TEST(StyleKXB, RealMultiConformerRoundTrips) {
  kxmolistream in;
  ASSERT_TRUE(in.open("/usr/share/RDKit/Data/NCI/first_200.props.sdf"));
  KxMCMolOf<float> mol;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(KxReadMolecule(in, mol));
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(mol.NumConfs(), 1u);
  const KxConfBase* first = *KxIter<KxConfBase>(mol.GetConfs());
  // Two copies of the only conformer bring the count to three, enough for two different ids and
  // one conformer without any.
  mol.NewConf(first);
  mol.NewConf(first);
  ASSERT_EQ(mol.NumConfs(), 3u);

  Kx3DMolStyle defaults = Style({{S::AtomStyle, 4}, {S::LabelPrecision, -1}});
  defaults.SetColorer(S::AtomColorer, KxColorer(KxColorScheme::Element));
  KxSetStyleList(mol, {defaults});
  // Atom style 1 differs from the default's 4, so the setting survives and the style is appended
  // as entry 1. The label style then becomes entry 2.
  const unsigned ballAndStick = KxAddStyle(mol, Style({{S::AtomStyle, 1}}), -1);
  Kx3DMolStyle labelled;
  labelled.SetInt(S::LabelType, 2);
  labelled.SetText(S::LabelText, "ring");
  const unsigned label = KxAddStyle(mol, labelled, -1);
  unsigned n = 0;
  // Atoms cycle through no id, ballAndStick and label: the first six get -1, 1, 2, -1, 1, 2.
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a, ++n)
    if (n % 3) KxSetStyleID(**a, n % 3 == 1 ? ballAndStick : label);
  std::vector<KxConfBase*> confs;
  for (KxIter<KxConfBase> c(mol.GetConfs()); c; ++c) confs.push_back(*c);
  // The middle conformer stays bare, so the conformers' ids are 2, -1, 1.
  KxSetStyleID(*confs[0], label);
  KxSetStyleID(*confs[2], ballAndStick);

  const std::string text = KxStyleListToJSON(mol);
  // Without this key in the text, the comparisons below would say nothing about conformer ids
  // being carried.
  ASSERT_NE(text.find("\"confstylemap\""), std::string::npos);
  KxJSONTest::ExpectPythonReadsSame({text});
  const std::string record = Written(KxMCMolStyleWriteFxn(), mol);
  ASSERT_EQ(record, Rec("KxStyleList2", text));

  // Copies have the same atoms and conformers as the original, so once their styles are deleted,
  // whatever comes back must come from the record or the text.
  KxMCMolOf<float> fromRecord(mol), fromText(mol);
  KxDeleteStyles(fromRecord);
  KxDeleteStyles(fromText);
  // One -1 for each atom and three more for the conformers, in the order that Ids returns them.
  std::vector<int> unstyled(mol.NumAtoms(), -1);
  unstyled.insert(unstyled.end(), 3, -1);
  ASSERT_EQ(Ids(fromRecord), unstyled);
  std::string warnings;
  // The payload is the tail of the record, as the assertion above showed the record to be the
  // framing followed by the text.
  const std::string payload = record.substr(record.size() - text.size());
  EXPECT_EQ(ReadPayload(KxMCMolStyleReadFxn(), fromRecord, payload, payload.size(), warnings), KxSystem::KXBSuccess);
  EXPECT_EQ(warnings, "");
  ASSERT_TRUE(KxParseStyleJSON(fromText, text, true));
  for (const KxMCMolOf<float>* back : {&fromRecord, &fromText}) {
    EXPECT_TRUE(KxGetStyleList(*back) == KxGetStyleList(mol));
    EXPECT_EQ(Ids(*back), Ids(mol));
    EXPECT_EQ(KxStyleListToJSON(*back), text);
  }

  // Inside the multi-conformer container, in each of its forms.
  for (auto form : {KxSystem::KxMCMolCompression::kNone, KxSystem::KxMCMolCompression::kGzip,
                    KxSystem::KxMCMolCompression::kZstd}) {
    const KxSystem::KxBinaryIOHandler& handler = KxSystem::kxb_test::KxMCMolRecordTestHandler(false, form);
    KxPlatform::kxosstream out;
    ASSERT_TRUE(KxSystem::KxWriteKXBObject(out, static_cast<const KxMCMolBase&>(mol), handler));
    // Only the uncompressed form is searched for the record's bytes; the other two are checked
    // through the round trip alone.
    if (form == KxSystem::KxMCMolCompression::kNone) { EXPECT_NE(out.str().find(record), std::string::npos); }
    // A new target for each form, so that styles read in one pass cannot satisfy the next.
    KxMCMolOf<float> back;
    KxPlatform::kxisstream in;
    ASSERT_TRUE(in.open(out.str()));
    ASSERT_EQ(KxSystem::KxBinaryReadRecord<KxMCMolBase>(in, back, handler), KxSystem::KXBSuccess);
    EXPECT_TRUE(KxGetStyleList(back) == KxGetStyleList(mol));
    EXPECT_EQ(Ids(back), Ids(mol));
    EXPECT_EQ(KxStyleListToJSON(back), text);
  }
}

}  // namespace style_kxb_test
}  // namespace KxChem

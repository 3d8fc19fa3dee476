/*
 * Checks that the display styles of a molecule, meaning its style list and the style ids on its
 * atoms and conformers, survive the trip to JSON text and back. The round-trip tests set a list
 * and ids, write the text with KxStyleListToJSON, read it into a second molecule of the same size
 * and compare the two. Others feed in hand-written text and pin the exact warnings, along with the
 * style data that remains after a refusal. The last test sends a real protein through both the
 * text and the KXB record.
 */
#include "json/style_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/default_mol.h"
#include "chem/model/mcmol_tmplt.h"
#include "json/json_test_util.h"
#include "json/style_kxb.h"
#include "json/style_list.h"
#include "json/style_test_util.h"
#include "kxb/binary_io_handler.h"
#include "kxb/kxb_test_util.h"
#include "platform/memory_stream.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace style_json_test {

using S = KxStyleSetting;
using KxStyleTest::AtomIds;
using KxStyleTest::ConfIds;
using KxStyleTest::Style;
using KxSystem::KxIter;

void AddAtoms(KxMolBase& mol, unsigned n) {
  for (unsigned i = 0; i < n; ++i) mol.NewAtom(6);
}

// Scans for the atom whose GetIdx matches, and gives null when there is none. The callers
// dereference the result at once, so they must ask for an index that AddAtoms has created.
KxAtomBase* AtomAt(KxMolBase& mol, unsigned idx) {
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a)
    if ((*a)->GetIdx() == idx) return *a;
  return nullptr;
}

// Runs the parser inside the capture helper. The result leaves the lambda through ok, because the
// helper's own return value is the captured text. Each call replaces warnings, so one string can
// serve several parses.
bool Parse(KxMolBase& mol, const std::string& text, bool clear, std::string& warnings) {
  bool ok = false;
  warnings = KxJSONTest::Warnings([&] { ok = KxParseStyleJSON(mol, text, clear); });
  return ok;
}

// Three atoms: list [empty default, stick with label "x"], atoms 0 and 2 on style 1.
void MarkStick(KxMolBase& mol) {
  // Value 4 of this setting carries the keyword "stick", which is how it appears in the expected
  // text.
  Kx3DMolStyle stick = Style({{S::AtomStyle, 4}});
  stick.SetText(S::LabelText, "x");
  KxSetStyleList(mol, {Kx3DMolStyle(), stick});
  KxSetStyleID(*AtomAt(mol, 0), 1);
  KxSetStyleID(*AtomAt(mol, 2), 1);
}

TEST(StyleJSON, WritesTheStylesObject) {
  KxDefaultMol mol;
  AddAtoms(mol, 3);
  EXPECT_EQ(KxStyleListToJSON(mol), "");
  EXPECT_FALSE(KxHasStylesJSON(mol));
  MarkStick(mol);
  const std::string text = KxStyleListToJSON(mol);
  // Atoms that share an id are gathered into one map entry, and atom 1, which has no id, is not
  // mentioned. The empty style is still written, as {}, because a style id is a position in
  // stylelist: without the placeholder, id 1 would point past the end.
  EXPECT_EQ(text,
            R"({"atomstylemap":[{"styleid":1,"atoms":[0,2]}],"stylelist":[{},{"atomstyle":"stick","labeltext":"x"}]})");

  KxDefaultMol back;
  AddAtoms(back, 3);
  std::string warnings;
  ASSERT_TRUE(Parse(back, text, false, warnings));
  EXPECT_EQ(warnings, "");
  EXPECT_TRUE(KxGetStyleList(back) == KxGetStyleList(mol));
  // AtomIds reports -1 for an atom without a style id, so this also shows that reading gives atom
  // 1 no id.
  EXPECT_EQ(AtomIds(back), (std::vector<int>{1, -1, 1}));
  EXPECT_EQ(KxStyleListToJSON(back), text);

  // An id beyond the list, which would fail every read, is written as the default style.
  KxSetStyleID(*AtomAt(mol, 1), 7);
  // The list has two styles, so 0 and 1 are the usable ids. Atom 1 with id 7 is missing from the
  // map just as it was when it had no id, and the text does not change.
  EXPECT_EQ(KxStyleListToJSON(mol), text);

  // An empty stored list has no styles object: one without a style does not read.
  KxSetStyleList(mol, {});
  // An empty list that is stored tells the two predicates apart: KxHasStyleList sees the stored
  // list, while KxHasStylesJSON says whether there is any text to write.
  EXPECT_TRUE(KxHasStyleList(mol));
  EXPECT_FALSE(KxHasStylesJSON(mol));
  EXPECT_EQ(KxStyleListToJSON(mol), "");
}

TEST(StyleJSON, ConformerMap) {
  KxMCMolOf<float> mol;
  AddAtoms(mol, 2);
  while (mol.NumConfs() < 3) mol.NewConf();
  // Atom ids and conformer ids both point into this one list. Values 2 and 3 have the keywords
  // "cpk" and "wireframe".
  KxSetStyleList(mol, {Kx3DMolStyle(), Style({{S::AtomStyle, 2}}), Style({{S::AtomStyle, 3}})});
  KxSetStyleID(*AtomAt(mol, 1), 2);
  std::vector<KxConfBase*> confs;
  for (KxIter<KxConfBase> c(mol.GetConfs()); c; ++c) confs.push_back(*c);
  // Conformer 0 gets the higher id and conformer 1 the lower one, so that the order of the written
  // entries can be told from the order of the conformers.
  KxSetStyleID(*confs[0], 2);
  KxSetStyleID(*confs[2], 2);
  KxSetStyleID(*confs[1], 1);
  const std::string text = KxStyleListToJSON(mol);
  // Entries come in ascending style id: style 1 with conformer 1 stands before style 2 with
  // conformers 0 and 2, although conformer 0 is first in the molecule.
  EXPECT_EQ(text, R"({"atomstylemap":[{"styleid":2,"atoms":[1]}],)"
                  R"("confstylemap":[{"styleid":1,"conformers":[1]},{"styleid":2,"conformers":[0,2]}],)"
                  R"("stylelist":[{},{"atomstyle":"cpk"},{"atomstyle":"wireframe"}]})");

  KxMCMolOf<float> back;
  AddAtoms(back, 2);
  while (back.NumConfs() < 3) back.NewConf();
  std::string warnings;
  ASSERT_TRUE(Parse(back, text, false, warnings)) << warnings;
  EXPECT_EQ(ConfIds(back), (std::vector<int>{2, 1, 2}));
  EXPECT_EQ(AtomIds(back), (std::vector<int>{-1, 2}));
  EXPECT_EQ(KxStyleListToJSON(back), text);

  // A single-conformer molecule reads no conformer map; a conformer number must exist.
  KxDefaultMol single;
  AddAtoms(single, 2);
  // The text still holds its confstylemap. It neither fails the read nor keeps the atom ids from
  // being applied.
  ASSERT_TRUE(Parse(single, text, false, warnings));
  EXPECT_EQ(AtomIds(single), (std::vector<int>{-1, 2}));
  // The rows vary only the conformer map. Each target has three conformers and the list three
  // styles, so the valid numbers are 0 to 2 in both cases, and the 3 in the first two rows is the
  // first value out of range.
  const struct {
    const char* map;
    const char* warning;
  } bad[] = {
      {R"([{"styleid":1,"conformers":[3]}])", "Warning: styles.confstylemap[0].conformers has an invalid value\n"},
      {R"([{"styleid":1,"conformers":[0]},{"styleid":3,"conformers":[0]}])",
       "Warning: styles.confstylemap[1].styleid has an invalid value\n"},
      {R"([{"styleid":1}])", "Warning: JSON: missing required attribute, key: conformers\n"},
      {R"({})", "Warning: JSON: must be an array type, key: confstylemap\n"},
  };
  for (const auto& b : bad) {
    KxMCMolOf<float> target;
    AddAtoms(target, 2);
    while (target.NumConfs() < 3) target.NewConf();
    const std::string input = std::string(R"({"confstylemap":)") + b.map +
                              R"(,"stylelist":[{},{"atomstyle":"cpk"},{"atomstyle":"wireframe"}]})";
    EXPECT_FALSE(Parse(target, input, false, warnings)) << input;
    EXPECT_EQ(warnings, b.warning) << input;
    // The stylelist in the input is well formed, yet a bad map discards it too: the object is
    // taken as a whole or refused.
    EXPECT_FALSE(KxHasStyleList(target));
  }
}

TEST(StyleJSON, ReadsTheStylesObject) {
  const std::string stick = R"({"atomstyle":"stick"})";
  // In the first row atom 999 does not exist among the ten atoms and is skipped without a warning,
  // while -1, 1.0 and 4294967296 (one more than 32 unsigned bits can hold) in later rows refuse
  // the whole object. The first row also names atom 2 twice, and the later entry wins, leaving it
  // on style 0.
  const struct {
    std::string text;
    // True can come with a warning: a faulty style is dropped and the rest is read. In the second
    // row [CPK, {}, stick] becomes [{}, stick], so id 1 means stick; in the third, id 2 then lies
    // past the end and the read fails.
    bool ok;
    size_t styles;         // in the list after the read
    // Left empty in an accepted row, this skips the comparison of ids; refused rows do not use it.
    std::vector<int> ids;  // of the ten atoms after the read
    // The whole captured output, so rows with two warnings also fix their order.
    const char* warning;
  } cases[] = {
      {R"({"stylelist":[{},)" + stick +
           R"(],"atomstylemap":[{"styleid":1,"atoms":[0,2,999]},{"styleid":0,"atoms":[2]}]})",
       true,
       2,
       {1, -1, 0, -1, -1, -1, -1, -1, -1, -1},
       ""},
      // The failing first style is left out and the later ids shift down.
      {R"({"stylelist":[{"atomstyle":"CPK"},{},)" + stick + R"(],"atomstylemap":[{"styleid":1,"atoms":[9]}]})",
       true,
       2,
       {-1, -1, -1, -1, -1, -1, -1, -1, -1, 1},
       "Warning: stylelist.atomstyle has an invalid value\n"},
      {R"({"stylelist":[{"atomstyle":"CPK"},{},)" + stick + R"(],"atomstylemap":[{"styleid":2,"atoms":[9]}]})",
       false,
       0,
       {},
       "Warning: stylelist.atomstyle has an invalid value\nWarning: styles.atomstylemap[0].styleid has an invalid "
       "value\n"},
      {R"({"stylelist":[1,)" + stick + R"(]})", true, 1, {}, "Warning: JSON: must be an object type, key: stylelist\n"},
      {R"({"stylelist":[]})", false, 0, {}, "Warning: no styles were defined\n"},
      {R"({"stylelist":{}})", false, 0, {}, "Warning: JSON: must be an array type, key: stylelist\n"},
      {R"({"atomstylemap":[]})", false, 0, {}, "Warning: JSON: missing required attribute, key: stylelist\n"},
      {R"([])", false, 0, {}, "Warning: JSON: must be an object type, key: styles\n"},
      {R"({"stylelist":[{},{}],"atomstylemap":[{"styleid":1,"atoms":[-1]}]})",
       false,
       0,
       {},
       "Warning: styles.atomstylemap[0].atoms has an invalid value\n"},
      {R"({"stylelist":[{},{}],"atomstylemap":[{"styleid":1,"atoms":[0]},{"styleid":1,"atoms":[1.0]}]})",
       false,
       0,
       {},
       "Warning: styles.atomstylemap[1].atoms has an invalid value\n"},
      {R"({"stylelist":[{},{}],"atomstylemap":[{"styleid":1,"atoms":[4294967296]}]})",
       false,
       0,
       {},
       "Warning: styles.atomstylemap[0].atoms has an invalid value\n"},
      {R"({"stylelist":[{},{}],"atomstylemap":[{"styleid":-1,"atoms":[0]}]})",
       false,
       0,
       {},
       "Warning: JSON: expects type of: unsigned, key: styleid\n"},
      {R"({"stylelist":[{},{}],"atomstylemap":[{"atoms":[0]}]})",
       false,
       0,
       {},
       "Warning: JSON: missing required attribute, key: styleid\n"},
      {R"({"stylelist":[{},{}],"atomstylemap":[{"styleid":1}]})",
       false,
       0,
       {},
       "Warning: JSON: missing required attribute, key: atoms\n"},
      {R"({"stylelist":[{},{}],"atomstylemap":[{"styleid":1,"atoms":{}}]})",
       false,
       0,
       {},
       "Warning: JSON: must be an array type, key: atoms\n"},
      {R"({"stylelist":[{},{}],"atomstylemap":[[]]})",
       false,
       0,
       {},
       "Warning: JSON: must be an object type, key: atomstylemap\n"},
      {R"({"stylelist":[{},{}],"atomstylemap":{}})",
       false,
       0,
       {},
       "Warning: JSON: must be an array type, key: atomstylemap\n"},
  };
  for (const auto& c : cases) {
    KxDefaultMol mol;
    AddAtoms(mol, 10);
    std::string warnings;
    EXPECT_EQ(Parse(mol, c.text, false, warnings), c.ok) << c.text;
    EXPECT_EQ(warnings, c.warning) << c.text;
    if (!c.ok) {
      // A refused styles object leaves no style data at all.
      EXPECT_FALSE(KxHasStyleList(mol)) << c.text;
      // Entries before the faulty one must not stick either. In the row with atoms [1.0], the
      // first entry validly puts atom 0 on style 1, and atom 0 must still end at -1.
      EXPECT_EQ(AtomIds(mol), std::vector<int>(10, -1)) << c.text;
      continue;
    }
    EXPECT_EQ(KxGetStyleList(mol).size(), c.styles) << c.text;
    if (!c.ids.empty()) { EXPECT_EQ(AtomIds(mol), c.ids) << c.text; }
  }
}

// Separates three outcomes for a molecule that already has styles: text that is not JSON leaves
// them alone, an accepted object replaces or merges ids depending on the clear flag, and a refused
// object removes them.
TEST(StyleJSON, ReadLeavesOrClearsWhatWasThere) {
  KxDefaultMol mol;
  AddAtoms(mol, 3);
  MarkStick(mol);
  const std::vector<Kx3DMolStyle> before = KxGetStyleList(mol);
  const std::string other = R"({"atomstylemap":[{"styleid":1,"atoms":[1]}],"stylelist":[{},{"atomstyle":"cpk"}]})";
  std::string warnings;

  // Parse errors change nothing.
  const struct {
    // The last row opens 300 arrays and is stopped at offset 256, before the text ends, which pins
    // a limit on nesting depth.
    std::string text;
    const char* warning;
  } unparsed[] = {
      {"", "Warning: JSON parse error offset 0: The document is empty.\n"},
      {"{} {}", "Warning: JSON parse error offset 3: The document root must not be followed by other values.\n"},
      {R"({"stylelist":[{},]})", "Warning: JSON parse error offset 17: Invalid value.\n"},
      {std::string(300, '['), "Warning: JSON parse error offset 256: Terminate parsing due to Handler error.\n"},
  };
  for (const auto& u : unparsed) {
    // Clearing is requested here on purpose: the old styles must survive a parse error even then,
    // so clearing cannot happen before the text has parsed.
    EXPECT_FALSE(Parse(mol, u.text, true, warnings));
    EXPECT_EQ(warnings, u.warning);
    EXPECT_TRUE(KxGetStyleList(mol) == before);
    EXPECT_EQ(AtomIds(mol), (std::vector<int>{1, -1, 1}));
  }

  // Without clearing, ids the text does not name stay; with it, they go.
  ASSERT_TRUE(Parse(mol, other, false, warnings));
  // The text names atom 1 alone, so atoms 0 and 2 still have the id 1 that MarkStick gave them.
  EXPECT_EQ(AtomIds(mol), (std::vector<int>{1, 1, 1}));
  MarkStick(mol);
  ASSERT_TRUE(Parse(mol, other, true, warnings));
  EXPECT_EQ(AtomIds(mol), (std::vector<int>{-1, 1, -1}));

  // The text ends at its first NUL.
  MarkStick(mol);
  // The NUL is added as a one-character string because a literal with "\0" inside would be cut
  // there when appended. If the parser read on, the trailing word would count as a second root
  // value and fail, as "{} {}" does above.
  ASSERT_TRUE(Parse(mol, other + std::string(1, '\0') + "garbage", true, warnings));
  EXPECT_EQ(AtomIds(mol), (std::vector<int>{-1, 1, -1}));

  // One style without settings removes all style data; a refused object does too.
  MarkStick(mol);
  // Clearing is off, yet everything goes: a list holding just the empty default counts as having
  // no styles.
  ASSERT_TRUE(Parse(mol, R"({"stylelist":[{}]})", false, warnings));
  EXPECT_FALSE(KxHasStyleList(mol));
  EXPECT_EQ(AtomIds(mol), (std::vector<int>{-1, -1, -1}));
  MarkStick(mol);
  // "{}" is valid JSON, so this is a refusal and not a parse error, and the earlier styles are
  // lost.
  EXPECT_FALSE(Parse(mol, "{}", false, warnings));
  EXPECT_EQ(warnings, "Warning: JSON: missing required attribute, key: stylelist\n");
  EXPECT_FALSE(KxHasStyleList(mol));
  EXPECT_EQ(AtomIds(mol), (std::vector<int>{-1, -1, -1}));
}

TEST(StyleJSON, EveryIntegerValueSurvives) {
  KxDefaultMol mol;
  AddAtoms(mol, 1);
  // Neither -1 nor INT32_MIN has a keyword in these settings, so the values must travel as plain
  // numbers, while HydrogenVis 1 is named "polar". The first style is not the empty default here,
  // which must not shift the ids.
  KxSetStyleList(mol, {Style({{S::AtomStyle, -1}}), Style({{S::LabelPrecision, -1}, {S::SurfaceAlpha, INT32_MIN}}),
                       Style({{S::HydrogenVis, 1}})});
  KxSetStyleID(*AtomAt(mol, 0), 2);
  const std::string text = KxStyleListToJSON(mol);
  KxDefaultMol back;
  AddAtoms(back, 1);
  std::string warnings;
  ASSERT_TRUE(Parse(back, text, false, warnings)) << warnings;
  EXPECT_EQ(warnings, "");
  EXPECT_TRUE(KxGetStyleList(back) == KxGetStyleList(mol));
  EXPECT_EQ(AtomIds(back), (std::vector<int>{2}));
}

// Our PDB reader's 2XHE with one style per chain, a chain-coloured protein default and labels:
// the text reads in Python's json to the same values, and back into the molecule, as text and
// as the KXB record, to the same styles, ids and text.
TEST(StyleJSON, RealProtein) {
  kxmolistream in;
  ASSERT_TRUE(in.open("/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.pdb.gz"));
  KxDefaultMol mol;
  // Reading the file may print to stderr; the capture keeps that out of the test output, and the
  // captured text is dropped.
  testing::internal::CaptureStderr();
  ASSERT_TRUE(KxReadMolecule(in, mol));
  testing::internal::GetCapturedStderr();

  const size_t chains = KxStyleTest::StyleEachChain(mol);
  ASSERT_GT(chains, 1u);
  // One entry per chain, plus the default style at position 0.
  ASSERT_EQ(KxGetStyleList(mol).size(), chains + 1);

  const std::string text = KxStyleListToJSON(mol);
  KxJSONTest::ExpectPythonReadsSame({text});

  // The "KxStyleList2" record carries the text as its payload.
  KxPlatform::kxosstream out;
  KxSystem::KxBinaryIOHandler handler;
  ASSERT_TRUE(KxMolStyleWriteFxn().WriteObject(out, &mol, handler));
  const std::string record = out.str();
  // Comparing the complete record also justifies taking the payload from its tail further down.
  ASSERT_EQ(record, KxSystem::kxb_test::Rec("KxStyleList2", text));

  // The copies bring the atoms along with the styles. The styles are deleted and checked to be
  // gone before reading, since otherwise the final comparisons would pass even if nothing had been
  // read.
  KxDefaultMol fromText(mol), fromRecord(mol);
  for (KxDefaultMol* back : {&fromText, &fromRecord}) {
    KxDeleteStyles(*back);
    ASSERT_EQ(AtomIds(*back), std::vector<int>(mol.NumAtoms(), -1));
  }
  ASSERT_TRUE(KxParseStyleJSON(fromText, text, false));
  KxPlatform::kxisstream payload;
  // The read functor starts after the tag and length, so the stream gets just the last text.size()
  // bytes and the length is passed separately.
  ASSERT_TRUE(payload.open(record.substr(record.size() - text.size())));
  ASSERT_EQ(KxMolStyleReadFxn().ReadRecord(payload, &fromRecord, text.size(), handler), KxSystem::KXBSuccess);
  for (const KxDefaultMol* back : {&fromText, &fromRecord}) {
    EXPECT_TRUE(KxGetStyleList(*back) == KxGetStyleList(mol));
    EXPECT_EQ(AtomIds(*back), AtomIds(mol));
    EXPECT_EQ(KxStyleListToJSON(*back), text);
  }
}

}  // namespace style_json_test
}  // namespace KxChem

/*
 * Checks the tag-data records byte by byte and through a round trip, for a molecule's own pairs
 * and for those of its conformers. Expected bytes are put together from Item, Rec, Len and literal
 * codes, so the wire format is pinned independently of the writers, and PairsOf turns a container
 * into text so that order, duplicates and empty values show in one comparison. Molecule records go
 * through Written, ReadPayload and ReadRecords, conformer records through WrittenForMC and
 * ReadForMC, whose payloads start with the conformer's number. Damaged input is checked for its
 * status and for what the target holds afterwards.
 */
#include "kxb/mol_tag_data_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/cif/cif_block_data.h"
#include "kxb/conf_records_test_util.h"
#include "kxb/kxb_test_util.h"
#include "kxb/mol_attribute_records_test_util.h"
#include "system/tag_data.h"
#include "system/tag_registry.h"

namespace KxSystem {
namespace mol_tag_data_records_test {

using namespace mol_records_test;
using conf_records_test::ConfsOf;
using conf_records_test::MCMolWithConfs;
using conf_records_test::ReadForMC;
using conf_records_test::WrittenForMC;
using KxChem::KxConfBase;
using KxChem::KxMCMolBase;
using kxb_test::Len;
using kxb_test::Rec;
using kxb_test::Tag;

// The pairs of a container as "name=value" lines, in stored order.
std::string PairsOf(const KxBase& object, unsigned container) {
  // Goes by container tag, so the same helper serves SD, PDB and CIF pairs on a molecule or a
  // conformer. An empty container gives an empty string.
  std::string text;
  for (KxIter<KxChem::KxSDDataPair> p(KxChem::KxGetTagDataPairs(object, container)); p; ++p)
    text += p->name + "=" + p->value + "\n";
  return text;
}

// The length is that of the value alone. A length or number is stored seven bits to a byte, low
// bits first, with the high bit set on the last byte: 2 is the single byte 0x82.
std::string Item(const std::string& name, const std::string& value) { return Tag(name) + Len(value.size()) + value; }

// The list mixes a plain name, a name with a compact code, an empty value, a repeated name and a
// tag without a name, so one payload covers both tag forms and the order of duplicates.
TEST(MolTagDataRecords, PairsTravelAsItemsInOrder) {
  auto mol = FromSmiles("CCO");
  KxChem::KxAddSDData(*mol, "melting point", "78");
  KxChem::KxAddSDData(*mol, "KxMolTitle", "named like a record");
  KxChem::KxAddSDData(*mol, "empty", "");
  KxChem::KxAddSDData(*mol, "melting point", "79");  // a second pair of the name
  // A pair under a tag without a name cannot be written as an item.
  KxChem::KxAddTagDataPair(*mol, 67, "unnamed", KxChem::KxGetSDDataTag());
  KxChem::KxAddPDBData(*mol, "REMARK", "   2 RESOLUTION. 1.80 ANGSTROMS.");

  // A name without a compact code is a zero byte, its length and its letters, so "empty" starts
  // with 0 and 0x85. The value after "KxMolTitle" has 19 bytes, hence 0x93, and the empty value is
  // the bare length 0x80.
  const std::string sd = Written(KxMolSDDataWriteFxn(), *mol);
  // "KxMolTitle" has the compact code 25.
  const std::string items = Item("melting point", "78") + Bytes({25, 0x93}) + "named like a record" +
                            Bytes({0, 0x85}) + "empty" + Bytes({0x80}) + Item("melting point", "79");
  // The record's own name is compact too, code 24, and the length after it covers the items only.
  // The unnamed pair adds no bytes here.
  EXPECT_EQ(sd, Bytes({24}) + Len(items.size()) + items);
  const std::string pdb = Written(KxMolPDBDataWriteFxn(), *mol);
  EXPECT_EQ(pdb, Rec("KxMolPDBData", Item("REMARK", "   2 RESOLUTION. 1.80 ANGSTROMS.")));
  // With no pair of the kind there is no record at all, not one of length zero.
  EXPECT_EQ(Written(KxMolCIFBlockWriteFxn(), *mol), "");

  auto back = Skeleton(*mol);
  // The two records lie back to back in one stream, so the second is found only if the first
  // reader consumes exactly its own length.
  ASSERT_EQ(ReadRecords(sd + pdb, *back, KxMolSDDataReadFxn(), KxMolPDBDataReadFxn()), KXBSuccess);
  EXPECT_EQ(PairsOf(*back, KxChem::KxGetSDDataTag()),
            "melting point=78\nKxMolTitle=named like a record\nempty=\nmelting point=79\n");
  EXPECT_EQ(PairsOf(*back, KxChem::KxGetPDBDataTag()), PairsOf(*mol, KxChem::KxGetPDBDataTag()));
  // Writing the copy gives the same bytes although the source held an unnamed pair as well, since
  // that pair never reached the record.
  EXPECT_EQ(Written(KxMolSDDataWriteFxn(), *back), sd);

  // Pairs are added, never replaced: a second read holds each pair twice.
  ASSERT_EQ(ReadRecords(sd, *back, KxMolSDDataReadFxn()), KXBSuccess);
  EXPECT_EQ(PairsOf(*back, KxChem::KxGetSDDataTag()),
            "melting point=78\nKxMolTitle=named like a record\nempty=\nmelting point=79\n"
            "melting point=78\nKxMolTitle=named like a record\nempty=\nmelting point=79\n");
}

// The two reasons for leaving a pair out differ in noise: a tag without a name is passed over
// silently, a name that is too long is warned about. Neither stops the pairs that can be written.
TEST(MolTagDataRecords, PairsThatCannotBeItemsAreLeftOut) {
  auto mol = FromSmiles("C");
  KxChem::KxAddTagDataPair(*mol, 67, "unnamed", KxChem::KxGetSDDataTag());
  EXPECT_EQ(Written(KxMolSDDataWriteFxn(), *mol), "") << "a molecule whose only pair has no name";

  // 1023 bytes is the longest name a tag holds.
  const std::string longest(1023, 'n'), tooLong = "tag_data_test_" + std::string(1100, 'x');
  KxChem::KxAddSDData(*mol, longest, "kept");
  KxChem::KxAddSDData(*mol, tooLong, "dropped");
  std::string sd;
  // Writing inside the capture collects the warning while the bytes go to sd, so one call gives
  // both results.
  const std::string warned = Captured([&] { sd = Written(KxMolSDDataWriteFxn(), *mol); });
  EXPECT_EQ(sd, Rec("KxMolSDData", Item(longest, "kept")));
  // The name starts with 14 letters of its own, so the 64 bytes shown end after 50 of the x's. The
  // next check looks for 65 bytes and must not find them.
  EXPECT_NE(warned.find("name too long: " + tooLong.substr(0, 64) + "..."), std::string::npos) << warned;
  EXPECT_EQ(warned.find(tooLong.substr(0, 65)), std::string::npos) << "only the first 64 bytes are shown";
}

// Values long enough to go out apart from the items gathered around them keep their place, on the
// molecule and on a conformer.
TEST(MolTagDataRecords, LongValuesKeepTheirPlace) {
  // The middling value follows the long one directly, so the order is checked both between two big
  // values and against the short items on either side.
  const std::string longValue(5000, 'v'), middling(3000, 'm');
  auto mol = FromSmiles("CC");
  KxChem::KxAddSDData(*mol, "short", "1");
  KxChem::KxAddSDData(*mol, "long", longValue);
  KxChem::KxAddSDData(*mol, "middling", middling);
  KxChem::KxAddSDData(*mol, "after", "2");
  const std::string items = Item("short", "1") + Item("long", longValue) + Item("middling", middling) + Item("after", "2");
  EXPECT_EQ(Written(KxMolSDDataWriteFxn(), *mol), Rec("KxMolSDData", items));

  auto mc = MCMolWithConfs("CCN", 2);
  KxConfBase& second = *ConfsOf(*mc)[1];
  KxChem::KxAddSDData(second, "short", "1");
  KxChem::KxAddSDData(second, "long", longValue);
  KxChem::KxAddSDData(second, "middling", middling);
  KxChem::KxAddSDData(second, "after", "2");
  // The conformer's payload is the molecule's items behind one number byte, 0x81 for position 1.
  // The number must come before the first item even when a long value is written separately.
  EXPECT_EQ(WrittenForMC(KxMCMolConfSDDataWriteFxn(), *mc), Rec("KxConfSDData", Bytes({0x81}) + items));
}

TEST(MolTagDataRecords, CIFItemsAppendToOneBlockText) {
  auto mol = FromSmiles("O");
  const std::string block = "data_1ABC\n_entry.id 1ABC\n";
  KxChem::KxSetCIFBlockData(*mol, block);
  const std::string written = Written(KxMolCIFBlockWriteFxn(), *mol);
  EXPECT_EQ(written, Rec("KxMolCIFBlock", Item("CIFBlockTagData", block)));

  auto back = Skeleton(*mol);
  // The target starts with text of its own, so the check further down can tell appending from
  // replacing.
  KxChem::KxSetCIFBlockData(*back, "#kept\n");
  // Names do not matter: every item's value goes onto the end of the one text.
  const std::string twoItems = Rec("KxMolCIFBlock", Item("first", "loop_\n") + Item("KxMolCT", "_atom_site.id\n"));
  ASSERT_EQ(ReadRecords(written + twoItems, *back, KxMolCIFBlockReadFxn()), KXBSuccess);
  // Values are joined with nothing in between: the line breaks in the result are those of the
  // values themselves.
  EXPECT_EQ(KxChem::KxGetCIFBlockData(*back), "#kept\n" + block + "loop_\n_atom_site.id\n");
  EXPECT_EQ(PairsOf(*back, KxChem::KxGetCIFBlockDataTag()),
            "CIFBlockTagData=#kept\n" + block + "loop_\n_atom_site.id\n\n");

  // The items before a damaged one are appended all the same.
  auto damaged = Skeleton(*mol);
  // Three sound items come before a tag byte with no name assigned to it. The empty middle item
  // adds nothing, so "data_" and "2XHE" join into one word.
  const std::string items = Item("a", "data_") + Item("b", "") + Item("c", "2XHE\n") + Bytes({5, 0x81}) + "x";
  EXPECT_EQ(ReadPayload(KxMolCIFBlockReadFxn(), items, *damaged), KXBReadTagFailed);
  EXPECT_EQ(KxChem::KxGetCIFBlockData(*damaged), "data_2XHE\n");
  auto empty = Skeleton(*mol);
  EXPECT_EQ(ReadPayload(KxMolCIFBlockReadFxn(), Item("a", ""), *empty), KXBSuccess);
  EXPECT_TRUE(KxChem::KxHasCIFBlockData(*empty)) << "an empty item still gives the block its text";
}

TEST(MolTagDataRecords, DamagedPayloadsFailAndKeepWhatCameBefore) {
  const std::string good = Item("kept", "1");
  // Each payload is one sound item followed by damage, and the status depends on where the damage
  // lies: in the tag, or after it in the length or value. The five length bytes ending in 0x90
  // encode 16 * 2^28 = 2^32, one more than the largest length accepted.
  const struct {
    const char* what;
    std::string payload;
    KXBReturn status;
  } cases[] = {
      {"an unassigned code", good + Bytes({5, 0x81}) + "x", KXBReadTagFailed},
      {"a named tag of length 0", good + Bytes({0, 0x80, 0x81}) + "x", KXBReadTagFailed},
      {"a tag at the payload's end", good + Tag("name"), KXBReadTagFailed},
      {"a value cut short", good + Tag("name") + Len(5) + "abc", KXBIncorrectSize},
      {"a length without its end", good + Tag("name") + Bytes({0x01}), KXBIncorrectSize},
      {"a length above 2^32 - 1", good + Tag("name") + Bytes({0, 0, 0, 0, 0x90}) + "x", KXBIncorrectSize},
      {"ten length bytes without an end", good + Tag("name") + std::string(10, '\0') + "xyz", KXBIncorrectSize},
  };
  for (const auto& c : cases) {
    // A new molecule for each case keeps the pairs of one case from showing up in the next.
    auto mol = FromSmiles("C");
    KXBReturn status;
    Captured([&] { status = ReadPayload(KxMolSDDataReadFxn(), c.payload, *mol); });
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(PairsOf(*mol, KxChem::KxGetSDDataTag()), "kept=1\n") << c.what;
  }
  auto mol = FromSmiles("C");
  // The declared length is one more than the bytes present, so the payload fails as a whole: the
  // sound item in it is not added, unlike the cases above where the damage lies inside a complete
  // payload.
  EXPECT_EQ(ReadPayload(KxMolSDDataReadFxn(), good, *mol, good.size() + 1), KXBIncorrectSize) << "a short payload";
  EXPECT_EQ(ReadPayload(KxMolSDDataReadFxn(), "", *mol), KXBSuccess) << "an empty payload";
  EXPECT_FALSE(KxChem::KxHasSDData(*mol));
}

// Each kind sits on a different conformer, so a writer that numbered its records 0, 1, 2 by output
// rather than by position would give the wrong byte.
TEST(MolTagDataRecords, ConformerRecordsAreNumberedByPosition) {
  auto mol = MCMolWithConfs("CCN", 3);
  std::vector<KxConfBase*> confs = ConfsOf(*mol);
  KxChem::KxAddSDData(*confs[1], "energy", "-12.5");
  KxChem::KxAddPDBData(*confs[2], "REMARK", "model 3");
  KxChem::KxSetCIFBlockData(*confs[0], "data_x\n");
  KxChem::KxAddSDData(*mol, "own", "molecule level");

  const std::string sd = WrittenForMC(KxMCMolConfSDDataWriteFxn(), *mol);
  // The record length counts the number byte as well as the item, hence the 1 added to the item's
  // size.
  EXPECT_EQ(sd, Bytes({15}) + Len(1 + Item("energy", "-12.5").size()) + Bytes({0x81}) + Item("energy", "-12.5"));
  EXPECT_EQ(WrittenForMC(KxMCMolConfPDBDataWriteFxn(), *mol), Rec("KxConfPDBData", Bytes({0x82}) + Item("REMARK", "model 3")));
  EXPECT_EQ(WrittenForMC(KxMCMolConfCIFBlockWriteFxn(), *mol),
            Rec("KxConfCIFBlock", Bytes({0x80}) + Item("CIFBlockTagData", "data_x\n")));
  // The molecule's own pairs are the molecule record's.
  EXPECT_EQ(Written(KxMolSDDataWriteFxn(), *mol), Rec("KxMolSDData", Item("own", "molecule level")));

  auto back = MCMolWithConfs("CCN", 3);
  EXPECT_EQ(ReadForMC(KxMCMolConfSDDataReadFxn(), Bytes({0x81}) + Item("energy", "-12.5"), *back), KXBSuccess);
  EXPECT_EQ(ReadForMC(KxMCMolConfPDBDataReadFxn(), Bytes({0x82}) + Item("REMARK", "model 3"), *back), KXBSuccess);
  EXPECT_EQ(ReadForMC(KxMCMolConfCIFBlockReadFxn(), Bytes({0x80}) + Item("x", "data_x\n"), *back), KXBSuccess);
  // The pointers collected earlier belong to the source molecule, so they are fetched again from
  // the copy before its pairs are looked at.
  confs = ConfsOf(*back);
  EXPECT_EQ(PairsOf(*confs[1], KxChem::KxGetSDDataTag()), "energy=-12.5\n");
  EXPECT_FALSE(KxChem::KxHasSDData(*confs[0]) || KxChem::KxHasSDData(*confs[2]) || KxChem::KxHasSDData(*back));
  EXPECT_EQ(PairsOf(*confs[2], KxChem::KxGetPDBDataTag()), "REMARK=model 3\n");
  EXPECT_EQ(KxChem::KxGetCIFBlockData(*confs[0]), "data_x\n");

  // Three conformers have the indexes 0 to 2, so 3 finds none and the item after it is not added
  // anywhere.
  EXPECT_EQ(ReadForMC(KxMCMolConfSDDataReadFxn(), Bytes({0x83}) + Item("a", "b"), *back), KXBNoParentClass);
  Captured([&] {
    // 0x03 has its high bit clear, which announces a further byte that the payload does not hold.
    EXPECT_EQ(ReadForMC(KxMCMolConfSDDataReadFxn(), Bytes({0x03}), *back), KXBIncorrectSize) << "a number without its end";
  });
  EXPECT_EQ(ReadForMC(KxMCMolConfSDDataReadFxn(), "", *back), KXBSuccess);
  // The conformer still has its one pair after the two failed reads and the empty one.
  EXPECT_EQ(PairsOf(*confs[1], KxChem::KxGetSDDataTag()), "energy=-12.5\n");
}

// 201 conformers give a last index of 200, beyond the 127 that fits in one byte. The 200
// conformers before it hold no pairs and write nothing, but still count: 0x48 is 72 and 0x81 adds
// 1 * 128, together 200.
TEST(MolTagDataRecords, ConformerNumbersCountEveryConformerAndTheirBytes) {
  auto mol = MCMolWithConfs("C", 201);
  KxChem::KxAddSDData(*ConfsOf(*mol)[200], "last", "yes");
  // 200 takes two bytes, which the record length counts.
  EXPECT_EQ(WrittenForMC(KxMCMolConfSDDataWriteFxn(), *mol), Bytes({15}) + Len(2 + Item("last", "yes").size()) + Bytes({0x48, 0x81}) + Item("last", "yes"));
  auto back = MCMolWithConfs("C", 201);
  EXPECT_EQ(ReadForMC(KxMCMolConfSDDataReadFxn(), Bytes({0x48, 0x81}) + Item("last", "yes"), *back), KXBSuccess);
  EXPECT_EQ(PairsOf(*ConfsOf(*back)[200], KxChem::KxGetSDDataTag()), "last=yes\n");
}

}  // namespace mol_tag_data_records_test
}  // namespace KxSystem

/*
 * Checks how CIF metadata travels between text, the category model and a molecule. Text goes
 * through KxCIFMetadataParse or a constructor into categories, and KxCIFMetadataWrite turns these
 * back into text, so the expected strings pin category order, quoting and the logged messages. The
 * parse function alone adds no entry category, while the constructors also settle the entry id, so
 * the two give different category lists for similar input. The later tests cover the CIF text
 * stored on a molecule, the PDB header made from it and the writer options. Each test builds its
 * own objects.
 */
#include "chem/cif/cif_metadata.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chem/cif/cif_block_data.h"
#include "chem/cif/cif_options.h"
#include "chem/cif/cif_pdb_header.h"
#include "chem/cif/cif_test_messages.h"
#include "chem/model/mol_base.h"
#include "chem/model/mol_factory.h"
#include "system/bool_parameter.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

using Strings = std::vector<std::string>;

// The title is the input that matters here: block names, entry ids and the name in the warning are
// derived from it.
std::unique_ptr<KxMolBase> Mol(const char* title) {
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  mol->SetTitle(title);
  return mol;
}

TEST(KxCIFMetadata, ParseTakesItemsAndLoopsByCategory) {
  const char text[] =
      "data_1ABC\n_entry.id 1ABC\n_struct.title 'two words'\n_struct.pdbx_descriptor ?\n"
      "loop_\n_entity.id\n_entity.type\n1 polymer\n2 water\n"
      "_exptl.method 'X-RAY DIFFRACTION'\n"
      "data_second\n_other.x 1\n";
  KxCIFMetadata m;
  std::string name;
  // The skip list is compared with the whole category name, so its entry needs the closing dot.
  // _other. is missing from the result for another reason: only the first block is read.
  ASSERT_TRUE(KxCIFMetadataParse(m, name, text, {"_exptl."}));
  EXPECT_EQ(name, "1ABC");
  EXPECT_EQ(m.GetCategoryNames(), (Strings{"_entity.", "_entry.", "_struct."}));
  const KxCIFCategory& entity = m.GetCategory("_entity.");
  EXPECT_EQ(entity.GetAttributes(), (Strings{"id", "type"}));
  EXPECT_EQ(entity.GetAllValues(), (Strings{"1", "polymer", "2", "water"}));
  // Values stay as raw CIF tokens: the quotes of 'two words' are part of the value, and "?" is
  // kept rather than read as absent.
  EXPECT_EQ(m.GetCategory("_struct.").GetAllValues(), (Strings{"'two words'", "?"}));
}

// Parsing succeeds in each of these cases although content is dropped. Old-style tags without a
// dot and a second loop of a category leave nothing behind, while a loop with foreign or odd tags
// leaves an empty category under its name. The doubled line break after the "Multiple copies"
// message comes from the format text, which ends with its own.
TEST(KxCIFMetadata, ParseLeavesOutWhatFormsNoCategory) {
  struct Case {
    const char* text;
    Strings categories;
    const char* messages;
  } cases[] = {
      {"data_old\n_cell_length_a 5.0\n_cell_length_b 6.0\n", {},
       "Debug: Data item is in incorrect format: _cell_length_a. Category name may be missing.\n"
       "Debug: Data item is in incorrect format: _cell_length_b. Category name may be missing.\n"},
      {"data_x\nloop_\n_a.id\n1\n2\nloop_\n_a.name\nx\ny\n", {"_a."},
       "Debug: Multiple copies of Loop type _a., skipping.\n\n"},
      {"data_x\nloop_\n_a.id\n_b.id\n1 2\n3 4\n", {"_a."},
       "Warning: Invalid content for CIF metadata for _a., skipping\n"},
      {"data_x\nloop_\n_a.id\n_b\n1 2\n3 4\n", {"_a."},  // "_b" would be written as "_a._b"
       "Warning: Invalid content for CIF metadata for _a., skipping\n"},
      {"data_x\nloop_\n_a..id\n_a.x\n1 2\n", {"_a."}, "Warning: Invalid content for CIF metadata for _a., skipping\n"},
      // Tags that differ in case or past their second piece would repeat one another.
      {"data_x\n_a.id.x 1\n_A.id.y 2\n", {"_a."}, ""},
  };
  for (const Case& c : cases) {
    KxCIFMetadata m;
    std::string name;
    const std::string messages = MessagesOf([&] { EXPECT_TRUE(KxCIFMetadataParse(m, name, c.text, {})); });
    EXPECT_EQ(m.GetCategoryNames(), c.categories) << c.text;
    EXPECT_EQ(messages, c.messages) << c.text;
    // What is kept reads again as kept.
    KxCIFMetadata again;
    ASSERT_TRUE(KxCIFMetadataParse(again, name, KxCIFMetadataWrite(m), {})) << KxCIFMetadataWrite(m);
  }

  // The mixed loop leaves an empty category that writing leaves out.
  KxCIFMetadata mixed("data_x\nloop_\n_a.id\n_b.id\n1 2\n3 4\n");
  // TakeLoop stores a default category under the name of a loop it refuses, so HasCategory is true
  // while there is nothing to write. The _entry.id line comes from the constructor, as the input
  // has no such item.
  EXPECT_TRUE(mixed.HasCategory("_a."));
  EXPECT_EQ(KxCIFMetadataWrite(mixed), "data_x\n#\n_entry.id x\n#\n");

  // The constructors still name the block and the entry.
  KxCIFMetadata old("data_old\n_cell_length_a 5.0\n");
  EXPECT_EQ(old.GetBlockName(), "old");
  EXPECT_EQ(old.GetCategory("_entry.").GetValues("id", false), Strings{"old"});
}

TEST(KxCIFMetadata, ParseFailures) {
  // The texts fail, in order, for having no block, an item before any block, a tag without a
  // value, an unclosed quote, one value for two loop tags, and a repeated tag.
  for (const char* text : {"", "_a.b 1\n", "data_x\n_a.b\n", "data_x\n'unclosed\n", "data_x\nloop_\n_a.b\n_a.c\n1\n",
                           "data_x\n_a.b 1\n_a.b 2\n"}) {
    KxCIFMetadata m;
    std::string name;
    EXPECT_FALSE(KxCIFMetadataParse(m, name, text, {})) << text;
  }
}

// Output follows the order of the names by character code, so "_B." comes before "_a." and "_b.".
// One row is written as tag and value pairs, two or more as a loop: _a. has the rows 1 and 2 and
// gets a loop, _b. has one row with two attributes and gets two pairs.
TEST(KxCIFMetadata, WriteOrdersCategoriesAndShapesThemByRows) {
  KxCIFMetadata m;
  m.SetBlockName("test");
  KxCIFCategory b("_b.", "x", "1");
  // KxCIFMetadataWrite adds no quotes itself, so those around 'a b' in the expected text are
  // already in the value it gets from the category.
  b.AddItem("y", "a b");
  KxCIFCategory a("_a.", "id", "1");
  a.AddRow({"2"});
  KxCIFCategory upper("_B.", "z", "line one\nline two");
  EXPECT_TRUE(m.AddCategory(b));
  EXPECT_TRUE(m.AddCategory(a));
  EXPECT_TRUE(m.AddCategory(upper));
  // A name already present is refused, and the first category stays as it was.
  EXPECT_FALSE(m.AddCategory(a));
  EXPECT_EQ(MessagesOf([&] { EXPECT_FALSE(m.AddCategory(KxCIFCategory("a", "x", "1"))); }),
            "Debug: Category name is formatted incorrectly. Must start with underscore and end with a peroid.\n");
  // Asking for an unknown name adds an empty category, which TakePair and TakeLoop rely on to
  // insert. The writer must leave it out, as the expected text shows.
  m.GetCategory("_empty.");
  EXPECT_EQ(KxCIFMetadataWrite(m),
            "data_test\n#\n_B.z\n;line one\nline two\n;\n#\nloop_\n_a.id\n1\n2\n#\n_b.x 1\n_b.y 'a b'\n#\n");
  EXPECT_TRUE(m.RemoveCategory("_B."));
  EXPECT_FALSE(m.RemoveCategory("_B."));
  EXPECT_FALSE(m.HasCategory("_B."));
}

TEST(KxCIFMetadata, EntryIds) {
  KxCIFMetadata m;
  // SetEntryId takes the id by reference and changes it to the form it stores, so it needs a
  // variable and the caller sees "my_title" afterwards.
  std::string id = "my title";
  m.SetEntryId(id);
  EXPECT_EQ(id, "my_title");
  EXPECT_EQ(m.GetBlockName(), "my_title");
  EXPECT_EQ(m.GetCategory("_entry.").GetAllValues(), Strings{"my_title"});
  std::string again = "other";
  // A second call replaces the value instead of adding a row; two rows would turn the entry
  // category into a loop.
  m.SetEntryId(again);
  EXPECT_EQ(m.GetCategory("_entry.").GetAllValues(), Strings{"other"});

  // The entry category of a file, whatever the case of its name.
  KxCIFMetadata upper("data_x\n_ENTRY.ID old\n");
  // The id goes into the category as the text spells it. A second one named "_entry." would repeat
  // the tag, since CIF tags are case-blind.
  EXPECT_EQ(upper.GetCategoryNames(), Strings{"_ENTRY."});
  EXPECT_EQ(KxCIFMetadataWrite(upper), "data_x\n#\n_ENTRY.ID x\n#\n");
  KxCIFMetadata both("data_x\n_Entry.d 1\n_entry.id EDGE\n");
  // With two spellings present, the id is replaced where there already is one, and _Entry. keeps
  // only its own item.
  EXPECT_EQ(KxCIFMetadataWrite(both), "data_x\n#\n_Entry.d 1\n#\n_entry.id x\n#\n");

  // An empty id gives "?", and the block is written under the name an empty title gets.
  KxCIFMetadata empty;
  std::string none;
  empty.SetEntryId(none);
  EXPECT_EQ(empty.GetBlockName(), "");
  // The stored block name remains empty; "molecule" is put in by WritableBlockName during writing.
  EXPECT_EQ(KxCIFMetadataWrite(empty), "data_molecule\n#\n_entry.id ?\n#\n");

  // The title goes into every row of every entry_id.
  KxCIFMetadata data(
      "data_old\n_struct.entry_id old\n_struct.title x\n"
      "loop_\n_exptl.entry_id\n_exptl.method\nold A\n'T 1' B\n");
  // The title "T 1" becomes "T_1". Both _exptl. rows are overwritten although they held different
  // ids, one of them the quoted raw title.
  data.SetEntryIdsFromTitle(*Mol("T 1"));
  EXPECT_EQ(data.GetBlockName(), "T_1");
  EXPECT_EQ(data.GetCategory("_struct.").GetValues("entry_id", false), Strings{"T_1"});
  EXPECT_EQ(data.GetCategory("_exptl.").GetValues("entry_id", false), (Strings{"T_1", "T_1"}));
}

TEST(KxCIFMetadata, FromAMolecule) {
  std::unique_ptr<KxMolBase> mol = Mol("entry one");
  // The tag has no value, so parsing fails and the block name falls back to the cleaned title.
  KxSetCIFBlockData(*mol, "data_x\n_a.b\n");
  std::string blockName;
  // The object is built inside the lambda so that the warning from its constructor is captured.
  EXPECT_EQ(MessagesOf([&] { blockName = KxCIFMetadata(*mol).GetBlockName(); }),
            "Warning: Unable to read CIF metadata for: entry one, invalid content\n");
  EXPECT_EQ(blockName, "entry_one");

  KxSetCIFBlockData(*mol, "data_x\n_a.b 1\n");
  KxCIFMetadata good(*mol);
  // The title wins over the "x" of the stored text even when that text reads well.
  EXPECT_EQ(good.GetBlockName(), "entry_one");
  EXPECT_EQ(good.GetCategoryNames(), (Strings{"_a.", "_entry."}));
}

TEST(KxCIFMetadata, RestraintItemsGoWithTheChemCompOption) {
  const char text[] =
      "data_x\nloop_\n_chem_comp_atom.atom_id\n_chem_comp_atom.type_energy\nC1 CH3\nC2 CH2\n"
      "_chem_comp_bond.atom_id_1 C1\n_chem_comp_bond.value_dist_esd 0.02\n_chem_comp_bond.value_dist_nucleus 1.1\n";
  KxCIFOptions options;
  KxCIFMetadata m(text);
  m.RemoveRestraintItems(options);
  // With the option off the call changes nothing, so the bond category still has its three
  // attributes.
  EXPECT_EQ(m.GetCategory("_chem_comp_bond.").GetAttributes().size(), 3u);
  options.Set(kKxCIFPerceiveChemComp, true);
  m.RemoveRestraintItems(options);
  EXPECT_EQ(m.GetCategory("_chem_comp_atom.").GetAttributes(), Strings{"atom_id"});
  // Removing a loop column must take its value out of each row: C1 CH3 C2 CH2 becomes C1 C2, with
  // the rows still aligned.
  EXPECT_EQ(m.GetCategory("_chem_comp_atom.").GetAllValues(), (Strings{"C1", "C2"}));
  EXPECT_EQ(m.GetCategory("_chem_comp_bond.").GetAttributes(), Strings{"atom_id_1"});
}

TEST(KxCIFBlockData, TextOnAnObject) {
  std::unique_ptr<KxMolBase> mol = Mol("m"), other = Mol("o");
  EXPECT_FALSE(KxHasCIFBlockData(*mol));
  EXPECT_EQ(KxGetCIFBlockData(*mol), "");
  EXPECT_TRUE(KxSetCIFBlockData(*mol, "data_a\n"));
  EXPECT_TRUE(KxAppendCIFBlockData(*mol, "_a.b 1\n"));
  EXPECT_EQ(KxGetCIFBlockData(*mol), "data_a\n_a.b 1\n");
  EXPECT_TRUE(KxHasCIFBlockData(*mol));
  // The destination comes first and the source second; copying an object onto itself is refused.
  EXPECT_FALSE(KxCopyCIFBlockData(*mol, *mol));
  EXPECT_TRUE(KxCopyCIFBlockData(*mol, *other));  // nothing to copy
  // This also shows that the copy from the empty source above left the text of mol in place.
  EXPECT_TRUE(KxCopyCIFBlockData(*other, *mol));
  EXPECT_EQ(KxGetCIFBlockData(*other), "data_a\n_a.b 1\n");
  unsigned pairs = 0;
  // Setting and then appending gives one pair with the joined text, not one pair for each call.
  for (KxSystem::KxIter<KxBaseData> it(KxGetCIFBlockDataPairs(*other)); it; ++it) ++pairs;
  EXPECT_EQ(pairs, 1u);
  EXPECT_TRUE(KxClearCIFBlockData(*mol));
  // The result tells whether there was something to clear, so the second call gives false.
  EXPECT_FALSE(KxClearCIFBlockData(*mol));
  EXPECT_FALSE(KxHasCIFBlockData(*mol));
}

// Both failures, no stored text and text that is not CIF, come before the first pair is added, so
// the molecule ends up without PDB data.
TEST(KxCIFDataToPDBHeader, NeedsABlockThatMakesAStructure) {
  std::unique_ptr<KxMolBase> mol = Mol("m");
  EXPECT_FALSE(KxCIFDataToPDBHeader(*mol));
  EXPECT_FALSE(KxHasPDBData(*mol));
  KxSetCIFBlockData(*mol, "not cif");
  EXPECT_FALSE(KxCIFDataToPDBHeader(*mol));
  EXPECT_FALSE(KxHasPDBData(*mol));
}

// Callers reach options by position, so the order of the names is fixed here along with their
// spelling.
TEST(KxCIFOptions, SevenOptionsOffByDefault) {
  const char* const names[] = {"-perceive_entity",    "-perceive_chem_comp", "-perceive_cell",
                               "-perceive_symmetry",  "-perceive_struct",    "-perceive_experiment",
                               "-perceive_other"};
  KxCIFOptions options;
  EXPECT_EQ(options.GetTitle(), "MMCIF Writer Options");
  ASSERT_EQ(options.NumParameters(), 7u);
  EXPECT_EQ(options.NumSubOptions(), 0u);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(options.GetParameter(i)->GetName(), names[i]);
    EXPECT_FALSE(options.IsOn(KxCIFOption(i)));
  }
  EXPECT_EQ(options.GetParameter(4)->GetDescription(),
            "Option to overwrite CIF structre groups using the molecule and data stored on the molecule.");
  EXPECT_EQ(options.GetParameter(0)->GetDescription(), "Option to overwrite CIF entity groups using molecule data.");

  EXPECT_TRUE(options.Set(kKxCIFPerceiveEntity, true));
  EXPECT_TRUE(options.Set(kKxCIFPerceiveCell, true));
  // Copied while entity and cell are on; switching entity off in the original afterwards must not
  // reach the copy.
  std::unique_ptr<KxCIFOptions> copy(options.CreateCopy());
  options.Set(kKxCIFPerceiveEntity, false);
  EXPECT_EQ(copy->GetTitle(), "MMCIF Writer Options");
  for (size_t i = 0; i < 7; ++i)
    EXPECT_EQ(copy->IsOn(KxCIFOption(i)), i == kKxCIFPerceiveEntity || i == kKxCIFPerceiveCell) << i;
}

}  // namespace
}  // namespace KxChem

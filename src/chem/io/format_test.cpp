/*
 * Checks the format lookups against fixed tables: paths become format ids, and ids lead to names,
 * readability, default flavours and flavour validity. Each test is a loop over cases that prints
 * the failing path, id or flavour. Where a warning's wording matters, standard error is captured
 * around the call. Molecules appear only in the last test, a fresh one per flavour, so no model
 * carries over between cases.
 */
#include "chem/io/format.h"

#include <gtest/gtest.h>

#include <string>

#include "chem/model/default_mol.h"
#include "chem/perception/aromaticity.h"

namespace KxChem {
namespace {

// Chains the two lookups, so a path without an extension reaches KxGetFileFormat as null and must
// give 0.
unsigned FormatOfPath(const char* path) { return KxGetFileFormat(KxGetFileExtension(path)); }

TEST(Format, ExtensionsOfPaths) {
  struct Case {
    const char* path;
    unsigned format;
  } cases[] = {
      {"a.SDF", 8},       {"a.Sdf.GZ", 8},     {"dir/x.SdF", 8},    {"SDF", 0},          {"model.pdb1", 3},
      {"model.pdb", 3},   {"model.pdb007", 3}, {"model.pdbx", 0},   {"x.mol2h", 7},      {"x.mol2", 4},
      {"x.mol", 2},       {"dir.d/file", 0},   {"x.gz", 0},         {"a\\b.ent", 3},     {"x.inchikey", 21},
      {"x.cxsmiles", 27}, {"x.isosmi", 6},     {"x.kxz", 25},       {"x.unknown", 0},
  };
  // The dot in "dir.d/file" belongs to a directory, so that path has no extension and gives 0.
  for (const Case& c : cases) EXPECT_EQ(FormatOfPath(c.path), c.format) << c.path;
  // The ".gz" does not count as the extension, yet it stays in the returned text, so
  // KxGetFileFormat has to cope with it.
  EXPECT_STREQ(KxGetFileExtension("a/b.sdf.gz"), "sdf.gz");
  EXPECT_EQ(KxGetFileExtension(nullptr), nullptr);
  EXPECT_EQ(KxGetFileFormat(nullptr), 0u);
}

TEST(Format, ListedExtensionsAreTheKnownOnes) {
  // This checks one direction: a known extension absent from the list would not fail here.
  for (const KxFileExtension& e : KxGetFileExtensions())
    EXPECT_EQ(KxGetFileFormat(e.word), e.format) << e.word;
}

TEST(Format, GzipAndBareExtensions) {
  EXPECT_TRUE(KxHasGzipExtension("x.pdb.GZ"));
  EXPECT_FALSE(KxHasGzipExtension("x.pdb"));
  EXPECT_FALSE(KxHasGzipExtension(nullptr));
  for (const char* p : {".sdf", ".sdf.gz"}) EXPECT_TRUE(KxIsBareExtension(p)) << p;
  for (const char* p : {"sdf", "a.sdf", "-", ""}) EXPECT_FALSE(KxIsBareExtension(p)) << p;
  EXPECT_FALSE(KxIsBareExtension(nullptr));
}

TEST(Format, TableRows) {
  unsigned readable = 0, writeable = 0;
  for (unsigned f = 0; f < KxFormat::MAXFORMAT; ++f) {
    readable += KxIsReadableFormat(f);
    writeable += KxIsWriteableFormat(f);
    // Defaults are validated only for usable formats: format 10 has the input default 0x4000,
    // which validation refuses.
    if (KxIsReadableFormat(f)) { EXPECT_TRUE(KxIsValidIFlavor(f, KxGetDefaultIFlavor(f))) << f; }
    if (KxIsWriteableFormat(f)) { EXPECT_TRUE(KxIsValidOFlavor(f, KxGetDefaultOFlavor(f))) << f; }
  }
  // Ids 0 to 27 are 28 in number, so 23 readable leaves the five refused below (0, 10, 13, 16,
  // 21), and 25 writeable leaves three (0, 17, 19).
  EXPECT_EQ(readable, 23u);
  EXPECT_EQ(writeable, 25u);
  for (unsigned f : {10u, 13u, 16u, 21u, 0u, 28u}) EXPECT_FALSE(KxIsReadableFormat(f)) << f;
  for (unsigned f : {17u, 19u, 0u, 28u}) EXPECT_FALSE(KxIsWriteableFormat(f)) << f;
  EXPECT_EQ(KxGetDefaultIFlavor(3), 0x7F16u);
  EXPECT_EQ(KxGetDefaultIFlavor(10), 0x4000u);
  EXPECT_EQ(KxGetDefaultIFlavor(99), 0x4000u);
  EXPECT_STREQ(KxGetFormatName(1), KxGetFormatName(6));
  EXPECT_STREQ(KxGetFormatName(26), "Macromolecular CIF");
  testing::internal::CaptureStderr();
  EXPECT_STREQ(KxGetFormatName(28), "");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Stream format tag out of range 28"), std::string::npos);
}

TEST(Format, FlavourValidation) {
  struct Case {
    bool input;
    unsigned format, flavor;
    bool valid;
  } cases[] = {
      {true, 24, 0x4000, false},  {true, 24, 0x41FF, true},   {true, 24, 0x41FF | 0x8000, true},
      {true, 24, 0x41FF | 0x18000, false}, {true, 18, 0x4000, false}, {true, 15, 0x4080, true},
      {true, 10, 0x4000, false},  {true, 0, 0x4000, false},   {true, 3, 0x7FFF, true},
      {false, 2, 0x4000, false},  {false, 2, 0x4010, true},   {false, 3, 0x6744 | 0x40000, false},
      {false, 4, 0x400F | 0x40000, true}, {false, 17, 0x4000, false}, {false, 22, 0x4001, true},
      {false, 26, 0x4001, true},  {false, 26, 0x4002, false},
  };
  // For input format 24 the aromaticity bit 0x8000 alone passes, but 0x18000 sets two bits of the
  // aromaticity mask and is refused.
  for (const Case& c : cases) {
    bool got = c.input ? KxIsValidIFlavor(c.format, c.flavor) : KxIsValidOFlavor(c.format, c.flavor);
    EXPECT_EQ(got, c.valid) << (c.input ? "in " : "out ") << c.format << " " << std::hex << c.flavor;
  }
  testing::internal::CaptureStderr();
  EXPECT_FALSE(KxIsValidOFlavor(11, 0x400C));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("mutually exclusive"), std::string::npos);
}

TEST(Format, FlavourAromaticityModel) {
  struct Case {
    unsigned flavor, model;
  } cases[] = {{0x4000, 3}, {0x8000, 5}, {0x10000, 4}, {0x20000, 3}, {0x40000, 2}, {0x80000, 1}, {0x18000, 3}};
  // 0x4000 names no model and 0x18000 names two, so both fall back on the default 3 passed in.
  // 0x20000 also expects 3, so that case cannot tell a named model from the default.
  for (const Case& c : cases) {
    KxDefaultMol mol;
    KxAtomBase* a = mol.NewAtom(6u);
    mol.NewBond(a, mol.NewAtom(6u), 1);
    EXPECT_TRUE(KxApplyFlavorAromaticity(mol, c.flavor, 3, true, 0, false));
    EXPECT_EQ(KxGetAromaticityModel(mol), c.model) << std::hex << c.flavor;
  }
}

}  // namespace
}  // namespace KxChem

/*
 * Checks the constant name tables for size and consistency, then the lookups in both directions
 * against known indices. The table test comes first in the file and guards what the lookups build
 * on: the row counts, three-character names and no spelling twice. The other tests concentrate on
 * the edges, such as padded or short names, indices without a name and the limits of the index
 * ranges.
 */
#include "chem/perception/residue_names.h"

#include "chem/perception/residue.h"
#include "chem/perception/residue_name_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace KxChem {
namespace {

TEST(ResidueNameTable, CountsAndRows) {
  EXPECT_EQ(kKxResidueNameEntryCount, 159u);  // 108 canonical, 21 alternative, 30 metals
  EXPECT_EQ(kKxResidueCanonicalNameCount, 129u);
  unsigned canonical = 0;
  for (unsigned i = 0; i < kKxResidueCanonicalNameCount; ++i)
    if (kKxResidueCanonicalNames[i]) {
      ++canonical;
      EXPECT_EQ(std::strlen(kKxResidueCanonicalNames[i]), 3u) << i;
    }
  // The other 21 of the 129 places are gaps without a name.
  EXPECT_EQ(canonical, 108u);
  std::set<std::string> names;
  for (unsigned i = 0; i < kKxResidueNameEntryCount; ++i)
    EXPECT_TRUE(names.insert(kKxResidueNameEntries[i].name).second)
        << "duplicate " << kKxResidueNameEntries[i].name;
  EXPECT_EQ(std::strlen(kKxAminoAcidCodes), 33u);
}

TEST(KxGetResidueIndex, Names) {
  struct Case { const char* name; unsigned index; };
  // Blanks in front are part of the name, so " FE" is found and "FE" is not. A blank in fourth
  // place ends the name, so "ALA  X" passes where "ALAX" and "TIP3" fail.
  const Case cases[] = {
      {"ALA", 1}, {"ALA ", 1}, {"ALA  X", 1}, {"ALAX", 0}, {"ala", 0}, {"AL", 0}, {"", 0},
      {nullptr, 0}, {"CSS", 5}, {"TRY", 18}, {"CSX", 25}, {"CSH", 26}, {"UNK", 21},
      {"TYM", 33}, {"ADE", 35}, {"  A", 35}, {"A", 0}, {"CYT", 36}, {"GUA", 37},
      {"THY", 39}, {"URA", 40}, {" DU", 46}, {"YG ", 60}, {" YG", 60}, {"YG", 0},
      {"ACE", 71}, {"FOR", 75}, {"TPO", 90}, {"UNL", 97}, {" BR", 100}, {"HOH", 113},
      {"WAT", 113}, {"H2O", 113}, {"DOD", 113}, {"D2O", 113}, {"TIP", 113}, {"TIP3", 0},
      {"SOL", 113}, {"OH2", 113}, {"OD2", 113}, {"DIS", 113}, {"PEO", 118}, {"SUL", 123},
      {"NME", 125}, {"CIM", 128}, {" RU", 129}, {"  V", 131}, {" FE", 134}, {"3NI", 139},
      {"4TI", 158}, {"FE", 0},
  };
  // The null case needs a text of its own, since streaming a null character pointer is undefined.
  for (const Case& c : cases)
    EXPECT_EQ(KxGetResidueIndex(c.name), c.index) << (c.name ? c.name : "(null)");
  // Goes through every row, so a name the sort or search missed would show. Names from the cases
  // above are asked a second time here and must give the same answer.
  for (unsigned i = 0; i < kKxResidueNameEntryCount; ++i)
    EXPECT_EQ(KxGetResidueIndex(kKxResidueNameEntries[i].name), kKxResidueNameEntries[i].index);
}

TEST(KxGetResidueIndex, OfARecord) {
  KxResidue r;
  // A new record already carries the name UNL, hence 97 and not 0.
  EXPECT_EQ(KxGetResidueIndex(r), 97u);
  EXPECT_FALSE(r.IsAminoAcid());
  r.SetName("TRP");
  EXPECT_EQ(KxGetResidueIndex(r), 18u);
  EXPECT_TRUE(r.IsAminoAcid());
}

TEST(KxGetResidueName, CanonicalNames) {
  EXPECT_STREQ(KxGetResidueName(1), "ALA");
  EXPECT_STREQ(KxGetResidueName(35), "  A");
  EXPECT_STREQ(KxGetResidueName(60), "YG ");
  EXPECT_STREQ(KxGetResidueName(113), "HOH");
  EXPECT_STREQ(KxGetResidueName(128), "CIM");
  // Covers the gaps inside the array, 118, which only an alternative name uses, the first index
  // past the end, metal indices and a value far outside.
  for (unsigned none : {0u, 34u, 47u, 49u, 61u, 69u, 91u, 94u, 98u, 99u, 118u, 129u, 134u,
                        158u, 159u, 100000u})
    EXPECT_EQ(KxGetResidueName(none), nullptr) << none;
}

TEST(KxGetAminoAcidCode, CodesAndTestDisagreeOnPurpose) {
  EXPECT_EQ(KxGetAminoAcidCode(1), 'A');
  EXPECT_EQ(KxGetAminoAcidCode(18), 'W');
  EXPECT_EQ(KxGetAminoAcidCode(KxGetResidueIndex("CSS")), 'C');
  // The two functions have different ranges: 21, 32 and 33 have a letter but are not counted as
  // amino acids, while 83 has neither, although it is a known name.
  const struct { unsigned index; char code; bool amino; } cases[] = {
      {21, 'X', false}, {22, 'B', true}, {23, 'Z', true}, {24, 'D', true}, {27, 'C', true},
      {31, 'H', true}, {32, 'K', false}, {33, 'Y', false}, {0, '\0', false},
      {34, '\0', false}, {35, '\0', false}, {83, '\0', false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KxGetAminoAcidCode(c.index), c.code) << c.index;
    EXPECT_EQ(KxIsAminoAcidIndex(c.index), c.amino) << c.index;
  }
  for (unsigned i = 1; i <= 20; ++i) EXPECT_TRUE(KxIsAminoAcidIndex(i)) << i;
}

}  // namespace
}  // namespace KxChem

/*
 * Checks the vocabulary tables for size and uniqueness, then the lookup in both directions.
 * Hand-picked names cover exact spellings, wild cards, refused characters and short or overlong
 * input, and loops over the tables confirm that each listed name leads to its own index.
 */
#include "chem/perception/pdb_atom_names.h"

#include "chem/perception/pdb_atom_name_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace KxChem {
namespace {

TEST(PDBAtomNameTable, CountsAndRows) {
  EXPECT_EQ(kKxPDBAtomCanonicalNameCount, 159u);
  unsigned canonical = 0;
  // Shared by both loops, so an alternative spelling that repeats a canonical name fails as well
  // as a repeat within one table.
  std::set<std::string> names;
  for (unsigned i = 0; i < kKxPDBAtomCanonicalNameCount; ++i)
    if (kKxPDBAtomCanonicalNames[i]) {
      ++canonical;
      EXPECT_EQ(std::strlen(kKxPDBAtomCanonicalNames[i]), 4u) << i;
      EXPECT_TRUE(names.insert(kKxPDBAtomCanonicalNames[i]).second);
    }
  // 159 positions less the five nulls at 0, 49, 100, 101 and 102.
  EXPECT_EQ(canonical, 154u);
  EXPECT_EQ(kKxPDBAtomAltNameCount, 50u);
  for (unsigned i = 0; i < kKxPDBAtomAltNameCount; ++i)
    EXPECT_TRUE(names.insert(kKxPDBAtomAltNames[i].name).second) << kKxPDBAtomAltNames[i].name;
  EXPECT_EQ(kKxPDBAtomNamePatternCount, 20u);
}

TEST(KxGetPDBAtomIndex, Names) {
  struct Case { const char* name; unsigned index; };
  // Neighbouring cases show the boundaries: " CA X" is cut to four characters and gives 2, while "
  // CA" lacks its blank and gives 0. " H " still gives 45 because a wild card accepts the missing
  // character. " HA1" is in no table, and "3HE2" is unknown although "3HE " is 133.
  const Case cases[] = {
      {" N  ", 1}, {" CA ", 2}, {" CA", 0}, {"CA", 0}, {" ca ", 0}, {" CA X", 2},
      {" SG ", 8}, {"SE  ", 21}, {" OXT", 44}, {" H  ", 45}, {" H ", 45}, {" H X", 45},
      {" HN ", 45}, {"1H  ", 46}, {"2H Q", 47}, {"3H ", 48}, {" C1'", 62}, {" C1*", 62},
      {" O5*", 53}, {" O2*", 60}, {" C2A", 61}, {" C2*", 59}, {" C24", 99}, {" HA ", 103},
      {"1HA ", 104}, {"1HA", 104}, {"2HAX", 105}, {" HA1", 0}, {"1HB ", 107},
      {"3HB ", 109}, {"1HG ", 111}, {"3HE ", 133}, {"1HG1", 114}, {"3HG2", 119},
      {"1HD2", 127}, {"2HE2", 137}, {"3HE2", 0}, {" HZ ", 138}, {" HZ1", 139},
      {" HZX", 139}, {" HZ", 139}, {" HZ2", 140}, {" HZ3", 141}, {"1HZ3", 139},
      {"2HZ ", 140}, {"3HZ1", 141}, {" HH2", 143}, {"2HH ", 143}, {"HH11", 144},
      {"2HH1", 145}, {"3HH3", 150}, {"DH11", 144}, {"DH33", 150}, {" HN1", 151},
      {"1HN ", 151}, {"XHN1", 151}, {"BHN1", 0}, {"2HN1", 152}, {"RHN2", 0},
      {"QHN2", 152}, {" H' ", 153}, {"1H'X", 153}, {"TH' ", 0}, {"NA", 157},
      {"NA  ", 157}, {"NA+1", 157}, {"CL-", 158}, {"Cl  ", 0}, {" H3P", 156},
      {"", 0}, {nullptr, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KxGetPDBAtomIndex(c.name), c.index) << '"' << (c.name ? c.name : "(null)") << '"';
  // Many of these names were already looked up above, so a repeated lookup must give the same
  // index as the first.
  for (unsigned i = 0; i < kKxPDBAtomCanonicalNameCount; ++i) {
    if (kKxPDBAtomCanonicalNames[i]) {
      EXPECT_EQ(KxGetPDBAtomIndex(kKxPDBAtomCanonicalNames[i]), i);
    }
  }
  for (unsigned i = 0; i < kKxPDBAtomAltNameCount; ++i)
    EXPECT_EQ(KxGetPDBAtomIndex(kKxPDBAtomAltNames[i].name), kKxPDBAtomAltNames[i].index);
}

TEST(KxGetPDBAtomName, CanonicalNames) {
  EXPECT_STREQ(KxGetPDBAtomName(2), " CA ");
  EXPECT_STREQ(KxGetPDBAtomName(21), "SE  ");
  EXPECT_STREQ(KxGetPDBAtomName(62), " C1'");
  EXPECT_STREQ(KxGetPDBAtomName(114), "HG11");
  EXPECT_STREQ(KxGetPDBAtomName(158), "CL  ");
  // The positions without a name, the first index past the end, and one far beyond it.
  for (unsigned none : {0u, 49u, 100u, 101u, 102u, 159u, 4000000000u})
    EXPECT_EQ(KxGetPDBAtomName(none), nullptr) << none;
}

}  // namespace
}  // namespace KxChem

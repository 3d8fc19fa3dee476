#include "chem/perception/residue_atom_order.h"

#include "chem/perception/residue_names.h"
#include "chem/perception/residue_order_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace KxChem {
namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(ResidueOrderLists, CountsAndRows) {
  EXPECT_EQ(kKxResidueOrderListCount, 26u);
  std::set<unsigned> residues;
  unsigned users = 0;
  for (unsigned i = 0; i < kKxResidueOrderListCount; ++i) {
    const KxResidueOrderList& l = kKxResidueOrderLists[i];
    EXPECT_EQ(std::strlen(l.entries), 4 * l.count) << l.index;
    EXPECT_TRUE(residues.insert(l.index).second);
    ++users;
    if (l.otherIndex) {
      EXPECT_TRUE(residues.insert(l.otherIndex).second);
      ++users;
    }
  }
  EXPECT_EQ(users, 31u);
  const KxResidueOrderList& first = kKxResidueOrderLists[0];
  EXPECT_EQ(first.index, 35u);
  EXPECT_EQ(first.otherIndex, 41u);
  EXPECT_EQ(first.count, 33u);
  EXPECT_EQ(std::strncmp(first.entries, " O3P OXT P   O1P", 16), 0);
  const KxResidueOrderList& hem = kKxResidueOrderLists[22];
  EXPECT_EQ(hem.index, 112u);
  EXPECT_EQ(hem.count, 43u);
  EXPECT_EQ(std::strncmp(hem.entries, "FE   CHA", 8), 0);
  EXPECT_EQ(std::strncmp(hem.entries + 4 * 5, " N A", 4), 0);
  const KxResidueOrderList& last = kKxResidueOrderLists[25];
  EXPECT_EQ(last.index, 124u);
  EXPECT_STREQ(last.entries, " S   O  ");
}

TEST(KxComparePDBAtomNames, ByResidueKind) {
  struct Case { const char* res; const char* a; const char* b; int sign; };
  const Case cases[] = {
      {"ALA", " N  ", " CA ", -1}, {"ALA", " CB ", " O  ", 1}, {"ALA", " OXT", " CB ", 1},
      {"ALA", " N", " N  ", 0},                       // padded forms are equal
      {"ALA", " XX ", " CB ", 1}, {"ALA", " CB ", " XX ", -1},
      {"ALA", " XX1", " XX ", 1},                     // both unknown: generic comparison
      {"ALA", " HN ", " H  ", 0},                     // two spellings of one index
      {"UNL", " C1 ", " O1 ", 0}, {"LIG", " C1 ", " O1 ", 0}, {"UNK", " N  ", " CA ", 0},
      {"  A", " P  ", " O5'", -1}, {"  A", " O5'", " N9 ", -1}, {"  A", " O5*", " O5'", 1},
      {"  A", " O5*", " C5'", -1}, {"  A", " ZZ ", " C4 ", 1}, {" DA", " C4 ", " ZZ ", -1},
      {"HEM", "FE  ", " CHA", -1}, {"HEM", " N A", " C1A", -1},
      {"GOL", " C1 ", " O1 ", -1}, {"GOL", " O1 ", " C2 ", -1}, {"GOL", " C1 ", " C10", -1},
      {"GOL", " C10", " C1 ", 1}, {"XYZ", " C2 ", " C1 ", 1}, {nullptr, " C1 ", " O1 ", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Sign(KxComparePDBAtomNames(c.res, c.a, c.b)), c.sign)
        << (c.res ? c.res : "(null)") << " '" << c.a << "' '" << c.b << "'";
}

}  // namespace
}  // namespace KxChem

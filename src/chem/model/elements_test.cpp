/*
 * Pins the element lookups and the isotope table to known values. The element tests cover symbol
 * parsing, the round trip from number to symbol and back, and the values at and past the table's
 * ends. The isotope tests walk the whole table for order and plausibility, then check single
 * lookups, including those that must fail.
 */
#include "chem/model/elements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "chem/model/isotope_table.h"
#include "chem/model/isotopes.h"

namespace KxChem {
namespace {

// Only the space counts as a blank: "\tC" fails on its first character and "C\t" on its second.
// "Cl Na" stops at the space and gives 17. "X" and "A" are letters without an element, and "Utn"
// fails because its tens digit 3 is above 2.
TEST(Elements, AtomicNumFromSymbol) {
  const struct {
    const char* text;
    unsigned z;
  } cases[] = {
      {"  C", 6}, {"C ", 6}, {"c", 6}, {"\tC", 0}, {"C\t", 0}, {"cL", 17}, {"CL", 17},
      {"Clx", 0}, {"D", 1}, {"T", 1}, {"X", 0}, {"Xe", 54}, {"A", 0}, {"Uub", 112},
      {"Cn", 112}, {"uUO", 118}, {"Unn", 100}, {"Ubn", 120}, {"Ube", 129}, {"Utn", 0},
      {"Uxb", 0}, {"Carb", 0}, {"", 0}, {"   ", 0}, {"C1", 0}, {"1", 0}, {"Og", 118},
      {"Cl Na", 17},
  };
  for (const auto& c : cases) EXPECT_EQ(KxGetAtomicNum(c.text), c.z) << '"' << c.text << '"';
  EXPECT_EQ(KxGetAtomicNum(nullptr), 0u);
}

TEST(Elements, SymbolsRoundTripAndTablesEnd) {
  for (unsigned z = 1; z <= 118; ++z) {
    const char* s = KxGetAtomicSymbol(z);
    ASSERT_NE(std::string(s), "") << z;
    EXPECT_EQ(KxGetAtomicNum(s), z) << s;
    EXPECT_NE(std::string(KxGetElementName(z)), "") << z;
  }
  EXPECT_STREQ(KxGetAtomicSymbol(0), "");
  EXPECT_STREQ(KxGetAtomicSymbol(119), "");
  EXPECT_STREQ(KxGetAtomicSymbol(118), "Og");
  EXPECT_STREQ(KxGetElementName(6), "Carbon");
  EXPECT_STREQ(KxGetElementName(119), "");
}

TEST(Elements, MassesIsotopesRadii) {
  EXPECT_DOUBLE_EQ(KxGetAverageMass(1), 1.00794);
  EXPECT_DOUBLE_EQ(KxGetAverageMass(8), 15.9994);
  EXPECT_DOUBLE_EQ(KxGetAverageMass(79), 196.966569);
  // Element 117 has a symbol but a mass of 0 in the table, while 119 lies past the last element;
  // both read as 0.
  EXPECT_EQ(KxGetAverageMass(117), 0.0);
  EXPECT_DOUBLE_EQ(KxGetAverageMass(118), 294.0);
  EXPECT_EQ(KxGetAverageMass(119), 0.0);
  EXPECT_EQ(KxGetDefaultIsotope(17), 35u);
  EXPECT_EQ(KxGetDefaultIsotope(111), 272u);
  EXPECT_EQ(KxGetDefaultIsotope(112), 0u);
  EXPECT_EQ(KxGetDefaultIsotope(500), 0u);
  EXPECT_EQ(KxGetCovalentRadius(2), 0.0);
  EXPECT_DOUBLE_EQ(KxGetCovalentRadius(6), 0.68);
  EXPECT_DOUBLE_EQ(KxGetCovalentRadius(17), 0.99);
  EXPECT_DOUBLE_EQ(KxGetCovalentRadius(95), 1.51);
  EXPECT_EQ(KxGetCovalentRadius(96), 0.0);
  EXPECT_EQ(KxGetCovalentRadius(0), 0.0);
  double largest = 0;
  // Runs past 118 so that numbers outside the table take part and must not raise the maximum.
  for (unsigned z = 0; z <= 120; ++z) largest = std::max(largest, KxGetCovalentRadius(z));
  EXPECT_DOUBLE_EQ(largest, 1.99);  // europium; bond perception bounds rely on it
}

TEST(Isotopes, TableIsSortedAndComplete) {
  // Asserted, not just expected, because the checks of the last row index by this size.
  ASSERT_EQ(KxIsotopeTableSize, 2931u);
  EXPECT_EQ(KxIsotopeTable[0].atomicNum, 0u);
  EXPECT_EQ(KxIsotopeTable[0].massNum, 1u);
  EXPECT_EQ(KxIsotopeTable[KxIsotopeTableSize - 1].atomicNum, 110u);
  EXPECT_EQ(KxIsotopeTable[KxIsotopeTableSize - 1].massNum, 273u);
  unsigned carbon = 0;
  for (std::size_t i = 0; i < KxIsotopeTableSize; ++i) {
    const KxIsotopeEntry& e = KxIsotopeTable[i];
    // The last row has atomic number 110, but rows are sorted by mass number first, so that row
    // does not bound the atomic numbers and each row is checked.
    EXPECT_LE(e.atomicNum, 111u);
    EXPECT_GE(e.massNum, 1u);
    EXPECT_LE(e.massNum, 273u);
    // A mass must round to its mass number, as 13.003354838 does to 13, which catches a row whose
    // two values do not belong together.
    EXPECT_NEAR(e.mass, e.massNum, 0.5) << e.atomicNum << "/" << e.massNum;
    if (i > 0) {
      const KxIsotopeEntry& p = KxIsotopeTable[i - 1];
      // The order is strict, by mass number and then atomic number, so a duplicate row fails too.
      EXPECT_TRUE(p.massNum < e.massNum || (p.massNum == e.massNum && p.atomicNum < e.atomicNum))
          << "row " << i;
    }
    EXPECT_TRUE(KxIsKnownIsotope(e.atomicNum, e.massNum)) << "row " << i;
    if (e.atomicNum == 6) {
      // Carbon rows come in rising mass number, so the counter expects 8, 9, 10 and so on; a gap
      // shows up at the first row after it.
      EXPECT_EQ(e.massNum, 8 + carbon);
      ++carbon;
    }
  }
  EXPECT_EQ(carbon, 15u);  // 8C to 22C
}

TEST(Isotopes, Lookups) {
  const struct {
    unsigned z, a;
    double mass;
  } rows[] = {
      {0, 1, 1.008664923},     {1, 1, 1.007825032},    {1, 2, 2.014101778},
      {1, 3, 3.016049268},     {6, 12, 12},            {6, 13, 13.003354838},
      {6, 14, 14.003241988},   {8, 18, 17.999160419},  {17, 37, 36.9659026},
      {92, 238, 238.050782583}, {110, 273, 273.149245},
  };
  for (const auto& r : rows) {
    // Compared exactly, since the stored mass must come back without any arithmetic on it.
    EXPECT_EQ(KxGetIsotopeMass(r.z, r.a), r.mass) << r.z << "/" << r.a;
    EXPECT_TRUE(KxIsKnownIsotope(r.z, r.a));
  }
  // Mass number 0 asks for the average mass of the element, yet it is not a known isotope, as the
  // check further down shows.
  EXPECT_DOUBLE_EQ(KxGetIsotopeMass(6, 0), 12.0107);
  EXPECT_EQ(KxGetIsotopeMass(6, 7), 0.0);
  EXPECT_FALSE(KxIsKnownIsotope(6, 7));
  EXPECT_FALSE(KxIsKnownIsotope(6, 0));
  EXPECT_FALSE(KxIsKnownIsotope(6, 23));
  EXPECT_EQ(KxGetIsotopeMass(111, 300), 0.0);
  // Element 112 has no default isotope but does have an average mass, so mass number 0 still gives
  // a value.
  EXPECT_EQ(KxGetIsotopeMass(112, 0), 285.0);
  EXPECT_EQ(KxGetIsotopeMass(200, 0), 0.0);
  EXPECT_FALSE(KxIsKnownIsotope(112, 277));
}

}  // namespace
}  // namespace KxChem

/*
 * Checks the hydrogen names, the residue records that go with them and the element-based names.
 * Site builds one heavy atom with its hydrogens and reads the names back in the order of creation,
 * which is the order the expected lists use. The last two tests go through the calls that count
 * the hydrogens themselves, for a whole molecule and for one atom.
 */
#include "chem/perception/hydrogen_naming.h"

#include "chem/model/default_mol.h"
#include "chem/perception/residue_atom.h"
#include "system/error_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KxChem {
namespace hydrogen_naming_test {

// A running count of the global handler, so a test must take the difference of two readings and
// not rely on the value itself.
unsigned Warnings() { return KxSystem::KxGlobalErrorHandler.GetImpl()->GetCount(4); }

// Occupancy and B factor differ from the 1 and 0 that the naming code takes as not set, so a value
// copied from the heavy atom can be told from the hydrogen's own.
KxResidue Residue(const char* name) {
  KxResidue r;
  r.SetName(name);
  r.SetResidueNumber(7);
  r.SetChainID("A");
  r.SetSerialNumber(40);
  r.SetBFactor(11.5f);
  r.SetOccupancy(0.5f);
  return r;
}

// A heavy atom with a name and a residue record, and hydrogens of the given isotopes.
struct Site {
  KxDefaultMol mol;
  KxAtomBase* heavy;
  std::vector<KxAtomBase*> hydrogens;

  // The heavy atom is created first and has index 0, so the hydrogens have indexes from 1 up. An
  // isotope of 0 in the list leaves the isotope as NewAtom set it. The hydrogens get neither a
  // name nor a record here; tests that need one set it afterwards.
  Site(unsigned element, const char* name, const char* residue, std::vector<unsigned> isotopes) {
    heavy = mol.NewAtom(element);
    heavy->SetName(name);
    KxAtomSetResidue(*heavy, Residue(residue));
    for (unsigned iso : isotopes) {
      KxAtomBase* h = mol.NewAtom(1);
      if (iso) h->SetIsotope(iso);
      mol.NewBond(heavy, h, 1);
      hydrogens.push_back(h);
    }
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (KxAtomBase* h : hydrogens) out.push_back(h->GetName());
    return out;
  }
};

using Names = std::vector<std::string>;

// The rows cover the choices of the naming code one by one: a single hydrogen without a digit,
// pairs numbered from 1 or from 2, a full last column, a bare nitrogen, water, isotope letters and
// heavy names shorter than four characters.
TEST(KxNameResidueHydrogensAlt, NamesAfterTheHeavyAtom) {
  const struct {
    unsigned element;
    const char* heavy;
    const char* residue;
    std::vector<unsigned> isotopes;
    Names expected;
  } cases[] = {
      {6, " CA ", "ALA", {0}, {" HA "}},
      {7, " N  ", "ALA", {0}, {" H  "}},
      {8, " OG1", "THR", {0}, {" HG1"}},
      {6, " CB ", "ALA", {0, 0, 0}, {" HB1", " HB2", " HB3"}},
      {6, " CB ", "SER", {0, 0}, {" HB2", " HB3"}},
      {7, " ND2", "ASN", {0, 0}, {"HD21", "HD22"}},
      {6, " CG1", "VAL", {0, 0}, {"HG12", "HG13"}},
      {6, " CD1", "ILE", {0, 0, 0}, {"HD11", "HD12", "HD13"}},
      {7, " N  ", "GLY", {0, 0, 0}, {" H1 ", " H2 ", " H3 "}},
      {7, " N  ", "PRO", {0, 0}, {" H2 ", " H3 "}},
      {7, " NZ ", "LYS", {0, 0, 0}, {" HZ1", " HZ2", " HZ3"}},
      {8, " O  ", "HOH", {0, 0}, {" H1 ", " H2 "}},
      {6, " CA ", "ALA", {2}, {" DA "}},
      {6, " CA ", "ALA", {3}, {" TA "}},
      {6, " CB ", "ALA", {2, 0, 3}, {" DB1", " HB2", " TB3"}},
      {7, " ND2", "ASN", {2, 0}, {"DD21", "HD22"}},
      {6, " C  ", "FOR", {0}, {" H1 "}},
      {6, " C  ", "ALA", {0}, {" H' "}},
      {6, " C", "ALA", {0}, {" H  "}},
      {6, "CX", "ALA", {0, 0}, {" H 2", " H 3"}},
      {6, "", "ALA", {0, 0, 0}, {" H 1", " H 2", " H 3"}},
  };
  for (const auto& c : cases) {
    Site site(c.element, c.heavy, c.residue, c.isotopes);
    // The count passed is the number of explicit hydrogens, as KxPDBNameHydrogens would find it.
    KxNameResidueHydrogensAlt(*site.heavy, unsigned(c.isotopes.size()));
    EXPECT_EQ(site.Names(), c.expected) << '"' << c.heavy << "\" in " << c.residue;
  }
}

TEST(KxNameResidueHydrogensAlt, HydrogensTakeTheHeavyAtomsRecord) {
  Site site(6, " CB ", "ALA", {0, 0});
  // Only the second hydrogen gets this record. Its B factor of 0 must give way to the heavy
  // atom's, while its occupancy of 0.25 must survive; the chain Z is there to be overwritten.
  KxResidue own;
  own.SetSerialNumber(99);
  own.SetOccupancy(0.25f);
  own.SetBFactor(0.0f);
  own.SetChainID("Z");
  KxAtomSetResidue(*site.hydrogens[1], own);
  KxNameResidueHydrogensAlt(*site.heavy, 2);

  const KxResidue& first = KxAtomGetResidue(*site.hydrogens[0]);  // had no record
  EXPECT_EQ(first.GetName(), "ALA");
  EXPECT_EQ(first.GetChainID(), "A");
  EXPECT_EQ(first.GetResidueNumber(), 7);
  EXPECT_EQ(first.GetSerialNumber(), 0);       // always the hydrogen's own
  EXPECT_FLOAT_EQ(first.GetOccupancy(), 0.5f);  // own 1.0: the heavy atom's
  EXPECT_FLOAT_EQ(first.GetBFactor(), 20.0f);   // own default 20.0 is not 0.0: kept
  const KxResidue& second = KxAtomGetResidue(*site.hydrogens[1]);
  EXPECT_EQ(second.GetChainID(), "A");
  EXPECT_EQ(second.GetSerialNumber(), 99);
  EXPECT_FLOAT_EQ(second.GetOccupancy(), 0.25f);
  EXPECT_FLOAT_EQ(second.GetBFactor(), 11.5f);  // own 0.0: the heavy atom's
}

TEST(KxNameResidueHydrogensAlt, UnlResiduesKeepOrMakeElementNames) {
  Site site(6, " C1 ", "UNL", {0, 0, 0});
  // Five characters, to show the cut to four. The second name is short enough to stay whole, and
  // the third hydrogen has no name and gets one from its element.
  site.hydrogens[0]->SetName("HXYZ9");
  site.hydrogens[1]->SetName("H7");
  KxNameResidueHydrogensAlt(*site.heavy, 3);
  EXPECT_EQ(site.Names(), (Names{"HXYZ", "H7", " H4 "}));  // H3 has index 3
  EXPECT_EQ(KxAtomGetResidue(*site.hydrogens[2]).GetName(), "UNL");
}

TEST(KxNameResidueHydrogensAlt, TenthHydrogenWarnsAndStops) {
  // Eleven hydrogens leave one beyond the tenth, which shows that the loop ends there and does not
  // just skip a name. With more than two hydrogens the digits start at 1, so nine of them get a
  // name.
  Site site(6, " CB ", "ALA", std::vector<unsigned>(11, 0));
  for (KxAtomBase* h : site.hydrogens) h->SetName("old");
  const unsigned before = Warnings();
  KxNameResidueHydrogensAlt(*site.heavy, 11);
  EXPECT_EQ(Warnings(), before + 1);
  Names names = site.Names();
  EXPECT_EQ(names[0], " HB1");
  EXPECT_EQ(names[8], " HB9");
  EXPECT_EQ(names[9], "old");
  EXPECT_EQ(names[10], "old");
  EXPECT_TRUE(KxHasResidue(*site.hydrogens[9]));   // got its record before the stop
  EXPECT_FALSE(KxHasResidue(*site.hydrogens[10]));  // untouched
}

TEST(KxAtomNameFromElement, ElementAndNumber) {
  KxDefaultMol mol;
  // The rows step through the number widths: one and two digits keep the blank before a one-letter
  // symbol, three digits use it up, and further digits are dropped. A two-letter symbol has room
  // for two digits, so 100 and 101 give the same name.
  const struct { unsigned element; unsigned number; const char* name; } cases[] = {
      {6, 5, " C5 "},   {6, 12, " C12"},  {6, 123, "C123"}, {6, 1234, "C123"},
      {26, 1, "FE1 "},  {17, 12, "CL12"}, {17, 100, "CL10"}, {17, 101, "CL10"},
      {0, 3, " UNK"},   {1, 9, " H9 "},
  };
  for (const auto& c : cases) {
    KxAtomBase* atom = mol.NewAtom(c.element);
    char name[5];
    KxAtomNameFromElement(*atom, name, c.number);
    EXPECT_STREQ(name, c.name) << c.element << ' ' << c.number;
  }
  KxDefaultMol other;
  while (other.GetMaxAtomIdx() < 9) other.NewAtom(6);
  // Index 9 with number 0 must give 10, the index plus 1, which is also the first such name with
  // two digits.
  KxAtomBase* tenth = other.NewAtom(7);
  ASSERT_EQ(tenth->GetIdx(), 9u);
  char name[5];
  KxAtomNameFromElement(*tenth, name, 0);
  EXPECT_STREQ(name, " N10");
}

TEST(KxPDBNameHydrogens, WholeMoleculeByFirstNeighbour) {
  // Water and a methyl group; a lone hydrogen stays as it is.
  KxDefaultMol mol;
  KxAtomBase* o = mol.NewAtom(8);
  o->SetName(" O  ");
  KxAtomSetResidue(*o, Residue("HOH"));
  KxAtomBase* h1 = mol.NewAtom(1);
  KxAtomBase* h2 = mol.NewAtom(1);
  mol.NewBond(o, h1, 1);
  // This bond starts at the hydrogen and the one before at the oxygen: the direction of a bond
  // must not matter for finding the first neighbour.
  mol.NewBond(h2, o, 1);
  KxAtomBase* c = mol.NewAtom(6);
  c->SetName(" CB ");
  KxAtomSetResidue(*c, Residue("ALA"));
  std::vector<KxAtomBase*> methyl;
  for (int i = 0; i < 3; ++i) {
    methyl.push_back(mol.NewAtom(1));
    mol.NewBond(c, methyl.back(), 1);
  }
  // Without a neighbour this hydrogen is not counted for any heavy atom, so it must keep its name
  // and stay without a record.
  KxAtomBase* lone = mol.NewAtom(1);
  lone->SetName("HL");
  KxPDBNameHydrogens(mol);
  EXPECT_STREQ(h1->GetName(), " H1 ");
  EXPECT_STREQ(h2->GetName(), " H2 ");
  EXPECT_STREQ(methyl[2]->GetName(), " HB3");
  EXPECT_STREQ(lone->GetName(), "HL");
  EXPECT_FALSE(KxHasResidue(*lone));
}

TEST(KxPDBNameAtomHydrogens, CountsImplicitHydrogensForTheNumbering) {
  Site site(6, " CB ", "SER", {0});
  // The explicit hydrogen alone would be named without a digit. With the implicit one the count is
  // 2, which brings in both the digit and the start at 2.
  site.heavy->SetImplicitHCount(1);  // two hydrogens in total: numbered from 2
  KxPDBNameAtomHydrogens(*site.heavy);
  EXPECT_EQ(site.Names(), (Names{" HB2"}));
  Site alone(6, " CA ", "ALA", {0});
  alone.hydrogens[0]->SetName("keep");
  KxPDBNameAtomHydrogens(*alone.hydrogens[0]);  // a hydrogen is left alone
  EXPECT_STREQ(alone.hydrogens[0]->GetName(), "keep");
}

}  // namespace hydrogen_naming_test
}  // namespace KxChem

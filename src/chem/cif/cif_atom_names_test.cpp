/*
 * Checks the padding of atom names by element, and that comparing names counts blanks.
 */
#include "chem/cif/cif_atom_names.h"

#include <gtest/gtest.h>

#include "chem/model/default_mol.h"

namespace KxChem {
namespace {

// Each case goes through the builder, the setter and the match test, so a change to one of the two
// padding routines alone shows up here.
TEST(KxPDBAtomNameFromCIF, ColumnsByElementSymbol) {
  struct Case {
    unsigned element;
    const char *name, *pdb;
  } cases[] = {
      {6, "CA", " CA "}, {6, "C", " C  "},  {26, "FE", "FE  "}, {1, "HG21", "HG21"},
      {1, "H", " H  "},  {6, "C10", " C10"}, {6, "CA123", "CA123"}, {26, "FE1", "FE1 "},
      {0, "X", "X   "},  // no symbol: no leading blank
      {6, "", "    "},
  };
  KxDefaultMol mol;
  for (const Case& c : cases) {
    KxAtomBase* atom = mol.NewAtom(c.element);
    EXPECT_EQ(KxPDBAtomNameFromCIF(*atom, c.name), c.pdb) << c.name;
    KxSetAtomNameFromCIF(*atom, c.name);
    EXPECT_EQ(atom->GetName(), std::string(c.pdb)) << c.name;
    EXPECT_TRUE(KxAtomNameMatchesCIF(*atom, c.name)) << c.name;
  }
}

TEST(KxAtomNameMatchesCIF, BlanksCount) {
  KxDefaultMol mol;
  KxAtomBase* carbon = mol.NewAtom(6);
  carbon->SetName(" CA ");
  EXPECT_TRUE(KxAtomNameMatchesCIF(*carbon, "CA"));
  carbon->SetName("CA");
  // The bare name fails because the expected form is " CA ".
  EXPECT_FALSE(KxAtomNameMatchesCIF(*carbon, "CA"));
  KxAtomBase* iron = mol.NewAtom(26);
  iron->SetName("FE  ");
  EXPECT_TRUE(KxAtomNameMatchesCIF(*iron, "FE"));
  // The blank in the CIF name is kept: iron's " FE" pads to " FE ", which differs from the stored
  // "FE  ".
  EXPECT_FALSE(KxAtomNameMatchesCIF(*iron, " FE"));
}

}  // namespace
}  // namespace KxChem

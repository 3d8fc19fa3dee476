/*
 * Checks the default-valence lookup against a second copy of the table kept as text, and the
 * implicit hydrogen count on a few atoms. The first test parses each row, works out the expected
 * valence with its own helper and then sweeps the elements that no row names. The second changes
 * its atoms step by step, so each expectation depends on the calls before it.
 */
#include "chem/formats/mdl/mdl_valence.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/elements.h"

namespace KxChem {
namespace {

// The default-valence table as written down for the format: per row the elements, then per
// charge -3 .. +5 "e" or the allowed valences joined by commas.
const char* const kTable[] = {
    "H Li Na K Rb Cs Fr | e e e 1 e e e e e",
    "Be Mg Ca Sr Ba Ra | e e e 2 1 e e e e",
    "B | 2 3,5 4 3 2 1 e e e",
    "C | 1 2 3,5 4 3 2 1 e e",
    "N | e 1 2 3,5 4 3 2 1 e",
    "O | e e 1 2 3,5 4 3 2 1",
    "F | e e e 1 2 3,5 4 3 2",
    "Al | 2,4,6 3,5 4 3 2 1 e e e",
    "Si | 1,3,5,7 2,4,6 3,5 4 3 2 1 e e",
    "P | e 1,3,5,7 2,4,6 3,5 4 3 2 1 e",
    "S | e e 1,3,5,7 2,4,6 3,5 4 3 2 1",
    "Cl | e e e 1,3,5,7 2,4,6 3,5 4 3 2",
    "Ga | 2,4,6 3,5 4 3 e 1 e e e",
    "Ge | 1,3,5,7 2,4,6 3,5 4 3 e 1 e e",
    "As | e 1,3,5,7 2,4,6 3,5 4 3 e 1 e",
    "Se | e e 1,3,5,7 2,4,6 3,5 4 3 e 1",
    "Br | e e e 1,3,5,7 2,4,6 3,5 4 3 e",
    "In | 2,4,6 3,5 2,4 3 e 1 e e e",
    "Sn Pb | 1,3,5,7 2,4,6 3,5 2,4 3 e 1 e e",
    "Sb Bi | e 1,3,5,7 2,4,6 3,5 2,4 3 e 1 e",
    "Te Po | e e 1,3,5,7 2,4,6 3,5 2,4 3 e 1",
    "I At | e e e 1,3,5,7 2,4,6 3,5 2,4 3 e",
    "Tl | 2,4,6 3,5 2,4 1,3 e e e e e",
};

unsigned Expected(const std::string& cell, unsigned e) {
  if (cell == "e") return e;
  std::vector<unsigned> set;
  std::stringstream ss(cell);
  std::string v;
  while (std::getline(ss, v, ',')) set.push_back(std::stoul(v));
  // Relies on the cell listing its valences in ascending order, as the first match is returned and
  // the last entry is the fallback: "3,5" gives 5 for e = 4 and also for e = 6.
  for (unsigned s : set)
    if (s >= e) return s;
  return set.back();
}

TEST(MDLValence, DefaultValenceTableRowByRow) {
  // One entry for each atomic number from 0 to 118, set for the elements the rows name so that the
  // sweep at the end can skip them.
  std::vector<bool> listed(119, false);
  for (const char* row : kTable) {
    std::stringstream ss(row);
    std::vector<std::string> elements, cells;
    std::string word;
    while (ss >> word && word != "|") elements.push_back(word);
    while (ss >> word) cells.push_back(word);
    // Has to stop the test here, as cells[charge + 3] would read past the end of a short row.
    ASSERT_EQ(cells.size(), 9u) << row;
    for (const std::string& symbol : elements) {
      const unsigned z = KxGetAtomicNum(symbol.c_str());
      ASSERT_NE(z, 0u) << symbol;
      listed[z] = true;
      // Explicit valences up to 8 also reach the fallback, since 7 is the largest valence in the
      // table.
      for (int charge = -3; charge <= 5; ++charge)
        for (unsigned e = 0; e <= 8; ++e)
          EXPECT_EQ(KxMDLDefaultValence(z, charge, e), Expected(cells[charge + 3], e))
              << symbol << " charge " << charge << " explicit valence " << e;
      // These charges lie outside the nine columns, so the explicit valence of 2 comes back
      // unchanged.
      for (int charge : {-4, 6, 7})
        EXPECT_EQ(KxMDLDefaultValence(z, charge, 2), 2u) << symbol << " charge " << charge;
    }
  }
  // Elements off the table keep their explicit valence.
  for (unsigned z = 0; z <= 120; ++z)
    if (z >= listed.size() || !listed[z]) {
      // Atomic numbers 119 and 120 lie beyond the table's index and have to behave like unlisted
      // elements.
      for (unsigned e = 0; e <= 4; ++e) EXPECT_EQ(KxMDLDefaultValence(z, 0, e), e) << "element " << z;
    }
}

TEST(MDLValence, ImplicitHydrogensOfAnAtom) {
  KxDefaultMol mol;
  KxAtomBase* n = mol.NewAtom(7);
  for (int i = 0; i < 4; ++i) mol.NewBond(n, mol.NewAtom(6), 1);
  EXPECT_EQ(KxGetMDLImplicitHCount(*n), 1u);  // valence 5 is the next the model allows
  // At charge +1 nitrogen allows only 4, which the four single bonds fill.
  n->SetFormalCharge(1);
  EXPECT_EQ(KxGetMDLImplicitHCount(*n), 0u);
  KxAtomBase* c = mol.NewAtom(6);
  EXPECT_EQ(KxGetMDLImplicitHCount(*c), 4u);
  // The double bond takes 2 of the carbon's 4, leaving 2 hydrogens.
  mol.NewBond(c, mol.NewAtom(8), 2);
  EXPECT_EQ(KxGetMDLImplicitHCount(*c), 2u);
  EXPECT_EQ(KxGetMDLImplicitHCount(*mol.NewAtom(26)), 0u);  // iron: no model valence
}

}  // namespace
}  // namespace KxChem

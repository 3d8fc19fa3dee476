/*
 * Finds an element from the start of an atom name, trying the first two characters or the first
 * alone as its symbol.
 */
#include "chem/formats/tripos/mol2_atom_element.h"

#include <cstring>

#include "chem/model/elements.h"

namespace KxChem {

namespace {

// First letters whose two-character names are elements only as these pairs.
constexpr char kRestrictedFirst[] = "BCFHhIKNOPSUY";

constexpr const char* kElementPairs[] = {
    "BR", "Ba", "Be", "Bh", "Bi", "Bk", "Br",
    "CL", "Ca", "Cd", "Ce", "Cf", "Cl", "Cm", "Co", "Cr", "Cs", "Cu",
    "FE", "Fe", "Ff", "Fm",
    "He", "Hf", "Hg", "Ho", "Hs", "he", "hf", "hg", "ho", "hs",
    "In", "Ir",
    "Kr",
    "Na", "Nb", "Nd", "Ne", "Ni", "No", "Np",
    "Os",
    "Pa", "Pb", "Pd", "Pm", "Po", "Pr", "Pt", "Pu",
    "Sb", "Sc", "Se", "Sg", "Si", "Sm", "Sn", "Sr",
    "Uu",
    "Yb",
};

bool IsListedPair(const char* pair) {
  for (const char* listed : kElementPairs)
    if (listed[0] == pair[0] && listed[1] == pair[1]) return true;
  return false;
}

}  // namespace

unsigned KxElementFromAtomName(const char* name) {
  if (!name || !name[0]) return 0;
  char symbol[3] = {name[0], 0, 0};
  const char second = name[1];
  // An end, dot or digit after the first letter leaves a one-letter symbol, as in "C12".
  const bool single = second == 0 || second == '.' || (second >= '0' && second <= '9');
  if (!single) {
    symbol[1] = second;
    // "CA" is not listed, so it falls back to carbon, while "Ca" stays calcium. Pairs with other
    // first letters go to the lookup unchanged.
    if (std::strchr(kRestrictedFirst, name[0]) && !IsListedPair(symbol)) symbol[1] = 0;
  }
  return KxGetAtomicNum(symbol);
}

}  // namespace KxChem

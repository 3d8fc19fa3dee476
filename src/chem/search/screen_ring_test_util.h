// Test helpers for the ring counts: queries from SMARTS as the screens prepare them, and carbon
// graphs that stress the cycle searches, built atom by atom (no aromaticity, rings perceived).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/perception/rings.h"
#include "chem/search/screen_soundness_util.h"
#include "chem/search/sub_search.h"

namespace KxChemTest {

// Parsed with the ring and minimum-degree passes (flags 3) unless asked otherwise.
inline std::unique_ptr<KxChem::KxQMolBase> PreparedSmarts(const std::string& text, int flags = 3) {
  auto query = std::make_unique<KxChem::KxDefaultQMol>();
  EXPECT_TRUE(KxChem::KxParseRegisteredSmarts(*query, text.c_str(), flags)) << text;
  KxScreenSoundness::PrepareQuery(*query);
  return query;
}

// Two carbons joined by `bridges` bridges of one carbon each: C(bridges, 2) four-rings.
inline std::unique_ptr<KxChem::KxDefaultMol> BridgedHubs(unsigned bridges) {
  auto mol = std::make_unique<KxChem::KxDefaultMol>();
  KxChem::KxAtomBase* a = mol->NewAtom(6);
  KxChem::KxAtomBase* b = mol->NewAtom(6);
  for (unsigned i = 0; i < bridges; ++i) {
    KxChem::KxAtomBase* mid = mol->NewAtom(6);
    mol->NewBond(a, mid, 1);
    mol->NewBond(mid, b, 1);
  }
  KxChem::KxPerceiveRings(*mol);
  return mol;
}

// Carbons on a width x height lattice, all bonds single: every row a chain, and a rung from
// (x, y) to (x, y + 1) where rung(x, y) holds.
template <class Rung>
std::unique_ptr<KxChem::KxDefaultMol> Lattice(unsigned width, unsigned height, Rung rung) {
  auto mol = std::make_unique<KxChem::KxDefaultMol>();
  std::vector<KxChem::KxAtomBase*> at(width * height);
  for (auto& atom : at) atom = mol->NewAtom(6);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      if (x + 1 < width) mol->NewBond(at[y * width + x], at[y * width + x + 1], 1);
      if (y + 1 < height && rung(x, y)) mol->NewBond(at[y * width + x], at[(y + 1) * width + x], 1);
    }
  KxChem::KxPerceiveRings(*mol);
  return mol;
}

// A honeycomb sheet on a brick wall (rungs where x + y is even): 12 x 8 gives 96 carbons; it has
// only even cycles.
inline std::unique_ptr<KxChem::KxDefaultMol> Honeycomb(unsigned width, unsigned height) {
  return Lattice(width, height, [](unsigned x, unsigned y) { return (x + y) % 2 == 0; });
}

// A square grid: 11 x 11 is the smallest grid-shaped molecule (more than 120 atoms, four corners).
inline std::unique_ptr<KxChem::KxDefaultMol> SquareGrid(unsigned width, unsigned height) {
  return Lattice(width, height, [](unsigned, unsigned) { return true; });
}

}  // namespace KxChemTest

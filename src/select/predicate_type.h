// The kinds of selection predicate, numbered as they are exported to Python.
#pragma once

#include <cstdint>

namespace KxSel {

// Predicate::Contains compares these values for equality, so a search finds exactly the kind that
// a node's GetType returns. The numbers run from 0 to 37 without gaps; renumbering would change
// what the exported values mean.
enum PredicateType : int32_t {
  PredicateType_AND = 0,
  PredicateType_OR = 1,
  PredicateType_NOT = 2,
  PredicateType_XOR = 3,
  PredicateType_NAME = 4,
  PredicateType_RESN = 5,
  PredicateType_RESI = 6,
  PredicateType_CHAIN = 7,
  PredicateType_ELEM = 8,
  PredicateType_INDEX = 9,
  PredicateType_ID = 10,
  PredicateType_ALT = 11,
  PredicateType_B_FACTOR = 12,
  PredicateType_FRAGMENT = 13,
  // A helix node reports HELIX instead, so searching for this kind does not find it.
  PredicateType_SECONDARY_STRUCTURE = 14,
  PredicateType_PROTEIN = 15,
  PredicateType_LIGAND = 16,
  PredicateType_WATER = 17,
  PredicateType_SOLVENT = 18,
  PredicateType_ORGANIC = 19,
  // SidechainPredicate reports this kind too, so searching for it also finds "sidechain".
  PredicateType_BACKBONE = 20,
  PredicateType_METAL = 21,
  PredicateType_CAPPING = 22,
  PredicateType_HEAVY = 23,
  PredicateType_HYDROGEN = 24,
  PredicateType_POLAR_HYDROGEN = 25,
  PredicateType_NONPOLAR_HYDROGEN = 26,
  PredicateType_BY_RES = 27,
  PredicateType_BY_CHAIN = 28,
  PredicateType_AROUND = 29,
  PredicateType_EXPAND = 30,
  PredicateType_BEYOND = 31,
  PredicateType_HELIX = 32,
  PredicateType_SHEET = 33,
  PredicateType_TURN = 34,
  PredicateType_LOOP = 35,
  PredicateType_ALL_MATCH = 36,
  PredicateType_NO_MATCH = 37,
};

}  // namespace KxSel

// The MDL creator's groups over atoms and their surroundings: the nitrogen, oxygen, sulphur and
// phosphorus environments (a group sets nothing for an element the input lacks), atoms with
// several heteroatoms near them, and exocyclic atoms.
#include <optional>
#include <vector>

#include "chem/search/screen_neighbourhoods.h"
#include "chem/search/screen_ring_groups.h"
#include "chem/search/screen_ring_search.h"
#include "chem/search/screens/mdl_screen_creator.h"
#include "chem/search/screens/screen_sides.h"

namespace KxChem {

// Fills features 245 to 286 from counts that the side supplies, so the same body serves molecules
// and queries. A run spreads one count over consecutive features, one threshold each, while
// SetFeature tests a single one. The feature numbers are positions in the MDL table and have to
// stay the same for both sides.
template <class Side>
void KxMDLSubSearchScreenCreator::SetNitrogenEnvironmentBits(KxSubSearchScreen& screen, const Side& side) const {
  const unsigned n = side.Element(7);
  // Leaves the whole block untouched and saves the many further counts below, each of which
  // concerns nitrogen alone.
  if (n == 0) return;
  SetFeatureRun(screen, 245, 248, n, 1, 1);
  SetFeatureRun(screen, 249, 252, side.AromaticElement(7), 1, 1);
  SetFeatureRun(screen, 253, 255, side.AliphaticElement(7), 1, 1);
  SetFeatureRun(screen, 256, 259, side.RingElement(7), 1, 1);
  SetFeatureRun(screen, 260, 262, side.ElementMinHvyValence(7, 2), 1, 1);
  SetFeatureRun(screen, 263, 265, side.ElementMinHvyValence(7, 3), 1, 1);
  SetFeature(screen, 266, side.ElementMinHvyValence(7, 4), 1);
  SetFeatureRun(screen, 267, 268, side.ElementBondOrder(7, 2), 1, 1);
  SetFeature(screen, 269, side.ElementBondOrder(7, 3), 1);
  // The feature number follows the connection count: c = 1 to 4 gives features 270 to 273.
  for (int c = 1; c <= 4; ++c) SetFeature(screen, 269 + c, side.ElementConnections(7, c), 1);
  // Hydrogen counts start at 0, so the base is the first feature itself: h = 0, 1, 2 gives 274,
  // 275, 276.
  for (int h = 0; h <= 2; ++h) SetFeature(screen, 274 + h, side.ElementHCount(7, h), 1);
  SetFeatureRun(screen, 277, 278, side.ElementMinHCount(7, 1), 1, 1);
  SetFeatureRun(screen, 279, 280, side.ElementMinHCount(7, 2), 1, 1);
  // Each r takes two features: r = 1 gives 281 and 282, r = 2 gives 283 and 284, r = 3 gives 285
  // and 286, following straight on from the run that ends at 280.
  for (int r = 1; r <= 3; ++r) SetFeatureRun(screen, 279 + 2 * r, 280 + 2 * r, side.RingElementNeighbourhood(7, r), 1, 1);
}

// Covers features 287 to 313 on the same plan as nitrogen, but with its own run lengths and
// ranges, so the offsets cannot be carried over from there: here connections 1 to 3 land on 305 to
// 307 and hydrogen counts 0 and 1 on 308 and 309.
template <class Side>
void KxMDLSubSearchScreenCreator::SetOxygenEnvironmentBits(KxSubSearchScreen& screen, const Side& side) const {
  const unsigned n = side.Element(8);
  if (n == 0) return;
  SetFeatureRun(screen, 287, 290, n, 1, 1);
  SetFeature(screen, 291, side.AromaticElement(8), 1);
  SetFeatureRun(screen, 292, 293, side.AliphaticElement(8), 1, 1);
  SetFeatureRun(screen, 294, 295, side.RingElement(8), 1, 1);
  SetFeatureRun(screen, 296, 299, side.ElementMinHvyValence(8, 2), 1, 1);
  SetFeatureRun(screen, 300, 301, side.ElementMinHvyValence(8, 3), 1, 1);
  SetFeatureRun(screen, 302, 304, side.ElementBondOrder(8, 2), 1, 1);
  for (int c = 1; c <= 3; ++c) SetFeature(screen, 304 + c, side.ElementConnections(8, c), 1);
  for (int h = 0; h <= 1; ++h) SetFeature(screen, 308 + h, side.ElementHCount(8, h), 1);
  SetFeatureRun(screen, 310, 311, side.ElementMinHCount(8, 1), 1, 1);
  SetFeatureRun(screen, 312, 313, side.RingElementNeighbourhood(8, 1), 1, 1);
}

// Covers features 314 to 333. The valence cutoffs are 2, 3, 4 and 6 and the connection counts 1, 2
// and 4; as both skip a value, they are written out rather than looped.
template <class Side>
void KxMDLSubSearchScreenCreator::SetSulfurEnvironmentBits(KxSubSearchScreen& screen, const Side& side) const {
  const unsigned n = side.Element(16);
  if (n == 0) return;
  SetFeatureRun(screen, 314, 316, n, 1, 1);
  SetFeature(screen, 317, side.AromaticElement(16), 1);
  SetFeatureRun(screen, 318, 319, side.AliphaticElement(16), 1, 1);
  SetFeatureRun(screen, 320, 321, side.ElementMinHvyValence(16, 2), 1, 1);
  SetFeature(screen, 322, side.ElementMinHvyValence(16, 3), 1);
  SetFeature(screen, 323, side.ElementMinHvyValence(16, 4), 1);
  SetFeature(screen, 324, side.ElementMinHvyValence(16, 6), 1);
  SetFeatureRun(screen, 325, 326, side.ElementBondOrder(16, 2), 1, 1);
  SetFeature(screen, 327, side.ElementConnections(16, 1), 1);
  SetFeature(screen, 328, side.ElementConnections(16, 2), 1);
  SetFeature(screen, 329, side.ElementConnections(16, 4), 1);
  SetFeature(screen, 330, side.ElementHCount(16, 1), 1);
  // One feature per r, 331 to 333, where nitrogen has two.
  for (int r = 1; r <= 3; ++r) SetFeature(screen, 330 + r, side.RingElementNeighbourhood(16, r), 1);
}

// Covers features 334 to 344. This is the shortest of the four element groups: it has no features
// for rings, bond orders or hydrogen counts.
template <class Side>
void KxMDLSubSearchScreenCreator::SetPhosphorusEnvironmentBits(KxSubSearchScreen& screen, const Side& side) const {
  const unsigned n = side.Element(15);
  if (n == 0) return;
  SetFeatureRun(screen, 334, 335, n, 1, 1);
  SetFeature(screen, 336, side.AromaticElement(15), 1);
  SetFeature(screen, 337, side.AliphaticElement(15), 1);
  SetFeatureRun(screen, 338, 339, side.ElementMinHvyValence(15, 2), 1, 1);
  SetFeatureRun(screen, 340, 341, side.ElementMinHvyValence(15, 3), 1, 1);
  SetFeatureRun(screen, 342, 343, side.ElementMinHvyValence(15, 4), 1, 1);
  SetFeature(screen, 344, side.ElementConnections(15, 4), 1);
}

// N(4, 2) is tested at three thresholds, so feature 366 ("(4X)") stays clear on both sides.
// A molecule's six counts come from one walk per atom, a query's from its twin each.
template <class Side>
void KxMDLSubSearchScreenCreator::SetHeteroNeighbourhoodBits(KxSubSearchScreen& screen, const Side& side) const {
  std::optional<KxScreenNonCarbonNeighbourhoods> walked;
  // The 2 is the largest r asked for below and has to grow with it. For a query this branch is
  // discarded at compile time, so walked stays empty.
  if constexpr (Side::kMolecule) walked.emplace(side.Graph(), 2);
  // Picks the source at run time by whether walked is filled. Both arms are compiled for either
  // side, so a molecule side has to offer AtomsNeighbourhoodMin too, even though it is not called
  // here.
  const auto atoms = [&](int k, int r) { return walked ? walked->AtomsMin(k, r) : side.AtomsNeighbourhoodMin(k, r); };
  SetFeatureRun(screen, 345, 348, atoms(2, 1), 1, 1);
  SetFeatureRun(screen, 349, 352, atoms(3, 1), 1, 1);
  SetFeatureRun(screen, 353, 354, atoms(4, 1), 1, 1);
  SetFeatureRun(screen, 355, 358, atoms(2, 2), 1, 1);
  SetFeatureRun(screen, 359, 362, atoms(3, 2), 1, 1);
  SetFeatureRun(screen, 363, 365, atoms(4, 2), 1, 1);
}

// A molecule's twenty counts read its exocyclic bonds gathered once, a query's count each.
template <class Side>
void KxMDLSubSearchScreenCreator::SetExocyclicElementBits(KxSubSearchScreen& screen, const Side& side) const {
  std::vector<bool> five, six;
  // Marks the atoms in rings of five and of six once, before the element loop, because three of
  // the four rows use the same sets.
  const bool hasFive = KxScreenMarkRingsOfSize(side.Graph(), 5, five);
  const bool hasSix = KxScreenMarkRingsOfSize(side.Graph(), 6, six);
  std::optional<KxScreenExoElements> gathered;
  if constexpr (Side::kMolecule) gathered.emplace(side.Graph());
  // Size 0 with an empty atom set asks the gathered bonds for a count without a ring restriction,
  // to match ExoElement on the query side.
  const auto exo = [&](int e, int order) {
    return gathered ? gathered->Count(e, order, 0, {}) : side.ExoElement(e, order);
  };
  const auto exoInSet = [&](int e, int order, int n, const std::vector<bool>& atoms) {
    return gathered ? gathered->Count(e, order, n, atoms) : side.ExoElementInSet(e, order, n, atoms);
  };
  // Per element: its first feature, the thresholds of its single-bond count, and whether it
  // has the ring-size rows.
  struct Row {
    int element;
    int first;
    unsigned singles;
    bool bySize;
  };
  // The blocks follow one another: carbon has 3 single-bond features (205 to 207), one for double
  // bonds (208) and four by ring size (209 to 212), so nitrogen starts at 213. Oxygen has one
  // single-bond feature fewer and fills 221 to 227; sulphur ends the group with 228 and 229.
  // Changing singles or bySize moves the start of the rows after it.
  const Row rows[] = {{6, 205, 3, true}, {7, 213, 3, true}, {8, 221, 2, true}, {16, 228, 1, false}};
  for (const Row& row : rows) {
    int f = row.first;
    // The last feature of a run is inclusive, hence the - 1: carbon runs from 205 to 207.
    SetFeatureRun(screen, f, f + static_cast<int>(row.singles) - 1, exo(row.element, 1), 1, 1);
    f += static_cast<int>(row.singles);
    SetFeature(screen, f++, exo(row.element, 2), 1);
    if (!row.bySize) continue;
    // With no such ring the two features stay unset, but f does not move, so the rows for rings of
    // six keep their places at f + 2 and f + 3.
    if (hasFive) {
      SetFeature(screen, f, exoInSet(row.element, 1, 5, five), 1);
      SetFeature(screen, f + 1, exoInSet(row.element, 2, 5, five), 1);
    }
    if (hasSix) {
      SetFeature(screen, f + 2, exoInSet(row.element, 1, 6, six), 1);
      SetFeature(screen, f + 3, exoInSet(row.element, 2, 6, six), 1);
    }
  }
}

// The template bodies live in this source file, so other files can link to them just for the sides
// instantiated here. A new group template needs a line in this macro.
#define KX_MDL_ATOM_GROUPS(Side)                                                                               \
  template void KxMDLSubSearchScreenCreator::SetNitrogenEnvironmentBits(KxSubSearchScreen&, const Side&) const; \
  template void KxMDLSubSearchScreenCreator::SetOxygenEnvironmentBits(KxSubSearchScreen&, const Side&) const;   \
  template void KxMDLSubSearchScreenCreator::SetSulfurEnvironmentBits(KxSubSearchScreen&, const Side&) const;   \
  template void KxMDLSubSearchScreenCreator::SetPhosphorusEnvironmentBits(KxSubSearchScreen&, const Side&) const; \
  template void KxMDLSubSearchScreenCreator::SetHeteroNeighbourhoodBits(KxSubSearchScreen&, const Side&) const;   \
  template void KxMDLSubSearchScreenCreator::SetExocyclicElementBits(KxSubSearchScreen&, const Side&) const;  
KX_MDL_ATOM_GROUPS(KxScreenMoleculeSide)
KX_MDL_ATOM_GROUPS(KxScreenQuerySide)
#undef KX_MDL_ATOM_GROUPS

}  // namespace KxChem

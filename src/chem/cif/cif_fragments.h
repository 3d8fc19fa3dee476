// Whole molecules from the fragments that the cell faces cut apart: each fragment is tried at
// the lattice translations near a growing central molecule and joined where it bonds to it.
// Only whole lattice translations are used, never a symmetry operation of the space group.
#pragma once

#include <utility>
#include <vector>

#include "chem/cif/lattice_translations.h"
#include "chem/model/mol_handles.h"

namespace KxChem {

// Lower and upper corner of the atoms' coordinates; the lower corner starts at the largest
// double and the upper one at the lowest, so a molecule without atoms gives an empty box.
void KxGetMolBoundingBox(const KxMolBase& mol, std::vector<double>& lower, std::vector<double>& upper);

// The largest covalent radius among the atoms, starting from 0.
double KxGetMaxCovalentRadius(const KxMolBase& mol);

// target becomes a copy of source with every atom moved by M x (k, j, i).
void KxTranslateMolCopy(KxMolBase& target, const KxMolBase& source, const KxLatticeTranslation& translation,
                        const std::vector<double>& m);

// (central atom index, translated atom index) of every pair within radius + radius + 0.45,
// the distance equal to it included, for translated atoms inside the central box widened by
// cutoff; ordered by translated atom, then central atom.
std::vector<std::pair<unsigned, unsigned>> KxFindBondsToTranslatedMol(const KxMolBase& central,
                                                                      const KxMolBase& translated,
                                                                      const std::vector<double>& lower,
                                                                      const std::vector<double>& upper,
                                                                      double cutoff);

// target: the atoms of central and then of translated (atomic number, name, coordinates), with
// single bonds of type 1: central's, one per pair, then translated's. Dimension 3, central's
// title.
void KxCombineMolsWithBonds(KxMolBase& target, const KxMolBase& central, const KxMolBase& translated,
                            const std::vector<std::pair<unsigned, unsigned>>& pairs);

// Tries the listed translations of fragment against central in order and combines at the first
// that bonds; joined tells whether one did. False (with warnings) only when the translations
// cannot be listed.
bool GetCombinedMolFromCentralMolAndMolToBeTranslated(bool& joined, KxGraphMol& combined, const KxMolBase& central,
                                                      const KxMolBase& fragment, const std::vector<double>& m);

// Joins fragments onto central one at a time, starting the pass over after each join, until a
// pass joins nothing; remaining gets the fragments that never joined, in order.
bool GetCombinedMolFromCentralMolAndOneFragmentFromVecOfFragmentMols(KxGraphMol& combined,
                                                                     std::vector<KxGraphMol>& remaining,
                                                                     const KxMolBase& central,
                                                                     const std::vector<KxGraphMol>& fragments,
                                                                     const std::vector<double>& m);

// mol's connected components (atom indices 0 to n-1 in atom order, as the CIF reader builds
// it) joined into whole molecules, which replace the molecule's contents (title and generic
// data included). One component leaves mol unchanged; none, or a failed join, gives false.
bool KxAssembleCifFragments(KxMolBase& mol, const std::vector<double>& m);

}  // namespace KxChem

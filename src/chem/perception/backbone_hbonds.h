// Backbone hydrogen bonds between residues by the electrostatic N-H...O=C energy.
#pragma once

#include <vector>

namespace KxChem {

// The backbone atoms of one residue; a residue donates only with N and H, accepts only with
// C and O.
struct KxBackboneSite {
  bool donor = false;
  bool acceptor = false;
  float n[3] = {0, 0, 0}, h[3] = {0, 0, 0}, c[3] = {0, 0, 0}, o[3] = {0, 0, 0};
};

// For each residue j, the residues k (in increasing order, never j - 1, j or j + 1) whose N-H
// is bonded to the C=O of j: H...O no farther than 3.5 A, none of the four N, H, C, O
// distances below 0.5 A, and 27.888 (1/rHC + 1/rNO - 1/rHO - 1/rNC) below -0.5.
std::vector<std::vector<int>> KxBackboneHydrogenBonds(const std::vector<KxBackboneSite>& sites);

}  // namespace KxChem

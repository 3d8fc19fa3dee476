// Secondary-structure classes of residues from their backbone hydrogen bonds alone.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace KxChem {

struct KxSecStructRecord {
  int32_t kind = 0;
  int32_t serial = 0;
  int32_t strand = 0;
};

// donors[j] lists, increasing, the residues k whose N-H is hydrogen-bonded to the C=O of j;
// residues are numbered in chain order. torsion(i) is the signed torsion of the alpha carbons
// i to i+3 (0 when they do not all exist); a negative one makes a helix left-handed.
// Helices (pi over alpha over 3-10), turns, bridges, strands and sheets, one record per residue.
std::vector<KxSecStructRecord> KxAssignSecondaryStructure(const std::vector<std::vector<int>>& donors,
                                                          const std::function<double(int)>& torsion);

}  // namespace KxChem

// The stereocentres outside every enhanced-stereo group, and the implicit group made of them.
#pragma once

#include <vector>

namespace KxChem {

class KxAtomBase;
class KxAtomBondSet;
class KxMolBase;

// Fills grouped with the members of the "abs", "or" and "and" groups (warning once per overlap)
// and ungrouped with the stereocentres, in atom order, that none of them holds. A stereocentre
// has tetrahedral stereo that reads non-zero for its own neighbours. True when either is
// non-empty.
bool KxGetMDLUngroupedStereoCenters(const KxMolBase& mol, KxAtomBondSet& grouped, std::vector<KxAtomBase*>& ungrouped);

// One new group of the ungrouped stereocentres: "abs" when the MDL chiral flag is set, else
// "and". True when a group was made.
bool KxCreateMDLStereoGroup(KxMolBase& mol);

}  // namespace KxChem

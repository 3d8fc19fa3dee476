// Which atoms and double bonds can carry stereo, judged by neighbour symmetry classes.
#pragma once

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// The end-atom test of a stereo double bond: two or three connections counting implicit
// hydrogens, at most one bond that is not single and at most one plain hydrogen (implicit, or
// explicit with no charge, no isotope and valence 1). Isotopic and charged hydrogens count as
// substituents.
bool KxHasNoEquivalentHydrogens(const KxAtomBase& atom);

// Symmetry classes on every atom: 1-based positions of the class starts in the ranked order;
// explicit hydrogens that a SMILES text leaves implicit are folded into their neighbour and keep
// class 0, unless plainHCounts ranks every atom with its implicit count only. refineOnly runs
// the refinement of the graph invariants alone. Always true.
bool KxPerceiveSymmetryClasses(KxMolBase& mol, bool plainHCounts, bool refineOnly);

// Chiral flags on every atom and bond (perception bit 16, aromaticity under model 2 first when
// it is not current). A three-connected nitrogen with one hydrogen keeps the flag it had: its
// inversion decides, not its neighbours. carbonOnly restricts centres to carbon. Always true.
bool KxPerceiveChirality(KxMolBase& mol, bool carbonOnly);

}  // namespace KxChem

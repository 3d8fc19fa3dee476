// Folding explicit hydrogens back into implicit counts, keeping those that carry information.
#pragma once

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// Counts the atom's explicit hydrogens by isotope class (unspecified, protium, deuterium,
// tritium), implicit ones as unspecified; true when an explicit hydrogen of a class is present.
bool KxCountHydrogensByIsotope(const KxAtomBase& atom, unsigned& unspecified, unsigned& protium,
                               unsigned& deuterium, unsigned& tritium);

// A stereocentre whose hydrogens are all of different isotope classes.
bool KxHasUniqueIsotopicHydrogens(const KxAtomBase& atom);

// A hydrogen-bearing end of a stereo double bond whose hydrogens (or its partner's) are distinct.
bool KxHasCisTransHydrogenNbr(const KxAtomBase& atom);

// The heavy atom that would absorb the hydrogen, or null when it must stay: charged,
// bridging, isotopic (retainIsotope), polar (retainPolar) or needed for stereo (retainStereo).
// parent, when bonded to the hydrogen, is preferred over its first neighbour.
KxAtomBase* KxIsSuppressibleHydrogen(const KxAtomBase& hydrogen, const KxAtomBase* parent, bool retainPolar,
                                     bool retainStereo, bool retainIsotope);

// Deletes the suppressible hydrogens (marked deleted, not swept) and adds them to their
// parents' implicit counts; atom stereo is re-expressed without them. True when one went.
bool KxSuppressHydrogens(KxMolBase& mol, bool retainPolar, bool retainStereo, bool retainIsotope);

}  // namespace KxChem

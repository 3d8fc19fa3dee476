// Implicit hydrogens under the MDL valence model.
#pragma once

namespace KxChem {

class KxAtomBase;
struct KxMDLAtomRecord;

// The valence the MDL model gives an atom of the element and formal charge with the explicit
// valence e: the smallest allowed valence of at least e, else the largest; e itself for
// elements and charges the model does not cover.
unsigned KxMDLDefaultValence(unsigned atomicNum, int formalCharge, unsigned explicitValence);

// The implicit-hydrogen pass over the working records: a valence code fixes the total valence
// (15: none added); without one the default valence does, lowered by 2 for a singlet or triplet
// radical and by 1 for a doublet. An atom whose hydrogen count was given keeps it unless it
// also has a valence code.
void KxApplyMDLValences(KxMDLAtomRecord* records, unsigned count);

// The default valence minus the explicit valence, 0 when not positive.
unsigned KxGetMDLImplicitHCount(const KxAtomBase& atom);

}  // namespace KxChem

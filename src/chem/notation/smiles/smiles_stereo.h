// Stereo from the marks the SMILES scan recorded: tetrahedral centres from "@" and "@@",
// cis/trans double bonds from "/" and "\" (and from the marks of attachment-label pairs).
#pragma once

#include <vector>

#include "chem/notation/smiles/smiles_records.h"

namespace KxChem {

class KxMolBase;

// Each centre's value relative to its neighbours in bond-list order, which the scan made the
// written order. Centres with other than 3 or 4 neighbours are passed over silently.
void KxAssignSmilesAtomStereo(const std::vector<KxSmilesChirality>& chirality);

// Cis/trans stereo on the double bonds next to marked bonds, relative to the first marked
// neighbour of each end. False when an end carries two marks pointing the same way; such a
// bond still gets stereo from its first marks.
bool KxAssignSmilesBondStereo(KxMolBase& mol, const std::vector<KxSmilesBondDirection>& directions,
                              const KxSmilesAttachmentBonds& attachments);

}  // namespace KxChem

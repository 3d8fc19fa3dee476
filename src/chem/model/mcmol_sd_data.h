// SD data pairs of multi-conformer molecules and their conformers.
#pragma once

#include "chem/model/mcmol_base.h"
#include "system/tag_data.h"

namespace KxChem {

// Clears the molecule's own SD data and that of every conformer; true only when each had some.
bool KxClearSDData(KxMCMolBase& mol);
// Appends the source's SD pairs to dst's; false, copying nothing, when both are one object.
bool KxCopySDData(KxBase& dst, const KxConfBase& src);
bool KxCopySDData(KxBase& dst, const KxMCMolBase& src);

}  // namespace KxChem

// Turning a rotor offset compressed molecule into a plain multi-conformer one.
#pragma once

namespace KxChem {
class KxMCMolBase;
}

namespace KxSystem {

// Removes the conformers' "KxConfTorsion" entries, the molecule's "KxMCMolRotorCart" entries
// and the bonds' "__rotorTag__" marks; coordinates stay as they are. Always true.
bool KxStripRotorData(KxChem::KxMCMolBase& mol);

}  // namespace KxSystem

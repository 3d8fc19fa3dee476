// Removing all aromaticity from a molecule before bond orders are assigned afresh.
#pragma once

namespace KxChem {

class KxMolBase;

// Fixed generic-data tag of the aromaticity model last applied to a molecule (unsigned).
constexpr unsigned KxTagAromaticityModel = 58;

// Clears the aromatic flag of every atom and bond and stores model 0 ("Undefined"); the
// perception bits stay as they are.
void KxClearAromaticFlags(KxMolBase& mol);

}  // namespace KxChem

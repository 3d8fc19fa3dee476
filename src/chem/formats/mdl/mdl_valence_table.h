// The MDL default-valence table: allowed valences by element and formal charge.
#pragma once

namespace KxChem {

// Bit v is set when valence v is allowed; 0 means the explicit valence stands. Charges -3 to +5.
unsigned char KxMDLAllowedValences(unsigned atomicNum, int formalCharge);

}  // namespace KxChem

// Connected components and ring systems numbered by atom index, and a string-data helper.
#pragma once

#include <string>

namespace KxSystem {
class KxBase;
}

namespace KxChem {

class KxMolBase;

// Fills labels[atom index] (GetMaxAtomIdx entries) with 1-based component numbers in atom
// order of the first atom; returns the number of components.
unsigned KxLabelComponents(const KxMolBase& mol, unsigned* labels);

// Ring atoms get their 1-based ring-system number (ring atoms joined by ring bonds), all
// others 0; returns the number of ring systems. Reads the ring flags as they stand.
unsigned KxLabelRingSystems(const KxMolBase& mol, unsigned* labels);

// Stores value as string data under the tag of name, replacing an entry of that tag.
bool KxSetDataString(KxSystem::KxBase& obj, const char* name, std::string value);

}  // namespace KxChem

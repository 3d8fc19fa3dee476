// The names of the generic-data tags that query molecules and query atoms carry.
#pragma once

namespace KxChem {

// On a query molecule, unsigned: where its expressions came from (1 built from a molecule,
// 3 parsed from SMARTS).
const char* KxGetQuerySourceTagName();
// On a query atom, bool: true on an atom the SMARTS text marks as a leaving group ("{LG}").
const char* KxGetLeavingGroupTagName();

// The tag id of KxGetQuerySourceTagName, registered once per process.
unsigned KxQuerySourceTag();

}  // namespace KxChem

// MacroModel atom type numbers from connectivity, for the writer's types flavour.
#pragma once

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// The type by element, formal charge, total degree (bonds plus implicit hydrogens), implicit
// hydrogen count, double and triple bonds and, for nitrogen, conjugation; an ion whose element
// and charge have a type of their own gets it. 0 when no rule applies.
int KxGetMacroModelAtomType(const KxAtomBase& atom);

// Sets every atom's int type to its MacroModel type; false when some atom got 0.
bool KxMacroModelAtomTypes(KxMolBase& mol);

}  // namespace KxChem

// Derived data that a whole copy of a molecule may keep: layers above the model register how.
#pragma once

namespace KxChem {

class KxMolBase;

// Called once a copy is complete when its atoms have the indices, the iteration order and the
// properties of the source's, so that data derived from the source's current state describes
// the copy just as well. The hook sits above the molecule model (the selection layer) and is
// registered at start-up; the result is the one it replaces.
using KxCopyDerivedDataFxn = void (*)(KxMolBase& dst, const KxMolBase& src);
KxCopyDerivedDataFxn KxRegisterCopyDerivedData(KxCopyDerivedDataFxn carry);

// Runs the registered hook, if any.
void KxCopyDerivedData(KxMolBase& dst, const KxMolBase& src);

}  // namespace KxChem

// The type records of the _kxselect module and its table in the shared type ring.
#pragma once

#include "python/wrapper_types.h"

namespace KxPython {

// The records in use (shared with the other modules once the table is joined).
KxPyTypeRecord* KxSelAtomType();
KxPyTypeRecord* KxSelMolType();
KxPyTypeRecord* KxSelSelectType();
KxPyTypeRecord* KxSelSelectionType();
KxPyTypeRecord* KxSelSelectionErrorType();
KxPyTypeRecord* KxSelSelectorType();
KxPyTypeRecord* KxSelResidueSelectorType();
KxPyTypeRecord* KxSelHasResidueNameType();
KxPyTypeRecord* KxSelHasAtomNameAdvancedType();
KxPyTypeRecord* KxSelSelectorSetType();
KxPyTypeRecord* KxSelStringSetType();
KxPyTypeRecord* KxSelUnsignedVectorType();
KxPyTypeRecord* KxSelIteratorType();

KxPyTypeTable* KxSelTypeTable();

}  // namespace KxPython

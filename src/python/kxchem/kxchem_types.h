// The type records of the corvane.kxchem module and its table in the shared type ring.
#pragma once

#include "python/wrapper_types.h"

namespace KxPython {

// The records in use (shared with the other modules once the table is joined).
KxPyTypeRecord* KxChemAtomType();
KxPyTypeRecord* KxChemAtomBondSetType();
KxPyTypeRecord* KxChemBondType();
KxPyTypeRecord* KxChemGraphMolType();
KxPyTypeRecord* KxChemMolIStreamType();
KxPyTypeRecord* KxChemMolOStreamType();
KxPyTypeRecord* KxChemMolType();
KxPyTypeRecord* KxChemResidueType();

KxPyTypeTable* KxChemTypeTable();

}  // namespace KxPython

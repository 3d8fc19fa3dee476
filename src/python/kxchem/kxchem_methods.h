// The flat function tables of corvane.kxchem, one per class family, each ended by a null entry.
#pragma once

#include "python/wrapper_types.h"

namespace KxPython {

extern PyMethodDef KxChemMolMethods[];
extern PyMethodDef KxChemAtomMethods[];
extern PyMethodDef KxChemBondMethods[];
extern PyMethodDef KxChemElementMethods[];
extern PyMethodDef KxChemMolStreamMethods[];
extern PyMethodDef KxChemMolOStreamMethods[];
extern PyMethodDef KxChemResidueMethods[];
extern PyMethodDef KxChemSetMethods[];

// The format ids as integer constants KxFormat_SMI, KxFormat_PDB, ...
void KxChemAddFormatConstants(PyObject* module);

}  // namespace KxPython

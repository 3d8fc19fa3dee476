// The flat function tables of _kxselect, one per class family, each ended by a null entry.
// The module concatenates them in its method-table order: iterator, unsigned vector, selector
// set, string set, selection error, selection, select, selector, residue functors, module
// functions.
#pragma once

#include "python/wrapper_types.h"

namespace KxPython {

extern PyMethodDef KxSelSelectionErrorMethods[];
extern PyMethodDef KxSelSelectionMethods[];
extern PyMethodDef KxSelSelectMethods[];
extern PyMethodDef KxSelSelectorMethods[];
extern PyMethodDef KxSelModuleFunctions[];

// The body shared by every *_swiginit entry.
PyObject* KxSelSwigInit(PyObject* self, PyObject* args);

}  // namespace KxPython

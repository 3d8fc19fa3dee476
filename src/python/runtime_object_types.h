// The runtime's other object types: packed data and global-variable links, made once each.
#pragma once

#include "python/wrapper_types.h"

namespace KxPython {

// "swig_runtime_data5.SwigPyPacked": a copy of a small native value (a function pointer) with
// its type record.
PyTypeObject* KxPyPackedType();

// "swig_runtime_data5.SwigVarLink": the object that exposes a module's native global variables.
PyTypeObject* KxPyVarLinkType();

}  // namespace KxPython

// The wrapper runtime each Python module of the package links: start-up, the shared type table,
// pointer conversion, result proxies and class registration.
#pragma once

#include "python/pointer_object.h"
#include "python/wrapper_types.h"

namespace KxPython {

// The module's execution-step part of the runtime: fetch or create the runtime module
// "swig_runtime_data5", make the object types once, and join the shared type table.
void KxPyRuntimeStart(PyObject* module, KxPyTypeTable* table);

// The interned text "this", made on first use (borrowed).
PyObject* KxPyThisName();

// The runtime module "swig_runtime_data5" (borrowed), null before start-up.
PyObject* KxPyRuntimeModule();

// Joins `table` to the ring of the capsule, creating the capsule when absent; on the first join
// resolves the module's records against the ring by name and merges the conversion lists.
void KxPyJoinTypeTable(KxPyTypeTable* table);

// A record by name or by one of its printable forms in the ring of the module's joined table,
// or null; found records are cached per process.
KxPyTypeRecord* KxPyTypeQuery(const char* name);

// Pointer conversion of `obj` to `type`: 0 with *out set (None gives null), or -1. With own
// given, it receives the flag of the pointer object that matched.
int KxPyConvertPtr(PyObject* obj, void** out, KxPyTypeRecord* type, int* own = nullptr);

// The pointer object of `obj`'s chain whose record converts to `type` (borrowed), with the
// converted pointer in *converted; null when none matches.
KxPyPointerObject* KxPyMatchingPointerObject(PyObject* obj, KxPyTypeRecord* type, void** converted);

// A result: None for a null pointer; an instance of the class registered for the record holding
// a new pointer object; the bare pointer object when no class is registered or `bare` is set.
PyObject* KxPyNewResult(void* ptr, KxPyTypeRecord* type, int own, bool bare = false);

// The body of every *_swigregister function (argument: the class, or a one-element tuple).
PyObject* KxPyRegisterClass(PyObject* arg, KxPyTypeRecord* type);

// The body of every *_swiginit function: (proxy, pointer object).
PyObject* KxPyAttachPointer(PyObject* args);

}  // namespace KxPython

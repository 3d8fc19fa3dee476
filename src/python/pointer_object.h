// The pointer object behind every proxy's "this": native pointer, type record, ownership, chain.
#pragma once

#include "python/wrapper_types.h"

namespace KxPython {

// The first four fields are the layout every module of the runtime relies on; the fields after
// them are read only on pointer objects of this module's own type.
struct KxPyPointerObject {
  PyObject_HEAD
  void* ptr;
  KxPyTypeRecord* ty;
  int own;
  PyObject* next;
  // Keeps the object that owns the native object alive (an atom's molecule).
  PyObject* owner;
  // Live pointer objects of this module that name this one as their owner.
  Py_ssize_t dependents;
};

// This module's pointer-object type, made once ("swig_runtime_data5.SwigPyObject").
PyTypeObject* KxPyPointerType();

// This module's type, or a type of another module whose qualified name is the runtime's.
bool KxPyIsPointerObject(PyObject* obj);

// A new pointer object (new reference), or null with an exception set.
PyObject* KxPyNewPointerObject(void* ptr, KxPyTypeRecord* type, int own);

// Makes `owner` keep the native object of `obj` alive; counts it as a dependent of owner.
void KxPySetOwner(PyObject* obj, PyObject* owner);

// The number of this module's live pointer objects that keep `obj` as their owner.
Py_ssize_t KxPyDependents(PyObject* obj);

// The object itself when it is a pointer object, else the one its "this" attributes lead to
// (borrowed reference, kept alive by `obj`), else null with no exception set.
KxPyPointerObject* KxPyFindPointerObject(PyObject* obj);

}  // namespace KxPython

// The pointer object behind every proxy's "this": native pointer, type record, ownership, chain.
#pragma once

#include <cstdint>

#include "python/wrapper_types.h"

namespace KxPython {

// The first four fields are the layout every module of the runtime relies on; the fields after
// them are read only on pointer objects whose type has this whole layout and whose mark is set.
struct KxPyPointerObject {
  PyObject_HEAD
  void* ptr;
  KxPyTypeRecord* ty;
  int own;
  PyObject* next;
  uint64_t mark;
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

// A pointer object with the owner fields, made by this module or by another module of the package.
KxPyPointerObject* KxPyExtendedPointerObject(PyObject* obj);

// Makes `obj` keep `owner` alive (null releases it); counts it as a dependent of owner.
void KxPySetOwner(PyObject* obj, PyObject* owner);

// The number of live pointer objects that keep `obj` as their owner.
Py_ssize_t KxPyDependents(PyObject* obj);

// The object itself when it is a pointer object, else the one its "this" attributes lead to
// (borrowed reference, kept alive by `obj`), else null with no exception set.
KxPyPointerObject* KxPyFindPointerObject(PyObject* obj);

}  // namespace KxPython

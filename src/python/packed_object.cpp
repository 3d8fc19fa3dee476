/*
 * Defines a Python type whose instances carry a heap block of native bytes with its type record
 * and byte count. KxPyPackedType builds the type from g_spec on its first call and returns the
 * same pointer afterwards.
 */
#include <cstdlib>
#include <mutex>

#include "python/runtime_object_types.h"

namespace KxPython {

namespace {

struct KxPyPackedObject {
  PyObject_HEAD
  void* pack;
  KxPyTypeRecord* ty;
  size_t size;
};

void PackedDealloc(PyObject* self) {
  // The block must be null or come from the malloc family, because free releases it here.
  std::free(reinterpret_cast<KxPyPackedObject*>(self)->pack);
  PyTypeObject* type = Py_TYPE(self);
  reinterpret_cast<freefunc>(PyType_GetSlot(type, Py_tp_free))(self);
  // An instance of a heap type holds a reference to that type, which is given back last.
  Py_DECREF(type);
}

PyObject* PackedRepr(PyObject* self) {
  auto* p = reinterpret_cast<KxPyPackedObject*>(self);
  return PyUnicode_FromFormat("<Swig Packed of type '%s', %zu bytes at %p>",
                              KxPyTypeShortName(p->ty), p->size, static_cast<void*>(self));
}

PyType_Slot g_slots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(PackedDealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(PackedRepr)},
    {Py_tp_doc, const_cast<char*>("Swig object holding a C/C++ function pointer")},
    {0, nullptr},
};

PyType_Spec g_spec = {"swig_runtime_data5.SwigPyPacked", sizeof(KxPyPackedObject), 0,
                      Py_TPFLAGS_DEFAULT, g_slots};

}  // namespace

PyTypeObject* KxPyPackedType() {
  static std::once_flag once;
  static PyTypeObject* type = nullptr;
  std::call_once(once, [] { type = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&g_spec)); });
  return type;
}

}  // namespace KxPython

/*
 * Provides a Python type whose instances hold nothing beyond the object header and print a fixed
 * text. KxPyVarLinkType makes it from g_spec on the first call and hands out the same type object
 * afterwards.
 */
#include <mutex>

#include "python/runtime_object_types.h"

namespace KxPython {

namespace {

// The modules of this package link no native global variables, so a link holds no entries.
struct KxPyVarLinkObject {
  PyObject_HEAD
};

void VarLinkDealloc(PyObject* self) {
  // Read before the free, because self is gone by the time the instance's reference to its heap
  // type is dropped.
  PyTypeObject* type = Py_TYPE(self);
  reinterpret_cast<freefunc>(PyType_GetSlot(type, Py_tp_free))(self);
  Py_DECREF(type);
}

PyObject* VarLinkRepr(PyObject*) { return PyUnicode_FromString("<Swig global variables>"); }

PyType_Slot g_slots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(VarLinkDealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(VarLinkRepr)},
    {Py_tp_doc, const_cast<char*>("Swig variable link object")},
    {0, nullptr},
};

PyType_Spec g_spec = {"swig_runtime_data5.SwigVarLink", sizeof(KxPyVarLinkObject), 0,
                      Py_TPFLAGS_DEFAULT, g_slots};

}  // namespace

PyTypeObject* KxPyVarLinkType() {
  static std::once_flag once;
  static PyTypeObject* type = nullptr;
  std::call_once(once, [] { type = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&g_spec)); });
  return type;
}

}  // namespace KxPython

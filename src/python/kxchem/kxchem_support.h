// Argument conversion and owner-keeping results shared by the corvane.kxchem wrappers.
#pragma once

#include <string>
#include <utility>

#include "python/pointer_object.h"
#include "python/wrapper_runtime.h"
#include "system/iter_handle.h"
#include "python/wrapper_args.h"

namespace KxPython {

// A converted argument: the native pointer and the pointer object it came from.
struct KxChemArg {
  void* ptr = nullptr;
  KxPyPointerObject* pointer = nullptr;

  template <class T>
  T* As() const {
    return static_cast<T*>(ptr);
  }
};

// Converts `obj` to `type`; None, a null pointer or another type raise the wrapper messages
// for argument `argn` of `function` typed `typeText`.
bool KxChemGet(PyObject* obj, KxPyTypeRecord* type, const char* function, int argn,
               const char* typeText, KxChemArg& out);

// A text argument that must be present: false with the wrapper message raised otherwise.
bool KxChemGetText(PyObject* obj, const char* function, int argn, std::string& temp, const std::string*& text);

// delete_<class>: frees the native T of a proxy that owns it and leaves the proxy empty; None
// passes, another object raises the wrapper message naming typeText.
template <class T>
PyObject* KxChemDeleteOwned(PyObject* arg, KxPyTypeRecord* type, const char* function, const char* typeText) {
  if (arg == Py_None) Py_RETURN_NONE;
  void* ptr = nullptr;
  KxPyPointerObject* pointer = KxPyMatchingPointerObject(arg, type, &ptr);
  if (!pointer) {
    KxPyArgFail(KxPyTypeError, function, 1, typeText);
    return nullptr;
  }
  const int own = pointer->own;
  pointer->own = 0;
  if (own == 1 && ptr) {
    pointer->ptr = nullptr;
    delete static_cast<T*>(ptr);
  }
  Py_RETURN_NONE;
}

// The object whose life keeps the molecule of `arg`'s native object alive: the owner its pointer
// object keeps, else the pointer object itself (borrowed reference).
PyObject* KxChemKeeper(const KxChemArg& arg);

// A borrowing proxy of `ptr` whose pointer object keeps `keeper` alive; None for null.
PyObject* KxChemDependent(void* ptr, KxPyTypeRecord* type, PyObject* keeper);

// Runs a native call, turning a native exception into the Python one.
template <class F>
PyObject* KxChemCall(F&& call) {
  try {
    return std::forward<F>(call)();
  } catch (...) {
    KxPyRaiseNativeException();
    return nullptr;
  }
}

// A tuple of borrowing proxies over the items of the iterator that `fetch` returns, each keeping
// alive what keeps `owner`'s native object alive.
template <class T, class Fetch>
PyObject* KxChemCollect(const KxChemArg& owner, KxPyTypeRecord* type, Fetch fetch) {
  return KxChemCall([&]() -> PyObject* {
    PyObject* list = PyList_New(0);
    if (!list) return nullptr;
    PyObject* keeper = KxChemKeeper(owner);
    for (KxSystem::KxIter<T> it(fetch()); it; ++it) {
      PyObject* item = KxChemDependent(*it, type, keeper);
      if (!item || PyList_Append(list, item) < 0) {
        Py_XDECREF(item);
        Py_DECREF(list);
        return nullptr;
      }
      Py_DECREF(item);
    }
    PyObject* tuple = PyList_AsTuple(list);
    Py_DECREF(list);
    return tuple;
  });
}

}  // namespace KxPython

/*
 * Turns Python arguments into native pointers and ties borrowed results to the object that keeps
 * them alive. The converters raise the wrapper message themselves, so a caller only has to return
 * on false.
 */
#include "python/kxchem/kxchem_support.h"

#include "python/wrapper_args.h"
#include "python/wrapper_runtime.h"

namespace KxPython {

bool KxChemGet(PyObject* obj, KxPyTypeRecord* type, const char* function, int argn,
               const char* typeText, KxChemArg& out) {
  // None is caught before the type match, so it reports a null reference and not a wrong type.
  if (!obj || obj == Py_None) {
    KxPyNullRefFail(function, argn, typeText);
    return false;
  }
  out.pointer = KxPyMatchingPointerObject(obj, type, &out.ptr);
  if (!out.pointer) {
    KxPyArgFail(KxPyTypeError, function, argn, typeText);
    return false;
  }
  // A proxy of the right type can still be empty, for example after delete_KxAtomBondSet freed its
  // set.
  if (!out.ptr) {
    KxPyNullRefFail(function, argn, typeText);
    return false;
  }
  return true;
}

bool KxChemGetText(PyObject* obj, const char* function, int argn, std::string& temp, const std::string*& text) {
  if (KxPyAsText(obj, temp, &text) != KxPyOk) {
    KxPyArgFail(KxPyTypeError, function, argn, "std::string const &");
    return false;
  }
  if (!text) {
    KxPyNullRefFail(function, argn, "std::string const &");
    return false;
  }
  return true;
}

PyObject* KxChemKeeper(const KxChemArg& arg) {
  auto* self = reinterpret_cast<PyObject*>(arg.pointer);
  KxPyPointerObject* p = KxPyExtendedPointerObject(self);
  // Handing on the existing owner keeps links short: an atom reached through a set holds the
  // molecule's keeper, not the set.
  return p && p->owner ? p->owner : self;
}

PyObject* KxChemDependent(void* ptr, KxPyTypeRecord* type, PyObject* keeper) {
  PyObject* result = KxPyNewResult(ptr, type, 0);
  // None has no pointer object that could carry an owner, and a null result already means failure.
  if (!result || result == Py_None) return result;
  if (KxPyPointerObject* pointer = KxPyFindPointerObject(result))
    KxPySetOwner(reinterpret_cast<PyObject*>(pointer), keeper);
  return result;
}

}  // namespace KxPython

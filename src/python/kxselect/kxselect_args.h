// Argument conversion, result building and exception translation shared by the _kxselect
// wrappers: molecules and atoms of corvane.kxchem, class pointers, texts, tuples.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "python/wrapper_args.h"
#include "python/wrapper_runtime.h"

namespace KxChem {
class KxAtomBase;
class KxAtomBondSet;
class KxMolBase;
}  // namespace KxChem

namespace KxSel {
struct Selector;
}

namespace KxPython {

// Raises the Python form of the exception being handled: a selection error as ValueError,
// any other as RuntimeError. Call in catch (...).
void KxSelRaiseNativeException();

// Runs a native call, turning a native exception into the Python one.
template <class F>
PyObject* KxSelCall(F&& call) {
  try {
    return std::forward<F>(call)();
  } catch (...) {
    KxSelRaiseNativeException();
    return nullptr;
  }
}

// A receiver `TYPE *` (None gives null): false with the conversion-failure text raised.
bool KxSelGetPtr(PyObject* obj, KxPyTypeRecord* type, const char* function, int argn,
                 const char* typeText, void** out);
// A receiver that must not be null: None and null pointers raise the null-reference text.
bool KxSelGetSelf(PyObject* obj, KxPyTypeRecord* type, const char* function, int argn,
                  const char* typeText, void** out);
// A `TYPE const &` argument: None or a null pointer raise the null-reference text.
bool KxSelGetRef(PyObject* obj, KxPyTypeRecord* type, const char* function, int argn,
                 const char* typeText, void** out);

// Molecule and atom references: the shared type table first, then an instance of the
// sibling module's class with its "this" pointer. "Null reference." or "Expected ...".
bool KxSelGetMol(PyObject* obj, KxChem::KxMolBase** out);
bool KxSelGetAtom(PyObject* obj, const KxChem::KxAtomBase** out);

// A `std::string const &` argument; `temp` holds a copy of a str until the call returns.
bool KxSelGetText(PyObject* obj, const char* function, int argn, std::string& temp,
                  const std::string** out);

// Overload type tests: they raise nothing and keep nothing.
bool KxSelIsClass(PyObject* obj, KxPyTypeRecord* type);
bool KxSelIsMol(PyObject* obj);
bool KxSelIsAtom(PyObject* obj);
bool KxSelIsText(PyObject* obj);
bool KxSelIsSizeT(PyObject* obj);
bool KxSelIsInt(PyObject* obj);
bool KxSelIsBool(PyObject* obj);

// What keeps the native object of `source` alive: its owning pointer object, or the owner that a
// borrowing one keeps (borrowed reference).
PyObject* KxSelKeeper(PyObject* source);

// Makes the pointer object of `result` keep the native object of `source` alive (a molecule
// for its functor, a functor for what it hands out); `result` is passed through.
PyObject* KxSelKeepAlive(PyObject* result, PyObject* source);

// A new corvane.kxchem KxAtomBondSet object that owns `set` and keeps the native object of
// `source` (its molecule, or a functor on it) alive; the set is destroyed on failure.
PyObject* KxSelWrapAtomBondSet(KxChem::KxAtomBondSet* set, PyObject* source);

// Tuples of results returned by value.
PyObject* KxSelSelectorTuple(const std::set<KxSel::Selector>& selectors);
PyObject* KxSelTextTuple(const std::set<std::string>& texts);
PyObject* KxSelIndexTuple(const std::vector<unsigned>& indices);

}  // namespace KxPython

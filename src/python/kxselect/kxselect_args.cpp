/*
 * Converts Python arguments for the selection functions and builds the objects they return. The
 * Get functions raise an error and return false, while the Is functions only answer whether an
 * argument fits, which suits a choice between overloads before the real conversion. Molecules and
 * atoms are matched by type record first and then by the Python class of corvane.kxchem, which is
 * imported on demand and cached. Results that borrow native data are tied through KxSelKeeper to
 * the object that keeps it alive.
 */
#include "python/kxselect/kxselect_args.h"

#include <exception>
#include <memory>

#include "chem/model/atom_bond_set.h"
#include "python/kxselect/kxselect_types.h"
#include "select/residue_selector.h"
#include "select/selection_error.h"

namespace KxPython {

namespace {

// Null until the first successful lookup; after that each holds a strong reference to its class,
// which is not dropped here.
PyObject* g_siblingMol = nullptr;
PyObject* g_siblingAtom = nullptr;

// The sibling's class of that name, imported and kept on first success; null with the import
// error pending when the module is missing, null with nothing pending when the class is.
PyObject* SiblingClass(PyObject*& cache, const char* name) {
  if (cache) return cache;
  PyObject* module = PyImport_ImportModule("corvane.kxchem");
  if (!module) return nullptr;
  PyObject* klass = PyObject_GetAttrString(module, name);
  Py_DECREF(module);
  if (!klass) {
    PyErr_Clear();
    return nullptr;
  }
  // The cache takes over the new reference from the attribute lookup, so callers get a borrowed
  // one and must not release it.
  cache = klass;
  return cache;
}

bool IsSibling(PyObject* obj, PyObject*& cache, const char* name) {
  PyObject* klass = SiblingClass(cache, name);
  if (!klass) return false;
  // The instance test can itself fail with -1 and an error set; that counts as no match and the
  // error is dropped.
  int is = PyObject_IsInstance(obj, klass);
  if (is < 0) PyErr_Clear();
  return is == 1;
}

// The pointer held by the object's own "this" attribute, or null.
void* ThisPointer(PyObject* obj) {
  PyObject* self = PyObject_GetAttr(obj, KxPyThisName());
  if (!self) {
    PyErr_Clear();
    return nullptr;
  }
  // The address is read before the reference is dropped, since that may free the pointer object.
  void* ptr = KxPyIsPointerObject(self) ? reinterpret_cast<KxPyPointerObject*>(self)->ptr
                                        : nullptr;
  Py_DECREF(self);
  return ptr;
}

// The sibling's molecule or atom: 1 with *out set, 0 for "Null reference.", -1 otherwise.
int GetSibling(PyObject* obj, KxPyTypeRecord* type, PyObject*& cache, const char* name,
               void** out) {
  if (obj == Py_None) return 0;
  void* ptr = nullptr;
  // A match by type record settles the answer without an import. A matching proxy with a null
  // pointer gives 0 and does not go on to the class test.
  if (KxPyMatchingPointerObject(obj, type, &ptr)) {
    *out = ptr;
    return ptr ? 1 : 0;
  }
  if (IsSibling(obj, cache, name)) {
    if (void* p = ThisPointer(obj)) {
      *out = p;
      return 1;
    }
  }
  return -1;
}

bool GetSiblingOrFail(PyObject* obj, KxPyTypeRecord* type, PyObject*& cache, const char* name,
                      const char* expected, void** out) {
  int got = GetSibling(obj, type, cache, name, out);
  if (got == 1) return true;
  // This replaces an import error that SiblingClass may have left, so with the module missing the
  // caller still sees the expected type.
  PyErr_SetString(PyExc_TypeError, got == 0 ? "Null reference." : expected);
  return false;
}

bool IsSiblingArg(PyObject* obj, KxPyTypeRecord* type, PyObject*& cache, const char* name) {
  if (!obj || obj == Py_None) return false;
  void* ptr = nullptr;
  // A matching proxy counts even when its pointer is null, unlike in GetSibling; the overload is
  // then chosen and its conversion reports the null reference.
  if (KxPyMatchingPointerObject(obj, type, &ptr)) return true;
  bool is = IsSibling(obj, cache, name);
  // SiblingClass leaves the import error pending when the module is missing, and a mere test must
  // not leave an error behind.
  PyErr_Clear();
  return is;
}

// Builds a proxy of each item through `make`, then the tuple.
template <class Range, class Make>
PyObject* MakeTuple(const Range& items, Make make) {
  // Checked before the cast, as a larger size would not fit Py_ssize_t.
  if (items.size() > size_t(PY_SSIZE_T_MAX)) {
    PyErr_SetString(PyExc_OverflowError, "sequence size not valid in python");
    return nullptr;
  }
  PyObject* tuple = PyTuple_New(Py_ssize_t(items.size()));
  if (!tuple) return nullptr;
  Py_ssize_t i = 0;
  for (const auto& item : items) {
    PyObject* obj = make(item);
    // Slots not yet filled are null, which the tuple's destruction allows, so dropping the tuple
    // also frees the items made so far.
    if (!obj) {
      Py_DECREF(tuple);
      return nullptr;
    }
    // PyTuple_SetItem takes over the item's reference, so there is no release here.
    PyTuple_SetItem(tuple, i++, obj);
  }
  return tuple;
}

}  // namespace

void KxSelRaiseNativeException() {
  // Must be called from inside a catch handler: a bare throw with no current exception ends the
  // program.
  try {
    throw;
  } catch (const KxSel::SelectionError& e) {
    // The message may quote caller text that is not UTF-8.
    const char* what = e.what();
    PyObject* message = KxPyFromText(what, std::char_traits<char>::length(what));
    // When the text cannot be made, message is null and the error from that attempt is left in
    // place.
    if (message) {
      PyErr_SetObject(PyExc_ValueError, message);
      Py_DECREF(message);
    }
  } catch (...) {
    KxPyRaiseNativeException();
  }
}

bool KxSelGetPtr(PyObject* obj, KxPyTypeRecord* type, const char* function, int argn,
                 const char* typeText, void** out) {
  // A successful conversion may still give a null pointer; KxSelGetSelf adds the check for callers
  // that need an object.
  if (KxPyConvertPtr(obj, out, type) == KxPyOk) return true;
  KxPyArgFail(KxPyTypeError, function, argn, typeText);
  return false;
}

bool KxSelGetSelf(PyObject* obj, KxPyTypeRecord* type, const char* function, int argn,
                  const char* typeText, void** out) {
  if (!KxSelGetPtr(obj, type, function, argn, typeText, out)) return false;
  if (*out) return true;
  KxPyNullRefFail(function, argn, typeText);
  return false;
}

bool KxSelGetRef(PyObject* obj, KxPyTypeRecord* type, const char* function, int argn,
                 const char* typeText, void** out) {
  // Refuses None up front for reference parameters, then leaves type and null checks to
  // KxSelGetSelf.
  if (obj == Py_None) {
    KxPyNullRefFail(function, argn, typeText);
    return false;
  }
  return KxSelGetSelf(obj, type, function, argn, typeText, out);
}

bool KxSelGetMol(PyObject* obj, KxChem::KxMolBase** out) {
  void* ptr = nullptr;
  if (!GetSiblingOrFail(obj, KxSelMolType(), g_siblingMol, "KxMolBase",
                        "Expected KxMolBase-derived object.", &ptr))
    return false;
  *out = static_cast<KxChem::KxMolBase*>(ptr);
  return true;
}

bool KxSelGetAtom(PyObject* obj, const KxChem::KxAtomBase** out) {
  void* ptr = nullptr;
  if (!GetSiblingOrFail(obj, KxSelAtomType(), g_siblingAtom, "KxAtomBase",
                        "Expected KxAtomBase-derived object.", &ptr))
    return false;
  *out = static_cast<const KxChem::KxAtomBase*>(ptr);
  return true;
}

bool KxSelGetText(PyObject* obj, const char* function, int argn, std::string& temp,
                  const std::string** out) {
  static constexpr const char* kText = "std::string const &";
  if (KxPyAsText(obj, temp, out) != KxPyOk) {
    KxPyArgFail(KxPyTypeError, function, argn, kText);
    return false;
  }
  // The conversion can succeed without a string, which a reference parameter cannot take, so that
  // is a separate error.
  if (*out) return true;
  KxPyNullRefFail(function, argn, kText);
  return false;
}

bool KxSelIsClass(PyObject* obj, KxPyTypeRecord* type) {
  void* ptr = nullptr;
  return obj && obj != Py_None && KxPyMatchingPointerObject(obj, type, &ptr);
}

bool KxSelIsMol(PyObject* obj) {
  return IsSiblingArg(obj, KxSelMolType(), g_siblingMol, "KxMolBase");
}

bool KxSelIsAtom(PyObject* obj) {
  return IsSiblingArg(obj, KxSelAtomType(), g_siblingAtom, "KxAtomBase");
}

bool KxSelIsText(PyObject* obj) {
  std::string temp;
  const std::string* out = nullptr;
  // Only the conversion's success counts, so an argument that converts to no string passes here
  // and is refused by KxSelGetText.
  return obj && KxPyAsText(obj, temp, &out) == KxPyOk;
}

bool KxSelIsSizeT(PyObject* obj) {
  size_t v = 0;
  // The value is thrown away; the test uses the same conversion as a real argument, so range
  // limits count too. The int and bool tests work alike.
  return KxPyAsSizeT(obj, &v) == KxPyOk;
}

bool KxSelIsInt(PyObject* obj) {
  int v = 0;
  return KxPyAsInt(obj, &v) == KxPyOk;
}

bool KxSelIsBool(PyObject* obj) {
  bool v = false;
  return KxPyAsBool(obj, &v) == KxPyOk;
}

PyObject* KxSelKeeper(PyObject* source) {
  KxPyPointerObject* pointer = source ? KxPyFindPointerObject(source) : nullptr;
  if (!pointer) return source;
  // A borrowing pointer object is only as good as what it keeps alive itself.
  auto* self = reinterpret_cast<PyObject*>(pointer);
  KxPyPointerObject* whole = KxPyExtendedPointerObject(self);
  // An owning pointer object is its own keeper even if it has an owner. With own 0 the owner is
  // returned when there is one, else the pointer object itself.
  if (pointer->own != 1 && whole && whole->owner) return whole->owner;
  return self;
}

PyObject* KxSelKeepAlive(PyObject* result, PyObject* source) {
  // Null and None pass straight through, so a call can wrap a constructor's result without testing
  // it first.
  if (!result || result == Py_None || !source) return result;
  if (KxPyPointerObject* pointer = KxPyFindPointerObject(result))
    KxPySetOwner(reinterpret_cast<PyObject*>(pointer), KxSelKeeper(source));
  return result;
}

PyObject* KxSelWrapAtomBondSet(KxChem::KxAtomBondSet* set, PyObject* source) {
  if (!set) Py_RETURN_NONE;
  // Ownership is taken at once, so each early return below frees the native set.
  std::unique_ptr<KxChem::KxAtomBondSet> owned(set);
  PyObject* module = PyImport_ImportModule("corvane.kxchem");
  if (!module) return nullptr;
  PyObject* klass = PyObject_GetAttrString(module, "KxAtomBondSet");
  Py_DECREF(module);
  if (!klass) return nullptr;
  // Calling the Python class gives a proxy of the sibling's own type, but with a fresh native set
  // inside that has to be replaced.
  PyObject* obj = PyObject_CallNoArgs(klass);
  Py_DECREF(klass);
  if (!obj) return nullptr;
  PyObject* self = PyObject_GetAttr(obj, KxPyThisName());
  if (!self || !KxPyIsPointerObject(self)) {
    Py_XDECREF(self);
    Py_DECREF(obj);
    // A failed attribute lookup leaves its own error, which is cleared in favour of one message
    // for both cases.
    PyErr_Clear();
    PyErr_SetString(PyExc_TypeError, "KxAtomBondSet object without a native set");
    return nullptr;
  }
  auto* pointer = reinterpret_cast<KxPyPointerObject*>(self);
  // The set made by the constructor is freed before its slot takes the given one; release() then
  // leaves the proxy's pointer object holding it.
  delete static_cast<KxChem::KxAtomBondSet*>(pointer->ptr);
  pointer->ptr = owned.release();
  // The set's members may belong to the source's molecule, so the set keeps the source's keeper
  // alive.
  KxPySetOwner(self, KxSelKeeper(source));
  Py_DECREF(self);
  return obj;
}

PyObject* KxSelSelectorTuple(const std::set<KxSel::Selector>& selectors) {
  static KxPyTypeRecord* type = nullptr;
  // Looked up on the first call and kept; a lookup that gave null is tried again next time.
  if (!type) type = KxPyTypeQuery("KxSel::Selector *");
  return MakeTuple(selectors, [](const KxSel::Selector& s) -> PyObject* {
    // Each proxy owns a copy, so the tuple stays valid after the native set is gone. The copy is
    // freed here if its proxy cannot be made.
    auto copy = std::make_unique<KxSel::Selector>(s);
    PyObject* item = KxPyNewResult(copy.get(), type, 1);
    if (item) copy.release();
    return item;
  });
}

PyObject* KxSelTextTuple(const std::set<std::string>& texts) {
  return MakeTuple(texts, [](const std::string& t) { return KxPyFromText(t); });
}

PyObject* KxSelIndexTuple(const std::vector<unsigned>& indices) {
  // Keeps the vector's order and any repeated index, while the two tuples built from sets come out
  // sorted and without duplicates.
  return MakeTuple(indices, [](unsigned i) { return PyLong_FromUnsignedLong(i); });
}

}  // namespace KxPython

// Flat functions over the residue functors KxResidueSelector, KxHasResidueName and
// KxHasAtomNameAdvanced.
#include <memory>
#include <string>

#include "python/kxselect/container_methods.h"
#include "python/kxselect/kxselect_args.h"
#include "python/kxselect/kxselect_methods.h"
#include "python/kxselect/kxselect_types.h"
#include "select/name_match_predicates.h"
#include "select/residue_selector.h"

namespace KxPython {

namespace {

using KxSel::KxHasAtomNameAdvanced;
using KxSel::KxHasResidueName;
using KxSel::KxResidueSelector;

// Type text for the set argument, used both when the conversion fails and when the argument is
// None.
constexpr const char* kSetText =
    "std::set< KxSel::Selector,std::less< KxSel::Selector >,std::allocator< KxSel::Selector > > "
    "const &";

// Takes ownership of made at once. If no Python object can be created the functor is deleted here;
// otherwise the object owns it and release() lets go.
template <class T>
PyObject* Made(KxPyTypeRecord* type, T* made) {
  std::unique_ptr<T> owned(made);
  PyObject* result = KxPyNewResult(made, type, 1, true);
  if (result) owned.release();
  return result;
}

PyObject* NewResidueSelector(PyObject*, PyObject* args) {
  static constexpr const char* kName = "new_KxResidueSelector";
  // Starts null because the constructor may be called with no argument. That case has no overload
  // and ends in the error at the bottom.
  PyObject* a[1] = {nullptr};
  Py_ssize_t n = KxPyUnpackTuple(args, kName, 0, 1, a);
  KxPyTypeRecord* type = KxSelResidueSelectorType();
  // The overloads are tried as functor, text, then set. Text has to come before set: a Python
  // string is iterable, and an empty one has no item that could fail the set test, so it would
  // pass as an empty set.
  if (n == 1 && KxSelIsClass(a[0], type)) {
    void* other = nullptr;
    KxPyMatchingPointerObject(a[0], type, &other);
    return KxSelCall([&] {
      // Copies the functor, so the new Python object and the one passed in have separate
      // lifetimes.
      return Made(type, new KxResidueSelector(*static_cast<KxResidueSelector*>(other)));
    });
  }
  if (n == 1 && KxSelIsText(a[0])) {
    std::string temp;
    const std::string* text = nullptr;
    if (!KxSelGetText(a[0], kName, 1, temp, &text)) return nullptr;
    return KxSelCall([&] { return Made(type, new KxResidueSelector(*text)); });
  }
  if (n == 1 && KxSelIsSelectorSet(a[0])) {
    // Holds the set built from a plain iterable. For an already wrapped set, the pointer below
    // refers to that container and this stays empty. Either way the constructor call has to happen
    // before temp goes out of scope.
    std::unique_ptr<std::set<KxSel::Selector>> temp;
    const std::set<KxSel::Selector>* set = nullptr;
    // The test above is looser than this conversion: a list holding None passes the test but fails
    // here, and so gets a type error in place of the overload text.
    if (!KxSelAsSelectorSet(a[0], temp, &set)) {
      KxPyArgFail(KxPyTypeError, kName, 1, kSetText);
      return nullptr;
    }
    // None passes the set test and converts to a null pointer, which cannot be bound to a const
    // reference.
    if (!set) {
      KxPyNullRefFail(kName, 1, kSetText);
      return nullptr;
    }
    return KxSelCall([&] { return Made(type, new KxResidueSelector(*set)); });
  }
  KxPyOverloadFail(
      "Wrong number or type of arguments for overloaded function 'new_KxResidueSelector'.\n"
      "  Possible C/C++ prototypes are:\n"
      "    KxSel::KxResidueSelector::KxResidueSelector(std::string const &)\n"
      "    KxSel::KxResidueSelector::KxResidueSelector(std::set< KxSel::Selector,std::less< "
      "KxSel::Selector >,std::allocator< KxSel::Selector > > const &)\n"
      "    KxSel::KxResidueSelector::KxResidueSelector(KxSel::KxResidueSelector const &)\n");
  return nullptr;
}

// The name functors: (functor), (text), (text, bool), (text, bool, bool).
template <class T>
PyObject* NewNameFunctor(PyObject* args, KxPyTypeRecord* type, const std::string& cls) {
  // Builds the name used in error reports from the class name, for example "new_KxHasResidueName".
  // It has to match the entry in the method table.
  std::string fn = "new_" + cls;
  PyObject* a[3] = {nullptr, nullptr, nullptr};
  Py_ssize_t n = KxPyUnpackTuple(args, fn.c_str(), 0, 3, a);
  // A functor of the same class is copied. This test needs exactly one argument, because the flags
  // belong to the text form.
  if (n == 1 && KxSelIsClass(a[0], type)) {
    void* other = nullptr;
    KxPyMatchingPointerObject(a[0], type, &other);
    return KxSelCall([&] { return Made(type, new T(*static_cast<T*>(other))); });
  }
  // The checks on n come before those on the slots, so an omitted flag, whose slot is null, is not
  // examined. A negative n from a failed unpack is turned away by the first check.
  if (n >= 1 && KxSelIsText(a[0]) && (n < 2 || KxSelIsBool(a[1])) &&
      (n < 3 || KxSelIsBool(a[2]))) {
    std::string temp;
    const std::string* text = nullptr;
    if (!KxSelGetText(a[0], fn.c_str(), 1, temp, &text)) return nullptr;
    // Omitted flags count as false: ("CA") builds T("CA", false, false) and ("CA", True) builds
    // T("CA", true, false).
    bool caseSensitive = false, whitespaceSensitive = false;
    // The conversion results are not read, because KxSelIsBool accepted both arguments in the test
    // above.
    if (n >= 2) KxPyAsBool(a[1], &caseSensitive);
    if (n >= 3) KxPyAsBool(a[2], &whitespaceSensitive);
    return KxSelCall(
        [&] { return Made(type, new T(*text, caseSensitive, whitespaceSensitive)); });
  }
  // The constructor repeats the class name, as in "KxSel::KxHasResidueName::KxHasResidueName".
  std::string c = "KxSel::" + cls + "::" + cls;
  std::string text = "Wrong number or type of arguments for overloaded function '" + fn +
                     "'.\n  Possible C/C++ prototypes are:\n    " + c +
                     "(std::string const &,bool,bool)\n    " + c +
                     "(std::string const &,bool)\n    " + c + "(std::string const &)\n    " +
                     c + "(KxSel::" + cls + " const &)\n";
  KxPyOverloadFail(text.c_str());
  return nullptr;
}

// Applies a wrapped functor to one atom. T must be the class that type describes, since the
// receiver arrives as a void pointer and is cast without a further check.
template <class T>
PyObject* Call(PyObject* args, KxPyTypeRecord* type, const std::string& cls) {
  std::string fn = cls + "___call__";
  PyObject* a[2];
  if (KxPyUnpackTuple(args, fn.c_str(), 2, 2, a) < 0) return nullptr;
  std::string selfText = "KxSel::" + cls + " const *";
  void* self = nullptr;
  // The functor is converted before the atom, so a bad receiver is reported first.
  if (!KxSelGetSelf(a[0], type, fn.c_str(), 1, selfText.c_str(), &self)) return nullptr;
  const KxChem::KxAtomBase* atom = nullptr;
  if (!KxSelGetAtom(a[1], &atom)) return nullptr;
  // The functor's answer becomes a Python bool.
  return KxSelCall([&] { return PyBool_FromLong((*static_cast<T*>(self))(*atom)); });
}

template <class T>
PyObject* Delete(PyObject* arg, KxPyTypeRecord* type, const std::string& cls) {
  // Stays null when arg is None, and deleting a null pointer does nothing.
  void* ptr = nullptr;
  KxPyPointerObject* pointer =
      arg == Py_None ? nullptr : KxPyMatchingPointerObject(arg, type, &ptr);
  // The texts are put together inside this branch because they are needed just for the error.
  if (arg != Py_None && !pointer) {
    std::string fn = "delete_" + cls;
    std::string text = "KxSel::" + cls + " *";
    KxPyArgFail(KxPyTypeError, fn.c_str(), 1, text.c_str());
    return nullptr;
  }
  // Has to come before the delete: the Python object outlives the functor and must not free it a
  // second time.
  if (pointer) pointer->own = 0;
  delete static_cast<T*>(ptr);
  Py_RETURN_NONE;
}

// The template argument, the type record and the class name must all mean the same class. The
// compiler cannot check this, because the pointer passes through void. The same holds for the
// wrappers below.
PyObject* DeleteResidueSelector(PyObject*, PyObject* arg) {
  return Delete<KxResidueSelector>(arg, KxSelResidueSelectorType(), "KxResidueSelector");
}
PyObject* CallResidueSelector(PyObject*, PyObject* args) {
  return Call<KxResidueSelector>(args, KxSelResidueSelectorType(), "KxResidueSelector");
}
PyObject* RegisterResidueSelector(PyObject*, PyObject* arg) {
  return KxPyRegisterClass(arg, KxSelResidueSelectorType());
}

// Both name functors share NewNameFunctor, so a change to its overloads or defaults affects the
// residue and the atom name class alike.
PyObject* NewHasResidueName(PyObject*, PyObject* args) {
  return NewNameFunctor<KxHasResidueName>(args, KxSelHasResidueNameType(), "KxHasResidueName");
}
PyObject* DeleteHasResidueName(PyObject*, PyObject* arg) {
  return Delete<KxHasResidueName>(arg, KxSelHasResidueNameType(), "KxHasResidueName");
}
PyObject* CallHasResidueName(PyObject*, PyObject* args) {
  return Call<KxHasResidueName>(args, KxSelHasResidueNameType(), "KxHasResidueName");
}
PyObject* RegisterHasResidueName(PyObject*, PyObject* arg) {
  return KxPyRegisterClass(arg, KxSelHasResidueNameType());
}

PyObject* NewHasAtomName(PyObject*, PyObject* args) {
  return NewNameFunctor<KxHasAtomNameAdvanced>(args, KxSelHasAtomNameAdvancedType(),
                                               "KxHasAtomNameAdvanced");
}
PyObject* DeleteHasAtomName(PyObject*, PyObject* arg) {
  return Delete<KxHasAtomNameAdvanced>(arg, KxSelHasAtomNameAdvancedType(),
                                       "KxHasAtomNameAdvanced");
}
PyObject* CallHasAtomName(PyObject*, PyObject* args) {
  return Call<KxHasAtomNameAdvanced>(args, KxSelHasAtomNameAdvancedType(),
                                     "KxHasAtomNameAdvanced");
}
PyObject* RegisterHasAtomName(PyObject*, PyObject* arg) {
  return KxPyRegisterClass(arg, KxSelHasAtomNameAdvancedType());
}

}  // namespace

// Constructors and calls unpack a tuple and so use METH_VARARGS; delete and register take their
// one object directly with METH_O. All three classes share KxSelSwigInit, and the null entry ends
// the table.
PyMethodDef KxSelResidueFunctorMethods[] = {
    {"new_KxResidueSelector", NewResidueSelector, METH_VARARGS, nullptr},
    {"delete_KxResidueSelector", DeleteResidueSelector, METH_O, nullptr},
    {"KxResidueSelector___call__", CallResidueSelector, METH_VARARGS, nullptr},
    {"KxResidueSelector_swigregister", RegisterResidueSelector, METH_O, nullptr},
    {"KxResidueSelector_swiginit", KxSelSwigInit, METH_VARARGS, nullptr},
    {"new_KxHasResidueName", NewHasResidueName, METH_VARARGS, nullptr},
    {"delete_KxHasResidueName", DeleteHasResidueName, METH_O, nullptr},
    {"KxHasResidueName___call__", CallHasResidueName, METH_VARARGS, nullptr},
    {"KxHasResidueName_swigregister", RegisterHasResidueName, METH_O, nullptr},
    {"KxHasResidueName_swiginit", KxSelSwigInit, METH_VARARGS, nullptr},
    {"new_KxHasAtomNameAdvanced", NewHasAtomName, METH_VARARGS, nullptr},
    {"delete_KxHasAtomNameAdvanced", DeleteHasAtomName, METH_O, nullptr},
    {"KxHasAtomNameAdvanced___call__", CallHasAtomName, METH_VARARGS, nullptr},
    {"KxHasAtomNameAdvanced_swigregister", RegisterHasAtomName, METH_O, nullptr},
    {"KxHasAtomNameAdvanced_swiginit", KxSelSwigInit, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace KxPython

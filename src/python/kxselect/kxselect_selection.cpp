// Flat functions over SelectionError, KxSelection and KxSelect.
#include <memory>

#include "python/kxselect/kxselect_args.h"
#include "python/kxselect/kxselect_methods.h"
#include "python/kxselect/kxselect_types.h"
#include "select/select.h"
#include "select/selection.h"
#include "select/selection_error.h"

namespace KxPython {

namespace {

using KxSel::KxSelect;
using KxSel::KxSelection;
using KxSel::SelectionError;

// Receiver type texts for the error messages. They name a const pointer because the functions that
// use them only read the object.
constexpr const char* kConstError = "KxSel::SelectionError const *";
constexpr const char* kConstSelection = "KxSel::KxSelection const *";
constexpr const char* kConstSelect = "KxSel::KxSelect const *";

// A new native object of a wrapped class as the bare owning pointer object for *_swiginit.
template <class T, class Make>
PyObject* Construct(KxPyTypeRecord* type, Make make) {
  // The unique_ptr owns the native object until its pointer object exists. It is released only on
  // success, when the pointer object has become the owner; if KxPyNewResult returns null, the
  // object is destroyed here. A constructor that throws leaves nothing to free and is turned into
  // a Python error.
  return KxSelCall([&]() -> PyObject* {
    std::unique_ptr<T> made(make());
    PyObject* result = KxPyNewResult(made.get(), type, 1, true);
    if (result) made.release();
    return result;
  });
}

// delete_X: clears the flag of the pointer object found, then destroys the native object.
template <class T>
PyObject* Destroy(PyObject* arg, KxPyTypeRecord* type, const char* function, const char* text) {
  void* ptr = nullptr;
  // None is accepted: it gives no pointer object and leaves `ptr` null, so the delete below does
  // nothing and None is returned. Any other object must match the type or a TypeError is raised.
  KxPyPointerObject* pointer = arg == Py_None ? nullptr
                                              : KxPyMatchingPointerObject(arg, type, &ptr);
  if (arg != Py_None && !pointer) {
    KxPyArgFail(KxPyTypeError, function, 1, text);
    return nullptr;
  }
  // The flag goes first, so that the pointer object, which lives on in Python, does not destroy
  // the same native object a second time when it is freed.
  if (pointer) pointer->own = 0;
  return KxSelCall([&]() -> PyObject* {
    delete static_cast<T*>(ptr);
    Py_RETURN_NONE;
  });
}

// Chooses between (text) and (text, position) by count and type tests; everything else ends in the
// prototype list.
PyObject* NewSelectionError(PyObject*, PyObject* args) {
  static constexpr const char* kName = "new_SelectionError";
  PyObject* a[2] = {nullptr, nullptr};
  Py_ssize_t n = KxPyUnpackTuple(args, kName, 0, 2, a);
  if (n == 1 && KxSelIsText(a[0])) {
    std::string temp;
    const std::string* text = nullptr;
    if (!KxSelGetText(a[0], kName, 1, temp, &text)) return nullptr;
    return Construct<SelectionError>(KxSelSelectionErrorType(),
                                     [&] { return new SelectionError(*text); });
  }
  if (n == 2 && KxSelIsText(a[0]) && KxSelIsSizeT(a[1])) {
    std::string temp;
    const std::string* text = nullptr;
    if (!KxSelGetText(a[0], kName, 1, temp, &text)) return nullptr;
    size_t position = 0;
    // The return code is not looked at because KxSelIsSizeT has already accepted a[1] in the
    // condition above.
    KxPyAsSizeT(a[1], &position);
    // Construct calls the lambda before it returns, so `temp` and `position` are still alive when
    // the constructor reads them.
    return Construct<SelectionError>(KxSelSelectionErrorType(),
                                     [&] { return new SelectionError(*text, position); });
  }
  KxPyOverloadFail(
      "Wrong number or type of arguments for overloaded function 'new_SelectionError'.\n"
      "  Possible C/C++ prototypes are:\n"
      "    KxSel::SelectionError::SelectionError(std::string const &)\n"
      "    KxSel::SelectionError::SelectionError(std::string const &,size_t)\n");
  return nullptr;
}

PyObject* SelectionErrorPosition(PyObject*, PyObject* arg) {
  void* self = nullptr;
  if (!KxSelGetSelf(arg, KxSelSelectionErrorType(), "SelectionError_Position", 1, kConstError,
                    &self))
    return nullptr;
  // The position is a size_t, so it is converted as one and keeps its full range.
  return PyLong_FromSize_t(static_cast<const SelectionError*>(self)->Position());
}

PyObject* DeleteSelectionError(PyObject*, PyObject* arg) {
  return Destroy<SelectionError>(arg, KxSelSelectionErrorType(), "delete_SelectionError",
                                 "KxSel::SelectionError *");
}

PyObject* SelectionErrorRegister(PyObject*, PyObject* arg) {
  return KxPyRegisterClass(arg, KxSelSelectionErrorType());
}

PyObject* SelectionParse(PyObject*, PyObject* arg) {
  std::string temp;
  const std::string* text = nullptr;
  if (!KxSelGetText(arg, "KxSelection_Parse", 1, temp, &text)) return nullptr;
  return KxSelCall([&]() -> PyObject* {
    // Parse returns by value, and the result is moved or copied to the heap so that Python can own
    // it. A text that does not parse throws before there is anything to wrap, and KxSelCall turns
    // that into ValueError.
    auto made = std::make_unique<KxSelection>(KxSelection::Parse(*text));
    // Owned, as in Construct, but without the extra `true` that asks for a bare pointer object:
    // this result goes straight to the caller and not through a *_swiginit entry.
    PyObject* result = KxPyNewResult(made.get(), KxSelSelectionType(), 1);
    if (result) made.release();
    return result;
  });
}

PyObject* NewSelection(PyObject*, PyObject* args) {
  PyObject* a[1] = {nullptr};
  Py_ssize_t n = KxPyUnpackTuple(args, "new_KxSelection", 0, 1, a);
  // No arguments give a default-constructed selection, while one KxSelection gives a copy with its
  // own native object, so the two can be deleted independently.
  if (n == 0)
    return Construct<KxSelection>(KxSelSelectionType(), [] { return new KxSelection(); });
  if (n == 1 && KxSelIsClass(a[0], KxSelSelectionType())) {
    void* other = nullptr;
    if (!KxSelGetRef(a[0], KxSelSelectionType(), "new_KxSelection", 1,
                     "KxSel::KxSelection const &", &other))
      return nullptr;
    return Construct<KxSelection>(KxSelSelectionType(), [&] {
      return new KxSelection(*static_cast<const KxSelection*>(other));
    });
  }
  KxPyOverloadFail(
      "Wrong number or type of arguments for overloaded function 'new_KxSelection'.\n"
      "  Possible C/C++ prototypes are:\n"
      "    KxSel::KxSelection::KxSelection()\n"
      "    KxSel::KxSelection::KxSelection(KxSel::KxSelection const &)\n");
  return nullptr;
}

PyObject* DeleteSelection(PyObject*, PyObject* arg) {
  return Destroy<KxSelection>(arg, KxSelSelectionType(), "delete_KxSelection",
                              "KxSel::KxSelection *");
}

// Shared receiver check of the KxSelection functions. None and null pointers raise an error, so
// after true the caller can dereference `*out`; after false it must return null and `*out` is
// unchanged.
bool GetSelection(PyObject* arg, const char* function, const KxSelection** out) {
  void* self = nullptr;
  if (!KxSelGetSelf(arg, KxSelSelectionType(), function, 1, kConstSelection, &self)) return false;
  *out = static_cast<const KxSelection*>(self);
  return true;
}

PyObject* SelectionToCanonical(PyObject*, PyObject* arg) {
  const KxSelection* self = nullptr;
  if (!GetSelection(arg, "KxSelection_ToCanonical", &self)) return nullptr;
  // The text is built and converted inside the call, so an exception from either step is
  // translated.
  return KxSelCall([&] { return KxPyFromText(self->ToCanonical()); });
}

PyObject* SelectionContainsPredicate(PyObject*, PyObject* args) {
  static constexpr const char* kName = "KxSelection_ContainsPredicate";
  PyObject* a[2];
  if (KxPyUnpackTuple(args, kName, 2, 2, a) < 0) return nullptr;
  const KxSelection* self = nullptr;
  if (!GetSelection(a[0], kName, &self)) return nullptr;
  int type = 0;
  // KxPyAsInt returns zero on success. A nonzero code is passed on to KxPyArgFail, which uses it
  // to choose the kind of Python error.
  if (int code = KxPyAsInt(a[1], &type)) {
    KxPyArgFail(code, kName, 2, "KxSel::PredicateType");
    return nullptr;
  }
  return KxSelCall([&] {
    return PyBool_FromLong(self->ContainsPredicate(static_cast<KxSel::PredicateType>(type)));
  });
}

PyObject* SelectionIsEmpty(PyObject*, PyObject* arg) {
  const KxSelection* self = nullptr;
  if (!GetSelection(arg, "KxSelection_IsEmpty", &self)) return nullptr;
  return KxSelCall([&] { return PyBool_FromLong(self->IsEmpty()); });
}

PyObject* SelectionRegister(PyObject*, PyObject* arg) {
  return KxPyRegisterClass(arg, KxSelSelectionType());
}

// The functor refers to its molecule: its pointer object keeps the molecule's Python object
// (and with it the native molecule) alive, and a copy keeps the original alive.
PyObject* NewSelect(PyObject*, PyObject* args) {
  static constexpr const char* kName = "new_KxSelect";
  PyObject* a[2] = {nullptr, nullptr};
  Py_ssize_t n = KxPyUnpackTuple(args, kName, 0, 2, a);
  // The three overloads are tried by count and type: one KxSelect to copy, a molecule with a
  // parsed selection, then a molecule with a text.
  if (n == 1 && KxSelIsClass(a[0], KxSelSelectType())) {
    void* other = nullptr;
    if (!KxSelGetRef(a[0], KxSelSelectType(), kName, 1, "KxSel::KxSelect const &", &other))
      return nullptr;
    // With s = KxSelect(mol, text) and t = KxSelect(s), t keeps s and s keeps mol. Python code may
    // drop its names for mol and s and still call t.
    return KxSelKeepAlive(Construct<KxSelect>(KxSelSelectType(), [&] {
                            return new KxSelect(*static_cast<const KxSelect*>(other));
                          }),
                          a[0]);
  }
  if (n == 2 && KxSelIsMol(a[0]) && KxSelIsClass(a[1], KxSelSelectionType())) {
    KxChem::KxMolBase* mol = nullptr;
    if (!KxSelGetMol(a[0], &mol)) return nullptr;
    void* selection = nullptr;
    if (!KxSelGetRef(a[1], KxSelSelectionType(), kName, 2, "KxSel::KxSelection const &",
                     &selection))
      return nullptr;
    // Only the molecule a[0] is tied to the new functor; the selection object a[1] is not kept.
    return KxSelKeepAlive(Construct<KxSelect>(KxSelSelectType(), [&] {
                            return new KxSelect(*mol, *static_cast<const KxSelection*>(selection));
                          }),
                          a[0]);
  }
  if (n == 2 && KxSelIsMol(a[0]) && KxSelIsText(a[1])) {
    KxChem::KxMolBase* mol = nullptr;
    if (!KxSelGetMol(a[0], &mol)) return nullptr;
    std::string temp;
    const std::string* text = nullptr;
    if (!KxSelGetText(a[1], kName, 2, temp, &text)) return nullptr;
    // The text is parsed while the KxSelect is constructed, so a bad text raises ValueError here
    // and not at the first call of the functor.
    return KxSelKeepAlive(
        Construct<KxSelect>(KxSelSelectType(), [&] { return new KxSelect(*mol, *text); }), a[0]);
  }
  KxPyOverloadFail(
      "Wrong number or type of arguments for overloaded function 'new_KxSelect'.\n"
      "  Possible C/C++ prototypes are:\n"
      "    KxSel::KxSelect::KxSelect(KxChem::KxMolBase &,KxSel::KxSelection const &)\n"
      "    KxSel::KxSelect::KxSelect(KxChem::KxMolBase &,std::string const &)\n"
      "    KxSel::KxSelect::KxSelect(KxSel::KxSelect const &)\n");
  return nullptr;
}

PyObject* DeleteSelect(PyObject*, PyObject* arg) {
  return Destroy<KxSelect>(arg, KxSelSelectType(), "delete_KxSelect", "KxSel::KxSelect *");
}

// The KxSelect counterpart of GetSelection, with the same contract: true means a usable pointer,
// false means a Python error is set.
bool GetSelect(PyObject* arg, const char* function, const KxSelect** out) {
  void* self = nullptr;
  if (!KxSelGetSelf(arg, KxSelSelectType(), function, 1, kConstSelect, &self)) return false;
  *out = static_cast<const KxSelect*>(self);
  return true;
}

PyObject* SelectCall(PyObject*, PyObject* args) {
  static constexpr const char* kName = "KxSelect___call__";
  PyObject* a[2];
  if (KxPyUnpackTuple(args, kName, 2, 2, a) < 0) return nullptr;
  const KxSelect* self = nullptr;
  if (!GetSelect(a[0], kName, &self)) return nullptr;
  const KxChem::KxAtomBase* atom = nullptr;
  if (!KxSelGetAtom(a[1], &atom)) return nullptr;
  // A functor is bound to one molecule, so a foreign atom has to be turned away before the functor
  // is applied. The caller gets a ValueError and not a True or False that means nothing for that
  // atom.
  if (!self->HoldsAtom(*atom)) {
    PyErr_SetString(PyExc_ValueError, "KxSelect___call__: the atom belongs to another molecule");
    return nullptr;
  }
  // Evaluation can run native selection code that throws, so it goes through KxSelCall, and the
  // answer becomes a Python bool.
  return KxSelCall([&] { return PyBool_FromLong((*self)(*atom)); });
}

// Both results borrow from the functor, whose Python object they keep alive.
PyObject* SelectGetSelection(PyObject*, PyObject* arg) {
  const KxSelect* self = nullptr;
  if (!GetSelect(arg, "KxSelect_GetSelection", &self)) return nullptr;
  // Python objects carry no const, so it is cast away to use the same type record as for an owned
  // selection. The native selection still belongs to the functor.
  auto* selection = const_cast<KxSelection*>(&self->GetSelection());
  // Ownership flag 0 means that freeing the Python object leaves the selection alone. Without the
  // keep-alive, the result of KxSelect(mol, text).GetSelection() would point into a functor that
  // is already destroyed.
  return KxSelKeepAlive(KxPyNewResult(selection, KxSelSelectionType(), 0), arg);
}

PyObject* SelectGetMol(PyObject*, PyObject* arg) {
  const KxSelect* self = nullptr;
  if (!GetSelect(arg, "KxSelect_GetMol", &self)) return nullptr;
  // The new pointer object does not own the molecule. It keeps the functor, which in turn keeps
  // the molecule's original owner, so the pointer stays valid after the caller drops both.
  return KxSelKeepAlive(KxPyNewResult(&self->GetMol(), KxSelMolType(), 0), arg);
}

PyObject* SelectRegister(PyObject*, PyObject* arg) {
  return KxPyRegisterClass(arg, KxSelSelectType());
}

}  // namespace

// Second half of construction: a new_* function returns a bare pointer object, and this entry
// attaches it to the Python instance passed along with it.
PyObject* KxSelSwigInit(PyObject*, PyObject* args) { return KxPyAttachPointer(args); }

// METH_O functions get their one argument directly, while METH_VARARGS functions get a tuple and
// unpack it themselves. The flag therefore has to change together with the function body.
PyMethodDef KxSelSelectionErrorMethods[] = {
    {"new_SelectionError", NewSelectionError, METH_VARARGS, nullptr},
    {"SelectionError_Position", SelectionErrorPosition, METH_O, nullptr},
    {"delete_SelectionError", DeleteSelectionError, METH_O, nullptr},
    {"SelectionError_swigregister", SelectionErrorRegister, METH_O, nullptr},
    {"SelectionError_swiginit", KxSelSwigInit, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// KxSelection_Parse takes only the text and no receiver, as it acts as a factory; the other named
// operations take the selection as their first argument.
PyMethodDef KxSelSelectionMethods[] = {
    {"KxSelection_Parse", SelectionParse, METH_O, nullptr},
    {"new_KxSelection", NewSelection, METH_VARARGS, nullptr},
    {"delete_KxSelection", DeleteSelection, METH_O, nullptr},
    {"KxSelection_ToCanonical", SelectionToCanonical, METH_O, nullptr},
    {"KxSelection_ContainsPredicate", SelectionContainsPredicate, METH_VARARGS, nullptr},
    {"KxSelection_IsEmpty", SelectionIsEmpty, METH_O, nullptr},
    {"KxSelection_swigregister", SelectionRegister, METH_O, nullptr},
    {"KxSelection_swiginit", KxSelSwigInit, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// These are flat functions, so KxSelect___call__ expects the functor and the atom as two explicit
// arguments. The null row at the end stops the loop that joins the tables.
PyMethodDef KxSelSelectMethods[] = {
    {"new_KxSelect", NewSelect, METH_VARARGS, nullptr},
    {"delete_KxSelect", DeleteSelect, METH_O, nullptr},
    {"KxSelect___call__", SelectCall, METH_VARARGS, nullptr},
    {"KxSelect_GetSelection", SelectGetSelection, METH_O, nullptr},
    {"KxSelect_GetMol", SelectGetMol, METH_O, nullptr},
    {"KxSelect_swigregister", SelectRegister, METH_O, nullptr},
    {"KxSelect_swiginit", KxSelSwigInit, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace KxPython

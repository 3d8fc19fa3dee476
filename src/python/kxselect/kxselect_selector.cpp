// Flat functions over the residue selector value Selector.
#include <memory>

#include "python/kxselect/kxselect_args.h"
#include "python/kxselect/kxselect_methods.h"
#include "python/kxselect/kxselect_types.h"
#include "select/residue_selector.h"

namespace KxPython {

namespace {

using KxSel::Selector;

// Receiver type text for the setters, getters and delete. ToString and Compare spell out const
// forms instead, so their argument errors read differently.
constexpr const char* kSelector = "KxSel::Selector *";

// Setters store nothing for a None receiver and still return None.
template <class Store>
PyObject* SetField(PyObject* args, const char* function, Store store) {
  // The slots have no initial value, so they may be read only after the unpack has succeeded.
  PyObject* a[2];
  if (KxPyUnpackTuple(args, function, 2, 2, a) < 0) return nullptr;
  void* self = nullptr;
  // The receiver is converted before the value, so if both are bad the error is about argument 1.
  // A null self can get through here, which is why the store callbacks test it before writing.
  if (!KxSelGetPtr(a[0], KxSelSelectorType(), function, 1, kSelector, &self)) return nullptr;
  // The callback runs even with a null self, so a bad value still raises when the receiver is
  // None.
  if (!store(static_cast<Selector*>(self), a[1])) return nullptr;
  Py_RETURN_NONE;
}

// The member pointer is a template argument, so one body serves name, chain and insert_code.
template <std::string Selector::*Field>
PyObject* SetText(PyObject* args, const char* function) {
  return SetField(args, function, [function](Selector* self, PyObject* value) {
    // text may point at temp or at a string held elsewhere, so temp has to stay alive until the
    // assignment below is done.
    std::string temp;
    const std::string* text = nullptr;
    if (!KxSelGetText(value, function, 2, temp, &text)) return false;
    if (self) self->*Field = *text;
    return true;
  });
}

template <std::string Selector::*Field>
PyObject* GetText(PyObject* arg, const char* function) {
  void* self = nullptr;
  // Unlike the setters, a getter dereferences self straight away, so it goes through KxSelGetSelf
  // rather than KxSelGetPtr.
  if (!KxSelGetSelf(arg, KxSelSelectorType(), function, 1, kSelector, &self)) return nullptr;
  return KxPyFromText(static_cast<Selector*>(self)->*Field);
}

PyObject* NameSet(PyObject*, PyObject* a) { return SetText<&Selector::name>(a, "Selector_name_set"); }
PyObject* NameGet(PyObject*, PyObject* a) { return GetText<&Selector::name>(a, "Selector_name_get"); }
PyObject* ChainSet(PyObject*, PyObject* a) {
  return SetText<&Selector::chain>(a, "Selector_chain_set");
}
PyObject* ChainGet(PyObject*, PyObject* a) {
  return GetText<&Selector::chain>(a, "Selector_chain_get");
}
PyObject* InsertCodeSet(PyObject*, PyObject* a) {
  return SetText<&Selector::insert_code>(a, "Selector_insert_code_set");
}
PyObject* InsertCodeGet(PyObject*, PyObject* a) {
  return GetText<&Selector::insert_code>(a, "Selector_insert_code_get");
}

PyObject* NumberSet(PyObject*, PyObject* args) {
  // Static storage lets the captureless lambda below use the name, and both kinds of error then
  // report the same function.
  static constexpr const char* kName = "Selector_residue_number_set";
  return SetField(args, kName, [](Selector* self, PyObject* value) {
    int number = 0;
    // A nonzero code means failure and is handed on unchanged, so the error raised can follow the
    // kind of failure.
    if (int code = KxPyAsInt(value, &number)) {
      KxPyArgFail(code, kName, 2, "int");
      return false;
    }
    if (self) self->residue_number = number;
    return true;
  });
}

PyObject* NumberGet(PyObject*, PyObject* arg) {
  void* self = nullptr;
  if (!KxSelGetSelf(arg, KxSelSelectorType(), "Selector_residue_number_get", 1, kSelector, &self))
    return nullptr;
  return PyLong_FromLong(static_cast<Selector*>(self)->residue_number);
}

// A `std::string` by value: None fails with the conversion-failure text.
bool GetTextValue(PyObject* obj, int argn, std::string& out) {
  const std::string* text = nullptr;
  // Two outcomes end in the same type error: a conversion that fails, and one that succeeds but
  // yields no string.
  if (KxPyAsText(obj, out, &text) != KxPyOk || !text) {
    KxPyArgFail(KxPyTypeError, "new_Selector", argn, "std::string");
    return false;
  }
  // The conversion may already have written into out. A copy is needed just when the text lives
  // somewhere else.
  if (text != &out) out = *text;
  return true;
}

PyObject* NewSelector(PyObject*, PyObject* args) {
  // Slots that the caller leaves out stay null, so they must not be tested or converted without
  // first looking at n.
  PyObject* a[4] = {nullptr, nullptr, nullptr, nullptr};
  // A failed unpack gives a negative n, which matches neither constructor below and ends in the
  // overload error.
  Py_ssize_t n = KxPyUnpackTuple(args, "new_Selector", 0, 4, a);
  // The unique_ptr keeps the new Selector until Python has an object for it. On success the
  // wrapper takes over and release() prevents a second delete; on failure the Selector is freed
  // here.
  auto make = [](Selector* made) {
    std::unique_ptr<Selector> owned(made);
    PyObject* result = KxPyNewResult(owned.get(), KxSelSelectorType(), 1, true);
    if (result) owned.release();
    return result;
  };
  if (n == 0) return KxSelCall([&] { return make(new Selector()); });
  // All types are tested before anything is converted, so a mismatch gives the list of prototypes
  // instead of an error about one argument. The n == 3 test comes first so that the null a[3] is
  // not examined.
  if ((n == 3 || n == 4) && KxSelIsText(a[0]) && KxSelIsInt(a[1]) && KxSelIsText(a[2]) &&
      (n == 3 || KxSelIsText(a[3]))) {
    // With three arguments the insert code stays a single space: ("ALA", 12, "A") builds
    // Selector("ALA", 12, "A", " ").
    std::string name, chain, insertCode = " ";
    int number = 0;
    if (!GetTextValue(a[0], 1, name)) return nullptr;
    // The result code is not read, because KxSelIsInt accepted this argument in the test above.
    KxPyAsInt(a[1], &number);
    if (!GetTextValue(a[2], 3, chain)) return nullptr;
    if (n == 4 && !GetTextValue(a[3], 4, insertCode)) return nullptr;
    return KxSelCall([&] { return make(new Selector(name, number, chain, insertCode)); });
  }
  // Reached for a wrong count, a wrong type or a failed unpack.
  KxPyOverloadFail(
      "Wrong number or type of arguments for overloaded function 'new_Selector'.\n"
      "  Possible C/C++ prototypes are:\n"
      "    KxSel::Selector::Selector()\n"
      "    KxSel::Selector::Selector(std::string,int,std::string,std::string)\n"
      "    KxSel::Selector::Selector(std::string,int,std::string)\n");
  return nullptr;
}

// Copies a Selector returned by value to the heap so that a Python object can own it. The
// unique_ptr holds the copy until the wrapper exists.
PyObject* OwningSelector(const Selector& value) {
  auto made = std::make_unique<Selector>(value);
  PyObject* result = KxPyNewResult(made.get(), KxSelSelectorType(), 1);
  if (result) made.release();
  return result;
}

PyObject* FromAtom(PyObject*, PyObject* arg) {
  const KxChem::KxAtomBase* atom = nullptr;
  if (!KxSelGetAtom(arg, &atom)) return nullptr;
  return KxSelCall([&] { return OwningSelector(Selector::FromAtom(*atom)); });
}

PyObject* FromString(PyObject*, PyObject* arg) {
  std::string temp;
  const std::string* text = nullptr;
  if (!KxSelGetText(arg, "Selector_FromString", 1, temp, &text)) return nullptr;
  // The lambda captures text by reference and may read through it into temp, so it has to run
  // before this function returns.
  return KxSelCall([&] { return OwningSelector(Selector::FromString(*text)); });
}

PyObject* ToString(PyObject*, PyObject* arg) {
  void* self = nullptr;
  if (!KxSelGetSelf(arg, KxSelSelectorType(), "Selector_ToString", 1, "KxSel::Selector const *",
                    &self))
    return nullptr;
  return KxSelCall([&] { return KxPyFromText(static_cast<Selector*>(self)->ToString()); });
}

// A comparison whose operands do not convert gives NotImplemented, so Python falls back to its
// default; other errors (an argument list that is not a tuple) are raised.
template <bool (*Op)(const Selector&, const Selector&)>
PyObject* Compare(PyObject* args, const char* function) {
  PyObject* a[2];
  void* self = nullptr;
  void* other = nullptr;
  // The steps are chained with && because each depends on the one before: a[] is unset if the
  // unpack fails, and the operands may be dereferenced only after both conversions succeed.
  bool ok = KxPyUnpackTuple(args, function, 2, 2, a) >= 0 &&
            KxSelGetSelf(a[0], KxSelSelectorType(), function, 1, "KxSel::Selector const *",
                         &self) &&
            KxSelGetRef(a[1], KxSelSelectorType(), function, 2, "KxSel::Selector const &", &other);
  if (!ok) {
    // For selector == 5 the second conversion fails. If that left a TypeError, it is dropped and
    // Python gets NotImplemented; an exception of another kind is passed on.
    if (PyErr_Occurred() && !PyErr_ExceptionMatches(PyExc_TypeError)) return nullptr;
    // Returning an object while an exception is still set is an error in the C API, so it has to
    // be cleared first.
    PyErr_Clear();
    Py_RETURN_NOTIMPLEMENTED;
  }
  return PyBool_FromLong(Op(*static_cast<Selector*>(self), *static_cast<Selector*>(other)));
}

// Compare takes a function as its template argument, and these give each operator of Selector a
// plain function to pass.
bool Lt(const Selector& a, const Selector& b) { return a < b; }
bool Gt(const Selector& a, const Selector& b) { return a > b; }
bool Le(const Selector& a, const Selector& b) { return a <= b; }
bool Ge(const Selector& a, const Selector& b) { return a >= b; }
bool Eq(const Selector& a, const Selector& b) { return a == b; }
bool Ne(const Selector& a, const Selector& b) { return a != b; }

PyObject* LtW(PyObject*, PyObject* a) { return Compare<Lt>(a, "Selector___lt__"); }
PyObject* GtW(PyObject*, PyObject* a) { return Compare<Gt>(a, "Selector___gt__"); }
PyObject* LeW(PyObject*, PyObject* a) { return Compare<Le>(a, "Selector___le__"); }
PyObject* GeW(PyObject*, PyObject* a) { return Compare<Ge>(a, "Selector___ge__"); }
PyObject* EqW(PyObject*, PyObject* a) { return Compare<Eq>(a, "Selector___eq__"); }
PyObject* NeW(PyObject*, PyObject* a) { return Compare<Ne>(a, "Selector___ne__"); }

PyObject* DeleteSelector(PyObject*, PyObject* arg) {
  void* ptr = nullptr;
  // ptr stays null for None, so the delete further down does nothing in that case.
  KxPyPointerObject* pointer =
      arg == Py_None ? nullptr : KxPyMatchingPointerObject(arg, KxSelSelectorType(), &ptr);
  if (arg != Py_None && !pointer) {
    KxPyArgFail(KxPyTypeError, "delete_Selector", 1, kSelector);
    return nullptr;
  }
  // Ownership is dropped before the delete, so the Python object does not free the same Selector
  // again when it is collected.
  if (pointer) pointer->own = 0;
  delete static_cast<Selector*>(ptr);
  Py_RETURN_NONE;
}

PyObject* Register(PyObject*, PyObject* arg) { return KxPyRegisterClass(arg, KxSelSelectorType()); }

}  // namespace

// The flag has to agree with how the function reads its argument: METH_VARARGS passes a tuple to
// unpack, METH_O passes the object itself. Entry names are repeated as literals in the error
// reports above, so rename both together. The null entry ends the table.
PyMethodDef KxSelSelectorMethods[] = {
    {"Selector_name_set", NameSet, METH_VARARGS, nullptr},
    {"Selector_name_get", NameGet, METH_O, nullptr},
    {"Selector_residue_number_set", NumberSet, METH_VARARGS, nullptr},
    {"Selector_residue_number_get", NumberGet, METH_O, nullptr},
    {"Selector_chain_set", ChainSet, METH_VARARGS, nullptr},
    {"Selector_chain_get", ChainGet, METH_O, nullptr},
    {"Selector_insert_code_set", InsertCodeSet, METH_VARARGS, nullptr},
    {"Selector_insert_code_get", InsertCodeGet, METH_O, nullptr},
    {"new_Selector", NewSelector, METH_VARARGS, nullptr},
    {"Selector_FromAtom", FromAtom, METH_O, nullptr},
    {"Selector_FromString", FromString, METH_O, nullptr},
    {"Selector_ToString", ToString, METH_O, nullptr},
    {"Selector___lt__", LtW, METH_VARARGS, nullptr},
    {"Selector___gt__", GtW, METH_VARARGS, nullptr},
    {"Selector___le__", LeW, METH_VARARGS, nullptr},
    {"Selector___ge__", GeW, METH_VARARGS, nullptr},
    {"Selector___eq__", EqW, METH_VARARGS, nullptr},
    {"Selector___ne__", NeW, METH_VARARGS, nullptr},
    {"delete_Selector", DeleteSelector, METH_O, nullptr},
    {"Selector_swigregister", Register, METH_O, nullptr},
    {"Selector_swiginit", KxSelSwigInit, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace KxPython

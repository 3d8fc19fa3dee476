// The module's free functions: selector sets, whole-molecule evaluation and counting, and
// atom-bond sets from selections.
#include <memory>
#include <vector>

#include "chem/model/atom_base.h"
#include "chem/model/atom_bond_set.h"
#include "chem/model/mol_base.h"
#include "python/kxselect/kxselect_args.h"
#include "select/atom_bond_set_from_selection.h"
#include "python/kxselect/kxselect_methods.h"
#include "python/kxselect/kxselect_types.h"
#include "select/residue_selector.h"
#include "select/select.h"
#include "select/selection.h"
#include "system/iter_handle.h"

namespace KxPython {

namespace {

using KxChem::KxAtomBase;
using KxChem::KxAtomBondSet;
using KxChem::KxMolBase;
using KxSel::KxSelect;
using KxSel::KxSelection;

// Type texts handed to KxSelGetRef, which puts them in the error raised when an argument cannot be
// converted.
constexpr const char* kSelectRef = "KxSel::KxSelect const &";
constexpr const char* kSelectionRef = "KxSel::KxSelection const &";

// The (molecule, text) arguments of the two-argument functions.
struct MolText {
  // Borrowed from the argument tuple. The atom-bond set functions need the Python object as well
  // as the native pointer, because the new set has to keep its molecule alive.
  PyObject* molObject = nullptr;
  KxMolBase* mol = nullptr;
  // `text` may point at this copy, so the struct has to stay in scope until the native call has
  // finished.
  std::string temp;
  const std::string* text = nullptr;
};

// Takes exactly two arguments and fills `out` in place. The molecule is converted first, so when
// both arguments are bad the error is about the molecule. On false a Python error is set and the
// caller returns null.
bool GetMolText(PyObject* args, const char* function, MolText& out) {
  PyObject* a[2];
  if (KxPyUnpackTuple(args, function, 2, 2, a) < 0) return false;
  out.molObject = a[0];
  return KxSelGetMol(a[0], &out.mol) && KxSelGetText(a[1], function, 2, out.temp, &out.text);
}

PyObject* ParseSelectorSet(PyObject*, PyObject* arg) {
  std::string temp;
  const std::string* text = nullptr;
  if (!KxSelGetText(arg, "parse_selector_set", 1, temp, &text)) return nullptr;
  // Parsing and tuple building both run inside KxSelCall, so a C++ exception from either one
  // becomes a Python error and does not unwind through the interpreter's C frames.
  return KxSelCall([&] { return KxSelSelectorTuple(KxSel::parse_selector_set(*text)); });
}

PyObject* MolToSelectorSet(PyObject*, PyObject* arg) {
  KxMolBase* mol = nullptr;
  if (!KxSelGetMol(arg, &mol)) return nullptr;
  return KxSelCall([&] { return KxSelSelectorTuple(KxSel::mol_to_selector_set(*mol)); });
}

// Picks the overload by argument count and by type tests that raise nothing, then converts. Once a
// branch is chosen, a failed conversion is final: its own error is returned and no other overload
// is tried.
PyObject* SelectorSet(PyObject*, PyObject* args) {
  static constexpr const char* kName = "selector_set";
  PyObject* a[2] = {nullptr, nullptr};
  // Between zero and two arguments are accepted here so that a wrong count reaches the prototype
  // list below. A negative result from a failed unpack matches no branch and ends there too.
  Py_ssize_t n = KxPyUnpackTuple(args, kName, 0, 2, a);
  if (n == 1 && KxSelIsClass(a[0], KxSelSelectType())) {
    void* select = nullptr;
    if (!KxSelGetRef(a[0], KxSelSelectType(), kName, 1, kSelectRef, &select)) return nullptr;
    return KxSelCall([&] {
      return KxSelSelectorTuple(KxSel::selector_set(*static_cast<const KxSelect*>(select)));
    });
  }
  if (n == 2 && KxSelIsMol(a[0]) && KxSelIsClass(a[1], KxSelSelectionType())) {
    KxMolBase* mol = nullptr;
    void* selection = nullptr;
    if (!KxSelGetMol(a[0], &mol) ||
        !KxSelGetRef(a[1], KxSelSelectionType(), kName, 2, kSelectionRef, &selection))
      return nullptr;
    return KxSelCall([&] {
      return KxSelSelectorTuple(
          KxSel::selector_set(*mol, *static_cast<const KxSelection*>(selection)));
    });
  }
  // The text form needs `temp` in this scope: the lambda reads `*text` after the conversion, and
  // for a str that is the copy held in `temp`.
  if (n == 2 && KxSelIsMol(a[0]) && KxSelIsText(a[1])) {
    KxMolBase* mol = nullptr;
    std::string temp;
    const std::string* text = nullptr;
    if (!KxSelGetMol(a[0], &mol) || !KxSelGetText(a[1], kName, 2, temp, &text)) return nullptr;
    return KxSelCall([&] { return KxSelSelectorTuple(KxSel::selector_set(*mol, *text)); });
  }
  // Reached for no arguments, for a single argument that is not a KxSelect, and for pairs that
  // match neither molecule form.
  KxPyOverloadFail(
      "Wrong number or type of arguments for overloaded function 'selector_set'.\n"
      "  Possible C/C++ prototypes are:\n"
      "    KxSel::selector_set(KxChem::KxMolBase &,KxSel::KxSelection const &)\n"
      "    KxSel::selector_set(KxChem::KxMolBase &,std::string const &)\n"
      "    KxSel::selector_set(KxSel::KxSelect const &)\n");
  return nullptr;
}

PyObject* StrSelectorSet(PyObject*, PyObject* args) {
  MolText in;
  if (!GetMolText(args, "str_selector_set", in)) return nullptr;
  // The lambda captures `in` by reference, which works because KxSelCall runs it before returning.
  return KxSelCall([&] { return KxSelTextTuple(KxSel::str_selector_set(*in.mol, *in.text)); });
}

PyObject* GetSelectorString(PyObject*, PyObject* arg) {
  const KxAtomBase* atom = nullptr;
  if (!KxSelGetAtom(arg, &atom)) return nullptr;
  return KxSelCall([&] { return KxPyFromText(KxSel::get_selector_string(*atom)); });
}

PyObject* EvaluateSelection(PyObject*, PyObject* args) {
  MolText in;
  if (!GetMolText(args, "EvaluateSelection", in)) return nullptr;
  return KxSelCall([&] {
    // The KxSelect is a temporary that lives to the end of the full expression, so the tuple is
    // complete before the functor goes. A new one is made for each call, so no result is carried
    // over from an earlier state of the molecule.
    return KxSelIndexTuple(KxSelect(*in.mol, *in.text).SelectedIndices());
  });
}

PyObject* CountSelection(PyObject*, PyObject* args) {
  MolText in;
  if (!GetMolText(args, "CountSelection", in)) return nullptr;
  return KxSelCall([&] {
    // SelectAll and Count run on the same temporary functor within one expression, and only the
    // number leaves it. No tuple of indices is built, unlike in EvaluateSelection.
    return PyLong_FromUnsignedLong(KxSelect(*in.mol, *in.text).SelectAll().Count());
  });
}

// A native set made on the heap and handed to a new sibling KxAtomBondSet object.
template <class Make>
PyObject* HandOver(PyObject* source, Make make) {
  // `make` runs inside KxSelCall, so if it throws there is no set to wrap yet and the Python error
  // is raised. Once it returns, KxSelWrapAtomBondSet takes over the raw pointer, also when
  // wrapping fails, so nothing is deleted here.
  return KxSelCall([&] { return KxSelWrapAtomBondSet(make(), source); });
}

PyObject* AtomBondSetFromString(PyObject*, PyObject* args) {
  MolText in;
  if (!GetMolText(args, "AtomBondSetFromString", in)) return nullptr;
  return HandOver(in.molObject,
                  [&] { return KxSel::AtomBondSetFromString(*in.mol, *in.text); });
}

PyObject* AtomBondSetFromSelection(PyObject*, PyObject* args) {
  static constexpr const char* kName = "AtomBondSetFromSelection";
  PyObject* a[2];
  if (KxPyUnpackTuple(args, kName, 2, 2, a) < 0) return nullptr;
  KxMolBase* mol = nullptr;
  void* selection = nullptr;
  if (!KxSelGetMol(a[0], &mol) ||
      !KxSelGetRef(a[1], KxSelSelectionType(), kName, 2, kSelectionRef, &selection))
    return nullptr;
  // The set is tied to the molecule a[0], not to the selection, so the caller may drop the
  // KxSelection object after the call.
  return HandOver(a[0], [&] {
    return KxSel::AtomBondSetFromSelection(*mol, *static_cast<const KxSelection*>(selection));
  });
}

PyObject* AtomBondSetFromSelect(PyObject*, PyObject* arg) {
  void* select = nullptr;
  if (!KxSelGetRef(arg, KxSelSelectType(), "AtomBondSetFromSelect", 1, kSelectRef, &select))
    return nullptr;
  // Here the functor is the source, as no molecule object is passed in. A KxSelect made by
  // new_KxSelect keeps its own molecule alive, so the chain runs from the set through the functor
  // to the molecule.
  return HandOver(
      arg, [&] { return KxSel::AtomBondSetFromSelect(*static_cast<const KxSelect*>(select)); });
}

}  // namespace

// The texts are what help() shows; a "--" line after the call form makes it the signature.
PyMethodDef KxSelModuleFunctions[] = {
    {"parse_selector_set", ParseSelectorSet, METH_O,
     "parse_selector_set($module, text, /)\n--\n\n"
     "A tuple of Selector from a text of NAME:NUMBER:ICODE:CHAIN residue selectors separated\n"
     "by \",\", \";\", \"&\", tabs or line feeds. ValueError for a malformed selector."},
    {"mol_to_selector_set", MolToSelectorSet, METH_O,
     "mol_to_selector_set($module, mol, /)\n--\n\n"
     "A tuple of the Selector of every residue of the molecule, in selector order."},
    {"selector_set", SelectorSet, METH_VARARGS,
     "selector_set(mol, text) / selector_set(mol, selection) / selector_set(select)\n\n"
     "A tuple of the Selector of every residue that holds an atom the selection picks.\n"
     "ValueError for a text that does not parse."},
    {"str_selector_set", StrSelectorSet, METH_VARARGS,
     "str_selector_set($module, mol, text, /)\n--\n\n"
     "A tuple of the NAME:NUMBER:ICODE:CHAIN texts of the residues that hold an atom the\n"
     "selection text picks, in byte order. ValueError for a text that does not parse."},
    {"get_selector_string", GetSelectorString, METH_O,
     "get_selector_string($module, atom, /)\n--\n\n"
     "The NAME:NUMBER:ICODE:CHAIN text of the atom's residue."},
    {"EvaluateSelection", EvaluateSelection, METH_VARARGS,
     "EvaluateSelection($module, mol, text, /)\n--\n\n"
     "A tuple of the indices (KxAtomBase.GetIdx) of the atoms the selection text picks, in\n"
     "the molecule's atom order; the empty text picks every atom. ValueError for a text that\n"
     "does not parse. The molecule is read as it is now."},
    {"CountSelection", CountSelection, METH_VARARGS,
     "CountSelection($module, mol, text, /)\n--\n\n"
     "The number of atoms the selection text picks, e.g. CountSelection(mol, \"protein and\n"
     "name CA\"); the empty text counts every atom. ValueError for a text that does not\n"
     "parse. The molecule is read as it is now."},
    {"AtomBondSetFromString", AtomBondSetFromString, METH_VARARGS,
     "AtomBondSetFromString($module, mol, text, /)\n--\n\n"
     "A kxchem.KxAtomBondSet of the atoms the selection text picks and the bonds between\n"
     "them. ValueError for a text that does not parse."},
    {"AtomBondSetFromSelection", AtomBondSetFromSelection, METH_VARARGS,
     "AtomBondSetFromSelection($module, mol, selection, /)\n--\n\n"
     "A kxchem.KxAtomBondSet of the atoms a parsed KxSelection picks and the bonds between\n"
     "them."},
    {"AtomBondSetFromSelect", AtomBondSetFromSelect, METH_O,
     "AtomBondSetFromSelect($module, select, /)\n--\n\n"
     "A kxchem.KxAtomBondSet of the atoms a KxSelect picks on its own molecule and the bonds\n"
     "between them; the KxSelect keeps the sets it cached."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace KxPython

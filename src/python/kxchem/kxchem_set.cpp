// Flat functions over atom-bond sets: creation, members, counts and the set's molecule.
#include <memory>

#include "chem/model/atom_bond_set.h"
#include "python/kxchem/kxchem_methods.h"
#include "python/kxchem/kxchem_support.h"
#include "python/kxchem/kxchem_types.h"

namespace KxPython {

namespace {

using KxChem::KxAtomBase;
using KxChem::KxAtomBondSet;
using KxChem::KxBondBase;

// The two texts differ only in the error message: calls that change the set report kSet and calls
// that read it kConstSet. Both convert through the same type record.
constexpr const char* kSet = "KxChem::KxAtomBondSet *";
constexpr const char* kConstSet = "KxChem::KxAtomBondSet const *";

// The argument number is fixed at 1 because the set comes first in the calls that use this. On
// false the error is already raised, so callers just return null.
bool GetSet(PyObject* obj, const char* function, const char* text, KxChemArg& out) {
  return KxChemGet(obj, KxChemAtomBondSetType(), function, 1, text, out);
}

PyObject* NewSet(PyObject*, PyObject* args) {
  if (KxPyUnpackTuple(args, "new_KxAtomBondSet", 0, 0, nullptr) < 0) return nullptr;
  return KxChemCall([] {
    // The smart pointer holds the set until a Python object exists. If KxPyNewResult fails, the
    // set is destroyed on return; after success release() leaves the proxy, made with own 1, as
    // the sole owner.
    std::unique_ptr<KxAtomBondSet> set(new KxAtomBondSet());
    PyObject* result = KxPyNewResult(set.get(), KxChemAtomBondSetType(), 1, true);
    if (result) set.release();
    return result;
  });
}

PyObject* DeleteSet(PyObject*, PyObject* arg) {
  if (arg == Py_None) Py_RETURN_NONE;
  KxChemArg set;
  // Matches directly instead of through GetSet, because a proxy whose native pointer is already
  // null must pass here, while GetSet would raise a null reference error for it.
  set.pointer = KxPyMatchingPointerObject(arg, KxChemAtomBondSetType(), &set.ptr);
  if (!set.pointer) {
    KxPyArgFail(KxPyTypeError, "delete_KxAtomBondSet", 1, kSet);
    return nullptr;
  }
  // The flag is read and cleared before anything is freed, so a second delete on the same proxy
  // sees 0 and frees nothing. A borrowing proxy keeps its pointer and its native set.
  int own = set.pointer->own;
  set.pointer->own = 0;
  if (own == 1 && set.ptr) {
    // With the proxy emptied first, later calls through it stop at the null check in KxChemGet
    // instead of reaching freed memory. set.ptr still holds the address for the delete.
    set.pointer->ptr = nullptr;
    delete set.As<KxAtomBondSet>();
  }
  Py_RETURN_NONE;
}

// The counting method is a template argument, so both counts share one conversion and one result
// type.
template <unsigned (KxAtomBondSet::*Count)() const>
PyObject* Number(PyObject* arg, const char* function) {
  KxChemArg set;
  if (!GetSet(arg, function, kConstSet, set)) return nullptr;
  return PyLong_FromUnsignedLong((set.As<KxAtomBondSet>()->*Count)());
}

PyObject* NumAtoms(PyObject*, PyObject* arg) {
  return Number<&KxAtomBondSet::NumAtoms>(arg, "KxAtomBondSet_NumAtoms");
}
PyObject* NumBonds(PyObject*, PyObject* arg) {
  return Number<&KxAtomBondSet::NumBonds>(arg, "KxAtomBondSet_NumBonds");
}

PyObject* IsEmpty(PyObject*, PyObject* arg) {
  KxChemArg set;
  if (!GetSet(arg, "KxAtomBondSet_IsEmpty", kConstSet, set)) return nullptr;
  return PyBool_FromLong(set.As<KxAtomBondSet>()->IsEmpty());
}

// Adds a member; a set that took its first member keeps that member's molecule alive.
template <class T>
PyObject* Add(PyObject* args, const char* function, KxPyTypeRecord* type, const char* text,
              bool (KxAtomBondSet::*add)(T*)) {
  PyObject* objs[2];
  if (KxPyUnpackTuple(args, function, 2, 2, objs) < 0) return nullptr;
  KxChemArg set, member;
  // The set is converted first, so when both arguments are bad the error names argument 1.
  if (!GetSet(objs[0], function, kSet, set) || !KxChemGet(objs[1], type, function, 2, text, member))
    return nullptr;
  return KxChemCall([&] {
    bool added = (set.As<KxAtomBondSet>()->*add)(member.As<T>());
    auto* pointer = reinterpret_cast<PyObject*>(set.pointer);
    // Only a successful add to a set without an owner records one, so later adds never replace it.
    // KxChemKeeper passes on the member's own owner: for an atom proxy kept by molecule proxy M,
    // the set keeps M and not the atom proxy. Without an extended pointer object no owner is
    // recorded.
    KxPyPointerObject* whole = KxPyExtendedPointerObject(pointer);
    if (added && whole && !whole->owner) KxPySetOwner(pointer, KxChemKeeper(member));
    return PyBool_FromLong(added);
  });
}

PyObject* AddAtom(PyObject*, PyObject* args) {
  return Add<KxAtomBase>(args, "KxAtomBondSet_AddAtom", KxChemAtomType(), "KxChem::KxAtomBase *",
                         &KxAtomBondSet::AddAtom);
}
PyObject* AddBond(PyObject*, PyObject* args) {
  return Add<KxBondBase>(args, "KxAtomBondSet_AddBond", KxChemBondType(), "KxChem::KxBondBase *",
                         &KxAtomBondSet::AddBond);
}

// Mirrors Add with const member functions; testing for a member leaves the set and its recorded
// owner as they were.
template <class T>
PyObject* Has(PyObject* args, const char* function, KxPyTypeRecord* type, const char* text,
              bool (KxAtomBondSet::*has)(const T*) const) {
  PyObject* objs[2];
  if (KxPyUnpackTuple(args, function, 2, 2, objs) < 0) return nullptr;
  KxChemArg set, member;
  if (!GetSet(objs[0], function, kConstSet, set) ||
      !KxChemGet(objs[1], type, function, 2, text, member))
    return nullptr;
  return PyBool_FromLong((set.As<KxAtomBondSet>()->*has)(member.As<T>()));
}

PyObject* HasAtom(PyObject*, PyObject* args) {
  return Has<KxAtomBase>(args, "KxAtomBondSet_HasAtom", KxChemAtomType(),
                         "KxChem::KxAtomBase const *", &KxAtomBondSet::HasAtom);
}
PyObject* HasBond(PyObject*, PyObject* args) {
  return Has<KxBondBase>(args, "KxAtomBondSet_HasBond", KxChemBondType(),
                         "KxChem::KxBondBase const *", &KxAtomBondSet::HasBond);
}

PyObject* GetAtoms(PyObject*, PyObject* arg) {
  KxChemArg set;
  if (!GetSet(arg, "KxAtomBondSet_GetAtoms", kConstSet, set)) return nullptr;
  // The fetch runs inside KxChemCollect, so a native exception from GetAtoms becomes a Python one.
  // The atoms are borrowed and keep the set's recorded owner alive, or the set's pointer object
  // when there is none.
  return KxChemCollect<KxAtomBase>(set, KxChemAtomType(),
                                   [&] { return set.As<KxAtomBondSet>()->GetAtoms(); });
}

PyObject* GetBonds(PyObject*, PyObject* arg) {
  KxChemArg set;
  if (!GetSet(arg, "KxAtomBondSet_GetBonds", kConstSet, set)) return nullptr;
  return KxChemCollect<KxBondBase>(set, KxChemBondType(),
                                   [&] { return set.As<KxAtomBondSet>()->GetBonds(); });
}

PyObject* Clear(PyObject*, PyObject* arg) {
  KxChemArg set;
  if (!GetSet(arg, "KxAtomBondSet_Clear", kSet, set)) return nullptr;
  set.As<KxAtomBondSet>()->Clear();
  Py_RETURN_NONE;
}

PyObject* GetParent(PyObject*, PyObject* arg) {
  KxChemArg set;
  if (!GetSet(arg, "KxAtomBondSet_GetParent", kConstSet, set)) return nullptr;
  // The molecule proxy does not own its pointer; it keeps alive whatever the set keeps, else the
  // set's pointer object. A null parent comes back as None.
  return KxChemDependent(set.As<KxAtomBondSet>()->GetParent(), KxChemMolType(),
                         KxChemKeeper(set));
}

PyObject* Register(PyObject*, PyObject* arg) {
  return KxPyRegisterClass(arg, KxChemAtomBondSetType());
}

PyObject* Init(PyObject*, PyObject* args) { return KxPyAttachPointer(args); }

}  // namespace

// The flags must agree with how each function reads its second parameter: METH_O passes the one
// argument itself, METH_VARARGS a tuple that the function unpacks. The null row ends the table.
PyMethodDef KxChemSetMethods[] = {
    {"new_KxAtomBondSet", NewSet, METH_VARARGS, nullptr},
    {"delete_KxAtomBondSet", DeleteSet, METH_O, nullptr},
    {"KxAtomBondSet_NumAtoms", NumAtoms, METH_O, nullptr},
    {"KxAtomBondSet_NumBonds", NumBonds, METH_O, nullptr},
    {"KxAtomBondSet_IsEmpty", IsEmpty, METH_O, nullptr},
    {"KxAtomBondSet_AddAtom", AddAtom, METH_VARARGS, nullptr},
    {"KxAtomBondSet_AddBond", AddBond, METH_VARARGS, nullptr},
    {"KxAtomBondSet_HasAtom", HasAtom, METH_VARARGS, nullptr},
    {"KxAtomBondSet_HasBond", HasBond, METH_VARARGS, nullptr},
    {"KxAtomBondSet_GetAtoms", GetAtoms, METH_O, nullptr},
    {"KxAtomBondSet_GetBonds", GetBonds, METH_O, nullptr},
    {"KxAtomBondSet_Clear", Clear, METH_O, nullptr},
    {"KxAtomBondSet_GetParent", GetParent, METH_O, nullptr},
    {"KxAtomBondSet_swigregister", Register, METH_O, nullptr},
    {"KxAtomBondSet_swiginit", Init, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace KxPython

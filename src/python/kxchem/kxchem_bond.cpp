// Flat functions over bonds: index, end atoms, order and parent molecule.
#include "chem/model/mol_base.h"
#include "python/kxchem/kxchem_methods.h"
#include "python/kxchem/kxchem_support.h"
#include "python/kxchem/kxchem_types.h"

namespace KxPython {

namespace {

using KxChem::KxAtomBase;
using KxChem::KxBondBase;

// Type text for calls that just read the bond; SetOrder names the non-const form.
constexpr const char* kConstBond = "KxChem::KxBondBase const *";

// Fixes the bond as argument 1 and its type record, so the callers add just their name and the
// type text. On false they return nullptr without touching out.
bool GetBond(PyObject* obj, const char* function, const char* text, KxChemArg& out) {
  return KxChemGet(obj, KxChemBondType(), function, 1, text, out);
}

PyObject* GetIdx(PyObject*, PyObject* arg) {
  KxChemArg bond;
  if (!GetBond(arg, "KxBondBase_GetIdx", kConstBond, bond)) return nullptr;
  return PyLong_FromUnsignedLong(bond.As<KxBondBase>()->GetIdx());
}

PyObject* GetOrder(PyObject*, PyObject* arg) {
  KxChemArg bond;
  if (!GetBond(arg, "KxBondBase_GetOrder", kConstBond, bond)) return nullptr;
  return PyLong_FromUnsignedLong(bond.As<KxBondBase>()->GetOrder());
}

// The count is checked first, then the bond, then the order, so the bond changes only when the
// whole call is well formed.
PyObject* SetOrder(PyObject*, PyObject* args) {
  PyObject* objs[2];
  if (KxPyUnpackTuple(args, "KxBondBase_SetOrder", 2, 2, objs) < 0) return nullptr;
  KxChemArg bond;
  if (!GetBond(objs[0], "KxBondBase_SetOrder", "KxChem::KxBondBase *", bond)) return nullptr;
  unsigned order = 0;
  // Nonzero means that the order could not be converted; the code decides which error is raised
  // for argument 2.
  if (int code = KxPyAsUnsigned(objs[1], &order)) {
    KxPyArgFail(code, "KxBondBase_SetOrder", 2, "unsigned int");
    return nullptr;
  }
  return PyBool_FromLong(bond.As<KxBondBase>()->SetOrder(order));
}

// The atom belongs to the molecule, not to the caller, so it is handed out as a dependent of the
// bond's keeper.
PyObject* GetBgn(PyObject*, PyObject* arg) {
  KxChemArg bond;
  if (!GetBond(arg, "KxBondBase_GetBgn", kConstBond, bond)) return nullptr;
  return KxChemDependent(bond.As<KxBondBase>()->GetBgn(), KxChemAtomType(), KxChemKeeper(bond));
}

// Same arrangement as GetBgn for the other end.
PyObject* GetEnd(PyObject*, PyObject* arg) {
  KxChemArg bond;
  if (!GetBond(arg, "KxBondBase_GetEnd", kConstBond, bond)) return nullptr;
  return KxChemDependent(bond.As<KxBondBase>()->GetEnd(), KxChemAtomType(), KxChemKeeper(bond));
}

PyObject* GetNbr(PyObject*, PyObject* args) {
  PyObject* objs[2];
  if (KxPyUnpackTuple(args, "KxBondBase_GetNbr", 2, 2, objs) < 0) return nullptr;
  KxChemArg bond, atom;
  // The second conversion runs only if the first succeeded, so at most one error is raised. The
  // atom has its own type record and is reported as argument 2.
  if (!GetBond(objs[0], "KxBondBase_GetNbr", kConstBond, bond) ||
      !KxChemGet(objs[1], KxChemAtomType(), "KxBondBase_GetNbr", 2, "KxChem::KxAtomBase const *",
                 atom))
    return nullptr;
  KxAtomBase* nbr = bond.As<KxBondBase>()->GetNbr(atom.As<KxAtomBase>());
  // The neighbour hangs on the bond's keeper, not on that of the atom passed in, because it was
  // reached through the bond.
  return KxChemDependent(nbr, KxChemAtomType(), KxChemKeeper(bond));
}

PyObject* GetParent(PyObject*, PyObject* arg) {
  KxChemArg bond;
  if (!GetBond(arg, "KxBondBase_GetParent", kConstBond, bond)) return nullptr;
  // The type record changes to the molecule's here, while the keeper is still the one found
  // through the bond.
  return KxChemDependent(bond.As<KxBondBase>()->GetParent(), KxChemMolType(), KxChemKeeper(bond));
}

// Ties the Python class given as the argument to the bond type record.
PyObject* Register(PyObject*, PyObject* arg) { return KxPyRegisterClass(arg, KxChemBondType()); }

}  // namespace

// SetOrder and GetNbr take two arguments and so need METH_VARARGS; the others receive their single
// argument directly. The null entry ends the table.
PyMethodDef KxChemBondMethods[] = {
    {"KxBondBase_GetIdx", GetIdx, METH_O, nullptr},
    {"KxBondBase_GetOrder", GetOrder, METH_O, nullptr},
    {"KxBondBase_SetOrder", SetOrder, METH_VARARGS, nullptr},
    {"KxBondBase_GetBgn", GetBgn, METH_O, nullptr},
    {"KxBondBase_GetEnd", GetEnd, METH_O, nullptr},
    {"KxBondBase_GetNbr", GetNbr, METH_VARARGS, nullptr},
    {"KxBondBase_GetParent", GetParent, METH_O, nullptr},
    {"KxBondBase_swigregister", Register, METH_O, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace KxPython

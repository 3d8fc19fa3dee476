// Flat functions over atoms: index, element, name, charges, parent molecule, bonds, neighbours.
#include <cstring>

#include "chem/model/mol_base.h"
#include "python/kxchem/kxchem_methods.h"
#include "python/kxchem/kxchem_support.h"
#include "python/kxchem/kxchem_types.h"
#include "python/wrapper_runtime.h"

namespace KxPython {

namespace {

using KxChem::KxAtomBase;
using KxChem::KxBondBase;

// Type texts passed along with the atom argument: getters name the const form, setters the other.
constexpr const char* kAtom = "KxChem::KxAtomBase *";
constexpr const char* kConstAtom = "KxChem::KxAtomBase const *";

// The atom is argument 1 of the functions here. Callers answer false by returning nullptr at once,
// which Python takes as a raised exception.
bool GetAtom(PyObject* obj, const char* function, const char* text, KxChemArg& out) {
  return KxChemGet(obj, KxChemAtomType(), function, 1, text, out);
}

// Getters of one atom that answer a number.
template <class R, R (KxAtomBase::*Get)() const>
PyObject* Number(PyObject* arg, const char* function) {
  KxChemArg atom;
  if (!GetAtom(arg, function, kConstAtom, atom)) return nullptr;
  // The getter is a template argument, so one body serves them; R must be the exact return type of
  // the member function, or the template does not match.
  R value = (atom.As<KxAtomBase>()->*Get)();
  // The floating test has to come first because is_signed_v holds for double too: a partial charge
  // of 0.25 would otherwise go through PyLong_FromLong and become 0. Signed values keep their
  // sign, so a formal charge of -1 arrives as -1.
  if constexpr (std::is_floating_point_v<R>)
    return PyFloat_FromDouble(value);
  else if constexpr (std::is_signed_v<R>)
    return PyLong_FromLong(value);
  else
    return PyLong_FromUnsignedLong(value);
}

PyObject* GetIdx(PyObject*, PyObject* arg) {
  return Number<unsigned, &KxAtomBase::GetIdx>(arg, "KxAtomBase_GetIdx");
}
PyObject* GetAtomicNum(PyObject*, PyObject* arg) {
  return Number<unsigned, &KxAtomBase::GetAtomicNum>(arg, "KxAtomBase_GetAtomicNum");
}
PyObject* GetFormalCharge(PyObject*, PyObject* arg) {
  return Number<int, &KxAtomBase::GetFormalCharge>(arg, "KxAtomBase_GetFormalCharge");
}
PyObject* GetPartialCharge(PyObject*, PyObject* arg) {
  return Number<double, &KxAtomBase::GetPartialCharge>(arg, "KxAtomBase_GetPartialCharge");
}
PyObject* GetDegree(PyObject*, PyObject* arg) {
  return Number<unsigned, &KxAtomBase::GetDegree>(arg, "KxAtomBase_GetDegree");
}

PyObject* GetName(PyObject*, PyObject* arg) {
  KxChemArg atom;
  if (!GetAtom(arg, "KxAtomBase_GetName", kConstAtom, atom)) return nullptr;
  const char* name = atom.As<KxAtomBase>()->GetName();
  // A null name is answered as empty text, and strlen is not called on it.
  return KxPyFromText(name ? name : "", name ? std::strlen(name) : 0);
}

// Arguments are converted from left to right and the first bad one ends the call, before the atom
// is changed.
PyObject* SetName(PyObject*, PyObject* args) {
  PyObject* objs[2];
  if (KxPyUnpackTuple(args, "KxAtomBase_SetName", 2, 2, objs) < 0) return nullptr;
  KxChemArg atom;
  if (!GetAtom(objs[0], "KxAtomBase_SetName", kAtom, atom)) return nullptr;
  // The converted text may live in temp, with name pointing at it, so temp has to stay in scope
  // until SetName has returned.
  std::string temp;
  const std::string* name = nullptr;
  if (KxPyAsText(objs[1], temp, &name) != KxPyOk) {
    KxPyArgFail(KxPyTypeError, "KxAtomBase_SetName", 2, "std::string const &");
    return nullptr;
  }
  // The conversion can succeed without yielding a string. SetName takes a reference, so that case
  // is an error of its own and must be caught before name is dereferenced.
  if (!name) {
    KxPyNullRefFail("KxAtomBase_SetName", 2, "std::string const &");
    return nullptr;
  }
  return KxChemCall([&] { return PyBool_FromLong(atom.As<KxAtomBase>()->SetName(*name)); });
}

PyObject* SetAtomicNum(PyObject*, PyObject* args) {
  PyObject* objs[2];
  if (KxPyUnpackTuple(args, "KxAtomBase_SetAtomicNum", 2, 2, objs) < 0) return nullptr;
  KxChemArg atom;
  if (!GetAtom(objs[0], "KxAtomBase_SetAtomicNum", kAtom, atom)) return nullptr;
  unsigned num = 0;
  // A nonzero code means the conversion failed. It is passed on so that the error can fit the
  // cause, where SetName reports a type error for each failed conversion.
  if (int code = KxPyAsUnsigned(objs[1], &num)) {
    KxPyArgFail(code, "KxAtomBase_SetAtomicNum", 2, "unsigned int");
    return nullptr;
  }
  // The setter's own verdict goes back to Python as True or False; a refusal by the atom is not
  // turned into an exception here.
  return PyBool_FromLong(atom.As<KxAtomBase>()->SetAtomicNum(num));
}

PyObject* SetFormalCharge(PyObject*, PyObject* args) {
  PyObject* objs[2];
  if (KxPyUnpackTuple(args, "KxAtomBase_SetFormalCharge", 2, 2, objs) < 0) return nullptr;
  KxChemArg atom;
  if (!GetAtom(objs[0], "KxAtomBase_SetFormalCharge", kAtom, atom)) return nullptr;
  int charge = 0;
  // Converted as a signed int, since formal charges may be negative; num in SetAtomicNum takes the
  // unsigned conversion instead.
  if (int code = KxPyAsInt(objs[1], &charge)) {
    KxPyArgFail(code, "KxAtomBase_SetFormalCharge", 2, "int");
    return nullptr;
  }
  return PyBool_FromLong(atom.As<KxAtomBase>()->SetFormalCharge(charge));
}

PyObject* SetPartialCharge(PyObject*, PyObject* args) {
  PyObject* objs[2];
  if (KxPyUnpackTuple(args, "KxAtomBase_SetPartialCharge", 2, 2, objs) < 0) return nullptr;
  KxChemArg atom;
  if (!GetAtom(objs[0], "KxAtomBase_SetPartialCharge", kAtom, atom)) return nullptr;
  // Filled by the conversion below; the atom is not touched unless that succeeds.
  double charge = 0;
  if (int code = KxPyAsDouble(objs[1], &charge)) {
    KxPyArgFail(code, "KxAtomBase_SetPartialCharge", 2, "double");
    return nullptr;
  }
  return KxChemCall(
      [&] { return PyBool_FromLong(atom.As<KxAtomBase>()->SetPartialCharge(charge)); });
}

PyObject* GetParent(PyObject*, PyObject* arg) {
  KxChemArg atom;
  if (!GetAtom(arg, "KxAtomBase_GetParent", kConstAtom, atom)) return nullptr;
  // The molecule is not handed over to the caller: the result is made as a dependent of the atom's
  // keeper, in contrast to new molecules, whose pointer objects own them.
  return KxChemDependent(atom.As<KxAtomBase>()->GetParent(), KxChemMolType(), KxChemKeeper(atom));
}

PyObject* GetBonds(PyObject*, PyObject* arg) {
  KxChemArg atom;
  if (!GetAtom(arg, "KxAtomBase_GetBonds", kConstAtom, atom)) return nullptr;
  // The call to GetBonds is passed as a lambda, so it runs inside KxChemCollect. The template
  // argument and the type record must name the same class, here the bond.
  return KxChemCollect<KxBondBase>(atom, KxChemBondType(),
                             [&] { return atom.As<KxAtomBase>()->GetBonds(); });
}

PyObject* GetAtoms(PyObject*, PyObject* arg) {
  KxChemArg atom;
  if (!GetAtom(arg, "KxAtomBase_GetAtoms", kConstAtom, atom)) return nullptr;
  // Same path as GetBonds, with atoms as the element type; atom is also passed in as the object
  // the results come from.
  return KxChemCollect<KxAtomBase>(atom, KxChemAtomType(),
                             [&] { return atom.As<KxAtomBase>()->GetAtoms(); });
}

// Receives the Python class as its single argument and ties it to the atom type record.
PyObject* Register(PyObject*, PyObject* arg) { return KxPyRegisterClass(arg, KxChemAtomType()); }

}  // namespace

// The flag must match how the function reads its second parameter: METH_O passes the object
// itself, METH_VARARGS a tuple that the function unpacks. The null entry at the end stops the loop
// that merges the tables into the module's list.
PyMethodDef KxChemAtomMethods[] = {
    {"KxAtomBase_GetIdx", GetIdx, METH_O, nullptr},
    {"KxAtomBase_GetAtomicNum", GetAtomicNum, METH_O, nullptr},
    {"KxAtomBase_SetAtomicNum", SetAtomicNum, METH_VARARGS, nullptr},
    {"KxAtomBase_GetFormalCharge", GetFormalCharge, METH_O, nullptr},
    {"KxAtomBase_SetFormalCharge", SetFormalCharge, METH_VARARGS, nullptr},
    {"KxAtomBase_GetPartialCharge", GetPartialCharge, METH_O, nullptr},
    {"KxAtomBase_SetPartialCharge", SetPartialCharge, METH_VARARGS, nullptr},
    {"KxAtomBase_GetName", GetName, METH_O, nullptr},
    {"KxAtomBase_SetName", SetName, METH_VARARGS, nullptr},
    {"KxAtomBase_GetDegree", GetDegree, METH_O, nullptr},
    {"KxAtomBase_GetParent", GetParent, METH_O, nullptr},
    {"KxAtomBase_GetBonds", GetBonds, METH_O, nullptr},
    {"KxAtomBase_GetAtoms", GetAtoms, METH_O, nullptr},
    {"KxAtomBase_swigregister", Register, METH_O, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace KxPython

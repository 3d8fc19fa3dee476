// Flat functions over molecules: creation, destruction, atoms, bonds, title and coordinates.
#include <cstring>
#include <memory>

#include "chem/model/mol_handles.h"
#include "python/kxchem/kxchem_methods.h"
#include "python/kxchem/kxchem_support.h"
#include "python/kxchem/kxchem_types.h"
#include "python/wrapper_runtime.h"

namespace KxPython {

namespace {

using KxChem::KxAtomBase;
using KxChem::KxBondBase;
using KxChem::KxGraphMol;
using KxChem::KxMolBase;

// Type texts passed along with arguments: the const form for calls that read a molecule, the other
// for calls that change it.
constexpr const char* kMol = "KxChem::KxMolBase *";
constexpr const char* kConstMol = "KxChem::KxMolBase const *";
constexpr const char* kAtom = "KxChem::KxAtomBase *";

// The molecule is argument 1 wherever this is used; on false the caller returns nullptr at once.
bool GetMol(PyObject* obj, const char* function, const char* text, KxChemArg& out) {
  return KxChemGet(obj, KxChemMolType(), function, 1, text, out);
}

// An atom argument of a call on `mol`: atoms of other molecules are refused.
bool GetMember(PyObject* obj, const KxMolBase* mol, const char* function, int argn,
               KxChemArg& out) {
  if (!KxChemGet(obj, KxChemAtomType(), function, argn, kAtom, out)) return false;
  // Compares the molecule's address, not its contents, so the corresponding atom of a copy is
  // refused. Calls that pass an atom on to the molecule go through this check first.
  if (out.As<KxAtomBase>()->GetParent() != mol) {
    PyErr_Format(PyExc_ValueError, "%s: the atom does not belong to this molecule", function);
    return false;
  }
  return true;
}

// new_KxGraphMol() or new_KxGraphMol(type): a handle owning a new molecule of the type
// (1 default, 2 database, 3 mini).
PyObject* NewGraphMol(PyObject*, PyObject* args) {
  // The argument is optional: the entry stays null when it is left out, and type keeps its default
  // of 1.
  PyObject* objs[1] = {nullptr};
  if (KxPyUnpackTuple(args, "new_KxGraphMol", 0, 1, objs) < 0) return nullptr;
  unsigned type = 1;
  if (objs[0]) {
    if (int code = KxPyAsUnsigned(objs[0], &type)) {
      KxPyArgFail(code, "new_KxGraphMol", 1, "unsigned int");
      return nullptr;
    }
  }
  return KxChemCall([type] {
    // The molecule is held here until the pointer object that owns it exists. If making that
    // object fails, the molecule is deleted on return; releasing it earlier would leak it.
    std::unique_ptr<KxGraphMol> mol(new KxGraphMol(type));
    PyObject* result = KxPyNewResult(mol.get(), KxChemGraphMolType(), 1, true);
    if (result) mol.release();
    return result;
  });
}

// Destroys only what the pointer object owns and nothing that live atom or bond proxies still
// use; the pointer is cleared so later calls through the object fail instead of reading freed
// memory.
template <class T>
PyObject* DeleteOwned(PyObject* arg, KxPyTypeRecord* type, const char* function,
                      const char* text) {
  // None counts as nothing to delete and is accepted before the type check, which would find no
  // pointer object in it.
  if (arg == Py_None) Py_RETURN_NONE;
  KxChemArg a;
  // Looks up the pointer object itself, not just the address, because its ownership flag has to be
  // read and cleared below.
  a.pointer = KxPyMatchingPointerObject(arg, type, &a.ptr);
  if (!a.pointer) {
    KxPyArgFail(KxPyTypeError, function, 1, text);
    return nullptr;
  }
  // Covers a second delete, where ptr is already null, and objects that belong to someone else:
  // nothing is destroyed and the call still succeeds.
  if (!a.ptr || a.pointer->own != 1) {
    a.pointer->own = 0;
    Py_RETURN_NONE;
  }
  // Refusing leaves both the ownership flag and the pointer as they were, so the delete can be
  // repeated once the proxies are gone.
  if (Py_ssize_t n = KxPyDependents(reinterpret_cast<PyObject*>(a.pointer))) {
    PyErr_Format(PyExc_RuntimeError, "%s: the object is still used by %zd proxies", function, n);
    return nullptr;
  }
  // Both fields are cleared before the destructor runs; a.ptr holds its own copy of the address
  // for the delete.
  a.pointer->own = 0;
  a.pointer->ptr = nullptr;
  delete a.As<T>();
  Py_RETURN_NONE;
}

PyObject* DeleteGraphMol(PyObject*, PyObject* arg) {
  // The template argument and the type record must name the same class, because the untyped
  // address is turned into T on the strength of that record.
  return DeleteOwned<KxGraphMol>(arg, KxChemGraphMolType(), "delete_KxGraphMol",
                                 "KxChem::KxGraphMol *");
}

PyObject* DeleteMol(PyObject*, PyObject* arg) {
  // Copies made by CreateCopy carry this type record, so they are deleted through here.
  return DeleteOwned<KxMolBase>(arg, KxChemMolType(), "delete_KxMolBase", kMol);
}

PyObject* NumAtoms(PyObject*, PyObject* arg) {
  KxChemArg mol;
  if (!GetMol(arg, "KxMolBase_NumAtoms", kConstMol, mol)) return nullptr;
  // The count is unsigned in the molecule and goes through unsigned long, so it cannot turn
  // negative on the way.
  return PyLong_FromUnsignedLong(mol.As<KxMolBase>()->NumAtoms());
}

PyObject* NumBonds(PyObject*, PyObject* arg) {
  KxChemArg mol;
  if (!GetMol(arg, "KxMolBase_NumBonds", kConstMol, mol)) return nullptr;
  return PyLong_FromUnsignedLong(mol.As<KxMolBase>()->NumBonds());
}

PyObject* GetMaxAtomIdx(PyObject*, PyObject* arg) {
  KxChemArg mol;
  if (!GetMol(arg, "KxMolBase_GetMaxAtomIdx", kConstMol, mol)) return nullptr;
  return PyLong_FromUnsignedLong(mol.As<KxMolBase>()->GetMaxAtomIdx());
}

PyObject* GetTitle(PyObject*, PyObject* arg) {
  KxChemArg mol;
  if (!GetMol(arg, "KxMolBase_GetTitle", kConstMol, mol)) return nullptr;
  const char* title = mol.As<KxMolBase>()->GetTitle();
  // A molecule without a title answers empty text; strlen must not see the null pointer.
  return KxPyFromText(title ? title : "", title ? std::strlen(title) : 0);
}

PyObject* SetTitle(PyObject*, PyObject* args) {
  PyObject* objs[2];
  if (KxPyUnpackTuple(args, "KxMolBase_SetTitle", 2, 2, objs) < 0) return nullptr;
  KxChemArg mol;
  if (!GetMol(objs[0], "KxMolBase_SetTitle", kMol, mol)) return nullptr;
  // title may point into temp, so temp is declared out here, where it outlives the lambda that
  // uses it.
  std::string temp;
  const std::string* title = nullptr;
  if (KxPyAsText(objs[1], temp, &title) != KxPyOk) {
    KxPyArgFail(KxPyTypeError, "KxMolBase_SetTitle", 2, "std::string const &");
    return nullptr;
  }
  // A successful conversion can still leave title null, and SetTitle needs a real string to bind
  // its reference to.
  if (!title) {
    KxPyNullRefFail("KxMolBase_SetTitle", 2, "std::string const &");
    return nullptr;
  }
  return KxChemCall([&] { return PyBool_FromLong(mol.As<KxMolBase>()->SetTitle(*title)); });
}

PyObject* NewAtom(PyObject*, PyObject* args) {
  PyObject* objs[2];
  if (KxPyUnpackTuple(args, "KxMolBase_NewAtom", 2, 2, objs) < 0) return nullptr;
  KxChemArg mol;
  if (!GetMol(objs[0], "KxMolBase_NewAtom", kMol, mol)) return nullptr;
  // Converted before the molecule is touched, so a bad number leaves no half-made atom behind.
  unsigned num = 0;
  if (int code = KxPyAsUnsigned(objs[1], &num)) {
    KxPyArgFail(code, "KxMolBase_NewAtom", 2, "unsigned int");
    return nullptr;
  }
  return KxChemCall([&] {
    KxAtomBase* atom = mol.As<KxMolBase>()->NewAtom(num);
    // The molecule owns the new atom. Python gets a proxy tied to the molecule's keeper, and such
    // proxies are what DeleteOwned counts before it destroys anything.
    return KxChemDependent(atom, KxChemAtomType(), KxChemKeeper(mol));
  });
}

PyObject* NewBond(PyObject*, PyObject* args) {
  PyObject* objs[4];
  if (KxPyUnpackTuple(args, "KxMolBase_NewBond", 4, 4, objs) < 0) return nullptr;
  KxChemArg mol, bgn, end;
  if (!GetMol(objs[0], "KxMolBase_NewBond", kMol, mol)) return nullptr;
  // Needed as a plain pointer already here, since both end atoms are checked against this
  // molecule.
  auto* m = mol.As<KxMolBase>();
  // The atoms are reported as arguments 2 and 3, counting the molecule as 1.
  if (!GetMember(objs[1], m, "KxMolBase_NewBond", 2, bgn) ||
      !GetMember(objs[2], m, "KxMolBase_NewBond", 3, end))
    return nullptr;
  unsigned order = 0;
  if (int code = KxPyAsUnsigned(objs[3], &order)) {
    KxPyArgFail(code, "KxMolBase_NewBond", 4, "unsigned int");
    return nullptr;
  }
  auto* a = bgn.As<KxAtomBase>();
  auto* b = end.As<KxAtomBase>();
  // Self-bonds and second bonds between the same atoms are refused before anything is created. The
  // identity test comes first, so GetBond is asked just about two different atoms, and the same
  // test then picks the message.
  if (a == b || m->GetBond(a, b)) {
    PyErr_SetString(PyExc_ValueError,
                    a == b ? "KxMolBase_NewBond: an atom cannot be bonded to itself"
                           : "KxMolBase_NewBond: the atoms are already bonded");
    return nullptr;
  }
  return KxChemCall([&] {
    // NewBond runs inside KxChemCall together with the making of its proxy, which hangs on the
    // molecule's keeper as an atom's does.
    return KxChemDependent(m->NewBond(a, b, order), KxChemBondType(), KxChemKeeper(mol));
  });
}

// The atom leaves the molecule's atoms and bonds; its object lives on with the molecule (the
// molecule is never swept from Python), so proxies of it and of its bonds stay usable.
PyObject* DeleteAtom(PyObject*, PyObject* args) {
  PyObject* objs[2];
  if (KxPyUnpackTuple(args, "KxMolBase_DeleteAtom", 2, 2, objs) < 0) return nullptr;
  KxChemArg mol, atom;
  if (!GetMol(objs[0], "KxMolBase_DeleteAtom", kMol, mol)) return nullptr;
  // An atom of another molecule is stopped here with a ValueError and does not reach DeleteAtom.
  if (!GetMember(objs[1], mol.As<KxMolBase>(), "KxMolBase_DeleteAtom", 2, atom)) return nullptr;
  return KxChemCall([&] {
    return PyBool_FromLong(mol.As<KxMolBase>()->DeleteAtom(atom.As<KxAtomBase>()));
  });
}

PyObject* GetAtoms(PyObject*, PyObject* arg) {
  KxChemArg mol;
  if (!GetMol(arg, "KxMolBase_GetAtoms", kConstMol, mol)) return nullptr;
  // The list is fetched by the lambda inside KxChemCollect, which receives mol as the source of
  // the atoms.
  return KxChemCollect<KxAtomBase>(mol, KxChemAtomType(), [&] { return mol.As<KxMolBase>()->GetAtoms(); });
}

PyObject* GetBonds(PyObject*, PyObject* arg) {
  KxChemArg mol;
  if (!GetMol(arg, "KxMolBase_GetBonds", kConstMol, mol)) return nullptr;
  // Same path as GetAtoms; the element class and the type record both switch to bonds and must
  // stay a pair.
  return KxChemCollect<KxBondBase>(mol, KxChemBondType(), [&] { return mol.As<KxMolBase>()->GetBonds(); });
}

PyObject* GetAtomCoords(PyObject*, PyObject* args) {
  PyObject* objs[2];
  if (KxPyUnpackTuple(args, "KxMolBase_GetAtomCoords", 2, 2, objs) < 0) return nullptr;
  KxChemArg mol, atom;
  if (!GetMol(objs[0], "KxMolBase_GetAtomCoords", kConstMol, mol)) return nullptr;
  if (!GetMember(objs[1], mol.As<KxMolBase>(), "KxMolBase_GetAtomCoords", 2, atom)) return nullptr;
  // Starts at the origin, so if the molecule writes no coordinates the answer is (0.0, 0.0, 0.0)
  // and not stray memory.
  double xyz[3] = {0, 0, 0};
  mol.As<KxMolBase>()->GetAtomCoords(atom.As<KxAtomBase>(), xyz);
  // Builds a new tuple of three floats, so changing coordinates in Python takes a call to
  // SetAtomCoords.
  return Py_BuildValue("(ddd)", xyz[0], xyz[1], xyz[2]);
}

PyObject* SetAtomCoords(PyObject*, PyObject* args) {
  PyObject* objs[5];
  if (KxPyUnpackTuple(args, "KxMolBase_SetAtomCoords", 5, 5, objs) < 0) return nullptr;
  KxChemArg mol, atom;
  if (!GetMol(objs[0], "KxMolBase_SetAtomCoords", kMol, mol)) return nullptr;
  if (!GetMember(objs[1], mol.As<KxMolBase>(), "KxMolBase_SetAtomCoords", 2, atom)) return nullptr;
  double xyz[3];
  // objs counts from 0 and error positions from 1: for k = 0 the value is objs[2], reported as
  // argument 3, and for k = 2 it is objs[4], reported as argument 5. The three values are
  // converted before the molecule is changed, so a bad z does not leave a new x and y behind.
  for (int k = 0; k < 3; ++k) {
    if (int code = KxPyAsDouble(objs[2 + k], &xyz[k])) {
      KxPyArgFail(code, "KxMolBase_SetAtomCoords", 3 + k, "double");
      return nullptr;
    }
  }
  return KxChemCall([&] {
    return PyBool_FromLong(mol.As<KxMolBase>()->SetAtomCoords(atom.As<KxAtomBase>(), xyz));
  });
}

PyObject* CreateCopy(PyObject*, PyObject* arg) {
  KxChemArg mol;
  if (!GetMol(arg, "KxMolBase_CreateCopy", kConstMol, mol)) return nullptr;
  return KxChemCall([&] {
    // The copy is held here until a pointer object has taken it over, so a failure in between
    // deletes it.
    std::unique_ptr<KxMolBase> copy(mol.As<KxMolBase>()->CreateMolCopy());
    PyObject* result = KxPyNewResult(copy.get(), KxChemMolType(), 1);
    // Neither an error nor None owns a molecule, so the copy is released just when a real pointer
    // object came back.
    if (result && result != Py_None) copy.release();
    return result;
  });
}

// Molecules compare by the molecule itself, so a handle equals the molecule its atoms name.
PyObject* Equal(PyObject*, PyObject* args) {
  // The left side has to be a molecule and raises an error otherwise; the right side may be
  // anything.
  PyObject* objs[2];
  if (KxPyUnpackTuple(args, "KxMolBase___eq__", 2, 2, objs) < 0) return nullptr;
  KxChemArg a;
  if (!GetMol(objs[0], "KxMolBase___eq__", kConstMol, a)) return nullptr;
  void* other = nullptr;
  // NotImplemented lets Python try the other operand and then fall back to identity, so comparing
  // a molecule with 5 gives False instead of an exception.
  if (objs[1] == Py_None || !KxPyMatchingPointerObject(objs[1], KxChemMolType(), &other))
    Py_RETURN_NOTIMPLEMENTED;
  // Two molecules with the same contents at different addresses are unequal, so a copy does not
  // equal its source.
  return PyBool_FromLong(a.ptr == other);
}

PyObject* Hash(PyObject*, PyObject* arg) {
  KxChemArg mol;
  if (!GetMol(arg, "KxMolBase___hash__", kConstMol, mol)) return nullptr;
  // Taken from the same address that Equal compares, so equal handles have equal hashes. Change
  // the two together, or dictionaries and sets would lose molecules.
  return PyLong_FromVoidPtr(mol.ptr);
}

// Ties a Python class to the KxMolBase record; RegisterGraphMol does the same for the KxGraphMol
// record, and the two must not be swapped.
PyObject* RegisterMol(PyObject*, PyObject* arg) { return KxPyRegisterClass(arg, KxChemMolType()); }

PyObject* RegisterGraphMol(PyObject*, PyObject* arg) {
  return KxPyRegisterClass(arg, KxChemGraphMolType());
}

// Passes the argument tuple on whole, so KxPyAttachPointer does its own unpacking.
PyObject* InitGraphMol(PyObject*, PyObject* args) { return KxPyAttachPointer(args); }

}  // namespace

// METH_O entries receive their argument directly and METH_VARARGS entries a tuple; a wrong flag
// would make a function read one as the other. new_KxGraphMol needs the tuple because its argument
// is optional. The null entry ends the table for the code that merges it.
PyMethodDef KxChemMolMethods[] = {
    {"new_KxGraphMol", NewGraphMol, METH_VARARGS, nullptr},
    {"delete_KxGraphMol", DeleteGraphMol, METH_O, nullptr},
    {"KxGraphMol_swigregister", RegisterGraphMol, METH_O, nullptr},
    {"KxGraphMol_swiginit", InitGraphMol, METH_VARARGS, nullptr},
    {"delete_KxMolBase", DeleteMol, METH_O, nullptr},
    {"KxMolBase_NumAtoms", NumAtoms, METH_O, nullptr},
    {"KxMolBase_NumBonds", NumBonds, METH_O, nullptr},
    {"KxMolBase_GetMaxAtomIdx", GetMaxAtomIdx, METH_O, nullptr},
    {"KxMolBase_GetTitle", GetTitle, METH_O, nullptr},
    {"KxMolBase_SetTitle", SetTitle, METH_VARARGS, nullptr},
    {"KxMolBase_NewAtom", NewAtom, METH_VARARGS, nullptr},
    {"KxMolBase_NewBond", NewBond, METH_VARARGS, nullptr},
    {"KxMolBase_DeleteAtom", DeleteAtom, METH_VARARGS, nullptr},
    {"KxMolBase_GetAtoms", GetAtoms, METH_O, nullptr},
    {"KxMolBase_GetBonds", GetBonds, METH_O, nullptr},
    {"KxMolBase_GetAtomCoords", GetAtomCoords, METH_VARARGS, nullptr},
    {"KxMolBase_SetAtomCoords", SetAtomCoords, METH_VARARGS, nullptr},
    {"KxMolBase_CreateCopy", CreateCopy, METH_O, nullptr},
    {"KxMolBase___eq__", Equal, METH_VARARGS, nullptr},
    {"KxMolBase___hash__", Hash, METH_O, nullptr},
    {"KxMolBase_swigregister", RegisterMol, METH_O, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace KxPython

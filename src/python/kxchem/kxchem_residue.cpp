// Flat functions over residue records: the record of an atom, and the record's fields.
#include <memory>
#include <string>
#include <type_traits>

#include "chem/model/atom_base.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/pdb_atom_names.h"
#include "chem/perception/residue_iteration.h"
#include "chem/perception/residue_perception.h"
#include "system/iter_handle.h"
#include "python/kxchem/kxchem_methods.h"
#include "python/kxchem/kxchem_support.h"
#include "python/kxchem/kxchem_types.h"

namespace KxPython {

namespace {

using KxChem::KxAtomBase;
using KxChem::KxResidue;

// Used where the record is changed or deleted; the const form below is the one getters report.
constexpr const char* kResidue = "KxChem::KxResidue *";
constexpr const char* kConstResidue = "KxChem::KxResidue const *";

// Gives Python a record of its own, so the result stays valid whatever later happens to the atom,
// molecule or iterator that the source came from. To store an edited copy on an atom, Python has
// to call KxAtomBase_SetResidue.
PyObject* OwnedCopy(const KxResidue& residue) {
  return KxChemCall([&] {
    std::unique_ptr<KxResidue> copy(new KxResidue(residue));
    PyObject* result = KxPyNewResult(copy.get(), KxChemResidueType(), 1);
    // A None result holds no pointer, so the copy is released only to a real wrapper object. In
    // the null and None cases the unique_ptr still owns the copy and deletes it.
    if (result && result != Py_None) copy.release();
    return result;
  });
}

PyObject* NewResidue(PyObject*, PyObject* args) {
  // Limits of 0 and 0 refuse any argument, which is why no array is needed to receive them.
  if (KxPyUnpackTuple(args, "new_KxResidue", 0, 0, nullptr) < 0) return nullptr;
  return KxChemCall([] {
    std::unique_ptr<KxResidue> residue(new KxResidue());
    PyObject* result = KxPyNewResult(residue.get(), KxChemResidueType(), 1, true);
    // From here on the Python object is the owner; releasing before the test would leak the record
    // whenever the result is null.
    if (result) residue.release();
    return result;
  });
}

PyObject* DeleteResidue(PyObject*, PyObject* arg) {
  return KxChemDeleteOwned<KxResidue>(arg, KxChemResidueType(), "delete_KxResidue", kResidue);
}

// These overloads turn a field into a Python object, picked by the return type of the KxResidue
// getter. A getter with a new return type needs its own overload, or it may silently convert to
// one of these.
PyObject* FromValue(const std::string& v) { return KxPyFromText(v); }
// The length of 1 is passed because a lone char has no terminator after it.
PyObject* FromValue(char v) { return KxPyFromText(&v, 1); }
// Without this overload a bool would be promoted to int and reach Python as 0 or 1 instead of
// False or True.
PyObject* FromValue(bool v) { return PyBool_FromLong(v); }
PyObject* FromValue(float v) { return PyFloat_FromDouble(v); }
PyObject* FromValue(int v) { return PyLong_FromLong(v); }
PyObject* FromValue(uint32_t v) { return PyLong_FromUnsignedLong(v); }

// The ToValue overloads return a code and leave the error report to Setter, which knows the
// function name and position. Here every failure, a null text included, counts as a type error,
// and out is written only on success.
int ToValue(PyObject* obj, std::string& out) {
  std::string temp;
  const std::string* text = nullptr;
  if (KxPyAsText(obj, temp, &text) != KxPyOk || !text) return KxPyTypeError;
  out = *text;
  return KxPyOk;
}
// One character of a fixed-column field: a str of one character below 128.
int ToValue(PyObject* obj, char& out) {
  std::string text;
  if (ToValue(obj, text) != KxPyOk) return KxPyTypeError;
  // "A" passes; an empty string or "AB" is a value error, not a type error. The cast matters where
  // char is signed: the byte 0xE9 would otherwise compare as -23 and slip under the limit of 127.
  if (text.size() != 1 || static_cast<unsigned char>(text[0]) > 127) return KxPyValueError;
  out = text[0];
  return KxPyOk;
}
int ToValue(PyObject* obj, bool& out) { return KxPyAsBool(obj, &out); }
int ToValue(PyObject* obj, float& out) {
  double v = 0;
  int code = KxPyAsDouble(obj, &v);
  out = static_cast<float>(v);
  return code;
}
int ToValue(PyObject* obj, int& out) { return KxPyAsInt(obj, &out); }
// Goes through a plain unsigned, the type KxPyAsUnsigned fills. As with float, out is meaningful
// only when the code is zero.
int ToValue(PyObject* obj, uint32_t& out) {
  unsigned v = 0;
  int code = KxPyAsUnsigned(obj, &v);
  out = v;
  return code;
}

// Supplies the type name for Setter's error message. The pointer only selects the overload and is
// always passed as null, so it must not be dereferenced. A field of a new type needs an overload
// here as well as in ToValue and FromValue.
const char* TypeText(const std::string*) { return "std::string const &"; }
const char* TypeText(const char*) { return "char"; }
const char* TypeText(const bool*) { return "bool"; }
const char* TypeText(const float*) { return "float"; }
const char* TypeText(const int*) { return "int"; }
const char* TypeText(const uint32_t*) { return "uint32_t"; }

// The member function is a template argument, so each field gets its own instance, and its return
// type selects the FromValue overload at compile time.
template <auto Get>
PyObject* Getter(PyObject* arg, const char* function) {
  KxChemArg residue;
  if (!KxChemGet(arg, KxChemResidueType(), function, 1, kConstResidue, residue)) return nullptr;
  return FromValue((residue.As<KxResidue>()->*Get)());
}

// V is the exact parameter type of the setter, since the member pointer has to match it. Decay
// turns const std::string& into std::string, which gives the converted value a real object to live
// in; plain types such as int stay as they are.
template <class V, void (KxResidue::*Set)(V)>
PyObject* Setter(PyObject* args, const char* function) {
  using Value = std::decay_t<V>;
  PyObject* objs[2];
  if (KxPyUnpackTuple(args, function, 2, 2, objs) < 0) return nullptr;
  KxChemArg residue;
  if (!KxChemGet(objs[0], KxChemResidueType(), function, 1, kResidue, residue)) return nullptr;
  Value value{};
  // Conversion comes before the setter call, so a refused value leaves the record unchanged.
  if (int code = ToValue(objs[1], value)) {
    KxPyArgFail(code, function, 2, TypeText(static_cast<const Value*>(nullptr)));
    return nullptr;
  }
  return KxChemCall([&] {
    (residue.As<KxResidue>()->*Set)(value);
    Py_RETURN_NONE;
  });
}

// Makes a Get and a Set wrapper for one field. Name forms only the C++ function names, while the
// Python names come from the members: HetAtom gives GetHetAtom, which calls IsHetAtom and reports
// errors as KxResidue_IsHetAtom.
#define KX_RESIDUE_FIELD(Name, GetFn, SetFn, V)                                   \
  PyObject* Get##Name(PyObject*, PyObject* arg) {                                 \
    return Getter<&KxResidue::GetFn>(arg, "KxResidue_" #GetFn);                   \
  }                                                                               \
  PyObject* Set##Name(PyObject*, PyObject* args) {                                \
    return Setter<V, &KxResidue::SetFn>(args, "KxResidue_" #SetFn);               \
  }

// Each field listed here also needs a KX_RESIDUE_ENTRY line in the method table with the same
// three names, otherwise Python cannot reach it. The last argument must repeat the setter's
// parameter type exactly.
KX_RESIDUE_FIELD(Name, GetName, SetName, const std::string&)
KX_RESIDUE_FIELD(ChainID, GetChainID, SetChainID, const std::string&)
KX_RESIDUE_FIELD(ResidueNumber, GetResidueNumber, SetResidueNumber, int)
KX_RESIDUE_FIELD(InsertCode, GetInsertCode, SetInsertCode, char)
KX_RESIDUE_FIELD(AlternateLocation, GetAlternateLocation, SetAlternateLocation, char)
KX_RESIDUE_FIELD(BFactor, GetBFactor, SetBFactor, float)
KX_RESIDUE_FIELD(Occupancy, GetOccupancy, SetOccupancy, float)
KX_RESIDUE_FIELD(SerialNumber, GetSerialNumber, SetSerialNumber, int)
KX_RESIDUE_FIELD(ModelNumber, GetModelNumber, SetModelNumber, int)
KX_RESIDUE_FIELD(FragmentNumber, GetFragmentNumber, SetFragmentNumber, int)
KX_RESIDUE_FIELD(SecondaryStructure, GetSecondaryStructure, SetSecondaryStructure, uint32_t)
KX_RESIDUE_FIELD(HetAtom, IsHetAtom, SetHetAtom, bool)
KX_RESIDUE_FIELD(SubchainID, GetSubchainID, SetSubchainID, const std::string&)
KX_RESIDUE_FIELD(EntityID, GetEntityID, SetEntityID, const std::string&)

#undef KX_RESIDUE_FIELD

// The atom's record (the default record when it has none), as a copy the result owns.
PyObject* AtomGetResidue(PyObject*, PyObject* arg) {
  KxChemArg atom;
  if (!KxChemGet(arg, KxChemAtomType(), "KxAtomBase_GetResidue", 1, "KxChem::KxAtomBase const &",
                 atom))
    return nullptr;
  // The record is copied before this statement ends, so it does not matter whether
  // KxAtomGetResidue returns a reference or a temporary.
  return OwnedCopy(KxChem::KxAtomGetResidue(*atom.As<KxAtomBase>()));
}

PyObject* AtomSetResidue(PyObject*, PyObject* args) {
  PyObject* objs[2];
  if (KxPyUnpackTuple(args, "KxAtomBase_SetResidue", 2, 2, objs) < 0) return nullptr;
  KxChemArg atom, residue;
  if (!KxChemGet(objs[0], KxChemAtomType(), "KxAtomBase_SetResidue", 1, "KxChem::KxAtomBase &",
                 atom) ||
      !KxChemGet(objs[1], KxChemResidueType(), "KxAtomBase_SetResidue", 2,
                 "KxChem::KxResidue const &", residue))
    return nullptr;
  // Runs only when both the atom and the record have been resolved; the bool tells Python whether
  // the record was set.
  return KxChemCall([&] {
    return PyBool_FromLong(
        KxChem::KxAtomSetResidue(*atom.As<KxAtomBase>(), *residue.As<KxResidue>()));
  });
}

// Lets callers tell a stored record from the default one, which KxAtomBase_GetResidue alone does
// not show.
PyObject* AtomHasResidue(PyObject*, PyObject* arg) {
  KxChemArg atom;
  if (!KxChemGet(arg, KxChemAtomType(), "KxAtomBase_HasResidue", 1, "KxChem::KxAtomBase const &",
                 atom))
    return nullptr;
  return PyBool_FromLong(KxChem::KxHasResidue(*atom.As<KxAtomBase>()));
}

// The distinct residues of a molecule in residue order, as copies the results own.
PyObject* MolGetResidues(PyObject*, PyObject* arg) {
  KxChemArg mol;
  if (!KxChemGet(arg, KxChemMolType(), "KxGetResidues", 1, "KxChem::KxMolBase const &", mol))
    return nullptr;
  return KxChemCall([&]() -> PyObject* {
    // Collected in a list because the number of residues is not known before the iteration ends. A
    // molecule without residues gives an empty tuple.
    PyObject* list = PyList_New(0);
    if (!list) return nullptr;
    for (KxSystem::KxIter<KxResidue> it(KxChem::KxGetResidues(*mol.As<KxChem::KxMolBase>())); it;
         ++it) {
      PyObject* item = OwnedCopy(**it);
      // PyList_Append takes a reference of its own, so the one held here is dropped in both
      // outcomes. On failure item may be null, hence Py_XDECREF, and dropping the list frees the
      // copies gathered so far.
      if (!item || PyList_Append(list, item) < 0) {
        Py_XDECREF(item);
        Py_DECREF(list);
        return nullptr;
      }
      Py_DECREF(item);
    }
    // The tuple holds its own references to the items, so the list can go right away. If the
    // conversion fails, tuple is null and is returned as the error.
    PyObject* tuple = PyList_AsTuple(list);
    Py_DECREF(list);
    return tuple;
  });
}

// Residue records, PDB atom names and serial numbers perceived in place; keep names the
// record fields that atoms with a record keep (0xFFF all).
PyObject* MolPerceiveResidues(PyObject*, PyObject* args) {
  PyObject* objs[2] = {nullptr, nullptr};
  if (KxPyUnpackTuple(args, "KxPerceiveResidues", 1, 2, objs) < 0) return nullptr;
  KxChemArg mol;
  if (!KxChemGet(objs[0], KxChemMolType(), "KxPerceiveResidues", 1, "KxChem::KxMolBase &", mol)) return nullptr;
  // Used as it stands when the second argument is missing, so a plain call keeps all fields of
  // existing records.
  unsigned keep = KxChem::KxKeepAll;
  if (objs[1]) {
    if (int code = KxPyAsUnsigned(objs[1], &keep)) {
      KxPyArgFail(code, "KxPerceiveResidues", 2, "unsigned int");
      return nullptr;
    }
  }
  return KxChemCall([&] {
    // The molecule itself is changed and None is returned, so Python code must not expect a new
    // molecule.
    KxChem::KxPerceiveResidues(*mol.As<KxChem::KxMolBase>(), keep);
    Py_RETURN_NONE;
  });
}

PyObject* MolClearResidueInfo(PyObject*, PyObject* arg) {
  KxChemArg mol;
  if (!KxChemGet(arg, KxChemMolType(), "KxClearResidueInfo", 1, "KxChem::KxMolBase &", mol)) return nullptr;
  return KxChemCall([&] {
    KxChem::KxClearResidueInfo(*mol.As<KxChem::KxMolBase>());
    Py_RETURN_NONE;
  });
}

// Registered with METH_O, so arg is the name itself and not a tuple.
PyObject* PDBAtomIndex(PyObject*, PyObject* arg) {
  std::string temp;
  const std::string* name = nullptr;
  // A null text is refused together with failed conversions because name is dereferenced further
  // down. Each such case is reported as a type error for argument 1.
  if (KxPyAsText(arg, temp, &name) != KxPyOk || !name) {
    KxPyArgFail(KxPyTypeError, "KxGetPDBAtomIndex", 1, "char const *");
    return nullptr;
  }
  return PyLong_FromUnsignedLong(KxChem::KxGetPDBAtomIndex(name->c_str()));
}

PyObject* Register(PyObject*, PyObject* arg) { return KxPyRegisterClass(arg, KxChemResidueType()); }

PyObject* Init(PyObject*, PyObject* args) { return KxPyAttachPointer(args); }

}  // namespace

// Takes the same names as KX_RESIDUE_FIELD and adds two rows to the table. The trailing comma is
// part of the macro, so its uses stand without separators. Getters take the record directly with
// METH_O; setters need a tuple for record and value.
#define KX_RESIDUE_ENTRY(Name, GetFn, SetFn)                       \
  {"KxResidue_" #GetFn, Get##Name, METH_O, nullptr},               \
  {"KxResidue_" #SetFn, Set##Name, METH_VARARGS, nullptr},

// Joins the generated field rows with the functions on atoms and molecules. The null entry must
// stay last, as Python reads the table up to it.
PyMethodDef KxChemResidueMethods[] = {
    {"new_KxResidue", NewResidue, METH_VARARGS, nullptr},
    {"delete_KxResidue", DeleteResidue, METH_O, nullptr},
    KX_RESIDUE_ENTRY(Name, GetName, SetName)
    KX_RESIDUE_ENTRY(ChainID, GetChainID, SetChainID)
    KX_RESIDUE_ENTRY(ResidueNumber, GetResidueNumber, SetResidueNumber)
    KX_RESIDUE_ENTRY(InsertCode, GetInsertCode, SetInsertCode)
    KX_RESIDUE_ENTRY(AlternateLocation, GetAlternateLocation, SetAlternateLocation)
    KX_RESIDUE_ENTRY(BFactor, GetBFactor, SetBFactor)
    KX_RESIDUE_ENTRY(Occupancy, GetOccupancy, SetOccupancy)
    KX_RESIDUE_ENTRY(SerialNumber, GetSerialNumber, SetSerialNumber)
    KX_RESIDUE_ENTRY(ModelNumber, GetModelNumber, SetModelNumber)
    KX_RESIDUE_ENTRY(FragmentNumber, GetFragmentNumber, SetFragmentNumber)
    KX_RESIDUE_ENTRY(SecondaryStructure, GetSecondaryStructure, SetSecondaryStructure)
    KX_RESIDUE_ENTRY(HetAtom, IsHetAtom, SetHetAtom)
    KX_RESIDUE_ENTRY(SubchainID, GetSubchainID, SetSubchainID)
    KX_RESIDUE_ENTRY(EntityID, GetEntityID, SetEntityID)
    {"KxResidue_swigregister", Register, METH_O, nullptr},
    {"KxResidue_swiginit", Init, METH_VARARGS, nullptr},
    {"KxAtomBase_GetResidue", AtomGetResidue, METH_O, nullptr},
    {"KxAtomBase_SetResidue", AtomSetResidue, METH_VARARGS, nullptr},
    {"KxAtomBase_HasResidue", AtomHasResidue, METH_O, nullptr},
    {"KxGetResidues", MolGetResidues, METH_O, nullptr},
    {"KxPerceiveResidues", MolPerceiveResidues, METH_VARARGS, nullptr},
    {"KxClearResidueInfo", MolClearResidueInfo, METH_O, nullptr},
    {"KxGetPDBAtomIndex", PDBAtomIndex, METH_O, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

#undef KX_RESIDUE_ENTRY

}  // namespace KxPython

// Flat functions over molecule input streams and reading molecules from files and texts.
#include <memory>
#include <string>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/mol_base.h"
#include "python/kxchem/kxchem_methods.h"
#include "python/kxchem/kxchem_support.h"
#include "python/kxchem/kxchem_types.h"

namespace KxPython {

namespace {

using KxChem::KxMolBase;
using KxChem::kxmolistream;

constexpr const char* kStream = "KxChem::kxmolistream *";

// Works only for functions whose first argument is the stream, since position 1 is built in. After
// false the caller must return nullptr without doing more.
bool GetStream(PyObject* obj, const char* function, KxChemArg& out) {
  return KxChemGet(obj, KxChemMolIStreamType(), function, 1, kStream, out);
}

// new_kxmolistream() on standard input, or new_kxmolistream(path).
PyObject* NewStream(PyObject*, PyObject* args) {
  PyObject* objs[1] = {nullptr};
  if (KxPyUnpackTuple(args, "new_kxmolistream", 0, 1, objs) < 0) return nullptr;
  std::string temp;
  const std::string* path = nullptr;
  // Text is converted only if an argument was given. Otherwise path stays null and the stream is
  // built by its default constructor.
  if (objs[0] && !KxChemGetText(objs[0], "new_kxmolistream", 1, temp, path)) return nullptr;
  return KxChemCall([&] {
    // Until the Python object exists the unique_ptr is the owner, so a failure in KxPyNewResult
    // also destroys the new stream.
    std::unique_ptr<kxmolistream> in(path ? new kxmolistream(path->c_str()) : new kxmolistream());
    PyObject* result = KxPyNewResult(in.get(), KxChemMolIStreamType(), 1, true);
    // Given up only when there is a result, so that exactly one side, the unique_ptr or the Python
    // object, ends up owning the stream.
    if (result) in.release();
    return result;
  });
}

PyObject* DeleteStream(PyObject*, PyObject* arg) {
  return KxChemDeleteOwned<kxmolistream>(arg, KxChemMolIStreamType(), "delete_kxmolistream", kStream);
}

PyObject* Open(PyObject*, PyObject* args) {
  PyObject* objs[2];
  if (KxPyUnpackTuple(args, "kxmolistream_open", 2, 2, objs) < 0) return nullptr;
  KxChemArg in;
  std::string temp;
  const std::string* path = nullptr;
  // Evaluation stops at the first failure, so the path is not even looked at when the stream is
  // wrong.
  if (!GetStream(objs[0], "kxmolistream_open", in) ||
      !KxChemGetText(objs[1], "kxmolistream_open", 2, temp, path))
    return nullptr;
  return KxChemCall(
      [&] { return PyBool_FromLong(in.As<kxmolistream>()->open(path->c_str())); });
}

// Accepts two kinds of source: a bytes object goes in byte for byte, and anything else has to pass
// as text through KxChemGetText. The stream is checked first in both cases.
PyObject* OpenString(PyObject*, PyObject* args) {
  PyObject* objs[2];
  if (KxPyUnpackTuple(args, "kxmolistream_openstring", 2, 2, objs) < 0) return nullptr;
  KxChemArg in;
  if (!GetStream(objs[0], "kxmolistream_openstring", in)) return nullptr;
  // Bytes are taken as they stand, so that gzip data can be read from memory.
  if (PyBytes_Check(objs[1])) {
    // The pointer is borrowed from the bytes object and must not be freed or written to. Because a
    // size is requested as well, Python accepts data with zero bytes inside.
    char* data = nullptr;
    Py_ssize_t size = 0;
    if (PyBytes_AsStringAndSize(objs[1], &data, &size) < 0) return nullptr;
    // Built from pointer and length, not from a C string, so compressed data is not cut at its
    // first zero byte. An empty bytes object gives an empty string.
    std::string bytes(data, size_t(size));
    return KxChemCall([&] { return PyBool_FromLong(in.As<kxmolistream>()->openstring(bytes)); });
  }
  std::string temp;
  const std::string* text = nullptr;
  if (!KxChemGetText(objs[1], "kxmolistream_openstring", 2, temp, text)) return nullptr;
  return KxChemCall([&] { return PyBool_FromLong(in.As<kxmolistream>()->openstring(*text)); });
}

// Common path for functions that take the stream and one unsigned number: unpack, check the
// stream, convert the number, then run the callable. It is not reached with a bad number, so a
// refused argument leaves the stream as it was.
template <class Call>
PyObject* WithNumber(PyObject* args, const char* function, Call call) {
  PyObject* objs[2];
  if (KxPyUnpackTuple(args, function, 2, 2, objs) < 0) return nullptr;
  KxChemArg in;
  if (!GetStream(objs[0], function, in)) return nullptr;
  unsigned value = 0;
  // The code is zero on success; any other value is passed to KxPyArgFail, which reports it for
  // argument 2.
  if (int code = KxPyAsUnsigned(objs[1], &value)) {
    KxPyArgFail(code, function, 2, "unsigned int");
    return nullptr;
  }
  return KxChemCall([&] { return call(*in.As<kxmolistream>(), value); });
}

PyObject* SetFormat(PyObject*, PyObject* args) {
  return WithNumber(args, "kxmolistream_SetFormat", [](kxmolistream& in, unsigned format) {
    return PyBool_FromLong(in.SetFormat(format));
  });
}

PyObject* GetFlavor(PyObject*, PyObject* args) {
  return WithNumber(args, "kxmolistream_GetFlavor", [](kxmolistream& in, unsigned format) {
    return PyLong_FromUnsignedLong(in.GetFlavor(format));
  });
}

// Takes two numbers, one more than WithNumber handles, so the same steps are written out here.
PyObject* SetFlavor(PyObject*, PyObject* args) {
  PyObject* objs[3];
  if (KxPyUnpackTuple(args, "kxmolistream_SetFlavor", 3, 3, objs) < 0) return nullptr;
  KxChemArg in;
  if (!GetStream(objs[0], "kxmolistream_SetFlavor", in)) return nullptr;
  unsigned values[2] = {0, 0};
  // Both values are converted before SetFlavor runs, so the stream never gets only half of the
  // pair. The index runs one behind the reported position: k = 0 reads objs[1] and is argument 2,
  // k = 1 reads objs[2] and is argument 3.
  for (int k = 0; k < 2; ++k) {
    if (int code = KxPyAsUnsigned(objs[1 + k], &values[k])) {
      KxPyArgFail(code, "kxmolistream_SetFlavor", 2 + k, "unsigned int");
      return nullptr;
    }
  }
  return KxChemCall(
      [&] { return PyBool_FromLong(in.As<kxmolistream>()->SetFlavor(values[0], values[1])); });
}

PyObject* GetFormat(PyObject*, PyObject* arg) {
  KxChemArg in;
  if (!GetStream(arg, "kxmolistream_GetFormat", in)) return nullptr;
  return PyLong_FromUnsignedLong(in.As<kxmolistream>()->GetFormat());
}

PyObject* SetGzip(PyObject*, PyObject* args) {
  PyObject* objs[2];
  if (KxPyUnpackTuple(args, "kxmolistream_SetGzip", 2, 2, objs) < 0) return nullptr;
  KxChemArg in;
  if (!GetStream(objs[0], "kxmolistream_SetGzip", in)) return nullptr;
  // Filled by the conversion below and used only if that succeeds, so the initial false is not a
  // default for a missing argument: the unpacking demands both.
  bool on = false;
  if (int code = KxPyAsBool(objs[1], &on)) {
    KxPyArgFail(code, "kxmolistream_SetGzip", 2, "bool");
    return nullptr;
  }
  return KxChemCall([&] { return PyBool_FromLong(in.As<kxmolistream>()->SetGzip(on)); });
}

PyObject* Close(PyObject*, PyObject* arg) {
  KxChemArg in;
  if (!GetStream(arg, "kxmolistream_close", in)) return nullptr;
  return KxChemCall([&]() -> PyObject* {
    in.As<kxmolistream>()->close();
    Py_RETURN_NONE;
  });
}

PyObject* Rewind(PyObject*, PyObject* arg) {
  KxChemArg in;
  if (!GetStream(arg, "kxmolistream_rewind", in)) return nullptr;
  // The bool tells the Python caller whether the stream could be rewound; a refusal is not turned
  // into an exception here.
  return KxChemCall([&] { return PyBool_FromLong(in.As<kxmolistream>()->rewind()); });
}

// Reading replaces the molecule's atoms and bonds, so a molecule that atom, bond or set
// proxies still refer to is refused instead of leaving them on freed atoms.
PyObject* ReadMolecule(PyObject*, PyObject* args) {
  PyObject* objs[2];
  if (KxPyUnpackTuple(args, "KxReadMolecule", 2, 2, objs) < 0) return nullptr;
  // Both arguments are resolved before the dependents are counted, because the count starts from
  // the molecule's entry in mol.
  KxChemArg in, mol;
  if (!GetStream(objs[0], "KxReadMolecule", in) ||
      !KxChemGet(objs[1], KxChemMolType(), "KxReadMolecule", 2, "KxChem::KxMolBase &", mol))
    return nullptr;
  PyObject* keeper = KxChemKeeper(mol);
  // The comparison counts as 0 or 1. If the keeper is a different object from mol.pointer, one
  // dependent is taken off, so that the molecule's own handle does not block the read: 3
  // dependents then mean 2 users. If the two are the same object nothing is taken off and 3 stay
  // 3.
  Py_ssize_t users = KxPyDependents(keeper) - (keeper != reinterpret_cast<PyObject*>(mol.pointer));
  // Must come before the read, since afterwards the old atoms and bonds are gone. A count of zero
  // lets the read go on; otherwise the molecule is left untouched and the message gives the number
  // of proxies to drop.
  if (users > 0) {
    PyErr_Format(PyExc_RuntimeError,
                 "KxReadMolecule: the molecule is still used by %zd atom, bond or set proxies",
                 users);
    return nullptr;
  }
  // The result of the read becomes True or False, so a loop over a stream can use it as its
  // condition.
  return KxChemCall([&] {
    return PyBool_FromLong(KxChem::KxReadMolecule(*in.As<kxmolistream>(), *mol.As<KxMolBase>()));
  });
}

PyObject* Register(PyObject*, PyObject* arg) {
  return KxPyRegisterClass(arg, KxChemMolIStreamType());
}

PyObject* Init(PyObject*, PyObject* args) { return KxPyAttachPointer(args); }

}  // namespace

// Publishes the format numbers as integer attributes of the module, so that Python code can pass
// them to the SetFormat and flavor functions of the streams.
void KxChemAddFormatConstants(PyObject* module) {
  namespace F = KxChem::KxFormat;
  // Each Python name stands beside the C++ constant it mirrors, so the numbers follow the C++
  // definitions. A new format has to be added here by hand to become visible in Python.
  static const struct {
    const char* name;
    unsigned value;
  } formats[] = {
      {"KxFormat_UNDEFINED", F::UNDEFINED}, {"KxFormat_SMI", F::SMI},
      {"KxFormat_MDL", F::MDL},             {"KxFormat_PDB", F::PDB},
      {"KxFormat_MOL2", F::MOL2},           {"KxFormat_USM", F::USM},
      {"KxFormat_ISM", F::ISM},             {"KxFormat_MOL2H", F::MOL2H},
      {"KxFormat_SDF", F::SDF},             {"KxFormat_CAN", F::CAN},
      {"KxFormat_MF", F::MF},               {"KxFormat_XYZ", F::XYZ},
      {"KxFormat_FASTA", F::FASTA},         {"KxFormat_MOPAC", F::MOPAC},
      {"KxFormat_KXB", F::KXB},             {"KxFormat_MMOD", F::MMOD},
      {"KxFormat_SLN", F::SLN},             {"KxFormat_RDF", F::RDF},
      {"KxFormat_CDX", F::CDX},             {"KxFormat_SKC", F::SKC},
      {"KxFormat_INCHI", F::INCHI},         {"KxFormat_INCHIKEY", F::INCHIKEY},
      {"KxFormat_CSV", F::CSV},             {"KxFormat_JSON", F::JSON},
      {"KxFormat_CIF", F::CIF},             {"KxFormat_KXZ", F::KXZ},
      {"KxFormat_MMCIF", F::MMCIF},         {"KxFormat_CXSMILES", F::CXSMILES},
  };
  // A name that cannot be added is skipped and its exception cleared, so the remaining names are
  // still tried. The function returns nothing, and a pending exception left behind would surface
  // in some unrelated later call.
  for (const auto& f : formats)
    if (PyModule_AddIntConstant(module, f.name, long(f.value)) < 0) PyErr_Clear();
}

// Functions that unpack a tuple need METH_VARARGS, and those that use their argument directly need
// METH_O. Python finds the end of the table by the null entry, so new entries go before it.
PyMethodDef KxChemMolStreamMethods[] = {
    {"new_kxmolistream", NewStream, METH_VARARGS, nullptr},
    {"delete_kxmolistream", DeleteStream, METH_O, nullptr},
    {"kxmolistream_open", Open, METH_VARARGS, nullptr},
    {"kxmolistream_openstring", OpenString, METH_VARARGS, nullptr},
    {"kxmolistream_SetFormat", SetFormat, METH_VARARGS, nullptr},
    {"kxmolistream_GetFormat", GetFormat, METH_O, nullptr},
    {"kxmolistream_SetFlavor", SetFlavor, METH_VARARGS, nullptr},
    {"kxmolistream_GetFlavor", GetFlavor, METH_VARARGS, nullptr},
    {"kxmolistream_SetGzip", SetGzip, METH_VARARGS, nullptr},
    {"kxmolistream_close", Close, METH_O, nullptr},
    {"kxmolistream_rewind", Rewind, METH_O, nullptr},
    {"kxmolistream_swigregister", Register, METH_O, nullptr},
    {"kxmolistream_swiginit", Init, METH_VARARGS, nullptr},
    {"KxReadMolecule", ReadMolecule, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace KxPython

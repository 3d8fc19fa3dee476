// Flat functions over molecule output streams and writing molecules to files and texts.
#include <memory>
#include <string>

#include "chem/io/mol_stream.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_base.h"
#include "python/kxchem/kxchem_methods.h"
#include "python/kxchem/kxchem_support.h"
#include "python/kxchem/kxchem_types.h"

namespace KxPython {

namespace {

using KxChem::KxMCMolBase;
using KxChem::KxMolBase;
using KxChem::kxmolostream;

// Named here once so that the argument check and the delete function give the same type text for
// the stream.
constexpr const char* kOutStream = "KxChem::kxmolostream *";

// The argument position is fixed at 1, so this helper suits only functions that take the stream
// first. On false the callers return nullptr at once, which tells Python that an exception is
// pending.
bool GetOutStream(PyObject* obj, const char* function, KxChemArg& out) {
  return KxChemGet(obj, KxChemMolOStreamType(), function, 1, kOutStream, out);
}

// new_kxmolostream() on standard output, or new_kxmolostream(path).
PyObject* NewOutStream(PyObject*, PyObject* args) {
  // Stays null when no argument is given; that null later selects the default constructor.
  PyObject* objs[1] = {nullptr};
  if (KxPyUnpackTuple(args, "new_kxmolostream", 0, 1, objs) < 0) return nullptr;
  // Both are declared outside the lambda because path may refer to text stored in temp, which
  // therefore has to live until the constructor has run.
  std::string temp;
  const std::string* path = nullptr;
  if (objs[0] && !KxChemGetText(objs[0], "new_kxmolostream", 1, temp, path)) return nullptr;
  return KxChemCall([&] {
    // The unique_ptr owns the stream until a Python object has taken it over, so a null result or
    // an exception on the way deletes the stream instead of leaking it.
    std::unique_ptr<kxmolostream> out(path ? new kxmolostream(path->c_str()) : new kxmolostream());
    PyObject* result = KxPyNewResult(out.get(), KxChemMolOStreamType(), 1, true);
    // Ownership passes only after success. Without the release the stream would be deleted at the
    // end of the lambda while the new Python object still pointed to it.
    if (result) out.release();
    return result;
  });
}

PyObject* DeleteOutStream(PyObject*, PyObject* arg) {
  return KxChemDeleteOwned<kxmolostream>(arg, KxChemMolOStreamType(), "delete_kxmolostream", kOutStream);
}

PyObject* OpenOut(PyObject*, PyObject* args) {
  PyObject* objs[2];
  if (KxPyUnpackTuple(args, "kxmolostream_open", 2, 2, objs) < 0) return nullptr;
  KxChemArg out;
  std::string temp;
  const std::string* path = nullptr;
  // The stream is checked before the path, so when both are wrong the error names argument 1.
  // Nothing is opened until both have been converted.
  if (!GetOutStream(objs[0], "kxmolostream_open", out) || !KxChemGetText(objs[1], "kxmolostream_open", 2, temp, path))
    return nullptr;
  // The outcome of open is handed back as a Python bool, so callers have to test it rather than
  // wait for an exception.
  return KxChemCall([&] { return PyBool_FromLong(out.As<kxmolostream>()->open(path->c_str())); });
}

// kxmolostream_openstring(self, gzip=False).
PyObject* OpenOutString(PyObject*, PyObject* args) {
  PyObject* objs[2] = {nullptr, nullptr};
  if (KxPyUnpackTuple(args, "kxmolostream_openstring", 1, 2, objs) < 0) return nullptr;
  KxChemArg out;
  if (!GetOutStream(objs[0], "kxmolostream_openstring", out)) return nullptr;
  bool gzip = false;
  if (objs[1]) {
    // A nonzero code means that the conversion failed, and KxPyArgFail turns it into the error.
    // Positions count from 1 with the stream first, so gzip is argument 2.
    if (int code = KxPyAsBool(objs[1], &gzip)) {
      KxPyArgFail(code, "kxmolostream_openstring", 2, "bool");
      return nullptr;
    }
  }
  return KxChemCall([&] { return PyBool_FromLong(out.As<kxmolostream>()->openstring(gzip)); });
}

// The numbers after the stream, as unsigned ints.
template <int N, class Call>
PyObject* WithNumbers(PyObject* args, const char* function, Call call) {
  // One slot for the stream and N for the numbers. With N = 2 the array has three slots, and the
  // equal minimum and maximum below demand exactly three arguments.
  PyObject* objs[N + 1];
  if (KxPyUnpackTuple(args, function, N + 1, N + 1, objs) < 0) return nullptr;
  KxChemArg out;
  if (!GetOutStream(objs[0], function, out)) return nullptr;
  unsigned values[N];
  // All numbers are converted before the stream is touched, so a bad second number leaves it
  // unchanged. For k = 1 the value comes from objs[2] and an error names argument 3.
  for (int k = 0; k < N; ++k) {
    if (int code = KxPyAsUnsigned(objs[1 + k], &values[k])) {
      KxPyArgFail(code, function, 2 + k, "unsigned int");
      return nullptr;
    }
  }
  // The callable gets a pointer to the local array, so it may read the values during the call but
  // must not keep the pointer.
  return KxChemCall([&] { return call(*out.As<kxmolostream>(), values); });
}

PyObject* SetOutFormat(PyObject*, PyObject* args) {
  return WithNumbers<1>(args, "kxmolostream_SetFormat",
                        [](kxmolostream& out, const unsigned* v) { return PyBool_FromLong(out.SetFormat(v[0])); });
}

PyObject* GetOutFlavor(PyObject*, PyObject* args) {
  return WithNumbers<1>(args, "kxmolostream_GetFlavor", [](kxmolostream& out, const unsigned* v) {
    return PyLong_FromUnsignedLong(out.GetFlavor(v[0]));
  });
}

PyObject* SetOutFlavor(PyObject*, PyObject* args) {
  // N has to match the highest index the lambda reads: v[0] and v[1] need two numbers, passed on
  // in the order the Python caller gave them.
  return WithNumbers<2>(args, "kxmolostream_SetFlavor", [](kxmolostream& out, const unsigned* v) {
    return PyBool_FromLong(out.SetFlavor(v[0], v[1]));
  });
}

PyObject* GetOutFormat(PyObject*, PyObject* arg) {
  KxChemArg out;
  if (!GetOutStream(arg, "kxmolostream_GetFormat", out)) return nullptr;
  return PyLong_FromUnsignedLong(out.As<kxmolostream>()->GetFormat());
}

PyObject* CloseOut(PyObject*, PyObject* arg) {
  KxChemArg out;
  if (!GetOutStream(arg, "kxmolostream_close", out)) return nullptr;
  return KxChemCall([&]() -> PyObject* {
    out.As<kxmolostream>()->close();
    Py_RETURN_NONE;
  });
}

// The text collected since openstring, as bytes: binary formats are not text.
PyObject* GetOutString(PyObject*, PyObject* arg) {
  KxChemArg out;
  if (!GetOutStream(arg, "kxmolostream_GetString", out)) return nullptr;
  return KxChemCall([&] {
    // The string is held in a local while the bytes object is built. The bytes constructor copies
    // the data, and the explicit size keeps zero bytes inside binary output from cutting it short.
    const std::string text = out.As<kxmolostream>()->GetString();
    return PyBytes_FromStringAndSize(text.data(), Py_ssize_t(text.size()));
  });
}

// The write status: 0 written, else the dispatch's code. A multi-conformer molecule is written
// with all its conformers, any other one as it stands.
PyObject* WriteMolecule(PyObject*, PyObject* args) {
  PyObject* objs[2];
  if (KxPyUnpackTuple(args, "KxWriteMolecule", 2, 2, objs) < 0) return nullptr;
  KxChemArg out, mol;
  if (!GetOutStream(objs[0], "KxWriteMolecule", out) ||
      !KxChemGet(objs[1], KxChemMolType(), "KxWriteMolecule", 2, "KxChem::KxMolBase &", mol))
    return nullptr;
  return KxChemCall([&] {
    kxmolostream& stream = *out.As<kxmolostream>();
    KxMolBase& target = *mol.As<KxMolBase>();
    // The class test must come before the static_cast, which checks nothing at run time; casting
    // any other molecule would be undefined behaviour. Both branches yield a number, so a failed
    // write reaches Python as a nonzero status and not as an exception.
    const unsigned status = target.IsA(KxMCMolBase::KxClassId)
                                ? KxChem::KxWriteMolecule(stream, static_cast<KxMCMolBase&>(target))
                                : KxChem::KxWriteMoleculeByFormat(stream, target);
    return PyLong_FromUnsignedLong(status);
  });
}

PyObject* RegisterOut(PyObject*, PyObject* arg) { return KxPyRegisterClass(arg, KxChemMolOStreamType()); }

PyObject* InitOut(PyObject*, PyObject* args) { return KxPyAttachPointer(args); }

}  // namespace

// The flag must fit the function body: METH_O passes the single argument itself, while
// METH_VARARGS passes the tuple that KxPyUnpackTuple expects. The null entry marks the end for
// Python.
PyMethodDef KxChemMolOStreamMethods[] = {
    {"new_kxmolostream", NewOutStream, METH_VARARGS, nullptr},
    {"delete_kxmolostream", DeleteOutStream, METH_O, nullptr},
    {"kxmolostream_open", OpenOut, METH_VARARGS, nullptr},
    {"kxmolostream_openstring", OpenOutString, METH_VARARGS, nullptr},
    {"kxmolostream_SetFormat", SetOutFormat, METH_VARARGS, nullptr},
    {"kxmolostream_GetFormat", GetOutFormat, METH_O, nullptr},
    {"kxmolostream_SetFlavor", SetOutFlavor, METH_VARARGS, nullptr},
    {"kxmolostream_GetFlavor", GetOutFlavor, METH_VARARGS, nullptr},
    {"kxmolostream_close", CloseOut, METH_O, nullptr},
    {"kxmolostream_GetString", GetOutString, METH_O, nullptr},
    {"kxmolostream_swigregister", RegisterOut, METH_O, nullptr},
    {"kxmolostream_swiginit", InitOut, METH_VARARGS, nullptr},
    {"KxWriteMolecule", WriteMolecule, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace KxPython

// Flat functions over the element table: symbols and atomic numbers.
#include <cstring>

#include "chem/model/elements.h"
#include "python/kxchem/kxchem_methods.h"
#include "python/wrapper_args.h"

namespace KxPython {

namespace {

PyObject* AtomicSymbol(PyObject*, PyObject* arg) {
  unsigned num = 0;
  // A nonzero code means no usable number; the table is not consulted then.
  if (int code = KxPyAsUnsigned(arg, &num)) {
    KxPyArgFail(code, "KxGetAtomicSymbol", 1, "unsigned int");
    return nullptr;
  }
  const char* symbol = KxChem::KxGetAtomicSymbol(num);
  return KxPyFromText(symbol, std::strlen(symbol));
}

PyObject* AtomicNum(PyObject*, PyObject* arg) {
  // symbol may point into temp, which therefore has to outlive the lookup below.
  std::string temp;
  const std::string* symbol = nullptr;
  if (KxPyAsText(arg, temp, &symbol) != KxPyOk) {
    KxPyArgFail(KxPyTypeError, "KxGetAtomicNum", 1, "char const *");
    return nullptr;
  }
  // An argument that converts without yielding a string answers 0 instead of raising an error.
  return PyLong_FromUnsignedLong(symbol ? KxChem::KxGetAtomicNum(symbol->c_str()) : 0);
}

}  // namespace

// Both functions take one argument, passed directly by METH_O; the null entry ends the table.
PyMethodDef KxChemElementMethods[] = {
    {"KxGetAtomicSymbol", AtomicSymbol, METH_O, nullptr},
    {"KxGetAtomicNum", AtomicNum, METH_O, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace KxPython

// Argument unpacking, conversions of numbers and texts, failure codes and the wrapper messages.
#pragma once

#include <cstddef>
#include <string>

#include "python/wrapper_types.h"

namespace KxPython {

// Failure codes of conversions and the Python exception each one raises.
enum KxPyCode {
  KxPyOk = 0,
  KxPyError = -1,
  KxPyIOError = -2,
  KxPyRuntimeError = -3,
  KxPyIndexError = -4,
  KxPyTypeError = -5,
  KxPyDivisionByZero = -6,
  KxPyOverflowError = -7,
  KxPySyntaxError = -8,
  KxPyValueError = -9,
  KxPySystemError = -10,
  KxPyAttributeError = -11,
  KxPyMemoryError = -12,
  KxPyNullReferenceError = -13,
};

// The exception type of a failure code (borrowed); -1 counts as -5.
PyObject* KxPyErrorType(int code);

// Raises "in method 'NAME', argument N of type 'TYPE'" with the exception of `code`.
void KxPyArgFail(int code, const char* function, int argn, const char* type);

// Raises TypeError "invalid null reference in method 'NAME', argument N of type 'TYPE'".
void KxPyNullRefFail(const char* function, int argn, const char* type);

// Unpacks between least and greatest arguments into objs (absent ones null); the number given,
// or -1 with the argument-count or not-a-tuple error raised.
Py_ssize_t KxPyUnpackTuple(PyObject* args, const char* name, Py_ssize_t least, Py_ssize_t greatest,
                           PyObject** objs);

// Raises the overload text, appended to a pending TypeError when there is one.
void KxPyOverloadFail(const char* text);

// Numbers and truth values; KxPyOk, KxPyTypeError or KxPyOverflowError.
int KxPyAsInt(PyObject* obj, int* value);
int KxPyAsUnsigned(PyObject* obj, unsigned* value);
int KxPyAsSizeT(PyObject* obj, size_t* value);
int KxPyAsDouble(PyObject* obj, double* value);
int KxPyAsBool(PyObject* obj, bool* value);

// A text argument: a str copied into `temp` (all its bytes), a "char *" pointer object's text,
// or a "std::string *" pointer object's string itself. *out is null for None.
// KxPyOk or KxPyError, raising nothing; KxPyMemoryError, with MemoryError raised, when there is
// not memory enough for the copy.
int KxPyAsText(PyObject* obj, std::string& temp, const std::string** out);

// A native text as str, bytes that are not UTF-8 becoming lone surrogates.
PyObject* KxPyFromText(const char* text, size_t size);
PyObject* KxPyFromText(const std::string& text);

// Raises the Python form of the exception being handled: a standard exception as RuntimeError
// with its message, anything else as RuntimeError "Unknown C++ exception". Call in catch (...).
void KxPyRaiseNativeException();

}  // namespace KxPython

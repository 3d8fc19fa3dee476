/*
 * Converts Python arguments to native values and turns failures into Python exceptions.
 * KxPyUnpackTuple spreads the arguments over slots, and the KxPyAs functions convert one object
 * each, returning a status code and writing the output only on success. KxPyArgFail turns such a
 * code into an exception that names the method and argument, with KxPyErrorType choosing the
 * class.
 */
#include "python/wrapper_args.h"

#include <exception>
#include <new>

#include "python/wrapper_runtime.h"

namespace KxPython {

// The exception type is a borrowed reference, and an unlisted code falls back to RuntimeError.
PyObject* KxPyErrorType(int code) {
  switch (code) {
    case KxPyIOError: return PyExc_OSError;
    case KxPyRuntimeError: return PyExc_RuntimeError;
    case KxPyIndexError: return PyExc_IndexError;
    case KxPyError:
    case KxPyTypeError:
    case KxPyNullReferenceError: return PyExc_TypeError;
    case KxPyDivisionByZero: return PyExc_ZeroDivisionError;
    case KxPyOverflowError: return PyExc_OverflowError;
    case KxPySyntaxError: return PyExc_SyntaxError;
    case KxPyValueError: return PyExc_ValueError;
    case KxPySystemError: return PyExc_SystemError;
    case KxPyAttributeError: return PyExc_AttributeError;
    case KxPyMemoryError: return PyExc_MemoryError;
    default: return PyExc_RuntimeError;
  }
}

void KxPyArgFail(int code, const char* function, int argn, const char* type) {
  // An argument there was not memory enough to convert says so rather than that its type is wrong.
  if (PyErr_Occurred() && PyErr_ExceptionMatches(PyExc_MemoryError)) return;
  PyErr_Format(KxPyErrorType(code), "in method '%s', argument %d of type '%s'", function, argn,
               type);
}

void KxPyNullRefFail(const char* function, int argn, const char* type) {
  PyErr_Format(PyExc_TypeError, "invalid null reference in method '%s', argument %d of type '%s'",
               function, argn, type);
}

// Returns the argument count, or -1 with an exception set. The objects are borrowed from args, and
// objs needs room for greatest entries, because slots past the given arguments are set to null:
// two arguments with a greatest of 4 leave the last two null.
Py_ssize_t KxPyUnpackTuple(PyObject* args, const char* name, Py_ssize_t least, Py_ssize_t greatest,
                           PyObject** objs) {
  if (!args) {
    if (least == 0 && greatest == 0) return 0;
    PyErr_Format(PyExc_TypeError, "%s expected %s%d arguments, got none", name,
                 least == greatest ? "" : "at least ", int(least));
    return -1;
  }
  if (!PyTuple_Check(args)) {
    // A bare object stands for a single argument when the range allows one.
    if (least <= 1 && greatest >= 1) {
      objs[0] = args;
      for (Py_ssize_t i = 1; i < greatest; ++i) objs[i] = nullptr;
      return 1;
    }
    PyErr_SetString(PyExc_SystemError, "UnpackTuple() argument list is not a tuple");
    return -1;
  }
  Py_ssize_t n = PyTuple_Size(args);
  if (n < least) {
    PyErr_Format(PyExc_TypeError, "%s expected %s%d arguments, got %d", name,
                 least == greatest ? "" : "at least ", int(least), int(n));
    return -1;
  }
  if (n > greatest) {
    PyErr_Format(PyExc_TypeError, "%s expected %s%d arguments, got %d", name,
                 least == greatest ? "" : "at most ", int(greatest), int(n));
    return -1;
  }
  for (Py_ssize_t i = 0; i < greatest; ++i) objs[i] = i < n ? PyTuple_GetItem(args, i) : nullptr;
  return n;
}

// Keeps a pending TypeError and adds the text below its message, so the detail from a failed
// conversion is not lost. A pending exception of another kind is replaced.
void KxPyOverloadFail(const char* text) {
  if (PyErr_Occurred() && PyErr_ExceptionMatches(PyExc_TypeError)) {
    PyObject *type, *value, *trace;
    PyErr_Fetch(&type, &value, &trace);
    PyObject* message = PyUnicode_FromFormat("%S\nAdditional information:\n%s",
                                             value ? value : Py_None, text);
    if (message) {
      Py_XDECREF(value);
      value = message;
    }
    // Restoring also discards an error raised while building the message; the first value is then
    // kept.
    PyErr_Restore(type, value, trace);
    return;
  }
  PyErr_Clear();
  PyErr_SetString(PyExc_TypeError, text);
}

// Python's bool is a subclass of int, so True converts to 1, while a float is a type error.
int KxPyAsInt(PyObject* obj, int* value) {
  if (!obj || !PyLong_Check(obj)) return KxPyTypeError;
  int overflow = 0;
  long long v = PyLong_AsLongLongAndOverflow(obj, &overflow);
  // Out-of-range values are refused rather than wrapped: 2147483648 gives an overflow code, not a
  // negative int.
  if (overflow || v < -2147483648LL || v > 2147483647LL) return KxPyOverflowError;
  if (v == -1 && PyErr_Occurred()) {
    PyErr_Clear();
    return KxPyTypeError;
  }
  *value = int(v);
  return KxPyOk;
}

int KxPyAsUnsigned(PyObject* obj, unsigned* value) {
  if (!obj || !PyLong_Check(obj)) return KxPyTypeError;
  int overflow = 0;
  long long v = PyLong_AsLongLongAndOverflow(obj, &overflow);
  // Negative numbers count as overflow, not as a wrong type, so -1 does not become 4294967295.
  if (overflow || v < 0 || v > 4294967295LL) return KxPyOverflowError;
  if (v == -1 && PyErr_Occurred()) {
    PyErr_Clear();
    return KxPyTypeError;
  }
  *value = unsigned(v);
  return KxPyOk;
}

int KxPyAsSizeT(PyObject* obj, size_t* value) {
  if (!obj || !PyLong_Check(obj)) return KxPyTypeError;
  size_t v = PyLong_AsSize_t(obj);
  // The largest size_t is both a valid result and the error marker, so only a pending exception
  // tells them apart. Negative numbers also end up here.
  if (v == size_t(-1) && PyErr_Occurred()) {
    PyErr_Clear();
    return KxPyOverflowError;
  }
  *value = v;
  return KxPyOk;
}

int KxPyAsDouble(PyObject* obj, double* value) {
  if (!obj || !(PyFloat_Check(obj) || PyLong_Check(obj))) return KxPyTypeError;
  double v = PyFloat_AsDouble(obj);
  // An integer too large for a double, such as 10**400, fails here; a genuine -1.0 passes because
  // no exception is pending.
  if (v == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    return KxPyOverflowError;
  }
  *value = v;
  return KxPyOk;
}

int KxPyAsBool(PyObject* obj, bool* value) {
  // Only True and False are accepted; 0, 1 and other truthy objects are type errors.
  if (!obj || !PyBool_Check(obj)) return KxPyTypeError;
  *value = obj == Py_True;
  return KxPyOk;
}

// On success out points to temp, to a native string the object wraps, or is null for None or a
// null char pointer. Callers must therefore test it, and keep temp and obj alive while using it.
int KxPyAsText(PyObject* obj, std::string& temp, const std::string** out) {
  if (!obj) return KxPyError;
  if (PyUnicode_Check(obj)) {
    Py_ssize_t size = 0;
    if (const char* text = PyUnicode_AsUTF8AndSize(obj, &size)) {
      try {
        // The explicit size keeps embedded null characters, which a copy from a plain C string
        // would cut off.
        temp.assign(text, size_t(size));
      } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
        return KxPyMemoryError;
      }
      *out = &temp;
      return KxPyOk;
    }
    // Text that cannot be encoded as UTF-8, such as a lone surrogate, is not raised here; the
    // function goes on and reports a status code.
    PyErr_Clear();
  } else if (obj == Py_None) {
    *out = nullptr;
    return KxPyOk;
  } else if (KxPyTypeRecord* charType = KxPyTypeQuery("char *")) {
    void* ptr = nullptr;
    if (KxPyConvertPtr(obj, &ptr, charType) == KxPyOk) {
      try {
        if (ptr) temp.assign(static_cast<const char*>(ptr));
      } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
        return KxPyMemoryError;
      }
      *out = ptr ? &temp : nullptr;
      return KxPyOk;
    }
  }
  if (KxPyTypeRecord* stringType = KxPyTypeQuery("std::string *")) {
    void* ptr = nullptr;
    if (obj != Py_None && KxPyConvertPtr(obj, &ptr, stringType) == KxPyOk && ptr) {
      *out = static_cast<const std::string*>(ptr);
      return KxPyOk;
    }
  }
  return KxPyError;
}

// Bytes that are not valid UTF-8 do not fail but become lone surrogates: 0xFF turns into U+DCFF.
// Null text gives an empty string whatever the size.
PyObject* KxPyFromText(const char* text, size_t size) {
  if (size > size_t(PY_SSIZE_T_MAX)) {
    PyErr_SetString(PyExc_OverflowError, "sequence size not valid in python");
    return nullptr;
  }
  return PyUnicode_DecodeUTF8(text ? text : "", text ? Py_ssize_t(size) : 0, "surrogateescape");
}

PyObject* KxPyFromText(const std::string& text) { return KxPyFromText(text.data(), text.size()); }

// Must be called from inside a catch block: the bare throw raises the current exception again to
// sort it by type, and with none active it ends the process.
void KxPyRaiseNativeException() {
  try {
    throw;
  } catch (const std::exception& e) {
    PyErr_SetString(PyExc_RuntimeError, e.what());
  } catch (...) {
    PyErr_SetString(PyExc_RuntimeError, "Unknown C++ exception");
  }
}

}  // namespace KxPython

// Flat functions over SwigPyIterator objects.
#include <memory>
#include <stdexcept>

#include "python/kxselect/container_methods.h"
#include "python/kxselect/kxselect_args.h"
#include "python/kxselect/kxselect_types.h"
#include "python/kxselect/py_iterator.h"

namespace KxPython {

// Takes over the iterator whatever happens: the new proxy owns it on success, and it is destroyed
// when no proxy can be made.
PyObject* KxPyIteratorResult(KxPyIterator* it) {
  std::unique_ptr<KxPyIterator> owned(it);
  PyObject* result = KxPyNewResult(it, KxSelIteratorType(), 1);
  if (result) owned.release();
  return result;
}

// The quiet conversion, used to test overloads and operands. It raises no wrapper message and
// gives null for None, for another type and for a proxy whose pointer is null.
KxPyIterator* KxPyAsIterator(PyObject* obj) {
  void* ptr = nullptr;
  if (!obj || obj == Py_None || !KxPyMatchingPointerObject(obj, KxSelIteratorType(), &ptr))
    return nullptr;
  return static_cast<KxPyIterator*>(ptr);
}

namespace {

constexpr const char* kIt = "swig::SwigPyIterator *";
constexpr const char* kConstIt = "swig::SwigPyIterator const *";
constexpr const char* kOther = "swig::SwigPyIterator const &";

// The raising conversion of argument 1; after a null return the caller has nothing to add to the
// error.
KxPyIterator* Self(PyObject* obj, const char* function, const char* text) {
  void* ptr = nullptr;
  if (!KxSelGetSelf(obj, KxSelIteratorType(), function, 1, text, &ptr)) return nullptr;
  return static_cast<KxPyIterator*>(ptr);
}

// The second operand is a C++ reference, so None is refused as a null reference before any type
// match.
KxPyIterator* Other(PyObject* obj, const char* function) {
  void* ptr = nullptr;
  if (!KxSelGetRef(obj, KxSelIteratorType(), function, 2, kOther, &ptr)) return nullptr;
  return static_cast<KxPyIterator*>(ptr);
}

bool Signed(PyObject* obj, const char* function, ptrdiff_t* out) {
  // Python bools pass as 0 and 1, being ints; a float is a type error and is not truncated.
  if (!PyLong_Check(obj)) {
    KxPyArgFail(KxPyTypeError, function, 2, "ptrdiff_t");
    return false;
  }
  long long v = PyLong_AsLongLong(obj);
  // -1 is also a valid step, so only a pending error marks a failure. It is cleared to let the
  // wrapper's own overflow message take its place.
  if (v == -1 && PyErr_Occurred()) {
    PyErr_Clear();
    KxPyArgFail(KxPyOverflowError, function, 2, "ptrdiff_t");
    return false;
  }
  *out = ptrdiff_t(v);
  return true;
}

// The mismatch of position types reaches Python as RuntimeError "bad iterator type".
template <class F>
PyObject* Guarded(F&& call) {
  // The specific handler must stand before the catch-all. KxSelRaiseNativeException rethrows the
  // current exception, so it works only from inside a handler.
  try {
    return call();
  } catch (const std::invalid_argument& e) {
    PyErr_SetString(PyExc_RuntimeError, e.what());
    return nullptr;
  } catch (...) {
    KxSelRaiseNativeException();
    return nullptr;
  }
}

// A non-owning object for the same native iterator.
PyObject* Alias(KxPyIterator* it) { return KxPyNewResult(it, KxSelIteratorType(), 0); }

PyObject* Delete(PyObject*, PyObject* arg) {
  void* ptr = nullptr;
  // None leaves ptr null, and deleting a null pointer does nothing.
  KxPyPointerObject* pointer =
      arg == Py_None ? nullptr : KxPyMatchingPointerObject(arg, KxSelIteratorType(), &ptr);
  if (arg != Py_None && !pointer) {
    KxPyArgFail(KxPyTypeError, "delete_SwigPyIterator", 1, kIt);
    return nullptr;
  }
  if (pointer) pointer->own = 0;
  delete static_cast<KxPyIterator*>(ptr);
  Py_RETURN_NONE;
}

PyObject* Value(PyObject*, PyObject* arg) {
  KxPyIterator* it = Self(arg, "SwigPyIterator_value", kConstIt);
  return it ? it->value() : nullptr;
}

// incr and decr: (it) or (it, step count).
template <bool Forward>
PyObject* Step(PyObject*, PyObject* args) {
  const char* name = Forward ? "SwigPyIterator_incr" : "SwigPyIterator_decr";
  PyObject* a[2] = {nullptr, nullptr};
  // The minimum is 0 so that a call without arguments also gets the overload message below. With
  // only the iterator given, count stays 1.
  Py_ssize_t n = KxPyUnpackTuple(args, name, 0, 2, a);
  size_t count = 1;
  bool ok = (n == 1 && KxPyAsIterator(a[0])) ||
            (n == 2 && KxPyAsIterator(a[0]) && KxPyAsSizeT(a[1], &count) == KxPyOk);
  if (!ok) {
    KxPyOverloadFail(Forward ? "Wrong number or type of arguments for overloaded function "
                               "'SwigPyIterator_incr'.\n  Possible C/C++ prototypes are:\n"
                               "    swig::SwigPyIterator::incr(size_t)\n"
                               "    swig::SwigPyIterator::incr()\n"
                             : "Wrong number or type of arguments for overloaded function "
                               "'SwigPyIterator_decr'.\n  Possible C/C++ prototypes are:\n"
                               "    swig::SwigPyIterator::decr(size_t)\n"
                               "    swig::SwigPyIterator::decr()\n");
    return nullptr;
  }
  // Cannot be null: both accepted forms have already converted a[0].
  KxPyIterator* it = KxPyAsIterator(a[0]);
  // A failed move returns null without a message here, leaving the error to the iterator. On
  // success the same native iterator has moved, and the result is a borrowing alias while the
  // first proxy stays the owner.
  if (!(Forward ? it->incr(count) : it->decr(count))) return nullptr;
  return Alias(it);
}

template <bool Distance>
PyObject* Relate(PyObject*, PyObject* args) {
  const char* name = Distance ? "SwigPyIterator_distance" : "SwigPyIterator_equal";
  PyObject* a[2];
  if (KxPyUnpackTuple(args, name, 2, 2, a) < 0) return nullptr;
  // Converting the left operand first makes the error name argument 1 when both are bad.
  KxPyIterator* it = Self(a[0], name, kConstIt);
  if (!it) return nullptr;
  KxPyIterator* other = Other(a[1], name);
  if (!other) return nullptr;
  return Guarded([&]() -> PyObject* {
    if (Distance) return PyLong_FromSsize_t(it->distance(*other));
    return PyBool_FromLong(it->equal(*other));
  });
}

PyObject* Copy(PyObject*, PyObject* arg) {
  KxPyIterator* it = Self(arg, "SwigPyIterator_copy", kConstIt);
  // The copy gets its own owning proxy, so moving it leaves the source where it was.
  return it ? KxPyIteratorResult(it->copy()) : nullptr;
}

PyObject* Next(PyObject*, PyObject* arg) {
  KxPyIterator* it = Self(arg, "SwigPyIterator___next__", kIt);
  if (!it) return nullptr;
  // The value is read before the move, so the item at the old position is returned. When there is
  // no value the iterator does not move, and when the move fails the value's reference is dropped.
  PyObject* value = it->value();
  if (!value) return nullptr;
  if (!it->incr(1)) {
    Py_DECREF(value);
    return nullptr;
  }
  return value;
}

PyObject* Previous(PyObject*, PyObject* arg) {
  KxPyIterator* it = Self(arg, "SwigPyIterator_previous", kIt);
  // Moves first and reads second, the reverse of Next. From position 2, Next returns item 2 and
  // stops at 3; a Previous after it steps back to 2 and returns item 2 again.
  if (!it || !it->decr(1)) return nullptr;
  return it->value();
}

PyObject* Advance(PyObject*, PyObject* args) {
  static constexpr const char* kName = "SwigPyIterator_advance";
  PyObject* a[2];
  if (KxPyUnpackTuple(args, kName, 2, 2, a) < 0) return nullptr;
  KxPyIterator* it = Self(a[0], kName, kIt);
  ptrdiff_t n = 0;
  // The order matters: the step is parsed only for a valid iterator, and the iterator moves only
  // for a valid step, so bad arguments never change the position.
  if (!it || !Signed(a[1], kName, &n) || !it->advance(n)) return nullptr;
  return Alias(it);
}

// NotImplemented for a TypeError or no error, the rule of binary operators.
PyObject* NotImplementedUnlessError() {
  // A type error becomes NotImplemented, so Python can try the other operand, while errors of
  // other kinds stay raised. For example, adding a string gives NotImplemented, but an int too
  // large for ptrdiff_t reports the overflow.
  if (PyErr_Occurred() && !PyErr_ExceptionMatches(PyExc_TypeError)) return nullptr;
  PyErr_Clear();
  Py_RETURN_NOTIMPLEMENTED;
}

template <bool Equal>
PyObject* Compare(PyObject*, PyObject* args) {
  const char* name = Equal ? "SwigPyIterator___eq__" : "SwigPyIterator___ne__";
  PyObject* a[2];
  KxPyIterator* it = nullptr;
  KxPyIterator* other = nullptr;
  // Conversion failures go through the operator rule, whereas a position type mismatch found later
  // by equal() is raised by Guarded.
  if (KxPyUnpackTuple(args, name, 2, 2, a) < 0 || !(it = Self(a[0], name, kConstIt)) ||
      !(other = Other(a[1], name)))
    return NotImplementedUnlessError();
  // Comparing with the template flag serves both operators: for __ne__ Equal is false, so two
  // equal iterators give true == false, which is False.
  return Guarded([&] { return PyBool_FromLong(it->equal(*other) == Equal); });
}

// __iadd__ and __isub__: the returned object takes over the ownership.
template <int Sign>
PyObject* InPlace(PyObject*, PyObject* args) {
  const char* name = Sign > 0 ? "SwigPyIterator___iadd__" : "SwigPyIterator___isub__";
  PyObject* a[2];
  if (KxPyUnpackTuple(args, name, 2, 2, a) < 0) return nullptr;
  KxPyIterator* it = Self(a[0], name, kIt);
  ptrdiff_t n = 0;
  // Sign turns the step round for __isub__: a step of 3 advances by -3. The native iterator itself
  // moves, not a copy.
  if (!it || !Signed(a[1], name, &n) || !it->advance(Sign * n)) return nullptr;
  void* ptr = nullptr;
  KxPyPointerObject* pointer = KxPyMatchingPointerObject(a[0], KxSelIteratorType(), &ptr);
  // The new proxy gets the old one's flag, so a borrowing operand yields a borrowing result.
  int own = pointer ? pointer->own : 0;
  PyObject* result = KxPyNewResult(it, KxSelIteratorType(), own);
  // The old proxy gives up ownership only once the new one exists. If making it failed, the old
  // proxy still owns the iterator; clearing the flag earlier would leak it.
  if (result && pointer) pointer->own = 0;
  return result;
}

// A copy advanced by n; the copy is destroyed when a step fails.
PyObject* Shifted(KxPyIterator* it, ptrdiff_t n) {
  std::unique_ptr<KxPyIterator> moved(it->copy());
  if (!moved->advance(n)) return nullptr;
  // release() is right here because KxPyIteratorResult takes over the copy even when it fails. The
  // operand itself has not moved.
  return KxPyIteratorResult(moved.release());
}

PyObject* Add(PyObject*, PyObject* args) {
  static constexpr const char* kName = "SwigPyIterator___add__";
  PyObject* a[2];
  KxPyIterator* it = nullptr;
  ptrdiff_t n = 0;
  // A failed conversion ends in NotImplemented or a raised error before any copy is made.
  if (KxPyUnpackTuple(args, kName, 2, 2, a) < 0 || !(it = Self(a[0], kName, kConstIt)) ||
      !Signed(a[1], kName, &n))
    return NotImplementedUnlessError();
  return Shifted(it, n);
}

PyObject* Sub(PyObject*, PyObject* args) {
  static constexpr const char* kName = "SwigPyIterator___sub__";
  PyObject* a[2] = {nullptr, nullptr};
  // Two forms share the name: iterator minus iterator gives a distance, iterator minus int a moved
  // copy. The minimum of 0 lets wrong counts reach the operator rule at the end.
  if (KxPyUnpackTuple(args, kName, 0, 2, a) == 2) {
    KxPyIterator* it = KxPyAsIterator(a[0]);
    if (it) {
      // The distance is asked of the right operand with the left as its argument, the reverse of
      // SwigPyIterator_distance, so that a - b is b.distance(a).
      if (KxPyIterator* other = KxPyAsIterator(a[1]))
        return Guarded([&] { return PyLong_FromSsize_t(other->distance(*it)); });
      ptrdiff_t n = 0;
      // With the int check made first, Signed can fail only by overflow, and that error survives
      // NotImplementedUnlessError. A step of 3 gives a copy advanced by -3.
      if (PyLong_Check(a[1]) && Signed(a[1], kName, &n)) return Shifted(it, -n);
    }
  }
  return NotImplementedUnlessError();
}

PyObject* Register(PyObject*, PyObject* arg) { return KxPyRegisterClass(arg, KxSelIteratorType()); }

}  // namespace

// The paired functions are instances of one template each, told apart by the flag or sign given
// here.
PyMethodDef KxSelIteratorMethods[] = {
    {"delete_SwigPyIterator", Delete, METH_O, nullptr},
    {"SwigPyIterator_value", Value, METH_O, nullptr},
    {"SwigPyIterator_incr", Step<true>, METH_VARARGS, nullptr},
    {"SwigPyIterator_decr", Step<false>, METH_VARARGS, nullptr},
    {"SwigPyIterator_distance", Relate<true>, METH_VARARGS, nullptr},
    {"SwigPyIterator_equal", Relate<false>, METH_VARARGS, nullptr},
    {"SwigPyIterator_copy", Copy, METH_O, nullptr},
    {"SwigPyIterator___next__", Next, METH_O, nullptr},
    {"SwigPyIterator_previous", Previous, METH_O, nullptr},
    {"SwigPyIterator_advance", Advance, METH_VARARGS, nullptr},
    {"SwigPyIterator___eq__", Compare<true>, METH_VARARGS, nullptr},
    {"SwigPyIterator___ne__", Compare<false>, METH_VARARGS, nullptr},
    {"SwigPyIterator___iadd__", InPlace<1>, METH_VARARGS, nullptr},
    {"SwigPyIterator___isub__", InPlace<-1>, METH_VARARGS, nullptr},
    {"SwigPyIterator___add__", Add, METH_VARARGS, nullptr},
    {"SwigPyIterator___sub__", Sub, METH_VARARGS, nullptr},
    {"SwigPyIterator_swigregister", Register, METH_O, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace KxPython

// Flat functions over UnsignedIntVector, a growable array of unsigned 32-bit integers.
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "python/kxselect/container_methods.h"
#include "python/kxselect/kxselect_args.h"
#include "python/kxselect/kxselect_methods.h"
#include "python/kxselect/kxselect_types.h"
#include "python/kxselect/py_iterator.h"

namespace KxPython {

namespace {

using V = std::vector<unsigned>;
using It = V::iterator;

// Checked here so that the limit and its text do not depend on the standard library.
constexpr size_t kMaxSize = 4611686018427387903u;

// The conversion step plugged into the three iterator aliases below: each takes it as its second
// template argument, to turn a stored element into a Python int.
struct FromUnsigned {
  PyObject* operator()(unsigned v) const { return PyLong_FromUnsignedLong(v); }
};
using Open = KxPyIteratorOpen<It, FromUnsigned>;
using ROpen = KxPyIteratorOpen<V::reverse_iterator, FromUnsigned>;
using Closed = KxPyIteratorClosed<It, FromUnsigned>;

// These texts name C++ types in the messages for rejected arguments. Self picks between the plain
// and the const form, so the flag a method passes to it alters the wording of the message.
constexpr const char* kV = "std::vector< unsigned int > *";
constexpr const char* kConstV = "std::vector< unsigned int > const *";
constexpr const char* kValue = "std::vector< unsigned int >::value_type";
constexpr const char* kCount = "std::vector< unsigned int >::size_type";

// Builds the flat Python name that error messages quote: "pop" becomes "UnsignedIntVector_pop" and
// "__len__" becomes "UnsignedIntVector___len__". It should agree with the name in the method table
// at the end.
std::string Fn(const char* method) { return std::string("UnsignedIntVector_") + method; }

// Throws a C++ exception, so call it only inside a lambda given to KxSelCall, as the callers here
// do; the interpreter's C code cannot take an exception passing through it. Call it before the
// vector is changed, so that a refused size leaves the contents as they were.
void CheckSize(size_t n) {
  if (n > kMaxSize) throw std::length_error("vector too long");
}

// Turns argument 1 into the wrapped vector, or returns null, on which callers return null at once.
// The flag affects only the type text handed on for errors; the pointer that comes back is mutable
// either way.
V* Self(PyObject* obj, const char* method, bool constant) {
  // Kept in a local because c_str() must stay valid for the whole of the call below.
  std::string fn = Fn(method);
  void* ptr = nullptr;
  if (!KxSelGetSelf(obj, KxSelUnsignedVectorType(), fn.c_str(), 1, constant ? kConstV : kV,
                    &ptr))
    return nullptr;
  return static_cast<V*>(ptr);
}

// One of the tests that choose an overload. Argument slots that the caller left empty hold null,
// so null simply counts as no match; a converted value is thrown away here and read again once the
// form is chosen.
bool IsValue(PyObject* obj) {
  unsigned v = 0;
  return obj && KxPyAsUnsigned(obj, &v) == KxPyOk;
}
bool IsCount(PyObject* obj) { return obj && KxSelIsSizeT(obj); }
// Accepts Python ints, including bool as a subclass, that fit in a long long. It does not look at
// the vector's size; Index does that later and raises IndexError.
bool IsIndex(PyObject* obj) {
  if (!obj || !PyLong_Check(obj)) return false;
  long long v = PyLong_AsLongLong(obj);
  // -1 is both a legal index and the error result of PyLong_AsLongLong, so only a pending
  // exception tells them apart. It is cleared because a test must not leave an error behind: an
  // oversized int just fails to match and ends in the overload message.
  if (v == -1 && PyErr_Occurred()) {
    PyErr_Clear();
    return false;
  }
  return true;
}
// An exact type comparison is enough, since Python does not allow slice to be subclassed.
bool IsSlice(PyObject* obj) { return obj && Py_IS_TYPE(obj, &PySlice_Type); }
// Yields the vector behind a wrapper of the matching type, or null without raising anything
// itself, which lets IsSeq and AsSeq use it as a probe.
V* AsVector(PyObject* obj) {
  void* ptr = nullptr;
  if (!KxPyMatchingPointerObject(obj, KxSelUnsignedVectorType(), &ptr)) return nullptr;
  return static_cast<V*>(ptr);
}

// The sequence test: None, a vector, or an iterable (no wrapper object) of elements.
bool IsSeq(PyObject* obj) {
  if (!obj) return false;
  if (obj == Py_None) return true;
  // A wrapper object is judged by its type alone and is not iterated, so a wrapper of some other
  // class fails even if Python could loop over it.
  if (KxPyFindPointerObject(obj)) return AsVector(obj) != nullptr;
  PyObject* iter = PyObject_GetIter(obj);
  if (!iter) {
    PyErr_Clear();
    return false;
  }
  // Starts as true, so an empty iterable counts as a sequence.
  bool ok = true;
  while (PyObject* item = PyIter_Next(iter)) {
    ok = IsValue(item);
    Py_DECREF(item);
    if (!ok) break;
  }
  Py_DECREF(iter);
  // PyIter_Next returns null both at the end and on an error, so the pending exception has to be
  // checked to tell them apart. An iterable that raises midway is no match, and its exception is
  // dropped.
  if (PyErr_Occurred()) {
    PyErr_Clear();
    ok = false;
  }
  return ok;
}

// The sequence itself or a temporary copy of an iterable's items; raises the form's texts.
const V* AsSeq(PyObject* obj, const char* function, const char* text, std::unique_ptr<V>& temp) {
  // IsSeq lets None through so that it reaches this point and gets the null reference error
  // instead of the overload message. When the items come from an iterable, the returned pointer is
  // owned by temp, so the caller must keep temp alive as long as it uses the result.
  if (obj == Py_None) {
    KxPyNullRefFail(function, 2, text);
    return nullptr;
  }
  // A vector is returned without copying, so the result may be the very vector being modified. A
  // wrapper of another type skips the iterable branch and drops to the failure below.
  if (KxPyFindPointerObject(obj)) {
    if (V* v = AsVector(obj)) return v;
  } else if (PyObject* iter = PyObject_GetIter(obj)) {
    temp = std::make_unique<V>();
    bool ok = true;
    while (PyObject* item = PyIter_Next(iter)) {
      unsigned value = 0;
      ok = KxPyAsUnsigned(item, &value) == KxPyOk;
      Py_DECREF(item);
      if (!ok) break;
      temp->push_back(value);
    }
    Py_DECREF(iter);
    // Both conditions are needed: ok catches an item that does not convert, the pending exception
    // an iterator that raised.
    if (ok && !PyErr_Occurred()) return temp.get();
  }
  // Any error from the iteration or conversion is replaced by one TypeError that names the whole
  // argument.
  PyErr_Clear();
  KxPyArgFail(KxPyTypeError, function, 2, text);
  return nullptr;
}

// Returns a pointer to the current position held inside the Python iterator object, or null if the
// object is no iterator over It. A dynamic_cast of null gives null, so both cases share one test.
// Callers copy the position before they use it.
const It* Position(PyObject* obj) {
  auto* at = dynamic_cast<KxPyIteratorAt<It>*>(KxPyAsIterator(obj));
  return at ? &at->current() : nullptr;
}

// Raises the error for a call that fits no form, listing the accepted prototypes one per line. The
// methods that use it unpack their tuple with a minimum of 0, so a call with too few arguments
// also ends here.
void Overload(const char* function, std::initializer_list<const char*> prototypes) {
  std::string text = std::string("Wrong number or type of arguments for overloaded function '") +
                     function + "'.\n  Possible C/C++ prototypes are:\n";
  for (const char* p : prototypes) text += std::string("    std::vector< unsigned int >::") + p + "\n";
  KxPyOverloadFail(text.c_str());
}

// Takes ownership of v at once. If no Python object can be made, the unique_ptr frees the vector;
// release() runs only once the result exists, so there is neither a leak nor a double free.
PyObject* OwnedVector(V* v) {
  std::unique_ptr<V> owned(v);
  PyObject* result = KxPyNewResult(v, KxSelUnsignedVectorType(), 1);
  if (result) owned.release();
  return result;
}

// The selected positions of a slice over n elements, as Python takes them and clamped.
struct SliceRange {
  // start and stop are already clamped to the vector by Slice, and count is the number of selected
  // positions. at(k) is an index within the vector for k from 0 to count - 1; with step 0
  // excluded, these indexes are distinct.
  Py_ssize_t start, stop, step, count;
  Py_ssize_t at(Py_ssize_t k) const { return start + k * step; }
};

// PySlice_Unpack rejects a zero step with an exception and fills omitted bounds with extreme
// values, which the clamping below pulls into range. The result holds only for the given size, so
// it must be computed again if the vector changes.
bool Slice(PyObject* slice, size_t size, SliceRange& r) {
  if (PySlice_Unpack(slice, &r.start, &r.stop, &r.step) < 0) return false;
  Py_ssize_t n = Py_ssize_t(size);
  if (r.start < 0) r.start += n;
  if (r.stop < 0) r.stop += n;
  // Going forward, both bounds lie in 0 to n, and an inverted range becomes empty at start, which
  // is where a slice assignment then inserts. For 10 elements, [1:8:3] gives count (8 - 1 + 3 - 1)
  // / 3 = 3, the positions 1, 4 and 7.
  if (r.step > 0) {
    r.start = r.start < 0 ? 0 : r.start > n ? n : r.start;
    r.stop = r.stop < 0 ? 0 : r.stop > n ? n : r.stop;
    if (r.stop < r.start) r.stop = r.start;
    r.count = (r.stop - r.start + r.step - 1) / r.step;
  } else {
    // Going backward, the bounds lie in -1 to n - 1, where -1 means one before the first element.
    // For 5 elements, [::-2] becomes start 4 and stop -1, so count is (4 + 1 + 2 - 1) / 2 = 3, the
    // positions 4, 2 and 0.
    r.start = r.start < -1 ? -1 : r.start >= n ? n - 1 : r.start;
    r.stop = r.stop < -1 ? -1 : r.stop >= n ? n - 1 : r.stop;
    if (r.start < r.stop) r.start = r.stop;
    r.count = (r.start - r.stop - r.step - 1) / (-r.step);
  }
  return true;
}

// Expects an object that passed IsIndex, so the conversion is not checked again.
bool Index(PyObject* obj, size_t size, size_t* out) {
  long long i = PyLong_AsLongLong(obj);
  long long n = static_cast<long long>(size);
  // Negative indexes count from the end. With 5 elements -2 becomes 3, while -6 stays negative and
  // is refused by the next test, as is 5. An empty vector has no valid index.
  if (i < 0 && n + i >= 0) i += n;
  if (i < 0 || i >= n) {
    PyErr_SetString(PyExc_IndexError, "index out of range");
    return false;
  }
  *out = size_t(i);
  return true;
}

// Removes the selected positions and keeps the order of the rest. Shared by __delitem__ and the
// two-argument form of __setitem__.
void DeleteSlice(V& v, const SliceRange& r) {
  if (r.step == 1) {
    v.erase(v.begin() + r.start, v.begin() + r.stop);
    return;
  }
  // Marking first makes the direction of the step irrelevant and lets one pass do the removal,
  // where erasing one by one would shift the later indexes. For 10, 11, 12, 13, 14 and [::2],
  // positions 0, 2 and 4 are marked and 11, 13 remain.
  std::vector<bool> drop(v.size(), false);
  for (Py_ssize_t k = 0; k < r.count; ++k) drop[size_t(r.at(k))] = true;
  // kept never runs ahead of i, so each element is read before its place can be overwritten.
  size_t kept = 0;
  for (size_t i = 0; i < v.size(); ++i)
    if (!drop[i]) v[kept++] = v[i];
  v.resize(kept);
}

// Unlike begin() and end(), this gives the iterator both limits of the range and also passes it
// the Python object of the vector.
PyObject* Iterator(PyObject*, PyObject* arg) {
  V* v = Self(arg, "iterator", false);
  if (!v) return nullptr;
  return KxPyIteratorResult(new Closed(v->begin(), v->begin(), v->end(), arg));
}

PyObject* Bool(PyObject*, PyObject* arg) {
  V* v = Self(arg, "__bool__", true);
  return v ? PyBool_FromLong(!v->empty()) : nullptr;
}
PyObject* Len(PyObject*, PyObject* arg) {
  V* v = Self(arg, "__len__", true);
  return v ? PyLong_FromSize_t(v->size()) : nullptr;
}
PyObject* Empty(PyObject*, PyObject* arg) {
  V* v = Self(arg, "empty", true);
  return v ? PyBool_FromLong(v->empty()) : nullptr;
}
PyObject* Size(PyObject*, PyObject* arg) {
  V* v = Self(arg, "size", true);
  return v ? PyLong_FromSize_t(v->size()) : nullptr;
}
PyObject* Capacity(PyObject*, PyObject* arg) {
  V* v = Self(arg, "capacity", true);
  return v ? PyLong_FromSize_t(v->capacity()) : nullptr;
}
PyObject* Clear(PyObject*, PyObject* arg) {
  V* v = Self(arg, "clear", false);
  if (!v) return nullptr;
  v->clear();
  Py_RETURN_NONE;
}

PyObject* DelItem(PyObject*, PyObject* args) {
  static constexpr const char* kName = "UnsignedIntVector___delitem__";
  PyObject* a[2] = {nullptr, nullptr};
  Py_ssize_t n = KxPyUnpackTuple(args, kName, 0, 2, a);
  // This test is looser than Self: it also passes None or a list of ints as receiver. Such a call
  // therefore gets as far as Self, which looks for a real vector object, instead of the overload
  // message.
  bool receiver = n == 2 && IsSeq(a[0]);
  if (receiver && (IsSlice(a[1]) || IsIndex(a[1]))) {
    V* v = Self(a[0], "__delitem__", false);
    if (!v) return nullptr;
    if (IsSlice(a[1])) {
      SliceRange r;
      if (!Slice(a[1], v->size(), r)) return nullptr;
      DeleteSlice(*v, r);
    } else {
      size_t i = 0;
      if (!Index(a[1], v->size(), &i)) return nullptr;
      v->erase(v->begin() + Py_ssize_t(i));
    }
    Py_RETURN_NONE;
  }
  Overload(kName, {"__delitem__(std::vector< unsigned int >::difference_type)",
                   "__delitem__(SWIGPY_SLICEOBJECT *)"});
  return nullptr;
}

// A slice gives a new, independent vector and an index gives a Python int. The two forms ask Self
// for different type texts, plain for the slice and const for the index.
PyObject* GetItem(PyObject*, PyObject* args) {
  static constexpr const char* kName = "UnsignedIntVector___getitem__";
  PyObject* a[2] = {nullptr, nullptr};
  Py_ssize_t n = KxPyUnpackTuple(args, kName, 0, 2, a);
  bool receiver = n == 2 && IsSeq(a[0]);
  if (receiver && IsSlice(a[1])) {
    V* v = Self(a[0], "__getitem__", false);
    SliceRange r;
    if (!v || !Slice(a[1], v->size(), r)) return nullptr;
    return KxSelCall([&] {
      auto out = std::make_unique<V>();
      // count is exact, so the loop fills the copy without reallocating.
      out->reserve(size_t(r.count));
      for (Py_ssize_t k = 0; k < r.count; ++k) out->push_back((*v)[size_t(r.at(k))]);
      return OwnedVector(out.release());
    });
  }
  if (receiver && IsIndex(a[1])) {
    V* v = Self(a[0], "__getitem__", true);
    size_t i = 0;
    if (!v || !Index(a[1], v->size(), &i)) return nullptr;
    return PyLong_FromUnsignedLong((*v)[i]);
  }
  Overload(kName, {"__getitem__(SWIGPY_SLICEOBJECT *)",
                   "__getitem__(std::vector< unsigned int >::difference_type) const"});
  return nullptr;
}

PyObject* SetItem(PyObject*, PyObject* args) {
  static constexpr const char* kName = "UnsignedIntVector___setitem__";
  static constexpr const char* kSeq =
      "std::vector< unsigned int,std::allocator< unsigned int > > const &";
  PyObject* a[3] = {nullptr, nullptr, nullptr};
  Py_ssize_t n = KxPyUnpackTuple(args, kName, 0, 3, a);
  bool receiver = n >= 2 && IsSeq(a[0]);
  // Assigning to a slice without a value deletes it, just as __delitem__ does.
  if (receiver && n == 2 && IsSlice(a[1])) {
    V* v = Self(a[0], "__setitem__", false);
    SliceRange r;
    if (!v || !Slice(a[1], v->size(), r)) return nullptr;
    DeleteSlice(*v, r);
    Py_RETURN_NONE;
  }
  if (receiver && n == 3 && IsSlice(a[1]) && IsSeq(a[2])) {
    V* v = Self(a[0], "__setitem__", false);
    if (!v) return nullptr;
    std::unique_ptr<V> temp;
    // Read the sequence before working out the slice: iterating can run Python code, and that code
    // may change the size of v on which the bounds depend.
    const V* seq = AsSeq(a[2], kName, kSeq, temp);
    SliceRange r;
    if (!seq || !Slice(a[1], v->size(), r)) return nullptr;
    V source(*seq);  // the sequence may be the vector itself
    return KxSelCall([&]() -> PyObject* {
      // Only step 1 may change the length. Assigning the single value 9 to [1:3] of 1, 2, 3, 4
      // erases 2 and 3 and inserts at position 1, leaving 1, 9, 4. The size is checked before the
      // erase, and start remains a valid insert position after it.
      if (r.step == 1) {
        CheckSize(v->size() - size_t(r.stop - r.start) + source.size());
        v->erase(v->begin() + r.start, v->begin() + r.stop);
        v->insert(v->begin() + r.start, source.begin(), source.end());
        Py_RETURN_NONE;
      }
      // With any other step, -1 included, the positions are overwritten in place, so the lengths
      // must match. For 5 elements [::2] selects 3, and a sequence of 2 raises ValueError before
      // anything is written.
      if (source.size() != size_t(r.count)) {
        char text[1024];
        std::snprintf(text, sizeof text,
                      "attempt to assign sequence of size %lu to extended slice of size %lu",
                      static_cast<unsigned long>(source.size()),
                      static_cast<unsigned long>(r.count));
        PyErr_SetString(PyExc_ValueError, text);
        return nullptr;
      }
      for (Py_ssize_t k = 0; k < r.count; ++k) (*v)[size_t(r.at(k))] = source[size_t(k)];
      Py_RETURN_NONE;
    });
  }
  if (receiver && n == 3 && IsIndex(a[1]) && IsValue(a[2])) {
    V* v = Self(a[0], "__setitem__", false);
    unsigned value = 0;
    // The return code can be ignored, since IsValue has already made the same conversion succeed.
    KxPyAsUnsigned(a[2], &value);
    size_t i = 0;
    if (!v || !Index(a[1], v->size(), &i)) return nullptr;
    (*v)[i] = value;
    Py_RETURN_NONE;
  }
  Overload(kName,
           {"__setitem__(SWIGPY_SLICEOBJECT *,std::vector< unsigned int,std::allocator< "
            "unsigned int > > const &)",
            "__setitem__(SWIGPY_SLICEOBJECT *)",
            "__setitem__(std::vector< unsigned int >::difference_type,std::vector< unsigned "
            "int >::value_type const &)"});
  return nullptr;
}

PyObject* Pop(PyObject*, PyObject* arg) {
  V* v = Self(arg, "pop", false);
  if (!v) return nullptr;
  if (v->empty()) {
    PyErr_SetString(PyExc_IndexError, "pop from empty container");
    return nullptr;
  }
  // Copied out before pop_back destroys the element. The separate pop_back method returns None
  // instead.
  unsigned last = v->back();
  v->pop_back();
  return PyLong_FromUnsignedLong(last);
}

// append and push_back.
template <bool Append>
PyObject* Push(PyObject*, PyObject* args) {
  const char* method = Append ? "append" : "push_back";
  std::string fn = Fn(method);
  PyObject* a[2];
  if (KxPyUnpackTuple(args, fn.c_str(), 2, 2, a) < 0) return nullptr;
  V* v = Self(a[0], method, false);
  if (!v) return nullptr;
  unsigned value = 0;
  // Treats any nonzero code as a failure, so it relies on KxPyOk being zero, as Count and Assign
  // do.
  if (int code = KxPyAsUnsigned(a[1], &value)) {
    KxPyArgFail(code, fn.c_str(), 2, kValue);
    return nullptr;
  }
  return KxSelCall([&]() -> PyObject* {
    CheckSize(v->size() + 1);
    v->push_back(value);
    Py_RETURN_NONE;
  });
}

// Exchanges the contents of the two vectors without copying elements. Iterators taken earlier stay
// with their elements, which afterwards belong to the other vector.
PyObject* Swap(PyObject*, PyObject* args) {
  static constexpr const char* kName = "UnsignedIntVector_swap";
  PyObject* a[2];
  if (KxPyUnpackTuple(args, kName, 2, 2, a) < 0) return nullptr;
  V* v = Self(a[0], "swap", false);
  void* other = nullptr;
  if (!v || !KxSelGetRef(a[1], KxSelUnsignedVectorType(), kName, 2,
                         "std::vector< unsigned int > &", &other))
    return nullptr;
  v->swap(*static_cast<V*>(other));
  Py_RETURN_NONE;
}

// begin() and end() as bare positions: the null second argument stands where Iterator passes the
// vector's Python object, and no limits are given. These are the positions that erase and insert
// accept through Position.
template <bool Begin>
PyObject* Ends(PyObject*, PyObject* arg) {
  V* v = Self(arg, Begin ? "begin" : "end", false);
  if (!v) return nullptr;
  return KxPyIteratorResult(new Open(Begin ? v->begin() : v->end(), nullptr));
}
template <bool Begin>
PyObject* REnds(PyObject*, PyObject* arg) {
  V* v = Self(arg, Begin ? "rbegin" : "rend", false);
  if (!v) return nullptr;
  return KxPyIteratorResult(new ROpen(Begin ? v->rbegin() : v->rend(), nullptr));
}

PyObject* GetAllocator(PyObject*, PyObject* arg) {
  V* v = Self(arg, "get_allocator", true);
  if (!v) return nullptr;
  // Looked up on the first call and kept for all later ones.
  static KxPyTypeRecord* type =
      KxPyTypeQuery("std::allocator< unsigned int > *");
  // The allocator is copied to the heap so that the Python object can own it; it is released from
  // the unique_ptr only when that object was made.
  auto alloc = std::make_unique<V::allocator_type>(v->get_allocator());
  PyObject* result = KxPyNewResult(alloc.get(), type, 1);
  if (result) alloc.release();
  return result;
}

// front, back and pop_back on an empty vector raise IndexError rather than read past it.
template <int Which>
PyObject* End(PyObject*, PyObject* arg) {
  static const char* const kMethods[] = {"front", "back", "pop_back"};
  V* v = Self(arg, kMethods[Which], Which < 2);
  if (!v) return nullptr;
  if (v->empty()) {
    PyErr_SetString(PyExc_IndexError, "empty container");
    return nullptr;
  }
  if (Which == 0) return PyLong_FromUnsignedLong(v->front());
  if (Which == 1) return PyLong_FromUnsignedLong(v->back());
  v->pop_back();
  Py_RETURN_NONE;
}

// Whether a position stands at an element (or at the end, when `end` may be) of v.
bool Within(const V& v, const It& p, bool end) {
  const unsigned* at = p.base();
  const unsigned* first = v.data();
  return at >= first && (end ? at <= first + v.size() : at < first + v.size());
}

PyObject* BadPosition() {
  PyErr_SetString(PyExc_ValueError, "iterator does not point into the vector");
  return nullptr;
}

PyObject* Erase(PyObject*, PyObject* args) {
  static constexpr const char* kName = "UnsignedIntVector_erase";
  PyObject* a[3] = {nullptr, nullptr, nullptr};
  Py_ssize_t n = KxPyUnpackTuple(args, kName, 0, 3, a);
  bool receiver = n >= 2 && IsSeq(a[0]);
  if (receiver && n == 2 && Position(a[1])) {
    V* v = Self(a[0], "erase", false);
    if (!v) return nullptr;
    It p = *Position(a[1]);
    // Erasing one element needs a real element, so the end position is refused, and so is any
    // position when the vector is empty.
    if (v->empty() || !Within(*v, p, false)) return BadPosition();
    return KxPyIteratorResult(new Open(v->erase(p), nullptr));
  }
  if (receiver && n == 3 && Position(a[1]) && Position(a[2])) {
    V* v = Self(a[0], "erase", false);
    if (!v) return nullptr;
    It first = *Position(a[1]), last = *Position(a[2]);
    // A range may reach to the end but must not be inverted. On an empty vector only two equal
    // positions are accepted; two equal positions in a filled vector erase nothing.
    if (v->empty() ? first != last : !Within(*v, first, true) || !Within(*v, last, true) ||
                                         first > last)
      return BadPosition();
    return KxPyIteratorResult(new Open(v->erase(first, last), nullptr));
  }
  Overload(kName, {"erase(std::vector< unsigned int >::iterator)",
                   "erase(std::vector< unsigned int >::iterator,std::vector< unsigned int "
                   ">::iterator)"});
  return nullptr;
}

PyObject* New(PyObject*, PyObject* args) {
  static constexpr const char* kName = "new_UnsignedIntVector";
  PyObject* a[2] = {nullptr, nullptr};
  Py_ssize_t n = KxPyUnpackTuple(args, kName, 0, 2, a);
  // Like OwnedVector, this frees the vector if no Python object results; it differs in the extra
  // true passed to KxPyNewResult.
  auto made = [](V* v) {
    std::unique_ptr<V> owned(v);
    PyObject* result = KxPyNewResult(v, KxSelUnsignedVectorType(), 1, true);
    if (result) owned.release();
    return result;
  };
  if (n == 0) return KxSelCall([&] { return made(new V()); });
  if (n == 1 && IsCount(a[0])) {
    size_t count = 0;
    KxPyAsSizeT(a[0], &count);
    return KxSelCall([&] {
      CheckSize(count);
      // Creates count elements, all zero.
      return made(new V(count));
    });
  }
  if (n == 1 && IsSeq(a[0])) {
    std::unique_ptr<V> temp;
    const V* seq = nullptr;
    if (a[0] == Py_None) {
      KxPyNullRefFail(kName, 1, "std::vector< unsigned int > const &");
      return nullptr;
    }
    seq = AsSeq(a[0], kName, "std::vector< unsigned int > const &", temp);
    if (!seq) {
      // AsSeq names argument 2; the source of the constructor is argument 1.
      PyErr_Clear();
      KxPyArgFail(KxPyTypeError, kName, 1, "std::vector< unsigned int > const &");
      return nullptr;
    }
    // Copies even when the source is a vector object, so the new vector shares nothing with it.
    return KxSelCall([&] { return made(new V(*seq)); });
  }
  if (n == 2 && IsCount(a[0]) && IsValue(a[1])) {
    size_t count = 0;
    unsigned value = 0;
    KxPyAsSizeT(a[0], &count);
    KxPyAsUnsigned(a[1], &value);
    return KxSelCall([&] {
      CheckSize(count);
      return made(new V(count, value));
    });
  }
  Overload(kName, {"vector()", "vector(std::vector< unsigned int > const &)",
                   "vector(std::vector< unsigned int >::size_type)",
                   "vector(std::vector< unsigned int >::size_type,std::vector< unsigned int "
                   ">::value_type const &)"});
  return nullptr;
}

// Converts a size argument and raises the error itself, naming argument argn, for methods with
// just one form. The overloaded ones test with IsCount first.
bool Count(PyObject* obj, const char* function, int argn, size_t* out) {
  if (int code = KxPyAsSizeT(obj, out)) {
    KxPyArgFail(code, function, argn, kCount);
    return false;
  }
  return true;
}

PyObject* Assign(PyObject*, PyObject* args) {
  static constexpr const char* kName = "UnsignedIntVector_assign";
  PyObject* a[3];
  if (KxPyUnpackTuple(args, kName, 3, 3, a) < 0) return nullptr;
  V* v = Self(a[0], "assign", false);
  size_t count = 0;
  if (!v || !Count(a[1], kName, 2, &count)) return nullptr;
  unsigned value = 0;
  if (int code = KxPyAsUnsigned(a[2], &value)) {
    KxPyArgFail(code, kName, 3, "std::vector< unsigned int >::value_type const &");
    return nullptr;
  }
  return KxSelCall([&]() -> PyObject* {
    CheckSize(count);
    v->assign(count, value);
    Py_RETURN_NONE;
  });
}

PyObject* Resize(PyObject*, PyObject* args) {
  static constexpr const char* kName = "UnsignedIntVector_resize";
  PyObject* a[3] = {nullptr, nullptr, nullptr};
  Py_ssize_t n = KxPyUnpackTuple(args, kName, 0, 3, a);
  if ((n == 2 || n == 3) && IsSeq(a[0]) && IsCount(a[1]) && (n == 2 || IsValue(a[2]))) {
    V* v = Self(a[0], "resize", false);
    if (!v) return nullptr;
    size_t count = 0;
    unsigned value = 0;
    KxPyAsSizeT(a[1], &count);
    if (n == 3) KxPyAsUnsigned(a[2], &value);
    return KxSelCall([&]() -> PyObject* {
      CheckSize(count);
      // One call serves both forms: without a third argument value is still 0, which is what added
      // elements get. Shrinking ignores it.
      v->resize(count, value);
      Py_RETURN_NONE;
    });
  }
  Overload(kName, {"resize(std::vector< unsigned int >::size_type)",
                   "resize(std::vector< unsigned int >::size_type,std::vector< unsigned int "
                   ">::value_type const &)"});
  return nullptr;
}

PyObject* Insert(PyObject*, PyObject* args) {
  static constexpr const char* kName = "UnsignedIntVector_insert";
  PyObject* a[4] = {nullptr, nullptr, nullptr, nullptr};
  Py_ssize_t n = KxPyUnpackTuple(args, kName, 0, 4, a);
  // Position must already succeed here, because both branches below dereference its result without
  // testing it.
  bool receiver = n >= 3 && IsSeq(a[0]) && Position(a[1]);
  if (receiver && n == 3 && IsValue(a[2])) {
    V* v = Self(a[0], "insert", false);
    if (!v) return nullptr;
    It p = *Position(a[1]);
    if (!v->empty() && !Within(*v, p, true)) return BadPosition();
    // An empty vector has just one legal position, its own begin(), which is compared directly
    // instead of through Within.
    if (v->empty() && p != v->begin()) return BadPosition();
    unsigned value = 0;
    KxPyAsUnsigned(a[2], &value);
    return KxSelCall([&] {
      CheckSize(v->size() + 1);
      // insert may move the elements to new storage, so the result is built from the position it
      // returns, not from p. The form with a count returns None instead.
      return KxPyIteratorResult(new Open(v->insert(p, value), nullptr));
    });
  }
  if (receiver && n == 4 && IsCount(a[2]) && IsValue(a[3])) {
    V* v = Self(a[0], "insert", false);
    if (!v) return nullptr;
    It p = *Position(a[1]);
    if (!v->empty() && !Within(*v, p, true)) return BadPosition();
    if (v->empty() && p != v->begin()) return BadPosition();
    size_t count = 0;
    unsigned value = 0;
    KxPyAsSizeT(a[2], &count);
    KxPyAsUnsigned(a[3], &value);
    return KxSelCall([&]() -> PyObject* {
      // Compares against the room left, because size() + count could wrap around and look small.
      // The inner call exists to throw the usual length error.
      if (count > kMaxSize - v->size()) CheckSize(kMaxSize + 1);
      v->insert(p, count, value);
      Py_RETURN_NONE;
    });
  }
  Overload(kName, {"insert(std::vector< unsigned int >::iterator,std::vector< unsigned int "
                   ">::value_type const &)",
                   "insert(std::vector< unsigned int >::iterator,std::vector< unsigned int "
                   ">::size_type,std::vector< unsigned int >::value_type const &)"});
  return nullptr;
}

PyObject* Reserve(PyObject*, PyObject* args) {
  static constexpr const char* kName = "UnsignedIntVector_reserve";
  PyObject* a[2];
  if (KxPyUnpackTuple(args, kName, 2, 2, a) < 0) return nullptr;
  V* v = Self(a[0], "reserve", false);
  size_t count = 0;
  if (!v || !Count(a[1], kName, 2, &count)) return nullptr;
  return KxSelCall([&]() -> PyObject* {
    // Reserving changes only the capacity; a count below the current capacity does nothing.
    CheckSize(count);
    v->reserve(count);
    Py_RETURN_NONE;
  });
}

// None is accepted and does nothing, since ptr stays null and deleting null has no effect. Any
// other object must wrap a vector of this type.
PyObject* Delete(PyObject*, PyObject* arg) {
  void* ptr = nullptr;
  KxPyPointerObject* pointer =
      arg == Py_None ? nullptr : KxPyMatchingPointerObject(arg, KxSelUnsignedVectorType(), &ptr);
  if (arg != Py_None && !pointer) {
    KxPyArgFail(KxPyTypeError, "delete_UnsignedIntVector", 1, kV);
    return nullptr;
  }
  // Clears the ownership mark before freeing, so that the Python object no longer counts as owner
  // of memory that is gone.
  if (pointer) pointer->own = 0;
  delete static_cast<V*>(ptr);
  Py_RETURN_NONE;
}

PyObject* Register(PyObject*, PyObject* arg) {
  return KxPyRegisterClass(arg, KxSelUnsignedVectorType());
}

}  // namespace

// The flag decides what a function receives as its second parameter: the single argument itself
// for METH_O, a tuple for METH_VARARGS, which is why only the latter unpack. A mismatch would
// compile but misread the argument. The all-null entry marks the end and must stay last.
PyMethodDef KxSelUnsignedVectorMethods[] = {
    {"UnsignedIntVector_iterator", Iterator, METH_O, nullptr},
    {"UnsignedIntVector___bool__", Bool, METH_O, nullptr},
    {"UnsignedIntVector___len__", Len, METH_O, nullptr},
    {"UnsignedIntVector___delitem__", DelItem, METH_VARARGS, nullptr},
    {"UnsignedIntVector___getitem__", GetItem, METH_VARARGS, nullptr},
    {"UnsignedIntVector___setitem__", SetItem, METH_VARARGS, nullptr},
    {"UnsignedIntVector_pop", Pop, METH_O, nullptr},
    {"UnsignedIntVector_append", Push<true>, METH_VARARGS, nullptr},
    {"UnsignedIntVector_empty", Empty, METH_O, nullptr},
    {"UnsignedIntVector_size", Size, METH_O, nullptr},
    {"UnsignedIntVector_swap", Swap, METH_VARARGS, nullptr},
    {"UnsignedIntVector_begin", Ends<true>, METH_O, nullptr},
    {"UnsignedIntVector_end", Ends<false>, METH_O, nullptr},
    {"UnsignedIntVector_rbegin", REnds<true>, METH_O, nullptr},
    {"UnsignedIntVector_rend", REnds<false>, METH_O, nullptr},
    {"UnsignedIntVector_clear", Clear, METH_O, nullptr},
    {"UnsignedIntVector_get_allocator", GetAllocator, METH_O, nullptr},
    {"UnsignedIntVector_pop_back", End<2>, METH_O, nullptr},
    {"UnsignedIntVector_erase", Erase, METH_VARARGS, nullptr},
    {"new_UnsignedIntVector", New, METH_VARARGS, nullptr},
    {"UnsignedIntVector_push_back", Push<false>, METH_VARARGS, nullptr},
    {"UnsignedIntVector_front", End<0>, METH_O, nullptr},
    {"UnsignedIntVector_back", End<1>, METH_O, nullptr},
    {"UnsignedIntVector_assign", Assign, METH_VARARGS, nullptr},
    {"UnsignedIntVector_resize", Resize, METH_VARARGS, nullptr},
    {"UnsignedIntVector_insert", Insert, METH_VARARGS, nullptr},
    {"UnsignedIntVector_reserve", Reserve, METH_VARARGS, nullptr},
    {"UnsignedIntVector_capacity", Capacity, METH_O, nullptr},
    {"delete_UnsignedIntVector", Delete, METH_O, nullptr},
    {"UnsignedIntVector_swigregister", Register, METH_O, nullptr},
    {"UnsignedIntVector_swiginit", KxSelSwigInit, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace KxPython

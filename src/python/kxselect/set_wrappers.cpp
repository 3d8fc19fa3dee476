// Flat functions over the ordered set containers SelectorSet and StringSet.
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "python/kxselect/container_methods.h"
#include "python/kxselect/kxselect_args.h"
#include "python/kxselect/kxselect_methods.h"
#include "python/kxselect/kxselect_types.h"
#include "python/kxselect/py_iterator.h"
#include "select/residue_selector.h"

namespace KxPython {

namespace {

using KxSel::Selector;

// Keeps "no object given" apart from "wrong type", because callers word the two errors
// differently. The output pointer is usable just with kElemOk.
enum ElemResult { kElemOk, kElemNull, kElemFail };

// What SetWrap needs to know about a set of Selector: the texts for errors, the type record, and
// the conversions In and Out between Python and C++.
struct SelectorTraits {
  using T = Selector;
  static constexpr const char* kName = "SelectorSet";
  static constexpr const char* kSet = "std::set< KxSel::Selector >";
  static constexpr const char* kLess = "std::less< KxSel::Selector > *";
  // A None element takes the null-reference text.
  static constexpr bool kNoneIsNull = true;
  static KxPyTypeRecord* Type() { return KxSelSelectorSetType(); }
  // The temporary has no name because it is not needed: an element must already be a wrapped
  // Selector, and out points straight at it.
  static ElemResult In(PyObject* obj, T&, const T** out) {
    if (obj == Py_None) return kElemNull;
    void* ptr = nullptr;
    // A wrapper that holds a null pointer counts as a failed conversion, not as None.
    if (!KxPyMatchingPointerObject(obj, KxSelSelectorType(), &ptr) || !ptr) return kElemFail;
    *out = static_cast<const T*>(ptr);
    return kElemOk;
  }
  // Gives Python its own copy of the element. Setting a field on the result therefore cannot
  // change a key inside the set and upset its order.
  struct Out {
    PyObject* operator()(const T& value) const {
      auto copy = std::make_unique<T>(value);
      PyObject* result = KxPyNewResult(copy.get(), KxSelSelectorType(), 1);
      if (result) copy.release();
      return result;
    }
  };
};

// The counterpart for strings. Here the conversion may need temp as storage, so out can point at
// it and temp must live as long as out is used.
struct StringTraits {
  using T = std::string;
  static constexpr const char* kName = "StringSet";
  static constexpr const char* kSet = "std::set< std::string >";
  static constexpr const char* kLess = "std::less< std::string > *";
  static constexpr bool kNoneIsNull = false;
  static KxPyTypeRecord* Type() { return KxSelStringSetType(); }
  static ElemResult In(PyObject* obj, T& temp, const T** out) {
    if (KxPyAsText(obj, temp, out) != KxPyOk) return kElemFail;
    // A conversion can succeed without giving a string, and that is reported as null, not as a
    // failure.
    return *out ? kElemOk : kElemNull;
  }
  struct Out {
    PyObject* operator()(const T& value) const { return KxPyFromText(value); }
  };
};

// One implementation for both set classes. It has no state of its own: each static method unwraps
// its arguments, works on the std::set inside the Python object and wraps the result.
template <class Tr>
struct SetWrap {
  using T = typename Tr::T;
  using Set = std::set<T>;
  using It = typename Set::iterator;
  using RIt = typename Set::reverse_iterator;
  using Open = KxPyIteratorOpen<It, typename Tr::Out>;
  using ROpen = KxPyIteratorOpen<RIt, typename Tr::Out>;
  using Closed = KxPyIteratorClosed<It, typename Tr::Out>;

  // For SelectorSet, Fn("erase") gives "SelectorSet_erase", the same name as in the method table.
  static std::string Fn(const char* method) { return std::string(Tr::kName) + "_" + method; }
  static std::string Text(const char* suffix) { return std::string(Tr::kSet) + suffix; }

  // Returns null when the receiver does not convert. The constant flag changes just the type text
  // of the error, not the access to the set.
  static Set* Self(PyObject* obj, const char* method, bool constant) {
    std::string fn = Fn(method);
    std::string text = Text(constant ? " const *" : " *");
    void* ptr = nullptr;
    if (!KxSelGetSelf(obj, Tr::Type(), fn.c_str(), 1, text.c_str(), &ptr)) return nullptr;
    return static_cast<Set*>(ptr);
  }

  // An element or key argument; `reference` arguments refuse None with the null-reference text.
  static const T* Elem(PyObject* obj, T& temp, const char* method, int argn, const char* suffix,
                       bool reference) {
    const T* out = nullptr;
    ElemResult got = Tr::In(obj, temp, &out);
    if (got == kElemOk) return out;
    std::string fn = Fn(method);
    std::string text = Text(suffix);
    // A null Selector gets the null-reference text in either mode. A null string gets it for
    // reference arguments such as that of count, and the type error for by-value ones such as that
    // of append.
    if (got == kElemNull && (reference || Tr::kNoneIsNull))
      KxPyNullRefFail(fn.c_str(), argn, text.c_str());
    else
      KxPyArgFail(KxPyTypeError, fn.c_str(), argn, text.c_str());
    return nullptr;
  }

  // Unpacks (container, element) with the element converted as `suffix` says.
  static bool Pair(PyObject* args, const char* method, bool constant, const char* suffix,
                   bool reference, Set** self, T& temp, const T** elem) {
    // temp belongs to the caller, because the returned element may point at it and is used after
    // this function returns.
    std::string fn = Fn(method);
    PyObject* a[2];
    if (KxPyUnpackTuple(args, fn.c_str(), 2, 2, a) < 0) return false;
    // The container is converted first, so its error wins when both arguments are bad.
    if (!(*self = Self(a[0], method, constant))) return false;
    return (*elem = Elem(a[1], temp, method, 2, suffix, reference)) != nullptr;
  }

  static PyObject* Iterator(PyObject*, PyObject* arg) {
    Set* s = Self(arg, "iterator", false);
    if (!s) return nullptr;
    // begin() is passed twice, once as the current position and once as the lower limit. Passing
    // arg makes the iterator hold a reference to the container object, so the set cannot go away
    // during a Python loop.
    return KxPyIteratorResult(new Closed(s->begin(), s->begin(), s->end(), arg));
  }

  static PyObject* Bool(PyObject*, PyObject* arg) {
    Set* s = Self(arg, "__bool__", true);
    return s ? PyBool_FromLong(!s->empty()) : nullptr;
  }
  static PyObject* Len(PyObject*, PyObject* arg) {
    Set* s = Self(arg, "__len__", true);
    return s ? PyLong_FromSize_t(s->size()) : nullptr;
  }
  static PyObject* Empty(PyObject*, PyObject* arg) {
    Set* s = Self(arg, "empty", true);
    return s ? PyBool_FromLong(s->empty()) : nullptr;
  }
  static PyObject* Size(PyObject*, PyObject* arg) {
    Set* s = Self(arg, "size", true);
    return s ? PyLong_FromSize_t(s->size()) : nullptr;
  }
  static PyObject* Clear(PyObject*, PyObject* arg) {
    Set* s = Self(arg, "clear", false);
    if (!s) return nullptr;
    s->clear();
    Py_RETURN_NONE;
  }

  // A string literal cannot be a template argument, so the method name comes in as the address of
  // a constant. It matters just for the error text; append and add do the same work.
  template <const char* const* Method>
  static PyObject* Add(PyObject*, PyObject* args) {
    Set* s = nullptr;
    T temp;
    const T* e = nullptr;
    if (!Pair(args, *Method, false, "::value_type", false, &s, temp, &e)) return nullptr;
    return KxSelCall([&]() -> PyObject* {
      // Inserting an element that is already present leaves the set as it is, and the caller still
      // gets None.
      s->insert(*e);
      Py_RETURN_NONE;
    });
  }

  static PyObject* Contains(PyObject*, PyObject* args) {
    Set* s = nullptr;
    T temp;
    const T* e = nullptr;
    if (!Pair(args, "__contains__", false, "::value_type", false, &s, temp, &e)) return nullptr;
    // A set holds a key at most once, so count is 0 or 1.
    return PyBool_FromLong(s->count(*e) != 0);
  }

  static PyObject* Discard(PyObject*, PyObject* args) {
    Set* s = nullptr;
    T temp;
    const T* e = nullptr;
    if (!Pair(args, "discard", false, "::value_type", false, &s, temp, &e)) return nullptr;
    // Erasing by key does nothing when the element is absent, so discard raises no error for it.
    s->erase(*e);
    Py_RETURN_NONE;
  }

  static PyObject* GetItem(PyObject*, PyObject* args) {
    std::string fn = Fn("__getitem__");
    PyObject* a[2];
    if (KxPyUnpackTuple(args, fn.c_str(), 2, 2, a) < 0) return nullptr;
    Set* s = Self(a[0], "__getitem__", true);
    if (!s) return nullptr;
    std::string text = Text("::difference_type");
    // Python's bool is a subclass of int, so True is accepted and means index 1.
    if (!PyLong_Check(a[1])) {
      KxPyArgFail(KxPyTypeError, fn.c_str(), 2, text.c_str());
      return nullptr;
    }
    long long i = PyLong_AsLongLong(a[1]);
    // -1 is both a valid index and the error value of PyLong_AsLongLong, so the pending exception
    // is what tells them apart.
    if (i == -1 && PyErr_Occurred()) {
      // Python's own overflow error is replaced by one that names the function and the argument.
      PyErr_Clear();
      KxPyArgFail(KxPyOverflowError, fn.c_str(), 2, text.c_str());
      return nullptr;
    }
    long long n = static_cast<long long>(s->size());
    // Negative indices count from the end: with three elements, -1 becomes 2 and -3 becomes 0. -4
    // is left as it is and fails the range check below.
    if (i < 0 && -i <= n) i += n;
    if (i < 0 || i >= n) {
      PyErr_SetString(PyExc_IndexError, "index out of range");
      return nullptr;
    }
    // Set iterators move one element at a time, so the cost grows with the index, and a loop over
    // all indices is quadratic.
    return typename Tr::Out()(*std::next(s->begin(), i));
  }

  static PyObject* Swap(PyObject*, PyObject* args) {
    std::string fn = Fn("swap");
    PyObject* a[2];
    if (KxPyUnpackTuple(args, fn.c_str(), 2, 2, a) < 0) return nullptr;
    Set* s = Self(a[0], "swap", false);
    if (!s) return nullptr;
    std::string text = Text(" &");
    void* other = nullptr;
    if (!KxSelGetRef(a[1], Tr::Type(), fn.c_str(), 2, text.c_str(), &other)) return nullptr;
    // Exchanges the contents without copying elements. Iterators into either set stay valid but
    // follow their elements to the other container.
    s->swap(*static_cast<Set*>(other));
    Py_RETURN_NONE;
  }

  static PyObject* Count(PyObject*, PyObject* args) {
    Set* s = nullptr;
    T temp;
    const T* e = nullptr;
    // The key is a reference argument, so a null string raises the null-reference error here,
    // unlike in append or discard.
    if (!Pair(args, "count", true, "::key_type const &", true, &s, temp, &e)) return nullptr;
    return PyLong_FromSize_t(s->count(*e));
  }

  template <bool Begin>
  static PyObject* Ends(PyObject*, PyObject* arg) {
    Set* s = Self(arg, Begin ? "begin" : "end", false);
    if (!s) return nullptr;
    // Open iterators get no container object, so they do not keep the set alive; the caller has to
    // hold on to it for as long as the iterator is used.
    return KxPyIteratorResult(new Open(Begin ? s->begin() : s->end(), nullptr));
  }
  template <bool Begin>
  static PyObject* REnds(PyObject*, PyObject* arg) {
    Set* s = Self(arg, Begin ? "rbegin" : "rend", false);
    if (!s) return nullptr;
    // Uses the reverse iterator type, which Position does not recognise, so these results cannot
    // be passed to erase.
    return KxPyIteratorResult(new ROpen(Begin ? s->rbegin() : s->rend(), nullptr));
  }

  // The position of a forward iterator made over a set of this class, or null.
  static const It* Position(PyObject* obj) {
    // The cast gives null for an object that is no iterator, for a reverse iterator and for an
    // iterator over the other set class. Open and closed forward iterators both match, since they
    // share this base.
    auto* at = dynamic_cast<KxPyIteratorAt<It>*>(KxPyAsIterator(obj));
    return at ? &at->current() : nullptr;
  }

  static bool IsKey(PyObject* obj) {
    T temp;
    const T* out = nullptr;
    ElemResult got = Tr::In(obj, temp, &out);
    // A null string counts as a key, so that erase can answer with the null-reference error. None
    // for a SelectorSet does not, and ends in the overload error.
    return got == kElemOk || (got == kElemNull && !Tr::kNoneIsNull);
  }

  static PyObject* Erase(PyObject*, PyObject* args) {
    std::string fn = Fn("erase");
    PyObject* a[3] = {nullptr, nullptr, nullptr};
    Py_ssize_t n = KxPyUnpackTuple(args, fn.c_str(), 0, 3, a);
    // This test also lets None and plain iterables through. It serves to choose the overload; Self
    // then converts the receiver properly.
    bool receiver = n >= 1 && KxSelIsSet(a[0]);
    if (receiver && n == 2) {
      bool keyFirst = Tr::kNoneIsNull;
      for (int pass = 0; pass < 2; ++pass) {
        // Runs both tests once, in an order that depends on the class. SelectorSet tries the key
        // in pass 0 and the iterator in pass 1. For StringSet keyFirst is false, so pass 0 gives
        // key = false (iterator) and pass 1 gives key = true.
        bool key = (pass == 0) == keyFirst;
        if (key && IsKey(a[1])) {
          Set* s = Self(a[0], "erase", false);
          T temp;
          // Elem is skipped when the receiver failed, so that the first error is kept.
          const T* e = s ? Elem(a[1], temp, "erase", 2, "::key_type const &", true) : nullptr;
          if (!e) return nullptr;
          // Returns how many elements were removed, 0 or 1. The iterator forms return None.
          return PyLong_FromSize_t(s->erase(*e));
        }
        if (!key && Position(a[1])) {
          Set* s = Self(a[0], "erase", false);
          if (!s) return nullptr;
          // The Python iterator still holds the erased position afterwards and must not be read or
          // stepped again.
          s->erase(*Position(a[1]));
          Py_RETURN_NONE;
        }
      }
    }
    if (receiver && n == 3 && Position(a[1]) && Position(a[2])) {
      Set* s = Self(a[0], "erase", false);
      if (!s) return nullptr;
      // The range is half open: the element at the second iterator stays in the set.
      s->erase(*Position(a[1]), *Position(a[2]));
      Py_RETURN_NONE;
    }
    std::string text = "Wrong number or type of arguments for overloaded function '" + fn +
                       "'.\n  Possible C/C++ prototypes are:\n    " + Tr::kSet + "::erase(" +
                       Tr::kSet + "::key_type const &)\n    " + Tr::kSet + "::erase(" +
                       Tr::kSet + "::iterator)\n    " + Tr::kSet + "::erase(" + Tr::kSet +
                       "::iterator," + Tr::kSet + "::iterator)\n";
    KxPyOverloadFail(text.c_str());
    return nullptr;
  }

  template <int Which>
  static PyObject* Lookup(PyObject*, PyObject* args) {
    // The order has to match the values of Which tested below and the numbers used in the method
    // table.
    static const char* const kMethods[] = {"find", "lower_bound", "upper_bound", "equal_range"};
    Set* s = nullptr;
    T temp;
    const T* e = nullptr;
    if (!Pair(args, kMethods[Which], false, "::key_type const &", true, &s, temp, &e))
      return nullptr;
    // A missing key gives the end position, not an exception, so callers compare the result with
    // end().
    if (Which == 0) return KxPyIteratorResult(new Open(s->find(*e), nullptr));
    // In a set of "A" and "C", lower_bound and upper_bound of "B" both stop at "C". For "A" the
    // first gives "A" and the second gives "C".
    if (Which == 1) return KxPyIteratorResult(new Open(s->lower_bound(*e), nullptr));
    if (Which == 2) return KxPyIteratorResult(new Open(s->upper_bound(*e), nullptr));
    auto range = s->equal_range(*e);
    // Each object is made just if the one before it succeeded, so the first failure passes through
    // as a null pair with its exception still set.
    PyObject* first = KxPyIteratorResult(new Open(range.first, nullptr));
    PyObject* second = first ? KxPyIteratorResult(new Open(range.second, nullptr)) : nullptr;
    PyObject* pair = second ? PyTuple_Pack(2, first, second) : nullptr;
    // PyTuple_Pack takes references of its own, so the local ones are dropped whether or not the
    // tuple was made. The X forms accept the nulls left by a failed step.
    Py_XDECREF(first);
    Py_XDECREF(second);
    return pair;
  }

  static PyObject* Insert(PyObject*, PyObject* args) {
    Set* s = nullptr;
    T temp;
    const T* e = nullptr;
    if (!Pair(args, "insert", false, "::value_type const &", true, &s, temp, &e)) return nullptr;
    return KxSelCall([&]() -> PyObject* {
      // For an element already present, done.first points at the existing one and done.second is
      // false, so Python gets (iterator, False).
      auto done = s->insert(*e);
      PyObject* it = KxPyIteratorResult(new Open(done.first, nullptr));
      if (!it) return nullptr;
      PyObject* flag = PyBool_FromLong(done.second);
      PyObject* pair = PyTuple_Pack(2, it, flag);
      Py_DECREF(it);
      Py_DECREF(flag);
      return pair;
    });
  }

  // Test form of the set conversion.
  static bool KxSelIsSet(PyObject* obj) {
    if (!obj) return false;
    // None is accepted so that the overload is chosen and the caller can raise the null-reference
    // error instead of the general one.
    if (obj == Py_None) return true;
    // A wrapped C++ object is judged by its type alone and is not iterated, so a StringSet is
    // refused where a SelectorSet is wanted.
    if (KxPyFindPointerObject(obj)) {
      void* ptr = nullptr;
      return KxPyMatchingPointerObject(obj, Tr::Type(), &ptr) != nullptr;
    }
    PyObject* iter = PyObject_GetIter(obj);
    if (!iter) {
      // Being a test, this must leave no exception behind.
      PyErr_Clear();
      return false;
    }
    bool ok = true;
    while (PyObject* item = PyIter_Next(iter)) {
      T temp;
      const T* out = nullptr;
      ElemResult got = Tr::In(item, temp, &out);
      Py_DECREF(item);
      // Mirrors the None rule of the traits: a None item passes for Selector, to be rejected later
      // by AsSet, while a null string fails right here.
      if (got == kElemFail || (got == kElemNull && !Tr::kNoneIsNull)) {
        ok = false;
        break;
      }
    }
    Py_DECREF(iter);
    // PyIter_Next returns null both at the end and on an error, so a pending exception has to be
    // looked for after the loop.
    if (PyErr_Occurred()) {
      PyErr_Clear();
      ok = false;
    }
    return ok;
  }

  // Building form: false (nothing raised) when an item does not convert.
  static bool AsSet(PyObject* obj, std::unique_ptr<Set>& temp, const Set** out) {
    *out = nullptr;
    // Success with a null output stands for None, so callers must check the pointer as well as the
    // result.
    if (obj == Py_None) return true;
    if (KxPyFindPointerObject(obj)) {
      void* ptr = nullptr;
      // For a wrapped set the output refers to the container itself and temp stays empty, so
      // nothing is copied here.
      if (!KxPyMatchingPointerObject(obj, Tr::Type(), &ptr)) return false;
      *out = static_cast<Set*>(ptr);
      return true;
    }
    PyObject* iter = PyObject_GetIter(obj);
    if (!iter) {
      PyErr_Clear();
      return false;
    }
    temp = std::make_unique<Set>();
    bool ok = true;
    while (PyObject* item = PyIter_Next(iter)) {
      T value;
      const T* in = nullptr;
      // Stricter than KxSelIsSet: a null item ends the conversion too, because there is no value
      // to insert.
      ok = Tr::In(item, value, &in) == kElemOk;
      Py_DECREF(item);
      if (!ok) break;
      // Items that compare equal collapse into one, so the set can be smaller than the iterable.
      temp->insert(*in);
    }
    Py_DECREF(iter);
    if (PyErr_Occurred()) {
      PyErr_Clear();
      // An exception raised by the iterable itself turns into a plain failure, and the caller
      // raises its own error.
      ok = false;
    }
    *out = temp.get();
    return ok;
  }

  static PyObject* New(PyObject*, PyObject* args) {
    std::string fn = std::string("new_") + Tr::kName;
    PyObject* a[1] = {nullptr};
    Py_ssize_t n = KxPyUnpackTuple(args, fn.c_str(), 0, 1, a);
    // Owns the set until the Python object exists, then leaves it to that object.
    auto made = [](Set* set) {
      std::unique_ptr<Set> owned(set);
      PyObject* result = KxPyNewResult(set, Tr::Type(), 1, true);
      if (result) owned.release();
      return result;
    };
    if (n == 0) return KxSelCall([&] { return made(new Set()); });
    // Looked up on the first call that gets this far and then kept, separately for each set class.
    static KxPyTypeRecord* less = KxPyTypeQuery(Tr::kLess);
    // std::less carries no state, so a comparator argument leads to the same empty set as no
    // argument.
    if (n == 1 && less && KxSelIsClass(a[0], less)) return KxSelCall([&] { return made(new Set()); });
    if (n == 1 && KxSelIsSet(a[0])) {
      std::string text = Text(" const &");
      std::unique_ptr<Set> temp;
      const Set* source = nullptr;
      // Needed although the test has passed: [None] gets through the test for SelectorSet but does
      // not convert.
      if (!AsSet(a[0], temp, &source)) {
        KxPyArgFail(KxPyTypeError, fn.c_str(), 1, text.c_str());
        return nullptr;
      }
      if (!source) {
        KxPyNullRefFail(fn.c_str(), 1, text.c_str());
        return nullptr;
      }
      // Copies the source, so the new container is independent of a wrapped set passed in.
      return KxSelCall([&] { return made(new Set(*source)); });
    }
    // The substr call drops the last two characters of kLess, turning "std::less< std::string > *"
    // into "std::less< std::string >" for the prototype line.
    std::string text = "Wrong number or type of arguments for overloaded function '" + fn +
                       "'.\n  Possible C/C++ prototypes are:\n    " + Tr::kSet + "::set(" +
                       (Tr::kLess + std::string()).substr(0, std::string(Tr::kLess).size() - 2) +
                       " const &)\n    " + Tr::kSet + "::set()\n    " + Tr::kSet + "::set(" +
                       Tr::kSet + " const &)\n";
    KxPyOverloadFail(text.c_str());
    return nullptr;
  }

  static PyObject* Delete(PyObject*, PyObject* arg) {
    std::string fn = std::string("delete_") + Tr::kName;
    std::string text = Text(" *");
    void* ptr = nullptr;
    KxPyPointerObject* pointer =
        arg == Py_None ? nullptr : KxPyMatchingPointerObject(arg, Tr::Type(), &ptr);
    if (arg != Py_None && !pointer) {
      KxPyArgFail(KxPyTypeError, fn.c_str(), 1, text.c_str());
      return nullptr;
    }
    // Clears ownership first, so that the Python object left behind does not delete the set again.
    if (pointer) pointer->own = 0;
    delete static_cast<Set*>(ptr);
    Py_RETURN_NONE;
  }

  static PyObject* Register(PyObject*, PyObject* arg) { return KxPyRegisterClass(arg, Tr::Type()); }
};

// Named constants at namespace scope have an address fixed at compile time, which the Method
// parameter of Add requires.
constexpr const char* kAppend = "append";
constexpr const char* kAdd = "add";

// N must be a string literal, because the names are formed by joining literals: "SelectorSet"
// gives "SelectorSet_add" and "new_SelectorSet". It should equal kName in the traits, which the
// error texts use. The list ends with the null entry.
#define KX_SET_TABLE(TR, N)                                                          \
  {N "_iterator", SetWrap<TR>::Iterator, METH_O, nullptr},                           \
      {N "___bool__", SetWrap<TR>::Bool, METH_O, nullptr},                           \
      {N "___len__", SetWrap<TR>::Len, METH_O, nullptr},                             \
      {N "_append", SetWrap<TR>::Add<&kAppend>, METH_VARARGS, nullptr},              \
      {N "___contains__", SetWrap<TR>::Contains, METH_VARARGS, nullptr},             \
      {N "___getitem__", SetWrap<TR>::GetItem, METH_VARARGS, nullptr},               \
      {N "_add", SetWrap<TR>::Add<&kAdd>, METH_VARARGS, nullptr},                    \
      {N "_discard", SetWrap<TR>::Discard, METH_VARARGS, nullptr},                   \
      {"new_" N, SetWrap<TR>::New, METH_VARARGS, nullptr},                           \
      {N "_empty", SetWrap<TR>::Empty, METH_O, nullptr},                             \
      {N "_size", SetWrap<TR>::Size, METH_O, nullptr},                               \
      {N "_clear", SetWrap<TR>::Clear, METH_O, nullptr},                             \
      {N "_swap", SetWrap<TR>::Swap, METH_VARARGS, nullptr},                         \
      {N "_count", SetWrap<TR>::Count, METH_VARARGS, nullptr},                       \
      {N "_begin", SetWrap<TR>::Ends<true>, METH_O, nullptr},                        \
      {N "_end", SetWrap<TR>::Ends<false>, METH_O, nullptr},                         \
      {N "_rbegin", SetWrap<TR>::REnds<true>, METH_O, nullptr},                      \
      {N "_rend", SetWrap<TR>::REnds<false>, METH_O, nullptr},                       \
      {N "_erase", SetWrap<TR>::Erase, METH_VARARGS, nullptr},                       \
      {N "_find", SetWrap<TR>::Lookup<0>, METH_VARARGS, nullptr},                    \
      {N "_lower_bound", SetWrap<TR>::Lookup<1>, METH_VARARGS, nullptr},             \
      {N "_upper_bound", SetWrap<TR>::Lookup<2>, METH_VARARGS, nullptr},             \
      {N "_equal_range", SetWrap<TR>::Lookup<3>, METH_VARARGS, nullptr},             \
      {N "_insert", SetWrap<TR>::Insert, METH_VARARGS, nullptr},                     \
      {"delete_" N, SetWrap<TR>::Delete, METH_O, nullptr},                           \
      {N "_swigregister", SetWrap<TR>::Register, METH_O, nullptr},                   \
      {N "_swiginit", KxSelSwigInit, METH_VARARGS, nullptr},                         \
  {                                                                                  \
    nullptr, nullptr, 0, nullptr                                                     \
  }

}  // namespace

// Gives code outside this file the same test as the set constructor, as used for the set overload
// of KxResidueSelector.
bool KxSelIsSelectorSet(PyObject* obj) { return SetWrap<SelectorTraits>::KxSelIsSet(obj); }

// On success out is null for None, points into the wrapped object, or points at temp. The caller
// therefore has to keep both obj and temp alive while using it.
bool KxSelAsSelectorSet(PyObject* obj, std::unique_ptr<std::set<Selector>>& temp,
                        const std::set<Selector>** out) {
  return SetWrap<SelectorTraits>::AsSet(obj, temp, out);
}

// Both tables come from one macro, so a method added there appears for both classes.
PyMethodDef KxSelSelectorSetMethods[] = {KX_SET_TABLE(SelectorTraits, "SelectorSet")};
PyMethodDef KxSelStringSetMethods[] = {KX_SET_TABLE(StringTraits, "StringSet")};

}  // namespace KxPython

// Python-side iterators over the module's containers: positions, closed and open kinds.
#pragma once

#include <cstddef>
#include <iterator>
#include <stdexcept>

#include "python/wrapper_types.h"

namespace KxPython {

// A position in a container's elements. Closed iterators know both ends and keep the
// container's Python object alive; open ones step and read without any check.
class KxPyIterator {
 public:
  explicit KxPyIterator(PyObject* seq) : m_seq(seq) { Py_XINCREF(m_seq); }
  KxPyIterator(const KxPyIterator& other) : m_seq(other.m_seq) { Py_XINCREF(m_seq); }
  KxPyIterator& operator=(const KxPyIterator&) = delete;
  virtual ~KxPyIterator() { Py_XDECREF(m_seq); }

  // The element as a new Python object; null with StopIteration (closed, at the end).
  virtual PyObject* value() const = 0;
  // n single steps; false with StopIteration raised when a closed end is met.
  virtual bool incr(size_t n) = 0;
  virtual bool decr(size_t n) = 0;
  // Throw std::invalid_argument "bad iterator type" for another position type.
  virtual ptrdiff_t distance(const KxPyIterator& other) const = 0;
  virtual bool equal(const KxPyIterator& other) const = 0;
  virtual KxPyIterator* copy() const = 0;

  bool advance(ptrdiff_t n) { return n > 0 ? incr(size_t(n)) : decr(size_t(-n)); }

 private:
  PyObject* m_seq;
};

// The position part shared by every kind over one position type.
template <class It>
class KxPyIteratorAt : public KxPyIterator {
 public:
  KxPyIteratorAt(It current, PyObject* seq) : KxPyIterator(seq), m_current(current) {}

  const It& current() const { return m_current; }

  ptrdiff_t distance(const KxPyIterator& other) const override {
    return std::distance(m_current, At(other).m_current);
  }
  bool equal(const KxPyIterator& other) const override {
    return m_current == At(other).m_current;
  }

 protected:
  static const KxPyIteratorAt& At(const KxPyIterator& other) {
    auto* at = dynamic_cast<const KxPyIteratorAt*>(&other);
    if (!at) throw std::invalid_argument("bad iterator type");
    return *at;
  }

  It m_current;
};

// FromElem: a functor turning an element into a new Python object.
template <class It, class FromElem>
class KxPyIteratorOpen : public KxPyIteratorAt<It> {
 public:
  KxPyIteratorOpen(It current, PyObject* seq) : KxPyIteratorAt<It>(current, seq) {}

  PyObject* value() const override { return FromElem()(*this->m_current); }
  bool incr(size_t n) override {
    while (n--) ++this->m_current;
    return true;
  }
  bool decr(size_t n) override {
    while (n--) --this->m_current;
    return true;
  }
  KxPyIterator* copy() const override { return new KxPyIteratorOpen(*this); }
};

template <class It, class FromElem>
class KxPyIteratorClosed : public KxPyIteratorAt<It> {
 public:
  KxPyIteratorClosed(It current, It first, It last, PyObject* seq)
      : KxPyIteratorAt<It>(current, seq), m_first(first), m_last(last) {}

  PyObject* value() const override {
    if (this->m_current == m_last) {
      Stop();
      return nullptr;
    }
    return FromElem()(*this->m_current);
  }
  bool incr(size_t n) override {
    for (; n; --n) {
      if (this->m_current == m_last) return Stop();
      ++this->m_current;
    }
    return true;
  }
  bool decr(size_t n) override {
    for (; n; --n) {
      if (this->m_current == m_first) return Stop();
      --this->m_current;
    }
    return true;
  }
  KxPyIterator* copy() const override { return new KxPyIteratorClosed(*this); }

 private:
  static bool Stop() {
    PyErr_SetNone(PyExc_StopIteration);
    return false;
  }

  It m_first;
  It m_last;
};

// A new owning Python iterator object around `it` (deleted on failure).
PyObject* KxPyIteratorResult(KxPyIterator* it);

// The native iterator of an iterator object, or null (nothing raised).
KxPyIterator* KxPyAsIterator(PyObject* obj);

}  // namespace KxPython

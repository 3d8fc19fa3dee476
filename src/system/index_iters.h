// Index iterators over storage that another object owns and that must outlive them.
#pragma once

#include <deque>
#include <vector>

#include "system/cell_alloc.h"
#include "system/iter_base.h"

namespace KxSystem {

// Reads the vector's size on every test, so members appended while iterating are reached.
// A null element is an item like any other. List is std::vector<T*> or a list with its
// size() and operator[].
template <class T, class List = std::vector<T*>>
class KxVectorPtrIter : public KxOffsetIterBase<T> {
  KX_CELL_ALLOCATED(KxVectorPtrIter, 24)
 public:
  explicit KxVectorPtrIter(const List* vector, unsigned index = 0)
      : KxOffsetIterBase<T>(index), m_vector(vector) {}

  KxIterBase<T>* CreateCopy() const override { return new KxVectorPtrIter(m_vector, this->m_index); }
  KxIterBase<T>& ToLast() override {
    this->m_index = m_vector ? unsigned(m_vector->size()) - 1u : ~0u;
    return *this;
  }
  T& operator*() const override { return *(*m_vector)[this->m_index]; }
  T* operator->() const override { return (*m_vector)[this->m_index]; }
  bool IsValid() const override { return m_vector && this->m_index < m_vector->size(); }

 private:
  const List* m_vector;
};

template <class T>
class KxPtrArrayIter : public KxOffsetIterBase<T> {
  KX_CELL_ALLOCATED(KxPtrArrayIter, 32)
 public:
  KxPtrArrayIter(T* const* array, unsigned count, unsigned index = 0)
      : KxOffsetIterBase<T>(index), m_array(array), m_count(count) {}

  KxIterBase<T>* CreateCopy() const override { return new KxPtrArrayIter(m_array, m_count, this->m_index); }
  KxIterBase<T>& ToLast() override {
    this->m_index = m_count - 1u;
    return *this;
  }
  T& operator*() const override { return *m_array[this->m_index]; }
  T* operator->() const override { return m_array[this->m_index]; }
  bool IsValid() const override { return m_array && this->m_index < m_count; }

 private:
  T* const* m_array;
  unsigned m_count;
};

template <class T>
class KxDequePtrIter : public KxOffsetIterBase<T> {
  KX_CELL_ALLOCATED(KxDequePtrIter, 24)
 public:
  explicit KxDequePtrIter(const std::deque<T*>* deque, unsigned index = 0)
      : KxOffsetIterBase<T>(index), m_deque(deque) {}

  KxIterBase<T>* CreateCopy() const override { return new KxDequePtrIter(m_deque, this->m_index); }
  KxIterBase<T>& ToLast() override {
    this->m_index = m_deque ? unsigned(m_deque->size()) - 1u : ~0u;
    return *this;
  }
  T& operator*() const override { return *(*m_deque)[this->m_index]; }
  T* operator->() const override { return (*m_deque)[this->m_index]; }
  bool IsValid() const override { return m_deque && this->m_index < m_deque->size(); }

 private:
  const std::deque<T*>* m_deque;
};

// Over a vector of values: the items are the addresses of the elements.
template <class T>
class KxVectorIter : public KxOffsetIterBase<T> {
 public:
  explicit KxVectorIter(std::vector<T>* vector, unsigned index = 0)
      : KxOffsetIterBase<T>(index), m_vector(vector) {}

  KxIterBase<T>* CreateCopy() const override { return new KxVectorIter(m_vector, this->m_index); }
  KxIterBase<T>& ToLast() override {
    this->m_index = m_vector ? unsigned(m_vector->size()) - 1u : ~0u;
    return *this;
  }
  T& operator*() const override { return (*m_vector)[this->m_index]; }
  T* operator->() const override { return &(*m_vector)[this->m_index]; }
  bool IsValid() const override { return m_vector && this->m_index < m_vector->size(); }

 private:
  std::vector<T>* m_vector;
};

}  // namespace KxSystem

// Index iterators over storage that another object owns and that must outlive them.
#pragma once

#include <deque>
#include <vector>

#include "system/cell_alloc.h"
#include "system/iter_base.h"

namespace KxSystem {

// Reads the vector's size on every test, so members appended while iterating are reached.
// A null element is an item like any other.
template <class T>
class KxVectorPtrIter : public KxOffsetIterBase<T> {
  KX_CELL_ALLOCATED(KxVectorPtrIter, 24)
 public:
  explicit KxVectorPtrIter(const std::vector<T*>* vector, unsigned index = 0)
      : KxOffsetIterBase<T>(index), vector_(vector) {}

  KxIterBase<T>* CreateCopy() const override { return new KxVectorPtrIter(vector_, this->index_); }
  KxIterBase<T>& ToLast() override {
    this->index_ = vector_ ? unsigned(vector_->size()) - 1u : ~0u;
    return *this;
  }
  T& operator*() const override { return *(*vector_)[this->index_]; }
  T* operator->() const override { return (*vector_)[this->index_]; }
  bool IsValid() const override { return vector_ && this->index_ < vector_->size(); }

 private:
  const std::vector<T*>* vector_;
};

template <class T>
class KxPtrArrayIter : public KxOffsetIterBase<T> {
  KX_CELL_ALLOCATED(KxPtrArrayIter, 32)
 public:
  KxPtrArrayIter(T* const* array, unsigned count, unsigned index = 0)
      : KxOffsetIterBase<T>(index), array_(array), count_(count) {}

  KxIterBase<T>* CreateCopy() const override { return new KxPtrArrayIter(array_, count_, this->index_); }
  KxIterBase<T>& ToLast() override {
    this->index_ = count_ - 1u;
    return *this;
  }
  T& operator*() const override { return *array_[this->index_]; }
  T* operator->() const override { return array_[this->index_]; }
  bool IsValid() const override { return array_ && this->index_ < count_; }

 private:
  T* const* array_;
  unsigned count_;
};

template <class T>
class KxDequePtrIter : public KxOffsetIterBase<T> {
  KX_CELL_ALLOCATED(KxDequePtrIter, 24)
 public:
  explicit KxDequePtrIter(const std::deque<T*>* deque, unsigned index = 0)
      : KxOffsetIterBase<T>(index), deque_(deque) {}

  KxIterBase<T>* CreateCopy() const override { return new KxDequePtrIter(deque_, this->index_); }
  KxIterBase<T>& ToLast() override {
    this->index_ = deque_ ? unsigned(deque_->size()) - 1u : ~0u;
    return *this;
  }
  T& operator*() const override { return *(*deque_)[this->index_]; }
  T* operator->() const override { return (*deque_)[this->index_]; }
  bool IsValid() const override { return deque_ && this->index_ < deque_->size(); }

 private:
  const std::deque<T*>* deque_;
};

// Over a vector of values: the items are the addresses of the elements.
template <class T>
class KxVectorIter : public KxOffsetIterBase<T> {
 public:
  explicit KxVectorIter(std::vector<T>* vector, unsigned index = 0)
      : KxOffsetIterBase<T>(index), vector_(vector) {}

  KxIterBase<T>* CreateCopy() const override { return new KxVectorIter(vector_, this->index_); }
  KxIterBase<T>& ToLast() override {
    this->index_ = vector_ ? unsigned(vector_->size()) - 1u : ~0u;
    return *this;
  }
  T& operator*() const override { return (*vector_)[this->index_]; }
  T* operator->() const override { return &(*vector_)[this->index_]; }
  bool IsValid() const override { return vector_ && this->index_ < vector_->size(); }

 private:
  std::vector<T>* vector_;
};

}  // namespace KxSystem

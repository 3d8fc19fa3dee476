// Filtering iterators: the items of a pointer vector or of another iterator that pass a predicate.
#pragma once

#include <vector>

#include "system/iter_base.h"

namespace KxSystem {

// P is a predicate class; the iterator owns a copy of the predicate it was given.
template <class P>
P* KxCopyPredicate(const P& predicate) {
  return static_cast<P*>(predicate.CreateCopy());
}

// A null element ends the run in both directions. The predicate is asked again by IsValid.
// List is std::vector<T*> or a list with its size() and operator[].
template <class P, class List = std::vector<typename P::argument_type*>>
class KxPredVectorPtrIter : public KxIterBase<typename P::argument_type> {
 public:
  using T = typename P::argument_type;

  KxPredVectorPtrIter(const List* vector, const P& predicate)
      : m_vector(vector), m_predicate(KxCopyPredicate(predicate)) {
    ScanForward();
    // Nothing passes: rest on the last element (4294967295 for an empty vector).
    if (m_index >= Size()) m_index = unsigned(Size()) - 1u;
  }
  KxPredVectorPtrIter& operator=(const KxPredVectorPtrIter&) = delete;
  ~KxPredVectorPtrIter() override { delete m_predicate; }

  KxIterBase<T>* CreateCopy() const override { return new KxPredVectorPtrIter(*this); }
  KxIterBase<T>& Next() override {
    do {
      ++m_index;
      if (!Present()) break;
    } while (!Accepts());
    return *this;
  }
  KxIterBase<T>& Prev() override {
    do {
      --m_index;
      if (!Present()) break;
    } while (!Accepts());
    return *this;
  }
  KxIterBase<T>& ToFirst() override {
    m_index = 0;
    ScanForward();
    return *this;
  }
  KxIterBase<T>& ToLast() override {
    m_index = unsigned(Size()) - 1u;
    while (Present() && !Accepts()) --m_index;
    return *this;
  }
  T& operator*() const override { return *(*m_vector)[m_index]; }
  T* operator->() const override { return (*m_vector)[m_index]; }
  bool IsValid() const override { return Present() && Accepts(); }

 private:
  KxPredVectorPtrIter(const KxPredVectorPtrIter& other)
      : KxIterBase<T>(), m_vector(other.m_vector), m_index(other.m_index), m_predicate(KxCopyPredicate(*other.m_predicate)) {}

  std::size_t Size() const { return m_vector ? m_vector->size() : 0; }
  bool Present() const { return m_index < Size() && (*m_vector)[m_index]; }
  bool Accepts() const { return (*m_predicate)(*(*m_vector)[m_index]); }
  void ScanForward() {
    while (Present() && !Accepts()) ++m_index;
  }

  const List* m_vector;
  unsigned m_index = 0;
  P* m_predicate;
};

// Owns the inner iterator and a copy of the predicate.
template <class P>
class KxPredIter : public KxIterBase<typename P::argument_type> {
 public:
  using T = typename P::argument_type;

  KxPredIter(KxIterBase<T>* inner, const P& predicate) : m_inner(inner), m_predicate(KxCopyPredicate(predicate)) {
    SkipRejected(&KxIterBase<T>::Next);
  }
  KxPredIter& operator=(const KxPredIter&) = delete;
  ~KxPredIter() override {
    delete m_inner;
    delete m_predicate;
  }

  KxIterBase<T>* CreateCopy() const override { return new KxPredIter(*this); }
  KxIterBase<T>& Next() override {
    m_inner->Next();
    SkipRejected(&KxIterBase<T>::Next);
    return *this;
  }
  KxIterBase<T>& Prev() override {
    m_inner->Prev();
    SkipRejected(&KxIterBase<T>::Prev);
    return *this;
  }
  // Counts accepted items only.
  KxIterBase<T>& StepForward(unsigned n) override { return Step(n, &KxIterBase<T>::Next); }
  KxIterBase<T>& StepBackward(unsigned n) override { return Step(n, &KxIterBase<T>::Prev); }
  KxIterBase<T>& ToFirst() override {
    m_inner->ToFirst();
    SkipRejected(&KxIterBase<T>::Next);
    return *this;
  }
  KxIterBase<T>& ToLast() override {
    m_inner->ToLast();
    SkipRejected(&KxIterBase<T>::Prev);
    return *this;
  }
  T& operator*() const override { return **m_inner; }
  T* operator->() const override { return m_inner->operator->(); }
  bool IsValid() const override { return m_inner && m_inner->IsValid() && (*m_predicate)(**m_inner); }

 private:
  using Move = KxIterBase<T>& (KxIterBase<T>::*)();

  KxPredIter(const KxPredIter& other)
      : KxIterBase<T>(), m_inner(other.m_inner->CreateCopy()), m_predicate(KxCopyPredicate(*other.m_predicate)) {}

  void SkipRejected(Move move) {
    while (m_inner->IsValid() && !(*m_predicate)(**m_inner)) (m_inner->*move)();
  }
  KxIterBase<T>& Step(unsigned n, Move move) {
    for (unsigned counted = 0; counted < n;) {
      if (!(m_inner->*move)().IsValid()) break;
      if ((*m_predicate)(**m_inner)) ++counted;
    }
    return *this;
  }

  KxIterBase<T>* m_inner;
  P* m_predicate;
};

}  // namespace KxSystem

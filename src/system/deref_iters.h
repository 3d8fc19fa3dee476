// Mapping iterators: a functor turns each pointer of a vector or of another iterator into the item.
#pragma once

#include <type_traits>
#include <vector>

#include "system/cell_alloc.h"
#include "system/iter_base.h"

namespace KxSystem {

// F is a KxUnaryFunction<A*, R*> held by value. The item is computed anew on every access.
template <class F>
using KxDerefArg = std::remove_pointer_t<typename F::argument_type>;
template <class F>
using KxDerefResult = std::remove_pointer_t<typename F::result_type>;

// List is std::vector<A*> or a list with its size() and operator[].
template <class F, class List = std::vector<KxDerefArg<F>*>>
class KxDerefVectorPtrIter : public KxOffsetIterBase<KxDerefResult<F>> {
  KX_CELL_ALLOCATED(KxDerefVectorPtrIter, KxIterCellFor(sizeof(KxDerefVectorPtrIter)))
 public:
  using A = KxDerefArg<F>;
  using R = KxDerefResult<F>;

  // The list is borrowed, not copied: it must outlive this iterator and its copies.
  KxDerefVectorPtrIter(const F& functor, const List* vector, unsigned index = 0)
      : KxOffsetIterBase<R>(index), m_functor(functor), m_vector(vector) {}

  // The copy starts at the same index and then moves independently over the same list.
  KxIterBase<R>* CreateCopy() const override { return new KxDerefVectorPtrIter(m_functor, m_vector, this->m_index); }
  KxIterBase<R>& ToLast() override {
    // With 3 items the index becomes 2. With none, 0 - 1u wraps to ~0u, the same index a null list
    // gets, and IsValid rejects it.
    this->m_index = m_vector ? unsigned(m_vector->size()) - 1u : ~0u;
    return *this;
  }
  R& operator*() const override { return *operator->(); }
  R* operator->() const override {
    // Neither the list nor the index is checked here, so callers test IsValid first.
    A* arg = (*m_vector)[this->m_index];
    return m_functor(arg);
  }
  // The index is unsigned, so this one comparison also rejects the wrapped ~0u that ToLast leaves
  // on an empty list.
  bool IsValid() const override { return m_vector && this->m_index < m_vector->size(); }

 private:
  F m_functor;
  const List* m_vector;
};

// Owns the inner iterator; every movement is passed to it.
template <class F>
class KxDerefPtrIter : public KxIterBase<KxDerefResult<F>> {
  KX_CELL_ALLOCATED(KxDerefPtrIter, KxIterCellFor(sizeof(KxDerefPtrIter)))
 public:
  using A = KxDerefArg<F>;
  using R = KxDerefResult<F>;

  KxDerefPtrIter(const F& functor, KxIterBase<A>* inner) : m_functor(functor), m_inner(inner) {}
  // A memberwise copy would leave two owners deleting one inner iterator; CreateCopy duplicates
  // the inner one instead.
  KxDerefPtrIter(const KxDerefPtrIter&) = delete;
  KxDerefPtrIter& operator=(const KxDerefPtrIter&) = delete;
  ~KxDerefPtrIter() override { delete m_inner; }

  KxIterBase<R>* CreateCopy() const override { return new KxDerefPtrIter(m_functor, m_inner->CreateCopy()); }
  KxIterBase<R>& Next() override { return Pass(m_inner->Next()); }
  KxIterBase<R>& Prev() override { return Pass(m_inner->Prev()); }
  KxIterBase<R>& Advance(int n) override { return Pass(m_inner->Advance(n)); }
  KxIterBase<R>& StepForward(unsigned n) override { return Pass(m_inner->StepForward(n)); }
  KxIterBase<R>& Retreat(int n) override { return Pass(m_inner->Retreat(n)); }
  KxIterBase<R>& StepBackward(unsigned n) override { return Pass(m_inner->StepBackward(n)); }
  KxIterBase<R>& ToFirst() override { return Pass(m_inner->ToFirst()); }
  KxIterBase<R>& ToLast() override { return Pass(m_inner->ToLast()); }
  R& operator*() const override { return *operator->(); }
  R* operator->() const override {
    // The inner iterator yields the A pointer, and the functor turns it into the R pointer;
    // operator* dereferences that result, so it must not be null there.
    A* arg = m_inner->Target();
    return m_functor(arg);
  }
  // Judges only the inner position: the functor is not run, so a null result from it does not end
  // the iteration.
  bool IsValid() const override { return m_inner && m_inner->IsValid(); }

 private:
  // The inner movement returns a KxIterBase<A>, an unrelated type when A and R differ, so its
  // result is dropped and this iterator returned.
  KxIterBase<R>& Pass(KxIterBase<A>&) { return *this; }

  F m_functor;
  KxIterBase<A>* m_inner;
};

}  // namespace KxSystem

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

template <class F>
class KxDerefVectorPtrIter : public KxOffsetIterBase<KxDerefResult<F>> {
  KX_CELL_ALLOCATED(KxDerefVectorPtrIter, KxIterCellFor(sizeof(KxDerefVectorPtrIter)))
 public:
  using A = KxDerefArg<F>;
  using R = KxDerefResult<F>;

  KxDerefVectorPtrIter(const F& functor, const std::vector<A*>* vector, unsigned index = 0)
      : KxOffsetIterBase<R>(index), functor_(functor), vector_(vector) {}

  KxIterBase<R>* CreateCopy() const override { return new KxDerefVectorPtrIter(functor_, vector_, this->index_); }
  KxIterBase<R>& ToLast() override {
    this->index_ = vector_ ? unsigned(vector_->size()) - 1u : ~0u;
    return *this;
  }
  R& operator*() const override { return *operator->(); }
  R* operator->() const override {
    A* arg = (*vector_)[this->index_];
    return functor_(arg);
  }
  bool IsValid() const override { return vector_ && this->index_ < vector_->size(); }

 private:
  F functor_;
  const std::vector<A*>* vector_;
};

// Owns the inner iterator; every movement is passed to it.
template <class F>
class KxDerefPtrIter : public KxIterBase<KxDerefResult<F>> {
  KX_CELL_ALLOCATED(KxDerefPtrIter, KxIterCellFor(sizeof(KxDerefPtrIter)))
 public:
  using A = KxDerefArg<F>;
  using R = KxDerefResult<F>;

  KxDerefPtrIter(const F& functor, KxIterBase<A>* inner) : functor_(functor), inner_(inner) {}
  KxDerefPtrIter(const KxDerefPtrIter&) = delete;
  KxDerefPtrIter& operator=(const KxDerefPtrIter&) = delete;
  ~KxDerefPtrIter() override { delete inner_; }

  KxIterBase<R>* CreateCopy() const override { return new KxDerefPtrIter(functor_, inner_->CreateCopy()); }
  KxIterBase<R>& Next() override { return Pass(inner_->Next()); }
  KxIterBase<R>& Prev() override { return Pass(inner_->Prev()); }
  KxIterBase<R>& Advance(int n) override { return Pass(inner_->Advance(n)); }
  KxIterBase<R>& StepForward(unsigned n) override { return Pass(inner_->StepForward(n)); }
  KxIterBase<R>& Retreat(int n) override { return Pass(inner_->Retreat(n)); }
  KxIterBase<R>& StepBackward(unsigned n) override { return Pass(inner_->StepBackward(n)); }
  KxIterBase<R>& ToFirst() override { return Pass(inner_->ToFirst()); }
  KxIterBase<R>& ToLast() override { return Pass(inner_->ToLast()); }
  R& operator*() const override { return *operator->(); }
  R* operator->() const override {
    A* arg = inner_->Target();
    return functor_(arg);
  }
  bool IsValid() const override { return inner_ && inner_->IsValid(); }

 private:
  KxIterBase<R>& Pass(KxIterBase<A>&) { return *this; }

  F functor_;
  KxIterBase<A>* inner_;
};

}  // namespace KxSystem

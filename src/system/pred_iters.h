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
template <class P>
class KxPredVectorPtrIter : public KxIterBase<typename P::argument_type> {
 public:
  using T = typename P::argument_type;

  KxPredVectorPtrIter(const std::vector<T*>* vector, const P& predicate)
      : vector_(vector), predicate_(KxCopyPredicate(predicate)) {
    ScanForward();
    // Nothing passes: rest on the last element (4294967295 for an empty vector).
    if (index_ >= Size()) index_ = unsigned(Size()) - 1u;
  }
  KxPredVectorPtrIter& operator=(const KxPredVectorPtrIter&) = delete;
  ~KxPredVectorPtrIter() override { delete predicate_; }

  KxIterBase<T>* CreateCopy() const override { return new KxPredVectorPtrIter(*this); }
  KxIterBase<T>& Next() override {
    do {
      ++index_;
      if (!Present()) break;
    } while (!Accepts());
    return *this;
  }
  KxIterBase<T>& Prev() override {
    do {
      --index_;
      if (!Present()) break;
    } while (!Accepts());
    return *this;
  }
  KxIterBase<T>& ToFirst() override {
    index_ = 0;
    ScanForward();
    return *this;
  }
  KxIterBase<T>& ToLast() override {
    index_ = unsigned(Size()) - 1u;
    while (Present() && !Accepts()) --index_;
    return *this;
  }
  T& operator*() const override { return *(*vector_)[index_]; }
  T* operator->() const override { return (*vector_)[index_]; }
  bool IsValid() const override { return Present() && Accepts(); }

 private:
  KxPredVectorPtrIter(const KxPredVectorPtrIter& other)
      : KxIterBase<T>(), vector_(other.vector_), index_(other.index_), predicate_(KxCopyPredicate(*other.predicate_)) {}

  std::size_t Size() const { return vector_ ? vector_->size() : 0; }
  bool Present() const { return index_ < Size() && (*vector_)[index_]; }
  bool Accepts() const { return (*predicate_)(*(*vector_)[index_]); }
  void ScanForward() {
    while (Present() && !Accepts()) ++index_;
  }

  const std::vector<T*>* vector_;
  unsigned index_ = 0;
  P* predicate_;
};

// Owns the inner iterator and a copy of the predicate.
template <class P>
class KxPredIter : public KxIterBase<typename P::argument_type> {
 public:
  using T = typename P::argument_type;

  KxPredIter(KxIterBase<T>* inner, const P& predicate) : inner_(inner), predicate_(KxCopyPredicate(predicate)) {
    SkipRejected(&KxIterBase<T>::Next);
  }
  KxPredIter& operator=(const KxPredIter&) = delete;
  ~KxPredIter() override {
    delete inner_;
    delete predicate_;
  }

  KxIterBase<T>* CreateCopy() const override { return new KxPredIter(*this); }
  KxIterBase<T>& Next() override {
    inner_->Next();
    SkipRejected(&KxIterBase<T>::Next);
    return *this;
  }
  KxIterBase<T>& Prev() override {
    inner_->Prev();
    SkipRejected(&KxIterBase<T>::Prev);
    return *this;
  }
  // Counts accepted items only.
  KxIterBase<T>& StepForward(unsigned n) override { return Step(n, &KxIterBase<T>::Next); }
  KxIterBase<T>& StepBackward(unsigned n) override { return Step(n, &KxIterBase<T>::Prev); }
  KxIterBase<T>& ToFirst() override {
    inner_->ToFirst();
    SkipRejected(&KxIterBase<T>::Next);
    return *this;
  }
  KxIterBase<T>& ToLast() override {
    inner_->ToLast();
    SkipRejected(&KxIterBase<T>::Prev);
    return *this;
  }
  T& operator*() const override { return **inner_; }
  T* operator->() const override { return inner_->operator->(); }
  bool IsValid() const override { return inner_ && inner_->IsValid() && (*predicate_)(**inner_); }

 private:
  using Move = KxIterBase<T>& (KxIterBase<T>::*)();

  KxPredIter(const KxPredIter& other)
      : KxIterBase<T>(), inner_(other.inner_->CreateCopy()), predicate_(KxCopyPredicate(*other.predicate_)) {}

  void SkipRejected(Move move) {
    while (inner_->IsValid() && !(*predicate_)(**inner_)) (inner_->*move)();
  }
  KxIterBase<T>& Step(unsigned n, Move move) {
    for (unsigned counted = 0; counted < n;) {
      if (!(inner_->*move)().IsValid()) break;
      if ((*predicate_)(**inner_)) ++counted;
    }
    return *this;
  }

  KxIterBase<T>* inner_;
  P* predicate_;
};

}  // namespace KxSystem

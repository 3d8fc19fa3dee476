// Generic predicates and the combinators that build conditions from other predicates.
#pragma once

#include "system/unary_function.h"

namespace KxSystem {

template <class T>
class KxIsTrue : public KxUnaryPredicate<T> {
 public:
  bool operator()(const T&) const override { return true; }
  KxUnaryPredicate<T>* CreateCopy() const override { return new KxIsTrue<T>(); }
};

// Its copy is a plain KxIsTrue: the two always agree.
template <class T>
class KxUnaryTrue : public KxIsTrue<T> {};

template <class T>
class KxIsFalse : public KxUnaryPredicate<T> {
 public:
  bool operator()(const T&) const override { return false; }
  KxUnaryPredicate<T>* CreateCopy() const override { return new KxIsFalse<T>(); }
};

// Combinators keep their own copies of the operands, so temporaries may be passed in.
template <class T>
class KxAnd : public KxUnaryPredicate<T> {
 public:
  KxAnd(const KxUnaryPredicate<T>& first, const KxUnaryPredicate<T>& second)
      : first_(first.CreateCopy()), second_(second.CreateCopy()) {}
  KxAnd(const KxAnd& other)
      : first_(other.first_ ? other.first_->CreateCopy() : nullptr),
        second_(other.second_ ? other.second_->CreateCopy() : nullptr) {}
  KxAnd& operator=(const KxAnd&) = delete;
  ~KxAnd() override {
    delete first_;
    delete second_;
  }

  bool operator()(const T& x) const override { return (*first_)(x) && (*second_)(x); }
  KxUnaryPredicate<T>* CreateCopy() const override { return new KxAnd<T>(*this); }

 private:
  KxUnaryPredicate<T>* first_;
  KxUnaryPredicate<T>* second_;
};

template <class T>
class KxOr : public KxUnaryPredicate<T> {
 public:
  KxOr(const KxUnaryPredicate<T>& first, const KxUnaryPredicate<T>& second)
      : first_(first.CreateCopy()), second_(second.CreateCopy()) {}
  KxOr(const KxOr& other)
      : first_(other.first_ ? other.first_->CreateCopy() : nullptr),
        second_(other.second_ ? other.second_->CreateCopy() : nullptr) {}
  KxOr& operator=(const KxOr&) = delete;
  ~KxOr() override {
    delete first_;
    delete second_;
  }

  bool operator()(const T& x) const override { return (*first_)(x) || (*second_)(x); }
  KxUnaryPredicate<T>* CreateCopy() const override { return new KxOr<T>(*this); }

 private:
  KxUnaryPredicate<T>* first_;
  KxUnaryPredicate<T>* second_;
};

template <class T>
class KxNot : public KxUnaryPredicate<T> {
 public:
  explicit KxNot(const KxUnaryPredicate<T>& inner) : inner_(inner.CreateCopy()) {}
  // Takes ownership of inner; a null inner makes a negation that accepts everything.
  explicit KxNot(KxUnaryPredicate<T>* inner) : inner_(inner) {}
  KxNot(const KxNot& other) : inner_(other.inner_ ? other.inner_->CreateCopy() : nullptr) {}
  KxNot& operator=(const KxNot&) = delete;
  ~KxNot() override { delete inner_; }

  bool operator()(const T& x) const override { return !inner_ || !(*inner_)(x); }
  KxUnaryPredicate<T>* CreateCopy() const override { return new KxNot<T>(*this); }

 private:
  KxUnaryPredicate<T>* inner_;
};

}  // namespace KxSystem

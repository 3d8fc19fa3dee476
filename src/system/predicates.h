// Generic predicates and the combinators that build conditions from other predicates.
#pragma once

#include "system/unary_function.h"

namespace KxSystem {

// Holds no state, so a copy is simply a new object.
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
  // Only the operand knows its concrete class, so it is cloned through CreateCopy; the caller
  // keeps ownership of what it passed.
  KxAnd(const KxUnaryPredicate<T>& first, const KxUnaryPredicate<T>& second)
      : m_first(first.CreateCopy()), m_second(second.CreateCopy()) {}
  // Clones the operands, because two objects sharing them would both delete them.
  KxAnd(const KxAnd& other)
      : m_first(other.m_first ? other.m_first->CreateCopy() : nullptr),
        m_second(other.m_second ? other.m_second->CreateCopy() : nullptr) {}
  // A memberwise assignment would leak the old operands and leave two owners of the new ones.
  KxAnd& operator=(const KxAnd&) = delete;
  ~KxAnd() override {
    delete m_first;
    delete m_second;
  }

  // The second operand is asked only if the first accepts, so a condition that guards the other
  // belongs first.
  bool operator()(const T& x) const override { return (*m_first)(x) && (*m_second)(x); }
  // Goes through the copy constructor, so nested combinators are cloned down to their leaves.
  KxUnaryPredicate<T>* CreateCopy() const override { return new KxAnd<T>(*this); }

 private:
  KxUnaryPredicate<T>* m_first;
  KxUnaryPredicate<T>* m_second;
};

template <class T>
class KxOr : public KxUnaryPredicate<T> {
 public:
  KxOr(const KxUnaryPredicate<T>& first, const KxUnaryPredicate<T>& second)
      : m_first(first.CreateCopy()), m_second(second.CreateCopy()) {}
  KxOr(const KxOr& other)
      : m_first(other.m_first ? other.m_first->CreateCopy() : nullptr),
        m_second(other.m_second ? other.m_second->CreateCopy() : nullptr) {}
  KxOr& operator=(const KxOr&) = delete;
  ~KxOr() override {
    delete m_first;
    delete m_second;
  }

  // The second operand is asked only if the first rejects.
  bool operator()(const T& x) const override { return (*m_first)(x) || (*m_second)(x); }
  KxUnaryPredicate<T>* CreateCopy() const override { return new KxOr<T>(*this); }

 private:
  KxUnaryPredicate<T>* m_first;
  KxUnaryPredicate<T>* m_second;
};

template <class T>
class KxNot : public KxUnaryPredicate<T> {
 public:
  // An object passed here is cloned and stays the caller's; a non-const pointer selects the
  // overload below, which keeps the pointer itself.
  explicit KxNot(const KxUnaryPredicate<T>& inner) : m_inner(inner.CreateCopy()) {}
  // Takes ownership of inner; a null inner makes a negation that accepts everything.
  explicit KxNot(KxUnaryPredicate<T>* inner) : m_inner(inner) {}
  // A null inner stays null, so the copy also accepts everything.
  KxNot(const KxNot& other) : m_inner(other.m_inner ? other.m_inner->CreateCopy() : nullptr) {}
  KxNot& operator=(const KxNot&) = delete;
  ~KxNot() override { delete m_inner; }

  // The null test comes first, which keeps the call from going through a null pointer.
  bool operator()(const T& x) const override { return !m_inner || !(*m_inner)(x); }
  KxUnaryPredicate<T>* CreateCopy() const override { return new KxNot<T>(*this); }

 private:
  KxUnaryPredicate<T>* m_inner;
};

}  // namespace KxSystem

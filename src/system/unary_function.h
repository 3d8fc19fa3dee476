// Polymorphic function objects: one call on one argument, copied by whoever keeps them.
#pragma once

namespace KxSystem {

// The two trailing integers are 1 and 1 in every use; they keep the template's published form.
template <class A, class R, int ArgCount = 1, int ResultCount = 1>
class KxUnaryFunction {
 public:
  using argument_type = A;
  using result_type = R;

  virtual ~KxUnaryFunction() = default;
  // A pointer argument arrives as a reference to the pointer.
  virtual R operator()(const A& arg) const = 0;
  virtual KxUnaryFunction* CreateCopy() const = 0;
};

template <class T>
class KxUnaryPredicate : public KxUnaryFunction<T, bool, 1, 1> {
 public:
  KxUnaryPredicate* CreateCopy() const override = 0;
};

}  // namespace KxSystem

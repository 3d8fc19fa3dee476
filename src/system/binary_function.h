// Polymorphic function objects of two arguments, copied by whoever keeps them.
#pragma once

namespace KxSystem {

template <class A, class B, class R>
class KxBinaryFunction {
 public:
  using first_argument_type = A;
  using second_argument_type = B;
  using result_type = R;

  virtual ~KxBinaryFunction() = default;
  virtual R operator()(const A& a, const B& b) const = 0;
  virtual KxBinaryFunction* CreateCopy() const = 0;
};

template <class A, class B>
class KxBinaryPredicate : public KxBinaryFunction<A, B, bool> {
 public:
  KxBinaryPredicate* CreateCopy() const override = 0;
};

}  // namespace KxSystem

// Cast<A*, B*>: views a pointer as a derived class, for iterators that hand out query atoms and bonds.
#pragma once

#include "system/unary_function.h"

namespace KxChem {

template <class From, class To>
class Cast;

// Unchecked: the caller knows every object behind the iterator is a B.
template <class A, class B>
class Cast<A*, B*> : public KxSystem::KxUnaryFunction<A*, B*, 1, 1> {
 public:
  B* operator()(A* const& p) const override { return static_cast<B*>(p); }
  Cast* CreateCopy() const override { return new Cast(*this); }
};

}  // namespace KxChem

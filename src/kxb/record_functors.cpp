/*
 * Defines the virtual destructors that let functor copies be deleted through base pointers.
 */
#include "kxb/record_functors.h"

namespace KxSystem {

KxReadFxnBase::~KxReadFxnBase() = default;

KxWriteFxnBase::~KxWriteFxnBase() = default;

}  // namespace KxSystem

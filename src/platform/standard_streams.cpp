#include "platform/standard_streams.h"

namespace KxPlatform {

// Built before any other static object of the library and destroyed after them, so that
// start-up and shutdown code of every other unit may write to them; kxerr comes first and
// goes last. Descriptors 0, 1 and 2 are never closed.
__attribute__((init_priority(101))) kxofstream kxerr(2);
__attribute__((init_priority(102))) kxifstream kxin(0);
__attribute__((init_priority(103))) kxofstream kxout(1);

}  // namespace KxPlatform

#include "system/c_locale.h"

namespace KxSystem {

locale_t KxCLocale() {
  // Never freed: number conversions may run during static destruction.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

}  // namespace KxSystem

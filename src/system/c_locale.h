// The C locale, so that numbers are formatted and parsed the same whatever the process locale.
#pragma once

#include <locale.h>

namespace KxSystem {

locale_t KxCLocale();

// Switches the calling thread to the C locale for its lifetime.
class KxCLocaleScope {
 public:
  KxCLocaleScope() : m_previous(uselocale(KxCLocale())) {}
  ~KxCLocaleScope() { uselocale(m_previous); }
  KxCLocaleScope(const KxCLocaleScope&) = delete;
  KxCLocaleScope& operator=(const KxCLocaleScope&) = delete;

 private:
  locale_t m_previous;
};

}  // namespace KxSystem

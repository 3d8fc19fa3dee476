#include "system/base_data.h"

#include "system/error_handler.h"

namespace KxSystem {

KxBaseDataSharedText::~KxBaseDataSharedText() {
  if (m_owned)
    delete m_own;
  else
    m_shared.~KxSharedText();
}

bool KxWarnDataTypeMismatch() {
  KxWarning("data type mismatch found when using generic data");
  return false;
}

}  // namespace KxSystem

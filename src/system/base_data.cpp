#include "system/base_data.h"

#include "system/error_handler.h"

namespace KxSystem {

bool KxWarnDataTypeMismatch() {
  KxWarning("data type mismatch found when using generic data");
  return false;
}

}  // namespace KxSystem

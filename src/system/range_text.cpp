#include "system/range_text.h"

namespace KxSystem {

std::string KxRangeText(const char* valueType, const std::string& value, const char* relation,
                        const char* limitType, const std::string& limit) {
  std::string text;
  text.reserve(64);
  text += '(';
  text += valueType;
  text += ')';
  text += value;
  text += relation;
  text += '(';
  text += limitType;
  text += ')';
  text += limit;
  return text;
}

}  // namespace KxSystem

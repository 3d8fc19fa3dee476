/*
 * Stateless helpers on strings and doubles that work on their arguments alone; the version check
 * also warns when it refuses.
 */
#include "json/json_text.h"

#include <cmath>

#include "json/json_types.h"
#include "system/error_handler.h"

namespace KxSystem {

bool KxJSONCheckVersion(const std::string& version) {
  // Without a '.' find gives npos, which compare takes as the whole string: "0.91" and "0" pass,
  // while "00.9", "1" and an empty version are refused.
  if (version.compare(0, version.find('.'), "0") == 0) return true;
  KxWarning("JSON: document version %s, not compatible with current reader version: %s", version.c_str(),
            KxJSONVersionText);
  return false;
}

std::string& KxJSONEscapeText(std::string& text) {
  if (text.find_first_of("<>") == std::string::npos) return text;
  std::string escaped;
  escaped.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '<')
      escaped += "&lt;";
    else if (c == '>')
      escaped += "&gt;";
    else
      escaped += c;
  }
  text.swap(escaped);
  return text;
}

// At scale 10, 0.26 gives floor(3.1) / 10 = 0.3.
double KxRoundToScale(double x, int scale) {
  const double s = scale;
  return std::floor(x * s + 0.5) / s;
}

const char* KxJSONNonFiniteText(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  return "finite";
}

}  // namespace KxSystem

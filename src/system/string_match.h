// KxStringMatch: case-sensitive matching of a text against a pattern with up to two '*'.
#pragma once

#include <string>

namespace KxSystem {

// '*' stands for any run of characters. A pattern with more than two '*' matches nothing and
// warns (once its fixed prefix and suffix have matched).
bool KxStringMatch(const std::string& text, const std::string& pattern);

bool KxStartsWith(const std::string& text, const char* prefix);

}  // namespace KxSystem

// Copies of texts with blanks trimmed, tabs expanded, letters lowered or quotes removed.
#pragma once

#include <string>

namespace KxSystem {

// Without leading and trailing blanks (space, tab); other control bytes stay.
std::string KxTrim(const std::string& text);
// Every tab becomes exactly four spaces.
std::string KxTabsToSpaces(const std::string& text);
// A to Z lowered; every other byte kept.
std::string KxToLower(const std::string& text);
// The text between its first and last character when both are the same one of the quote
// characters (and the text has at least two characters); otherwise the text unchanged.
std::string KxUnquote(const std::string& text, const std::string& quotes);
// Every CR and LF becomes a blank: a title or comment written on one line of a text format
// cannot start lines of its own.
std::string KxLineEndsToBlanks(const std::string& text);

}  // namespace KxSystem

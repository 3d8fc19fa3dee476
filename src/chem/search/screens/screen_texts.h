// Constant lists of pattern texts, as the screen creators' feature tables hold them, and their
// conversion into the strings the creator base takes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace KxChem {

struct KxScreenTexts {
  const char* const* texts;
  size_t count;
};

// A pattern with its count thresholds (at most four; the unused ones are 0).
struct KxScreenMultiText {
  const char* text;
  unsigned thresholds[4];
};

struct KxScreenMultiTexts {
  const KxScreenMultiText* entries;
  size_t count;
};

std::vector<std::string> KxScreenTextStrings(const KxScreenTexts& texts);
// The thresholds before the first 0.
std::vector<unsigned> KxScreenThresholds(const KxScreenMultiText& entry);

// The template with its first from replaced by element.
std::string KxScreenFillTemplate(const std::string& text, const std::string& from, const std::string& element);
// Each template with its first "[?]" replaced by element, in template order.
std::vector<std::string> KxScreenFillTemplates(const KxScreenTexts& templates, const std::string& element);

}  // namespace KxChem

/*
 * Converts the constant text tables into strings and threshold lists and writes elements into
 * pattern templates, copying so that the tables stay untouched.
 */
#include "chem/search/screens/screen_texts.h"

namespace KxChem {

std::vector<std::string> KxScreenTextStrings(const KxScreenTexts& texts) {
  return std::vector<std::string>(texts.texts, texts.texts + texts.count);
}

std::vector<unsigned> KxScreenThresholds(const KxScreenMultiText& entry) {
  std::vector<unsigned> out;
  for (unsigned t : entry.thresholds) {
    // An entry of {1, 2} is padded to {1, 2, 0, 0} and yields 1 and 2; four used thresholds need
    // no 0.
    if (t == 0) break;
    out.push_back(t);
  }
  return out;
}

std::string KxScreenFillTemplate(const std::string& text, const std::string& from, const std::string& element) {
  std::string filled = text;
  const size_t at = filled.find(from);
  // A text without the placeholder comes back unchanged.
  if (at != std::string::npos) filled.replace(at, from.size(), element);
  return filled;
}

std::vector<std::string> KxScreenFillTemplates(const KxScreenTexts& templates, const std::string& element) {
  std::vector<std::string> out;
  for (const std::string& text : KxScreenTextStrings(templates)) out.push_back(KxScreenFillTemplate(text, "[?]", element));
  return out;
}

}  // namespace KxChem

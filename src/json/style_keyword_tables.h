// The names of display-style settings, their named values and the colour schemes: the words
// of styles JSON.
#pragma once

namespace KxChem {

// One number and its keyword.
struct KxStyleKeyword {
  int value;
  const char* name;
};

// A keyword table and its length.
struct KxStyleKeywordTable {
  const KxStyleKeyword* entries;
  unsigned count;
};

// Scheme numbers in ascending order; 108 and 200 share "atomcolor".
extern const KxStyleKeywordTable KxColorSchemeKeywords;
// Setting ids and the member names of a style object, in ascending id order.
extern const KxStyleKeywordTable KxStyleSettingKeywords;
// The named values of each integer setting, by setting id 0 to 10; empty for "surfacealpha"
// and "labelprecision", which hold plain numbers.
extern const KxStyleKeywordTable KxStyleValueKeywords[11];

}  // namespace KxChem

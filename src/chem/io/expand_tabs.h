// Tab expansion of the fixed-column line formats (PDB, MDL).
#pragma once

#include <cstddef>

namespace KxChem {

// The buffer size that always holds an expanded line: 80 characters and the terminator.
constexpr size_t kKxExpandedLineSize = 81;

// Tabs to blanks up to the next multiple-of-8 column, in place; the line is cut to 80
// characters, so a buffer of 81 bytes always holds the result.
void KxExpandTabs(char* line);

}  // namespace KxChem

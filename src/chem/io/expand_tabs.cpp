#include "chem/io/expand_tabs.h"

#include <cstddef>
#include <cstring>

namespace KxChem {

void KxExpandTabs(char* line) {
  // Most lines hold no tab and fit: nothing to copy.
  if (!std::strchr(line, '\t') && std::strlen(line) < kKxExpandedLineSize) return;
  char out[kKxExpandedLineSize];
  size_t n = 0;
  for (const char* p = line; *p && n < kKxExpandedLineSize - 1; ++p) {
    if (*p == '\t') {
      do out[n++] = ' ';
      while (n % 8 != 0 && n < kKxExpandedLineSize - 1);
    } else {
      out[n++] = *p;
    }
  }
  out[n] = 0;
  std::memcpy(line, out, n + 1);
}

}  // namespace KxChem

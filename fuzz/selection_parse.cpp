// Fuzz target: arbitrary bytes as a selection text. Parsing either builds a tree or throws
// SelectionError; anything else (a crash, another exception, a sanitizer report) is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "select/selection.h"
#include "select/selection_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const KxSel::KxSelection selection = KxSel::KxSelection::Parse(text);
    // Walk the whole tree: canonical text of every node, and every child list.
    const std::string canonical = selection.ToCanonical();
    if (canonical.empty()) __builtin_trap();
    selection.ContainsPredicate(KxSel::PredicateType_NO_MATCH);
    selection.IsEmpty();
  } catch (const KxSel::SelectionError&) {
  }
  return 0;
}

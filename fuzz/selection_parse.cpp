// Fuzz target: arbitrary bytes as a selection text. Parsing either builds a tree or throws
// SelectionError; anything else (a crash, another exception, a sanitizer report) is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "select/selection.h"
#include "select/selection_error.h"

#include "fuzz_messages.h"

namespace {

// Canonical text of `text`, or false when the text is refused.
bool Canonical(const std::string& text, std::string& canonical) {
  try {
    const KxSel::KxSelection selection = KxSel::KxSelection::Parse(text);
    canonical = selection.ToCanonical();
    selection.ContainsPredicate(KxSel::PredicateType_NO_MATCH);  // walks every node
    selection.IsEmpty();
    return true;
  } catch (const KxSel::SelectionError&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string canonical;
  if (!Canonical(text, canonical)) return 0;
  if (canonical.empty()) __builtin_trap();
  // The canonical text prints quoted names bare, so only texts without quotes must give a
  // canonical text that, when it parses at all, is its own canonical text.
  if (text.find('"') == std::string::npos) {
    std::string again;
    if (Canonical(canonical, again) && again != canonical) __builtin_trap();
  }
  return 0;
}

/*
 * Looks up a status's fixed text by using its number as a table index.
 */
#include "kxb/kxb_return.h"

namespace KxSystem {

// The texts must stay in the order of the enum's values.
const char* KXBGetReturnText(KXBReturn status) {
  static const char* const texts[] = {"Success",       "No Parent Class", "Check Failed",
                                      "Stream Failed", "Incorrect Size",  "Continue",
                                      "Read Tag Failed", "Corrupt Header", "End of File",
                                      "Read Length Failed", "Type Check Failed", "Incorrect Handler Type"};
  // Unsigned, so one upper bound suffices: 11 gives the last text, 12 the fallback.
  const unsigned index = status;
  return index < sizeof texts / sizeof texts[0] ? texts[index] : "Unknown KXBReturn Error";
}

}  // namespace KxSystem

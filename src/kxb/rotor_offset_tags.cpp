/*
 * Keeps each id in a function-local static, so the name lookup waits for the first call and runs
 * once even when threads race.
 */
#include "kxb/rotor_offset_tags.h"

#include "system/tag_registry.h"

namespace KxSystem {

unsigned KxGetConfTorsionTag() {
  static const unsigned tag = KxGetTag("KxConfTorsion");
  return tag;
}

unsigned KxGetRotorCartTag() {
  static const unsigned tag = KxGetTag("KxMCMolRotorCart");
  return tag;
}

unsigned KxGetRotorTag() {
  static const unsigned tag = KxGetTag(KxGetRotorTagName());
  return tag;
}

const char* KxGetRotorTagName() { return "__rotorTag__"; }

}  // namespace KxSystem

/*
 * Supplies the fixed tag names, and looks up the source tag's id once, on first use, for later
 * calls.
 */
#include "chem/search/query_tags.h"

#include "system/tag_registry.h"

namespace KxChem {

const char* KxGetQuerySourceTagName() { return "__query_source"; }
const char* KxGetLeavingGroupTagName() { return "LeavingGroup"; }

unsigned KxQuerySourceTag() {
  static const unsigned tag = KxSystem::KxGetTag(KxGetQuerySourceTagName());
  return tag;
}

}  // namespace KxChem

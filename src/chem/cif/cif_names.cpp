/*
 * Checks category and attribute names and splits item tags at their dots for the code that builds
 * the metadata.
 */
#include "chem/cif/cif_names.h"

#include "system/error_handler.h"
#include "system/string_split.h"

namespace KxChem {

bool KxIsCIFCategoryName(const std::string& name) {
  if (!name.empty() && name.front() == '_' && name.back() == '.') return true;
  KxSystem::KxDebug("Category name is formatted incorrectly. Must start with underscore and end with a peroid.");
  return false;
}

bool KxIsCIFAttributeName(const std::string& name) {
  std::vector<std::string> pieces;
  KxSystem::KxTokenize(name, pieces, ".", true);
  return pieces.size() <= 1;
}

bool KxSplitCIFItemName(const std::string& tag, std::vector<std::string>& pieces) {
  // Empty pieces are dropped, so "_a..id" gives "_a" and "id" just as "_a.id" does; callers
  // needing the exact tag must compare it themselves.
  KxSystem::KxTokenize(tag, pieces, ".", true);
  if (pieces.size() >= 2) return true;
  KxSystem::KxDebug("Data item is in incorrect format: %s. Category name may be missing.", tag.c_str());
  return false;
}

std::string KxCIFAttributeOf(const std::string& category, const std::string& item) {
  // The strict comparison keeps a bare "_entity." from turning into an empty attribute name.
  if (item.size() > category.size() && item.compare(0, category.size(), category) == 0)
    return item.substr(category.size());
  return item;
}

}  // namespace KxChem
